#include "connection.h"
#include "enginedb.h"
#include "maintenance.h"
#include "operatorrows.h"
#include "operators.h"
#include "provision.h"
#include "schema.h"
#include "secrets.h"
#include "session.h"
#include "testlocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

class TestOperators : public QObject
{
    Q_OBJECT

private slots:
    void addRefusesWhatWouldLockSomeoneOut_data();
    void addRefusesWhatWouldLockSomeoneOut();
    void theLastAdministratorStays_data() { EngineDb::addRows(); }
    void theLastAdministratorStays();
    void restoreRefusesFileThatIsNotOurs_data();
    void restoreRefusesFileThatIsNotOurs();
};

void TestOperators::addRefusesWhatWouldLockSomeoneOut_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("field");
    const struct
    {
        const char *tag, *name, *password, *confirmation, *message;
        Operators::Field field;
    } cases[] = {
        {"empty name", "  ", "pw", "pw", "管理员不能为空！", Operators::Field::Name},
        {"blank password", "张三", "   ", "   ", "管理口令不能为空！", Operators::Field::Password},
        {"no confirmation", "张三", "pw", " ", "请您确认口令！", Operators::Field::Confirmation},
        {"differing", "张三", "pw", "px", "口令确认有误！", Operators::Field::Confirmation},
        {"name taken after trimming", " 超级管理员 ", "pw", "pw", "该管理员名称已经存在，请您重新输入！", Operators::Field::Name},
    };
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (const auto &c : cases)
            QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(c.tag)))
                << engine << QString::fromUtf8(c.name) << QString::fromUtf8(c.password) << QString::fromUtf8(c.confirmation)
                << QString::fromUtf8(c.message) << int(c.field);
}

void TestOperators::addRefusesWhatWouldLockSomeoneOut()
{
    ENGINE_DB(db);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    QFETCH(int, field);
    const Operators::Check check = Operators::add(name, password, confirmation, rights(false));
    QVERIFY(!check.ok());
    QCOMPARE(check.message(), message);
    QCOMPARE(int(check.field), field);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 管理员")).toInt(), 1);
}

void TestOperators::theLastAdministratorStays()
{
    ENGINE_DB(db);
    const int super = operatorId(db, QStringLiteral("超级管理员"));
    QCOMPARE(Operators::remove(super).message(), QStringLiteral("至少要保留一个管理员，不能删除！"));
    QCOMPARE(Operators::modify(super, QStringLiteral("超级管理员"), rights(false)).message(),
             QStringLiteral("至少要保留一个拥有系统管理权限的管理员！"));
    QVERIFY(Operators::add(QStringLiteral("王五"), QStringLiteral("pw"), QStringLiteral("pw"), rights(false)).ok());
    QCOMPARE(Operators::remove(super).message(), QStringLiteral("至少要保留一个拥有系统管理权限的管理员！"));
    QCOMPARE(db.scalar(QStringLiteral("select 系统管理 from 管理员 where ID = ?"), {super}).toBool(), true);

    // With a second administrator the first may go.
    QVERIFY(Operators::modify(operatorId(db, QStringLiteral("王五")), QStringLiteral("王五"), rights(true)).ok());
    QVERIFY(Operators::modify(super, QStringLiteral("超级管理员"), rights(false)).ok());
    QVERIFY(Operators::remove(super).ok());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 管理员")).toInt(), 1);
}

void TestOperators::restoreRefusesFileThatIsNotOurs_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("detail"); // what the message names, if anything
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const auto row = [&](const char *kind, const QString &detail = QString()) {
            QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(kind))) << engine << QString::fromLatin1(kind) << detail;
        };
        row("text");
        row("empty");
        row("SQLite header and garbage");
        row("SQLite file of another program");
        // The program's table names with other columns: every rental would fail after it.
        // The message names a table and a column of the program that the file lacks.
        row("our tables, other columns", engine == EngineDb::sqlite() ? QStringLiteral("表“管理员”中没有“ID”") : QStringLiteral("”中没有“"));
    }
}

void TestOperators::restoreRefusesFileThatIsNotOurs()
{
    ENGINE_DB(db);
    QFETCH(QString, kind);
    QFETCH(QString, detail);
    const Maintenance::Location where = testLocation(db);
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态) values (?, ?)"), {QStringLiteral("辽A00003"), QStringLiteral("待租")});
    QString file = db.home() + QStringLiteral("/backup.bin");
    const QMap<QString, QByteArray> contents{{QStringLiteral("text"), QByteArray("not a database at all\n")},
                                             {QStringLiteral("empty"), QByteArray()},
                                             {QStringLiteral("SQLite header and garbage"), QByteArray("SQLite format 3\0garbage", 24)}};
    if (contents.contains(kind)) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(contents.value(kind));
    } else if (kind == QLatin1String("our tables, other columns") && db.kind() == Engine::Server) {
        // The server's own dump of a catalog whose tables have the program's names.
        Maintenance::Location other = where;
        other.catalog = where.catalog + QStringLiteral("_other");
        Provision::dropServerDatabase(where.settings, other.catalog);
        {
            Provision::ScopedConnection maintenance;
            QCOMPARE(Connection::open(maintenance.name(), where.settings, QStringLiteral("postgres")), QString());
            QVERIFY(QSqlQuery(maintenance.db()).exec(QStringLiteral("CREATE DATABASE ") + other.catalog));
        }
        {
            Provision::ScopedConnection scratch;
            QCOMPARE(Connection::open(scratch.name(), where.settings, other.catalog), QString());
            for (const Schema::Table &table : Schema::tables())
                QVERIFY(QSqlQuery(scratch.db()).exec(QStringLiteral("create table %1 (x text)").arg(table.name)));
        }
        file = db.home() + QStringLiteral("/other备份文件");
        const Outcome dumped = Maintenance::backupdata(other, file);
        Provision::dropServerDatabase(where.settings, other.catalog);
        QVERIFY2(dumped.ok(), qPrintable(dumped.message() + dumped.cause()));
    } else {
        // A sound SQLite file that some other program made.
        Provision::ScopedConnection scratch;
        {
            QSqlDatabase foreign = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), scratch.name());
            foreign.setDatabaseName(file);
            QVERIFY(foreign.open());
        }
        if (kind == QLatin1String("SQLite file of another program")) {
            QVERIFY(QSqlQuery(scratch.db()).exec(QStringLiteral("create table notes (id integer primary key, body text)")));
            QVERIFY(QSqlQuery(scratch.db()).exec(QStringLiteral("insert into notes (body) values ('x')")));
        } else {
            for (const Schema::Table &table : Schema::tables())
                QVERIFY(QSqlQuery(scratch.db()).exec(QStringLiteral("create table %1 (x text)").arg(table.name)));
        }
    }
    const QByteArray before = [&] {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }();

    const Outcome restore = Maintenance::restoredata(where, file, QDate::currentDate());
    QVERIFY(!restore.ok());
    QVERIFY2(restore.message().startsWith(QStringLiteral("该文件不是本系统的备份文件，不能还原：") + QDir::toNativeSeparators(file)),
             qPrintable(restore.message()));
    if (!detail.isEmpty())
        QVERIFY2(restore.message().contains(detail), qPrintable(restore.message()));
    QVERIFY(Session::db().isOpen());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案")).toInt(), 1);
    // The file was only read.
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

QTEST_MAIN(TestOperators)
#include "tst_operators.moc"
