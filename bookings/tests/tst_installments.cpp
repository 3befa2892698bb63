#include "bookingsfixture.h"
#include "datefield.h"
#include "installmentchangedlg.h"
#include "formservice.h"
#include "installments.h"
#include "messages.h"
#include "installmentpaymentdlg.h"
#include "installmentlistdlg.h"
#include "receiptreport.h"
#include "settlement.h"

#include "searchesdlg.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// Qt Test runs the private slots in declared order and finds the rows for a test by its name plus
// _data. Renaming a test therefore means renaming its data slot too, or the test loses its rows.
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
    void paymentFormTakesPaymentAndPrints_data() { EngineDb::addRows(); }
    void paymentFormTakesPaymentAndPrints();
    void paymentFormRefusesTextAmounts_data();
    void paymentFormRefusesTextAmounts();
    void managementFormEditsAndDeletes_data() { EngineDb::addRows(); }
    void managementFormEditsAndDeletes();
    void findsByContract_data() { EngineDb::addRows(); }
    void findsByContract();
    void paidInPartsThenSettled_data() { EngineDb::addRows(); }
    void paidInPartsThenSettled();
};

namespace {

// Shared by all tests here. The literal 2024050100002 used further down is a second contract,
// added only where a test needs one.
const QString contract = QStringLiteral("2024050100001");

// Looks a payment up by contract and amount, so a test must not give one contract two payments of
// the same amount if it wants a particular row.
QVariant paymentId(const EngineDb &db, double amount)
{
    return db.scalar(QStringLiteral("select id from 分期结算 where 关联合同 = ? and 结算金额 = ?"), {contract, amount});
}

} // namespace

// Follows count, paid sum and balance over three payments. The rent is passed in by the caller,
// and the balance is that rent less the payments: 1000 - 650.5 = 349.5, then 1000 - 1150.5 =
// -150.5.
void TestInstallments::runningFigures()
{
    // Has to come first: the helpers take db, while the Installments calls take no database
    // argument and work on what has been set up here.
    ENGINE_DB(db);
    addTwoVehicleRental(db, contract, 1000);
    Result<InstallmentFigures> f = Installments::figures(contract, Money::fromDouble(1000));
    QVERIFY(f.ok());
    QCOMPARE(f->count, 0);
    QCOMPARE(f->paid, Money());
    QCOMPARE(f->balance, Money::fromDouble(1000));

    QVERIFY(Installments::payinstallment(contract, QDate::currentDate(), Money::fromDouble(400)).ok());
    QVERIFY(Installments::payinstallment(contract, QDate::currentDate(), Money::fromDouble(250.5)).ok());
    f = Installments::figures(contract, Money::fromDouble(1000));
    QCOMPARE(f->count, 2);
    QCOMPARE(f->paid, Money::fromDouble(650.5));
    QCOMPARE(f->balance, Money::fromDouble(349.5));
    // Paying beyond the rent is taken; the balance turns negative.
    QVERIFY(Installments::payinstallment(contract, QDate::currentDate(), Money::fromDouble(500)).ok());
    f = Installments::figures(contract, Money::fromDouble(1000));
    QCOMPARE(f->balance, Money::fromDouble(-150.5));
    // The received amount is not capped at the rent of 1000: 400 + 250.5 + 500 = 1150.5.
    QCOMPARE(receivedOf(db, contract), 1150.5);
}

// Crosses both engines with four contract states. The refusal column holds the exact message
// expected, so it also decides which branch of the test runs.
void TestInstallments::paymentStates_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("refusal"); // empty: taken
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        // The engine name in front keeps the row names distinct, since every state appears once
        // per engine.
        const QByteArray e = engine.toLatin1();
        QTest::newRow(e + " open") << engine << QStringLiteral("未结算") << QString();
        QTest::newRow(e + " partly paid") << engine << QStringLiteral("部分结算") << QString();
        QTest::newRow(e + " on account") << engine << QStringLiteral("挂帐") << Settlement::onAccountText();
        QTest::newRow(e + " settled") << engine << QStringLiteral("已结算") << Installments::settledText();
    }
}

