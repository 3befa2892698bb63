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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// What a restore takes from a backup and what it refuses, and where a backup may not go.
namespace {

const QString kInUse = QStringLiteral("数据正在使用，请先把各个客户端的应用程序先关闭了才能进行数据还原");

Maintenance::Location testLocation(const EngineDb &db)
{
    Maintenance::Location where;
    if (db.kind() == Engine::Embedded) {
        where.settings.kind = Engine::Embedded;
        where.settings.databaseFile = Connection::databasePath();
    } else {
        where.settings.kind = Engine::Server;
        where.settings.server = qEnvironmentVariable("DOVUVEZI_TEST_PG");
        where.settings.user = QStringLiteral("postgres");
        where.catalog = Session::db().databaseName();
        // The configuration names the server, as a server installation's does.
        Session::ini().writeString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT"), QStringLiteral("MSSQL"));
    }
    return where;
}

// A backup of the data as it is now, in the program folder's backup folder.
QString backUp(const EngineDb &db, const Maintenance::Location &where)
{
    QDir().mkpath(db.home() + QStringLiteral("/backup"));
    const QString target = db.home() + QStringLiteral("/backup/") + Maintenance::backupName(QDate::currentDate());
    const Outcome backup = Maintenance::backupdata(where, target);
    if (!backup.ok())
        QTest::qFail(qPrintable(backup.message() + backup.cause()), __FILE__, __LINE__);
    return target;
}

// The server's catalogs whose names begin with prefix.
QStringList catalogs(const Maintenance::Location &where, const QString &prefix)
{
    Provision::ScopedConnection maintenance;
    QStringList found;
    if (!Connection::open(maintenance.name(), where.settings, QStringLiteral("postgres")).isEmpty())
        return {QStringLiteral("(server unreachable)")};
    QSqlQuery query(maintenance.db());
    query.exec(QStringLiteral("select datname from pg_database order by datname"));
    while (query.next())
        if (query.value(0).toString().startsWith(prefix))
            found << query.value(0).toString();
    return found;
}

// Runs statements on a catalog of the server, through a connection of its own.
void onCatalog(const Maintenance::Location &where, const QString &catalog, const QStringList &statements)
{
    Provision::ScopedConnection connection;
    const QString error = Connection::open(connection.name(), where.settings, catalog);
    if (!error.isEmpty())
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
    QSqlQuery query(connection.db());
    for (const QString &statement : statements)
        if (!query.exec(statement))
            QTest::qFail(qPrintable(statement + QStringLiteral(": ") + query.lastError().text()), __FILE__, __LINE__);
}

int vehicles(const EngineDb &db) { return db.scalar(QStringLiteral("select count(*) from 车辆档案")).toInt(); }

} // namespace

class TestRestore : public QObject
{
    Q_OBJECT

private slots:
    void init() { Messages::setBackend(&m_messages); m_messages.clear(); }
    void cleanup() { Messages::setBackend(nullptr); }

