/*
 * Checks operator passwords, the lock and unlock dialogs, the operator administration form,
 * backup, restore and initialisation, partly by direct calls and partly by driving the forms
 * through the object names of their buttons and actions. What the program would say to the user
 * goes to m_messages, which init() installs before each run and cleanup() takes away again. Tests
 * of the password change and the lock dialogs call becomeCurrent() first, because those compare
 * with the operator held in Session. The results are then read back from the database, from files
 * or by a fresh login, not just from the form.
 */
#include "connection.h"
#include "enginedb.h"
#include "formservice.h"
#include "maindlg.h"
#include "maintenance.h"
#include "messages.h"
#include "operatorlogin.h"
#include "operatorrows.h"
#include "operators.h"
#include "pausedlg.h"
#include "provision.h"
#include "quitdlg.h"
#include "schema.h"
#include "secrets.h"
#include "session.h"
#include "shelltest.h"
#include "testlocation.h"
#include "userdlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolBar>

namespace {

// Logs the named operator in as the current operator of the run.
void becomeCurrent(const QString &name, const QString &password)
{
    // The session is filled by hand from the row the login returns. On a failed login QVERIFY2
    // leaves this helper at once and Session keeps what it had.
    const LoginOutcome login = OperatorLogin::login(name, password);
    QVERIFY2(login.ok, qPrintable(login.message));
    Session::currentOperator().name = name;
    Session::currentOperator().row = login.row;
    Session::currentOperator().maymodify = true;
}

} // namespace

class TestOperatorForms : public QObject
{
    Q_OBJECT

private slots:
    // Cleared too, so that lastText() cannot report a message left by an earlier run.
    void init() { Messages::setBackend(&m_messages); m_messages.clear(); }
    void cleanup() { Messages::setBackend(nullptr); }
    void storedPasswordIsTheTrimmedOne_data() { EngineDb::addRows(); }
    void storedPasswordIsTheTrimmedOne();
    void passwordChangeAgreesWithLogin_data() { EngineDb::addRows(); }
    void passwordChangeAgreesWithLogin();
    void unlockDialogRefusesToCloseWithoutPassword_data() { EngineDb::addRows(); }
    void unlockDialogRefusesToCloseWithoutPassword();
    void lockDialogHandsOverToUnlock_data() { EngineDb::addRows(); }
    void lockDialogHandsOverToUnlock();
    void administrationFormKeepsInputOnRefusal_data() { EngineDb::addRows(); }
    void administrationFormKeepsInputOnRefusal();
    void administrationDeleteAndCancelWhileEditing_data() { EngineDb::addRows(); }
    void administrationDeleteAndCancelWhileEditing();

    // It has no _data partner, since it opens the embedded engine itself and runs once.
    void backupAndExitEndsOnlyAfterABackup();
    void backupRestoreRoundTrip_data() { EngineDb::addRows(); }
    void backupRestoreRoundTrip();
    void initialisationEmptiesExactlyItsTables_data() { EngineDb::addRows(); }
    void initialisationEmptiesExactlyItsTables();

private:
    ScriptedMessages m_messages;
};

void TestOperatorForms::storedPasswordIsTheTrimmedOne()
{
    ENGINE_DB(db);
    // As typed the two passwords differ in their blanks; they agree once trimmed, so the operator
    // is accepted. The name is trimmed as well, for the next query finds it without blanks.
    QVERIFY(Operators::add(QStringLiteral(" 李四 "), QStringLiteral("  secret "), QStringLiteral("secret  "), rights(false)).ok());
    const QString stored = db.scalar(QStringLiteral("select 密码 from 管理员 where 名称 = ?"), {QStringLiteral("李四")}).toString();
    QVERIFY(Secrets::isHashed(stored));
    QVERIFY(Secrets::verifyPassword(QStringLiteral("secret"), stored));
    // The login trims what is typed, so it accepts a blank that the stored password does not have.
    QVERIFY(OperatorLogin::login(QStringLiteral("李四"), QStringLiteral(" secret")).ok);

    // Modify keeps the password, even under a new name, and refuses a name another holds.
    const int id = operatorId(db, QStringLiteral("李四"));
    // modify() takes no password, so the stored hash must come through the renaming letter for
    // letter.
    QVERIFY(Operators::modify(id, QStringLiteral("李四四"), rights(false)).ok());
    QCOMPARE(db.scalar(QStringLiteral("select 密码 from 管理员 where ID = ?"), {id}).toString(), stored);
    const Operators::Check taken = Operators::modify(id, QStringLiteral("超级管理员"), rights(false));
    QCOMPARE(taken.message(), QStringLiteral("该管理员名称已经存在，请您重新输入！"));
    // The refusal left the row as the previous change made it, name included.
    QCOMPARE(db.scalar(QStringLiteral("select 名称 from 管理员 where ID = ?"), {id}).toString(), QStringLiteral("李四四"));
}

