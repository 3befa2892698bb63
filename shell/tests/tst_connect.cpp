/*
 * Drives the login window's start-up in temporary home directories and compares the verdict of
 * start() with the messages, the dialogs and the state of the files left behind. The tests prepare
 * the configuration and the database file first, then install the scripted messages and forms, and
 * then create TfrmLogin, because start() finds its input through the paths that Session and
 * Connection keep. Those two classes hold state that outlives a test function, so the shared
 * database connection is closed after each row. Data functions supply the rows; the test functions
 * of the same name turn them into files and expectations.
 */
#include "connection.h"
#include "formservice.h"
#include "logindlg.h"
#include "messages.h"
#include "netsetdlg.h"
#include "ownerfile.h"
#include "provision.h"
#include "secrets.h"
#include "session.h"
#include "shelltest.h"
#include "uisetup.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Test columns keep their values as QVariant, so both enums must be known to the meta-type system
// before addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(Connection::Verdict)
Q_DECLARE_METATYPE(Engine)

namespace {

// Closes the connection that the login window opened under the session's name. The validity test
// covers a row that left no such connection. The handle lives in its own block, so no copy of it
// remains when the function returns.
void closeShared()
{
    {
        QSqlDatabase db = Connection::named(Session::connectionName());
        if (db.isValid())
            db.close();
    }
}

} // namespace

// Start-up as the login window runs it: which configuration connects, which shows the
// database configuration, and what the operator is told.
class TestConnect : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the first test function, on the application object that
    // QTEST_MAIN creates.
    void initTestCase() { UiSetup::apply(*qApp); }
    // Qt Test calls this after each data row, also after a failed one, so an open database does
    // not carry over into the next row.
    void cleanup() { closeShared(); }
    void startUp_data();
    void startUp();
    void nextStartAfterConfiguration_data();
    void nextStartAfterConfiguration();
    void undecryptablePassword_data();
    void undecryptablePassword();
    void configurationSavedAsUnicode_data();
    void configurationSavedAsUnicode();
    void embeddedFileNotOurs_data();
    void embeddedFileNotOurs();
};