    void restoreTakesDataNotCode_data() { EngineDb::addRows(); }
    void restoreTakesDataNotCode();
    void restoreRefusesLiveOrBusyDatabase_data();
    void restoreRefusesLiveOrBusyDatabase();
    void restoreRemovesLeftovers_data() { EngineDb::addRows(); }
    void restoreRemovesLeftovers();
    void configurationOfTheOtherEngineOnlyWhenAsked_data() { EngineDb::addRows(); }
    void configurationOfTheOtherEngineOnlyWhenAsked();
    void restoreCommandEndsOnceDataIsReplaced();
    void backupRefusesTargetsItMustNotReplace_data();
    void backupRefusesTargetsItMustNotReplace();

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
        db.exec(QStringLiteral("create trigger hostile after update on 车辆出租 begin "
                               "update 管理员 set 密码 = 'attacker'; delete from 分期结算; end"));
    } else {
        db.exec(QStringLiteral("create function hostile() returns trigger language plpgsql as $$ begin "
                               "update 管理员 set 密码 = 'attacker'; delete from 分期结算; return new; end $$"));
        db.exec(QStringLiteral("create trigger hostile after update on 车辆出租 for each row execute function hostile()"));
        db.exec(QStringLiteral("create function back_door(text) returns boolean language plpgsql as $$ begin "
                               "if current_database() <> '%1' then "
                               "insert into 管理员 (名称, 密码, 系统管理) values ('后门', 'x', true); end if; "
                               "return true; end $$")
                    .arg(where.catalog));
        db.exec(QStringLiteral("alter table 车辆档案 add constraint back_door check (back_door(车牌号))"));
    }
    db.exec(QStringLiteral("create view 全部车辆 as select * from 车辆档案"));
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
    QVERIFY(OperationLog::verify().value().whole());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 管理员")).toInt(), 1);
    if (db.kind() == Engine::Embedded) {
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from sqlite_master where type in ('trigger', 'view')")).toInt(), 0);
    } else {
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from pg_trigger where not tgisinternal")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                                          "where n.nspname = 'public'"))
                     .toInt(),
                 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from pg_constraint c join pg_namespace n on n.oid = c.connamespace "
                                          "where n.nspname = 'public' and c.contype = 'c'"))
                     .toInt(),
                 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from pg_views where schemaname = 'public'")).toInt(), 0);
    }
    // A settlement afterwards leaves the administrator and the installments alone.
    db.exec(QStringLiteral("update 车辆出租 set 状态 = ? where 合同号 = ?"), {QStringLiteral("已结算"), QStringLiteral("2026121400001")});
    QVERIFY(OperatorLogin::login(QStringLiteral("超级管理员"), QStringLiteral("test-password")).ok);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 分期结算")).toInt(), 1);
}

void TestRestore::restoreRefusesLiveOrBusyDatabase_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("source"); // "live", "live by another path", "live through a link", or "busy"
    QTest::addColumn<QString>("message");
    const QString live = QStringLiteral("不能用正在使用的数据库文件还原数据，请您选择备份文件！");
    // Copying the live file alone would lose what its log still holds.
    QTest::newRow("sqlite live file") << EngineDb::sqlite() << QStringLiteral("live") << live;
    QTest::newRow("sqlite live file by another path") << EngineDb::sqlite() << QStringLiteral("live by another path") << live;
    QTest::newRow("sqlite live file through a link") << EngineDb::sqlite() << QStringLiteral("live through a link") << live;
    // Another workstation would go on writing into the replaced data.
    QTest::newRow("sqlite open elsewhere") << EngineDb::sqlite() << QStringLiteral("busy") << kInUse;
    QTest::newRow("postgres open elsewhere") << EngineDb::postgres() << QStringLiteral("busy") << kInUse;
}

void TestRestore::restoreRefusesLiveOrBusyDatabase()
{
    ENGINE_DB(db);
    QFETCH(QString, source);
    QFETCH(QString, message);
    const Maintenance::Location where = testLocation(db);
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态) values (?, ?)"), {QStringLiteral("辽A00001"), QStringLiteral("待租")});
    const QString backup = backUp(db, where);
    // Written after the backup, and still in the live file's log.
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态) values (?, ?)"), {QStringLiteral("辽A00002"), QStringLiteral("待租")});

    QString file = backup;
    Provision::ScopedConnection elsewhere;
    if (source == QLatin1String("live")) {
        file = Connection::databasePath();
    } else if (source == QLatin1String("live by another path")) {
        file = db.home() + QStringLiteral("/database/../database/./dovuvezi.mdb");
    } else if (source == QLatin1String("live through a link")) {
        file = db.home() + QStringLiteral("/backup/link.mdb");
        QVERIFY(QFile::link(Connection::databasePath(), file));
    } else {
        QCOMPARE(Connection::open(elsewhere.name(), where.settings, where.catalog), QString());
        QVERIFY(QSqlQuery(elsewhere.db()).exec(QStringLiteral("select count(*) from 车辆档案")));
    }
    const Outcome refused = Maintenance::restoredata(where, file, QDate::currentDate());
    QVERIFY(!refused.ok());
    QCOMPARE(refused.message(), message);
    QVERIFY(Session::db().isOpen());
    QCOMPARE(vehicles(db), 2);
    if (db.kind() == Engine::Embedded)
        QVERIFY(!QFile::exists(Connection::databasePath() + QStringLiteral(".restoring")));
    else
        QCOMPARE(catalogs(where, where.catalog + QLatin1Char('_')), QStringList());

    // The same backup is restored once the other workstation has gone.
    if (source == QLatin1String("busy")) {
        elsewhere.db().close();
        const Outcome restore = Maintenance::restoredata(where, backup, QDate::currentDate());
        QVERIFY2(restore.ok(), qPrintable(restore.message() + restore.cause()));
        QVERIFY(Session::db().open());
        QCOMPARE(vehicles(db), 1);
    }
}

