/*
 * Exercises the pay-off of rentals returned on account (state 挂帐), through the dialogs and through
 * the OnAccount, Settlement and Installments functions, and compares the results with what the
 * database then holds. A test stores its rental, opens a form or calls a function, then reads back
 * the state, the amounts, the remark and the installment rows. An accepted pay-off moves the
 * rental to 已结算, while a refused one has to leave it at 挂帐. Messages are captured before a form is
 * built, because several forms report failed reads from their constructor. The tests insert the
 * same contract number again and again, so each run needs a database without the rows of the one
 * before.
 */
#include "deductionreasonsdlg.h"
#include "bookingcancellationdlg.h"
#include "bookingsfixture.h"
#include "depositprocessingdlg.h"
#include "onaccountsettlementdlg.h"
#include "installments.h"
#include "messages.h"
#include "onaccount.h"
#include "installmentpaymentdlg.h"
#include "receiptreport.h"
#include "rentals.h"
#include "settlement.h"
#include "violationdeposits.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// QtTest runs the private slots. One ending in _data fills the table for the test of the same
// name, which then runs once per row. Keep the engine column when editing a table: the test bodies
// leave the choice of engine to ENGINE_DB.
class TestOnAccount : public QObject
{
    Q_OBJECT

private slots:
    void proposesAndPaysOff_data() { EngineDb::addRows(); }
    void proposesAndPaysOff();
    void refusesTextAmounts_data();
    void refusesTextAmounts();
    void installmentsKeepTheirHistory_data();
    void installmentsKeepTheirHistory();
    void returnedOnAccountThenPaidOff_data();
    void returnedOnAccountThenPaidOff();
    void depositAboveRentPaysOffAsProposed_data() { EngineDb::addRows(); }
    void depositAboveRentPaysOffAsProposed();
    void failedReadsAreTold_data();
    void failedReadsAreTold();
};

namespace {

const QString contract = QStringLiteral("2024050100001");

// A rental returned on account, as return and settlement leaves it.
void accountRental(const EngineDb &db, bool installments = false)
{
    // Rent 1000 and deposit 300 leave 700 to pay, the figure the tests expect as 续交金额.
    addTwoVehicleRental(db, contract, 1000, 300, QStringLiteral("挂帐"));
    // The amounts start at 0, so a test can tell a written value from an untouched one. The 分期结算
    // flag decides about installment rows: without it the pay-off adds none, with it one is added
    // for what is received beyond the earlier rows.
    db.exec(QStringLiteral("update 车辆出租 set 实收金额 = 0, 续交金额 = 0, 抹零金额 = 0, 备注 = '旧备注', 分期结算 = ? "
                           "where 合同号 = ?"),
        {installments, contract});
}

} // namespace

// Takes the form through one complete pay-off: nothing chosen, a wrong number, the proposal,
// changed amounts, the receipt, and a second attempt that must fail.
void TestOnAccount::proposesAndPaysOff()
{
    ENGINE_DB(db);
    accountRental(db);
    // Stored without the state 挂帐, so this rental must be missing from the offered numbers and be
    // refused when its number is typed.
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

    // The form fills in a proposal: 1000 rent less 300 deposit gives 700 still to pay, nothing is
    // written off, and 1000 is received in total, deposit included.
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

    // The changed amounts still add up: 650 paid now and the 300 deposit make 950 received, and 50
    // written off completes the rent of 1000. They differ from the proposal, so the database
    // checks below show that the typed values were stored.
    child<QLineEdit>(&form, "continued")->setText(QStringLiteral("650"));
    child<QLineEdit>(&form, "writeOff")->setText(QStringLiteral("50"));
    child<QLineEdit>(&form, "received")->setText(QStringLiteral("950"));
    // An emptied remark is a valid entry and must replace the old one, not leave it standing.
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
    // The paid contract drops out of the list and the buttons change over: paying is blocked, and
    // the receipt of the contract just paid can be printed.
    QVERIFY(offeredNumbers(&form).isEmpty());
    QVERIFY(!child<QPushButton>(&form, "payoffButton")->isEnabled());
    QVERIFY(child<QPushButton>(&form, "printButton")->isEnabled());

    const QList<ReceiptHalf> halves = receiptHalves(form.receiptSheet());
    QCOMPARE(halves.size(), 1);
    QCOMPARE(halves.first().receivedOf, QStringLiteral("京A1/京A2租金"));
    // The receipt shows the received amount as typed, neither the rent nor the proposed 1000.
    QCOMPARE(halves.first().amount, QStringLiteral("950"));

    // Paid off once only.
    AccountPayoff again{contract, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), {}};
    // Called directly, as the form's button is disabled by now. The amounts 1, 0 and 1 are valid
    // numbers, so the refusal comes from the contract no longer being on account.
    QCOMPARE(OnAccount::payoffaccount(again).message(), OnAccount::notFoundText());
    QCOMPARE(receivedOf(db, contract), 950.0);
    // Neither does the installment form offer it.
    Tfrmpaybystages payments;
    QVERIFY(!offeredNumbers(&payments).contains(contract));
}

