/*
 * Checks how a rental is closed, from the sums behind it to the rows it leaves in the database.
 * The calculation tests call the free functions for days, penalty, unpaid rent and write-off. The
 * database tests lay down one open rental, pass a SettlementInput to Settlement, then read the
 * tables back with plain SQL, so nothing is judged by the code under test alone. The refusal tests
 * compare the same tables to show that a failed save left them untouched. Expected values follow
 * from the shared fixtures (contract, start, a rent of 1000, two vehicles), so changing a fixture
 * shifts numbers in many tests.
 */
#include "leasingrows.h"
#include "modification.h"
#include "rentaldeletion.h"
#include "settlement.h"

#include <QTest>

// Qt Test runs each private slot as a test and pairs it by name with the slot ending in _data, so
// the two must be renamed together. A _data slot is not run as a test of its own. Database tests
// need an engine column: EngineDb::addRows() serves those without further columns, the others
// build it themselves.
class TestSettlement : public QObject
{
    Q_OBJECT

private slots:
    void allowanceDays_data();
    void allowanceDays();
    void penalty_data();
    void penalty();
    void penaltyOfARental_data() { EngineDb::addRows(); }
    void penaltyOfARental();
    void unpaidRentAfterInstallments_data() { EngineDb::addRows(); }
    void unpaidRentAfterInstallments();
    void writeOff_data();
    void writeOff();
    void settleWritesEverything_data() { EngineDb::addRows(); }
    void settleWritesEverything();
    void installmentRowWhenPaidInInstallments_data();
    void installmentRowWhenPaidInInstallments();
    void returnOnAccount_data() { EngineDb::addRows(); }
    void returnOnAccount();
    void failureLeavesRentalAsItWas_data();
    void failureLeavesRentalAsItWas();
    void settledOnlyOnce_data() { EngineDb::addRows(); }
    void settledOnlyOnce();
    void changedSinceReadIsRefused_data();
    void changedSinceReadIsRefused();
    void returnTimeTakenToTheSecond_data();
    void returnTimeTakenToTheSecond();
};

namespace {

// Fixed rather than taken from the clock, so that the ranking day 2024-05-04 and the 78 hours
// below can be written as constants.
const QDateTime start(QDate(2024, 5, 1), QTime(9, 0));
const QString contract = QStringLiteral("2024050100001");

// Two rented vehicles under one open rental of 1000 yuan.
void twoVehicleRental(const EngineDb &db)
{
    // Both vehicles start as 租出 because the tests tell a completed return from a refused one by
    // whether this status has turned to 待租.
    addVehicle(db, TestVehicle(QStringLiteral("京A1")).withStatus(QStringLiteral("租出")));
    addVehicle(db, TestVehicle(QStringLiteral("京A2")).withStatus(QStringLiteral("租出")));
    // The plates are one text with a slash after each, the last included. The agreed time is three
    // days, and the 500 is the deposit that settleWritesEverything later finds unchanged in 押金.
    addRental(db, contract, QStringLiteral("00001"), QStringLiteral("京A1/京A2/"), start, start.addDays(3), 1000, 500);
}

// Builds the input as if the form had worked it out: 1000 rent plus 100 penalty makes 1100 due.
// With 900 received the write-off becomes 200, with 1100 received it is 0. The loaded record stays
// unset here; changedSinceReadIsRefused fills it in.
SettlementInput settlementOf(double received)
{
    SettlementInput in;
    in.contractNumber = contract;
    // The return falls on 2024-05-04 at 15:00, six hours after the agreed end. That date is the
    // 记录日期 under which the ranking rows are looked up.
    in.returnTime = start.addSecs(3 * 86400 + 6 * 3600); // 78 hours
    in.amountDue = Money::fromDouble(1100);
    in.received = Money::fromDouble(received);
    in.writeOff = writeOff(in.amountDue, in.received);
    // The penalty is already part of amountDue. It is passed again because it has a column of its
    // own, 超里程罚金, and it must not be added to the total a second time.
    in.penaltyTotal = Money::fromDouble(100);
    in.remark = QStringLiteral("按时归还");
    // The null reading stands for a vehicle whose odometer was not typed in. Its stored mileage
    // must stay as it was, which settleWritesEverything checks on 京A2.
    in.vehicles = {ReturnedVehicle{QStringLiteral("京A1"), 10800.0}, ReturnedVehicle{QStringLiteral("京A2"), QVariant()}};
    in.operatorName = QStringLiteral("测试员");
    return in;
}

// Gives count, hours and rent for one vehicle and day, or an empty list when there is no such row
// or the query fails. Comparing with a full list then fails, but a caller using value(i) on the
// empty list reads 0.
QVariantList rankingRow(const EngineDb &db, const QString &plate, const QString &day)
{
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("select 出租次数, 时长, 租金 from 租赁排名 where 车牌号 = ? and 记录日期 = ?"));
    q.addBindValue(plate);
    q.addBindValue(day);
    if (!q.exec() || !q.next())
        return {};
    return {q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble()};
}

