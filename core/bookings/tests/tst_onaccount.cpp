/*
 * Follows contracts returned on account (挂帐) until they are paid off, with and without
 * installments before. The first test starts from a contract already on account and varies the
 * received amount given to payoffaccount. The second goes the whole way: rental, optional
 * installment, return on account, look-up, proposal, pay-off. In both, the installment rows have
 * to add up to the received amount once a contract that had installments is settled.
 */
#include "accountrows.h"
#include "bookingsrows.h"
#include "installments.h"
#include "onaccount.h"
#include "rentals.h"
#include "settlement.h"

#include <QTest>

class TestOnAccount : public QObject
{
    Q_OBJECT

private slots:
    void installmentsKeepTheirHistory_data();
    void installmentsKeepTheirHistory();
    void returnedOnAccountThenPaidOff_data();
    void returnedOnAccountThenPaidOff();
};

void TestOnAccount::installmentsKeepTheirHistory_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<double>("today"); // the installment row of today, 0 for none
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        // The received amount is the total for the contract: 800 less the 200 already paid leaves
        // a new row of 600.
        QTest::newRow(e + " the rest paid now") << engine << QStringLiteral("800") << QString() << 600.0;
        // A total of 200 equals what the installments brought in, so the contract is settled
        // without a new row.
        QTest::newRow(e + " nothing more received") << engine << QStringLiteral("200") << QString() << 0.0;
        // A total below the 200 already paid is refused, and the text names that sum.
        QTest::newRow(e + " less than the installments")
            << engine << QStringLiteral("150") << QStringLiteral("实收金额不能少于已经分期付款的200.00元，请您重新填写！") << 0.0;
    }
}

void TestOnAccount::installmentsKeepTheirHistory()
{
    ENGINE_DB(db);
    QFETCH(QString, received);
    QFETCH(QString, refusal);
    QFETCH(double, today);
    accountRental(db, true);
    // The row is inserted directly because a contract on account takes no installments through
    // payinstallment. Its past date keeps it apart from a row written today.
    db.exec(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values (?, ?, 200)"),
        {contract, Session::bast().dateValue(QDate(2024, 5, 2))});
    // The amounts are text and not Money. Between the rows of this test the received amount is the
    // one field that changes.
    AccountPayoff payoff{contract, QStringLiteral("700"), QStringLiteral("0"), received, {}};
    QCOMPARE(OnAccount::payoffaccount(payoff).message(), refusal);
    // A refused pay-off leaves the contract on account.
    QCOMPARE(stateOf(db, contract), refusal.isEmpty() ? QStringLiteral("已结算") : QStringLiteral("挂帐"));
    // Today's row is what was paid now, none when nothing was: the rows add up to 实收金额
    // (found by the stress run).
    QCOMPARE(paymentCountOf(db, contract), today > 0 ? 2 : 1);
    // No row of zero or less may be written, neither for the 200 that adds nothing nor for the
    // refused 150.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 分期结算 where 结算金额 <= 0")).toLongLong(), 0LL);
    if (today > 0)
        QCOMPARE(db.scalar(QStringLiteral("select 结算金额 from 分期结算 where 关联合同 = ? and 结算日期 = ?"),
                       {contract, Session::bast().dateValue(QDate::currentDate())})
                     .toDouble(),
            today);
    // Once settled, the two sums agree: 200 + 600 = 800 in the first row, 200 = 200 in the second.
    if (refusal.isEmpty())
        QCOMPARE(paymentsOf(db, contract), receivedOf(db, contract));
}

void TestOnAccount::returnedOnAccountThenPaidOff_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<double>("paid");
    QTest::addColumn<QString>("continued");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        // The expected figure is the 1000 rent less the 300 given to addTwoVehicleRental and less
        // what was paid before: 700 here, and 400 in the row with 300 in installments.
        QTest::newRow(e + " nothing paid before") << engine << 0.0 << QStringLiteral("700");
        QTest::newRow(e + " installments before") << engine << 300.0 << QStringLiteral("400");
    }
}