// Two engines, three fields and five texts make 30 rows. The field names are the object names of
// the form's line edits, by which the test finds them.
void TestOnAccount::refusesTextAmounts_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (const char *field : {"continued", "writeOff", "received"}) {
            // Nothing is owed, written off or received below 0: a deposit beyond the rent is a refund.
            const QStringList bad{QStringLiteral("1.2.3"), QStringLiteral("abc"), QStringLiteral("."), QString(), QStringLiteral("-5")};
            for (const QString &typed : bad)
                QTest::addRow("%s %s '%s'", qPrintable(engine), field, qPrintable(typed))
                    << engine << QString::fromLatin1(field) << typed;
        }
}

// Sends each bad text through the form and then straight to the operation: both must refuse it
// with the same message and leave the rental as it was.
void TestOnAccount::refusesTextAmounts()
{
    ENGINE_DB(db);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    // With the installment flag set, a pay-off accepted by mistake would add an installment row
    // too, so the count of 0 below really tests something.
    accountRental(db, true);
    ScriptedMessages messages;
    Tfrmgj form;
    enterNumber(&form, contract);
    QLineEdit *edit = form.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    // setText is not held back by a validator, so the text reaches the check made by the pay-off
    // itself.
    edit->setText(typed);
    QVERIFY(!form.payoffaccount());
    QCOMPARE(messages.lastKind(), Messages::Warning);
    // Whatever is not continued or writeOff counts as Received, so another field name in the table
    // needs its own case here.
    const OnAccount::Field which = field == QStringLiteral("continued") ? OnAccount::Field::Continued
        : field == QStringLiteral("writeOff")                           ? OnAccount::Field::WriteOff
                                                                        : OnAccount::Field::Received;
    QCOMPARE(messages.lastText(), OnAccount::invalidText(which));
    // Focus has to land on the field at fault and the button has to stay enabled, so the operator
    // can correct the amount and try again.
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
    // Only one of the valid amounts 700, 0 and 1000 was replaced, so the message must be about
    // that one. The new remark differs from the stored one and would betray a write made before
    // the check.
    QCOMPARE(OnAccount::payoffaccount(payoff).message(), OnAccount::invalidText(which));
    QCOMPARE(stateOf(db, contract), QStringLiteral("挂帐"));
    QCOMPARE(getrentalremark(contract), QStringLiteral("旧备注"));
}

void TestOnAccount::installmentsKeepTheirHistory_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<double>("today"); // the installment row of today, 0 for none
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        // 200 was paid earlier, so 800 received in total leaves 800 - 200 = 600 for today's row.
        QTest::newRow(e + " the rest paid now") << engine << QStringLiteral("800") << QString() << 600.0;
        // The total equals what was already paid: 200 - 200 = 0. This is accepted, but leaves
        // nothing to record for today.
        QTest::newRow(e + " nothing more received") << engine << QStringLiteral("200") << QString() << 0.0;
        // 150 is below the 200 on record. Accepting it would make the rows exceed 实收金额.
        QTest::newRow(e + " less than the installments")
            << engine << QStringLiteral("150") << QStringLiteral("实收金额不能少于已经分期付款的200.00元，请您重新填写！") << 0.0;
    }
}

