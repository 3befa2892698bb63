/*
 * Drives the return of a rented vehicle from the loaded contract to the printed paper.
 * loadsettlement puts the rental into m_rental and fills the form; the odometer readings and the
 * condition charges then pass through applyPenalties into m_amountDue, which proposes the received
 * amount, and a changed received text gives the write-off. settlerental and returnonaccount share
 * returnTimeAccepted, collectInput and afterStore and differ in what they ask and store. The
 * penalties live only in the vehicle list's cells and are summed from there. Printing opens only
 * after a store, and m_printMode remembers which command ran last.
 */
#include "returnsettlementdlg.h"
#include "conditionhook.h"
#include "datefield.h"
#include "detailpanels.h"
#include "displayfield.h"
#include "formparts.h"
#include "helpers.h"
#include "inifile.h"
#include "lookups.h"
#include "messages.h"
#include "numberinput.h"
#include "receiptreport.h"
#include "rentals.h"
#include "session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

using FormParts::named;

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    return FormParts::commandButton(caption, name, parent);
}

// What is proposed as received: the amount due, none when installments paid more than the
// rent (nothing is received below 0).
QString receivedProposal(Money due) { return (due < Money() ? Money() : due).toString(0); }

} // namespace

// buildForm has to run first, since the rest sets the widgets it creates. The form starts without
// a rental: m_rental stays empty until loadsettlement succeeds.
Tfrmpayment::Tfrmpayment(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmpayment"));
    setWindowTitle(QStringLiteral("还车结算"));
    buildForm();
    // Without the configuration no violation deposit is proposed, and the operator is told why.
    const Result<bool> pflag = Session::ini().readBool(QStringLiteral("SYS"), QStringLiteral("PFLAG"));
    // Both keys are needed. If either cannot be read, the flag stays off and m_pfm keeps its -1
    // from the header, and one message is shown, that of the flag when both failed.
    const Result<double> pfm = Session::ini().readFloat(QStringLiteral("SYS"), QStringLiteral("PFM"));
    if (pflag.ok() && pfm.ok()) {
        m_pflag = pflag.value();
        m_pfm = pfm.value();
    } else {
        m_pflag = false;
        Messages::error(pflag.ok() ? pfm.message() : pflag.message());
    }
    m_depositCheck->setChecked(m_pflag);
    m_depositCheck->setEnabled(m_pflag);
    // No vehicle is listed yet, so the deposit starts at 0; loadsettlement works it out from the
    // vehicle count.
    m_depositAmount->setText(QStringLiteral("0"));
    m_depositAmount->setEnabled(m_pflag);
    fillContractNumbers();
    // These commands wait for a loaded rental, while printing waits for a stored one, so the print
    // button is switched apart from them.
    setCommandsEnabled(false);
    m_print->setEnabled(false);
    // The box is unticked already, so this emits no toggled signal and the time field has to be
    // cleared and disabled by hand below.
    m_actualReturn->setChecked(false);
    m_returnTime->clearValue();
    m_returnTime->setEnabled(false);
    m_number->setFocus();
}

