/*
 * Checks that paying rent in parts keeps three things in step: the payment rows in 分期结算, the
 * received amount on the contract and the contract's state. The tests pay, edit and delete through
 * Installments, then read the tables back through small helpers and compare the sums. One contract
 * number is shared by all the tests, and each adds its own rental for it first. The last test
 * carries a partly paid contract on into Settlement, which has to add the remaining rent as a
 * further payment and close the contract to more.
 */
#include "bookingsrows.h"
#include "installments.h"
#include "settlement.h"

#include <QTest>

class TestInstallments : public QObject
{
    Q_OBJECT

private slots:
    void runningFigures_data() { EngineDb::addRows(); }
    void runningFigures();
    void paymentStates_data();
    void paymentStates();
    void editAndDeleteKeepReceivedTheSum_data() { EngineDb::addRows(); }
    void editAndDeleteKeepReceivedTheSum();
    void paidInPartsThenSettled_data() { EngineDb::addRows(); }
    void paidInPartsThenSettled();
};

namespace {

const QString contract = QStringLiteral("2024050100001");

// Finds a payment by its amount, so the amounts within the contract must differ when this is
// called. After an edit the row answers to its new amount, which is why a test that edits and goes
// on using a payment keeps its id.
QVariant paymentId(const EngineDb &db, double amount)
{
    return db.scalar(QStringLiteral("select id from 分期结算 where 关联合同 = ? and 结算金额 = ?"), {contract, amount});
}

} // namespace

void TestInstallments::runningFigures()
{
    ENGINE_DB(db);
    addTwoVehicleRental(db, contract, 1000);
    // The rent is passed in by the caller, and the balance is that rent less the payments found.
    Result<InstallmentFigures> f = Installments::figures(contract, Money::fromDouble(1000));
    QVERIFY(f.ok());
    QCOMPARE(f->count, 0);
    QCOMPARE(f->paid, Money());
    QCOMPARE(f->balance, Money::fromDouble(1000));

    QVERIFY(Installments::payinstallment(contract, QDate::currentDate(), Money::fromDouble(400)).ok());
    QVERIFY(Installments::payinstallment(contract, QDate::currentDate(), Money::fromDouble(250.5)).ok());
    // The figures are a snapshot, so they are read again after the payments: 400 + 250.5 = 650.5
    // paid, leaving 349.5.
    f = Installments::figures(contract, Money::fromDouble(1000));
    QCOMPARE(f->count, 2);
    QCOMPARE(f->paid, Money::fromDouble(650.5));
    QCOMPARE(f->balance, Money::fromDouble(349.5));
    // Paying beyond the rent is taken; the balance turns negative.
    QVERIFY(Installments::payinstallment(contract, QDate::currentDate(), Money::fromDouble(500)).ok());
    f = Installments::figures(contract, Money::fromDouble(1000));
    // 1000 - 1150.5 = -150.5; the balance is not held at zero.
    QCOMPARE(f->balance, Money::fromDouble(-150.5));
    QCOMPARE(receivedOf(db, contract), 1150.5);
}

// Covers the four contract states: the two that take a payment have an empty refusal, the other
// two each have a text of their own.
void TestInstallments::paymentStates_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("refusal"); // empty: taken
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toLatin1();
        QTest::newRow(e + " open") << engine << QStringLiteral("未结算") << QString();
        QTest::newRow(e + " partly paid") << engine << QStringLiteral("部分结算") << QString();
        QTest::newRow(e + " on account") << engine << QStringLiteral("挂帐") << Settlement::onAccountText();
        QTest::newRow(e + " settled") << engine << QStringLiteral("已结算") << Installments::settledText();
    }
}

void TestInstallments::paymentStates()
{
    ENGINE_DB(db);
    QFETCH(QString, state);
    QFETCH(QString, refusal);
    addTwoVehicleRental(db, contract, 1000, 300, state);
    // The contract starts with 100 received but no payment row behind it. A payment of 200 must
    // give 300, which shows that it is added to the stored figure; a sum over the rows would give
    // 200.
    db.exec(QStringLiteral("update 车辆出租 set 实收金额 = 100 where 合同号 = ?"), {contract});
    const Outcome paid = Installments::payinstallment(contract, QDate(2024, 5, 3), Money::fromDouble(200));
    QCOMPARE(paid.message(), refusal);
    if (refusal.isEmpty()) {
        // An open contract moves to 部分结算 with its first payment, and a partly paid one stays
        // there.
        QCOMPARE(stateOf(db, contract), QStringLiteral("部分结算"));
        QVERIFY(installmentMarkOf(db, contract));
        QCOMPARE(receivedOf(db, contract), 300.0);
        QCOMPARE(paymentCountOf(db, contract), 1);
        // The query has no condition and relies on the payment just counted being the single row
        // in the table.
        QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 结算日期 from 分期结算"))), QDate(2024, 5, 3));
    } else {
        // A refusal must leave the state, the installment mark, the received amount and the
        // payment rows as they were.
        QCOMPARE(stateOf(db, contract), state);
        QVERIFY(!installmentMarkOf(db, contract));
        QCOMPARE(receivedOf(db, contract), 100.0);
        QCOMPARE(paymentCountOf(db, contract), 0);
    }
    // Only open and partly paid contracts are offered.
    QCOMPARE(Installments::payableContractNumbers().value().contains(contract), refusal.isEmpty());
    // A contract number that does not exist gets its own text, distinct from those for a closed
    // contract.
    QCOMPARE(Installments::payinstallment(QStringLiteral("2099010100001"), QDate::currentDate(), Money::fromDouble(1)).message(),
        Installments::notFoundText());
}