// The kind is compared for the verdicts Connected and Failed alone; in the IniMissing and
// Configured rows it is just a filler. In the same way the message kind 0 goes with an empty
// message and is not looked at.
void TestConnect::startUp_data()
{
    QTest::addColumn<QStringList>("ini"); // empty: no configuration file
    QTest::addColumn<bool>("databaseFile");
    QTest::addColumn<Connection::Verdict>("outcome");
    QTest::addColumn<Engine>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kindOfMessage");
    QTest::addColumn<bool>("configured"); // the configuration dialog was shown

    const QString failed = QStringLiteral("您的数据库设置有误，或者服务器没有打开，请您重新配制一下软件运行环境！");
    // Port 1 on the loopback address normally has no listener, so the attempt fails without any
    // outside network or server.
    const QString noServer = QStringLiteral("SERVER=127.0.0.1:1");
    QTest::newRow("configuration file missing")
        << QStringList() << true << Connection::Verdict::IniMissing << Engine::Embedded
        << QStringLiteral("INI文件不存在,请先指定要访问的INI文件") << int(Messages::Error) << false;
    // Kind and database file would both allow a connection here, so the dialog can come from
    // ISFIRSTRUN=1 alone.
    QTest::newRow("first run")
        << QStringList{QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=ACCESS"), QStringLiteral("ISFIRSTRUN=1")} << true
        << Connection::Verdict::Configured << Engine::Embedded
        << QStringLiteral("您是第一次运行本系统，或者以前的配制信息丢失，或者要重新配制系统！") << int(Messages::Information) << true;
    QTest::newRow("server unreachable")
        << QStringList{QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=MSSQL"), noServer, QStringLiteral("UID=postgres")} << false
        << Connection::Verdict::Failed << Engine::Server << failed << int(Messages::Error) << true;
    // Spaces around the value are ignored. The unreachable server is listed on purpose: if the
    // value were taken for the server kind, the row would end in Failed instead of Connected.
    QTest::newRow("ACCESS with spaces")
        << QStringList{QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=  ACCESS "), noServer} << true
        << Connection::Verdict::Connected << Engine::Embedded << QString() << 0 << false;
    // The kind is compared with regard to case, so "access" selects the server although a usable
    // database file is present.
    QTest::newRow("access in lower case is the server")
        << QStringList{QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=access"), noServer} << true
        << Connection::Verdict::Failed << Engine::Server << failed << int(Messages::Error) << true;
    QTest::newRow("kind missing is the server")
        << QStringList{QStringLiteral("[LT]"), noServer} << true << Connection::Verdict::Failed << Engine::Server << failed
        << int(Messages::Error) << true;
    // Whatever the file holds, the start ends in the configuration dialog with a clear message.
    QTest::newRow("garbage configuration")
        << QStringList{QStringLiteral("\u0001\u00ff[[LT"), QStringLiteral("=DATAOBJECT"), QStringLiteral("]]]=ACCESS=1"),
                       QString(4000, QChar(u'垃'))}
        << true << Connection::Verdict::Failed << Engine::Server << failed << int(Messages::Error) << true;
    // SQLite by default creates a file that is missing when it is opened. This row requires a
    // failure instead, so that a lost database does not turn into a new, empty one.
    QTest::newRow("embedded file missing")
        << QStringList{QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=ACCESS")} << false << Connection::Verdict::Failed
        << Engine::Embedded << failed << int(Messages::Error) << true;
}

// Builds one home from the row, runs start() once and checks all its visible effects. The scripted
// dialog answers Rejected without pressing a button, so what changes in the configuration is the
// work of start() and not of the dialog.
void TestConnect::startUp()
{
    QFETCH(QStringList, ini);
    QFETCH(bool, databaseFile);
    QFETCH(Connection::Verdict, outcome);
    QFETCH(Engine, kind);
    QFETCH(QString, message);
    QFETCH(int, kindOfMessage);
    QFETCH(bool, configured);

    QTemporaryDir home;
    // The home is set here and not left to writeConfiguration, because the row without a
    // configuration skips that call and still needs Connection's paths to point into the temporary
    // directory.
    Session::setHome(home.path());
    // The directory is made in all rows, so "embedded file missing" lacks just the file.
    QDir(home.path()).mkpath(QStringLiteral("database"));
    if (!ini.isEmpty())
        writeConfiguration(home.path(), ini);
    if (databaseFile)
        Provision::createEmbeddedDatabase(Connection::databasePath(), QStringLiteral("pw"));

    ProgramWatch program;
    // The scripted messages and forms are created before the login window and so destroyed after
    // it. The list that the handler writes to is declared before the handler for the same reason.
    ScriptedMessages messages;
    QStringList dialogs;
    ScriptedForms forms([&](QDialog *dialog) {
        dialogs << QString::fromLatin1(dialog->metaObject()->className());
        return int(QDialog::Rejected);
    });
    TfrmLogin login;
    login.show();
    QCOMPARE(login.start(), outcome);

    // An empty message in the row stands for no message at all; otherwise exactly one is expected,
    // so an extra box fails the row too.
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(int(messages.lastKind()), kindOfMessage);
    // Dialogs are recognised by the class name in their meta-object, so renaming the dialog class
    // breaks this comparison without a compile error.
    QCOMPARE(dialogs, configured ? QStringList{QStringLiteral("Tnetsetdlg")} : QStringList());
    QCOMPARE(Session::db().isOpen(), outcome == Connection::Verdict::Connected);
    if (outcome == Connection::Verdict::Connected || outcome == Connection::Verdict::Failed)
        QCOMPARE(Session::bast().engine(), kind);
    // A failed connection hides the login window behind the configuration dialog.
    QCOMPARE(login.isVisible(), outcome != Connection::Verdict::Failed);
    // The scripted dialog was rejected, yet the flag is already false: start() clears it without
    // waiting for a finished configuration.
    if (outcome == Connection::Verdict::Configured)
        QCOMPARE(Session::ini().readBool(QStringLiteral("LT"), QStringLiteral("ISFIRSTRUN")).value(), false);
    // A start without a configuration file must not create one: if the file exists now, the row
    // must have written it.
    QVERIFY(!QFile::exists(Connection::iniPath()) || !ini.isEmpty());
    // It holds password hashes: the start leaves it readable by its owner only.
    if (!ini.isEmpty())
        QVERIFY(OwnerFile::isOwnerOnly(Connection::iniPath()));
}

void TestConnect::configurationSavedAsUnicode_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("encoding");
    // If it could be read, this configuration would connect, since it names the embedded kind, is
    // no first run and the test provides the database. A refusal can therefore come from the
    // encoding alone.
    const QString lines = QStringLiteral("[LT]\r\nDATAOBJECT=ACCESS\r\nISFIRSTRUN=0\r\n");
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF") + lines.toUtf8() << QStringLiteral("UTF-8");
    // FF FE marks little-endian UTF-16, so the loop writes the low byte of each character first:
    // "[" is U+005B and becomes 5B 00. The one-byte arrays keep the zero bytes, at which appending
    // a C string would stop.
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : lines)
        utf16 += QByteArray(1, char(c.unicode() & 0xff)) + QByteArray(1, char(c.unicode() >> 8));
    QTest::newRow("UTF-16") << utf16 << QStringLiteral("Unicode（UTF-16）");
}

// Writes the row's bytes as they are, where the other tests hand lines to writeConfiguration,
// because here the encoding itself is under test.
void TestConnect::configurationSavedAsUnicode()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, encoding);
    QTemporaryDir home;
    Session::setHome(home.path());
    // The directory must exist before the database file can be created in it, and setHome must
    // come before both, as the paths are taken from the home.
    QDir(home.path()).mkpath(QStringLiteral("database"));
    Provision::createEmbeddedDatabase(Connection::databasePath(), QStringLiteral("pw"));
    QFile file(Connection::iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    ProgramWatch program;
    ScriptedMessages messages;
    QStringList dialogs;
    ScriptedForms forms([&](QDialog *dialog) {
        dialogs << QString::fromLatin1(dialog->metaObject()->className());
        return int(QDialog::Rejected);
    });
    TfrmLogin login;
    // Said as a fault of the file's encoding, never of the database; nothing is written to it.
    QCOMPARE(login.start(), Connection::Verdict::IniMissing);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.lastKind(), Messages::Error);
    // The arg call with two values fills both places in one pass, so a percent sign in the path is
    // not taken for another placeholder.
    QCOMPARE(messages.lastText(), QStringLiteral("配置文件是以%1编码保存的，不是GBK（ANSI）编码，无法读取：%2\n"
                                                 "请您把它另存为ANSI（GBK）编码后再启动程序！")
                                      .arg(encoding, Connection::iniPath()));
    // An unreadable configuration stops the start before the configuration dialog, unlike a failed
    // connection.
    QCOMPARE(dialogs, QStringList());
    // Writing has to be refused as well as reading; saving one value into a file that could not be
    // read would put the rest of its content at risk. The byte comparison below confirms that
    // nothing changed.
    QVERIFY(!Session::ini().writeBool(QStringLiteral("LT"), QStringLiteral("ISFIRSTRUN"), true).ok());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

// Rows name the button by its object name in the dialog, so the names must stay in step with the
// form.
void TestConnect::nextStartAfterConfiguration_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Connection::Verdict>("nextStart");
    QTest::newRow("finished: the next start connects") << QStringLiteral("choiceMain") << Connection::Verdict::Connected;
    QTest::newRow("cancelled: the dialog comes again") << QStringLiteral("choiceCancel") << Connection::Verdict::Configured;
}

// Plays two program runs on the same home: the first shows the configuration dialog, and the
// second shows what the pressed button left in the configuration.
void TestConnect::nextStartAfterConfiguration()
{
    QFETCH(QString, button);
    QFETCH(Connection::Verdict, nextStart);
    QTemporaryDir home;
    writeConfiguration(home.path(), {QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=ACCESS"), QStringLiteral("ISFIRSTRUN=1")});
    Provision::createEmbeddedDatabase(Connection::databasePath(), QStringLiteral("pw"));
    ProgramWatch program;
    ScriptedMessages messages;
    // Presses the real button instead of just returning a result, because the dialog's own click
    // handling decides what the second start finds. In startUp, where no button is pressed, the
    // flag simply stays false after the dialog.
    ScriptedForms forms([&](QDialog *dialog) {
        dialog->show();
        QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
        return dialog->result();
    });
    {
        // The block destroys the first window before the second is created, as between two runs.
        // One end is counted for both buttons: after the dialog the program stops, and the
        // settings count from the next start.
        TfrmLogin first;
        QCOMPARE(first.start(), Connection::Verdict::Configured);
        QCOMPARE(program.ends, 1);
    }
    TfrmLogin second;
    QCOMPARE(second.start(), nextStart);
}

// An undecryptable password may be reported only where it is needed. The first three rows hold the
// same useless password but get their usual outcome; the last two need it for the server login.
void TestConnect::undecryptablePassword_data()
{
    QTest::addColumn<QStringList>("ini");
    QTest::addColumn<bool>("foreignKey"); // a key of another machine instead of none
    QTest::addColumn<Connection::Verdict>("outcome");
    QTest::addColumn<QString>("message"); // "locked": the password cannot be decrypted
    const QString failed = QStringLiteral("您的数据库设置有误，或者服务器没有打开，请您重新配制一下软件运行环境！");
    const QString locked = QStringLiteral("locked");
    const QString noServer = QStringLiteral("SERVER=127.0.0.1:1");
    QTest::newRow("embedded file: never used")
        << QStringList{QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=ACCESS")} << false << Connection::Verdict::Connected
        << QString();
    QTest::newRow("first run: the dialog comes")
        << QStringList{QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=MSSQL"), QStringLiteral("ISFIRSTRUN=1")} << false
        << Connection::Verdict::Configured << QStringLiteral("您是第一次运行本系统，或者以前的配制信息丢失，或者要重新配制系统！");
    // With ISNT=1 the server is still unreachable, so the row fails with the general text, not
    // with the one about the password.
    QTest::newRow("integrated security: never used")
        << QStringList{QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=MSSQL"), noServer, QStringLiteral("ISNT=1")} << false
        << Connection::Verdict::Failed << failed;
    QTest::newRow("used, key missing")
        << QStringList{QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=MSSQL"), noServer, QStringLiteral("UID=postgres")}
        << false << Connection::Verdict::Failed << locked;
    QTest::newRow("used, key of another machine")
        << QStringList{QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=MSSQL"), noServer, QStringLiteral("UID=postgres")}
        << true << Connection::Verdict::Failed << locked;
}

void TestConnect::undecryptablePassword()
{
    QFETCH(QStringList, ini);
    QFETCH(bool, foreignKey);
    QFETCH(Connection::Verdict, outcome);
    QFETCH(QString, message);
    QTemporaryDir elsewhere;
    // The password is encrypted with a key file in another directory, so the home under test holds
    // no key that fits it.
    const QString pwd = Secrets::protect(QStringLiteral("pw"), elsewhere.filePath(QStringLiteral("sysini.key")));
    QTemporaryDir home;
    // Addition binds tighter than the stream operator, so "PWD=" and the encrypted text form one
    // line. It is appended last and thus lands in the [LT] section.
    writeConfiguration(home.path(), ini << QStringLiteral("PWD=") + pwd);
    // Called for the key it leaves at the program's key path; the encrypted text is dropped. That
    // key exists but does not fit the stored password.
    if (foreignKey)
        Secrets::protect(QStringLiteral("other"), Connection::keyPath());
    Provision::createEmbeddedDatabase(Connection::databasePath(), QStringLiteral("pw"));

    ProgramWatch program;
    ScriptedMessages messages;
    QStringList dialogs;
    ScriptedForms forms([&](QDialog *dialog) {
        dialogs << QString::fromLatin1(dialog->metaObject()->className());
        return int(QDialog::Rejected);
    });
    TfrmLogin login;
    QCOMPARE(login.start(), outcome);
    QCOMPARE(dialogs, outcome == Connection::Verdict::Connected ? QStringList() : QStringList{QStringLiteral("Tnetsetdlg")});
    if (message.isEmpty()) {
        QCOMPARE(messages.texts(), QStringList());
    } else if (message == QLatin1String("locked")) {
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.lastKind(), Messages::Error);
        // Just the beginning and the end of the text are fixed here; what stands between them is
        // left open and printed if the check fails.
        QVERIFY2(messages.lastText().startsWith(QStringLiteral("配置文件中保存的数据库密码无法解密（密钥文件丢失、损坏或来自另一台计算机）："))
                     && messages.lastText().endsWith(QStringLiteral("\n请您重新配制数据库连接！")),
                 qPrintable(messages.lastText()));
    } else {
        QCOMPARE(messages.texts(), QStringList{message});
    }
}

// A zero-length file has a text of its own because SQLite accepts it as an empty database and
// reports no damage. The foreign database is also sound for SQLite and is told apart by the
// missing operator table.
void TestConnect::embeddedFileNotOurs_data()
{
    QTest::addColumn<QString>("content"); // how the file is spoiled
    QTest::addColumn<QString>("fault");   // what the operator is told about it
    const QString damaged = QStringLiteral("数据库文件已损坏或不是数据库文件，无法使用：");
    QTest::newRow("zero length") << QStringLiteral("empty") << QStringLiteral("数据库文件是空的，不是本系统的数据库：");
    QTest::newRow("garbage") << QStringLiteral("garbage") << damaged;
    QTest::newRow("header only") << QStringLiteral("header") << damaged;
    QTest::newRow("truncated") << QStringLiteral("truncated") << damaged;
    QTest::newRow("another program's database") << QStringLiteral("foreign")
                                                << QStringLiteral("数据库文件不是本系统的数据库（缺少表“管理员”）：");
}

// Spoils the database file in the way the row names, keeps a copy of its bytes, runs the start and
// compares the file with that copy.
void TestConnect::embeddedFileNotOurs()
{
    QFETCH(QString, content);
    QFETCH(QString, fault);
    QTemporaryDir home;
    writeConfiguration(home.path(), {QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=ACCESS")});
    const QString file = Connection::databasePath();
    if (content == QLatin1String("empty") || content == QLatin1String("garbage")) {
        // Opening for writing already creates the empty file, so the "empty" row writes nothing
        // more. The file object ends with this branch, which flushes and closes it before the
        // start reads it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        if (content == QLatin1String("garbage"))
            out.write(QByteArray(8192, 'x'));
    } else if (content == QLatin1String("foreign")) {
        {
            // The connection has a name of its own to stay clear of the session's. The inner block
            // ends the handle before removeDatabase, which otherwise warns that the connection is
            // still in use.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            other.setDatabaseName(file);
            QVERIFY(other.open());
            QSqlQuery(other).exec(QStringLiteral("create table notes (id integer)"));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    } else {
        Provision::createEmbeddedDatabase(file, QStringLiteral("pw"));
        QFile cut(file);
        // Makes sure that half the file still holds at least 4096 bytes, so the truncated row
        // keeps a whole header and differs from the header row.
        QVERIFY(cut.size() > 8192);
        // 50 bytes end inside SQLite's 100-byte file header; the other row loses the second half
        // of its pages, for example 40960 bytes become 20480.
        QVERIFY(cut.resize(content == QLatin1String("header") ? 50 : cut.size() / 2));
    }
    QFile original(file);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // The copy is taken and the file closed before the login window exists, so the comparison at
    // the end covers all that the start does.
    const QByteArray before = original.readAll();
    original.close();

    ProgramWatch program;
    ScriptedMessages messages;
    QStringList dialogs;
    ScriptedForms forms([&](QDialog *dialog) {
        dialogs << QString::fromLatin1(dialog->metaObject()->className());
        return int(QDialog::Rejected);
    });
    TfrmLogin login;
    QCOMPARE(login.start(), Connection::Verdict::Failed);
    // Said as what it is, then the configuration dialog; the file is left exactly as it was.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.lastKind(), Messages::Error);
    QCOMPARE(messages.lastText(), fault + file + QStringLiteral("\n请您从备份中恢复数据库文件，或者重新配制软件运行环境！"));
    QCOMPARE(dialogs, QStringList{QStringLiteral("Tnetsetdlg")});
    QVERIFY(!Session::db().isOpen());
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
    // SQLite puts a "-wal" file beside a database in write-ahead mode; finding one would mean that
    // the start had left traces next to a file it refused.
    QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
}

QTEST_MAIN(TestConnect)
#include "tst_connect.moc"
