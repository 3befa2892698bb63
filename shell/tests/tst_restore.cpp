/*
 * Backs up a small database, restores it through the real maintenance code, and checks the result
 * in the tables and in the messages shown. The first test runs for the rows that EngineDb
 * supplies: it plants triggers, functions, a constraint and a view next to ordinary rows, then
 * expects just the rows to survive. The second drives the operator's command twice on the embedded
 * engine, with a scripted file choice and scripted answers, and counts how often the program was
 * told to end. Both replace the contents of the database they run on, so the order of backup,
 * change and restore matters.
 */
#include "backuprows.h"
#include "connection.h"
#include "enginedb.h"
#include "maintenance.h"
#include "operationlog.h"
#include "messages.h"
#include "operatorlogin.h"
#include "provision.h"
#include "quitdlg.h"
#include "session.h"
#include "shelltest.h"
#include "testlocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// What a restore takes from a backup, and the restore command that ends the program after it.
class TestRestore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so message
    // counts start from zero every time.
    void init() { Messages::setBackend(&m_messages); m_messages.clear(); }
    // The backend is a pointer to a member of this object, so it is detached before the object can
    // go away.
    void cleanup() { Messages::setBackend(nullptr); }

    void restoreTakesDataNotCode_data() { EngineDb::addRows(); }
    void restoreTakesDataNotCode();
    void restoreCommandEndsOnceDataIsReplaced();

private:
    ScriptedMessages m_messages;
};

void TestRestore::restoreTakesDataNotCode()
{
    ENGINE_DB(db);
    const Maintenance::Location where = testLocation(db);
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态) values (?, ?)"), {QStringLiteral("辽A00001"), QStringLiteral("待租")});
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 车牌号, 租金总计) values (?, ?, ?)"),
            {QStringLiteral("2026121400001"), QStringLiteral("辽A00001/"), 300});
    db.exec(QStringLiteral("insert into 分期结算 (关联合同, 结算金额) values (?, ?)"), {QStringLiteral("2026121400001"), 100});
    // What an attacker adds to a backup: a trigger that takes over the administrator and wipes
    // the installments at the next settlement, a view, and on the server a constraint whose
    // function writes a back door while the rows are loaded anywhere but here.
    if (db.kind() == Engine::Embedded) {
        // Nothing in this test updates 车辆出租 before the restore, so the trigger stays dormant until
        // the settlement at the end, where a surviving copy would show.
        db.exec(QStringLiteral("create trigger hostile after update on 车辆出租 begin "
                               "update 管理员 set 密码 = 'attacker'; delete from 分期结算; end"));
    } else {
        db.exec(QStringLiteral("create function hostile() returns trigger language plpgsql as $$ begin "
                               "update 管理员 set 密码 = 'attacker'; delete from 分期结算; return new; end $$"));
        db.exec(QStringLiteral("create trigger hostile after update on 车辆出租 for each row execute function hostile()"));
        // The catalog name is fixed into the body when the function is created. Called in this
        // database it just returns true; called in a database of another name it also inserts a
        // second administrator, which the count of 管理员 below would reveal.
        db.exec(QStringLiteral("create function back_door(text) returns boolean language plpgsql as $$ begin "
                               "if current_database() <> '%1' then "
                               "insert into 管理员 (名称, 密码, 系统管理) values ('后门', 'x', true); end if; "
                               "return true; end $$")
                    .arg(where.catalog));
        // Adding the constraint checks the existing vehicle row at once, so the function already
        // runs here and must return true.
        db.exec(QStringLiteral("alter table 车辆档案 add constraint back_door check (back_door(车牌号))"));
    }
    db.exec(QStringLiteral("create view 全部车辆 as select * from 车辆档案"));
    // This entry gets ID 1 and the backup then logs itself as ID 2. After the restore ID 2 reads
    // 数据还原, so the backup's own entry is not carried over and its number is used again.
    QVERIFY(OperationLog::record(QStringLiteral("车辆出租"), QStringLiteral("2026121400001"), QStringLiteral("租金总计：300")).ok());
    const QString target = backUp(db, where);
    QCOMPARE(db.scalar(QStringLiteral("select 操作 from 操作日志 where ID = 2")).toString(), QStringLiteral("数据备份"));

    const Result<Maintenance::RestoreReport> restore = Maintenance::restoredata(where, target, QDate::currentDate());
    QVERIFY2(restore.ok(), qPrintable(restore.message() + restore.cause()));
    QVERIFY(Session::db().open());
    // The data came back, and nothing else; its log goes on with the restore.
    QCOMPARE(vehicles(db), 1);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 操作日志")).toInt(), 2);
    QCOMPARE(db.scalar(QStringLiteral("select 操作 from 操作日志 where ID = 1")).toString(), QStringLiteral("车辆出租"));
    QCOMPARE(db.scalar(QStringLiteral("select 操作 from 操作日志 where ID = 2")).toString(), QStringLiteral("数据还原"));
    // The check has to hold across the seam between the restored entry 1 and the entry 2 written
    // by the restore.
    QVERIFY(OperationLog::verify().value().whole());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 管理员")).toInt(), 1);
    if (db.kind() == Engine::Embedded) {
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from sqlite_master where type in ('trigger', 'view')")).toInt(), 0);
    } else {
        // PostgreSQL creates internal triggers for foreign keys, so these are left out of the
        // count.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from pg_trigger where not tgisinternal")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                                          "where n.nspname = 'public'"))
                     .toInt(),
                 0);
        // Type 'c' selects check constraints; primary, unique and foreign keys may remain.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from pg_constraint c join pg_namespace n on n.oid = c.connamespace "
                                          "where n.nspname = 'public' and c.contype = 'c'"))
                     .toInt(),
                 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from pg_views where schemaname = 'public'")).toInt(), 0);
    }
    // A settlement afterwards leaves the administrator and the installments alone.
    db.exec(QStringLiteral("update 车辆出租 set 状态 = ? where 合同号 = ?"), {QStringLiteral("已结算"), QStringLiteral("2026121400001")});
    // Had the trigger survived, the update above would have changed the password and this login
    // would fail; the count below would be 0 instead of 1.
    QVERIFY(OperatorLogin::login(QStringLiteral("超级管理员"), QStringLiteral("test-password")).ok);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 分期结算")).toInt(), 1);
}

