/*
 * Tests violation deposits from payment to refund, deduction or deletion, through the processing
 * form, the deposit list, the editor of deduction reasons and the functions beneath them. Most
 * tests start from the fixture's two open deposits, under the contract numbers first and second,
 * and change or add rows before a form is built, because the forms read their data on opening.
 * Answers to message boxes are queued in ScriptedMessages before the step that asks, and
 * ScriptedForms plays the user in dialogs opened by another form. Results are checked both on
 * screen and in the stored rows.
 */
#include "deductionreasonsdlg.h"
#include "bookingsfixture.h"
#include "depositprocessingdlg.h"
#include "depositrows.h"
#include "formservice.h"
#include "messages.h"
#include "violationdepositsdlg.h"
#include "otherworkstation.h"
#include "settlement.h"
#include "violationdeposits.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

// Each test has a _data slot of its own, which Qt Test calls first; the test is then repeated for
// every row that EngineDb::addRows adds.
class TestDepositForms : public QObject
{
    Q_OBJECT

private slots:
    void processingForm_data() { EngineDb::addRows(); }
    void processingForm();
    void listFootersAndDoubleClick_data() { EngineDb::addRows(); }
    void listFootersAndDoubleClick();
    void queryOnlyLists_data() { EngineDb::addRows(); }
    void queryOnlyLists();
    void deleteAsksTwiceForOpenDeposit_data() { EngineDb::addRows(); }
    void deleteAsksTwiceForOpenDeposit();
    void takenAtSettlementThenProcessed_data() { EngineDb::addRows(); }
    void takenAtSettlementThenProcessed();
    void reasonsEdited_data() { EngineDb::addRows(); }
    void reasonsEdited();
    void proposalInProcessingForm_data() { EngineDb::addRows(); }
    void proposalInProcessingForm();
    void listCountsViolationsAndRefundable_data() { EngineDb::addRows(); }
    void listCountsViolationsAndRefundable();
};

