/*
 * Tests the Tfrmpayment form, which closes a rental by payment or puts it on account, on each
 * database engine. A case inserts a rental with openRental(), loads it by contract number, enters
 * readings or amounts, then calls settlerental() or returnonaccount() and compares the form, the
 * recorded messages and the tables. Amounts build on each other: mileage gives the penalty, the
 * penalty changes the amount due, and what is received against that gives the write-off. The
 * deposit switch lives in the session's ini settings and has to be set before the form is
 * constructed. Printing is checked by catching the preview dialog and reading its document.
 */
#include "datefield.h"
#include "detailpanels.h"
#include "formservice.h"
#include "inifile.h"
#include "leasingfixture.h"
#include "messages.h"
#include "returnsettlementdlg.h"
#include "settlement.h"
#include "report/reportpreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

class TestPayment : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the function with the _data suffix first and then runs the test once per row.
    // addRows() supplies the engine rows; the two tests that need further columns build their own
    // table instead.
    void amountDueFollowsMileage_data() { EngineDb::addRows(); }
    void amountDueFollowsMileage();
    void openContractsOnly_data() { EngineDb::addRows(); }
    void openContractsOnly();
    void shownValuesAreReadOnly_data() { EngineDb::addRows(); }
    void shownValuesAreReadOnly();
    void failedLoadClearsForm_data();
    void failedLoadClearsForm();
    void violationDepositSwitch_data();
    void violationDepositSwitch();
    void settleAndPrintReceipt_data() { EngineDb::addRows(); }
    void settleAndPrintReceipt();
    void returnTimeAndShortfall_data() { EngineDb::addRows(); }
    void returnTimeAndShortfall();
    void returnOnAccountAndVoucher_data() { EngineDb::addRows(); }
    void returnOnAccountAndVoucher();
};

namespace {

const QString contract = QStringLiteral("2024050100001");


// Two rented vehicles agreed for five days and out for three days and five hours.
void openRental(const EngineDb &db, double received = 0, const QString &state = QStringLiteral("未结算"))
{
    // 3 * 86400 + 5 * 3600 is 277200 seconds before now. The start moves with the clock, so the
    // rental has been out for the same time whenever the test runs.
    const QDateTime began = QDateTime::currentDateTime().addSecs(-(3 * 86400 + 5 * 3600));
    // Start reading 10000, 200 km allowed per day, 0.5 for each kilometre above that.
    addVehicle(db, TestVehicle(QStringLiteral("京A1")).withStatus(QStringLiteral("租出")).withMileage(10000.0, 200.0, 0.5));
    // The null QVariant stands for no daily limit, which is a different case from a limit of 0.
    addVehicle(db, TestVehicle(QStringLiteral("京A2")).withStatus(QStringLiteral("租出")).withMileage(20000.0, QVariant(), 0.5));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    // Rent 1000 and deposit 500, the figures that the expected amounts in the tests start from.
    addRental(db, contract, QStringLiteral("00001"), QStringLiteral("京A1/京A2/"), began, began.addDays(5), 1000, 500, state);
    // addRental() is given no received amount, so installments already paid are written in
    // afterwards.
    if (received > 0)
        db.exec(QStringLiteral("update 车辆出租 set 实收金额 = ? where 合同号 = ?"), {received, contract});
}

void load(Tfrmpayment &form, const QString &number)
{
    // Takes the operator's route of typing the number and pressing Return, where other tests call
    // loadsettlement(). There is no result to return, so callers judge the load by the messages
    // and the fields.
    QComboBox *field = child<QComboBox>(&form, "contractNumber");
    field->setEditText(number);
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
}

// Types a reading into the number editor that a click on the row opens.
void typeReading(Tfrmpayment &form, int row, const QString &reading)
{
    // The form has to be visible before this is used, because the click lands on a position taken
    // from the table's layout.
    QTableWidget *table = form.vehicleList()->table();
    // The editor of an earlier row goes first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An item view receives its mouse events on the viewport, and visualRect() gives coordinates
    // in that viewport.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(row, Tfrmpayment::PlateColumn)).center());
    // Runs the pending deleteLater() calls again after the click, so that the search below does
    // not also find an editor that is on its way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QLineEdit *> editors = table->viewport()->findChildren<QLineEdit *>(QStringLiteral("numberEditor"));
    // A failing check leaves only this helper: the failure is recorded, but the calling test goes
    // on with its next line.
    QCOMPARE(editors.size(), 1);
    QLineEdit *editor = editors.first();
    // With the old text selected, the first key replaces it instead of adding digits to it. No
    // Return follows, so the form has to recalculate while the reading is typed.
    editor->selectAll();
    QTest::keyClicks(editor, reading);
}

// Writes the violation deposit settings: PFLAG switches the feature on and PFM is the amount per
// vehicle. Call it before creating the form, whose checkbox already shows the switch before a
// contract is loaded.
void setDeposit(bool on, double perVehicle)
{
    Session::ini().writeBool(QStringLiteral("SYS"), QStringLiteral("PFLAG"), on);
    Session::ini().writeFloat(QStringLiteral("SYS"), QStringLiteral("PFM"), perVehicle);
}

} // namespace

