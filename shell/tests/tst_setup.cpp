/*
 * Runs the installation into temporary folders and inspects the result from outside: the
 * configuration file, the database, the printed text and finally a real login. Tests that look at
 * the stored operator do so through defaultOperator(), which opens and removes its own connection,
 * so they do not depend on one left by the installer. The initial password comes from the options,
 * from an environment variable or from generation, and PasswordVariable controls that variable
 * where a test depends on it. The server test needs a reachable PostgreSQL server and drops the
 * database it created.
 */
#include "connection.h"
#include "inifile.h"
#include "logindlg.h"
#include "maindlg.h"
#include "messages.h"
#include "ownerfile.h"
#include "provision.h"
#include "schema.h"
#include "secrets.h"
#include "servercatalog.h"
#include "session.h"
#include "setup.h"
#include "shelltest.h"
#include "uisetup.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// The address comes from the environment and is empty when the variable is unset.
// serverInstallation() checks for that before it uses the settings.
ConnectionSettings testServer()
{
    ConnectionSettings s;
    s.kind = Engine::Server;
    s.server = qEnvironmentVariable("DOVUVEZI_TEST_PG");
    s.user = QStringLiteral("postgres");
    return s;
}

// Unsets the deployment's password for the lifetime of the guard, or sets it.
class PasswordVariable
{
public:
    // An empty value removes the variable, so a value left in the surrounding environment cannot
    // influence the test. The destructor also removes it, whatever it held before.
    explicit PasswordVariable(const QByteArray &value = QByteArray())
    {
        if (value.isEmpty())
            qunsetenv("DOVUVEZI_INITIAL_PASSWORD");
        else
            qputenv("DOVUVEZI_INITIAL_PASSWORD", value);
    }
    ~PasswordVariable() { qunsetenv("DOVUVEZI_INITIAL_PASSWORD"); }
};

// The stored operator row of 超级管理员 through a connection of its own.
QSqlRecord defaultOperator(const ConnectionSettings &settings, const QString &catalog)
{
    QSqlRecord row;
    {
        // Connection, query and handle live in an inner block. Qt requires that no QSqlQuery or
        // QSqlDatabase copy is still using a connection when removeDatabase() is called, so they
        // have to be destroyed first. The record is a copy of the values and outlives them.
        Connection::open(QStringLiteral("setup-check"), settings, catalog);
        QSqlQuery query(Connection::named(QStringLiteral("setup-check")));
        if (query.exec(QStringLiteral("select * from 管理员")) && query.next())
            row = query.record();
        // A failed query, an empty table and a second operator all give an empty record, so the
        // callers' comparisons of name or password fail.
        if (query.next())
            row = QSqlRecord(); // exactly one operator is expected
        Connection::named(QStringLiteral("setup-check")).close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup-check"));
    return row;
}

// These are column names of the operator table. embeddedInstallation() looks each one up in the
// stored row.
const QStringList rights{QStringLiteral("系统管理"), QStringLiteral("车辆管理"), QStringLiteral("人员管理"), QStringLiteral("租车管理"),
                         QStringLiteral("系统查询"), QStringLiteral("账目统计"), QStringLiteral("排名统计"), QStringLiteral("数据维护"),
                         QStringLiteral("修改删除")};

} // namespace

class TestSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UiSetup::apply(*qApp); }
    void embeddedInstallation();
    void generatedPassword_data();
    void generatedPassword();
    void refusesSecondRun();
    void serverInstallation();
    void serverPasswordOffTheCommandLine_data();
    void serverPasswordOffTheCommandLine();
    void loginOnFreshInstallation();
};

