#include "bookingsfixture.h"
#include "gjdlg.h"
#include "installments.h"
#include "messages.h"
#include "onaccount.h"
#include "paybystagesdlg.h"
#include "receiptreport.h"
#include "rentals.h"
#include "settlement.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestOnAccount : public QObject
{
    Q_OBJECT

private slots:
    void proposesAndPaysOff_data() { EngineDb::addRows(); }
    void proposesAndPaysOff();
    void refusesTextAmounts_data();
    void refusesTextAmounts();
    void installmentsKeepTheirHistory_data() { EngineDb::addRows(); }
    void installmentsKeepTheirHistory();
    void returnedOnAccountThenPaidOff_data() { EngineDb::addRows(); }
    void returnedOnAccountThenPaidOff();
    void depositAboveRentPaysOffAsProposed_data() { EngineDb::addRows(); }
    void depositAboveRentPaysOffAsProposed();
};

namespace {

const QString contract = QStringLiteral("2024050100001");

// A rental returned on account, as return and settlement leaves it.
void accountRental(const EngineDb &db, bool installments = false)
{
    addTwoVehicleRental(db, contract, 1000, 300, QStringLiteral("挂帐"));
    db.exec(QStringLiteral("update 车辆出租 set 实收金额 = 0, 续交金额 = 0, 抹零金额 = 0, 备注 = '旧备注', 分期结算 = ? "
                           "where 合同号 = ?"),
        {installments, contract});
}

} // namespace