// Follows one partly paid rental from loading through mileage and write-off to the stored figures,
// then settles a second one whose installments exceed its rent.
void TestPayment::amountDueFollowsMileage()
{
    ENGINE_DB(db);
    // 300 of the rent of 1000 has come in already, which leaves 700.
    openRental(db, 300, QStringLiteral("部分结算"));
    ScriptedMessages messages;
    Tfrmpayment form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!child<QPushButton>(&form, "settleButton")->isEnabled());
    load(form, contract);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(text(&form, "name"), QStringLiteral("王一"));
    QCOMPARE(text(&form, "paidDeposit"), QStringLiteral("500"));
    QCOMPARE(form.vehicleList()->cell(0, Tfrmpayment::StartMileageColumn), QStringLiteral("10000"));
    // Only the rent not yet paid by installments is due.
    QCOMPARE(text(&form, "amountDue"), QStringLiteral("700"));
    // The whole amount due is proposed as received, so the write-off starts at 0.
    QCOMPARE(text(&form, "received"), QStringLiteral("700"));
    QCOMPARE(text(&form, "writeOff"), QStringLiteral("0"));
    QVERIFY(child<QPushButton>(&form, "settleButton")->isEnabled());
    QVERIFY(child<QPushButton>(&form, "accountButton")->isEnabled());

    // 800 km in three days against 200 a day: 200 km over at 0.5.
    typeReading(form, 0, QStringLiteral("10800"));
    QCOMPARE(form.vehicleList()->cell(0, Tfrmpayment::MileageColumn), QStringLiteral("10800"));
    // The five hours past the third day do not count. With a fourth day the limit would be 800 km
    // and the penalty 0 instead of 100.
    QCOMPARE(form.vehicleList()->cell(0, Tfrmpayment::PenaltyColumn), QStringLiteral("100"));
    QCOMPARE(text(&form, "penaltyTotal"), QStringLiteral("100"));
    // 700 still due plus the penalty of 100; the proposed amount moves along with it.
    QCOMPARE(text(&form, "amountDue"), QStringLiteral("800"));
    QCOMPARE(text(&form, "received"), QStringLiteral("800"));
    // A vehicle without a daily limit pays no penalty.
    typeReading(form, 1, QStringLiteral("29000"));
    QCOMPARE(form.vehicleList()->cell(1, Tfrmpayment::PenaltyColumn), QStringLiteral("0"));
    QCOMPARE(text(&form, "amountDue"), QStringLiteral("800"));
    // A reading not above the start gives 0 and no penalty.
    typeReading(form, 0, QStringLiteral("9000"));
    QCOMPARE(form.vehicleList()->cell(0, Tfrmpayment::MileageColumn), QStringLiteral("0"));
    QCOMPARE(form.vehicleList()->cell(0, Tfrmpayment::PenaltyColumn), QStringLiteral("0"));
    // The penalty of 100 is taken back, not kept from the earlier reading, and the amount due
    // returns to 700.
    QCOMPARE(text(&form, "amountDue"), QStringLiteral("700"));

    // Write-off follows what is received.
    child<QLineEdit>(&form, "received")->setText(QStringLiteral("650"));
    // 700 due less 650 received. The next two inputs, more than is due and a lone point that is no
    // number, both give 0 and not a negative or leftover write-off.
    QCOMPARE(text(&form, "writeOff"), QStringLiteral("50"));
    child<QLineEdit>(&form, "received")->setText(QStringLiteral("900"));
    QCOMPARE(text(&form, "writeOff"), QStringLiteral("0"));
    child<QLineEdit>(&form, "received")->setText(QStringLiteral("."));
    QCOMPARE(text(&form, "writeOff"), QStringLiteral("0"));
    child<QLineEdit>(&form, "received")->setText(QStringLiteral("680"));

    QVERIFY(form.settlerental());
    // The column holds the running total: 300 from before plus the 680 received now.
    QCOMPARE(db.scalar(QStringLiteral("select 实收金额 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 980.0);
    // 700 due less 680 received. Together with the 980 this makes up the rent of 1000.
    QCOMPARE(db.scalar(QStringLiteral("select 抹零金额 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 20.0);
    // The contract keeps its rent, not the rest that was due.
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 1000.0);
    // The last reading for 京A1 was below its start and counted as 0. That 0 must not reach the
    // register, which keeps 10000, while 京A2 takes its new reading of 29000.
    QCOMPARE(vehicleMileage(db, QStringLiteral("京A1")), 10000.0);
    QCOMPARE(vehicleMileage(db, QStringLiteral("京A2")), 29000.0);

    // Installments beyond the rent: nothing is proposed below 0, and the proposal settles.
    const QString overpaid = QStringLiteral("2024050100002");
    addRental(db, overpaid, QStringLiteral("00001"), QStringLiteral("京A1/"), QDateTime::currentDateTime().addDays(-1),
              QDateTime::currentDateTime().addDays(1), 1000, 500, QStringLiteral("部分结算"));
    db.exec(QStringLiteral("update 车辆出租 set 实收金额 = ? where 合同号 = ?"), {1200, overpaid});
    load(form, overpaid);
    // 1000 less 1200 already paid. The amount due may go below zero, but the proposal in the
    // received field stops at 0.
    QCOMPARE(text(&form, "amountDue"), QStringLiteral("-200"));
    QCOMPARE(text(&form, "received"), QStringLiteral("0"));
    QCOMPARE(text(&form, "writeOff"), QStringLiteral("0"));
    messages.clear();
    QVERIFY(form.settlerental());
    // Settling with 0 received adds nothing to the 1200 paid before and leaves the rent as agreed.
    QCOMPARE(db.scalar(QStringLiteral("select 实收金额 from 车辆出租 where 合同号 = ?"), {overpaid}).toDouble(), 1200.0);
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {overpaid}).toDouble(), 1000.0);
}

// Inserts one rental in each of the four states and checks which of them are offered and which can
// be loaded.
void TestPayment::openContractsOnly()
{
    ENGINE_DB(db);
    openRental(db);
    const QDateTime t(QDate(2024, 4, 1), QTime(9, 0));
    addRental(db, QStringLiteral("2024040100001"), QStringLiteral("00001"), QStringLiteral("京X1/"), t, t.addDays(1), 100, 0,
              QStringLiteral("部分结算"));
    addRental(db, QStringLiteral("2024040100002"), QStringLiteral("00001"), QStringLiteral("京X2/"), t, t.addDays(1), 100, 0,
              QStringLiteral("挂帐"));
    addRental(db, QStringLiteral("2024040100003"), QStringLiteral("00001"), QStringLiteral("京X3/"), t, t.addDays(1), 100, 0,
              QStringLiteral("已结算"));
    ScriptedMessages messages;
    Tfrmpayment form;
    QComboBox *numbers = child<QComboBox>(&form, "contractNumber");
    QStringList listed;
    for (int i = 0; i < numbers->count(); ++i)
        listed << numbers->itemText(i);
    // Only the unsettled and the partly settled rental are offered. The contract was inserted
    // first but is listed second, so the list does not simply follow the order of insertion.
    QCOMPARE(listed, (QStringList{QStringLiteral("2024040100001"), contract}));

    // A load that succeeds comes first, so that the refused one after it has a contract and
    // enabled buttons to clear.
    QVERIFY(form.loadsettlement(contract));
    QVERIFY(!form.loadsettlement(QStringLiteral("2024040100003")));
    QCOMPARE(messages.lastText(), QStringLiteral("该合同号所属的租赁合同已经结算，无需再次结算！"));
    QCOMPARE(messages.lastKind(), Messages::Information);
    QVERIFY(form.contractNumber().isEmpty());
    QVERIFY(!child<QPushButton>(&form, "settleButton")->isEnabled());
    QVERIFY(!child<QPushButton>(&form, "accountButton")->isEnabled());
    // A rental on account is paid off elsewhere, never settled here again.
    QVERIFY(!form.loadsettlement(QStringLiteral("2024040100002")));
    QCOMPARE(messages.lastText(), Settlement::onAccountText());
    QVERIFY(!form.loadsettlement(QStringLiteral("2099")));
    QCOMPARE(messages.lastText(), QStringLiteral("没有查询到拥有该编号的租车合同，请您核对合同号是否输入正确！"));
    // An unknown number is reported as an error, whereas a contract that is already settled only
    // gets an information message.
    QCOMPARE(messages.lastKind(), Messages::Error);
}

namespace {
// What the form shows of a loaded contract and only ever shows.
const char *const shownValues[] = {"name", "sex", "kind", "document", "documentNumber", "leaseType", "rentMode",
                                   "drivers", "paidDeposit", "penaltyTotal", "amountDue", "writeOff"};
} // namespace

void TestPayment::shownValuesAreReadOnly()
{
    ENGINE_DB(db);
    openRental(db);
    Tfrmpayment form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    load(form, contract);
    // The received field takes input, so its colour is the one the shown values must differ from.
    const QColor inputColour = child<QLineEdit>(&form, "received")->palette().color(QPalette::Base);
    for (const char *name : shownValues) {
        QLineEdit *field = child<QLineEdit>(&form, name);
        QVERIFY2(field->isReadOnly(), name);
        // Drawn on the window's colour, unlike the inputs, and passed over by Tab.
        QVERIFY2(field->palette().color(QPalette::Base) == field->palette().color(QPalette::Window), name);
        QVERIFY2(field->palette().color(QPalette::Base) != inputColour, name);
        QVERIFY2(!(field->focusPolicy() & Qt::TabFocus), name);
    }
    QLineEdit *name = child<QLineEdit>(&form, "name");
    name->setFocus();
    // The keys go straight to the field, past the focus order, so it is the read-only state that
    // has to keep the name unchanged.
    QTest::keyClicks(name, QStringLiteral("x"));
    QCOMPARE(name->text(), QStringLiteral("王一"));
}

// Two ways for a load to fail, on both engines: the number does not exist, or it exists but the
// contract is settled. Both must leave the form equally empty.
void TestPayment::failedLoadClearsForm_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        QTest::addRow("%s unknown number", qPrintable(engine))
            << engine << QStringLiteral("2099") << QStringLiteral("没有查询到拥有该编号的租车合同，请您核对合同号是否输入正确！");
        QTest::addRow("%s settled contract", qPrintable(engine))
            << engine << QStringLiteral("2024040100003") << QStringLiteral("该合同号所属的租赁合同已经结算，无需再次结算！");
    }
}