void TestRestore::restoreRemovesLeftovers()
{
    ENGINE_DB(db);
    const Maintenance::Location where = testLocation(db);
    auto dropAll = qScopeGuard([&] {
        if (db.kind() == Engine::Server)
            for (const QString &catalog : catalogs(where, where.catalog + QLatin1Char('_')))
                Provision::dropServerDatabase(where.settings, catalog);
    });
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态) values (?, ?)"), {QStringLiteral("辽A00001"), QStringLiteral("待租")});
    const QString backup = backUp(db, where);
    // What a restore ended halfway left: the new file or catalog it was building, and on the
    // server the full copy of a customer's data that the old catalog was renamed to.
    QStringList leftovers;
    if (db.kind() == Engine::Embedded) {
        leftovers << Connection::databasePath() + QStringLiteral(".restoring");
        QFile half(leftovers.first());
        QVERIFY(half.open(QIODevice::WriteOnly));
        half.write("half a database");
    } else {
        leftovers << where.catalog + QStringLiteral("_old_20000101000000") << where.catalog + QStringLiteral("_restoring_20000101000000");
        for (const QString &catalog : leftovers) {
            Provision::ScopedConnection maintenance;
            QCOMPARE(Connection::open(maintenance.name(), where.settings, QStringLiteral("postgres")), QString());
            QVERIFY(QSqlQuery(maintenance.db()).exec(QStringLiteral("CREATE DATABASE ") + catalog));
        }
        onCatalog(where, leftovers.first(), {QStringLiteral("create table 客户档案 (姓名 text)"),
                                             QStringLiteral("insert into 客户档案 values ('王五')")});
    }

    const Result<Maintenance::RestoreReport> restore = Maintenance::restoredata(where, backup, QDate::currentDate());
    QVERIFY2(restore.ok(), qPrintable(restore.message() + restore.cause()));
    QVERIFY(Session::db().open());
    QCOMPARE(vehicles(db), 1);
    QStringList removed = restore->removed;
    removed.sort();
    QCOMPARE(removed, leftovers);
    for (const QString &leftover : leftovers)
        QVERIFY2(restore->text().contains(leftover), qPrintable(restore->text()));
    // Only the copy of the data this restore replaced stays, until the next backup.
    if (db.kind() == Engine::Embedded) {
        QVERIFY(!QFile::exists(leftovers.first()));
        QVERIFY(QFile::exists(restore->keptCopy));
    } else {
        QCOMPARE(catalogs(where, where.catalog + QLatin1Char('_')), QStringList{restore->keptCopy});
    }
    backUp(db, where);
    if (db.kind() == Engine::Embedded)
        QVERIFY(!QFile::exists(restore->keptCopy));
    else
        QCOMPARE(catalogs(where, where.catalog + QLatin1Char('_')), QStringList());
}

