/*
 * Takes the database configuration dialog Tnetsetdlg through its three pages with simulated clicks
 * and checks the settings written, the messages shown and the databases made, replaced or left
 * alone. Page 1 chooses between the embedded file and a server, page 2 takes the server and login
 * and tests them, and page 3 asks for the kind of installation and finishes. The later tests work
 * on a real PostgreSQL server named by an environment variable, and those that create a catalog
 * drop it and its copies through a scope guard. The Dialog helper gives a test its own program
 * folder and a visible dialog, while ProgramWatch and ScriptedMessages record the end of the
 * program and the message boxes.
 */
#include "connection.h"
#include "messages.h"
#include "netsetdlg.h"
#include "provision.h"
#include "secrets.h"
#include "servercatalog.h"
#include "session.h"
#include "shelltest.h"
#include "uisetup.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Empty when the variable is not set, a case initTestCase() turns into a failure of the whole run.
QString testServer() { return qEnvironmentVariable("DOVUVEZI_TEST_PG"); }

// The login here must match what the tests type on page 2, user postgres without a password, so
// that the helpers and the dialog reach the server in the same way.
ConnectionSettings serverSettings()
{
    ConnectionSettings s;
    s.kind = Engine::Server;
    s.server = testServer();
    s.user = QStringLiteral("postgres");
    return s;
}

// Reads a setting back from the LT section, which is how the tests see what the dialog has stored.
QString lt(const QString &key) { return Session::ini().readString(QStringLiteral("LT"), key).value(); }