void TestOperatorForms::passwordChangeAgreesWithLogin()
{
    ENGINE_DB(db);
    becomeCurrent(QStringLiteral("超级管理员"), QStringLiteral("test-password"));
    // The check names the field at fault along with its message, which lets a form lead the user
    // to it.
    QCOMPARE(int(Operators::changepassword(QStringLiteral("wrong"), QStringLiteral("n"), QStringLiteral("n")).field),
             int(Operators::Field::OldPassword));
    // Three blanks are nothing once trimmed, so this counts as no new password, although both
    // entries agree.
    QCOMPARE(Operators::changepassword(QStringLiteral("test-password"), QStringLiteral("   "), QStringLiteral("   ")).message(),
             QStringLiteral("请您输入您的新口令！"));
    QCOMPARE(Operators::changepassword(QStringLiteral("test-password"), QStringLiteral("new1"), QStringLiteral("new2")).message(),
             QStringLiteral("您输入的口令前后不一致，请您重新输入！"));
    // After three refusals the old password still opens the program, so none of them wrote
    // anything.
    QVERIFY(OperatorLogin::login(QStringLiteral("超级管理员"), QStringLiteral("test-password")).ok);

    // Surrounding blanks are dropped as the login drops them.
    const Operators::Check changed = Operators::changepassword(QStringLiteral("test-password"), QStringLiteral(" 新口令 "), QStringLiteral("新口令"));
    // The message and the cause are both printed, so a failure in the database can be told from a
    // refused entry.
    QVERIFY2(changed.ok(), qPrintable(changed.message() + changed.outcome.cause()));
    QVERIFY(OperatorLogin::login(QStringLiteral("超级管理员"), QStringLiteral("新口令")).ok);
    QVERIFY(OperatorLogin::login(QStringLiteral("超级管理员"), QStringLiteral(" 新口令 ")).ok);
    QVERIFY(!OperatorLogin::login(QStringLiteral("超级管理员"), QStringLiteral("test-password")).ok);
    // The lock screen compares with the new password at once.
    QVERIFY(Operators::matchesCurrent(QStringLiteral("新口令")));
}

void TestOperatorForms::unlockDialogRefusesToCloseWithoutPassword()
{
    ENGINE_DB(db);
    becomeCurrent(QStringLiteral("超级管理员"), QStringLiteral("test-password"));
    // Each round builds a new dialog for the same operator. The second shows that one successful
    // unlocking leaves nothing behind that would let the next dialog close without the password.
    for (int round = 0; round < 2; ++round) {
        Tfrmwakeup wakeup;
        wakeup.show();
        m_messages.clear();
        // Closing before a password has been given must be refused with a message, and the dialog
        // must stay on the screen.
        wakeup.close();
        QVERIFY(wakeup.isVisible());
        QCOMPARE(m_messages.lastText(), QStringLiteral("您没有使用该软件的权限，请您离开！"));
        // A trailing blank is not the password.
        wakeup.passwordField()->setText(QStringLiteral("test-password "));
        // The comparison here takes the text as typed. The login would trim "test-password " and
        // accept it; the unlock dialog does not.
        wakeup.findChild<QPushButton *>(QStringLiteral("unlockButton"))->click();
        QVERIFY(wakeup.isVisible());
        QVERIFY(!wakeup.mayClose());
        QCOMPARE(m_messages.lastText(), QStringLiteral("您的口令不正确，请您重新输入！"));
        // Escape is a way out of its own: by default it makes a QDialog reject itself, without the
        // close() tried above.
        QTest::keyClick(&wakeup, Qt::Key_Escape);
        QVERIFY(wakeup.isVisible());
        wakeup.passwordField()->setText(QStringLiteral("test-password"));
        wakeup.findChild<QPushButton *>(QStringLiteral("unlockButton"))->click();
        QVERIFY(!wakeup.isVisible());
        QCOMPARE(m_messages.lastText(), QStringLiteral("系统已经被成功唤醒！"));
    }
}

