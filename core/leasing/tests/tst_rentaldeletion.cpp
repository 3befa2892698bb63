/*
 * Deletes rentals and checks what goes with them and what must stay. The tests build rentals
 * through the shared row helpers, settle them so that the ranking table fills, then call
 * deleterental and read the tables back. Settled rentals give up their share of the ranking, their
 * instalments and their vehicle records, while the guard rows show that rentals in other states
 * are refused with nothing removed.
 */
#include "leasingrows.h"
#include "rentaldeletion.h"
#include "settledrows.h"
#include "settlement.h"

#include <QSqlQuery>
#include <QTest>

class TestRentalDeletion : public QObject
{
    Q_OBJECT

private slots:
    void deletionTakesBackItsRanking_data() { EngineDb::addRows(); }
    void deletionTakesBackItsRanking();
    void deletionOfARentalPaidOffAfterAccount_data() { EngineDb::addRows(); }
    void deletionOfARentalPaidOffAfterAccount();
    void deletionEffects_data() { EngineDb::addRows(); }
    void deletionEffects();
    void deletionGuards_data();
    void deletionGuards();
};

namespace {

// Returns count, hours and rent of one plate on one day, or an empty list if the query fails or
// finds no row. Callers read it with value(i), which yields 0 for an empty list, so a missing row
// and a row of zeros look alike to them.
QVariantList rankingRow(const EngineDb &db, const QString &plate, const QString &date = QStringLiteral("2024-05-01"))
{
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("select 出租次数, 时长, 租金 from 租赁排名 where 车牌号 = ? and 记录日期 = ?"));
    q.addBindValue(plate);
    q.addBindValue(date);
    if (!q.exec() || !q.next())
        return {};
    return {q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble()};
}

} // namespace

void TestRentalDeletion::deletionTakesBackItsRanking()
{
    ENGINE_DB(db);
    addVehicle(db, TestVehicle(QStringLiteral("京D1")));
    addRental(db, QStringLiteral("2024050100001"), QStringLiteral("00001"), QStringLiteral("京D1/"), day, day.addDays(1), 300);
    addRental(db, QStringLiteral("2024050100002"), QStringLiteral("00001"), QStringLiteral("京D1/"), day.addSecs(4 * 3600),
              day.addDays(1), 500);
    // 2 × 3600 + 24 × 60 = 8640 s, which is 2.4 h. The second rental starts four hours after day
    // and returns at nine, hence 5.0 h.
    settle(QStringLiteral("2024050100001"), {QStringLiteral("京D1")}, day.addSecs(2 * 3600 + 24 * 60), 300); // 2.4 h
    settle(QStringLiteral("2024050100002"), {QStringLiteral("京D1")}, day.addSecs(9 * 3600), 500);           // 5.0 h
    QVariantList row = rankingRow(db, QStringLiteral("京D1"));
    QCOMPARE(row.value(0).toLongLong(), 2);
    QCOMPARE(row.value(2).toDouble(), 800.0);

    QCOMPARE(RentalDeletion::deleterental(QStringLiteral("2024050100001")).message(), QString());
    row = rankingRow(db, QStringLiteral("京D1"));
    QCOMPARE(row.value(0).toLongLong(), 1);
    // The hours are compared with a tolerance because taking 2.4 off a sum of 7.4 in floating
    // point need not give exactly 5.
    QVERIFY2(qAbs(row.value(1).toDouble() - 5.0) < 1e-9, qPrintable(row.value(1).toString()));
    QCOMPARE(row.value(2).toDouble(), 500.0);
    QVERIFY(!rentalExists(db, QStringLiteral("2024050100001")));
    QVERIFY(rentalExists(db, QStringLiteral("2024050100002")));
}

void TestRentalDeletion::deletionOfARentalPaidOffAfterAccount()
{
    ENGINE_DB(db);
    addVehicle(db, TestVehicle(QStringLiteral("京D1")));
    addRental(db, QStringLiteral("2024050100001"), QStringLiteral("00001"), QStringLiteral("京D1/"), day, day.addDays(1), 900);
    settle(QStringLiteral("2024050100001"), {QStringLiteral("京D1")}, day.addSecs(3 * 3600), 900, true);
    // Paid off later: less received than was ranked.
    db.exec(QStringLiteral("update 车辆出租 set 状态 = ?, 实收金额 = ?, 续交金额 = ? where 合同号 = ?"),
            {QStringLiteral("已结算"), 700, 400, QStringLiteral("2024050100001")});
    QVERIFY(RentalDeletion::deleterental(QStringLiteral("2024050100001")).ok());
    const QVariantList row = rankingRow(db, QStringLiteral("京D1"));
    QCOMPARE(row.value(0).toLongLong(), 0);
    QVERIFY(qAbs(row.value(1).toDouble()) < 1e-9);
    // The ranked 900 has to come off, not the 700 the rental row now holds as received; that would
    // leave 200 behind.
    QCOMPARE(row.value(2).toDouble(), 0.0);
}