// What a refused save must leave as it was.
QVariantList rentalRow(const EngineDb &db)
{
    // There is no where clause, so this relies on the test holding a single rental. The agreed
    // return time and the plates are included because a renewal or a vehicle swap changes just
    // those.
    QSqlQuery q(db.db());
    if (!q.exec(QStringLiteral("select 状态, 实收金额, 车牌号, 备注, 还车时间 from 车辆出租")) || !q.next())
        return {};
    return {q.value(0), q.value(1).toDouble(), q.value(2), q.value(3), q.value(4)};
}

QString rentalState(const EngineDb &db)
{
    return db.scalar(QStringLiteral("select 状态 from 车辆出租 where 合同号 = ?"), {contract}).toString();
}

} // namespace

// The rows pin down the rule: whole days from the start to the earlier of the agreed end and now,
// but at least one. Three days and five hours give 3, since the begun day is dropped.
void TestSettlement::allowanceDays_data()
{
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("days");
    QTest::newRow("agreed five days, back after three days and five hours")
        << start.addDays(5) << start.addSecs(3 * 86400 + 5 * 3600) << 3;
    QTest::newRow("returned late counts the agreed days only") << start.addDays(2) << start.addDays(4).addSecs(7200) << 2;
    // Thirty-six agreed hours hold one whole day, so the late return after three days still counts
    // 1.
    QTest::newRow("agreed a day and a half, returned late") << start.addSecs(36 * 3600) << start.addDays(3) << 1;
    QTest::newRow("back within the first day") << start.addDays(5) << start.addSecs(5 * 3600) << 1;
    // A clock an hour before the start gives a negative span, which the lower limit of one day
    // also catches.
    QTest::newRow("clock before the start") << start.addDays(5) << start.addSecs(-3600) << 1;
}

void TestSettlement::allowanceDays()
{
    QFETCH(QDateTime, end);
    QFETCH(QDateTime, now);
    QFETCH(int, days);
    QCOMPARE(allowancedays(start, end, now), days);
}