void TestOnAccount::returnedOnAccountThenPaidOff()
{
    ENGINE_DB(db);
    QFETCH(double, paid);
    QFETCH(QString, continued);
    addTwoVehicleRental(db, contract, 1000, 300);
    // The installment turns the contract to 部分结算, so the return is tried both from an open and
    // from a partly paid contract. It is dated yesterday to stay apart from today's pay-off.
    if (paid > 0) {
        QVERIFY(Installments::payinstallment(contract, QDate::currentDate().addDays(-1), Money::fromDouble(paid)).ok());
        QCOMPARE(stateOf(db, contract), QStringLiteral("部分结算"));
    }
    // As the settlement form works it out: the rent not paid yet.
    SettlementInput input;
    input.contractNumber = contract;
    input.returnTime = QDateTime::currentDateTime();
    // 1000 or 700; this rest must not replace the contract's rent, which is read back below as
    // 1000.
    input.amountDue = Money::fromDouble(1000 - paid);
    input.vehicles = {{QStringLiteral("京A1"), {}}, {QStringLiteral("京A2"), {}}};
    input.operatorName = QStringLiteral("测试员");
    QVERIFY(Settlement::returnonaccount(input).ok());
    QCOMPARE(stateOf(db, contract), QStringLiteral("挂帐"));
    // The contract keeps its rent and what installments brought in.
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 1000.0);
    QCOMPARE(receivedOf(db, contract), paid);
    QCOMPARE(OnAccount::accountContractNumbers().value(), QStringList{contract});
    // Neither can its payments be changed or deleted now.
    const QVariant payment = db.scalar(QStringLiteral("select min(id) from 分期结算 where 关联合同 = ?"), {contract});
    // With nothing paid there is no row and min(id) is null, so these checks are left to the other
    // data row.
    if (paid > 0) {
        QCOMPARE(Installments::editinstallment(payment, QDate::currentDate(), Money::fromDouble(100)).message(),
            Installments::editOnAccountText());
        QCOMPARE(Installments::deleteinstallment(payment).message(), Installments::deleteOnAccountText());
        QCOMPARE(paymentsOf(db, contract), paid);
    }

    const Result<std::optional<RentalRecord>> found = OnAccount::findAccount(contract);
    // The call must have succeeded before its value is read, and the value must hold a record
    // before it is dereferenced below.
    QVERIFY(found.ok() && found.value());
    const AccountProposal proposal = OnAccount::propose(*found.value());
    QCOMPARE(proposal.continued, continued);
    QVERIFY(!proposal.refund);
    // The proposed total is 1000 in both rows, as it includes the installments already received.
    QCOMPARE(proposal.received, QStringLiteral("1000"));
    // The pay-off takes its own proposal.
    AccountPayoff payoff{contract, proposal.continued, proposal.writeOff, proposal.received, QStringLiteral("付清")};
    // An empty message means that the pay-off was accepted.
    QCOMPARE(OnAccount::payoffaccount(payoff).message(), QString());
    QCOMPARE(stateOf(db, contract), QStringLiteral("已结算"));
    QCOMPARE(receivedOf(db, contract), 1000.0);
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 1000.0);
    // A contract without earlier installments gets no installment row at its pay-off, so the sum
    // stays 0. With them, the 300 is filled up to 1000.
    QCOMPARE(paymentsOf(db, contract), paid > 0 ? 1000.0 : 0.0);
    QCOMPARE(getrentalremark(contract), QStringLiteral("付清"));
    QVERIFY(OnAccount::accountContractNumbers().value().isEmpty());
    // The vehicle can be rented again after the return.
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A1")), QStringLiteral("待租"));
    // A settled contract's payments stay as they are too.
    if (paid > 0) {
        // The same payment as before is refused again, now with the text for a settled contract
        // and not the one for a contract on account.
        QCOMPARE(Installments::deleteinstallment(payment).message(), Installments::deleteSettledText());
        QCOMPARE(Installments::editinstallment(payment, QDate::currentDate(), Money::fromDouble(100)).message(),
            Installments::editSettledText());
        QCOMPARE(receivedOf(db, contract), 1000.0);
    }
}

QTEST_MAIN(TestOnAccount)
#include "tst_onaccount.moc"