// An accepted payment must change state, mark, received amount and payment rows together; a
// refused one must change none of them.
void TestInstallments::paymentStates()
{
    ENGINE_DB(db);
    QFETCH(QString, state);
    QFETCH(QString, refusal);
    addTwoVehicleRental(db, contract, 1000, 300, state);
    // Gives the rental a received amount that has no payment row behind it. This tells adding to
    // the stored figure (100 + 200 = 300) apart from summing the payment rows, which would give
    // 200.
    db.exec(QStringLiteral("update 车辆出租 set 实收金额 = 100 where 合同号 = ?"), {contract});
    const Outcome paid = Installments::payinstallment(contract, QDate(2024, 5, 3), Money::fromDouble(200));
    // An accepted payment has an empty message, so this one comparison covers both outcomes.
    QCOMPARE(paid.message(), refusal);
    if (refusal.isEmpty()) {
        QCOMPARE(stateOf(db, contract), QStringLiteral("部分结算"));
        QVERIFY(installmentMarkOf(db, contract));
        QCOMPARE(receivedOf(db, contract), 300.0);
        QCOMPARE(paymentCountOf(db, contract), 1);
        // The query has no condition and relies on the payment just made being the only row in the
        // table.
        QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 结算日期 from 分期结算"))), QDate(2024, 5, 3));
    } else {
        QCOMPARE(stateOf(db, contract), state);
        QVERIFY(!installmentMarkOf(db, contract));
        QCOMPARE(receivedOf(db, contract), 100.0);
        QCOMPARE(paymentCountOf(db, contract), 0);
    }
    // Only open and partly paid contracts are offered.
    QCOMPARE(Installments::payableContractNumbers().value().contains(contract), refusal.isEmpty());
    // No rental with this number was added, so the refusal must be the one for an unknown contract
    // and not one about its state.
    QCOMPARE(Installments::payinstallment(QStringLiteral("2099010100001"), QDate::currentDate(), Money::fromDouble(1)).message(),
        Installments::notFoundText());
}

// Received is traced through each change: 100 + 300 = 400, then 450 once the 100 becomes 150, then
// 150 without the 300, then 0.
void TestInstallments::editAndDeleteKeepReceivedTheSum()
{
    ENGINE_DB(db);
    addTwoVehicleRental(db, contract, 1000);
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 2), Money::fromDouble(100)).ok());
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 3), Money::fromDouble(300)).ok());
    QCOMPARE(receivedOf(db, contract), 400.0);

    // The id is fetched while the amount is still 100. After the edit a lookup by 100 would no
    // longer find this row, so the id is kept for the later steps.
    const QVariant first = paymentId(db, 100);
    QVERIFY(Installments::editinstallment(first, QDate(2024, 5, 4), Money::fromDouble(150)).ok());
    QCOMPARE(receivedOf(db, contract), 450.0);
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 结算日期 from 分期结算 where id = ?"), {first})), QDate(2024, 5, 4));
    // A zero amount is refused, and received must stay at 450 afterwards.
    QVERIFY(!Installments::editinstallment(first, QDate(2024, 5, 4), Money()).ok());
    QCOMPARE(receivedOf(db, contract), 450.0);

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
    // This payment was accepted although the contract had no payments left, because its state was
    // still partly paid. It is now the only row, so count 1 and sum 200 below describe it alone.
    const QVariant last = paymentId(db, 200);
    for (const QString &state : {QStringLiteral("已结算"), QStringLiteral("挂帐")}) {
        // The two closed states have separate messages for editing and for deleting, four texts in
        // all.
        const bool settled = state == QStringLiteral("已结算");
        db.exec(QStringLiteral("update 车辆出租 set 状态 = ? where 合同号 = ?"), {state, contract});
        QCOMPARE(Installments::editinstallment(last, QDate(2024, 5, 5), Money::fromDouble(50)).message(),
            settled ? Installments::editSettledText() : Installments::editOnAccountText());
        QCOMPARE(Installments::deleteinstallment(last).message(),
            settled ? Installments::deleteSettledText() : Installments::deleteOnAccountText());
        QCOMPARE(paymentCountOf(db, contract), 1);
        QCOMPARE(paymentsOf(db, contract), 200.0);
        QCOMPARE(receivedOf(db, contract), 200.0);
    }
}

