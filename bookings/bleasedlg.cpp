/*
 * Runs a dialog that books vehicles for a customer and period, stores the booking through
 * BookingStore and prints its voucher. The customer, vehicle and driver entries are child widgets,
 * and the dialog mostly forwards to them and reads them back when saving. Two flags steer it:
 * m_quoted, set while listed vehicles depend on the mode and period shown, and m_saved, set once
 * the store accepts the booking. bookvehicles checks the input, fills a BookingInput and keeps the
 * number returned. Printing needs that saved state, and resetbooking returns the form to its
 * starting state for another booking.
 */
#include "bleasedlg.h"
#include "datefield.h"
#include "detailpanels.h"
#include "formhelpers.h"
#include "formparts.h"
#include "formservice.h"
#include "helpers.h"
#include "lookupprompts.h"
#include "messages.h"
#include "numberinput.h"
#include "prelease.h"
#include "rentals.h"
#include "report/report.h"
#include "report/reportpreview.h"
#include "session.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using FormParts::named;

using FormParts::radioPair;

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    return FormParts::commandButton(caption, name, parent);
}

} // namespace

// Lays out one voucher from plain values, with no access to the dialog or the store. A start or
// end that is not valid prints as blank, a blank driver text prints as "无", and the plates are
// joined into one text with "、". The booking number appears three times: as the document's
// subject, in the first pair and in the barcode.
ReportDocument bookingVoucherReport(const BookingVoucher &v)
{
    ReportComposer composer(QStringLiteral("预租凭据"));
    composer.setSubject(v.number);
    composer.setPage(QPageSize::A5, QPageLayout::Landscape);
    composer.setMargins(QMarginsF(12, 10, 12, 10));
    composer.setPageHeader(QStringLiteral("打印日期："), v.printDate);
    composer.setPageFooter(false);
    composer.addTitle(QStringLiteral("预租凭据"));
    const QString start = v.start.isValid() ? v.start.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString();
    const QString end = v.end.isValid() ? v.end.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString();
    const QList<ReportPair> pairs{
        {QStringLiteral("预租编号："), v.number, 1, ReportWidest::contractNumber()},
        {QStringLiteral("已交押金："), v.deposit + QStringLiteral("元")},
        {QStringLiteral("预租车辆："), v.plates.join(QStringLiteral("、")), 2},
        {QStringLiteral("预定司机："), v.drivers.trimmed().isEmpty() ? QStringLiteral("无") : v.drivers, 2},
        {QStringLiteral("预租时间："), start, 1, ReportWidest::dateTime()},
        {QStringLiteral("还车时间："), end, 1, ReportWidest::dateTime()},
        {QStringLiteral("客户编号："), v.customerNumber, 1, ReportWidest::personNumber()},
        {QStringLiteral("客户姓名："), v.customerName, 1, ReportWidest::personName()},
        {QStringLiteral("证    件："), v.document},
        {QStringLiteral("证件号码："), v.documentNumber, 1, ReportWidest::idNumber()},
    };
    composer.addPairs(pairs, 2, 22, ReportTextStyle::of(11), true);
    composer.addSpace(6);

    ReportBlock footer;
    // The two pairs are 80 wide and measured back from the right edge, while the barcode takes the
    // left 80, so the content must stay wider than 160 or they overlap. At tops 2 and 11 with
    // height 7 the pairs leave a gap of 2 and end at 18, within the barcode's height of 20.
    const double width = composer.contentWidth();
    // The report layer's Code 39 carries the modulo-43 check character.
    footer.barcode(QRectF(0, 0, 80, 20), v.number, BarcodeType::Code39, 9);
    const ReportTextStyle style = ReportTextStyle::of(11);
    footer.pair(QRectF(width - 80, 2, 80, 7), 24, QStringLiteral("经 手 人："), v.operatorName, style);
    footer.pair(QRectF(width - 80, 11, 80, 7), 24, QStringLiteral("日    期："), v.printDate.toString(QStringLiteral("yyyy-MM-dd")),
                style);
    composer.addBlock(footer);
    return composer.finish();
}