// Installs with the embedded database and a given password, then checks everything the run leaves
// in the folder.
void TestSetup::embeddedInstallation()
{
    // Declared before the run, so that the password in the options is the only one supplied.
    PasswordVariable unset;
    QTemporaryDir home;
    SetupOptions options;
    options.home = home.path();
    options.password = QStringLiteral("Start-123");
    QString printed;
    QTextStream out(&printed);
    InstallationSetup::run(options, out);
    QVERIFY2(!printed.contains(QStringLiteral("Start-123")), "a given password is never printed");

    // Configuration in GBK: the embedded file, no first run, every section present.
    QFile raw(home.filePath(QStringLiteral("database/sysini.ini")));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The raw bytes are searched without decoding. The password is plain ASCII, which has the same
    // bytes in GBK, so a clear text copy would be found.
    const QByteArray bytes = raw.readAll();
    QVERIFY(!bytes.contains("Start-123"));
    // It holds the initial password's hash: readable by its owner only, as the database.
    QVERIFY(OwnerFile::isOwnerOnly(raw.fileName()));
    QVERIFY(OwnerFile::isOwnerOnly(home.filePath(QStringLiteral("database/dovuvezi.mdb"))));
    // The values are read back through the program's own reader, so the encoding is checked along
    // with the content.
    TIniIo ini;
    ini.setIniFilePath(raw.fileName());
    QCOMPARE(ini.readString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT")).value(), QStringLiteral("ACCESS"));
    QCOMPARE(ini.readBool(QStringLiteral("LT"), QStringLiteral("ISFIRSTRUN")).value(), false);
    QCOMPARE(ini.readString(QStringLiteral("LT"), QStringLiteral("PORT")).value(), QStringLiteral("SINGLE"));
    QCOMPARE(ini.readBool(QStringLiteral("PORT"), QStringLiteral("OPENCARD")).value(), false);
    QCOMPARE(ini.readInteger(QStringLiteral("PORT"), QStringLiteral("COMPOST")).value(), 1);
    QCOMPARE(ini.readBool(QStringLiteral("WARN"), QStringLiteral("SRW")).value(), false);
    QCOMPARE(ini.readInteger(QStringLiteral("WARN"), QStringLiteral("STD")).value(), 7);
    QCOMPARE(ini.readString(QStringLiteral("PICPATH"), QStringLiteral("PATH")).value(), QString());
    // Initialisation restores the initial password from its hash, never from a clear text.
    QVERIFY(Secrets::verifyPassword(QStringLiteral("Start-123"), ini.readExactString(QStringLiteral("SYS"), QStringLiteral("INITPW")).value()));

    // The database: every table, one operator holding every right, the password as a hash.
    ConnectionSettings file;
    file.databaseFile = home.filePath(QStringLiteral("database/dovuvezi.mdb"));
    const QSqlRecord op = defaultOperator(file, QString());
    QCOMPARE(op.value(QStringLiteral("名称")).toString(), QStringLiteral("超级管理员"));
    // The stored text is checked with verifyPassword() instead of being compared with an expected
    // string. isHashed() additionally rules out that the clear password itself was stored.
    const QString stored = op.value(QStringLiteral("密码")).toString();
    QVERIFY(Secrets::isHashed(stored));
    QVERIFY(Secrets::verifyPassword(QStringLiteral("Start-123"), stored));
    for (const QString &right : rights)
        QVERIFY2(SqlRead::yes(op.value(right)), qPrintable(right));
    {
        // A second connection under its own name, scoped like the one in defaultOperator() so that
        // it can be removed after the block.
        Connection::open(QStringLiteral("tables"), file);
        const QStringList present = Connection::named(QStringLiteral("tables")).tables();
        // The expected names come from the schema definition, so a table added there is checked
        // here without changing the test. Further tables in the database do not matter.
        for (const Schema::Table &t : Schema::tables())
            QVERIFY2(present.contains(t.name), qPrintable(t.name));
        Connection::named(QStringLiteral("tables")).close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tables"));

    QVERIFY(QFileInfo(home.filePath(QStringLiteral("backup"))).isDir());
    const QImage picture(home.filePath(QStringLiteral("photo/main.jpg")));
    // A QImage that could not be loaded has size 0 x 0, so this also fails for a missing or
    // unreadable picture.
    QCOMPARE(picture.size(), QSize(1600, 1000));
    QFile help(home.filePath(QStringLiteral("help.html")));
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QString helpText = QString::fromUtf8(help.readAll());
    for (const QString &menu : {QStringLiteral("系统管理"), QStringLiteral("租车管理"), QStringLiteral("排名统计")})
        QVERIFY(helpText.contains(menu));
}

// The empty row stands for a deployment that sets no password, where one has to be generated.
void TestSetup::generatedPassword_data()
{
    QTest::addColumn<QByteArray>("deployment");
    QTest::newRow("generated and printed once") << QByteArray();
    QTest::newRow("from the deployment") << QByteArray("Deploy-Pw-7");
}

void TestSetup::generatedPassword()
{
    QFETCH(QByteArray, deployment);
    PasswordVariable variable(deployment);
    QTemporaryDir home;
    // options.password stays empty in this test, so the password can only come from the
    // environment variable or be generated.
    SetupOptions options;
    options.home = home.path();
    QString printed;
    QTextStream out(&printed);
    InstallationSetup::run(options, out);

    QString password = QString::fromUtf8(deployment);
    // The capture takes the characters after the label up to the next white space, which is the
    // end of the line.
    const QRegularExpression line(QStringLiteral("初始密码：(\\S+)"));
    const auto match = line.match(printed);
    if (deployment.isEmpty()) {
        QVERIFY2(match.hasMatch(), qPrintable(printed));
        // Searching for the captured text itself shows that the password is not repeated elsewhere
        // in the output, with or without the label.
        QCOMPARE(printed.count(match.captured(1)), 1);
        password = match.captured(1);
        QVERIFY(password.size() >= 10);
        // The password comes last, framed by rules above and below, so that it stands out.
        const QStringList lines = printed.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // QStringList::indexOf() with a regular expression has to match the whole string, hence
        // the .* on both sides. Empty lines were dropped by the split and do not count in the
        // positions.
        const qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral(".*初始密码：.*")));
        // At least two lines must come before the password: the rule directly above it and the
        // installation message that opens the output.
        QVERIFY(at >= 2);
        const QRegularExpression rule(QStringLiteral("^={40,}$"));
        QVERIFY2(rule.match(lines.at(at - 1)).hasMatch(), qPrintable(printed));
        QVERIFY2(rule.match(lines.last()).hasMatch(), qPrintable(printed));
        // Counting the password line itself, at most three lines remain, so no more than one line
        // may stand between it and the closing rule. With 7 lines and the password at index 4, 7 -
        // 4 = 3 is still accepted.
        QVERIFY(lines.size() - at <= 3);
        QVERIFY(lines.first().startsWith(QStringLiteral("已安装到：")));
    } else {
        QVERIFY2(!match.hasMatch(), "a deployment's password is not printed");
    }
    ConnectionSettings file;
    file.databaseFile = home.filePath(QStringLiteral("database/dovuvezi.mdb"));
    const QString stored = defaultOperator(file, QString()).value(QStringLiteral("密码")).toString();
    QVERIFY(Secrets::isHashed(stored));
    // For a generated password this proves that the printed text is the one that opens the
    // account, since it was taken from the output.
    QVERIFY(Secrets::verifyPassword(password, stored));
}

