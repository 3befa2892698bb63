/*
 * Drives the on-account pay-off dialog as an operator would, by typing a number, editing amounts
 * and clicking, and checks messages, buttons and focus together with what reaches the database.
 * Two tests also call OnAccount::payoffaccount directly, so the rules are shown to hold without
 * the form. The last test makes a table or column unreadable and opens the dialogs that depend on
 * it, which must report the failure instead of showing an empty list. The order matters there:
 * rental first, then the rename, then the form, with message capture in place before the form is
 * built.
 */
#include "accountrows.h"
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

// Each test is paired with a _data slot that QtTest calls first, and runs once for each row added
// there. A test without extra columns takes its rows from EngineDb::addRows.
class TestOnAccountForm : public QObject
{
    Q_OBJECT

private slots:
    void proposesAndPaysOff_data() { EngineDb::addRows(); }
    void proposesAndPaysOff();
    void refusesTextAmounts_data();
    void refusesTextAmounts();
    void depositAboveRentPaysOffAsProposed_data() { EngineDb::addRows(); }
    void depositAboveRentPaysOffAsProposed();
    void failedReadsAreTold_data();
    void failedReadsAreTold();
};

// The buttons mark the stages: both are disabled at first, paying is enabled once an account is
// shown, and printing once it is paid.
void TestOnAccountForm::proposesAndPaysOff()
{
    ENGINE_DB(db);
    accountRental(db);
    // Uses the same customer and a vehicle of the first contract but no 挂帐 state, so the state
    // alone must keep it off the list.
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

    // Follows a refused number, so the form has to recover from the error and show the account.
    // The 700 is the rent of 1000 less the deposit of 300.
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

    // All three amounts are changed from the proposal, so a pay-off that stored the proposed 700,
    // 0 and 1000 would fail below. They balance: 300 + 650 = 950 received, and 50 written off
    // makes 1000.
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
    // The list is read again after the pay-off, otherwise the settled contract would still be
    // offered.
    QVERIFY(offeredNumbers(&form).isEmpty());
    QVERIFY(!child<QPushButton>(&form, "payoffButton")->isEnabled());
    QVERIFY(child<QPushButton>(&form, "printButton")->isEnabled());

    // The sheet is taken after the pay-off, so the form must still hold the contract's data
    // although it is no longer offered.
    const QList<ReceiptHalf> halves = receiptHalves(form.receiptSheet());
    QCOMPARE(halves.size(), 1);
    QCOMPARE(halves.first().receivedOf, QStringLiteral("京A1/京A2租金"));
    QCOMPARE(halves.first().amount, QStringLiteral("950"));

    // Paid off once only.
    AccountPayoff again{contract, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), {}};
    // The state is what refuses here: the amounts are well formed, and the 950 received must not
    // be replaced by 1.
    QCOMPARE(OnAccount::payoffaccount(again).message(), OnAccount::notFoundText());
    QCOMPARE(receivedOf(db, contract), 950.0);
    // Neither does the installment form offer it.
    Tfrmpaybystages payments;
    QVERIFY(!offeredNumbers(&payments).contains(contract));
}

// Covers malformed numbers, a lone point, empty text and a negative number, for each amount field
// on each engine. An empty field is refused and not read as 0.
void TestOnAccountForm::refusesTextAmounts_data()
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

// A refusal must be complete: a warning for the right field, focus on it, and no change to state,
// amounts, remark or installments.
void TestOnAccountForm::refusesTextAmounts()
{
    ENGINE_DB(db);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    // Passing true marks the contract as paid in installments, so an unwanted payment row would be
    // possible and the count below can catch it.
    accountRental(db, true);
    ScriptedMessages messages;
    Tfrmgj form;
    enterNumber(&form, contract);
    QLineEdit *edit = form.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    edit->setText(typed);
    // Calls the form's method instead of clicking, because its return value tells whether the
    // pay-off went through.
    QVERIFY(!form.payoffaccount());
    QCOMPARE(messages.lastKind(), Messages::Warning);
    // Received is the fallback for any other name, so extend this choice together with the table's
    // field list.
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
    // The replaced amount is the only invalid one, so no other field can be the cause of the
    // message.
    QCOMPARE(OnAccount::payoffaccount(payoff).message(), OnAccount::invalidText(which));
    QCOMPARE(stateOf(db, contract), QStringLiteral("挂帐"));
    QCOMPARE(getrentalremark(contract), QStringLiteral("旧备注"));
}

