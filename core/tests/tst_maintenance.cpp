/*
 * Runs backups and restores on the embedded and the server engine and then inspects what they
 * left: files, server catalogs, settings and the number of vehicles. Each test takes its paths and
 * connection settings from testLocation, and those that restore make their backup with backUp
 * first. A refused restore must leave the session's connection open, while after a successful one
 * the test opens it again before it reads data. Work in progress and kept copies are recognised by
 * name: a ".restoring" file beside the embedded database, or server catalogs whose names start
 * with the live catalog's name and an underscore.
 */
#include "backuprows.h"
#include "connection.h"
#include "enginedb.h"
#include "maintenance.h"
#include "provision.h"
#include "session.h"
#include "testlocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// What a restore refuses and what it leaves behind, which configuration it takes, and where a
// backup may not go.
namespace {

// Compared word for word with the message of the refusal, so a change of wording there has to be
// made here too.
const QString kInUse = QStringLiteral("数据正在使用，请先把各个客户端的应用程序先关闭了才能进行数据还原");

// The server's catalogs whose names begin with prefix.
QStringList catalogs(const Maintenance::Location &where, const QString &prefix)
{
    Provision::ScopedConnection maintenance;
    QStringList found;
    // An unreachable server gives a list with one entry rather than an empty one. The tests
    // compare with an empty list to show that nothing was left behind, and that comparison would
    // otherwise pass without having looked.
    if (!Connection::open(maintenance.name(), where.settings, QStringLiteral("postgres")).isEmpty())
        return {QStringLiteral("(server unreachable)")};
    QSqlQuery query(maintenance.db());
    query.exec(QStringLiteral("select datname from pg_database order by datname"));
    // The prefix is matched here and not with LIKE in the statement, where the underscore that
    // ends the callers' prefix would stand for any character.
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
    // qFail records the failure but doesn't leave the function or the calling test; it is used
    // because QVERIFY would report this helper's line without the database's own error text.
    if (!error.isEmpty())
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
    QSqlQuery query(connection.db());
    for (const QString &statement : statements)
        if (!query.exec(statement))
            QTest::qFail(qPrintable(statement + QStringLiteral(": ") + query.lastError().text()), __FILE__, __LINE__);
}

} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT

private slots:
    void restoreRefusesLiveOrBusyDatabase_data();
    void restoreRefusesLiveOrBusyDatabase();
    void restoreRemovesLeftovers_data() { EngineDb::addRows(); }
    void restoreRemovesLeftovers();
    void configurationOfTheOtherEngineOnlyWhenAsked_data() { EngineDb::addRows(); }
    void configurationOfTheOtherEngineOnlyWhenAsked();
    void backupRefusesTargetsItMustNotReplace_data();
    void backupRefusesTargetsItMustNotReplace();
};

void TestMaintenance::restoreRefusesLiveOrBusyDatabase_data()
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

void TestMaintenance::restoreRefusesLiveOrBusyDatabase()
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
    // Stands for the other workstation. It is declared outside the branches so that its connection
    // is still open when the restore is tried.
    Provision::ScopedConnection elsewhere;
    if (source == QLatin1String("live")) {
        file = Connection::databasePath();
    } else if (source == QLatin1String("live by another path")) {
        // Leads to the same file as databasePath(), but the text differs. Comparing the two paths
        // as strings would let it through; they have to be resolved first.
        file = db.home() + QStringLiteral("/database/../database/./dovuvezi.mdb");
    } else if (source == QLatin1String("live through a link")) {
        file = db.home() + QStringLiteral("/backup/link.mdb");
        QVERIFY(QFile::link(Connection::databasePath(), file));
    } else {
        QCOMPARE(Connection::open(elsewhere.name(), where.settings, where.catalog), QString());
        // SQLite opens its file lazily, so a connection that has run nothing may not show as a
        // user of the database. The select makes it a real one. The temporary query ends with this
        // line, which leaves an open but idle connection.
        QVERIFY(QSqlQuery(elsewhere.db()).exec(QStringLiteral("select count(*) from 车辆档案")));
    }
    const Outcome refused = Maintenance::restoredata(where, file, QDate::currentDate());
    QVERIFY(!refused.ok());
    QCOMPARE(refused.message(), message);
    QVERIFY(Session::db().isOpen());
    // Both vehicles are still there. The backup holds just the first, so a restore that had gone
    // ahead in spite of its refusal would leave one.
    QCOMPARE(vehicles(db), 2);
    // The refusal has to come before the building starts, or clean up after itself: neither the
    // half-built file nor a catalog beside the live one may remain.
    if (db.kind() == Engine::Embedded)
        QVERIFY(!QFile::exists(Connection::databasePath() + QStringLiteral(".restoring")));
    else
        QCOMPARE(catalogs(where, where.catalog + QLatin1Char('_')), QStringList());

    // The same backup is restored once the other workstation has gone.
    if (source == QLatin1String("busy")) {
        elsewhere.db().close();
        const Outcome restore = Maintenance::restoredata(where, backup, QDate::currentDate());
        QVERIFY2(restore.ok(), qPrintable(restore.message() + restore.cause()));
        // A successful restore replaces the data under the session, so the connection is opened
        // again before the count. One vehicle shows that the backup's state is back.
        QVERIFY(Session::db().open());
        QCOMPARE(vehicles(db), 1);
    }
}