// Covers both signs of an existing installation: first configuration and database together, then
// the database alone.
void TestSetup::refusesSecondRun()
{
    QTemporaryDir home;
    SetupOptions options;
    options.home = home.path();
    options.password = QStringLiteral("first-pw");
    QString printed;
    QTextStream out(&printed);
    InstallationSetup::run(options, out);
    QFile ini(home.filePath(QStringLiteral("database/sysini.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray before = ini.readAll();
    // Closed so that the later open() starts again at the beginning and reads what is on disk
    // after the refused run.
    ini.close();

    options.password = QStringLiteral("second-pw");
    // Passes only if a FoundationError is thrown. The comparisons that follow show that the
    // refusal came before anything was changed: the configuration is identical byte for byte, and
    // the operator still has first-pw, not second-pw.
    QVERIFY_THROWS_EXCEPTION(FoundationError, InstallationSetup::run(options, out));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), before);
    ConnectionSettings file;
    file.databaseFile = home.filePath(QStringLiteral("database/dovuvezi.mdb"));
    QVERIFY(Secrets::verifyPassword(QStringLiteral("first-pw"), defaultOperator(file, QString()).value(QStringLiteral("密码")).toString()));

    // A folder holding only the database is an installation too.
    QVERIFY(QFile::remove(ini.fileName()));
    QVERIFY_THROWS_EXCEPTION(FoundationError, InstallationSetup::run(options, out));
    // The refused run must not write a new configuration beside the old database.
    QVERIFY(!QFile::exists(ini.fileName()));
}

void TestSetup::serverInstallation()
{
    const ConnectionSettings server = testServer();
    // Without a server the test fails instead of being skipped, so a missing server cannot go
    // unnoticed.
    QVERIFY2(!server.server.isEmpty(), "DOVUVEZI_TEST_PG is not set: the PostgreSQL test server is missing");
    // The process id keeps runs going on at the same time apart: process 4711 works in setup_4711.
    const QString catalog = QStringLiteral("setup_%1").arg(QCoreApplication::applicationPid());
    QTemporaryDir home;
    SetupOptions options;
    options.home = home.path();
    options.password = QStringLiteral("Server-Start-1");
    options.server = server.server;
    options.user = QStringLiteral("postgres");
    options.dbPassword = QStringLiteral("db-secret-9");
    options.catalog = catalog;
    QString printed;
    QTextStream out(&printed);
    InstallationSetup::run(options, out);
    // A failing QVERIFY or QCOMPARE returns from the method at once, so the database is dropped by
    // a guard and not by a last statement. It captures by reference, and server and catalog are
    // declared earlier and therefore outlive it.
    auto cleanup = qScopeGuard([&] { Provision::dropServerDatabase(server, catalog); });

    QFile raw(home.filePath(QStringLiteral("database/sysini.ini")));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY2(!raw.readAll().contains("db-secret-9"), "the server password is kept protected");
    QVERIFY(OwnerFile::isOwnerOnly(raw.fileName()));
    TIniIo ini;
    ini.setIniFilePath(raw.fileName());
    // The entry for a server installation is the text MSSQL, also with the PostgreSQL server used
    // here.
    QCOMPARE(ini.readString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT")).value(), QStringLiteral("MSSQL"));
    QCOMPARE(ini.readString(QStringLiteral("LT"), QStringLiteral("SERVER")).value(), server.server);
    QCOMPARE(ini.readString(QStringLiteral("LT"), QStringLiteral("UID")).value(), QStringLiteral("postgres"));
    QCOMPARE(ini.readBool(QStringLiteral("LT"), QStringLiteral("ISNT")).value(), false);
    const QString pwd = ini.readString(QStringLiteral("LT"), QStringLiteral("PWD")).value();
    QVERIFY(pwd != QStringLiteral("db-secret-9"));
    // The stored text has to differ from the password and still turn back into it with the key
    // file in the same folder. Together the two checks rule out both clear text and a value that
    // cannot be recovered.
    QCOMPARE(Secrets::unprotect(pwd, home.filePath(QStringLiteral("database/sysini.key"))), QStringLiteral("db-secret-9"));
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("database/dovuvezi.mdb"))));

    const QSqlRecord op = defaultOperator(server, catalog);
    QCOMPARE(op.value(QStringLiteral("名称")).toString(), QStringLiteral("超级管理员"));
    QVERIFY(Secrets::verifyPassword(QStringLiteral("Server-Start-1"), op.value(QStringLiteral("密码")).toString()));

    // A second run on the same folder is refused before the server is touched.
    QVERIFY_THROWS_EXCEPTION(FoundationError, InstallationSetup::run(options, out));
    // The refused run must leave the existing database in place.
    QVERIFY(ServerCatalog::exists(server, catalog));
}