void TestOnAccount::proposesAndPaysOff()
{
    ENGINE_DB(db);
    accountRental(db);
    addRental(db, QStringLiteral("2024050100002"), QStringLiteral("00001"), QStringLiteral("京A1/"),
        QDateTime::currentDateTime().addDays(-1), QDateTime::currentDateTime(), 500);
    ScriptedMessages messages;
    Tfrmgj form;
    QCOMPARE(form.windowTitle(), QStringLiteral("挂帐结算"));
    QCOMPARE(offeredNumbers(&form), QStringList{contract});
    QVERIFY(!child<QPushButton>(&form, "payoffButton")->isEnabled());
    QVERIFY(!child<QPushButton>(&form, "printButton")->isEnabled());

    // A rental still open is not on account.
    enterNumber(&form, QStringLiteral("2024050100002"));
    QCOMPARE(messages.lastKind(), Messages::Error);
    QCOMPARE(messages.lastText(), OnAccount::notFoundText());
    QVERIFY(!child<QPushButton>(&form, "payoffButton")->isEnabled());

    enterNumber(&form, contract);
    QCOMPARE(form.shownNumber(), contract);
    QCOMPARE(text(&form, "name"), QStringLiteral("王一"));
    QCOMPARE(text(&form, "rentTotal"), QStringLiteral("1000"));
    QCOMPARE(text(&form, "continued"), QStringLiteral("700"));
    QCOMPARE(text(&form, "writeOff"), QStringLiteral("0"));
    QCOMPARE(text(&form, "received"), QStringLiteral("1000"));
    QCOMPARE(text(&form, "remark"), QStringLiteral("旧备注"));
    QCOMPARE(form.focusWidget(), child<QLineEdit>(&form, "writeOff"));
    QVERIFY(child<QPushButton>(&form, "payoffButton")->isEnabled());

    child<QLineEdit>(&form, "continued")->setText(QStringLiteral("650"));
    child<QLineEdit>(&form, "writeOff")->setText(QStringLiteral("50"));
    child<QLineEdit>(&form, "received")->setText(QStringLiteral("950"));
    child<QLineEdit>(&form, "remark")->clear();
    QTest::mouseClick(child<QPushButton>(&form, "payoffButton"), Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("挂帐结算成功!"));
    QCOMPARE(stateOf(db, contract), QStringLiteral("已结算"));
    QCOMPARE(receivedOf(db, contract), 950.0);
    QCOMPARE(db.scalar(QStringLiteral("select 续交金额 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 650.0);
    QCOMPARE(db.scalar(QStringLiteral("select 抹零金额 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 50.0);
    QCOMPARE(getrentalremark(contract), QString());
    // Not paid in installments: no installment row.
    QCOMPARE(paymentCountOf(db, contract), 0);
    QVERIFY(offeredNumbers(&form).isEmpty());
    QVERIFY(!child<QPushButton>(&form, "payoffButton")->isEnabled());
    QVERIFY(child<QPushButton>(&form, "printButton")->isEnabled());

    const QList<ReceiptHalf> halves = receiptHalves(form.receiptSheet());
    QCOMPARE(halves.size(), 1);
    QCOMPARE(halves.first().receivedOf, QStringLiteral("京A1/京A2租金"));
    QCOMPARE(halves.first().amount, QStringLiteral("950"));

    // Paid off once only.
    AccountPayoff again{contract, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), {}};
    QCOMPARE(OnAccount::payoffaccount(again).message(), OnAccount::notFoundText());
    QCOMPARE(receivedOf(db, contract), 950.0);
    // Neither does the installment form offer it.
    Tfrmpaybystages payments;
    QVERIFY(!offeredNumbers(&payments).contains(contract));
}

void TestOnAccount::refusesTextAmounts_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (const char *field : {"continued", "writeOff", "received"}) {
            QStringList bad{QStringLiteral("1.2.3"), QStringLiteral("abc"), QStringLiteral("."), QString()};
            // Nothing is written off or received below 0; 续付金额 is below 0 when the deposit exceeds the rent.
            if (qstrcmp(field, "continued") != 0)
                bad << QStringLiteral("-5");
            for (const QString &typed : bad)
                QTest::addRow("%s %s '%s'", qPrintable(engine), field, qPrintable(typed))
                    << engine << QString::fromLatin1(field) << typed;
        }
}

void TestOnAccount::refusesTextAmounts()
{
    ENGINE_DB(db);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    accountRental(db, true);
    ScriptedMessages messages;
    Tfrmgj form;
    enterNumber(&form, contract);
    QLineEdit *edit = form.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    edit->setText(typed);
    QVERIFY(!form.payoffaccount());
    QCOMPARE(messages.lastKind(), Messages::Warning);
    const OnAccount::Field which = field == QStringLiteral("continued") ? OnAccount::Field::Continued
        : field == QStringLiteral("writeOff")                           ? OnAccount::Field::WriteOff
                                                                        : OnAccount::Field::Received;
    QCOMPARE(messages.lastText(), OnAccount::invalidText(which));
    QCOMPARE(form.focusWidget(), edit);
    QVERIFY(child<QPushButton>(&form, "payoffButton")->isEnabled());
    // Nothing written.
    QCOMPARE(stateOf(db, contract), QStringLiteral("挂帐"));
    QCOMPARE(receivedOf(db, contract), 0.0);
    QCOMPARE(db.scalar(QStringLiteral("select 续交金额 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 0.0);
    QCOMPARE(getrentalremark(contract), QStringLiteral("旧备注"));
    QCOMPARE(paymentCountOf(db, contract), 0);

    // The operation itself refuses the same.
    AccountPayoff payoff{contract, QStringLiteral("700"), QStringLiteral("0"), QStringLiteral("1000"), QStringLiteral("新")};
    (which == OnAccount::Field::Continued         ? payoff.continued
            : which == OnAccount::Field::WriteOff ? payoff.writeOff
                                                  : payoff.received)
        = typed;
    QCOMPARE(OnAccount::payoffaccount(payoff).message(), OnAccount::invalidText(which));
    QCOMPARE(stateOf(db, contract), QStringLiteral("挂帐"));
    QCOMPARE(getrentalremark(contract), QStringLiteral("旧备注"));
}

void TestOnAccount::installmentsKeepTheirHistory()
{
    ENGINE_DB(db);
    accountRental(db, true);
    db.exec(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values (?, ?, 200)"),
        {contract, Session::bast().dateValue(QDate(2024, 5, 2))});
    AccountPayoff payoff{contract, QStringLiteral("700"), QStringLiteral("0"), QStringLiteral("800"), {}};
    QVERIFY(OnAccount::payoffaccount(payoff).ok());
    QCOMPARE(stateOf(db, contract), QStringLiteral("已结算"));
    QCOMPARE(paymentCountOf(db, contract), 2);
    // Today's row is what was paid now: the rows add up to 实收金额 (found by the stress run).
    QCOMPARE(db.scalar(QStringLiteral("select 结算金额 from 分期结算 where 关联合同 = ? and 结算日期 = ?"),
                   {contract, Session::bast().dateValue(QDate::currentDate())})
                 .toDouble(),
        600.0);
    QCOMPARE(db.scalar(QStringLiteral("select sum(结算金额) from 分期结算 where 关联合同 = ?"), {contract}).toDouble(), 800.0);
}

void TestOnAccount::returnedOnAccountThenPaidOff()
{
    ENGINE_DB(db);
    addTwoVehicleRental(db, contract, 1000, 300);
    SettlementInput input;
    input.contractNumber = contract;
    input.returnTime = QDateTime::currentDateTime();
    input.amountDue = Money::fromDouble(1000);
    input.vehicles = {{QStringLiteral("京A1"), {}}, {QStringLiteral("京A2"), {}}};
    input.operatorName = QStringLiteral("测试员");
    QVERIFY(Settlement::returnonaccount(input).ok());
    QCOMPARE(stateOf(db, contract), QStringLiteral("挂帐"));
    QCOMPARE(OnAccount::accountContractNumbers(), QStringList{contract});

    const Result<std::optional<RentalRecord>> found = OnAccount::findAccount(contract);
    QVERIFY(found.ok() && found.value());
    const AccountProposal proposal = OnAccount::propose(*found.value());
    QCOMPARE(proposal.continued, QStringLiteral("700"));
    QCOMPARE(proposal.received, QStringLiteral("1000"));
    QVERIFY(OnAccount::payoffaccount({contract, proposal.continued, proposal.writeOff, proposal.received, QStringLiteral("付清")})
                .ok());
    QCOMPARE(stateOf(db, contract), QStringLiteral("已结算"));
    QCOMPARE(receivedOf(db, contract), 1000.0);
    QCOMPARE(getrentalremark(contract), QStringLiteral("付清"));
    QVERIFY(OnAccount::accountContractNumbers().isEmpty());
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A1")), QStringLiteral("待租"));
}

void TestOnAccount::depositAboveRentPaysOffAsProposed()
{
    ENGINE_DB(db);
    // The deposit exceeds the rent: the proposal of 续付金额 is below 0, and the form takes it
    // as proposed, though the operator cannot type a sign himself.
    addTwoVehicleRental(db, contract, 1000, 1300, QStringLiteral("挂帐"));
    db.exec(QStringLiteral("update 车辆出租 set 实收金额 = 0, 续交金额 = 0, 抹零金额 = 0 where 合同号 = ?"), {contract});
    ScriptedMessages messages;
    Tfrmgj form;
    enterNumber(&form, contract);
    QCOMPARE(text(&form, "continued"), QStringLiteral("-300"));
    QTest::mouseClick(child<QPushButton>(&form, "payoffButton"), Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("挂帐结算成功!"));
    QCOMPARE(stateOf(db, contract), QStringLiteral("已结算"));
    QCOMPARE(db.scalar(QStringLiteral("select 续交金额 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), -300.0);
}

QTEST_MAIN(TestOnAccount)
#include "tst_onaccount.moc"