// Runs a statement in a catalog of the test server through a connection of its own.
QVariant inCatalog(const QString &catalog, const QString &sql)
{
    QVariant result;
    {
        // The scope around these lines ends the query before removeDatabase() is called; Qt
        // requires that no query or handle still uses a connection when it is removed.
        Connection::open(QStringLiteral("probe"), serverSettings(), catalog);
        QSqlQuery query(Connection::named(QStringLiteral("probe")));
        // There are three outcomes: the first column of the first row, a text starting with
        // "error: " when the statement fails, and an invalid value when it succeeds without a row,
        // as create table does.
        if (query.exec(sql) && query.next())
            result = query.value(0);
        else if (query.lastError().isValid())
            result = QStringLiteral("error: ") + query.lastError().text();
        Connection::named(QStringLiteral("probe")).close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return result;
}

// Drops the catalog and every copy kept of it.
void dropCatalogs(const QString &catalog)
{
    // Replacing a catalog keeps the old one under another name, so dropping the catalog alone
    // would leave that copy on the test server.
    const ConnectionSettings s = serverSettings();
    for (const QString &copy : ServerCatalog::replacedCopies(s, catalog))
        Provision::dropServerDatabase(s, copy);
    Provision::dropServerDatabase(s, catalog);
}

// The configuration dialog with its controls, on a fresh program folder.
struct Dialog
{
    // The order of the two members matters: the folder is made before the dialog and destroyed
    // after it, so the dialog has its folder for its whole life.
    QTemporaryDir home;
    Tnetsetdlg dialog;

    explicit Dialog(const QStringList &ini = {QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=ACCESS")})
    {
        // Members are constructed before this body runs, so the dialog already exists when the
        // configuration is written, but it is shown only afterwards.
        writeConfiguration(home.path(), ini);
        dialog.show();
        // A widget has the keyboard focus only in the active window, and wrongServer() checks the
        // focus.
        QApplication::setActiveWindow(&dialog);
    }
    // Finds a control by its object name. The result is null if no child has both the name and the
    // type, so a control renamed in the dialog must be renamed in these tests as well.
    template <typename T> T *child(const QString &name) const { return dialog.findChild<T *>(name); }
    void click(const QString &name) const { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    QString title(const QString &name) const { return child<QLabel>(name)->text(); }
    void toServerPage() const
    {
        // The choice has to come first: choiceMain finishes the dialog while the embedded file is
        // selected and leads to page 2 once the server is.
        child<QRadioButton>(QStringLiteral("serverChoice"))->click();
        click(QStringLiteral("choiceMain"));
    }
    void typeServer(const QString &server, const QString &user, const QString &password) const
    {
        // Types into the edit line of the box, so the server need not be among the listed ones.
        child<QComboBox>(QStringLiteral("serverBox"))->setEditText(server);
        child<QLineEdit>(QStringLiteral("userEdit"))->setText(user);
        child<QLineEdit>(QStringLiteral("passwordEdit"))->setText(password);
    }
};

// Sets the initial password of the deployment for the length of a scope. It must exist before the
// click that creates a database, since the password is needed at that moment.
class PasswordVariable
{
public:
    explicit PasswordVariable(const QByteArray &value)
    {
        // An empty value removes the variable, so the test runs as on a machine without a
        // deployment password, even if the surrounding environment had one.
        if (value.isEmpty())
            qunsetenv("DOVUVEZI_INITIAL_PASSWORD");
        else
            qputenv("DOVUVEZI_INITIAL_PASSWORD", value);
    }
    // Leaves the variable unset and does not bring back an earlier value, so a test that depends
    // on it has to create its own object.
    ~PasswordVariable() { qunsetenv("DOVUVEZI_INITIAL_PASSWORD"); }
};

} // namespace

class TestNetset : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UiSetup::apply(*qApp);
        // A failure in initTestCase() makes Qt Test skip all the tests, including those that use
        // just the embedded file.
        QVERIFY2(!testServer().isEmpty(), "DOVUVEZI_TEST_PG is not set: the PostgreSQL test server is missing");
    }
    void embeddedChoiceFinishes();
    void embeddedChoiceWithoutGoodFile_data();
    void embeddedChoiceWithoutGoodFile();
    void serverChoiceListsServers_data();
    void serverChoiceListsServers();
    void cancelOnEveryPage_data();
    void cancelOnEveryPage();
    void securityModes();
    void wrongServer();
    void backAndForth();
    void clientKindLeavesServerAlone();
    void installsCatalog();
    void replacesExistingCatalog();
    void keepsCatalogWhenNotConfirmed();
    void failedReplacementKeepsCatalog();
};

void TestNetset::embeddedChoiceFinishes()
{
    ProgramWatch program;
    ScriptedMessages messages;
    // The configuration starts with the server engine, so finding ACCESS at the end proves that
    // the dialog wrote it.
    Dialog d({QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=MSSQL")});
    // A usable file is already in place when the dialog finishes, so no password is generated and
    // the success message is the only one.
    Provision::createEmbeddedDatabase(Connection::databasePath(), QStringLiteral("pw"));
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral("数据库配制："));
    QCOMPARE(d.dialog.currentPage(), 1);
    QCOMPARE(d.title(QStringLiteral("choiceTitle")), QStringLiteral("选择后台数据库："));
    // The embedded file is preselected even though the configuration names the server engine.
    QVERIFY(d.child<QRadioButton>(QStringLiteral("accessChoice"))->isChecked());
    QCOMPARE(d.child<QPushButton>(QStringLiteral("choiceMain"))->text(), QStringLiteral("完成(&F)"));
    d.click(QStringLiteral("choiceMain"));
    QCOMPARE(lt(QStringLiteral("PORT")), QStringLiteral("SINGLE"));
    QCOMPARE(lt(QStringLiteral("DATAOBJECT")), QStringLiteral("ACCESS"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("配制成功，请您重新启动软件！")});
    QCOMPARE(messages.shown.last().caption, QStringLiteral("系统提示"));
    QCOMPARE(program.ends, 1);
    QVERIFY(!d.dialog.isVisible());
}

void TestNetset::embeddedChoiceWithoutGoodFile_data()
{
    QTest::addColumn<QString>("file");       // missing, unmakeable (a dangling link), garbage
    QTest::addColumn<QByteArray>("deployed"); // the deployment's initial password
    QTest::addColumn<bool>("finished");
    // The two missing rows differ in their messages: with a deployment password just the success
    // message is needed, without one the generated password is shown before it. In the last two
    // rows the dialog cannot get a usable file and must not finish.
    QTest::newRow("missing, deployment password") << QStringLiteral("missing") << QByteArray("Deploy-File-1") << true;
    QTest::newRow("missing, generated password") << QStringLiteral("missing") << QByteArray() << true;
    QTest::newRow("cannot be made") << QStringLiteral("unmakeable") << QByteArray() << false;
    QTest::newRow("not a database") << QStringLiteral("garbage") << QByteArray() << false;
}

void TestNetset::embeddedChoiceWithoutGoodFile()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, deployed);
    QFETCH(bool, finished);
    // Set before the dialog is used, and removed again when this data row ends.
    PasswordVariable deployment(deployed);
    ProgramWatch program;
    ScriptedMessages messages;
    Dialog d({QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=MSSQL")});
    const QString path = Connection::databasePath();
    if (file == QLatin1String("unmakeable"))
        QVERIFY(QFile::link(d.home.filePath(QStringLiteral("nowhere/dovuvezi.mdb")), path));
    if (file == QLatin1String("garbage")) {
        QFile garbage(path);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // The content is no database. The size of 4096 bytes is compared again after the click, to
        // show that the file was not replaced or shortened.
        garbage.write(QByteArray(4096, 'g'));
    }
    d.click(QStringLiteral("choiceMain"));

    if (!finished) {
        // Said why, nothing written, and the dialog stays on its page.
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.lastKind(), Messages::Error);
        // The two faults have different texts: a file that is there but unusable, and a file that
        // cannot be created.
        QVERIFY2(messages.lastText().startsWith(file == QLatin1String("garbage")
                                                    ? QStringLiteral("数据库文件已损坏或不是数据库文件，无法使用：")
                                                    : QStringLiteral("数据库文件无法建立，配制没有完成：")),
                 qPrintable(messages.lastText()));
        // The configured engine is unchanged, so the file has to be checked before the choice is
        // written.
        QCOMPARE(lt(QStringLiteral("DATAOBJECT")), QStringLiteral("MSSQL"));
        QCOMPARE(program.ends, 0);
        QCOMPARE(d.dialog.currentPage(), 1);
        QVERIFY(d.dialog.isVisible());
        if (file == QLatin1String("garbage"))
            QCOMPARE(QFileInfo(path).size(), 4096);
        // The rest concerns the rows that finish.
        return;
    }
    // The file is made as the set-up step makes it; the next start connects to it.
    QString password = QString::fromUtf8(deployed);
    if (deployed.isEmpty()) {
        QCOMPARE(messages.shown.size(), 2);
        // The expression captures everything after the label up to the next blank or line end.
        // This message is the only place where the test can learn a generated password.
        const auto match = QRegularExpression(QStringLiteral("初始密码是：(\\S+)")).match(messages.shown.first().text);
        QVERIFY2(match.hasMatch(), qPrintable(messages.shown.first().text));
        password = match.captured(1);
    }
    QCOMPARE(messages.shown.last().text, QStringLiteral("配制成功，请您重新启动软件！"));
    QCOMPARE(lt(QStringLiteral("DATAOBJECT")), QStringLiteral("ACCESS"));
    QCOMPARE(program.ends, 1);
    // An empty text means that no fault was found in the file.
    QCOMPARE(Connection::embeddedFault(path), QString());
    // Connects from the settings just written, as a new start would, which proves that the file
    // and the configuration fit together.
    QCOMPARE(Connection::connectdatabase().verdict, Connection::Verdict::Connected);
    QSqlQuery query(Session::db());
    QVERIFY(query.exec(QStringLiteral("select 密码 from 管理员 where 名称 = '超级管理员'")) && query.next());
    // The table holds a protected form of the password, so it is verified against the plain one
    // and not compared as text.
    QVERIFY(Secrets::verifyPassword(password, query.value(0).toString()));
    // The query is finished before its connection is closed. The session's connection is global
    // and would otherwise stay open on a file whose temporary folder is about to be removed.
    query.finish();
    Session::db().close();
}

void TestNetset::serverChoiceListsServers_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QStringList>("servers");
    // The configured server is put before localhost.
    QTest::newRow("configured server first") << QStringLiteral("db.example:5432")
                                             << QStringList{QStringLiteral("db.example:5432"), QStringLiteral("localhost")};
    // The word NULL in the settings means that no server is configured, so it must not turn up in
    // the list.
    QTest::newRow("none configured") << QStringLiteral("NULL") << QStringList{QStringLiteral("localhost")};
    // A configured localhost must not be listed a second time.
    QTest::newRow("localhost configured") << QStringLiteral("localhost") << QStringList{QStringLiteral("localhost")};
}