// The received amount is a running total, not today's payment. The pay-off has to split off what
// earlier installments brought in and record only the difference.
void TestOnAccount::installmentsKeepTheirHistory()
{
    ENGINE_DB(db);
    QFETCH(QString, received);
    QFETCH(QString, refusal);
    QFETCH(double, today);
    accountRental(db, true);
    // Inserted straight into the table while 实收金额 stays 0, so the 200.00 named in the refusal must
    // come from the installment rows. The old date keeps this row apart from the one the pay-off
    // writes for today.
    db.exec(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values (?, ?, 200)"),
        {contract, Session::bast().dateValue(QDate(2024, 5, 2))});
    AccountPayoff payoff{contract, QStringLiteral("700"), QStringLiteral("0"), received, {}};
    // An empty message means success, so one comparison covers accepted and refused rows. The
    // pay-off does not insist that the amounts add up: 800 received is accepted beside 700
    // continued and a deposit of 300.
    QCOMPARE(OnAccount::payoffaccount(payoff).message(), refusal);
    QCOMPARE(stateOf(db, contract), refusal.isEmpty() ? QStringLiteral("已结算") : QStringLiteral("挂帐"));
    // Today's row is what was paid now, none when nothing was: the rows add up to 实收金额
    // (found by the stress run).
    QCOMPARE(paymentCountOf(db, contract), today > 0 ? 2 : 1);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 分期结算 where 结算金额 <= 0")).toLongLong(), 0LL);
    if (today > 0)
        QCOMPARE(db.scalar(QStringLiteral("select 结算金额 from 分期结算 where 关联合同 = ? and 结算日期 = ?"),
                       {contract, Session::bast().dateValue(QDate::currentDate())})
                     .toDouble(),
            today);
    // Before the pay-off the rows hold 200 and 实收金额 holds 0, so the two can agree only after an
    // accepted one: 200 + 600 = 800, or 200 alone.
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
        // 1000 rent less the 300 deposit.
        QTest::newRow(e + " nothing paid before") << engine << 0.0 << QStringLiteral("700");
        // The installment comes off as well: 1000 - 300 - 300 = 400.
        QTest::newRow(e + " installments before") << engine << 300.0 << QStringLiteral("400");
    }
}

// Follows one contract from open, with or without 部分结算 in between, through 挂帐 to 已结算. It goes
// through returnonaccount instead of accountRental, so the pay-off works on what a return really
// writes.
void TestOnAccount::returnedOnAccountThenPaidOff()
{
    ENGINE_DB(db);
    QFETCH(double, paid);
    QFETCH(QString, continued);
    addTwoVehicleRental(db, contract, 1000, 300);
    if (paid > 0) {
        // Dated yesterday, which keeps this payment apart from the row the pay-off adds.
        QVERIFY(Installments::payinstallment(contract, QDate::currentDate().addDays(-1), Money::fromDouble(paid)).ok());
        QCOMPARE(stateOf(db, contract), QStringLiteral("部分结算"));
    }
    // As the settlement form works it out: the rent not paid yet.
    SettlementInput input;
    input.contractNumber = contract;
    input.returnTime = QDateTime::currentDateTime();
    // 1000, or 1000 - 300 = 700 after the installment. The deposit is not taken off here; the
    // proposal does that later.
    input.amountDue = Money::fromDouble(1000 - paid);
    input.vehicles = {{QStringLiteral("京A1"), {}}, {QStringLiteral("京A2"), {}}};
    input.operatorName = QStringLiteral("测试员");
    QVERIFY(Settlement::returnonaccount(input).ok());
    QCOMPARE(stateOf(db, contract), QStringLiteral("挂帐"));
    // The contract keeps its rent and what installments brought in.
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 1000.0);
    // Returning on account adds neither the deposit nor the amount due to 实收金额: it stays at 0 or
    // 300.
    QCOMPARE(receivedOf(db, contract), paid);
    QCOMPARE(OnAccount::accountContractNumbers().value(), QStringList{contract});
    // Neither can its payments be changed or deleted now.
    const QVariant payment = db.scalar(QStringLiteral("select min(id) from 分期结算 where 关联合同 = ?"), {contract});
    // Without installments min(id) is null, so there is no payment to test. The id is read before
    // the pay-off adds its own row, so the checks at the end still mean the first installment.
    if (paid > 0) {
        QCOMPARE(Installments::editinstallment(payment, QDate::currentDate(), Money::fromDouble(100)).message(),
            Installments::editOnAccountText());
        QCOMPARE(Installments::deleteinstallment(payment).message(), Installments::deleteOnAccountText());
        QCOMPARE(paymentsOf(db, contract), paid);
    }

    const Result<std::optional<RentalRecord>> found = OnAccount::findAccount(contract);
    // ok() rules out a failed read and the inner value a contract not found. QVERIFY leaves the
    // test when either is missing, so the dereference below has a record.
    QVERIFY(found.ok() && found.value());
    const AccountProposal proposal = OnAccount::propose(*found.value());
    QCOMPARE(proposal.continued, continued);
    QVERIFY(!proposal.refund);
    // The total is the same either way: 300 deposit + 700, or 300 deposit + 300 installment + 400.
    QCOMPARE(proposal.received, QStringLiteral("1000"));
    // The pay-off takes its own proposal.
    AccountPayoff payoff{contract, proposal.continued, proposal.writeOff, proposal.received, QStringLiteral("付清")};
    QCOMPARE(OnAccount::payoffaccount(payoff).message(), QString());
    QCOMPARE(stateOf(db, contract), QStringLiteral("已结算"));
    QCOMPARE(receivedOf(db, contract), 1000.0);
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 1000.0);
    // With installments the pay-off adds a row of 1000 - 300 = 700, made up of the 300 deposit and
    // the 400 paid now. Without them the contract gets no rows.
    QCOMPARE(paymentsOf(db, contract), paid > 0 ? 1000.0 : 0.0);
    QCOMPARE(getrentalremark(contract), QStringLiteral("付清"));
    QVERIFY(OnAccount::accountContractNumbers().value().isEmpty());
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A1")), QStringLiteral("待租"));
    // A settled contract's payments stay as they are too.
    if (paid > 0) {
        // The same calls as before the pay-off, but the refusal now has to name the settled state
        // instead of 挂帐.
        QCOMPARE(Installments::deleteinstallment(payment).message(), Installments::deleteSettledText());
        QCOMPARE(Installments::editinstallment(payment, QDate::currentDate(), Money::fromDouble(100)).message(),
            Installments::editSettledText());
        QCOMPARE(receivedOf(db, contract), 1000.0);
    }
}