// Takes one form through a whole session: a refund, a processed number, refused deductions and at
// last an accepted one. The steps build on each other, since the form and the database keep what
// the earlier ones left.
void TestDepositForms::processingForm()
{
    ENGINE_DB(db);
    twoDeposits(db);
    // A fractional amount shows whether the decimals survive the way from the table to the form,
    // the question and back.
    db.exec(QStringLiteral("update 违章押金 set 交纳金额 = ? where 合同编号 = ?"), {250.5, second});
    db.exec(QStringLiteral("insert into 违章 (违章) values ('超速')"));
    ScriptedMessages messages;
    Tfrm_dealPF form;
    // Open deposits are offered with the later contract first.
    QCOMPARE(offeredNumbers(&form), (QStringList{second, first}));
    QComboBox *reason = child<QComboBox>(&form, "reason");
    // One stored reason plus the fixed entry that opens the editor, which stands last.
    QCOMPARE(reason->count(), 2);
    QCOMPARE(reason->itemText(1), Tfrm_dealPF::editReasonsEntry());

    // Nothing shown yet.
    QVERIFY(!form.processdeposit());
    QCOMPARE(messages.lastText(), QStringLiteral("请选择或者输入合同编号,按回车键调出违章押金信息!"));

    enterNumber(&form, first);
    QCOMPARE(text(&form, "depositNumber"), first);
    QCOMPARE(text(&form, "paidOn"), QStringLiteral("2024-05-01"));
    QCOMPARE(text(&form, "paidAmount"), QStringLiteral("500"));
    QCOMPARE(text(&form, "name"), QStringLiteral("王一"));
    QCOMPARE(text(&form, "kind"), QStringLiteral("普通"));
    // Refund is the starting choice. It returns the whole deposit, so amount and reason are locked
    // until a deduction is chosen.
    QVERIFY(child<QRadioButton>(&form, "refundChoice")->isChecked());
    QCOMPARE(text(&form, "amount"), QStringLiteral("500"));
    QVERIFY(!child<QLineEdit>(&form, "amount")->isEnabled());
    QVERIFY(!reason->isEnabled());

    // Refund, and carry on.
    messages.answers = {true};
    // The single answer is for the question about carrying on; a refund asks nothing beforehand.
    // Yes keeps the form open, emptied and with the processed number gone from the offer.
    QVERIFY(form.processdeposit());
    QCOMPARE(messages.lastText(), QStringLiteral("操作完成!是否继续?"));
    QVERIFY(SqlRead::yes(depositValue(db, QStringLiteral("已处理"), first)));
    QCOMPARE(offeredNumbers(&form), QStringList{second});
    QCOMPARE(text(&form, "depositNumber"), QString());

    // Typing a processed number shows it but takes no second processing.
    messages.clear();
    enterNumber(&form, first);
    QCOMPARE(messages.lastText(), ViolationDeposits::processedText());
    // The processed deposit was not taken up as the current one, so the form answers just as it
    // did when nothing had been entered.
    QVERIFY(!form.processdeposit());
    QCOMPARE(messages.lastText(), QStringLiteral("请选择或者输入合同编号,按回车键调出违章押金信息!"));

    // Deduct more than was paid: refused before asking.
    enterNumber(&form, second);
    // The deposit as stored, and the whole of it proposed for a deduction.
    QCOMPARE(text(&form, "paidAmount"), QStringLiteral("250.5"));
    // Switching to a deduction unlocks both fields and proposes an amount, here the 250.5 that was
    // paid.
    form.chooseRefund(false);
    QCOMPARE(text(&form, "amount"), QStringLiteral("250.5"));
    QVERIFY(child<QLineEdit>(&form, "amount")->isEnabled());
    QVERIFY(reason->isEnabled());
    reason->setEditText(QStringLiteral("超速"));
    // 600 is more than the 250.5 paid.
    child<QLineEdit>(&form, "amount")->setText(QStringLiteral("600"));
    messages.clear();
    QVERIFY(!form.processdeposit());
    QCOMPARE(messages.lastText(), ViolationDeposits::deductionTooHighText());
    // The focus goes back to the field that has to be corrected.
    QCOMPARE(form.focusWidget(), child<QLineEdit>(&form, "amount"));
    // Text that is no number gets a message of its own, and after both refusals the deposit is
    // still open.
    child<QLineEdit>(&form, "amount")->setText(QStringLiteral("abc"));
    QVERIFY(!form.processdeposit());
    QCOMPARE(messages.lastText(), QStringLiteral("扣除金额必须是数字，请您重新输入！"));
    QVERIFY(!SqlRead::yes(depositValue(db, QStringLiteral("已处理"), second)));

    // No to the amount question writes nothing; Yes deducts; No to carrying on closes.
    child<QLineEdit>(&form, "amount")->setText(QStringLiteral("200"));
    // No queued for the amount question: the method returns false before anything is written.
    messages.answers = {false};
    QVERIFY(!form.processdeposit());
    QCOMPARE(messages.lastText(), QStringLiteral("当前所要扣除的押金金额为200!如果无误请点[Yes]继续?"));
    QVERIFY(!SqlRead::yes(depositValue(db, QStringLiteral("已处理"), second)));
    // The whole deposit as proposed is not too high.
    form.chooseRefund(false);
    // Yes to the amount, then No to carrying on, in the order the form asks.
    messages.answers = {true, false};
    QVERIFY(form.processdeposit());
    // The last text is the question about carrying on, so the amount question is the one before
    // it.
    QCOMPARE(messages.texts().at(messages.texts().size() - 2), QStringLiteral("当前所要扣除的押金金额为250.5!如果无误请点[Yes]继续?"));
    QCOMPARE(depositValue(db, QStringLiteral("扣除金额"), second).toDouble(), 250.5);
    QCOMPARE(depositValue(db, QStringLiteral("扣除原因"), second).toString(), QStringLiteral("超速"));
    // Closing by No to carrying on still counts as accepted, because the deposit was processed.
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

void TestDepositForms::listFootersAndDoubleClick()
{
    ENGINE_DB(db);
    twoDeposits(db);
    // One deposit is processed before the list opens, so that the list holds one of each state.
    QVERIFY(ViolationDeposits::refunddeposit(first, QDate::currentDate()).ok());
    ScriptedMessages messages;
    Tfrm_MPF form;
    QCOMPARE(form.windowTitle(), QStringLiteral("违章押金管理"));
    QCOMPARE(form.grid()->footerText(QStringLiteral("合同编号")), QStringLiteral("记录数: 2"));
    // A refund leaves the paid amount in the row: 500 + 500 = 1000, and nothing was deducted.
    QCOMPARE(form.grid()->footerText(QStringLiteral("交纳金额")), QStringLiteral("押金总计: 1000"));
    QCOMPARE(form.grid()->footerText(QStringLiteral("扣除金额")), QStringLiteral("扣除总计: 0"));
    QVERIFY(!form.action(ListForm::Add)->isVisible());
    QVERIFY(!form.action(ListForm::Edit)->isVisible());

    // The latest contract first: second is open, first processed.
    QCOMPARE(form.grid()->value(0, QStringLiteral("合同编号")).toString().trimmed(), second);
    QString preset;
    {
        // The handler notes which number the processing form carries when it opens, then rejects
        // it so that nothing is written.
        ScriptedForms forms([&](QDialog *dialog) {
            if (auto *deal = qobject_cast<Tfrm_dealPF *>(dialog))
                preset = text(deal, "depositNumber");
            return int(QDialog::Rejected);
        });
        form.grid()->selectRow(QStringLiteral("合同编号"), second);
        form.processRow();
        QCOMPARE(preset, second);
        // Emptied so that the check after the next call shows whether a form was opened again with
        // a number.
        preset.clear();
        form.grid()->selectRow(QStringLiteral("合同编号"), first);
        form.processRow();
        // For a processed deposit processRow gives the message and opens no form.
        QVERIFY(preset.isEmpty());
        QCOMPARE(messages.lastText(), ViolationDeposits::processedText());
    }

    const ReportDocument report = form.report();
    // The headings are compared as a list, so a change in the order of the columns fails as well
    // as a missing one.
    QCOMPARE(report.pages.first().texts(QStringLiteral("heading")),
        (QStringList{QStringLiteral("合同编号"), QStringLiteral("交纳日期"), QStringLiteral("处理日期"),
            QStringLiteral("交纳金额"), QStringLiteral("扣除金额"), QStringLiteral("经办人"), QStringLiteral("已处理"),
            QStringLiteral("扣除原因")}));
    // The processed flag is printed as a word; with one deposit in each state both words have to
    // appear.
    QVERIFY(report.texts().contains(QStringLiteral("是")));
    QVERIFY(report.texts().contains(QStringLiteral("否")));
}

void TestDepositForms::queryOnlyLists()
{
    ENGINE_DB(db);
    twoDeposits(db);
    ScriptedMessages messages;
    Tfrm_MPF form(nullptr, Tfrm_MPF::Query);
    // Here the action exists and is only hidden, so findChild can be followed by a call on its
    // result.
    QVERIFY(!form.findChild<QAction *>(QStringLiteral("actProcess"))->isVisible());
    QVERIFY(!form.action(ListForm::Delete)->isVisible());
    bool opened = false;
    ScriptedForms forms([&](QDialog *) {
        opened = true;
        return int(QDialog::Rejected);
    });
    // Called directly, because hiding the action does not stop other ways in, such as a double
    // click. The method itself has to refuse in query mode.
    form.processRow();
    QVERIFY(!opened);
    QCOMPARE(form.grid()->totalRows(), 2);
}

void TestDepositForms::deleteAsksTwiceForOpenDeposit()
{
    ENGINE_DB(db);
    twoDeposits(db);
    QVERIFY(ViolationDeposits::refunddeposit(first, QDate::currentDate()).ok());
    ScriptedMessages messages;
    Tfrm_MPF form;
    // The open deposit is selected, which brings the additional warning ahead of the usual
    // question.
    form.grid()->selectRow(QStringLiteral("合同编号"), second);
    // Yes to the warning, No to the deletion: both answers are needed, and the row stays.
    messages.answers = {true, false};
    form.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.texts(),
        (QStringList{
            QStringLiteral("当前违章押金记录尚未进行退还处理,是否确定要删除!"), QStringLiteral("您确信要删除此条纪录吗？")}));
    QCOMPARE(rowCount(db, QStringLiteral("违章押金")), 2);
    // Drops the recorded texts and leftover answers before the next round.
    messages.clear();
    messages.answers = {true, true};
    form.action(ListForm::Delete)->trigger();
    QCOMPARE(rowCount(db, QStringLiteral("违章押金")), 1);
    // The list lost the deleted row without being counted again.
    QVERIFY(form.grid()->lastReloadAdjusted());
    QCOMPARE(form.grid()->totalRows(), 1);
    // A processed deposit: one question.
    messages.clear();
    messages.answers = {true};
    form.grid()->selectRow(QStringLiteral("合同编号"), first);
    form.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您确信要删除此条纪录吗？")});
    QCOMPARE(rowCount(db, QStringLiteral("违章押金")), 0);
    // The last row is gone, so Delete stops at the message about an empty list and asks nothing.
    form.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以删除的对象！"));
}