// Walks the payment form from opening to receipt. The pay button stays off until a payable
// contract has been looked up, and goes off again once the payment is made.
void TestInstallments::paymentFormTakesPaymentAndPrints()
{
    ENGINE_DB(db);
    addTwoVehicleRental(db, contract, 1000);
    addRental(db, QStringLiteral("2024050100002"), QStringLiteral("00001"), QStringLiteral("京A1/"),
        QDateTime::currentDateTime().addDays(-1), QDateTime::currentDateTime(), 500, 0, QStringLiteral("已结算"));
    addRental(db, QStringLiteral("2024050100003"), QStringLiteral("00001"), QStringLiteral("京A1/"),
        QDateTime::currentDateTime().addDays(-1), QDateTime::currentDateTime(), 500, 0, QStringLiteral("挂帐"));
    // Created before the form so that it is in place during the form's construction, and destroyed
    // after it because locals go in reverse order.
    ScriptedMessages messages;
    Tfrmpaybystages form;
    // The settled and on-account rentals added above must be missing from the list.
    QCOMPARE(offeredNumbers(&form), QStringList{contract});
    QCOMPARE(child<DateField>(&form, "settleDate")->value(), QDate::currentDate());
    QVERIFY(!child<QPushButton>(&form, "payButton")->isEnabled());

    // A number that is not in the offered list can still be entered; the lookup then explains the
    // refusal and leaves the button off.
    enterNumber(&form, QStringLiteral("2024050100002"));
    QCOMPARE(messages.lastText(), Installments::settledText());
    QVERIFY(!child<QPushButton>(&form, "payButton")->isEnabled());
    enterNumber(&form, QStringLiteral("2024050100003"));
    QCOMPARE(messages.lastText(), Settlement::onAccountText());
    QVERIFY(!child<QPushButton>(&form, "payButton")->isEnabled());
    // Drops the two refusals, so that the empty check below speaks only for the lookup of the
    // payable contract.
    messages.clear();

    enterNumber(&form, contract);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(text(&form, "name"), QStringLiteral("王一"));
    QCOMPARE(text(&form, "rentTotal"), QStringLiteral("1000"));
    QCOMPARE(text(&form, "paymentCount"), QStringLiteral("0"));
    QCOMPARE(text(&form, "paidAmount"), QStringLiteral("0.00"));
    QCOMPARE(text(&form, "balance"), QStringLiteral("1000.00"));
    QCOMPARE(text(&form, "amount"), QStringLiteral("0"));

    // Nothing to pay: refused.
    QTest::mouseClick(child<QPushButton>(&form, "payButton"), Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("请输入结算金额！"));
    QCOMPARE(paymentCountOf(db, contract), 0);

    child<QLineEdit>(&form, "amount")->setText(QStringLiteral("400"));
    QTest::mouseClick(child<QPushButton>(&form, "payButton"), Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("操作完成！"));
    QCOMPARE(stateOf(db, contract), QStringLiteral("部分结算"));
    QCOMPARE(receivedOf(db, contract), 400.0);
    // With the button off, another click cannot enter the same payment twice. Printing becomes
    // available at the same time.
    QVERIFY(!child<QPushButton>(&form, "payButton")->isEnabled());
    QVERIFY(child<QPushButton>(&form, "printButton")->isEnabled());

    const QList<ReceiptHalf> halves = receiptHalves(form.receiptSheet());
    QCOMPARE(halves.size(), 1);
    QCOMPARE(halves.first().number, contract);
    // The plates are joined without a closing slash here, while the management grid shows them
    // with one.
    QCOMPARE(halves.first().receivedOf, QStringLiteral("京A1/京A2租金"));
    // The amount appears without decimals, as it was typed. The receipt from the management form
    // shows two decimals.
    QCOMPARE(halves.first().amount, QStringLiteral("400"));
    // Only the ending is checked: an amount in Chinese capitals with no fraction closes with this
    // character.
    QCOMPARE(halves.first().capitals.right(1), QStringLiteral("整"));
    QCOMPARE(halves.first().receiver, QStringLiteral("测试员"));

    // The next lookup counts the payment.
    enterNumber(&form, contract);
    QCOMPARE(text(&form, "paymentCount"), QStringLiteral("1"));
    QCOMPARE(text(&form, "paidAmount"), QStringLiteral("400.00"));
    QCOMPARE(text(&form, "balance"), QStringLiteral("600.00"));
}

