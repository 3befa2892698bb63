/*
 * Runs the first set-up in temporary folders and follows the password it hands out through the
 * greeting dialog to a login. A test creates the temporary user first, points the session at a
 * home folder and installs there. Where it goes on to log in, the login window's start() opens the
 * connection before any hash is read from the operator table. The initial password has two stored
 * hashes, one in that table and one under INITPW in the ini, so the tests check both after each
 * choice in the dialog.
 */
#include "firststart.h"
#include "firststartdlg.h"
#include "logindlg.h"
#include "maindlg.h"
#include "messages.h"
#include "secrets.h"
#include "session.h"
#include "shelltest.h"
#include "uisetup.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A user who never ran the program: his own data folder, no deployment password.
class FreshUser
{
public:
    // The operator and the environment belong to the whole process, so what an earlier test left
    // is cleared here. XDG_DATA_HOME has to be set before FirstStart::defaultHome() is asked, as
    // the default folder is expected below it.
    FreshUser()
    {
        qunsetenv("DOVUVEZI_INITIAL_PASSWORD");
        Session::currentOperator() = CurrentOperator();
        qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    }
    // The inner block ends the life of the local handle before removeDatabase(); Qt complains
    // about a connection that is still in use while a QSqlDatabase copy exists. The temporary
    // folder goes last, after this body has closed the database file inside it.
    ~FreshUser()
    {
        {
            QSqlDatabase db = Session::db();
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(Session::connectionName());
        qunsetenv("XDG_DATA_HOME");
    }
    // Only a path: the folder is not created here, so that the tests can see whether asking for
    // the default home creates anything.
    QString dataHome() const { return m_dir.filePath(QStringLiteral("data")); }

private:
    QTemporaryDir m_dir;
};

// Needs an open connection, so it is called after login.start(). A refused query and a missing
// operator both give a null string.
QString storedHash()
{
    QSqlQuery query(Session::db());
    if (!query.exec(QStringLiteral("select 密码 from 管理员 where 名称 = '超级管理员'")) || !query.next())
        return QString();
    return query.value(0).toString();
}

QString initialHash() { return Session::ini().readExactString(QStringLiteral("SYS"), QStringLiteral("INITPW")).value(); }

// Every text the dialog shows: captions, labels, group titles and fields.
QStringList shownTexts(const QWidget &dialog)
{
    // findChildren() searches at any depth, so widgets inside group boxes are included. A line
    // edit's text() gives the real content even where its echo mode hides it on screen.
    QStringList texts{dialog.windowTitle()};
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    for (const QGroupBox *group : dialog.findChildren<QGroupBox *>())
        texts << group->title();
    for (const QLineEdit *field : dialog.findChildren<QLineEdit *>())
        texts << field->text();
    for (const QPushButton *button : dialog.findChildren<QPushButton *>())
        texts << button->text();
    return texts;
}

// Logs in on a new login window; the main window tells whether it worked.
bool logsIn(TfrmLogin &login, const QString &password)
{
    // The click is handled before mouseClick() returns, so the result can be read at once. The
    // first half of the return value guards the second, because a refused login leaves no main
    // window.
    login.show();
    login.findChild<QComboBox *>(QStringLiteral("nameBox"))->setEditText(QStringLiteral("超级管理员"));
    login.findChild<QLineEdit *>(QStringLiteral("passwordEdit"))->setText(password);
    QTest::mouseClick(login.findChild<QPushButton *>(QStringLiteral("loginButton")), Qt::LeftButton);
    return login.mainWindow() && login.mainWindow()->isVisible();
}

} // namespace

class TestFirstStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UiSetup::apply(*qApp); }
    void createsFolderAndShowsPasswordOnce();
    void newPasswordSetThere_data();
    void newPasswordSetThere();
    void givenFolderKeepsItsInstallation();
};