// The rows expect (reading - odometer - limit x days) x rate, in whole yuan and not below 0. The
// first one is (10800 - 10000 - 200 x 3) x 0.5 = 100.
void TestSettlement::penalty_data()
{
    QTest::addColumn<QVariant>("odometer");
    QTest::addColumn<QVariant>("limit");
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<double>("reading");
    QTest::addColumn<int>("days");
    QTest::addColumn<double>("penalty");
    // A null value stands for a term that is not known or not agreed. If the limit, the rate or
    // the odometer is missing, no penalty is charged, however high the reading.
    const QVariant none;
    QTest::newRow("allowance 600, driven 800") << QVariant(10000.0) << QVariant(200.0) << QVariant(0.5) << 10800.0 << 3 << 100.0;
    // This is the boundary: 600 driven against exactly 600 allowed costs nothing.
    QTest::newRow("within the allowance") << QVariant(10000.0) << QVariant(200.0) << QVariant(0.5) << 10600.0 << 3 << 0.0;
    QTest::newRow("reading not above the odometer") << QVariant(10000.0) << QVariant(200.0) << QVariant(0.5) << 9000.0 << 3 << 0.0;
    QTest::newRow("no daily limit") << QVariant(10000.0) << none << QVariant(0.5) << 20000.0 << 3 << 0.0;
    QTest::newRow("no rate") << QVariant(10000.0) << QVariant(200.0) << none << 20000.0 << 3 << 0.0;
    QTest::newRow("odometer unknown") << none << QVariant(200.0) << QVariant(0.5) << 20000.0 << 3 << 0.0;
    QTest::newRow("no reading") << QVariant(10000.0) << QVariant(200.0) << QVariant(0.5) << 0.0 << 3 << 0.0;
    // (10110 - 10000 - 100) x 0.25 is 2.5, which must become 3. Rounding half to even would give
    // 2.
    QTest::newRow("whole yuan, half away from zero") << QVariant(10000.0) << QVariant(100.0) << QVariant(0.25) << 10110.0 << 1 << 3.0;
}

void TestSettlement::penalty()
{
    QFETCH(QVariant, odometer);
    QFETCH(QVariant, limit);
    QFETCH(QVariant, rate);
    QFETCH(double, reading);
    QFETCH(int, days);
    QFETCH(double, penalty);
    QCOMPARE(penaltyFor(MileageTerms{odometer, limit, rate}, reading, days), Money::fromDouble(penalty));
}

// Runs the same calculation from stored rows. The overload that takes a contract number has no
// argument for the time, so the rental is dated back from the current clock instead of using the
// fixed start.
void TestSettlement::penaltyOfARental()
{
    ENGINE_DB(db);
    // Agreed for five days, back after three days and five hours: three days of allowance.
    const QDateTime began = QDateTime::currentDateTime().addSecs(-(3 * 86400 + 5 * 3600));
    addVehicle(db, TestVehicle(QStringLiteral("京P1")).withMileage(10000.0, 200.0, 0.5));
    addRental(db, contract, QStringLiteral("00001"), QStringLiteral("京P1/"), began, began.addDays(5), 1000);
    const int days = allowancedays(contract);
    QCOMPARE(days, 3);
    // The vehicle's own terms give (10800 - 10000 - 3 x 200) x 0.5 = 100, with the days handed
    // over from the call before.
    QCOMPARE(mileagepenalty(QStringLiteral("京P1"), 10800, days), Money::fromDouble(100));
    // A contract number that is not in the database yields the minimum of one day instead of an
    // error.
    QCOMPARE(allowancedays(QStringLiteral("2099010100001")), 1);
}

// Unpaid rent is the total less what came in. The record is a copy of the row, so it is read again
// after each update; the first copy would go on showing 1000.
void TestSettlement::unpaidRentAfterInstallments()
{
    ENGINE_DB(db);
    addRental(db, contract, QStringLiteral("00001"), QStringLiteral("京A1/"), start, start.addDays(3), 1000);
    std::optional<RentalRecord> fresh = readRental(contract);
    QVERIFY(fresh);
    QCOMPARE(unpaidRent(*fresh), Money::fromDouble(1000));
    db.exec(QStringLiteral("update 车辆出租 set 实收金额 = ?, 状态 = ? where 合同号 = ?"), {300, QStringLiteral("部分结算"), contract});
    QCOMPARE(unpaidRent(*readRental(contract)), Money::fromDouble(700));
    // A null amount received counts as 0, so the full 1000 is owed again.
    db.exec(QStringLiteral("update 车辆出租 set 实收金额 = null where 合同号 = ?"), {contract});
    QCOMPARE(unpaidRent(*readRental(contract)), Money::fromDouble(1000));
    // The state is still 部分结算 here: a partly settled contract counts as open and can be settled
    // later.
    QCOMPARE(openContractNumbers().value(), QStringList{contract});
}