void TestInstallments::editAndDeleteKeepReceivedTheSum()
{
    ENGINE_DB(db);
    addTwoVehicleRental(db, contract, 1000);
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 2), Money::fromDouble(100)).ok());
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 3), Money::fromDouble(300)).ok());
    QCOMPARE(receivedOf(db, contract), 400.0);

    // The id is taken before the edit, since the row can no longer be found by 100 once it holds
    // 150.
    const QVariant first = paymentId(db, 100);
    QVERIFY(Installments::editinstallment(first, QDate(2024, 5, 4), Money::fromDouble(150)).ok());
    // The edit moves the received amount by the difference: 400 - 100 + 150 = 450.
    QCOMPARE(receivedOf(db, contract), 450.0);
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 结算日期 from 分期结算 where id = ?"), {first})), QDate(2024, 5, 4));
    // An amount of zero is refused, and the received amount stays at 450.
    QVERIFY(!Installments::editinstallment(first, QDate(2024, 5, 4), Money()).ok());
    QCOMPARE(receivedOf(db, contract), 450.0);

    // The deletion takes the row's amount back off the contract: 450 - 300 = 150.
    QVERIFY(Installments::deleteinstallment(paymentId(db, 300)).ok());
    QCOMPARE(receivedOf(db, contract), 150.0);
    QVERIFY(Installments::deleteinstallment(first).ok());
    // The last payment gone: nothing received, still partly paid and marked.
    QCOMPARE(receivedOf(db, contract), 0.0);
    QCOMPARE(stateOf(db, contract), QStringLiteral("部分结算"));
    QVERIFY(installmentMarkOf(db, contract));

    // A settled contract's payments, or those of one on account, can be neither changed nor
    // deleted: its amounts and rankings were worked out from them.
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 5), Money::fromDouble(200)).ok());
    const QVariant last = paymentId(db, 200);
    // The state is set directly in the table, so the payment of 200 is still in place for both
    // passes and the state is the one thing that differs between them.
    for (const QString &state : {QStringLiteral("已结算"), QStringLiteral("挂帐")}) {
        const bool settled = state == QStringLiteral("已结算");
        db.exec(QStringLiteral("update 车辆出租 set 状态 = ? where 合同号 = ?"), {state, contract});
        QCOMPARE(Installments::editinstallment(last, QDate(2024, 5, 5), Money::fromDouble(50)).message(),
            settled ? Installments::editSettledText() : Installments::editOnAccountText());
        QCOMPARE(Installments::deleteinstallment(last).message(),
            settled ? Installments::deleteSettledText() : Installments::deleteOnAccountText());
        // The row count, the sum of the rows and the contract's received amount are checked apart,
        // so a change to one table alone would show.
        QCOMPARE(paymentCountOf(db, contract), 1);
        QCOMPARE(paymentsOf(db, contract), 200.0);
        QCOMPARE(receivedOf(db, contract), 200.0);
    }
}

void TestInstallments::paidInPartsThenSettled()
{
    ENGINE_DB(db);
    addTwoVehicleRental(db, contract, 1000);
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 2), Money::fromDouble(200)).ok());
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 3), Money::fromDouble(300)).ok());
    // The history is altered before settling: the 200 is deleted and the 300 becomes 350, so the
    // settlement has to work from the current rows and not from what was first paid.
    QVERIFY(Installments::deleteinstallment(paymentId(db, 200)).ok());
    QVERIFY(Installments::editinstallment(paymentId(db, 300), QDate(2024, 5, 3), Money::fromDouble(350)).ok());
    QCOMPARE(receivedOf(db, contract), 350.0);

    // Settled at return: the rest is paid as one more installment dated that day.
    const std::optional<RentalRecord> rental = readRental(contract);
    // The record is optional and is dereferenced below, so it must be present before going on.
    QVERIFY(rental);
    // 1000 rent less the 350 received leaves 650.
    QCOMPARE(unpaidRent(*rental), Money::fromDouble(650));
    SettlementInput input;
    input.contractNumber = contract;
    input.returnTime = QDateTime::currentDateTime();
    // The amount due and the amount received are both the unpaid rest, so the contract can be
    // closed without a remainder.
    input.amountDue = unpaidRent(*rental);
    input.received = unpaidRent(*rental);
    input.vehicles = {{QStringLiteral("京A1"), {}}, {QStringLiteral("京A2"), {}}};
    input.operatorName = QStringLiteral("测试员");
    QVERIFY(Settlement::settlerental(input).ok());
    QCOMPARE(stateOf(db, contract), QStringLiteral("已结算"));
    // The edited payment of 350 and the one the settlement added.
    QCOMPARE(paymentCountOf(db, contract), 2);
    // Today's date singles out the settlement's row, as the other payment is dated 3 May 2024. The
    // date is bound through Session::bast() so that it takes the form the current engine compares
    // with.
    QCOMPARE(db.scalar(QStringLiteral("select 结算金额 from 分期结算 where 关联合同 = ? and 结算日期 = ?"),
                   {contract, Session::bast().dateValue(QDate::currentDate())})
                 .toDouble(),
        650.0);
    // Both sides must come to 350 + 650 = 1000.
    QCOMPARE(receivedOf(db, contract), paymentsOf(db, contract));
    // The contract keeps its rent, not the rest that was due at return.
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 1000.0);
    // Closed to payments now.
    QCOMPARE(Installments::payinstallment(contract, QDate::currentDate(), Money::fromDouble(1)).message(),
        Installments::settledText());
}

QTEST_MAIN(TestInstallments)
#include "tst_installments.moc"