void TestPayment::failedLoadClearsForm()
{
    ENGINE_DB(db);
    QFETCH(QString, number);
    QFETCH(QString, message);
    openRental(db);
    const QDateTime t(QDate(2024, 4, 1), QTime(9, 0));
    addRental(db, QStringLiteral("2024040100003"), QStringLiteral("00001"), QStringLiteral("京X3/"), t, t.addDays(1), 100, 0,
              QStringLiteral("已结算"));
    // Gives the first contract a remark, so that a remark left on the form after the failed load
    // would be noticed.
    db.exec(QStringLiteral("update 车辆出租 set 备注 = '前一份合同' where 合同号 = ?"), {contract});
    ScriptedMessages messages;
    Tfrmpayment form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    load(form, contract);
    // Adds a reading and a penalty of 100, values that came from typing and not from the database,
    // since these have to disappear as well.
    typeReading(form, 0, QStringLiteral("10800"));
    QCOMPARE(text(&form, "name"), QStringLiteral("王一"));
    QCOMPARE(text(&form, "penaltyTotal"), QStringLiteral("100"));

    load(form, number);
    QCOMPARE(messages.lastText(), message);
    // Nothing of the earlier contract stays to be taken for this one.
    for (const char *name : shownValues)
        QVERIFY2(text(&form, name).isEmpty(), qPrintable(QString::fromLatin1(name) + QStringLiteral(": ") + text(&form, name)));
    QCOMPARE(text(&form, "received"), QString());
    QCOMPARE(text(&form, "remark"), QString());
    QCOMPARE(child<QLabel>(&form, "period")->text(), QString());
    QCOMPARE(form.vehicleList()->count(), 0);
    // The amount kept inside the form is reset too, not only the text in the field.
    QCOMPARE(form.amountDue(), Money());
    QVERIFY(form.contractNumber().isEmpty());
    QVERIFY(!child<QPushButton>(&form, "settleButton")->isEnabled());
    QVERIFY(!child<QPushButton>(&form, "accountButton")->isEnabled());
    QVERIFY(!child<QPushButton>(&form, "printButton")->isEnabled());
    // The typed number stays, selected, for the operator to correct.
    QComboBox *field = child<QComboBox>(&form, "contractNumber");
    QCOMPARE(field->currentText(), number);
    QCOMPARE(field->lineEdit()->selectedText(), number);
}