// Lists texts that must not become a payment. Those that are no number get one message; an empty
// text and a negative number get the same message as a zero amount.
void TestInstallments::paymentFormRefusesTextAmounts_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString notNumber = QStringLiteral("本次结算金额必须是数字，请您重新输入！");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toLatin1();
        QTest::newRow(e + " two points") << engine << QStringLiteral("1.2.3") << notNumber;
        QTest::newRow(e + " letters") << engine << QStringLiteral("abc") << notNumber;
        QTest::newRow(e + " a point") << engine << QStringLiteral(".") << notNumber;
        QTest::newRow(e + " infinity") << engine << QStringLiteral("inf") << notNumber;
        QTest::newRow(e + " empty") << engine << QString() << QStringLiteral("请输入结算金额！");
        QTest::newRow(e + " negative") << engine << QStringLiteral("-5") << QStringLiteral("请输入结算金额！");
    }
}

// A refused amount must warn, return the focus to the field and leave the rental and its payments
// as they were.
void TestInstallments::paymentFormRefusesTextAmounts()
{
    ENGINE_DB(db);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    addTwoVehicleRental(db, contract, 1000);
    ScriptedMessages messages;
    Tfrmpaybystages form;
    enterNumber(&form, contract);
    QLineEdit *amount = child<QLineEdit>(&form, "amount");
    amount->setText(typed);
    // Called directly and not through the button, so that the returned false can be checked as
    // well.
    QVERIFY(!form.payinstallment());
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(messages.lastText(), message);
    // focusWidget also answers for a window that was never shown, so the test needs no visible
    // form.
    QCOMPARE(form.focusWidget(), amount);
    QCOMPARE(paymentCountOf(db, contract), 0);
    QCOMPARE(receivedOf(db, contract), 0.0);
    QCOMPARE(stateOf(db, contract), QStringLiteral("未结算"));
    QVERIFY(!installmentMarkOf(db, contract));
}