void TestRestore::configurationOfTheOtherEngineOnlyWhenAsked()
{
    ENGINE_DB(db);
    const Maintenance::Location where = testLocation(db);
    const QDate today = QDate::currentDate();
    const QString backup = backUp(db, where);
    const QString copy = Maintenance::configurationCopy(backup);
    // A configuration copy that names the other engine, as a backup of another installation's.
    TIniIo other;
    other.setIniFilePath(copy);
    other.writeString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT"),
                      db.kind() == Engine::Embedded ? QStringLiteral("MSSQL") : QStringLiteral("ACCESS"));
    const QString live = Session::ini().readString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT")).value();

    const Maintenance::ConfigurationCopy found = Maintenance::configurationFor(where, backup, today);
    QCOMPARE(found.path, copy);
    QVERIFY(found.otherEngine);
    const Result<Maintenance::RestoreReport> kept = Maintenance::restoredata(where, backup, today);
    QVERIFY2(kept.ok(), qPrintable(kept.message() + kept.cause()));
    QCOMPARE(kept->configurationKept, copy);
    QCOMPARE(kept->configurationRestored, QString());
    QCOMPARE(Session::ini().readString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT")).value(), live);
    QVERIFY(Session::db().open());

    const Result<Maintenance::RestoreReport> taken =
        Maintenance::restoredata(where, backup, today, Maintenance::ConfigurationChoice::Restore);
    QVERIFY2(taken.ok(), qPrintable(taken.message() + taken.cause()));
    QCOMPARE(taken->configurationRestored, copy);
    QVERIFY(Session::ini().readString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT")).value() != live);
    QVERIFY(Session::db().open());

    // A copy that belongs to another backup is never taken: the day's "…sysini" beside a backup
    // of another name.
    const QString renamed = db.home() + QStringLiteral("/backup/月底");
    QVERIFY(QFile::copy(backup, renamed));
    QCOMPARE(Maintenance::configurationFor(where, renamed, today).path, QString());
    // Nor one made on an earlier day.
    QCOMPARE(Maintenance::configurationFor(where, backup, today.addDays(1)).path, QString());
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
    auto unset = qScopeGuard([] { MaintenanceCommands::setFileChooser({}); });

    // A copy that would switch the program to the server: asked, and declined.
    TIniIo other;
    other.setIniFilePath(copy);
    other.writeString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT"), QStringLiteral("MSSQL"));
    m_messages.answers = {false};
    MaintenanceCommands::restoredata(nullptr);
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
    other.writeString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT"), QStringLiteral("ACCESS"));
    QVERIFY(QDir().mkpath(Connection::iniPath() + QStringLiteral(".part")));
    m_messages.clear();
    MaintenanceCommands::restoredata(nullptr);
    QCOMPARE(m_messages.lastKind(), Messages::Warning);
    QVERIFY2(m_messages.lastText().startsWith(QStringLiteral("数据已经还原，但配置文件无法还原")), qPrintable(m_messages.lastText()));
    QVERIFY(m_messages.lastText().contains(QStringLiteral("软件将自行关闭")));
    QCOMPARE(watch.ends, 2);
}

void TestRestore::backupRefusesTargetsItMustNotReplace_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    const QString configuration = QStringLiteral("不能把数据备份到正在使用的配置文件上，请您另选文件！");
    const QString database = QStringLiteral("不能把数据备份到正在使用的数据库文件上，请您另选文件！");
    const QString copyName = QStringLiteral("以“sysini”结尾的文件名留给配置文件的副本，不能用作数据备份的文件名，请您另选文件！");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const auto row = [&](const char *tag, const QString &target, const QString &message) {
            QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(tag))) << engine << target << message;
        };
        row("live configuration", QStringLiteral("database/sysini.ini"), configuration);
        row("live configuration by another path", QStringLiteral("backup/../database/sysini.ini"), configuration);
        row("configuration key", QStringLiteral("database/sysini.key"), configuration);
        // The day's configuration copy would be written over the data just saved.
        row("the day's configuration copy", QStringLiteral("backup/<day>sysini"), copyName);
        if (engine == EngineDb::sqlite()) {
            row("live database", QStringLiteral("database/dovuvezi.mdb"), database);
            row("live database's log", QStringLiteral("database/dovuvezi.mdb-wal"), database);
        }
    }
}

void TestRestore::backupRefusesTargetsItMustNotReplace()
{
    ENGINE_DB(db);
    QFETCH(QString, target);
    QFETCH(QString, message);
    const Maintenance::Location where = testLocation(db);
    QDir().mkpath(db.home() + QStringLiteral("/backup"));
    QFile key(Connection::keyPath());
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write("key");
    key.close();
    target.replace(QStringLiteral("<day>"), Maintenance::dayStamp(QDate::currentDate()));
    const QString file = db.home() + QLatin1Char('/') + target;
    const auto bytes = [&] {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(none)");
    };
    const QByteArray before = bytes();
    const QByteArray configuration = [] {
        QFile in(Connection::iniPath());
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }();

    const Outcome backup = Maintenance::backupdata(where, file);
    QVERIFY(!backup.ok());
    QCOMPARE(backup.message(), message);
    QCOMPARE(bytes(), before);
    QFile ini(Connection::iniPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), configuration);
    QCOMPARE(vehicles(db), 0);
}

QTEST_MAIN(TestRestore)
#include "tst_restore.moc"