// Creates the widgets, lays them out and connects them last, so that no slot runs while a widget
// it uses is still missing.
void Tfrmpayment::buildForm()
{
    const RentalSummary::NumberRow top = RentalSummary::createNumberRow(this, [this](const QString &n) { loadsettlement(n); });
    m_number = top.number;
    m_actualReturn = named(new QCheckBox(QStringLiteral("实际还车时间"), this), QStringLiteral("actualReturn"));
    m_returnTime = named(new DateTimeField(this), QStringLiteral("returnTime"));
    // The captions here and the cells in the function below follow the order of VehicleColumn, by
    // which the other methods address the cells. A new column has to be added in all three places.
    m_summary = new RentalSummary(
        this,
        {QStringLiteral("车牌号"), QStringLiteral("初始里程"), QStringLiteral("日限里程"), QStringLiteral("当前里程"),
         QStringLiteral("罚金")},
        MileageColumn, [](const QString &plate, const std::optional<VehicleRow> &vehicle) {
            // A plate without a vehicle row gets a blank start mileage and daily limit. The
            // current mileage starts at "0", which collectInput takes as no reading.
            return QStringList{plate, vehicle ? LeasingText::kilometres(vehicle->mileage) : QString(),
                               vehicle ? LeasingText::kilometres(vehicle->dailyLimit) : QString(), QStringLiteral("0"),
                               QStringLiteral("0")};
        });
    m_vehicles = m_summary->vehicles();
    m_penaltyTotal = DisplayField::create(this, QStringLiteral("penaltyTotal"));
    m_due = DisplayField::create(this, QStringLiteral("amountDue"));
    m_writeOff = DisplayField::create(this, QStringLiteral("writeOff"));
    m_received = named(new QLineEdit(this), QStringLiteral("received"));
    NumberInput::restrict(m_received);
    m_depositCheck = named(new QCheckBox(QStringLiteral("违章押金"), this), QStringLiteral("depositCheck"));
    m_depositAmount = named(new QLineEdit(this), QStringLiteral("depositAmount"));
    NumberInput::restrict(m_depositAmount);
    m_remark = named(new QLineEdit(this), QStringLiteral("remark"));
    m_settle = button(QStringLiteral("还车结算"), QStringLiteral("settleButton"), this);
    m_account = button(QStringLiteral("还车挂帐"), QStringLiteral("accountButton"), this);
    m_print = button(QStringLiteral("打印单据"), QStringLiteral("printButton"), this);
    m_exit = button(QStringLiteral("退出"), QStringLiteral("exitButton"), this);

    top.layout->addSpacing(20);
    top.layout->addWidget(m_actualReturn);
    top.layout->addWidget(m_returnTime);

    m_summary->terms()->addRow(QStringLiteral("罚金总计"), m_penaltyTotal);

    auto *moneyBox = new QGroupBox(this);
    auto *money = new QGridLayout(moneyBox);
    money->addWidget(new QLabel(QStringLiteral("租金总计"), this), 0, 0);
    money->addWidget(m_due, 0, 1);
    money->addWidget(new QLabel(QStringLiteral("抹零金额"), this), 0, 2);
    money->addWidget(m_writeOff, 0, 3);
    money->addWidget(new QLabel(QStringLiteral("实收金额"), this), 1, 0);
    money->addWidget(m_received, 1, 1);
    money->addWidget(m_depositCheck, 1, 2);
    money->addWidget(m_depositAmount, 1, 3);
    money->addWidget(new QLabel(QStringLiteral("备注"), this), 2, 0);
    money->addWidget(m_remark, 2, 1, 1, 3);

    // The hook is given functions instead of values: the list is read when the hook asks, so it
    // gets the plates and readings as they stand then, including those typed after loading.
    m_condition = new ConditionHook(Condition::Stage::Back, this, [this] {
        ConditionHook::Vehicles listed;
        for (int row = 0; row < m_vehicles->count(); ++row)
            listed.append({m_vehicles->cell(row, PlateColumn), ConditionHook::odometer(m_vehicles->cell(row, MileageColumn))});
        return listed;
    });
    // The days follow the entered return time, or the present when none is entered; without a
    // rental there are none.
    m_condition->setAllowanceDays(
        [this] { return m_rental ? allowancedays(m_rental->start, m_rental->end, returnTime()) : 0; });
    m_summary->layOut(this, top.layout, moneyBox, {m_condition->button(), m_settle, m_account, m_print, m_exit});
    resize(900, 640);

    // Ticking proposes the present time as a start for editing. Unticking empties the field, and
    // returnTime then answers with the current time.
    connect(m_actualReturn, &QCheckBox::toggled, this, [this](bool on) {
        m_returnTime->setEnabled(on);
        if (on)
            m_returnTime->setValue(QDateTime::currentDateTime());
        else
            m_returnTime->clearValue();
    });
    connect(m_vehicles, &VehicleListPanel::editorTextChanged, this, &Tfrmpayment::setreturnmileage);
    // textChanged also fires when the program sets the text, so a new proposal that differs from
    // the old one updates the write-off as typing does.
    connect(m_received, &QLineEdit::textChanged, this, &Tfrmpayment::recomputeWriteOff);
    connect(m_depositCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_depositAmount->setEnabled(on);
        if (on)
            recomputeDeposit();
        else
            m_depositAmount->setText(QStringLiteral("0"));
    });
    connect(m_condition, &ConditionHook::chargesChanged, this, &Tfrmpayment::applyPenalties);
    connect(m_settle, &QPushButton::clicked, this, &Tfrmpayment::settlerental);
    connect(m_account, &QPushButton::clicked, this, &Tfrmpayment::returnonaccount);
    connect(m_print, &QPushButton::clicked, this, &Tfrmpayment::printsettlement);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmpayment::fillContractNumbers() { RentalSummary::offerNumbers(m_number, openContractNumbers()); }