// buildForm comes first because the lines after it use the widgets it creates. Clearing the two
// times already fires requote, which returns at once because no vehicle is listed yet.
Tfrmblease::Tfrmblease(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmblease"));
    setWindowTitle(QStringLiteral("预租车辆"));
    buildForm();
    m_operator->setText(Session::operatorName());
    m_registerDate->setValue(QDate::currentDate());
    m_start->clearValue();
    m_end->clearValue();
    m_print->setEnabled(false);
    // The toggled connection made in buildForm reports changes only, so the starting customer kind
    // is handed over directly.
    m_renter->setMember(isMember());
    updatePeriodLock();
}

// Creates the widgets, lays them out and connects them, in that order. The connections come last,
// so filling the mode list and blanking its text here does not reach requote.
void Tfrmblease::buildForm()
{
    m_auto = named(new QRadioButton(QStringLiteral("自动计算"), this), QStringLiteral("calcAuto"));
    m_manual = named(new QRadioButton(QStringLiteral("手工输入"), this), QStringLiteral("calcManual"));
    m_customerKind = named(new QRadioButton(QStringLiteral("普通客户"), this), QStringLiteral("kindCustomer"));
    m_memberKind = named(new QRadioButton(QStringLiteral("会员客户"), this), QStringLiteral("kindMember"));
    m_single = named(new QRadioButton(QStringLiteral("单车租赁"), this), QStringLiteral("leaseSingle"));
    m_multi = named(new QRadioButton(QStringLiteral("多车租赁"), this), QStringLiteral("leaseMultiple"));
    m_mode = named(new QComboBox(this), QStringLiteral("rentMode"));
    m_mode->setEditable(true);
    // Without NoInsert, pressing Enter on typed text would add it to the list of modes. The text
    // itself stays in the field, and checkPeriod refuses it if it is not a known mode.
    m_mode->setInsertPolicy(QComboBox::NoInsert);
    m_mode->addItems(rateModes());
    // Adding items to an empty combo box selects the first one. Index -1 and an empty text undo
    // that, so the operator has to pick a mode.
    m_mode->setCurrentIndex(-1);
    m_mode->setEditText(QString());
    m_start = named(new DateTimeField(this), QStringLiteral("startTime"));
    m_end = named(new DateTimeField(this), QStringLiteral("endTime"));
    m_drivers = new DriverField(this);
    // The text cannot be typed; drivers are picked through choosedrivers.
    m_drivers->edit()->setReadOnly(true);
    m_deposit = named(new QLineEdit(QStringLiteral("0"), this), QStringLiteral("deposit"));
    m_handler = named(new QLineEdit(this), QStringLiteral("handler"));
    m_registerDate = named(new DateField(this), QStringLiteral("registerDate"));
    m_operator = named(new QLabel(this), QStringLiteral("operatorName"));
    m_renter = new RenterEntry(this);
    // The function must return one text for each heading, in the same order: plate, type, name,
    // colour.
    m_vehicleEntry = new VehicleEntry(
        {QStringLiteral("车牌号"), QStringLiteral("类型"), QStringLiteral("名称"), QStringLiteral("颜色")}, -1,
        [](const VehicleRow &v) { return QStringList{v.plate.trimmed(), v.type, v.name, v.color}; }, this);
    m_ok = button(QStringLiteral("确定"), QStringLiteral("okButton"), this);
    m_print = button(QStringLiteral("打印凭据"), QStringLiteral("printButton"), this);
    m_reset = button(QStringLiteral("重置"), QStringLiteral("resetButton"), this);
    m_exit = button(QStringLiteral("退出"), QStringLiteral("exitButton"), this);

    NumberInput::restrict(m_deposit);
    AmountInput::keepZeroWhenEmpty(m_deposit);
    // The vehicle entry gets the input widgets themselves, so recalc() needs no arguments. They
    // must therefore exist before this call.
    m_vehicleEntry->setQuoteInputs(m_mode, m_start, m_end, m_auto, m_single, m_deposit);
    // A booking with its amounts typed by hand keeps them when its one vehicle is exchanged.
    m_vehicleEntry->setManualAmountsKept(true);

    auto *top = new QHBoxLayout;
    top->addWidget(radioPair(QStringLiteral("租金、押金计算模式"), m_auto, m_manual, this));
    top->addWidget(radioPair(QStringLiteral("客户类型"), m_customerKind, m_memberKind, this));
    top->addWidget(radioPair(QStringLiteral("租赁类型"), m_single, m_multi, this));
    top->addStretch();

    auto *periodBox = new QGroupBox(QStringLiteral("租车时间"), this);
    periodBox->setObjectName(QStringLiteral("periodBox"));
    auto *periodLayout = new QFormLayout(periodBox);
    periodLayout->addRow(QStringLiteral("从"), m_start);
    periodLayout->addRow(QStringLiteral("到"), m_end);
    auto *terms = new QFormLayout;
    terms->addRow(QStringLiteral("租赁模式"), m_mode);
    terms->addRow(periodBox);
    terms->addRow(QStringLiteral("司    机"), m_drivers);
    terms->addRow(QStringLiteral("押    金"), m_deposit);
    terms->addRow(QStringLiteral("经 手 人"), m_handler);
    terms->addRow(QStringLiteral("登记日期"), m_registerDate);
    terms->addRow(QStringLiteral("操 作 员"), m_operator);
    auto *termsBox = new QGroupBox(QStringLiteral("租赁信息"), this);
    termsBox->setLayout(terms);

    auto *right = new QVBoxLayout;
    right->addWidget(m_renter);
    right->addWidget(m_vehicleEntry, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(termsBox);
    middle->addLayout(right, 1);

    m_note = named(new QLabel(this), QStringLiteral("prefillNote"));
    m_note->setWordWrap(true);
    m_note->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_note, 1);
    for (QPushButton *b : {m_ok, m_print, m_reset, m_exit})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(960, 600);

    QLineEdit *plate = m_vehicleEntry->plateField();
    // The order in which Tab moves through the form. The loop links each widget to the one before
    // it, so ten entries make nine links; a new field goes in at its place in the list.
    const QList<QWidget *> path{m_renter->numberField(), m_mode, m_start, m_end, plate, m_deposit,
                                m_vehicleEntry->rentField(), m_handler, m_registerDate, m_ok};
    for (int i = 1; i < path.size(); ++i)
        setTabOrder(path.at(i - 1), path.at(i));
    m_renter->numberField()->setFocus();

    // clicked fires on the user's press but not on setChecked, so resetbooking can switch back to
    // automatic without starting a calculation. toggled would fire there too.
    connect(m_auto, &QRadioButton::clicked, this, &Tfrmblease::recalcbooking);
    // Switching to manual starts the typed amounts from zero. requote does nothing in this mode,
    // so later changes of mode or period leave them alone.
    connect(m_manual, &QRadioButton::clicked, this, [this] { m_vehicleEntry->setAmounts(Money(), Money()); });
    // One connection serves both kinds: the two buttons exclude each other, so choosing the
    // ordinary customer toggles this one off and passes false.
    connect(m_memberKind, &QRadioButton::toggled, m_renter, &RenterEntry::setMember);
    connect(plate, &QLineEdit::returnPressed, this, [this, plate] { addbookingcar(plate->text()); });
    connect(m_vehicleEntry->chooseButton(), &QPushButton::clicked, this, &Tfrmblease::choosecar);
    connect(m_vehicleEntry->removeButton(), &QPushButton::clicked, this, &Tfrmblease::removebookingcar);
    // The amounts quoted hold for the mode and period shown: both stay fixed while vehicles
    // are listed (the list tells each change, so no polling is needed).
    connect(m_vehicleEntry->list(), &VehicleListPanel::countChanged, this, &Tfrmblease::updatePeriodLock);
    // The mode is editable, so this fires for each typed character as well as for a pick from the
    // list. requote has to stay cheap when there is nothing to recalculate.
    connect(m_mode, &QComboBox::currentTextChanged, this, &Tfrmblease::requote);
    for (DateTimeField *field : {m_start, m_end})
        connect(field, &QDateTimeEdit::dateTimeChanged, this, &Tfrmblease::requote);
    connect(m_ok, &QPushButton::clicked, this, &Tfrmblease::bookvehicles);
    connect(m_print, &QPushButton::clicked, this, &Tfrmblease::printbookingvoucher);
    connect(m_reset, &QPushButton::clicked, this, &Tfrmblease::resetbooking);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tfrmblease::isMember() const { return m_memberKind->isChecked(); }

// True when a quote can be worked out: a known mode, both times filled in and the end strictly
// after the start. Equal times count as incomplete. It shows no message, unlike checkPeriod, so it
// can run on any change of the list.
bool Tfrmblease::quoteInputsComplete() const
{
    return rateModes().contains(m_mode->currentText().trimmed()) && !m_start->isEmpty() && !m_end->isEmpty()
        && m_end->value() > m_start->value();
}

// Runs when the number of listed vehicles changes, and after a reset. For example, a plate typed
// with no mode leaves m_quoted false and the fields free. Filling in mode and period then only
// recalculates, and the fields lock at the next change of the count that leaves the list filled.
void Tfrmblease::updatePeriodLock()
{
    // Vehicles listed with a complete mode and period were quoted from them: those stay fixed
    // until the list is empty again. Vehicles listed before (typed plates need no mode) leave
    // them free; the amounts then follow each change (requote).
    if (vehicleList()->count() == 0)
        m_quoted = false;
    else if (quoteInputsComplete())
        m_quoted = true;
    // A stored booking keeps the fields locked even if the list changes afterwards. The lease type
    // is locked along with mode and period because m_single is also one of the quote's inputs.
    const bool free = !m_quoted && !m_saved;
    for (QWidget *input : std::initializer_list<QWidget *>{m_mode, m_start, m_end, m_single, m_multi})
        input->setEnabled(free);
}

// Recalculates the listed vehicles after a change of mode or period, but only in automatic mode
// and while the fields are still free. The empty-list test also lets the constructor and
// resetbooking clear the fields without setting off a calculation.
void Tfrmblease::requote()
{
    if (m_quoted || m_saved || vehicleList()->count() == 0 || !m_auto->isChecked())
        return;
    m_vehicleEntry->recalc();
}

VehicleListPanel *Tfrmblease::vehicleList() const { return m_vehicleEntry->list(); }

CustomerBox *Tfrmblease::customerBox() const { return m_renter->box(); }

// This and the next three only forward to the renter entry, which holds the customer box and does
// the work.
void Tfrmblease::lookupcustomer() { m_renter->lookup(); }

void Tfrmblease::choosecustomer() { m_renter->choose(); }

void Tfrmblease::addcustomer() { m_renter->add(); }

bool Tfrmblease::readmembercard() { return m_renter->readCard(); }

// Checks the mode, then the period, and returns false after telling the operator what is wrong
// with the mode. Spaces around the mode are ignored, as they are in quoteInputsComplete and when
// the booking is filled in.
bool Tfrmblease::checkPeriod()
{
    const QString mode = m_mode->currentText().trimmed();
    if (mode.isEmpty()) {
        Messages::error(QStringLiteral("请您选择租赁模式！"));
        m_mode->setFocus();
        return false;
    }
    // A typed mode quotes nothing and no rental could take it over: only the four are booked.
    if (!rateModes().contains(mode)) {
        Messages::error(QStringLiteral("租赁模式只能是时租、日租、月租或年租，请您重新选择！"));
        m_mode->setFocus();
        // Selecting the whole text lets the next keystroke replace the wrong mode.
        m_mode->lineEdit()->selectAll();
        return false;
    }
    return periodAccepted(m_start, m_end);
}

void Tfrmblease::addbookingcar(const QString &plateText)
{
    // A typed plate asks for no mode or period first (only "选择" does); 确定 checks them.
    if (plateText.trimmed().isEmpty())
        return;
    m_vehicleEntry->addTyped(plateText);
}

// Mode and period are checked before the choice opens, because vehicles picked here are quoted
// from them.
void Tfrmblease::choosecar()
{
    if (checkPeriod())
        m_vehicleEntry->choose();
}

void Tfrmblease::removebookingcar() { m_vehicleEntry->removeVehicle(); }

void Tfrmblease::recalcbooking() { m_vehicleEntry->recalc(); }

// Stores the booking and returns true only if the store accepted it. The checks run in a fixed
// order and end at the first that fails, leaving the form as it was for correction. Once a booking
// is stored, further calls return false until resetbooking, so it cannot be stored twice.
bool Tfrmblease::bookvehicles()
{
    if (m_saved)
        return false;
    // Shows the message first and moves the focus after it, then returns false so that a check can
    // end with a single return statement.
    const auto stop = [](const QString &text, QWidget *focus, bool warning = false) {
        if (warning)
            Messages::warning(text);
        else
            Messages::error(text);
        focus->setFocus();
        return false;
    };
    if (customerBox()->isEmpty())
        return stop(QStringLiteral("请您填写客户信息！"), m_renter->numberField());
    if (vehicleList()->count() == 0)
        return stop(QStringLiteral("请您选择车辆！"), m_vehicleEntry->plateField());
    if (!checkPeriod())
        return false;
    if (m_registerDate->isEmpty())
        return stop(QStringLiteral("请您输入登记日期！"), m_registerDate);
    // The deposit is stored as a number: a text that is none is the operator's to correct.
    bool depositOk = false;
    Money deposit = Money::fromText(m_deposit->text().trimmed(), &depositOk);
    // Both tests must pass: the text has to convert to Money and also satisfy the number format
    // that the input field uses.
    if (!depositOk || !NumberInput::isNumberOrEmpty(m_deposit->text())) {
        m_deposit->selectAll();
        return stop(QStringLiteral("押金金额输入有误，请您输入正确的金额！"), m_deposit, true);
    }
    if (!lengthsAccepted(QStringLiteral("车辆预租"), {{m_handler, QStringLiteral("经手人")}}))
        return false;
    // A zero deposit is allowed but must be confirmed. Declining puts the cursor back in the
    // deposit field and stores nothing.
    if (deposit.isZero()) {
        if (!Messages::confirm(QStringLiteral("您尚未输入预租押金,是否要放弃输入押金的操作?"))) {
            m_deposit->setFocus();
            return false;
        }
        deposit = Money();
    }

    BookingInput input;
    input.customerNumber = customerBox()->number();
    input.member = isMember();
    input.multiple = m_multi->isChecked();
    input.mode = m_mode->currentText().trimmed();
    input.start = m_start->value();
    input.end = m_end->value();
    input.drivers = m_drivers->edit()->text();
    input.deposit = deposit;
    input.handler = m_handler->text();
    input.registerDate = m_registerDate->value();
    input.operatorName = Session::operatorName();
    input.plates = vehicleList()->plates();

    BookingStore store;
    store.also = m_also;
    const Result<QString> outcome = store.bookvehicles(input);
    // On failure m_saved stays false and the fields keep their contents, so the operator can
    // correct them and press the button again.
    if (!outcome.ok()) {
        Messages::error(outcome.message());
        return false;
    }
    m_number = outcome.value();
    // Set before stored is emitted, so a receiver that calls bookvehicles again is turned away at
    // the top.
    m_saved = true;
    // The voucher prints the deposit as stored.
    m_deposit->setText(deposit.exactText());
    Messages::information(QStringLiteral("预租成功！"));
    emit stored(m_number);
    m_ok->setEnabled(false);
    // After a stored booking the same button starts the next one; resetbooking gives it back its
    // first caption.
    m_reset->setText(QStringLiteral("继续"));
    m_print->setEnabled(true);
    return true;
}

// Serves both "重置" before saving and "继续" after it. The list is emptied before mode and period are
// cleared, because each of those changes calls requote, which would otherwise recalculate the old
// vehicles with half-cleared inputs.
void Tfrmblease::resetbooking()
{
    // Remembered before m_saved is cleared, since the caption and the print button only need
    // restoring after a stored booking.
    const bool continuing = m_saved;
    m_saved = false;
    m_number.clear();
    m_single->setChecked(true);
    m_customerKind->setChecked(true);
    m_auto->setChecked(true);
    vehicleList()->clearRows();
    m_mode->setCurrentIndex(-1);
    m_mode->setEditText(QString());
    m_start->clearValue();
    m_end->clearValue();
    m_renter->numberField()->clear();
    m_vehicleEntry->plateField()->clear();
    m_drivers->edit()->clear();
    m_handler->clear();
    customerBox()->clearBox();
    m_vehicleEntry->setAmounts(Money(), Money());
    m_registerDate->setValue(QDate::currentDate());
    m_ok->setEnabled(true);
    if (continuing) {
        m_reset->setText(QStringLiteral("重置"));
        m_print->setEnabled(false);
    }
    // Called directly so that the fields are freed even if emptying the list reported no change,
    // as when it was already empty.
    updatePeriodLock();
}

// Collects the voucher from the form's fields, apart from the number kept in m_number and the
// operator from the session. It has to run before resetbooking clears them. The print date is not
// set here, so it keeps the value a new BookingVoucher starts with.
BookingVoucher Tfrmblease::voucher() const
{
    BookingVoucher v;
    v.number = m_number;
    v.deposit = m_deposit->text().trimmed();
    v.plates = vehicleList()->plates();
    v.drivers = m_drivers->edit()->text();
    v.start = m_start->value();
    v.end = m_end->value();
    v.customerNumber = customerBox()->number();
    v.customerName = customerBox()->cellText(1);
    v.document = customerBox()->cellText(3);
    v.documentNumber = customerBox()->cellText(4);
    v.operatorName = Session::operatorName();
    return v;
}

// Does nothing until a booking is stored, because before that there is no number to print.
void Tfrmblease::printbookingvoucher()
{
    if (!m_saved)
        return;
    ReportPreview::preview(bookingVoucherReport(voucher()), this);
}

// Fills the form from a prepared booking, which the operator still has to confirm with "确定".
// Customer kind and number are set before the lookup that uses them.
void Tfrmblease::prefill(const BookingPrefill &p)
{
    (p.member ? m_memberKind : m_customerKind)->setChecked(true);
    // Checking a button that is already checked sends no toggled signal, so the kind is also
    // passed on directly.
    m_renter->setMember(p.member);
    m_renter->numberField()->setText(p.customerNumber);
    m_renter->lookup();
    // Mode and period go in before the vehicle, so that once it is listed updatePeriodLock finds
    // them complete and locks them. Only the first plate is taken over, even when several are
    // given.
    m_mode->setCurrentText(p.mode);
    m_start->setValue(p.start);
    m_end->setValue(p.end);
    if (!p.plates.isEmpty())
        addbookingcar(p.plates.first());
    m_note->setText(p.note);
    m_note->setVisible(!p.note.isEmpty());
}

void Tfrmblease::choosedrivers() { m_drivers->choose(); }

// QDialog closes on Esc, so the key must not reach the base class; other keys do.
void Tfrmblease::keyPressEvent(QKeyEvent *event)
{
    // Esc presses "删除" instead of closing the form.
    if (event->key() == Qt::Key_Escape) {
        // After saving, Esc does nothing at all, which keeps the stored vehicles in the list that
        // the voucher reads.
        if (!m_saved)
            removebookingcar();
        return;
    }
    QDialog::keyPressEvent(event);
}