// Each row gives the raw bytes and the password expected from them. Only the line ending is
// removed: "db-secret\r\n" loses both end characters, while " db-secret " keeps its two blanks and
// all 11 characters.
void TestSetup::serverPasswordOffTheCommandLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("password");
    QTest::newRow("line ending") << QByteArray("db-secret 9\n") << QStringLiteral("db-secret 9");
    QTest::newRow("Windows line ending") << QByteArray("db-secret\r\n") << QStringLiteral("db-secret");
    QTest::newRow("no line ending, blanks kept") << QByteArray(" db-secret ") << QStringLiteral(" db-secret ");
    QTest::newRow("only the first line") << QByteArray("第一行密码\nsecond\n") << QStringLiteral("第一行密码");
}

// Sends the same bytes through an open device and through a file, since both ways have to give the
// same password.
void TestSetup::serverPasswordOffTheCommandLine()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, password);
    QBuffer input(&content);
    QVERIFY(input.open(QIODevice::ReadOnly));
    QCOMPARE(InstallationSetup::readPassword(input), password);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("pw")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the written bytes, so the reader that opens the file by name finds them.
    file.close();
    QCOMPARE(InstallationSetup::readPasswordFile(file.fileName()), password);
    // A missing file has to raise an error and must not pass as an empty password.
    QVERIFY_THROWS_EXCEPTION(FoundationError, InstallationSetup::readPasswordFile(dir.filePath(QStringLiteral("missing"))));
}