void Tfrmpayment::setCommandsEnabled(bool loaded)
{
    m_settle->setEnabled(loaded);
    m_account->setEnabled(loaded);
    m_condition->button()->setEnabled(loaded);
}

void Tfrmpayment::clearLoaded()
{
    // Nothing of an earlier contract may stay on screen to be taken for this one.
    m_contract.clear();
    m_rental.reset();
    m_amountDue = Money();
    m_condition->clear();
    m_summary->clear();
    // The order matters: clearing the received amount can run recomputeWriteOff, which writes into
    // the write-off field. That field comes later in the list and so ends up blank.
    for (QLineEdit *field : {m_penaltyTotal, m_due, m_received, m_writeOff, m_remark})
        field->clear();
    // The deposit is counted from the listed vehicles, so this has to follow the clearing of the
    // summary.
    recomputeDeposit();
    setCommandsEnabled(false);
    m_print->setEnabled(false);
    // The number stays selected, so that the next one typed replaces it.
    m_number->lineEdit()->selectAll();
    m_number->setFocus();
}

// A rental is taken over only when it was found and is neither settled nor on account. Each
// refusal clears the form before its message, so that the operator does not read it above the
// figures of another contract.
bool Tfrmpayment::loadsettlement(const QString &number)
{
    const Result<std::optional<RentalRecord>> found = findRental(number);
    if (!found) {
        clearLoaded();
        Messages::error(found.message());
        return false;
    }
    const std::optional<RentalRecord> rental = found.value();
    if (!rental) {
        clearLoaded();
        Messages::error(QStringLiteral("没有查询到拥有该编号的租车合同，请您核对合同号是否输入正确！"));
        return false;
    }
    if (rental->state == QStringLiteral("已结算")) {
        clearLoaded();
        Messages::information(Settlement::settledText());
        return false;
    }
    // A rental on account was returned already; it is paid off in on-account settlement.
    if (rental->state == QStringLiteral("挂帐")) {
        clearLoaded();
        Messages::information(Settlement::onAccountText());
        return false;
    }
    // The number comes from the stored rental, not from the typed text; storing, signals and
    // printing all use this one.
    m_contract = rental->number;
    m_rental = rental;
    m_condition->loadContract(rental->number, rental->plates);

    m_summary->show(*rental);
    m_penaltyTotal->setText(QStringLiteral("0"));
    m_remark->setText(getrentalremark(rental->number));

    recomputeDeposit();
    // The amount due starts as the unpaid rent alone; applyPenalties adds penalties and charges
    // later.
    m_amountDue = unpaidRent(*rental);
    m_due->setText(m_amountDue.toString(0));
    // A negative amount due stays in m_amountDue, but 0 is proposed here: with -200 due, nothing
    // is to be received.
    m_received->setText(receivedProposal(m_amountDue));
    // Called directly because setText emits nothing when the new contract happens to have the same
    // proposal as the last one, while the amount due may be different.
    recomputeWriteOff();
    setCommandsEnabled(true);
    // A print still open from the previous contract's store would otherwise run for this rental,
    // which has not been stored.
    m_print->setEnabled(false);
    return true;
}

// Replaces whatever was typed with the number of vehicles times the configured amount: three
// vehicles at 200 give 600.
void Tfrmpayment::recomputeDeposit()
{
    if (!m_depositCheck->isChecked()) {
        m_depositAmount->setText(QStringLiteral("0"));
        return;
    }
    // m_pflag is true only when both settings were read, so the -1 default of m_pfm never reaches
    // the product.
    const double amount = m_pflag ? m_vehicles->count() * m_pfm : 0.0;
    m_depositAmount->setText(Money::fromDouble(amount).toString(0));
}