// Follows deposits that come from a settlement instead of the fixture's rows, to see that both
// kinds are processed alike.
void TestDepositForms::takenAtSettlementThenProcessed()
{
    ENGINE_DB(db);
    addTwoVehicleRental(db, first, 1000);
    addRental(db, second, QStringLiteral("00001"), QStringLiteral("京A3/"), QDateTime::currentDateTime().addDays(-1),
        QDateTime::currentDateTime(), 500, 0);
    // Both contracts are settled in full, and each settlement takes a deposit: 400 for the first,
    // 200 for the second.
    for (const QString &number : {first, second}) {
        SettlementInput input;
        input.contractNumber = number;
        input.returnTime = QDateTime::currentDateTime();
        input.amountDue = Money::fromDouble(500);
        input.received = Money::fromDouble(500);
        input.takeDeposit = true;
        input.depositAmount = Money::fromDouble(number == first ? 400 : 200);
        input.operatorName = QStringLiteral("测试员");
        QVERIFY(Settlement::settlerental(input).ok());
    }
    // The settlements stored both deposits as open, the later contract first.
    QCOMPARE(ViolationDeposits::openDepositNumbers().value(), (QStringList{second, first}));
    // One is refunded and the other loses 150 of its 200; after that no deposit is open.
    QVERIFY(ViolationDeposits::refunddeposit(first, QDate::currentDate()).ok());
    QVERIFY(ViolationDeposits::deductdeposit(second, QDate::currentDate(), Money::fromDouble(150), QStringLiteral("超速")).ok());
    QVERIFY(ViolationDeposits::openDepositNumbers().value().isEmpty());
    ScriptedMessages messages;
    Tfrm_MPF form;
    // 400 + 200 = 600 paid, and 150 deducted from the second alone.
    QCOMPARE(form.grid()->footerText(QStringLiteral("交纳金额")), QStringLiteral("押金总计: 600"));
    QCOMPARE(form.grid()->footerText(QStringLiteral("扣除金额")), QStringLiteral("扣除总计: 150"));
    QCOMPARE(depositValue(db, QStringLiteral("扣除原因"), second).toString(), QStringLiteral("超速"));
    // The operator named in the settlement becomes the one in charge of the deposit.
    QCOMPARE(depositValue(db, QStringLiteral("经办人"), first).toString(), QStringLiteral("测试员"));
}