// The waived amount is due less received, in whole yuan, and never negative, so an overpayment
// waives nothing. In the last row 100.6 becomes 101.
void TestSettlement::writeOff_data()
{
    QTest::addColumn<double>("due");
    QTest::addColumn<double>("received");
    QTest::addColumn<double>("waived");
    QTest::newRow("received less") << 1100.0 << 1050.0 << 50.0;
    QTest::newRow("received more") << 1100.0 << 1200.0 << 0.0;
    QTest::newRow("received exactly") << 1100.0 << 1100.0 << 0.0;
    QTest::newRow("whole yuan") << 1100.6 << 1000.0 << 101.0;
}

void TestSettlement::writeOff()
{
    QFETCH(double, due);
    QFETCH(double, received);
    QFETCH(double, waived);
    // The leading colons are needed: inside this class the plain name would find the test slot,
    // which takes no arguments.
    QCOMPARE(::writeOff(Money::fromDouble(due), Money::fromDouble(received)), Money::fromDouble(waived));
}

// Follows one complete settlement through the tables it touches: the rental, both vehicles, the
// ranking and the violation deposit. A column missed by the save shows up here.
void TestSettlement::settleWritesEverything()
{
    ENGINE_DB(db);
    twoVehicleRental(db);
    // The first vehicle was already ranked that day.
    db.exec(QStringLiteral("insert into 租赁排名 (车牌号, 记录日期, 出租次数, 时长, 租金) values (?, ?, ?, ?, ?)"),
            {QStringLiteral("京A1"), QStringLiteral("2024-05-04"), 2, 10.5, 100});
    SettlementInput in = settlementOf(900);
    // This is the violation deposit, stored in 违章押金 with its own amount of 400. It is separate
    // from the rental's 押金 of 500.
    in.takeDeposit = true;
    in.depositAmount = Money::fromDouble(400);
    // An empty message means success. Comparing the text instead of a flag makes a failing test
    // print the reason.
    QCOMPARE(Settlement::settlerental(in).message(), QString());

    QSqlQuery row(db.db());
    row.prepare(QStringLiteral("select 状态, 租金总计, 抹零金额, 实收金额, 超里程罚金, 实际还车时间, 备注, 押金 from 车辆出租 where 合同号 = ?"));
    row.addBindValue(contract);
    QVERIFY(row.exec() && row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("已结算"));
    QCOMPARE(row.value(1).toDouble(), 1100.0);
    // 1100 due less 900 received leaves 200 written off, while the total above keeps the full
    // 1100.
    QCOMPARE(row.value(2).toDouble(), 200.0);
    QCOMPARE(row.value(3).toDouble(), 900.0);
    QCOMPARE(row.value(4).toDouble(), 100.0);
    QCOMPARE(SqlRead::dateTime(row.value(5)), in.returnTime);
    QCOMPARE(row.value(6).toString(), QStringLiteral("按时归还"));
    QCOMPARE(row.value(7).toDouble(), 500.0);

    // Both vehicles free; only the typed reading is written.
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A1")), QStringLiteral("待租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A2")), QStringLiteral("待租"));
    QCOMPARE(vehicleMileage(db, QStringLiteral("京A1")), 10800.0);
    QCOMPARE(vehicleMileage(db, QStringLiteral("京A2")), 10000.0);

    // The two vehicles share the 900 received; hours from the agreed start to the return.
    QCOMPARE(rankingRow(db, QStringLiteral("京A1"), QStringLiteral("2024-05-04")), (QVariantList{3LL, 88.5, 550.0}));
    // 京A2 had no row that day, so one is created with 1 rental, 78 hours and half of 900. The
    // existing row of 京A1 is added to: 2 + 1 rentals, 10.5 + 78 hours, 100 + 450 yuan.
    QCOMPARE(rankingRow(db, QStringLiteral("京A2"), QStringLiteral("2024-05-04")), (QVariantList{1LL, 78.0, 450.0}));

    // The violation deposit taken, open.
    QSqlQuery deposit(db.db());
    QVERIFY(deposit.exec(QStringLiteral("select 合同编号, 交纳金额, 扣除金额, 已处理, 经办人 from 违章押金")) && deposit.next());
    QCOMPARE(deposit.value(0).toString(), contract);
    QCOMPARE(deposit.value(1).toDouble(), 400.0);
    QCOMPARE(deposit.value(2).toDouble(), 0.0);
    QVERIFY(!SqlRead::yes(deposit.value(3)));
    QCOMPARE(deposit.value(4).toString(), QStringLiteral("测试员"));
    // The rental was not marked as paid in installments, so the 900 leaves no payment row.
    QCOMPARE(rowCount(db, QStringLiteral("分期结算")), 0);
    QVERIFY(openContractNumbers().value().isEmpty());
}