// Takes the path of a first user: install, start the login, enter the installed name and password,
// and reach the main window.
void TestSetup::loginOnFreshInstallation()
{
    PasswordVariable unset;
    QTemporaryDir home;
    SetupOptions options;
    options.home = home.path();
    options.password = QStringLiteral("Fresh-1");
    QString printed;
    QTextStream out(&printed);
    InstallationSetup::run(options, out);

    ProgramWatch program;
    ScriptedMessages messages;
    TfrmLogin login;
    // start() comes before the window is shown and has to report a working connection. The name
    // box then offers exactly the one operator that was installed.
    QCOMPARE(login.start(), Connection::Verdict::Connected);
    login.show();
    auto *name = login.findChild<QComboBox *>(QStringLiteral("nameBox"));
    QCOMPARE(name->count(), 1);
    QVERIFY(login.grab().save(QDir::temp().filePath(QStringLiteral("dovuvezi-login.png"))));
    name->setEditText(QStringLiteral("超级管理员"));
    login.findChild<QLineEdit *>(QStringLiteral("passwordEdit"))->setText(QStringLiteral("Fresh-1"));
    QTest::mouseClick(login.findChild<QPushButton *>(QStringLiteral("loginButton")), Qt::LeftButton);
    // Any message counts as a failed login. Its text becomes the failure text, so the reason
    // appears in the test log.
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
    QVERIFY(login.mainWindow());
    QVERIFY(login.mainWindow()->isVisible());
    QVERIFY(!login.isVisible());

    // A picture of the window, for a person to look at.
    QTest::qWait(200);
    QVERIFY(login.mainWindow()->grab().save(QDir::temp().filePath(QStringLiteral("dovuvezi-main.png"))));
    {
        // The handle is confined to this block for the same reason as in defaultOperator(): it
        // must be gone before the session's connection is removed.
        QSqlDatabase db = Session::db();
        db.close();
    }
    QSqlDatabase::removeDatabase(Session::connectionName());
}

QTEST_MAIN(TestSetup)
#include "tst_setup.moc"
