/*
 * Tests which rental ViolationOwners::rentalAt() names for a plate at a given moment. One test
 * runs a table of moments around the starts and returns of a few rentals on both engines. The
 * other looks at the query plan for the plate index, then empties 出租车辆 and expects
 * Schema::addLaterAdditions() to fill it again from the stored rentals. Both take their rentals
 * from rentalsOfOneVehicle(), so the expected contract numbers and times have to agree with that
 * fixture.
 */
#include "leasingrows.h"
#include "schema.h"
#include "violationowners.h"
#include "violationrows.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// Which contract a traffic violation belongs to: the contract that had the vehicle at the
// violation's minute, found through the plate index.
class TestViolationOwners : public QObject
{
    Q_OBJECT

private slots:
    void rentalAtMoment_data();
    void rentalAtMoment();
    void lookupUsesPlateIndex_data() { EngineDb::addRows(); }
    void lookupUsesPlateIndex();
};

// An empty contract means that nobody had the vehicle at that moment.
void TestViolationOwners::rentalAtMoment_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("contract");
    // The first three contracts follow one another on 京V1: a is returned late on 6 March at 10:30,
    // b takes over that same minute and returns on 8 March at 8:00, and c is still out. Contract d
    // has two vehicles.
    const QString a = QStringLiteral("2025030100001"), b = QStringLiteral("2025030600001"), c = QStringLiteral("2025032000001"),
                  d = QStringLiteral("2025040100001");
    const QString v1 = QStringLiteral("京V1");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        // Opens the name of each row, so that names stay unique across engines and a failure says
        // which engine it was.
        const QByteArray e = engine.toLatin1();
        QTest::newRow(e + " a minute before the start") << engine << v1 << at(3, 1, 8, 59) << QString();
        QTest::newRow(e + " the start minute") << engine << v1 << at(3, 1, 9, 0) << a;
        QTest::newRow(e + " the agreed return") << engine << v1 << at(3, 5, 9, 0) << a;
        QTest::newRow(e + " between agreed and actual return") << engine << v1 << at(3, 6, 8, 0) << a;
        QTest::newRow(e + " the last minute before the hand-over") << engine << v1 << at(3, 6, 10, 29) << a;
        // At 10:30 both a's return and b's start match; the later rental wins.
        QTest::newRow(e + " the hand-over minute goes to the taker") << engine << v1 << at(3, 6, 10, 30) << b;
        // Seconds are disregarded: 10:30:45 still belongs to the minute 10:30.
        QTest::newRow(e + " within the hand-over minute") << engine << v1 << at(3, 6, 10, 30).addSecs(45) << b;
        // The return minute still belongs to the renter when no one takes the vehicle over in it.
        QTest::newRow(e + " the actual return minute, nobody after") << engine << v1 << at(3, 8, 8, 0) << b;
        QTest::newRow(e + " after the actual return") << engine << v1 << at(3, 8, 8, 1) << QString();
        // Once a vehicle is back the actual return counts: at 9:00 it had been back for an hour,
        // although the agreed time had not passed.
        QTest::newRow(e + " before the agreed return of an early return") << engine << v1 << at(3, 8, 9, 0) << QString();
        QTest::newRow(e + " out past a renewed return") << engine << v1 << at(3, 25, 14, 0) << c;
        // Taken from the clock, so it lies in the future whenever the test runs; an open rental
        // does not reach that far.
        QTest::newRow(e + " out, a moment still to come") << engine << v1 << QDateTime::currentDateTime().addDays(2) << QString();
        QTest::newRow(e + " first vehicle of several") << engine << QStringLiteral("京V2") << at(4, 2, 12, 0) << d;
        QTest::newRow(e + " second vehicle of several") << engine << QStringLiteral("京V3") << at(4, 2, 12, 0) << d;
        QTest::newRow(e + " a vehicle never rented") << engine << QStringLiteral("京V9") << at(4, 2, 12, 0) << QString();
        // "京V" is the beginning of 京V1, which was out at this moment, so matching part of a plate
        // would wrongly find a contract.
        QTest::newRow(e + " a plate that is not a vehicle") << engine << QStringLiteral("京V") << at(3, 2, 12, 0) << QString();
    }
}