// The sign is the point of this test: the form shows a refund as a positive amount under another
// caption, while the table stores it below 0.
void TestOnAccountForm::depositAboveRentPaysOffAsProposed()
{
    ENGINE_DB(db);
    // The deposit exceeds the rent: what is left is paid back, shown as a refund, never as a
    // debt below 0; 续交金额 keeps the difference below 0 as before.
    addTwoVehicleRental(db, contract, 1000, 1300, QStringLiteral("挂帐"));
    db.exec(QStringLiteral("update 车辆出租 set 实收金额 = 0, 续交金额 = 0, 抹零金额 = 0 where 合同号 = ?"), {contract});
    ScriptedMessages messages;
    Tfrmgj form;
    enterNumber(&form, contract);
    QCOMPARE(child<QLabel>(&form, "continuedLabel")->text(), QStringLiteral("应退金额"));
    // The deposit of 1300 exceeds the rent of 1000 by 300.
    QCOMPARE(text(&form, "continued"), QStringLiteral("300.00"));
    QTest::mouseClick(child<QPushButton>(&form, "payoffButton"), Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("挂帐结算成功!"));
    QCOMPARE(stateOf(db, contract), QStringLiteral("已结算"));
    // The untouched 300.00 is stored as -300, so the direction comes from the proposal and not
    // from the text in the field.
    QCOMPARE(db.scalar(QStringLiteral("select 续交金额 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), -300.0);

    // Another rental on account that owes: the caption is 续付金额 again.
    const QString owing = QStringLiteral("2024050100002");
    addRental(db, owing, QStringLiteral("00001"), QStringLiteral("京A1/"), QDateTime::currentDateTime().addDays(-1),
        QDateTime::currentDateTime(), 1000.5, 300, QStringLiteral("挂帐"));
    // The form is reused on purpose here: the caption must follow the contract shown, not the one
    // before. The amount owed is 1000.5 - 300 = 700.5.
    enterNumber(&form, owing);
    QCOMPARE(child<QLabel>(&form, "continuedLabel")->text(), QStringLiteral("续付金额"));
    QCOMPARE(text(&form, "continued"), QStringLiteral("700.5"));
    QCOMPARE(text(&form, "received"), QStringLiteral("1000.5"));
    QCOMPARE(text(&form, "rentTotal"), QStringLiteral("1000.5"));
}

// Eight failures on two engines make 16 rows. Some share a message but not a form: account and
// installment both expect numbersFailedText, each from its own dialog.
void TestOnAccountForm::failedReadsAreTold_data()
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

void TestOnAccountForm::failedReadsAreTold()
{
    ENGINE_DB(db);
    QFETCH(QString, what);
    QFETCH(QString, message);
    accountRental(db);
    // The reason and the booking exist before their tables are renamed, so an empty result would
    // be wrong and not just unhelpful.
    db.exec(QStringLiteral("insert into 违章 (违章) values ('超速')"));
    addBooking(db, QStringLiteral("2024050100009"), QStringLiteral("00001"), QStringLiteral("京A1/"), QStringLiteral("日租"),
        QDateTime::currentDateTime(), QDateTime::currentDateTime().addDays(1), 100);
    // Maps each case to the table its form reads. The remark case is absent because it is handled
    // by a column rename and returns early.
    const QHash<QString, QString> table{{QStringLiteral("account"), QStringLiteral("车辆出租")},
        {QStringLiteral("installment"), QStringLiteral("车辆出租")}, {QStringLiteral("deposits"), QStringLiteral("违章押金")},
        {QStringLiteral("reasons"), QStringLiteral("违章")}, {QStringLiteral("editor"), QStringLiteral("违章")},
        {QStringLiteral("bookings"), QStringLiteral("车辆预租")}, {QStringLiteral("cancel"), QStringLiteral("车辆预租")}};
    ScriptedMessages messages;
    if (what == QStringLiteral("remark")) {
        // The rental reads, its remark does not: the pay-off would have erased it.
        db.exec(QStringLiteral("alter table 车辆出租 rename column 备注 to 备注_x"));
        Tfrmgj form;
        // The rental table is still in place, so only the remark is unreadable. The form must then
        // treat the whole account as not payable.
        enterNumber(&form, contract);
        QCOMPARE(messages.lastText(), message);
        QVERIFY(!child<QPushButton>(&form, "payoffButton")->isEnabled());
        QVERIFY(!form.payoffaccount());
        // Undoes the rename, since the remark has to be readable again to prove that it was not
        // overwritten.
        db.exec(QStringLiteral("alter table 车辆出租 rename column 备注_x to 备注"));
        QCOMPARE(getrentalremark(contract), QStringLiteral("旧备注"));
        QCOMPARE(stateOf(db, contract), QStringLiteral("挂帐"));
        return;
    }
    // Both %1 are replaced by the same name, for example 车辆预租 becomes 车辆预租_x. The forms below read
    // on construction and so meet the missing table at once.
    db.exec(QStringLiteral("alter table %1 rename to %1_x").arg(table.value(what)));
    if (what == QStringLiteral("account")) {
        Tfrmgj form;
        QCOMPARE(messages.lastText(), message);
    } else if (what == QStringLiteral("installment")) {
        Tfrmpaybystages form;
        QCOMPARE(messages.lastText(), message);
    } else if (what == QStringLiteral("deposits") || what == QStringLiteral("reasons")) {
        Tfrm_dealPF form;
        // Looks through all messages, as the position of this one among them is not part of the
        // rule.
        QVERIFY(messages.texts().contains(message));
    } else if (what == QStringLiteral("editor")) {
        // The editor saves nothing over reasons it could not read.
        Tfrmaddreasons editor;
        QCOMPARE(messages.lastText(), message);
        QVERIFY(!child<QPushButton>(&editor, "finishButton")->isEnabled());
        // finish() is called although its button is disabled; it must refuse by itself, or an
        // empty list could replace the stored reasons.
        QVERIFY(!editor.finish());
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
            // Comparing the whole list also rules out an extra message saying that the booking was
            // not found.
            QCOMPARE(messages.texts(), QStringList{message});
        }
    }
    // Reached only by the cases that did not return above. A failed read counts as an error,
    // unlike the warning given for a badly typed amount.
    QCOMPARE(messages.lastKind(), Messages::Error);
}

QTEST_MAIN(TestOnAccountForm)
#include "tst_onaccountform.moc"