void TestFirstStart::createsFolderAndShowsPasswordOnce()
{
    // Declared first and therefore destroyed last: the windows below are gone before the
    // connection is removed.
    FreshUser user;
    ProgramWatch program;
    ScriptedMessages messages;
    // No installation beside the test executable: the user's data folder, made on demand.
    const QString home = FirstStart::defaultHome();
    QCOMPARE(home, QDir(user.dataHome()).filePath(QStringLiteral("dovuvezi")));
    // Neither asking for the path nor asking whether it is fresh may create the folder.
    QVERIFY(!QFileInfo::exists(home));
    QVERIFY(FirstStart::isFresh(home));
    Session::setHome(home);
    const Result<QString> installed = FirstStart::install();
    QVERIFY2(installed.ok(), qPrintable(installed.message()));
    const QString password = installed.value();
    QVERIFY(password.size() >= 10);
    QVERIFY(!FirstStart::isFresh(home));
    // QFileInfo reports size 0 for a missing file as well, so one check covers both missing and
    // empty files.
    for (const QString &file : {QStringLiteral("database/sysini.ini"), QStringLiteral("database/dovuvezi.mdb"),
                                QStringLiteral("photo/main.jpg"), QStringLiteral("help.html")})
        QVERIFY2(QFileInfo(QDir(home).filePath(file)).size() > 0, qPrintable(file));
    // Only its hash is kept, in the database and for initialisation.
    for (const QString &file : {QStringLiteral("database/sysini.ini"), QStringLiteral("database/dovuvezi.mdb")}) {
        QFile stored(QDir(home).filePath(file));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // Searches the raw bytes, so the password would be found in whatever table or ini section
        // it had been written to.
        QVERIFY2(!stored.readAll().contains(password.toUtf8()), qPrintable(file));
    }

    TfrmLogin login;
    // The window must report a connection before storedHash() can query it.
    QCOMPARE(login.start(), Connection::Verdict::Connected);
    QVERIFY(Secrets::isHashed(storedHash()));
    QVERIFY(Secrets::verifyPassword(password, storedHash()));
    QVERIFY(Secrets::verifyPassword(password, initialHash()));

    TfrmFirstStart greeting(password);
    greeting.show();
    QVERIFY(QTest::qWaitForWindowExposed(&greeting));
    // The picture is overwritten on each run. save() returns false for a null pixmap, so an empty
    // grab fails here.
    QVERIFY(greeting.grab().save(QDir::temp().filePath(QStringLiteral("dovuvezi-firststart.png"))));
    // Zero would mean the password is not shown, two that it is repeated. The line break between
    // texts keeps a match from running across two widgets.
    QCOMPARE(shownTexts(greeting).join(QLatin1Char('\n')).count(password), 1);
    QVERIFY(greeting.findChild<QLabel *>(QStringLiteral("folderLabel"))->text().contains(home));
    QTest::mouseClick(greeting.findChild<QPushButton *>(QStringLiteral("copyButton")), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), password);
    // Esc cannot lose the password.
    QTest::keyClick(&greeting, Qt::Key_Escape);
    QVERIFY(greeting.isVisible());
    QTest::mouseClick(greeting.findChild<QPushButton *>(QStringLiteral("keepButton")), Qt::LeftButton);
    QCOMPARE(greeting.result(), int(QDialog::Accepted));
    QVERIFY(!greeting.isVisible());
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));

    // This login window was connected before the greeting opened, and keeping the password leaves
    // it valid for that window.
    QVERIFY(logsIn(login, password));
    QVERIFY(!login.isVisible());
}

// The trimmed row types blanks around the new password but not around the confirmation, so both
// are expected to be compared without them. In the empty row the two fields agree, so equality
// alone must not be enough to set a password.
void TestFirstStart::newPasswordSetThere_data()
{
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("refusal"); // empty: set
    QTest::newRow("set") << QStringLiteral("Neu-Pass-42") << QStringLiteral("Neu-Pass-42") << QString();
    QTest::newRow("blanks around are trimmed") << QStringLiteral(" 新口令-7 ") << QStringLiteral("新口令-7") << QString();
    QTest::newRow("confirmation differs") << QStringLiteral("Neu-Pass-42") << QStringLiteral("Neu-Pass-43")
                                          << QStringLiteral("您输入的口令前后不一致，请您重新输入！");
    QTest::newRow("empty") << QString() << QString() << QStringLiteral("请您输入您的新口令！");
}