// The share is half of what has come in altogether: (300 + 800) / 2 = 550 and (1200 + 0) / 2 =
// 600. A refused settlement writes no ranking, hence 0 in the last row.
void TestSettlement::installmentRowWhenPaidInInstallments_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<double>("paid");      // by installments before
    QTest::addColumn<double>("received");  // now
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<double>("share");     // of each vehicle's ranking row
    // The test body does not fetch the engine column; it is there for ENGINE_DB. Each case runs on
    // both engines.
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        QTest::newRow(e + " the rest paid now") << engine << 300.0 << 800.0 << QString() << 550.0;
        QTest::newRow(e + " paid beyond the rent before") << engine << 1200.0 << 0.0 << QString() << 600.0;
        QTest::newRow(e + " nothing received below 0") << engine << 1200.0 << -100.0 << Settlement::negativeReceivedText() << 0.0;
    }
}

void TestSettlement::installmentRowWhenPaidInInstallments()
{
    ENGINE_DB(db);
    QFETCH(double, paid);
    QFETCH(double, received);
    QFETCH(QString, refusal);
    QFETCH(double, share);
    twoVehicleRental(db);
    // Flag, amount, state and the payment row inserted next together form the picture of a rental
    // with one earlier installment. The count of payment rows therefore starts at 1.
    db.exec(QStringLiteral("update 车辆出租 set 实收金额 = ?, 分期结算 = ?, 状态 = ? where 合同号 = ?"),
            {paid, true, QStringLiteral("部分结算"), contract});
    db.exec(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values (?, ?, ?)"), {contract, QStringLiteral("2024-05-02"), paid});
    // As the form works it out: the rent not paid yet with the penalty of 100.
    SettlementInput in = settlementOf(received);
    // With 300 paid before, 800 is due. With 1200 paid it is -100, because the earlier payments
    // exceed rent and penalty together. The write-off must be computed again, as settlementOf
    // based it on 1100.
    in.amountDue = Money::fromDouble(1000 - paid + 100);
    in.writeOff = ::writeOff(in.amountDue, in.received);
    QCOMPARE(Settlement::settlerental(in).message(), refusal);
    if (!refusal.isEmpty()) {
        // The refusal must come before anything is written: state, payment rows and ranking are
        // still those of the setup.
        QCOMPARE(rentalState(db), QStringLiteral("部分结算"));
        QCOMPARE(rowCount(db, QStringLiteral("分期结算")), 1);
        QCOMPARE(rowCount(db, QStringLiteral("租赁排名")), 0);
        return;
    }
    // The contract keeps its whole rent; earlier installments plus what came in now.
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 1100.0);
    QCOMPARE(db.scalar(QStringLiteral("select 实收金额 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), paid + received);
    // A payment row for what was received now, none for nothing, and never one below 0.
    QSqlQuery row(db.db());
    // The earlier installment is dated 2024-05-02, so sorting by date in descending order puts the
    // new payment first.
    QVERIFY(row.exec(QStringLiteral("select 关联合同, 结算日期, 结算金额 from 分期结算 order by 结算日期 desc")) && row.next());
    if (received > 0) {
        QCOMPARE(row.value(0).toString(), contract);
        // The payment carries the day of the save, not the day of the return in the input.
        QCOMPARE(SqlRead::date(row.value(1)), QDate::currentDate());
        QCOMPARE(row.value(2).toDouble(), received);
    }
    QCOMPARE(rowCount(db, QStringLiteral("分期结算")), received > 0 ? 2 : 1);
    QVERIFY(db.scalar(QStringLiteral("select min(结算金额) from 分期结算")).toDouble() > 0);
    QCOMPARE(rankingRow(db, QStringLiteral("京A2"), QStringLiteral("2024-05-04")).value(2).toDouble(), share);
    QCOMPARE(rowCount(db, QStringLiteral("违章押金")), 0);
}

// Returning on account closes the rental without payment. The input deliberately carries 900
// received, a write-off of 200 and a deposit, and the checks show that none of the three is
// stored.
void TestSettlement::returnOnAccount()
{
    ENGINE_DB(db);
    twoVehicleRental(db);
    // With the installment flag set, the missing payment row below is due to this way of closing
    // and not to the kind of rental.
    db.exec(QStringLiteral("update 车辆出租 set 分期结算 = ? where 合同号 = ?"), {true, contract});
    SettlementInput in = settlementOf(900);
    in.takeDeposit = true;
    in.depositAmount = Money::fromDouble(400);
    QCOMPARE(Settlement::returnonaccount(in).message(), QString());
    QSqlQuery row(db.db());
    row.prepare(QStringLiteral("select 状态, 租金总计, 抹零金额, 实收金额, 续交金额, 超里程罚金 from 车辆出租 where 合同号 = ?"));
    row.addBindValue(contract);
    QVERIFY(row.exec() && row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("挂帐"));
    QCOMPARE(row.value(1).toDouble(), 1100.0);
    QCOMPARE(row.value(2).toDouble(), 0.0);
    QCOMPARE(row.value(3).toDouble(), 0.0);
    QCOMPARE(row.value(4).toDouble(), 0.0);
    QCOMPARE(row.value(5).toDouble(), 100.0);
    // The amount owed is shared for the ranking; no deposit and no installment on this path.
    QCOMPARE(rankingRow(db, QStringLiteral("京A1"), QStringLiteral("2024-05-04")), (QVariantList{1LL, 78.0, 550.0}));
    QCOMPARE(rowCount(db, QStringLiteral("违章押金")), 0);
    QCOMPARE(rowCount(db, QStringLiteral("分期结算")), 0);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A2")), QStringLiteral("待租"));
    // A rental on account is no longer offered as open, although nothing was received for it.
    QVERIFY(openContractNumbers().value().isEmpty());
}

// Each row breaks one table that the save writes to, and each failure has a message of its own.
void TestSettlement::failureLeavesRentalAsItWas_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        QTest::addRow("%s deposit refused", qPrintable(engine))
            << engine << QStringLiteral("deposit") << QStringLiteral("数据库发生异常导致操作失败！");
        QTest::addRow("%s ranking refused", qPrintable(engine))
            << engine << QStringLiteral("ranking") << QStringLiteral("车辆租赁排名记录失败！");
    }
}

// The input is valid and the failure is provoked inside the database, so the save may already have
// written other tables when it is refused. The checks cover these tables to show that the
// settlement takes effect as a whole or not at all.
void TestSettlement::failureLeavesRentalAsItWas()
{
    ENGINE_DB(db);
    QFETCH(QString, failure);
    QFETCH(QString, message);
    twoVehicleRental(db);
    db.exec(QStringLiteral("update 车辆出租 set 分期结算 = ? where 合同号 = ?"), {true, contract});
    if (failure == QStringLiteral("deposit")) {
        // A deposit of this contract exists already: the unique key refuses the second.
        db.exec(QStringLiteral("insert into 违章押金 (合同编号, 交纳金额) values (?, ?)"), {contract, 100});
    } else {
        // Renaming the table makes the ranking write fail while the other tables keep working.
        db.exec(QStringLiteral("alter table 租赁排名 rename to 租赁排名_x"));
    }
    SettlementInput in = settlementOf(900);
    in.takeDeposit = true;
    in.depositAmount = Money::fromDouble(400);
    QCOMPARE(Settlement::settlerental(in).message(), message);

    QCOMPARE(rentalState(db), QStringLiteral("未结算"));
    QCOMPARE(db.scalar(QStringLiteral("select 实收金额 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 0.0);
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 1000.0);
    QVERIFY(db.scalar(QStringLiteral("select count(*) from 车辆出租 where 实际还车时间 is null")).toLongLong() == 1);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A1")), QStringLiteral("租出"));
    QCOMPARE(vehicleMileage(db, QStringLiteral("京A1")), 10000.0);
    QCOMPARE(rowCount(db, QStringLiteral("分期结算")), 0);
    // The one row in the deposit case is the one inserted by the setup. In the ranking case even
    // the requested deposit must be gone.
    QCOMPARE(rowCount(db, QStringLiteral("违章押金")), failure == QStringLiteral("deposit") ? 1 : 0);
    // In the ranking case the table no longer exists under this name, so it can be counted only in
    // the deposit case.
    if (failure == QStringLiteral("deposit"))
        QCOMPARE(rowCount(db, QStringLiteral("租赁排名")), 0);
    QCOMPARE(openContractNumbers().value(), QStringList{contract});
}

void TestSettlement::settledOnlyOnce()
{
    ENGINE_DB(db);
    twoVehicleRental(db);
    QCOMPARE(Settlement::settlerental(settlementOf(900)).message(), QString());
    // A second workstation still showing the rental cannot settle it again.
    QCOMPARE(Settlement::settlerental(settlementOf(900)).message(), QStringLiteral("该合同号所属的租赁合同已经结算，无需再次结算！"));
    // Both ways of closing refuse a settled contract with the same words, so one cannot be used to
    // get past the other.
    QCOMPARE(Settlement::returnonaccount(settlementOf(900)).message(), QStringLiteral("该合同号所属的租赁合同已经结算，无需再次结算！"));
    // The count is still 1, so the two refused calls added nothing to the ranking.
    QCOMPARE(rankingRow(db, QStringLiteral("京A1"), QStringLiteral("2024-05-04")).value(0).toLongLong(), 1LL);
    SettlementInput missing = settlementOf(900);
    missing.contractNumber = QStringLiteral("2099010100001");
    QCOMPARE(Settlement::settlerental(missing).message(), QStringLiteral("结算失败！重新输入合同号！"));
}

// The three changes touch what a settlement is based on: the vehicles, the money received, and the
// agreed time with its rent. The updates have no where clause because the test holds one rental.
void TestSettlement::changedSinceReadIsRefused_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("change"); // what another workstation wrote after the form read the rental
    QTest::addColumn<bool>("settle");    // settle, or save a modification
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        const QString swapped = QStringLiteral("update 车辆出租 set 车牌号 = '京A1/京A3/'");
        const QString paid = QStringLiteral("update 车辆出租 set 实收金额 = 200, 状态 = '部分结算'");
        const QString renewed = QStringLiteral("update 车辆出租 set 还车时间 = '2024-05-05 09:00:00', 租金总计 = 1300");
        QTest::newRow(e + " settle after a vehicle swap") << engine << swapped << true;
        QTest::newRow(e + " settle after a payment") << engine << paid << true;
        QTest::newRow(e + " settle after a renewal") << engine << renewed << true;
        QTest::newRow(e + " modify after a payment") << engine << paid << false;
        QTest::newRow(e + " modify after a renewal") << engine << renewed << false;
    }
}

// The record read by the form travels along as loaded, and the save is refused when the stored
// rental has changed since. Here the read comes first, then the other workstation's update, then
// the save.
void TestSettlement::changedSinceReadIsRefused()
{
    ENGINE_DB(db);
    QFETCH(QString, change);
    QFETCH(bool, settle);
    twoVehicleRental(db);
    const Result<std::optional<RentalRecord>> read = findRental(contract);
    QVERIFY(read.ok() && read.value().has_value());
    db.exec(change);
    // Taken after the foreign change, so the later comparison proves that the refused save did not
    // overwrite it.
    const QVariantList before = rentalRow(db);
    if (settle) {
        SettlementInput in = settlementOf(900);
        in.loaded = read.value();
        QCOMPARE(Settlement::settlerental(in).message(), Settlement::changedText());
        QCOMPARE(Settlement::returnonaccount(in).message(), Settlement::changedText());
    } else {
        ModificationInput in;
        in.contractNumber = contract;
        in.received = Money::fromDouble(0);
        in.remark = QStringLiteral("改");
        in.loaded = read.value();
        QCOMPARE(Modification::savemodification(in).message(), Modification::changedText());
    }
    QCOMPARE(rentalRow(db), before);
    QCOMPARE(rowCount(db, QStringLiteral("租赁排名")), 0);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A2")), QStringLiteral("租出"));

    // Read again, the same save goes through.
    const Result<std::optional<RentalRecord>> fresh = findRental(contract);
    QVERIFY(fresh.ok() && fresh.value().has_value());
    if (settle) {
        SettlementInput in = settlementOf(900);
        in.loaded = fresh.value();
        QCOMPARE(Settlement::settlerental(in).message(), QString());
    } else {
        ModificationInput in;
        in.contractNumber = contract;
        in.remark = QStringLiteral("改");
        // The modification takes its vehicles from the fresh record, so that it keeps the plates
        // now stored. The null readings leave the odometers open.
        for (const QString &plate : fresh.value()->plates)
            in.vehicles << RentalVehicle{plate, QVariant()};
        in.loaded = fresh.value();
        QCOMPARE(Modification::savemodification(in).message(), QString());
    }
}

void TestSettlement::returnTimeTakenToTheSecond_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QTime>("returned");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        // Rounding 23:59:59.700 up would move the return to midnight and its ranking row to the
        // next day. Cutting off the fraction keeps both on 2024-05-04.
        QTest::newRow(e + " just before midnight") << engine << QTime(23, 59, 59, 700);
        QTest::newRow(e + " a fraction past noon") << engine << QTime(12, 30, 0, 999);
    }
}