void TestOperatorForms::lockDialogHandsOverToUnlock()
{
    ENGINE_DB(db);
    becomeCurrent(QStringLiteral("超级管理员"), QStringLiteral("test-password"));
    QWidget main;
    TfrmPause pause(&main);
    // These notes are filled inside the handler, while the unlock dialog is up. Once the click on
    // the lock button returns, both dialogs are gone and the order of events could no longer be
    // seen. They are declared before the handler because it holds references to them.
    int handed = 0;
    QWidget *unlockParent = nullptr;
    bool lockStillShown = true;
    QStringList saidBefore;
    bool closeRefused = false;
    ScriptedForms forms([&](QDialog *dialog) {
        ++handed;
        auto *wakeup = qobject_cast<Tfrmwakeup *>(dialog);
        // Another kind of dialog is turned away at once; unlockParent then stays null and the
        // comparison with the main window fails.
        if (!wakeup)
            return int(QDialog::Rejected);
        unlockParent = wakeup->parentWidget();
        // Read before the unlock dialog is shown, so it tells whether the lock dialog was hidden
        // first.
        lockStillShown = pause.isVisible();
        saidBefore = m_messages.texts();
        wakeup->show();
        // Tried without a password; closeRefused records that the dialog is still there
        // afterwards.
        wakeup->close();
        closeRefused = wakeup->isVisible();
        wakeup->passwordField()->setText(QStringLiteral("test-password"));
        wakeup->findChild<QPushButton *>(QStringLiteral("unlockButton"))->click();
        // Both returns are of type int, as a lambda without a declared return type requires; hence
        // the cast on the other one.
        return wakeup->result();
    });
    pause.show();
    QVERIFY(pause.passwordField()->text().isEmpty());

    // A wrong password (a trailing blank is one) keeps the lock dialog, its text selected.
    pause.passwordField()->setText(QStringLiteral("test-password "));
    pause.findChild<QPushButton *>(QStringLiteral("lockButton"))->click();
    // The unlock dialog has not been asked for, so a wrong password does not get past the lock
    // dialog.
    QCOMPARE(handed, 0);
    QVERIFY(pause.isVisible());
    QCOMPARE(m_messages.lastText(), QStringLiteral("您的口令不正确，请您重新输入！"));
    QCOMPARE(m_messages.shown.last().caption, QStringLiteral("错误"));
    QCOMPARE(m_messages.lastKind(), Messages::Error);
    // All of the text is selected, the trailing blank with it, so typing again replaces the whole
    // entry.
    QCOMPARE(pause.passwordField()->selectedText(), QStringLiteral("test-password "));

    // The right one hides the lock dialog, says so and hands over to the unlock dialog over
    // the main window, which only the password closes.
    m_messages.clear();
    pause.passwordField()->setText(QStringLiteral("test-password"));
    pause.findChild<QPushButton *>(QStringLiteral("lockButton"))->click();
    QCOMPARE(handed, 1);
    // The unlock dialog belongs to the main window and not to the lock dialog, which is hidden by
    // then.
    QCOMPARE(unlockParent, &main);
    QVERIFY(!lockStillShown);
    // The messages were cleared before the click, so this list says that exactly one was shown
    // before the unlock dialog came up.
    QCOMPARE(saidBefore, QStringList{QStringLiteral("系统已经成功挂起，您可以放心离开！")});
    QVERIFY(closeRefused);
    QCOMPARE(m_messages.lastText(), QStringLiteral("系统已经被成功唤醒！"));
    QVERIFY(!pause.isVisible());
    QCOMPARE(pause.result(), int(QDialog::Accepted));
}

void TestOperatorForms::administrationFormKeepsInputOnRefusal()
{
    ENGINE_DB(db);
    Tfrmuser form;
    form.show();
    // A new database holds one operator, 超级管理员, whose name the entry below collides with.
    QCOMPARE(form.operatorList()->count(), 1);
    form.findChild<QAction *>(QStringLiteral("addAction"))->trigger();
    QVERIFY(form.editing());
    form.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("超级管理员"));
    form.findChild<QLineEdit *>(QStringLiteral("passwordEdit"))->setText(QStringLiteral("pw"));
    form.findChild<QLineEdit *>(QStringLiteral("confirmEdit"))->setText(QStringLiteral("pw"));
    // Item 3 is the right 租车管理, as the query after the save confirms. Ticked before the refused
    // save, it shows whether the ticks survive.
    form.rightList()->item(3)->setCheckState(Qt::Checked);
    form.findChild<QAction *>(QStringLiteral("saveAction"))->trigger();
    QCOMPARE(m_messages.lastText(), QStringLiteral("该管理员名称已经存在，请您重新输入！"));
    QVERIFY(form.editing());
    QCOMPARE(form.rightList()->item(3)->checkState(), Qt::Checked);

    form.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("收银员"));
    // The passwords are not typed again, so the second save can succeed only if the refusal left
    // them in their fields.
    form.findChild<QAction *>(QStringLiteral("saveAction"))->trigger();
    QCOMPARE(m_messages.lastText(), QStringLiteral("数据保存成功！"));
    QVERIFY(!form.editing());
    QCOMPARE(form.operatorList()->count(), 2);
    QCOMPARE(db.scalar(QStringLiteral("select 租车管理 from 管理员 where 名称 = ?"), {QStringLiteral("收银员")}).toBool(), true);
    // A right left unticked is stored as no, so just the ticked one is granted.
    QCOMPARE(db.scalar(QStringLiteral("select 系统管理 from 管理员 where 名称 = ?"), {QStringLiteral("收银员")}).toBool(), false);
}