void TestMaintenance::restoreRemovesLeftovers()
{
    ENGINE_DB(db);
    const Maintenance::Location where = testLocation(db);
    // QVERIFY and QCOMPARE return from the function when they fail, so the clean-up hangs on
    // leaving the scope. Without it, catalogs created below would stay on the server. The guard is
    // declared after db and where, which it uses by reference, and so runs before they are
    // destroyed.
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
        // The file object lives in this block alone; its destructor closes and flushes the file
        // before the restore starts.
        QFile half(leftovers.first());
        QVERIFY(half.open(QIODevice::WriteOnly));
        half.write("half a database");
    } else {
        // The order matters twice: the first entry is the one filled with customer data below, and
        // the list is compared with a sorted one, where "_old_" comes before "_restoring_".
        leftovers << where.catalog + QStringLiteral("_old_20000101000000") << where.catalog + QStringLiteral("_restoring_20000101000000");
        for (const QString &catalog : leftovers) {
            // CREATE DATABASE can't run inside a transaction block in PostgreSQL, so it is sent as
            // a single statement from the "postgres" catalog.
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
    // The report's order isn't part of what is tested, so it is sorted to match the list above.
    removed.sort();
    QCOMPARE(removed, leftovers);
    for (const QString &leftover : leftovers)
        QVERIFY2(restore->text().contains(leftover), qPrintable(restore->text()));
    // Only the copy of the data this restore replaced stays, until the next backup.
    if (db.kind() == Engine::Embedded) {
        QVERIFY(!QFile::exists(leftovers.first()));
        // keptCopy is a file path on the embedded engine and a catalog name on the server.
        QVERIFY(QFile::exists(restore->keptCopy));
    } else {
        // The list must hold this one name. That shows in one comparison that the old leftovers
        // are gone and that the catalog used for building was not left either.
        QCOMPARE(catalogs(where, where.catalog + QLatin1Char('_')), QStringList{restore->keptCopy});
    }
    backUp(db, where);
    if (db.kind() == Engine::Embedded)
        QVERIFY(!QFile::exists(restore->keptCopy));
    else
        QCOMPARE(catalogs(where, where.catalog + QLatin1Char('_')), QStringList());
}

void TestMaintenance::configurationOfTheOtherEngineOnlyWhenAsked()
{
    ENGINE_DB(db);
    const Maintenance::Location where = testLocation(db);
    const QDate today = QDate::currentDate();
    const QString backup = backUp(db, where);
    const QString copy = Maintenance::configurationCopy(backup);
    // A configuration copy that names the other engine, as a backup of another installation's.
    TIniIo other;
    other.setIniFilePath(copy);
    // ACCESS marks the embedded engine in this setting and MSSQL the server, so each engine is
    // given the value of the other.
    other.writeString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT"),
                      db.kind() == Engine::Embedded ? QStringLiteral("MSSQL") : QStringLiteral("ACCESS"));
    const QString live = Session::ini().readString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT")).value();

    const Maintenance::ConfigurationCopy found = Maintenance::configurationFor(where, backup, today);
    QCOMPARE(found.path, copy);
    QVERIFY(found.otherEngine);
    // Without a choice the data is restored but the settings stay as they are, and the report
    // names the copy that was passed over. Otherwise the program would be pointed at another
    // engine by a restore of its data.
    const Result<Maintenance::RestoreReport> kept = Maintenance::restoredata(where, backup, today);
    QVERIFY2(kept.ok(), qPrintable(kept.message() + kept.cause()));
    QCOMPARE(kept->configurationKept, copy);
    QCOMPARE(kept->configurationRestored, QString());
    QCOMPARE(Session::ini().readString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT")).value(), live);
    QVERIFY(Session::db().open());

    // The same backup again, now with the explicit choice: the copy is taken, and the session's
    // settings must show its value instead of the one read before.
    const Result<Maintenance::RestoreReport> taken =
        Maintenance::restoredata(where, backup, today, Maintenance::ConfigurationChoice::Restore);
    QVERIFY2(taken.ok(), qPrintable(taken.message() + taken.cause()));
    QCOMPARE(taken->configurationRestored, copy);
    QVERIFY(Session::ini().readString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT")).value() != live);
    QVERIFY(Session::db().open());

    // A copy that belongs to another backup is never taken: the day's "…sysini" beside a backup
    // of another name.
    const QString renamed = db.home() + QStringLiteral("/backup/月底");
    // Only the data file is copied, so the one configuration copy in the folder still belongs to
    // the first name.
    QVERIFY(QFile::copy(backup, renamed));
    QCOMPARE(Maintenance::configurationFor(where, renamed, today).path, QString());
    // Nor one made on an earlier day.
    QCOMPARE(Maintenance::configurationFor(where, backup, today.addDays(1)).path, QString());
}

void TestMaintenance::backupRefusesTargetsItMustNotReplace_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    const QString configuration = QStringLiteral("不能把数据备份到正在使用的配置文件上，请您另选文件！");
    const QString database = QStringLiteral("不能把数据备份到正在使用的数据库文件上，请您另选文件！");
    const QString copyName = QStringLiteral("以“sysini”结尾的文件名留给配置文件的副本，不能用作数据备份的文件名，请您另选文件！");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        // The engine goes into the row's name because both engines share the tags. Targets are
        // relative to the test's home folder, which isn't known until the test runs.
        const auto row = [&](const char *tag, const QString &target, const QString &message) {
            QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(tag))) << engine << target << message;
        };
        row("live configuration", QStringLiteral("database/sysini.ini"), configuration);
        row("live configuration by another path", QStringLiteral("backup/../database/sysini.ini"), configuration);
        // The key file gets the same message as the configuration.
        row("configuration key", QStringLiteral("database/sysini.key"), configuration);
        // The day's configuration copy would be written over the data just saved.
        row("the day's configuration copy", QStringLiteral("backup/<day>sysini"), copyName);
        if (engine == EngineDb::sqlite()) {
            row("live database", QStringLiteral("database/dovuvezi.mdb"), database);
            // SQLite's write-ahead log can hold committed changes that aren't in the main file
            // yet, so overwriting it would lose data just as overwriting the database would.
            row("live database's log", QStringLiteral("database/dovuvezi.mdb-wal"), database);
        }
    }
}

void TestMaintenance::backupRefusesTargetsItMustNotReplace()
{
    ENGINE_DB(db);
    QFETCH(QString, target);
    QFETCH(QString, message);
    const Maintenance::Location where = testLocation(db);
    QDir().mkpath(db.home() + QStringLiteral("/backup"));
    // Puts known content into the key file, so that the row aiming at it has something to lose and
    // the comparison of bytes means something.
    QFile key(Connection::keyPath());
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write("key");
    key.close();
    target.replace(QStringLiteral("<day>"), Maintenance::dayStamp(QDate::currentDate()));
    const QString file = db.home() + QLatin1Char('/') + target;
    // A target that can't be read yields "(none)". Comparing before and after therefore also
    // catches a refused backup that created a file where there was none.
    const auto bytes = [&] {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(none)");
    };
    const QByteArray before = bytes();
    // Read before the backup is tried and compared for every row, not just those that aim at the
    // configuration: a refusal may not touch the settings on the way.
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
    // The live database still answers and is as empty as it was at the start.
    QCOMPARE(vehicles(db), 0);
}

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