void TestRestore::restoreCommandEndsOnceDataIsReplaced()
{
    // The command as the operator meets it: the configured embedded file.
    EngineDb db(EngineDb::sqlite());
    QVERIFY2(db.ok(), qPrintable(db.error()));
    const Maintenance::Location where = testLocation(db);
    const QString backup = backUp(db, where);
    const QString copy = Maintenance::configurationCopy(backup);
    ProgramWatch watch;
    MaintenanceCommands::setFileChooser([&](QWidget *, bool, const QString &) { return backup; });
    // The chooser refers to the local backup path. The guard is declared after that path, so it is
    // destroyed first, even when a failed check returns early.
    auto unset = qScopeGuard([] { MaintenanceCommands::setFileChooser({}); });

    // A copy that would switch the program to the server: asked, and declined.
    TIniIo other;
    other.setIniFilePath(copy);
    other.writeString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT"), QStringLiteral("MSSQL"));
    m_messages.answers = {false};
    MaintenanceCommands::restoredata(nullptr);
    // Two messages are expected: the question about the configuration, then the success notice.
    // Declining skips the configuration but not the data, so the live setting below still reads
    // ACCESS.
    QCOMPARE(m_messages.shown.size(), 2);
    QCOMPARE(m_messages.shown.first().kind, Messages::Confirmation);
    QVERIFY2(m_messages.shown.first().text.contains(QDir::toNativeSeparators(copy))
                 && m_messages.shown.first().text.contains(QStringLiteral("数据库服务器")),
             qPrintable(m_messages.shown.first().text));
    QCOMPARE(m_messages.lastKind(), Messages::Information);
    QVERIFY(m_messages.lastText().startsWith(QStringLiteral("数据还原成功，软件将自行关闭，请您重新启动软件！")));
    QCOMPARE(Session::ini().readString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT")).value(), QStringLiteral("ACCESS"));
    QCOMPARE(watch.ends, 1);

    // The data is replaced but the configuration cannot follow: the program still ends, and says
    // what was restored.
    QVERIFY(Session::db().open());
    // With the copy back on the embedded engine, this run differs from the first in its failing
    // configuration step, not in a change of engine.
    other.writeString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT"), QStringLiteral("ACCESS"));
    // A directory at this path keeps a file from being written there, which makes the
    // configuration step fail after the data has been replaced.
    QVERIFY(QDir().mkpath(Connection::iniPath() + QStringLiteral(".part")));
    m_messages.clear();
    MaintenanceCommands::restoredata(nullptr);
    QCOMPARE(m_messages.lastKind(), Messages::Warning);
    QVERIFY2(m_messages.lastText().startsWith(QStringLiteral("数据已经还原，但配置文件无法还原")), qPrintable(m_messages.lastText()));
    QVERIFY(m_messages.lastText().contains(QStringLiteral("软件将自行关闭")));
    // The watch is not reset between the runs, so 2 means one end for each command.
    QCOMPARE(watch.ends, 2);
}

QTEST_MAIN(TestRestore)
#include "tst_restore.moc"