// The row with the switch off still carries 200 per vehicle, which shows that the amount is
// ignored while the feature is off.
void TestPayment::violationDepositSwitch_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("pflag");
    QTest::addColumn<double>("pfm");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        QTest::addRow("%s on, nothing per vehicle", qPrintable(engine)) << engine << true << 0.0;
        QTest::addRow("%s on, 200 per vehicle", qPrintable(engine)) << engine << true << 200.0;
        QTest::addRow("%s off", qPrintable(engine)) << engine << false << 200.0;
    }
}

void TestPayment::violationDepositSwitch()
{
    ENGINE_DB(db);
    QFETCH(bool, pflag);
    QFETCH(double, pfm);
    openRental(db);
    // Has to come before the form is constructed: the box is checked below before any contract is
    // loaded.
    setDeposit(pflag, pfm);
    ScriptedMessages messages;
    Tfrmpayment form;
    QCheckBox *box = child<QCheckBox>(&form, "depositCheck");
    QLineEdit *amount = child<QLineEdit>(&form, "depositAmount");
    QCOMPARE(box->isChecked(), pflag);
    QCOMPARE(box->isEnabled(), pflag);
    QVERIFY(form.loadsettlement(contract));
    // One deposit for each of the two vehicles: 2 * 200 is shown as 400, and 2 * 0 as 0. With the
    // feature off the field reads 0 whatever PFM says.
    QCOMPARE(amount->text(), pflag ? Money::fromDouble(2 * pfm).toString(0) : QStringLiteral("0"));
    QCOMPARE(amount->isEnabled(), pflag);

    if (pflag && pfm <= 0) {
        // The feature is on: a deposit of 0 is refused and nothing is stored.
        QVERIFY(!form.settlerental());
        QCOMPARE(messages.lastText(), QStringLiteral("当前系统启用了违章押金功能,押金不能为0或空值!"));
        QCOMPARE(messages.lastKind(), Messages::Warning);
        // The refusal also puts the cursor into the field that has to be corrected.
        QCOMPARE(form.focusWidget(), amount);
        // Still unsettled, so the deposit is checked before anything is written.
        QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆出租 where 合同号 = ?"), {contract}).toString(),
                 QStringLiteral("未结算"));
        // Unticked, the rental is settled without a deposit.
        box->setChecked(false);
        QCOMPARE(amount->text(), QStringLiteral("0"));
        QVERIFY(form.settlerental());
        QCOMPARE(rowCount(db, QStringLiteral("违章押金")), 0);
        // The rental has just been settled in this branch, so the common part below must not try
        // to settle it again.
        return;
    }
    QVERIFY(form.settlerental());
    // The deposit is one row per contract, not one per vehicle; its amount covers both vehicles.
    QCOMPARE(rowCount(db, QStringLiteral("违章押金")), pflag ? 1 : 0);
    if (pflag)
        QCOMPARE(db.scalar(QStringLiteral("select 交纳金额 from 违章押金 where 合同编号 = ?"), {contract}).toDouble(), 2 * pfm);
}