void TestFirstStart::newPasswordSetThere()
{
    QFETCH(QString, fresh);
    QFETCH(QString, confirmation);
    QFETCH(QString, refusal);
    FreshUser user;
    ProgramWatch program;
    ScriptedMessages messages;
    Session::setHome(FirstStart::defaultHome());
    const Result<QString> installed = FirstStart::install();
    QVERIFY2(installed.ok(), qPrintable(installed.message()));
    const QString initial = installed.value();
    TfrmLogin login;
    QCOMPARE(login.start(), Connection::Verdict::Connected);

    TfrmFirstStart greeting(initial);
    greeting.show();
    greeting.findChild<QLineEdit *>(QStringLiteral("newEdit"))->setText(fresh);
    greeting.findChild<QLineEdit *>(QStringLiteral("confirmEdit"))->setText(confirmation);
    QTest::mouseClick(greeting.findChild<QPushButton *>(QStringLiteral("setButton")), Qt::LeftButton);
    // Both outcomes show exactly one message. Only the refusal's text is compared below; for
    // success the count is enough.
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(Session::operatorName().isEmpty()); // nobody is logged in before the login window
    if (!refusal.isEmpty()) {
        QCOMPARE(messages.lastText(), refusal);
        QVERIFY(greeting.isVisible());
        // A refusal must leave both hashes as they were; a change to just one would make a later
        // initialisation bring back a different password.
        QVERIFY(Secrets::verifyPassword(initial, storedHash()));
        QVERIFY(Secrets::verifyPassword(initial, initialHash()));
        QVERIFY(logsIn(login, initial));
        return;
    }
    QVERIFY(!greeting.isVisible());
    QCOMPARE(greeting.result(), int(QDialog::Accepted));
    QVERIFY(Secrets::verifyPassword(fresh.trimmed(), storedHash()));
    // Initialisation restores the password set here, not the one shown.
    QVERIFY(Secrets::verifyPassword(fresh.trimmed(), initialHash()));
    QVERIFY(!Secrets::verifyPassword(initial, storedHash()));
    // Drops the message about the password set, so that the count below belongs to the refused
    // login alone.
    messages.clear();
    {
        TfrmLogin refused;
        QVERIFY(!logsIn(refused, initial));
        QCOMPARE(messages.shown.size(), 1);
    }
    // Typed as it was entered in the dialog, blanks included: for " 新口令-7 " the login has to trim
    // the password just as the dialog did.
    QVERIFY(logsIn(login, fresh));
}

void TestFirstStart::givenFolderKeepsItsInstallation()
{
    // A folder that lost its configuration but holds a database is no first start: it is
    // never set up anew over the shop's data.
    FreshUser user;
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("database")));
    QFile database(home.filePath(QStringLiteral("database/dovuvezi.mdb")));
    QVERIFY(database.open(QIODevice::WriteOnly));
    database.write("shop data");
    // Closing flushes the bytes, so isFresh() and install() see a file that is not empty. The same
    // object is opened again for reading at the end.
    database.close();
    QVERIFY(!FirstStart::isFresh(home.path()));
    // Freshness is judged by the folder itself: a missing folder below an installation still
    // counts as fresh.
    QVERIFY(FirstStart::isFresh(QDir(home.path()).filePath(QStringLiteral("elsewhere"))));
    // An installation present refuses a second set-up and leaves it as it was.
    Session::setHome(home.path());
    const Result<QString> again = FirstStart::install();
    QVERIFY(!again.ok());
    QVERIFY(again.message().contains(home.path()));
    QVERIFY(database.open(QIODevice::ReadOnly));
    QCOMPARE(database.readAll(), QByteArray("shop data"));
}

QTEST_MAIN(TestFirstStart)
#include "tst_firststart.moc"