void TestNetset::serverChoiceListsServers()
{
    QFETCH(QString, configured);
    QFETCH(QStringList, servers);
    ProgramWatch program;
    ScriptedMessages messages;
    Dialog d({QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=ACCESS"), QStringLiteral("SERVER=") + configured});
    d.child<QRadioButton>(QStringLiteral("serverChoice"))->click();
    // The same button changes its caption with the choice, from finish to next.
    QCOMPARE(d.child<QPushButton>(QStringLiteral("choiceMain"))->text(), QStringLiteral("下一步(&N)"));
    d.click(QStringLiteral("choiceMain"));
    QCOMPARE(d.dialog.currentPage(), 2);
    // The engine is stored on leaving page 1, not at the end, which is why it survives a later
    // cancel.
    QCOMPARE(lt(QStringLiteral("DATAOBJECT")), QStringLiteral("MSSQL"));
    auto *box = d.child<QComboBox>(QStringLiteral("serverBox"));
    QStringList listed;
    for (int i = 0; i < box->count(); ++i)
        listed << box->itemText(i);
    QCOMPARE(listed, servers);
    // The first server is preselected, so a configured one can be accepted without picking it.
    QCOMPARE(box->currentText(), servers.first());
    QCOMPARE(d.title(QStringLiteral("serverTitle")), QStringLiteral("MSSQL服务器设置："));
    QVERIFY(d.child<QRadioButton>(QStringLiteral("loginChoice"))->isChecked());
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(program.ends, 0);
}

void TestNetset::cancelOnEveryPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button"); // empty: the close box
    QTest::newRow("page 1") << 1 << QStringLiteral("choiceCancel");
    QTest::newRow("page 2") << 2 << QStringLiteral("serverCancel");
    QTest::newRow("page 3") << 3 << QStringLiteral("kindCancel");
    QTest::newRow("close box") << 2 << QString();
}

void TestNetset::cancelOnEveryPage()
{
    QFETCH(int, page);
    QFETCH(QString, button);
    ProgramWatch program;
    ScriptedMessages messages;
    // ISFIRSTRUN starts as 0, so reading true at the end shows that the cancel set it.
    Dialog d({QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=ACCESS"), QStringLiteral("ISFIRSTRUN=0")});
    if (page >= 2)
        d.toServerPage();
    // Page 3 is reached only through a login the server accepts, so this row needs the real test
    // server.
    if (page == 3) {
        d.typeServer(testServer(), QStringLiteral("postgres"), QString());
        d.click(QStringLiteral("serverNext"));
    }
    QCOMPARE(d.dialog.currentPage(), page);
    // Drops whatever was shown on the way, so that the farewell message can be compared alone.
    messages.clear();
    if (button.isEmpty())
        d.dialog.close();
    else
        d.click(button);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("即将退出系统，请您重新登陆软件！")});
    QCOMPARE(messages.lastKind(), Messages::Information);
    // Cancelling marks the set-up as still to be done, and the program ends in each of these
    // cases.
    QCOMPARE(Session::ini().readBool(QStringLiteral("LT"), QStringLiteral("ISFIRSTRUN")).value(), true);
    QCOMPARE(program.ends, 1);
    QVERIFY(!d.dialog.isVisible());
    // What was entered before cancelling stays written.
    QCOMPARE(lt(QStringLiteral("DATAOBJECT")), page >= 2 ? QStringLiteral("MSSQL") : QStringLiteral("ACCESS"));
}

void TestNetset::securityModes()
{
    ProgramWatch program;
    Dialog d;
    d.toServerPage();
    auto *user = d.child<QLineEdit>(QStringLiteral("userEdit"));
    auto *password = d.child<QLineEdit>(QStringLiteral("passwordEdit"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // Text is put in first, because an empty field could not show that switching clears it.
    password->setText(QStringLiteral("typed"));
    d.child<QRadioButton>(QStringLiteral("integratedChoice"))->click();
    QVERIFY(!user->isEnabled());
    QVERIFY(!password->isEnabled());
    QCOMPARE(password->text(), QString());
    // A disabled field still accepts setText(), so this checks that switching back to the login
    // clears the password as well.
    password->setText(QStringLiteral("again"));
    d.child<QRadioButton>(QStringLiteral("loginChoice"))->click();
    QVERIFY(user->isEnabled());
    QVERIFY(password->isEnabled());
    QCOMPARE(password->text(), QString());
}

void TestNetset::wrongServer()
{
    ProgramWatch program;
    ScriptedMessages messages;
    Dialog d;
    d.toServerPage();
    // Blanks surround all three values so that the trimming can be seen: "  s3cret " has to be
    // stored as s3cret. The address is one where the connection is expected to fail.
    d.typeServer(QStringLiteral("  127.0.0.1:1 "), QStringLiteral(" dba "), QStringLiteral("  s3cret "));
    // The focus is moved away from the server box, so finding it there later shows that the dialog
    // moved it back.
    d.child<QLineEdit>(QStringLiteral("userEdit"))->setFocus();
    d.click(QStringLiteral("serverNext"));
    QCOMPARE(d.dialog.currentPage(), 2);
    QCOMPARE(d.title(QStringLiteral("serverTitle")), QStringLiteral("您的输入有误，请您重新输入！"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您输入的MS_SQL服务器信息信息有误！请您重新输入！")});
    QCOMPARE(messages.lastKind(), Messages::Error);
    auto *box = d.child<QComboBox>(QStringLiteral("serverBox"));
    // Focus changes arrive through the event loop, hence the retry. The whole text is selected as
    // well, so typing replaces the wrong server.
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(box->lineEdit()->selectedText(), box->currentText());
    // The settings are written trimmed, the password protected, even though the test failed.
    QCOMPARE(lt(QStringLiteral("SERVER")), QStringLiteral("127.0.0.1:1"));
    QCOMPARE(lt(QStringLiteral("IP")), QStringLiteral("127.0.0.1:1"));
    QCOMPARE(lt(QStringLiteral("UID")), QStringLiteral("dba"));
    const QString pwd = lt(QStringLiteral("PWD"));
    QVERIFY(pwd != QStringLiteral("s3cret"));
    // The stored text differs from the password and gives it back only with the key file of this
    // program folder.
    QCOMPARE(Secrets::unprotect(pwd, Connection::keyPath()), QStringLiteral("s3cret"));
    QCOMPARE(Session::ini().readBool(QStringLiteral("LT"), QStringLiteral("ISNT")).value(), false);
    QCOMPARE(program.ends, 0);
    QVERIFY(d.dialog.isVisible());
}

void TestNetset::backAndForth()
{
    ProgramWatch program;
    ScriptedMessages messages;
    Dialog d;
    d.toServerPage();
    d.typeServer(testServer(), QStringLiteral("postgres"), QString());
    d.click(QStringLiteral("serverNext"));
    // Page 3 opens because the test connection succeeded; the failing case in wrongServer() stays
    // on page 2.
    QCOMPARE(d.dialog.currentPage(), 3);
    QCOMPARE(d.title(QStringLiteral("kindTitle")), QStringLiteral("版本选择："));
    QVERIFY(d.child<QRadioButton>(QStringLiteral("singleChoice"))->isChecked());
    QVERIFY(messages.shown.isEmpty());
    d.click(QStringLiteral("kindBack"));
    QCOMPARE(d.dialog.currentPage(), 2);
    // On the way back the title has no closing colon, unlike when the page is entered from page 1,
    // so the two texts cannot share one constant.
    QCOMPARE(d.title(QStringLiteral("serverTitle")), QStringLiteral("MSSQL服务器设置"));
    d.click(QStringLiteral("serverBack"));
    QCOMPARE(d.dialog.currentPage(), 1);
    QCOMPARE(program.ends, 0);
    // The test connection is not left open.
    QVERIFY(!Connection::named(Tnetsetdlg::testConnectionName()).isOpen());
}

void TestNetset::clientKindLeavesServerAlone()
{
    // The process id keeps parallel runs against one server from meeting in the same catalog.
    const QString catalog = QStringLiteral("netset_client_%1").arg(QCoreApplication::applicationPid());
    ProgramWatch program;
    ScriptedMessages messages;
    Dialog d;
    // Must be set before the last page is finished, since finishing works on the catalog of this
    // name and would otherwise use the dialog's own.
    d.dialog.setCatalog(catalog);
    d.toServerPage();
    d.typeServer(testServer(), QStringLiteral("postgres"), QString());
    d.click(QStringLiteral("serverNext"));
    d.child<QRadioButton>(QStringLiteral("clientChoice"))->click();
    d.click(QStringLiteral("kindFinish"));
    QCOMPARE(lt(QStringLiteral("PORT")), QStringLiteral("CLIENT"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("配制成功，请您重新启动软件！")});
    QCOMPARE(program.ends, 1);
    // A client just stores its settings and leaves the server as it is, so this test has nothing
    // to drop.
    QVERIFY(!ServerCatalog::exists(serverSettings(), catalog));
}

void TestNetset::installsCatalog()
{
    const QString catalog = QStringLiteral("netset_new_%1").arg(QCoreApplication::applicationPid());
    // Set up before anything is created, so the catalog is dropped even when a check fails and
    // returns early.
    auto cleanup = qScopeGuard([&] { dropCatalogs(catalog); });
    // With a deployment password no password has to be announced, so the success message is the
    // only one expected.
    PasswordVariable deployment("Deploy-Net-1");
    ProgramWatch program;
    ScriptedMessages messages;
    Dialog d;
    d.dialog.setCatalog(catalog);
    d.toServerPage();
    d.typeServer(testServer(), QStringLiteral("postgres"), QString());
    d.click(QStringLiteral("serverNext"));
    d.click(QStringLiteral("kindFinish"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("配制成功，请您重新启动软件！")});
    QCOMPARE(lt(QStringLiteral("PORT")), QStringLiteral("SINGLE"));
    QCOMPARE(program.ends, 1);
    const QString stored = inCatalog(catalog, QStringLiteral("select 密码 from 管理员 where 名称 = '超级管理员'")).toString();
    // The table must hold a hash. The next check then proves that it was made from the deployment
    // password.
    QVERIFY(Secrets::isHashed(stored));
    QVERIFY(Secrets::verifyPassword(QStringLiteral("Deploy-Net-1"), stored));
}

void TestNetset::replacesExistingCatalog()
{
    const QString catalog = QStringLiteral("netset_swap_%1").arg(QCoreApplication::applicationPid());
    auto cleanup = qScopeGuard([&] { dropCatalogs(catalog); });
    Provision::createServerDatabase(serverSettings(), catalog, QStringLiteral("old-password"));
    // The table marks the old catalog: a newly made one has no table of that name, so it tells the
    // two apart after the swap.
    inCatalog(catalog, QStringLiteral("create table marker (x integer)"));
    // The braces are needed. With parentheses around QByteArray() this line would declare a
    // function, and no object would clear the variable.
    PasswordVariable none{QByteArray()};
    ProgramWatch program;
    ScriptedMessages messages;
    Dialog d;
    d.dialog.setCatalog(catalog);
    d.toServerPage();
    d.typeServer(testServer(), QStringLiteral("postgres"), QString());
    d.click(QStringLiteral("serverNext"));
    d.child<QRadioButton>(QStringLiteral("serverSideChoice"))->click();
    // No answer was queued for the confirmation, and the scripted box then says yes;
    // keepsCatalogWhenNotConfirmed() has to queue false to decline.
    d.click(QStringLiteral("kindFinish"));
    QCOMPARE(lt(QStringLiteral("PORT")), QStringLiteral("SVER"));
    // The four are the question, the generated password, the name of the kept copy and the request
    // to restart, in that order; the checks below use these positions.
    QCOMPARE(messages.shown.size(), 4);
    // Asked first, naming the shared catalog and what becomes of it.
    QCOMPARE(messages.shown.first().kind, Messages::Confirmation);
    QVERIFY(messages.shown.first().text.contains(QStringLiteral("“%1”").arg(catalog)));
    QVERIFY(messages.shown.first().text.contains(QStringLiteral("所有工作站")));
    QVERIFY(messages.shown.first().text.contains(QStringLiteral("改名保存")));
    // The generated password is shown once, then the name the old catalog is kept under,
    // then the restart is asked for.
    const QRegularExpression shown(QStringLiteral("初始密码是：(\\S+)"));
    const auto match = shown.match(messages.shown.at(1).text);
    QVERIFY2(match.hasMatch(), qPrintable(messages.shown.at(1).text));
    QCOMPARE(messages.shown.last().text, QStringLiteral("配制成功，请您重新启动软件！"));
    QCOMPARE(program.ends, 1);

    const QString stored = inCatalog(catalog, QStringLiteral("select 密码 from 管理员")).toString();
    // The new password fits and the old one does not, so the catalog was built anew and its
    // administrator was not carried over.
    QVERIFY(Secrets::verifyPassword(match.captured(1), stored));
    QVERIFY(!Secrets::verifyPassword(QStringLiteral("old-password"), stored));
    // The query has to fail because the new catalog lacks the table; inCatalog() reports that as a
    // text beginning with "error".
    QVERIFY(inCatalog(catalog, QStringLiteral("select count(*) from marker")).toString().startsWith(QLatin1String("error")));
    // The replaced catalog is kept under another name, with its data.
    const QStringList copies = ServerCatalog::replacedCopies(serverSettings(), catalog);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(inCatalog(copies.first(), QStringLiteral("select count(*) from marker")).toLongLong(), 0LL);
    QCOMPARE(messages.shown.at(2).text,
             QStringLiteral("原来的数据库“%1”已改名保存为“%2”，需要时可以从中取回数据。").arg(catalog, copies.first()));
}

void TestNetset::keepsCatalogWhenNotConfirmed()
{
    const QString catalog = QStringLiteral("netset_keep_%1").arg(QCoreApplication::applicationPid());
    auto cleanup = qScopeGuard([&] { dropCatalogs(catalog); });
    Provision::createServerDatabase(serverSettings(), catalog, QStringLiteral("old-password"));
    inCatalog(catalog, QStringLiteral("create table marker (x integer)"));
    ProgramWatch program;
    ScriptedMessages messages;
    // Declines the replacement.
    messages.answers << false;
    Dialog d;
    d.dialog.setCatalog(catalog);
    d.toServerPage();
    d.typeServer(testServer(), QStringLiteral("postgres"), QString());
    d.click(QStringLiteral("serverNext"));
    d.click(QStringLiteral("kindFinish"));
    // The question is the only message, so declining reports neither success nor failure.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.lastKind(), Messages::Confirmation);
    // Nothing replaced, nothing written, the dialog waits on its page.
    QCOMPARE(d.dialog.currentPage(), 3);
    QCOMPARE(d.title(QStringLiteral("kindTitle")), QStringLiteral("版本选择："));
    QVERIFY(d.dialog.isVisible());
    QCOMPARE(program.ends, 0);
    // The kind of installation is not stored when the question is declined, so PORT keeps the
    // value it had before.
    QCOMPARE(lt(QStringLiteral("PORT")), QStringLiteral("NULL"));
    QCOMPARE(inCatalog(catalog, QStringLiteral("select count(*) from marker")).toLongLong(), 0LL);
    QVERIFY(ServerCatalog::replacedCopies(serverSettings(), catalog).isEmpty());
}

void TestNetset::failedReplacementKeepsCatalog()
{
    const QString catalog = QStringLiteral("netset_busy_%1").arg(QCoreApplication::applicationPid());
    // The guard closes the second connection before dropping, because PostgreSQL refuses to drop a
    // database while another session is connected to it.
    auto cleanup = qScopeGuard([&] {
        Connection::named(QStringLiteral("busy")).close();
        QSqlDatabase::removeDatabase(QStringLiteral("busy"));
        dropCatalogs(catalog);
    });
    Provision::createServerDatabase(serverSettings(), catalog, QStringLiteral("old-password"));
    inCatalog(catalog, QStringLiteral("create table marker (x integer)"));
    // Another workstation is using the catalog: it cannot be renamed away.
    QCOMPARE(Connection::open(QStringLiteral("busy"), serverSettings(), catalog), QString());

    // A given password means that none is announced, so the failure is the only message that can
    // follow the question.
    PasswordVariable deployment("New-1");
    ProgramWatch program;
    ScriptedMessages messages;
    Dialog d;
    d.dialog.setCatalog(catalog);
    d.toServerPage();
    d.typeServer(testServer(), QStringLiteral("postgres"), QString());
    d.click(QStringLiteral("serverNext"));
    d.click(QStringLiteral("kindFinish"));
    QCOMPARE(messages.shown.first().kind, Messages::Confirmation);
    // The first message is the question, checked just above; after it there must be the failure
    // alone, without the message that asks for a restart.
    QCOMPARE(messages.texts().mid(1), QStringList{QStringLiteral("数据库配制失败！")});
    QCOMPARE(messages.shown.last().caption, QStringLiteral("错误"));
    QCOMPARE(messages.lastKind(), Messages::Error);
    QCOMPARE(d.dialog.currentPage(), 3);
    QVERIFY(d.dialog.isVisible());
    QCOMPARE(program.ends, 0);

    Connection::named(QStringLiteral("busy")).close();
    QCOMPARE(inCatalog(catalog, QStringLiteral("select count(*) from marker")).toLongLong(), 0LL);
    // The old password still fits, so the catalog under this name is the original one and not a
    // half-finished replacement.
    QVERIFY(Secrets::verifyPassword(QStringLiteral("old-password"),
                                    inCatalog(catalog, QStringLiteral("select 密码 from 管理员")).toString()));
    QVERIFY(ServerCatalog::replacedCopies(serverSettings(), catalog).isEmpty());
    // Counts catalogs named after this one with _new_ and more text behind it;
    // netset_busy_42_new_7 would match for process 42. The list of databases is the same from
    // every catalog, so postgres serves as neutral ground, and zero means that the failed attempt
    // cleaned up its work.
    const QVariant leftovers = inCatalog(QStringLiteral("postgres"),
                                         QStringLiteral("select count(*) from pg_database where datname like '%1_new_%'").arg(catalog));
    QCOMPARE(leftovers.toLongLong(), 0LL);
}

QTEST_MAIN(TestNetset)
#include "tst_netset.moc"