void TestRentalDeletion::deletionEffects()
{
    ENGINE_DB(db);
    const QString number = QStringLiteral("2024050100001");
    addVehicle(db, TestVehicle(QStringLiteral("京E1")));
    addVehicle(db, TestVehicle(QStringLiteral("京E2")));
    addRental(db, number, QStringLiteral("00001"), QStringLiteral("京E1/京E2/"), day, day.addDays(1), 1000);
    settle(number, {QStringLiteral("京E1"), QStringLiteral("京E2")}, day.addSecs(10 * 3600), 1000);
    // Marks the second vehicle as rented out again after its return, so that the deletion meets
    // one vehicle it may set free and one it must leave alone.
    db.exec(QStringLiteral("update 车辆档案 set 状态 = ? where 车牌号 = ?"), {QStringLiteral("租出"), QStringLiteral("京E2")});
    // Two instalments belong to the rental and one to another contract; the count of 1 further
    // down means that only the foreign one survives.
    for (const QString &owner : {number, number, QStringLiteral("2024050100009")})
        db.exec(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values (?, ?, ?)"), {owner, QStringLiteral("2024-05-01"), 100});
    db.exec(QStringLiteral("insert into 违章押金 (合同编号, 交纳日期, 交纳金额, 扣除金额, 已处理, 经办人) values (?, ?, ?, 0, ?, ?)"),
            {number, QStringLiteral("2024-05-01"), 300, false, QStringLiteral("测试员")});
    QVERIFY(RentalDeletion::deleterental(number).ok());
    for (const QString &plate : {QStringLiteral("京E1"), QStringLiteral("京E2")}) {
        const QVariantList row = rankingRow(db, plate);
        QCOMPARE(row.value(0).toLongLong(), 0);
        QCOMPARE(row.value(2).toDouble(), 0.0);
    }
    QCOMPARE(rowCount(db, QStringLiteral("分期结算")), 1);
    // The violation deposit carries the deleted contract's number and is kept all the same.
    QCOMPARE(rowCount(db, QStringLiteral("违章押金")), 1);
    // Its vehicles are no longer found for it.
    QCOMPARE(rowCount(db, QStringLiteral("出租车辆")), 0);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京E1")), QStringLiteral("待租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京E2")), QStringLiteral("租出"));
    QVERIFY(!rentalExists(db, number));
}

void TestRentalDeletion::deletionGuards_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("message");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        QTest::newRow(e + " open") << engine << QStringLiteral("未结算") << RentalDeletion::notSettledText();
        QTest::newRow(e + " on account") << engine << QStringLiteral("挂帐") << RentalDeletion::onAccountText();
        QTest::newRow(e + " partly paid, not back") << engine << QStringLiteral("部分结算") << RentalDeletion::notReturnedText();
    }
}

// The instalment is there to show that a refusal comes before anything is deleted: afterwards both
// it and the rental must still exist.
void TestRentalDeletion::deletionGuards()
{
    ENGINE_DB(db);
    QFETCH(QString, state);
    QFETCH(QString, message);
    const QString number = QStringLiteral("2024050100001");
    addRental(db, number, QStringLiteral("00001"), QStringLiteral("京G1/"), day, day.addDays(1), 300, 500, state);
    db.exec(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values (?, ?, ?)"), {number, QStringLiteral("2024-05-01"), 100});
    QCOMPARE(RentalDeletion::deleterental(number).message(), message);
    QVERIFY(rentalExists(db, number));
    QCOMPARE(rowCount(db, QStringLiteral("分期结算")), 1);
    // Asked directly with a null date, the rule gives the same text as the full deletion, so the
    // two cannot drift apart unnoticed for these states.
    QCOMPARE(RentalDeletion::refusalFor(state, QDateTime()), message);
}

QTEST_MAIN(TestRentalDeletion)
#include "tst_rentaldeletion.moc"