// The return is stored to the whole second, and the ranking's day and hours are computed from
// what is stored: a deletion, which reads the stored time back, takes exactly that back.
void TestSettlement::returnTimeTakenToTheSecond()
{
    ENGINE_DB(db);
    QFETCH(QTime, returned);
    twoVehicleRental(db);
    SettlementInput in = settlementOf(1100);
    in.returnTime = QDateTime(start.date().addDays(3), returned);
    // Leaving out the milliseconds cuts the time down: 12:30:00.999 becomes 12:30:00, not
    // 12:30:01.
    const QDateTime stored(in.returnTime.date(), QTime(returned.hour(), returned.minute(), returned.second()));
    QCOMPARE(Settlement::settlerental(in).message(), QString());
    QCOMPARE(SqlRead::dateTime(db.scalar(QStringLiteral("select 实际还车时间 from 车辆出租"))), stored);
    const QString day = stored.date().toString(QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(rowCount(db, QStringLiteral("租赁排名")), 2);
    const QVariantList row = rankingRow(db, QStringLiteral("京A1"), day);
    QCOMPARE(row.value(0).toLongLong(), 1LL);
    // The tolerance covers floating-point error only. A leftover 0.7 seconds would be about 0.0002
    // hours, far above 1e-9.
    QVERIFY2(qAbs(row.value(1).toDouble() - hoursbetween(start, stored)) < 1e-9, qPrintable(row.value(1).toString()));

    QCOMPARE(RentalDeletion::deleterental(contract).message(), QString());
    for (const QString &plate : {QStringLiteral("京A1"), QStringLiteral("京A2")}) {
        const QVariantList left = rankingRow(db, plate, day);
        // Deleting the rental must take back the same count and hours under the same day. A row
        // left at zero and a row that is gone both read as 0 here.
        QCOMPARE(left.value(0).toLongLong(), 0LL);
        QVERIFY2(qAbs(left.value(1).toDouble()) < 1e-9, qPrintable(left.value(1).toString()));
    }
}

// The moc include belongs at the end because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestSettlement)
#include "tst_settlement.moc"