void TestOperatorForms::administrationDeleteAndCancelWhileEditing()
{
    ENGINE_DB(db);
    // rights(false) grants all rights but one, which gives the 8 ticks counted further down
    // against the 9 of 超级管理员.
    QVERIFY(Operators::add(QStringLiteral("收银员"), QStringLiteral("pw"), QStringLiteral("pw"), rights(false)).ok());
    Tfrmuser form;
    form.show();
    auto *name = form.findChild<QLineEdit *>(QStringLiteral("nameEdit"));
    auto trigger = [&form](const char *action) { form.findChild<QAction *>(QLatin1String(action))->trigger(); };
    // Each comparison adds 1 or 0, so this is the number of ticked rights, whichever they are.
    auto ticked = [&form] {
        int count = 0;
        for (int i = 0; i < form.rightList()->count(); ++i)
            count += form.rightList()->item(i)->checkState() == Qt::Checked;
        return count;
    };
    QCOMPARE(form.operatorList()->count(), 2);
    // Row 1 is the operator just added. Choosing it fills the fields, so they are known to be full
    // before 添加 is pressed.
    form.operatorList()->setCurrentRow(1);
    QCOMPARE(name->text(), QStringLiteral("收银员"));

    // 删除 while adding discards the new entry; the highlighted operator stays.
    trigger("addAction");
    name->setText(QStringLiteral("新来的"));
    form.rightList()->item(1)->setCheckState(Qt::Checked);
    // No answer is queued for the question, and the deletion goes ahead as if confirmed.
    trigger("deleteAction");
    QCOMPARE(m_messages.lastText(), QStringLiteral("您确信要删除该数据！"));
    QVERIFY(!form.editing());
    // Still two: the new entry was not saved, and the highlighted 收银员 was not deleted in its
    // place.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 管理员")).toInt(), 2);
    QVERIFY(name->text().isEmpty());
    QCOMPARE(ticked(), 0);

    // 取消 of a modification leaves the fields and ticks empty, not filled from a row.
    form.operatorList()->setCurrentRow(0);
    // The fields hold a row's values when 取消 is pressed, so their being empty afterwards is the
    // work of the cancelling.
    trigger("modifyAction");
    QCOMPARE(name->text(), QStringLiteral("超级管理员"));
    QCOMPARE(ticked(), 9);
    trigger("cancelAction");
    QVERIFY(!form.editing());
    QVERIFY(name->text().isEmpty());
    QCOMPARE(ticked(), 0);

    // 保存 of a modification leaves them empty too.
    form.operatorList()->setCurrentRow(1);
    trigger("modifyAction");
    QCOMPARE(ticked(), 8);
    // Item 2 is the right 人员管理, one of the 8 this operator had, so the query below can see it
    // taken away.
    form.rightList()->item(2)->setCheckState(Qt::Unchecked);
    trigger("saveAction");
    QCOMPARE(m_messages.lastText(), QStringLiteral("数据修改成功！"));
    QVERIFY(!form.editing());
    QVERIFY(name->text().isEmpty());
    QCOMPARE(ticked(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select 人员管理 from 管理员 where 名称 = ?"), {QStringLiteral("收银员")}).toBool(), false);
    // A click on the highlighted operator shows it again.
    QListWidget *list = form.operatorList();
    // The row is already the current one, so the click changes no selection. The form has to
    // answer the click itself, or the fields emptied by the save would stay empty.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->currentItem()).center());
    QCOMPARE(name->text(), list->currentItem()->text());

    // 删除 outside adding still deletes the highlighted operator.
    list->setCurrentRow(1);
    trigger("deleteAction");
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 管理员 where 名称 = ?"), {QStringLiteral("收银员")}).toInt(), 0);
}

// The steps build on each other: a backup that fails, the first backup of the day, then a second
// one refused and a third allowed. watch.ends counts how often the program was told to end, and
// the test runs on after each.
void TestOperatorForms::backupAndExitEndsOnlyAfterABackup()
{
    // The dialog's flow; the backup of each engine is the round trip's test.
    EngineDb db(EngineDb::sqlite());
    QVERIFY2(db.ok(), qPrintable(db.error()));
    ProgramWatch watch;
    TfrmMain main;
    const QString folder = Session::path(QStringLiteral("backup"));
    // A file where the backup folder should be: the backup fails, the program runs on.
    QFile blocker(folder);
    // Opening for writing creates an empty file at the folder's path, and no folder can be made
    // while it stands there.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    {
        Tfrmquit quit(&main);
        quit.show();
        quit.findChild<QPushButton *>(QStringLiteral("backupButton"))->click();
        QCOMPARE(m_messages.lastKind(), Messages::Error);
        QCOMPARE(watch.ends, 0);
        // The main window may not close either, so a failed backup leaves the operator in a
        // running program.
        QVERIFY(!main.exitAllowed());
        QVERIFY(quit.isVisible());
    }
    // With the file out of the way the backup makes the folder itself; the test does not create
    // it.
    QVERIFY(QFile::remove(folder));
    const QString target = QDir(folder).filePath(Maintenance::backupName(QDate::currentDate()));
    {
        Tfrmquit quit(&main);
        quit.show();
        quit.findChild<QPushButton *>(QStringLiteral("backupButton"))->click();
        QCOMPARE(m_messages.lastText(), QStringLiteral("数据成功备份到") + QDir::toNativeSeparators(target) + QStringLiteral("下！"));
        // A missing fault means that the file opens as a sound database, which the success message
        // alone would not prove.
        QCOMPARE(Connection::embeddedFault(target), QString());
        QVERIFY(QFileInfo(Maintenance::configurationCopy(target)).isFile());
        QVERIFY(main.exitAllowed());
        QCOMPARE(watch.ends, 1);
    }

    // Later the same day the day's backup is replaced only when the operator says so.
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态) values (?, ?)"), {QStringLiteral("辽A00009"), QStringLiteral("待租")});
    // Counts the vehicles inside a backup file over a connection of its own, apart from the
    // session's. The -1 tells a file that cannot be read from one that holds no vehicles.
    const auto vehiclesIn = [](const QString &file) {
        ConnectionSettings backup;
        backup.databaseFile = file;
        Provision::ScopedConnection connection;
        Connection::open(connection.name(), backup);
        QSqlQuery count(connection.db());
        return count.exec(QStringLiteral("select count(*) from 车辆档案")) && count.next() ? count.value(0).toInt() : -1;
    };
    const QString question = QStringLiteral("今天已经备份过，备份文件“%1”已经存在。\n要用现在的数据替换它吗？").arg(QDir::toNativeSeparators(target));
    // The refusal comes first. The vehicle was added after the day's backup, so the file still
    // holds 0 and the ends stay at 1; once allowed, it holds 1 and the ends reach 2.
    for (const bool replace : {false, true}) {
        m_messages.clear();
        m_messages.answers = {replace};
        Tfrmquit quit(&main);
        quit.show();
        quit.findChild<QPushButton *>(QStringLiteral("backupButton"))->click();
        QCOMPARE(m_messages.shown.first().kind, Messages::Confirmation);
        QCOMPARE(m_messages.shown.first().text, question);
        QCOMPARE(vehiclesIn(target), replace ? 1 : 0);
        QCOMPARE(watch.ends, replace ? 2 : 1);
        // A refused replacement leaves the dialog open, so the operator can still choose another
        // way out.
        QCOMPARE(quit.isVisible(), !replace);
    }
}