// Takes one list form through editing, deleting, refusal and the empty state. The steps build on
// each other: the payments go from 100 and 300 to 100 and 150, then to 100, then to none.
void TestInstallments::managementFormEditsAndDeletes()
{
    ENGINE_DB(db);
    addTwoVehicleRental(db, contract, 1000);
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 2), Money::fromDouble(100)).ok());
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 3), Money::fromDouble(300)).ok());
    ScriptedMessages messages;
    Tfrmpaybystagesinfor form;
    QCOMPARE(form.windowTitle(), QStringLiteral("分期付款管理"));
    QCOMPARE(form.grid()->totalRows(), 2);
    // The leading space is part of the footer text.
    QCOMPARE(form.grid()->footerText(QStringLiteral("结算金额")), QStringLiteral(" 400.00"));
    // The latest payment first.
    QCOMPARE(form.grid()->value(0, QStringLiteral("结算金额")).toDouble(), 300.0);
    QCOMPARE(form.grid()->value(0, QStringLiteral("车牌号")).toString(), QStringLiteral("京A1/京A2/"));

    const QStringList heads = form.report().pages.first().texts(QStringLiteral("heading"));
    QCOMPARE(heads,
        (QStringList{QStringLiteral("合同号"), QStringLiteral("合同日期"), QStringLiteral("客户类型"), QStringLiteral("客户编号"),
            QStringLiteral("车辆"), QStringLiteral("结算日期"), QStringLiteral("结算金额")}));
    QCOMPARE(receiptHalves(form.receiptSheet()).first().amount, QStringLiteral("300.00"));

    // 修改 the current row (300) to 150 through the edit form.
    {
        // The callback stands in for the user: it tries 0, expects the refusal, then saves 150.
        // Any other dialog, or another message, ends in Rejected, and the received amount checked
        // below would then not be 250.
        ScriptedForms forms([&](QDialog *dialog) {
            auto *edit = qobject_cast<Tfrmeditstages *>(dialog);
            if (!edit)
                return int(QDialog::Rejected);
            child<QLineEdit>(edit, "amount")->setText(QStringLiteral("0"));
            if (edit->save())
                return int(QDialog::Accepted);
            if (messages.lastText() != QStringLiteral("结算金额不能为空或小于等于零！"))
                return int(QDialog::Rejected);
            child<QLineEdit>(edit, "amount")->setText(QStringLiteral("150"));
            return edit->save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        form.action(ListForm::Edit)->trigger();
    }
    QCOMPARE(messages.lastText(), QStringLiteral("操作完成！"));
    // 100 + 150 = 250: the edit replaced the 300 and did not add to it.
    QCOMPARE(receivedOf(db, contract), 250.0);
    QCOMPARE(form.grid()->footerText(QStringLiteral("结算金额")), QStringLiteral(" 250.00"));

    // 删除 asks first; No keeps the row.
    messages.answers = {false};
    form.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("您确信要删除此条纪录吗？"));
    QCOMPARE(paymentCountOf(db, contract), 2);
    // The answer applies to the current row, the 150, which leaves the payment of 100.
    messages.answers = {true};
    form.action(ListForm::Delete)->trigger();
    QCOMPARE(paymentCountOf(db, contract), 1);
    QCOMPARE(receivedOf(db, contract), 100.0);
    QCOMPARE(form.grid()->totalRows(), 1);

    // A settled contract's payment is neither changed nor deleted, and not asked about.
    db.exec(QStringLiteral("update 车辆出租 set 状态 = '已结算' where 合同号 = ?"), {contract});
    {
        // The state was changed directly in the database without refreshing the form, so the
        // refusal cannot depend on the grid having been reloaded. A dialog opened here would be
        // accepted unchanged.
        ScriptedForms forms([](QDialog *) { return int(QDialog::Accepted); });
        form.action(ListForm::Edit)->trigger();
    }
    QCOMPARE(messages.lastText(), Installments::editSettledText());
    // Emptied so that the full list of texts can be compared next: a single entry proves that no
    // confirmation question came before the refusal.
    messages.clear();
    form.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.texts(), QStringList{Installments::deleteSettledText()});
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(paymentCountOf(db, contract), 1);

    // Reopens the contract so that its last payment can be deleted and the grid becomes empty for
    // the checks that follow.
    db.exec(QStringLiteral("update 车辆出租 set 状态 = '部分结算' where 合同号 = ?"), {contract});
    messages.answers = {true};
    form.action(ListForm::Delete)->trigger();
    QVERIFY(form.grid()->isEmpty());
    form.action(ListForm::Excel)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以导出的数据！"));
    form.findChild<QAction *>(QStringLiteral("actPrintReceipt"))->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以修改的数据！"));
    // The edit warning has the same text as the one just shown, so the old message must go or it
    // would satisfy the check by itself.
    messages.clear();
    form.action(ListForm::Edit)->trigger();
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以修改的数据！"));
}