void TestDepositForms::reasonsEdited()
{
    ENGINE_DB(db);
    db.exec(QStringLiteral("insert into 违章 (违章) values ('超速')"));
    db.exec(QStringLiteral("insert into 违章 (违章) values ('闯红灯')"));
    ScriptedMessages messages;
    Tfrmaddreasons editor;
    QTableWidget *grid = editor.grid();
    QCOMPARE(editor.reasons(), (QStringList{QStringLiteral("超速"), QStringLiteral("闯红灯")}));
    grid->setCurrentCell(1, 0);
    // Down on the last row adds an empty row, which is then filled in; Delete removes the current
    // row. Nothing reaches the table before finish().
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->rowCount(), 3);
    grid->item(2, 0)->setText(QStringLiteral("违停"));
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Delete);
    QVERIFY(editor.finish());
    // The expected order follows the code points of the characters, not the order of entry: 违
    // (U+8FDD) comes before 闯 (U+95EF).
    QCOMPARE(ViolationDeposits::reasons().value(), (QStringList{QStringLiteral("违停"), QStringLiteral("闯红灯")}));

    // 取消 drops what was changed.
    Tfrmaddreasons cancelled;
    cancelled.grid()->setCurrentCell(0, 0);
    QTest::keyClick(cancelled.grid(), Qt::Key_Delete);
    QTest::mouseClick(child<QPushButton>(&cancelled, "cancelButton"), Qt::LeftButton);
    QCOMPARE(ViolationDeposits::reasons().value().size(), 2);

    // Only what the editor changed is written: a reason another workstation added while it
    // was open stays.
    OtherWorkstation other;
    Tfrmaddreasons meanwhile;
    // Added after the editor has read its list, so the editor does not know of this row when it
    // saves.
    QVERIFY(other.exec(QStringLiteral("insert into 违章 (违章) values ('逆行')")));
    // Row 0 holds 违停, which is renamed. Writing back the editor's whole list would lose 逆行; the
    // expected three reasons show that it stays.
    meanwhile.grid()->item(0, 0)->setText(QStringLiteral("超载"));
    QVERIFY(meanwhile.finish());
    QCOMPARE(ViolationDeposits::reasons().value(),
             (QStringList{QStringLiteral("超载"), QStringLiteral("逆行"), QStringLiteral("闯红灯")}));

    // A list that could not be read is said so and never written back.
    db.exec(QStringLiteral("alter table 违章 rename to 违章旧"));
    messages.clear();
    Tfrmaddreasons unread;
    QCOMPARE(messages.lastText(), ViolationDeposits::reasonsFailedText());
    // The table is back before finish() is called, so the refusal comes from the failed read and
    // not from a missing table. The three reasons are untouched.
    db.exec(QStringLiteral("alter table 违章旧 rename to 违章"));
    QVERIFY(!unread.finish());
    QCOMPARE(ViolationDeposits::reasons().value().size(), 3);

    // Chosen from the processing form, the editor opens and the list is read again.
    twoDeposits(db);
    Tfrm_dealPF form;
    // Plays the user in the editor: go to the last row, add one below it, fill it in and save. The
    // result passed back depends on whether saving worked.
    ScriptedForms forms([&](QDialog *dialog) {
        auto *e = qobject_cast<Tfrmaddreasons *>(dialog);
        if (!e)
            return int(QDialog::Rejected);
        e->grid()->setCurrentCell(e->grid()->rowCount() - 1, 0);
        QTest::keyClick(e->grid(), Qt::Key_Down);
        e->grid()->item(e->grid()->rowCount() - 1, 0)->setText(QStringLiteral("逆行"));
        return e->finish() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    QComboBox *reason = child<QComboBox>(&form, "reason");
    // Emitted by hand, because QComboBox sends activated() for a choice by the user and not for
    // one set in code.
    emit reason->activated(reason->findText(Tfrm_dealPF::editReasonsEntry()));
    // The entry that opens the editor is not a reason, so its text must not remain in the field
    // and be stored with a deduction.
    QCOMPARE(reason->currentText(), QString());
    QVERIFY(reason->findText(QStringLiteral("逆行")) >= 0);
    QCOMPARE(reason->itemText(reason->count() - 1), Tfrm_dealPF::editReasonsEntry());
}

void TestDepositForms::proposalInProcessingForm()
{
    ENGINE_DB(db);
    twoDeposits(db);
    // Fines of 300 and 400 are open, the one of 120 is paid. The open ones make 700, more than the
    // deposit of 500.
    addViolation(db, first, 1, 300, QString(), QStringLiteral("长安街"));
    addViolation(db, first, 2, 120, QStringLiteral("已缴纳"), QStringLiteral("三环路"));
    addViolation(db, first, 3, 400, QString(), QStringLiteral("二环路"));
    ScriptedMessages messages;
    Tfrm_dealPF form;
    enterNumber(&form, first);
    // The paid violation is listed too, though it takes no part in the proposal.
    QCOMPARE(form.violations()->rowCount(), 3);
    QCOMPARE(form.violations()->item(0, 3)->text(), QStringLiteral("长安街"));
    QCOMPARE(form.violations()->item(0, 5)->text(), QStringLiteral("300.00"));
    // An empty state in the table is shown as 未处理.
    QCOMPARE(form.violations()->item(0, 6)->text(), QStringLiteral("未处理"));
    QCOMPARE(form.violations()->item(1, 6)->text(), QStringLiteral("已缴纳"));
    QVERIFY(child<QLabel>(&form, "proposalNote")->text().contains(QStringLiteral("以交纳的押金为限")));
    // Refund first, as before; "扣除" proposes the fines, at most the deposit of 500.
    QCOMPARE(text(&form, "amount"), QStringLiteral("500"));
    form.chooseRefund(false);
    // 300 + 400 = 700 is cut to the 500 that was paid. The figure equals the refund, but it is
    // reached in another way.
    QCOMPARE(text(&form, "amount"), QStringLiteral("500"));
    QComboBox *reason = child<QComboBox>(&form, "reason");
    // The proposed reason names time and place of the two open violations, joined by "；", and
    // leaves out the paid one at 三环路.
    QCOMPARE(reason->currentText(), QStringLiteral("2025-06-01 10:01 长安街；2025-06-03 10:03 二环路"));
    // The clerk changes both before confirming.
    child<QLineEdit>(&form, "amount")->setText(QStringLiteral("450"));
    reason->setEditText(QStringLiteral("超速两次"));
    // Yes to the amount of 450, No to carrying on. What is stored is what the clerk typed, not the
    // proposal.
    messages.answers = {true, false};
    QVERIFY(form.processdeposit());
    QCOMPARE(depositValue(db, QStringLiteral("扣除金额"), first).toDouble(), 450.0);
    QCOMPARE(depositValue(db, QStringLiteral("扣除原因"), first).toString(), QStringLiteral("超速两次"));

    // A contract without violations: the whole deposit, no reason, as always.
    Tfrm_dealPF other;
    // With no fines to add up, the proposal falls back to the full 500, and the reason is left for
    // the clerk to enter.
    enterNumber(&other, second);
    QCOMPARE(other.violations()->rowCount(), 0);
    QCOMPARE(child<QLabel>(&other, "proposalNote")->text(), QStringLiteral("该合同没有登记违章。"));
    other.chooseRefund(false);
    QCOMPARE(text(&other, "amount"), QStringLiteral("500"));
    QCOMPARE(child<QComboBox>(&other, "reason")->currentText(), QString());
}

void TestDepositForms::listCountsViolationsAndRefundable()
{
    ENGINE_DB(db);
    twoDeposits(db); // both paid on 2024-05-01, open
    // The number starts with the same date as the others, but this deposit was paid three days
    // ago. The hint goes by 交纳日期, not by the contract number.
    const QString third = QStringLiteral("2024050100003");
    addRental(db, third, QStringLiteral("00001"), QStringLiteral("京A3/"), QDateTime::currentDateTime().addDays(-3),
              QDateTime::currentDateTime(), 500, 0, QStringLiteral("已结算"));
    db.exec(QStringLiteral("insert into 违章押金 (合同编号, 交纳日期, 交纳金额, 扣除金额, 已处理, 经办人) values (?, ?, 500, 0, ?, ?)"),
            {third, Session::bast().dateValue(QDate::currentDate().addDays(-3)), false, QStringLiteral("测试员")});
    addViolation(db, first, 1, 300, QString(), QStringLiteral("长安街"));
    // Paid, yet it counts in the list: two violations and 300 + 120.5 = 420.5, unlike the proposal
    // in the processing form, which adds up open fines alone.
    addViolation(db, first, 2, 120.5, QStringLiteral("已缴纳"), QStringLiteral("三环路"));
    // A violation stored with no contract counts for nobody.
    db.exec(QStringLiteral("insert into 违章归属 (登记编号, 合同号) values (999, null)"));
    ScriptedMessages messages;
    // Selects the contract and gives back its row, so that the checks do not depend on how the
    // list is sorted.
    auto rowOf = [](Tfrm_MPF &form, const QString &number) {
        form.grid()->selectRow(QStringLiteral("合同编号"), number);
        return form.grid()->currentRow();
    };
    {
        Tfrm_MPF form;
        QCOMPARE(form.grid()->value(rowOf(form, first), QStringLiteral("违章数")).toInt(), 2);
        QCOMPARE(form.grid()->value(rowOf(form, first), QStringLiteral("罚款合计")).toDouble(), 420.5);
        // Held since 2024, but not marked as refundable: this contract has violations, one of them
        // unpaid.
        QCOMPARE(form.grid()->value(rowOf(form, first), QStringLiteral("退还提示")).toString(), QString());
        QCOMPARE(form.grid()->value(rowOf(form, second), QStringLiteral("违章数")).toInt(), 0);
        // Held as long as the first and without violations, so it is marked.
        QCOMPARE(form.grid()->value(rowOf(form, second), QStringLiteral("退还提示")).toString(), QStringLiteral("可退还"));
        // Held three days only.
        QCOMPARE(form.grid()->value(rowOf(form, third), QStringLiteral("退还提示")).toString(), QString());
        QCOMPARE(form.grid()->footerText(QStringLiteral("合同编号")), QStringLiteral("记录数: 3"));
    }
    // A processed deposit is not marked; a shorter setting marks the third one too.
    QVERIFY(ViolationDeposits::refunddeposit(second, QDate::currentDate()).ok());
    // With two days required, the three days of the third deposit are enough.
    Session::ini().writeStrings(QStringLiteral("SYS"), {{QStringLiteral("PFDAYS"), QStringLiteral("2")}});
    QCOMPARE(ViolationDeposits::refundableDays(), 2);
    // A new list is opened, so that its hints are worked out with the new setting and the refund
    // just made.
    Tfrm_MPF form;
    QCOMPARE(form.grid()->value(rowOf(form, second), QStringLiteral("退还提示")).toString(), QString());
    QCOMPARE(form.grid()->value(rowOf(form, third), QStringLiteral("退还提示")).toString(), QStringLiteral("可退还"));
    // A setting that is no number falls back to the default.
    Session::ini().writeStrings(QStringLiteral("SYS"), {{QStringLiteral("PFDAYS"), QStringLiteral("x")}});
    QCOMPARE(ViolationDeposits::refundableDays(), ViolationDeposits::defaultRefundableDays());
}

// As the test class is declared in this .cpp file, its moc output is included after it.
QTEST_MAIN(TestDepositForms)
#include "tst_depositforms.moc"