// Fills the tables, backs up, changes data and settings, restores, and compares everything with
// the values from before the backup. It then follows the copy of the replaced data until the next
// backup ends it.
void TestOperatorForms::backupRestoreRoundTrip()
{
    ENGINE_DB(db);
    const Maintenance::Location where = testLocation(db);
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态) values (?, ?)"), {QStringLiteral("辽A00001"), QStringLiteral("待租")});
    const QDate today = QDate::currentDate();
    const QString target = db.home() + QStringLiteral("/backup/") + Maintenance::backupName(today);
    QDir().mkpath(db.home() + QStringLiteral("/backup"));
    // Values that the restore must carry exactly: a text with a tab, a line break, a backslash and
    // Chinese; an amount with a fraction; a time; a yes; the rows of the tables added later.
    const QString remark = QStringLiteral("第一行\t制表\n第二行 \\ 反斜杠 \\N");
    // The remark ends in a backslash and an N, the pair some database text dumps write for a null,
    // so it must come back as text.
    db.exec(QStringLiteral("update 车辆档案 set 备注 = ?, 里程 = ? where 车牌号 = ?"), {remark, 12345.5, QStringLiteral("辽A00001")});
    // The last second of a day: a time shifted by even one second would land on another date.
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 车牌号, 押金, 租车时间, 分期结算) values (?, ?, ?, ?, ?)"),
            {QStringLiteral("2026121400001"), QStringLiteral("辽A00001/"), 150.5, QStringLiteral("2026-12-14 23:59:59"), true});
    db.exec(QStringLiteral("insert into 编号记录 (系列, 末号) values (?, ?)"), {QStringLiteral("预租"), QStringLiteral("2026121400007")});
    db.exec(QStringLiteral("insert into 预租车辆 (合同号, 车牌号) values (?, ?)"), {QStringLiteral("2026121400007"), QStringLiteral("辽A00001")});
    db.exec(QStringLiteral("insert into 出租车辆 (合同号, 车牌号) values (?, ?)"), {QStringLiteral("2026121400001"), QStringLiteral("辽A00001")});
    // Two rows, one with a contract and one with null, so that the restore can be seen to keep the
    // null apart from an empty text.
    db.exec(QStringLiteral("insert into 违章归属 (登记编号, 合同号) values (?, ?), (?, null)"),
            {7, QStringLiteral("2026121400001"), 8});
    db.exec(QStringLiteral("insert into 网上预订 (预订号, 状态, 姓名, 租车时间, 预租编号) values (?, ?, ?, ?, ?)"),
            {QStringLiteral("261214000001"), QStringLiteral("已确认"), QStringLiteral("张三"),
             Session::bast().dateTimeValue(QDateTime(QDate(2026, 12, 20), QTime(9, 30))), QStringLiteral("2026121400007")});
    // The key is remembered, because the restored vehicle must have the same number and not a
    // newly drawn one.
    const QVariant vehicleId = db.scalar(QStringLiteral("select 车辆编号 from 车辆档案 where 车牌号 = ?"), {QStringLiteral("辽A00001")});
    const Outcome backup = Maintenance::backupdata(where, target);
    QVERIFY2(backup.ok(), qPrintable(backup.message() + backup.cause()));
    // The configuration copy is named after the backup, and both are readable by their owner only.
    const QString copy = Maintenance::configurationCopy(target);
    QCOMPARE(QFileInfo(copy).fileName(), Maintenance::dayStamp(today) + QStringLiteral("sysini"));
    // The mask takes away the read and write bits of the owner and the user. Whatever is left
    // over, such as reading by the group or by others, fails the comparison.
    for (const QString &file : {target, copy})
        QCOMPARE(QFile::permissions(file) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::Permissions());
    // No .part file remains beside a finished backup.
    QVERIFY(!QFile::exists(target + QStringLiteral(".part")));

    // What changes after the backup is gone after the restore; what was there stays.
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态) values (?, ?)"), {QStringLiteral("辽A00002"), QStringLiteral("待租")});
    db.exec(QStringLiteral("delete from 车辆档案 where 车牌号 = ?"), {QStringLiteral("辽A00001")});
    // Changed after the backup copied the configuration, so the 99 must be gone once the restore
    // has put that copy back.
    Session::ini().writeInteger(QStringLiteral("WARN"), QStringLiteral("STD"), 99);
    const Result<Maintenance::RestoreReport> restore = Maintenance::restoredata(where, target, today);
    QVERIFY2(restore.ok(), qPrintable(restore.message() + restore.cause()));
    // The restore leaves the session's database closed. The test opens it again before it looks at
    // the restored rows.
    QVERIFY(!Session::db().isOpen());
    QVERIFY(Session::db().open());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案 where 车牌号 = ?"), {QStringLiteral("辽A00001")}).toInt(), 1);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案 where 车牌号 = ?"), {QStringLiteral("辽A00002")}).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select 车辆编号 from 车辆档案 where 车牌号 = ?"), {QStringLiteral("辽A00001")}).toInt(), vehicleId.toInt());
    QCOMPARE(db.scalar(QStringLiteral("select 备注 from 车辆档案 where 车牌号 = ?"), {QStringLiteral("辽A00001")}).toString(), remark);
    // 12345.5 has an exact binary form, as has the 150.5 below, so the comparison needs no
    // tolerance.
    QCOMPARE(db.scalar(QStringLiteral("select 里程 from 车辆档案 where 车牌号 = ?"), {QStringLiteral("辽A00001")}).toDouble(), 12345.5);
    QCOMPARE(db.scalar(QStringLiteral("select 押金 from 车辆出租")).toDouble(), 150.5);
    QCOMPARE(SqlRead::dateTime(db.scalar(QStringLiteral("select 租车时间 from 车辆出租"))), QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59)));
    QVERIFY(SqlRead::yes(db.scalar(QStringLiteral("select 分期结算 from 车辆出租"))));
    QCOMPARE(db.scalar(QStringLiteral("select 末号 from 编号记录")).toString(), QStringLiteral("2026121400007"));
    QCOMPARE(db.scalar(QStringLiteral("select 车牌号 from 预租车辆")).toString(), QStringLiteral("辽A00001"));
    QCOMPARE(db.scalar(QStringLiteral("select 合同号 from 出租车辆 where 车牌号 = ?"), {QStringLiteral("辽A00001")}).toString(),
             QStringLiteral("2026121400001"));
    QCOMPARE(db.scalar(QStringLiteral("select 合同号 from 违章归属 where 登记编号 = 7")).toString(), QStringLiteral("2026121400001"));
    // isNull() would be false for an empty text, so this shows that the null itself was carried
    // over.
    QVERIFY(db.scalar(QStringLiteral("select 合同号 from 违章归属 where 登记编号 = 8")).isNull());
    QCOMPARE(db.scalar(QStringLiteral("select 预租编号 from 网上预订 where 预订号 = '261214000001'")).toString(), QStringLiteral("2026121400007"));
    QCOMPARE(SqlRead::dateTime(db.scalar(QStringLiteral("select 租车时间 from 网上预订"))), QDateTime(QDate(2026, 12, 20), QTime(9, 30)));
    // The operators were restored too, with password hashes that still match.
    QVERIFY(OperatorLogin::login(QStringLiteral("超级管理员"), QStringLiteral("test-password")).ok);
    // The next key drawn follows the restored ones.
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态) values (?, ?)"), {QStringLiteral("辽A00003"), QStringLiteral("待租")});
    // If the counter of the keys started again after the restore, a new vehicle could draw a
    // number already in use.
    QVERIFY(db.scalar(QStringLiteral("select 车辆编号 from 车辆档案 where 车牌号 = ?"), {QStringLiteral("辽A00003")}).toInt() > vehicleId.toInt());
    // The configuration of the backup's day came back with it.
    QCOMPARE(restore->configurationRestored, copy);
    QCOMPARE(Session::ini().readInteger(QStringLiteral("WARN"), QStringLiteral("STD")).value(), -1);
    // Just the beginning is compared, since the text goes on to name the kept copy, as checked
    // below.
    QVERIFY(restore->text().startsWith(QStringLiteral("数据还原成功，软件将自行关闭，请您重新启动软件！")));

    // The replaced data is kept until the next backup, and readable by its owner only.
    QVERIFY(!restore->keptCopy.isEmpty());
    QVERIFY(restore->text().contains(QDir::toNativeSeparators(restore->keptCopy)));
    // Looks in the kept copy for 辽A00002, which was added after the backup and so exists in the
    // replaced data alone. It gives 1 when found and -1 when the copy cannot be opened or read.
    const auto keptVehicles = [&]() -> int {
        Provision::ScopedConnection kept;
        ConnectionSettings settings = where.settings;
        settings.databaseFile = restore->keptCopy;
        // Connection::open() returns a text that is empty on success, so anything in it means the
        // copy is not there to be read.
        if (!Connection::open(kept.name(), settings, restore->keptCopy).isEmpty())
            return -1;
        QSqlQuery count(kept.db());
        return count.exec(QStringLiteral("select count(*) from 车辆档案 where 车牌号 = '辽A00002'")) && count.next() ? count.value(0).toInt() : -1;
    };
    QCOMPARE(keptVehicles(), 1);
    // For the embedded engine the kept copy is a file, whose permissions can be checked; the other
    // engine is left out.
    if (db.kind() == Engine::Embedded)
        QCOMPARE(QFile::permissions(restore->keptCopy) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

    // A second backup the same day replaces the first, and ends the kept copy.
    QVERIFY(Maintenance::backupdata(where, target).ok());
    QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
    // The same question now gives -1 and not 0: the copy itself is gone, not merely its row.
    QCOMPARE(keptVehicles(), -1);
}