Money Tfrmpayment::penaltyTotal() const
{
    Money total;
    for (int row = 0; row < m_vehicles->count(); ++row)
        total += Money::fromText(m_vehicles->cell(row, PenaltyColumn));
    return total;
}

// A text that is no number shows a write-off of 0 for the moment; returnTimeAccepted turns such a
// text back before anything is stored.
void Tfrmpayment::recomputeWriteOff()
{
    bool ok = false;
    const Money received = Money::fromText(m_received->text(), &ok);
    m_writeOff->setText(ok ? writeOff(m_amountDue, received).toString(0) : QStringLiteral("0"));
}

// Runs after a new mileage reading and after changed condition charges.
void Tfrmpayment::applyPenalties()
{
    const Money total = penaltyTotal();
    m_penaltyTotal->setText(total.toString(0));
    if (!m_rental)
        return;
    // Starts from the unpaid rent each time instead of adding to m_amountDue, so that repeated
    // edits do not pile up. With 1000 unpaid, no penalty and 360 in charges the result is 1360.
    m_amountDue = wholeYuan((unpaidRent(*m_rental) + total + m_condition->charges()).toDouble());
    m_due->setText(m_amountDue.toString(0));
    // Overwrites a received amount the operator typed earlier, since it was meant for the old
    // amount due.
    m_received->setText(receivedProposal(m_amountDue));
}

// Accepts whole digits only, for a listed row of a loaded rental; any other text leaves the row's
// cells and the amounts as they are.
void Tfrmpayment::setreturnmileage(int row, const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^\\d+$"));
    if (text.isEmpty() || !whole.match(text).hasMatch() || row < 0 || row >= m_vehicles->count() || !m_rental)
        return;
    const double reading = text.toDouble();
    const QString start = m_vehicles->cell(row, StartMileageColumn).trimmed();
    // The reading has to exceed the start mileage to be kept. From 10000, a reading of 10800 stays
    // in the cell, while 10000 or less puts "0" there; with a blank start any reading is kept.
    const bool forward = start.isEmpty() || reading > start.toDouble();
    m_vehicles->setCell(row, MileageColumn, forward ? text : QStringLiteral("0"));
    const int days = allowancedays(m_rental->start, m_rental->end, returnTime());
    // The penalty gets the typed reading, not the cell, which may have just been set to "0".
    m_vehicles->setCell(row, PenaltyColumn, mileagepenalty(m_vehicles->cell(row, PlateColumn), reading, days).toString(0));
    applyPenalties();
}

// Gathers the form into the one record that both store commands use. Run it after
// returnTimeAccepted, which has checked the received text and the time by then.
SettlementInput Tfrmpayment::collectInput() const
{
    SettlementInput input;
    input.contractNumber = m_contract;
    input.returnTime = returnTime();
    input.amountDue = m_amountDue;
    input.writeOff = Money::fromText(m_writeOff->text());
    input.received = AmountInput::value(m_received);
    input.penaltyTotal = penaltyTotal();
    input.remark = m_remark->text();
    for (int row = 0; row < m_vehicles->count(); ++row) {
        // "0" and blank both mean that no reading was taken and become an invalid QVariant, so
        // that no mileage of 0 is handed on as if it had been read.
        const QString mileage = m_vehicles->cell(row, MileageColumn).trimmed();
        input.vehicles << ReturnedVehicle{m_vehicles->cell(row, PlateColumn),
                                          mileage == QStringLiteral("0") || mileage.isEmpty() ? QVariant()
                                                                                               : QVariant(mileage.toDouble())};
    }
    input.takeDeposit = m_depositCheck->isChecked();
    input.depositAmount = AmountInput::value(m_depositAmount);
    input.operatorName = Session::operatorName();
    input.loaded = m_rental;
    input.conditions = m_condition->collect().value_or(QList<Condition::VehicleCondition>());
    return input;
}

// A ticked box with an empty field counts as no entry, too.
QDateTime Tfrmpayment::returnTime() const
{
    return m_actualReturn->isChecked() && !m_returnTime->isEmpty() ? m_returnTime->value() : QDateTime::currentDateTime();
}