void TestViolationOwners::rentalAtMoment()
{
    ENGINE_DB(db);
    QFETCH(QString, plate);
    QFETCH(QDateTime, moment);
    QFETCH(QString, contract);
    rentalsOfOneVehicle(db);
    const Result<std::optional<RentalPeriod>> found = ViolationOwners::rentalAt(plate, moment);
    QVERIFY2(found.ok(), qPrintable(found.cause()));
    // Finding nothing is turned into an empty text, to match the rows that expect no contract.
    QCOMPARE(found.value() ? found.value()->contract : QString(), contract);
    // Two rentals are checked in detail: one still out, which has no return yet, and one whose
    // actual return lies after the agreed one.
    if (contract == QStringLiteral("2025032000001")) {
        // A member renter, still out.
        QCOMPARE(found.value()->renterName, QStringLiteral("钱会员"));
        QVERIFY(!found.value()->returned());
        QCOMPARE(found.value()->state, QStringLiteral("未结算"));
    } else if (contract == QStringLiteral("2025030100001")) {
        QCOMPARE(found.value()->renterName, QStringLiteral("王一"));
        QCOMPARE(found.value()->actualEnd, at(3, 6, 10, 30));
        QCOMPARE(found.value()->agreedEnd, at(3, 5, 9, 0));
        QVERIFY(!found.value()->documentNumber.isEmpty());
    }
}

void TestViolationOwners::lookupUsesPlateIndex()
{
    ENGINE_DB(db);
    // On a table this small PostgreSQL may prefer a sequential scan to any index. With such scans
    // discouraged, the plan shows whether the index can serve the query.
    if (db.kind() == Engine::Server)
        db.exec(QStringLiteral("set enable_seqscan = off"));
    // The contracts of one vehicle come from the plate index, never from the plate lists.
    QSqlQuery plan(db.db());
    // SQLite needs "explain query plan" for a readable plan, PostgreSQL plain "explain". The
    // statement explained is the one written here, not one taken from rentalAt().
    QVERIFY(
        plan.exec(QStringLiteral("explain %1 select r.合同号 from 出租车辆 v join 车辆出租 r on r.合同号 = v.合同号 "
                                 "where v.车牌号 = 'A1' and r.租车时间 <= '2025-03-01 09:00:00' order by r.租车时间 desc limit 1")
                      .arg(db.kind() == Engine::Embedded ? QStringLiteral("query plan") : QString())));
    QString text;
    // Both engines put the plan's text in the last column of each row.
    while (plan.next())
        text += plan.value(plan.record().count() - 1).toString() + QLatin1Char('\n');
    QVERIFY2(text.contains(QStringLiteral("ix_出租车辆_plate")), qPrintable(text));
    if (db.kind() == Engine::Server)
        db.exec(QStringLiteral("reset enable_seqscan"));

    // A database that held rentals before the table existed gets it filled when it is opened.
    rentalsOfOneVehicle(db);
    // Stands for a database whose table has just been created: the rentals are there, but the
    // lookup finds nothing until the table is filled.
    db.exec(QStringLiteral("delete from 出租车辆"));
    QVERIFY(!ViolationOwners::rentalAt(QStringLiteral("京V3"), at(4, 2, 12, 0)).value());
    Schema::addLaterAdditions(db.db());
    QCOMPARE(
        ViolationOwners::rentalAt(QStringLiteral("京V3"), at(4, 2, 12, 0)).value()->contract, QStringLiteral("2025040100001"));
    // 京V1 in three contracts and 京V2 and 京V3 in a fourth make five rows; more would mean that the
    // filling added duplicates.
    QCOMPARE(rowCount(db, QStringLiteral("出租车辆")), 5LL);
}

QTEST_MAIN(TestViolationOwners)
#include "tst_violationowners.moc"