void TestOperatorForms::initialisationEmptiesExactlyItsTables()
{
    ENGINE_DB(db);
    // Without the deployment's initial password there is nothing to give the default operator.
    QCOMPARE(Maintenance::initialisesystem().message(), QStringLiteral("配置文件中没有初始口令，无法进行系统初始化！"));
    // The setting holds a hash, not the password. The login at the end with the plain text shows
    // that the hash became the default operator's password.
    Session::ini().writeString(QStringLiteral("SYS"), QStringLiteral("INITPW"), Secrets::hashPassword(QStringLiteral("初始口令")));

    // A second operator, so that the table has two rows and its return to one can be seen.
    QVERIFY(Operators::add(QStringLiteral("收银员"), QStringLiteral("pw"), QStringLiteral("pw"), rights(false)).ok());
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态) values (?, ?)"), {QStringLiteral("辽A00004"), QStringLiteral("待租")});
    db.exec(QStringLiteral("insert into 分期结算 (关联合同, 结算金额) values (?, ?)"), {QStringLiteral("2026121400001"), 100});
    db.exec(QStringLiteral("insert into 预租车辆 (合同号, 车牌号) values (?, ?)"), {QStringLiteral("2026121400001"), QStringLiteral("辽A00004")});
    db.exec(QStringLiteral("insert into 出租车辆 (合同号, 车牌号) values (?, ?)"), {QStringLiteral("2026121400002"), QStringLiteral("辽A00004")});
    db.exec(QStringLiteral("insert into 违章归属 (登记编号, 合同号) values (?, ?)"), {1, QStringLiteral("2026121400002")});
    db.exec(QStringLiteral("insert into 网上预订 (预订号, 状态) values (?, ?)"), {QStringLiteral("261214000001"), QStringLiteral("待确认")});
    // Every table initialisation must empty holds a row before, so that emptying it shows.
    const QStringList toEmpty = Maintenance::initialisedTables();
    QMap<QString, int> before;
    // A listed table that is still empty gets a row of default values, and the count is taken
    // after that. Tables not on the list are counted as they are, to show later that they were
    // left alone. The names are joined into the SQL because a table name cannot be a bound value.
    for (const Schema::Table &table : Schema::tables()) {
        if (toEmpty.contains(table.name)
            && db.scalar(QStringLiteral("select count(*) from ") + table.name).toInt() == 0)
            db.exec(QStringLiteral("insert into ") + table.name + QStringLiteral(" default values"));
        before.insert(table.name, db.scalar(QStringLiteral("select count(*) from ") + table.name).toInt());
        if (toEmpty.contains(table.name))
            QVERIFY2(before.value(table.name) > 0, qPrintable(table.name));
    }

    const Outcome done = Maintenance::initialisesystem();
    QVERIFY2(done.ok(), qPrintable(done.message() + done.cause()));
    const QStringList emptied = Maintenance::initialisedTables();
    // Three outcomes: 管理员 ends with one row, the default operator; the listed tables end empty;
    // the others keep their former count. 管理员 is tested first, so that its one row is expected
    // whether or not it is on the list.
    for (const Schema::Table &table : Schema::tables()) {
        const int rows = db.scalar(QStringLiteral("select count(*) from ") + table.name).toInt();
        if (table.name == QStringLiteral("管理员"))
            QCOMPARE(rows, 1);
        else if (emptied.contains(table.name))
            QCOMPARE(rows, 0);
        else
            QCOMPARE(rows, before.value(table.name));
    }
    // The vehicles of the bookings go with the bookings.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 预租车辆")).toInt(), 0);
    // So do the vehicles of the rentals and the contracts of the violations.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 出租车辆")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 违章归属")).toInt(), 0);
    // And the booking page's requests, which name those bookings.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 网上预订")).toInt(), 0);
    // One row is left, so the query needs no condition; it is the default operator and not the 收银员
    // added above.
    QCOMPARE(db.scalar(QStringLiteral("select 名称 from 管理员")).toString(), QStringLiteral("超级管理员"));
    QVERIFY(OperatorLogin::login(QStringLiteral("超级管理员"), QStringLiteral("初始口令")).ok);
    const LoginOutcome login = OperatorLogin::login(QStringLiteral("超级管理员"), QStringLiteral("初始口令"));
    // The default operator must hold each right, or after an initialisation there would be nobody
    // to grant the missing one.
    for (const QString &right : Operators::rightColumns())
        QVERIFY2(OperatorLogin::granted(login.row, right), qPrintable(right));
}

// As in any test with its class in the .cpp, the moc output is included after the class it
// describes.
QTEST_MAIN(TestOperatorForms)
#include "tst_operatorforms.moc"