// Also checks the received amount and has the condition differences confirmed. Without a rental it
// refuses silently.
bool Tfrmpayment::returnTimeAccepted()
{
    if (!m_rental)
        return false;
    // What was received is stored as a number: a text that is none goes back to the operator.
    if (!NumberInput::isNumberOrEmpty(m_received->text())) {
        Messages::warning(QStringLiteral("实收金额必须是数字，请您重新输入！"));
        m_received->setFocus();
        m_received->selectAll();
        return false;
    }
    const QString refusal = Settlement::returnTimeRefusal(m_rental->start, returnTime(), QDateTime::currentDateTime());
    // The question about differences comes last, so that the operator is asked only when the
    // amount and the time are already accepted.
    if (refusal.isEmpty())
        return m_condition->confirmDifferences();
    Messages::warning(refusal);
    m_returnTime->setFocus();
    return false;
}

bool Tfrmpayment::settlerental()
{
    if (!returnTimeAccepted())
        return false;
    // Applies only while the deposit is configured and ticked. An amount of 0 or less is refused,
    // and recomputeDeposit puts the proposal back.
    if (m_pflag && m_depositCheck->isChecked() && AmountInput::value(m_depositAmount) <= Money()) {
        Messages::warning(QStringLiteral("当前系统启用了违章押金功能,押金不能为0或空值!"));
        m_depositAmount->setFocus();
        recomputeDeposit();
        return false;
    }
    const SettlementInput input = collectInput();
    // A shortfall is written off only when the operator agrees to it.
    if (input.writeOff > Money()
        && !Messages::confirm(QStringLiteral("实收金额比应收金额少%1元，差额将作为抹零金额冲销，您确定要结算吗？")
                                  .arg(input.writeOff.toString(0)))) {
        m_received->setFocus();
        return false;
    }
    // Sent before the store, while the rental is still unchanged, and therefore also when the
    // store then fails. Only settled reports success.
    emit settling(m_contract);
    // An empty message stands for success here and in returnonaccount.
    const QString failure = Settlement::settlerental(input).message();
    if (!failure.isEmpty()) {
        Messages::error(failure);
        return false;
    }
    afterStore(Receipt);
    return true;
}

bool Tfrmpayment::returnonaccount()
{
    if (!returnTimeAccepted())
        return false;
    SettlementInput input = collectInput();
    // collectInput copies the deposit box, so it has to be overruled here: a return on account
    // takes no deposit. It asks nothing about a shortfall either.
    input.takeDeposit = false;
    emit settling(m_contract);
    const QString failure = Settlement::returnonaccount(input).message();
    if (!failure.isEmpty()) {
        Messages::error(failure);
        return false;
    }
    afterStore(Voucher);
    return true;
}

// The commands are disabled so that the same rental is not stored twice. m_contract and m_rental
// are kept, because printing still needs them.
void Tfrmpayment::afterStore(PrintMode mode)
{
    setCommandsEnabled(false);
    m_print->setEnabled(true);
    m_printMode = mode;
    // Sent before the message box, which waits for the operator, so that a list behind need not
    // wait for it to close.
    emit settled(m_contract);
    Messages::information(QStringLiteral("操作完成！"));
    fillContractNumbers();
}

void Tfrmpayment::printsettlement()
{
    if (!m_rental)
        return;
    // The receipt takes its amounts from the fields of this form, whereas the voucher is fetched
    // by contract number and can fail.
    if (m_printMode == Receipt) {
        ReceiptSheet sheet;
        sheet.contractNumber = m_contract;
        sheet.plates = PlateList::join(m_rental->plates);
        sheet.received = m_received->text().trimmed();
        sheet.depositTaken = m_depositCheck->isChecked();
        sheet.deposit = m_depositAmount->text().trimmed();
        sheet.operatorName = Session::operatorName();
        sheet.date = QDate::currentDate();
        // The conditions are fetched by contract and plates for the return stage, not taken from
        // what the condition page holds.
        sheet.conditions = ConditionHook::recorded(m_contract, m_rental->plates, Condition::Stage::Back);
        previewReceipt(sheet, this);
        return;
    }
    const Result<VoucherSheet> voucher = voucherSheet(m_contract);
    if (!voucher) {
        Messages::error(voucher.message());
        return;
    }
    previewVoucher(voucher.value(), this);
}