// Searches the management list by contract number through the real search dialog, then returns to
// the full list.
void TestInstallments::findsByContract()
{
    ENGINE_DB(db);
    addTwoVehicleRental(db, contract, 1000);
    const QString other = QStringLiteral("2024050100002");
    addRental(db, other, QStringLiteral("00001"), QStringLiteral("京A1/"), QDateTime::currentDateTime().addDays(-1),
        QDateTime::currentDateTime(), 500);
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 2), Money::fromDouble(100)).ok());
    QVERIFY(Installments::payinstallment(other, QDate(2024, 5, 3), Money::fromDouble(70)).ok());
    QVERIFY(Installments::payinstallment(other, QDate(2024, 5, 4), Money::fromDouble(30)).ok());
    ScriptedMessages messages;
    Tfrmpaybystagesinfor form;
    QCOMPARE(form.grid()->totalRows(), 3);
    {
        // Picks the contract number field, adds it as a condition, fills in the value and presses
        // search. The dialog's own result is returned, so a search that did not accept counts as
        // cancelled.
        ScriptedForms forms([](QDialog *opened) {
            auto *dialog = qobject_cast<Tfrmsearches *>(opened);
            if (!dialog)
                return int(QDialog::Rejected);
            auto *items = dialog->findChild<QListWidget *>(QStringLiteral("lstItems"));
            const QList<QListWidgetItem *> found = items->findItems(QStringLiteral("合同号"), Qt::MatchExactly);
            if (found.isEmpty())
                return int(QDialog::Rejected);
            items->setCurrentItem(found.first());
            dialog->findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
            dialog->setValue(0, QStringLiteral("2024050100002"));
            dialog->findChild<QPushButton *>(QStringLiteral("btnSearch"))->click();
            return dialog->result();
        });
        form.action(ListForm::Find)->trigger();
    }
    // The row count matters because the footer alone proves little: 70 + 30 = 100 is also the
    // amount of the single payment on the first contract.
    QCOMPARE(form.grid()->totalRows(), 2);
    QCOMPARE(form.grid()->footerText(QStringLiteral("结算金额")), QStringLiteral(" 100.00"));
    // Trimmed so that padding around the stored number does not affect the comparison.
    QCOMPARE(form.grid()->value(0, QStringLiteral("合同号")).toString().trimmed(), other);
    QVERIFY(form.grid()->value(0, QStringLiteral("idkey")).isValid());
    // Refreshing drops the search condition, so all three payments are back.
    form.action(ListForm::Refresh)->trigger();
    QCOMPARE(form.grid()->totalRows(), 3);
}

// Joins installments and settlement: 200 is deleted and 300 becomes 350, so 1000 - 350 = 650 is
// left to pay at return.
void TestInstallments::paidInPartsThenSettled()
{
    ENGINE_DB(db);
    addTwoVehicleRental(db, contract, 1000);
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 2), Money::fromDouble(200)).ok());
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 3), Money::fromDouble(300)).ok());
    QVERIFY(Installments::deleteinstallment(paymentId(db, 200)).ok());
    QVERIFY(Installments::editinstallment(paymentId(db, 300), QDate(2024, 5, 3), Money::fromDouble(350)).ok());
    QCOMPARE(receivedOf(db, contract), 350.0);

    // Settled at return: the rest is paid as one more installment dated that day.
    const std::optional<RentalRecord> rental = readRental(contract);
    // QVERIFY leaves the function on failure, so the dereferences below are not reached with an
    // empty optional.
    QVERIFY(rental);
    QCOMPARE(unpaidRent(*rental), Money::fromDouble(650));
    SettlementInput input;
    input.contractNumber = contract;
    input.returnTime = QDateTime::currentDateTime();
    input.amountDue = unpaidRent(*rental);
    // Received equals the amount due, so the return pays the whole rest and nothing stays open.
    input.received = unpaidRent(*rental);
    input.vehicles = {{QStringLiteral("京A1"), {}}, {QStringLiteral("京A2"), {}}};
    input.operatorName = QStringLiteral("测试员");
    QVERIFY(Settlement::settlerental(input).ok());
    QCOMPARE(stateOf(db, contract), QStringLiteral("已结算"));
    // The edited 350 and the 650 added by the settlement.
    QCOMPARE(paymentCountOf(db, contract), 2);
    // The earlier payment is dated 2024-05-03, so today's date singles out the row written by the
    // settlement. The date goes through dateValue so that it is bound in the form used by the
    // session's database.
    QCOMPARE(db.scalar(QStringLiteral("select 结算金额 from 分期结算 where 关联合同 = ? and 结算日期 = ?"),
                   {contract, Session::bast().dateValue(QDate::currentDate())})
                 .toDouble(),
        650.0);
    // Both sides come to 350 + 650 = 1000: settling must keep the received amount equal to the sum
    // of the payment rows.
    QCOMPARE(receivedOf(db, contract), paymentsOf(db, contract));
    // The contract keeps its rent, not the rest that was due at return.
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 1000.0);
    // Closed to payments now.
    QCOMPARE(Installments::payinstallment(contract, QDate::currentDate(), Money::fromDouble(1)).message(),
        Installments::settledText());
}

QTEST_MAIN(TestInstallments)
#include "tst_installments.moc"