// Settles with a return time, a remark and a reduced payment, then checks what was stored and what
// the receipt prints.
void TestPayment::settleAndPrintReceipt()
{
    ENGINE_DB(db);
    openRental(db);
    setDeposit(true, 250);
    ScriptedMessages messages;
    Tfrmpayment form;
    QSignalSpy settled(&form, &Tfrmpayment::settled);
    QVERIFY(form.loadsettlement(contract));
    // An actual return time entered by the operator is the one stored.
    child<QCheckBox>(&form, "actualReturn")->setChecked(true);
    DateTimeField *returned = child<DateTimeField>(&form, "returnTime");
    QVERIFY(returned->isEnabled());
    QVERIFY(!returned->isEmpty());
    // Yesterday at 07:45 is at most about 40 hours ago. It therefore lies after the start, 77
    // hours back, and before now at whatever hour the test runs.
    const QDateTime when(QDate::currentDate().addDays(-1), QTime(7, 45));
    returned->setValue(when);
    child<QLineEdit>(&form, "remark")->setText(QStringLiteral("车况良好"));
    // 100 less than the 1000 due, so the receipt can be seen to print the money received and not
    // the agreed rent.
    child<QLineEdit>(&form, "received")->setText(QStringLiteral("900"));
    QVERIFY(form.settlerental());
    QCOMPARE(messages.lastText(), QStringLiteral("操作完成！"));
    QCOMPARE(settled.size(), 1);
    QCOMPARE(SqlRead::dateTime(db.scalar(QStringLiteral("select 实际还车时间 from 车辆出租 where 合同号 = ?"), {contract})), when);
    QCOMPARE(db.scalar(QStringLiteral("select 备注 from 车辆出租 where 合同号 = ?"), {contract}).toString(), QStringLiteral("车况良好"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A1")), QStringLiteral("待租"));
    const QString day = when.date().toString(QStringLiteral("yyyy-MM-dd"));
    // The 900 received is split evenly over the two vehicles, 450 each, and is booked under the
    // day of the actual return, not under today.
    QCOMPARE(db.scalar(QStringLiteral("select 租金 from 租赁排名 where 车牌号 = ? and 记录日期 = ?"), {QStringLiteral("京A2"), day})
                 .toDouble(),
             450.0);
    // After settling, the form can still print but not settle a second time, and the contract has
    // left the list of numbers.
    QVERIFY(!child<QPushButton>(&form, "settleButton")->isEnabled());
    QVERIFY(!child<QPushButton>(&form, "accountButton")->isEnabled());
    QVERIFY(child<QPushButton>(&form, "printButton")->isEnabled());
    QCOMPARE(form.printMode(), Tfrmpayment::Receipt);
    QCOMPARE(child<QComboBox>(&form, "contractNumber")->count(), 0);

    // The receipt: rent above, the deposit below.
    QStringList printed;
    {
        // The callback is handed the dialog in place of an operator. The texts are copied out
        // here, while the preview still exists.
        ScriptedForms forms([&](QDialog *dialog) {
            if (auto *preview = qobject_cast<ReportPreview *>(dialog))
                printed = preview->document().texts();
            return int(QDialog::Accepted);
        });
        child<QPushButton>(&form, "printButton")->click();
    }
    // The plates are joined without the closing slash that the stored column carries.
    QVERIFY(printed.contains(QStringLiteral("京A1/京A2租金")));
    QVERIFY(printed.contains(QStringLiteral("￥900元")));
    // 900 in formal Chinese numerals, with the empty tens and units written out as zeros.
    QVERIFY(printed.contains(QStringLiteral("玖佰零拾零圆整")));
    QVERIFY(printed.contains(QStringLiteral("京A1/京A2违章押金")));
    // The deposit of 500 comes from two vehicles at 250 each.
    QVERIFY(printed.contains(QStringLiteral("伍佰零拾零圆整")));
    // Each character stands on a line of its own, so the text runs downwards on the receipt.
    QVERIFY(printed.contains(QStringLiteral("测\n试\n员")));
}

// Checks the two limits on the return time and the question asked before a shortfall is written
// off, all on one loaded contract.
void TestPayment::returnTimeAndShortfall()
{
    ENGINE_DB(db);
    openRental(db);
    ScriptedMessages messages;
    Tfrmpayment form;
    QVERIFY(form.loadsettlement(contract));
    // Read back from the table, because openRental() took the current time itself and does not
    // hand the start out.
    const QDateTime began = SqlRead::dateTime(db.scalar(QStringLiteral("select 租车时间 from 车辆出租 where 合同号 = ?"), {contract}));
    // Queries anew on each call, so every check sees the state as it is stored at that moment.
    const auto state = [&] { return db.scalar(QStringLiteral("select 状态 from 车辆出租 where 合同号 = ?"), {contract}).toString(); };

    // A return before the start or in the future is refused, by settlement and on account alike.
    child<QCheckBox>(&form, "actualReturn")->setChecked(true);
    DateTimeField *returned = child<DateTimeField>(&form, "returnTime");
    returned->setValue(began.addSecs(-3600));
    QVERIFY(!form.settlerental());
    QCOMPARE(messages.lastText(), QStringLiteral("实际还车时间不能早于租车时间，请您重新输入！"));
    returned->setValue(QDateTime::currentDateTime().addDays(1));
    // The future time is tried through returnonaccount() and the early one through settlerental(),
    // so both ways of closing the rental are seen to check the return time.
    QVERIFY(!form.returnonaccount());
    QCOMPARE(messages.lastText(), QStringLiteral("实际还车时间不能晚于当前时间，请您重新输入！"));
    QCOMPARE(state(), QStringLiteral("未结算"));
    // Unticked, the future time still in the field no longer stands in the way of settling.
    child<QCheckBox>(&form, "actualReturn")->setChecked(false);

    // A shortfall is written off only after the operator agrees to the amount.
    const int due = text(&form, "amountDue").toInt();
    // 50 below the amount due; that difference is what the question must name and what ends up as
    // the write-off.
    child<QLineEdit>(&form, "received")->setText(QString::number(due - 50));
    // With no as the answer the settlement stops and the state stays 未结算. The same call goes
    // through once the answer is yes.
    messages.answers = {false};
    QVERIFY(!form.settlerental());
    QCOMPARE(messages.lastKind(), Messages::Confirmation);
    QVERIFY(messages.lastText().contains(QStringLiteral("50元")));
    QCOMPARE(state(), QStringLiteral("未结算"));
    messages.answers = {true};
    QVERIFY(form.settlerental());
    QCOMPARE(state(), QStringLiteral("已结算"));
    QCOMPARE(db.scalar(QStringLiteral("select 抹零金额 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 50.0);
}

// Puts the rental on account instead of settling it, then checks the voucher printed for the
// customer.
void TestPayment::returnOnAccountAndVoucher()
{
    ENGINE_DB(db);
    openRental(db);
    // The feature is switched on with 250 per vehicle, so a deposit row would show if this path
    // stored one.
    setDeposit(true, 250);
    ScriptedMessages messages;
    Tfrmpayment form;
    QVERIFY(form.loadsettlement(contract));
    QVERIFY(form.returnonaccount());
    QCOMPARE(form.printMode(), Tfrmpayment::Voucher);
    QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆出租 where 合同号 = ?"), {contract}).toString(), QStringLiteral("挂帐"));
    // No deposit on this path, even with the box ticked.
    QCOMPARE(rowCount(db, QStringLiteral("违章押金")), 0);
    // Declared outside the block so that the copy of the document outlives the preview and the
    // scripted dialogs.
    ReportDocument printed;
    {
        ScriptedForms forms([&](QDialog *dialog) {
            if (auto *preview = qobject_cast<ReportPreview *>(dialog))
                printed = preview->document();
            return int(QDialog::Accepted);
        });
        form.printsettlement();
    }
    QCOMPARE(printed.pages.size(), 1);
    const QList<ReportItem> codes = printed.pages.first().ofKind(ReportItem::Barcode);
    // The voucher is a single page with one barcode, whose content is the plain contract number.
    QCOMPARE(codes.size(), 1);
    QCOMPARE(codes.first().text, contract);
    const QStringList texts = printed.texts();
    QVERIFY(texts.contains(QStringLiteral("挂帐凭证")));
    QVERIFY(texts.contains(QStringLiteral("租赁信息")));
    QVERIFY(texts.contains(QStringLiteral("拖欠租金")));
    QVERIFY(texts.contains(QStringLiteral("500.0"))); // 1000 owed less the 500 deposit
    QVERIFY(texts.contains(QStringLiteral("王一")));
    QVERIFY(texts.contains(QStringLiteral("客户签名")));
}

QTEST_MAIN(TestPayment)
#include "tst_payment.moc"