void TestOnAccount::depositAboveRentPaysOffAsProposed()
{
    ENGINE_DB(db);
    // The deposit exceeds the rent: what is left is paid back, shown as a refund, never as a
    // debt below 0; 续交金额 keeps the difference below 0 as before.
    addTwoVehicleRental(db, contract, 1000, 1300, QStringLiteral("挂帐"));
    // Set up here because accountRental fixes the deposit at 300, below the rent.
    db.exec(QStringLiteral("update 车辆出租 set 实收金额 = 0, 续交金额 = 0, 抹零金额 = 0 where 合同号 = ?"), {contract});
    ScriptedMessages messages;
    Tfrmgj form;
    enterNumber(&form, contract);
    QCOMPARE(child<QLabel>(&form, "continuedLabel")->text(), QStringLiteral("应退金额"));
    // 1000 - 1300 = -300 is shown without its sign; the caption alone tells the direction.
    QCOMPARE(text(&form, "continued"), QStringLiteral("300.00"));
    // Clicked with nothing edited. The field holds a positive 300.00, so the pay-off has to know
    // that it is a refund in order to store -300.
    QTest::mouseClick(child<QPushButton>(&form, "payoffButton"), Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("挂帐结算成功!"));
    QCOMPARE(stateOf(db, contract), QStringLiteral("已结算"));
    QCOMPARE(db.scalar(QStringLiteral("select 续交金额 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), -300.0);

    // Another rental on account that owes: the caption is 续付金额 again.
    const QString owing = QStringLiteral("2024050100002");
    addRental(db, owing, QStringLiteral("00001"), QStringLiteral("京A1/"), QDateTime::currentDateTime().addDays(-1),
        QDateTime::currentDateTime(), 1000.5, 300, QStringLiteral("挂帐"));
    // Entered in the same form, so a refund caption left over from the first contract would show.
    // 1000.5 - 300 = 700.5 also checks that the fraction is kept.
    enterNumber(&form, owing);
    QCOMPARE(child<QLabel>(&form, "continuedLabel")->text(), QStringLiteral("续付金额"));
    QCOMPARE(text(&form, "continued"), QStringLiteral("700.5"));
    QCOMPARE(text(&form, "received"), QStringLiteral("1000.5"));
    QCOMPARE(text(&form, "rentTotal"), QStringLiteral("1000.5"));
}

// The column what selects both the thing made unreadable and the form to open, so a new value
// needs a branch in the test too.
void TestOnAccount::failedReadsAreTold_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        QTest::newRow(e + " rentals on account") << engine << QStringLiteral("account") << numbersFailedText();
        QTest::newRow(e + " contracts to pay") << engine << QStringLiteral("installment") << numbersFailedText();
        QTest::newRow(e + " remark of the pay-off") << engine << QStringLiteral("remark") << OnAccount::remarkFailedText();
        QTest::newRow(e + " deposits") << engine << QStringLiteral("deposits") << ViolationDeposits::numbersFailedText();
        QTest::newRow(e + " reasons") << engine << QStringLiteral("reasons") << ViolationDeposits::reasonsFailedText();
        QTest::newRow(e + " reason editor") << engine << QStringLiteral("editor") << ViolationDeposits::reasonsFailedText();
        QTest::newRow(e + " bookings") << engine << QStringLiteral("bookings") << bookingReadFailedText();
        QTest::newRow(e + " booking to cancel") << engine << QStringLiteral("cancel") << bookingReadFailedText();
    }
}

void TestOnAccount::failedReadsAreTold()
{
    ENGINE_DB(db);
    QFETCH(QString, what);
    QFETCH(QString, message);
    accountRental(db);
    db.exec(QStringLiteral("insert into 违章 (违章) values ('超速')"));
    addBooking(db, QStringLiteral("2024050100009"), QStringLiteral("00001"), QStringLiteral("京A1/"), QStringLiteral("日租"),
        QDateTime::currentDateTime(), QDateTime::currentDateTime().addDays(1), 100);
    // The remark case has no entry, as it renames a column and returns before the lookup. Any
    // other value needs one: for an unknown key value() yields an empty table name.
    const QHash<QString, QString> table{{QStringLiteral("account"), QStringLiteral("车辆出租")},
        {QStringLiteral("installment"), QStringLiteral("车辆出租")}, {QStringLiteral("deposits"), QStringLiteral("违章押金")},
        {QStringLiteral("reasons"), QStringLiteral("违章")}, {QStringLiteral("editor"), QStringLiteral("违章")},
        {QStringLiteral("bookings"), QStringLiteral("车辆预租")}, {QStringLiteral("cancel"), QStringLiteral("车辆预租")}};
    ScriptedMessages messages;
    if (what == QStringLiteral("remark")) {
        // The rental reads, its remark does not: the pay-off would have erased it.
        db.exec(QStringLiteral("alter table 车辆出租 rename column 备注 to 备注_x"));
        Tfrmgj form;
        enterNumber(&form, contract);
        QCOMPARE(messages.lastText(), message);
        QVERIFY(!child<QPushButton>(&form, "payoffButton")->isEnabled());
        // Called past the disabled button, to show that the pay-off itself refuses while the
        // remark is unknown.
        QVERIFY(!form.payoffaccount());
        // The column gets its name back so that the remark can be read and compared.
        db.exec(QStringLiteral("alter table 车辆出租 rename column 备注_x to 备注"));
        QCOMPARE(getrentalremark(contract), QStringLiteral("旧备注"));
        QCOMPARE(stateOf(db, contract), QStringLiteral("挂帐"));
        return;
    }
    // arg fills both places, so 违章 is renamed to 违章_x. This has to happen before a form is built,
    // since the constructors do the reading.
    db.exec(QStringLiteral("alter table %1 rename to %1_x").arg(table.value(what)));
    if (what == QStringLiteral("account")) {
        Tfrmgj form;
        QCOMPARE(messages.lastText(), message);
    } else if (what == QStringLiteral("installment")) {
        Tfrmpaybystages form;
        QCOMPARE(messages.lastText(), message);
    } else if (what == QStringLiteral("deposits") || what == QStringLiteral("reasons")) {
        Tfrm_dealPF form;
        // One form serves both cases, so the message only has to be among those told, not the
        // last.
        QVERIFY(messages.texts().contains(message));
    } else if (what == QStringLiteral("editor")) {
        // The editor saves nothing over reasons it could not read.
        Tfrmaddreasons editor;
        QCOMPARE(messages.lastText(), message);
        QVERIFY(!child<QPushButton>(&editor, "finishButton")->isEnabled());
        QVERIFY(!editor.finish());
        // With the table back under its name, the stored reason must still be there after the
        // refused finish().
        db.exec(QStringLiteral("alter table 违章_x rename to 违章"));
        QCOMPARE(ViolationDeposits::reasons().value(), QStringList{QStringLiteral("超速")});
        return;
    } else {
        Tfrmbleasecancel form;
        QCOMPARE(messages.lastText(), message);
        if (what == QStringLiteral("cancel")) {
            // Not taken for a booking that does not exist.
            messages.clear();
            QVERIFY(!form.showbooking(QStringLiteral("2024050100009")));
            // The constructor's message was cleared, so this exact list shows that the failed read
            // is told once and no second message follows.
            QCOMPARE(messages.texts(), QStringList{message});
        }
    }
    QCOMPARE(messages.lastKind(), Messages::Error);
}

// Supplies main() with the application object that widgets need. The moc include belongs below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestOnAccount)
#include "tst_onaccount.moc"
