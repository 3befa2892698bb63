#include "bookingentrydlg.h"
#include "datefield.h"
#include "formhelpers.h"
#include "messages.h"
#include "numberinput.h"
#include "prelease.h"
#include "report/report.h"
#include "report/reportpreview.h"
#include "session.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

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

Tfrmblease::Tfrmblease(QWidget *parent)
    : CounterEntryForm({QStringLiteral("Tfrmblease"), QStringLiteral("预租车辆"), QStringLiteral("打印凭据"),
                        {QStringLiteral("车牌号"), QStringLiteral("类型"), QStringLiteral("名称"), QStringLiteral("颜色")}, -1,
                        [](const VehicleRow &v) { return QStringList{v.plate.trimmed(), v.type, v.name, v.color}; },
                        /*typedMode=*/true, /*typedDrivers=*/false},
                       parent)
{
    // A booking with its amounts typed by hand keeps them when its one vehicle is exchanged.
    m_vehicleEntry->setManualAmountsKept(true);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("prefillNote"));
    m_note->setWordWrap(true);
    m_note->hide();
    layOut({nullptr, nullptr, m_note, QSize(960, 600)});

    QLineEdit *plate = m_vehicleEntry->plateField();
    connect(plate, &QLineEdit::returnPressed, this, [this, plate] { addbookingcar(plate->text()); });
    // The amounts of vehicles listed before the mode and period were complete follow them.
    connect(m_mode, &QComboBox::currentTextChanged, this, &Tfrmblease::requote);
    for (DateTimeField *field : {m_start, m_end})
        connect(field, &QDateTimeEdit::dateTimeChanged, this, &Tfrmblease::requote);
    connect(m_ok, &QPushButton::clicked, this, &Tfrmblease::bookvehicles);
    connect(m_print, &QPushButton::clicked, this, &Tfrmblease::printbookingvoucher);
    connect(m_reset, &QPushButton::clicked, this, &Tfrmblease::resetbooking);
    startEntry();
}

bool Tfrmblease::quoteInputsComplete() const
{
    return rateModes().contains(m_mode->currentText().trimmed()) && !m_start->isEmpty() && !m_end->isEmpty()
        && m_end->value() > m_start->value();
}

void Tfrmblease::updatePeriodLock()
{
    // Vehicles listed with a complete mode and period were quoted from them: those stay fixed
    // until the list is empty again. Vehicles listed before (typed plates need no mode) leave
    // them free; the amounts then follow each change (requote).
    if (vehicleList()->count() == 0)
        m_quoted = false;
    else if (quoteInputsComplete())
        m_quoted = true;
    const bool free = !m_quoted && !m_saved;
    for (QWidget *input : std::initializer_list<QWidget *>{m_mode, m_start, m_end, m_single, m_multi})
        input->setEnabled(free);
}

void Tfrmblease::requote()
{
    if (m_quoted || m_saved || vehicleList()->count() == 0 || !m_auto->isChecked())
        return;
    m_vehicleEntry->recalc();
}

void Tfrmblease::addbookingcar(const QString &plateText)
{
    // A typed plate asks for no mode or period first (only "选择" does); 确定 checks them.
    if (plateText.trimmed().isEmpty())
        return;
    m_vehicleEntry->addTyped(plateText);
}

void Tfrmblease::choosecar()
{
    if (termsAccepted())
        m_vehicleEntry->choose();
}

void Tfrmblease::removebookingcar() { m_vehicleEntry->removeVehicle(); }

void Tfrmblease::recalcbooking() { m_vehicleEntry->recalc(); }

bool Tfrmblease::bookvehicles()
{
    if (m_saved)
        return false;
    RentalEntry checked = entry();
    checked.rentText = QStringLiteral("0"); // a booking stores no rent
    if (const std::optional<EntryRefusal> refusal = RentalEntryCheck::check(checked))
        return refuse(*refusal);
    // The deposit is stored as a number: only what the field lets the operator type is one here.
    if (!NumberInput::isNumberOrEmpty(m_deposit->text())) {
        m_deposit->selectAll();
        return tellRefusal({QStringLiteral("押金金额输入有误，请您输入正确的金额！"), EntryField::Deposit, true}, m_deposit);
    }
    if (!lengthsAccepted(QStringLiteral("车辆预租"), {{m_handler, QStringLiteral("经手人")}}))
        return false;
    BookingInput input;
    static_cast<EntryTerms &>(input) = terms();
    if (input.deposit.isZero() && !Messages::confirm(QStringLiteral("您尚未输入预租押金,是否要放弃输入押金的操作?"))) {
        m_deposit->setFocus();
        return false;
    }
    input.plates = vehicleList()->plates();
    input.newCustomer = m_renter->newCustomer();

    BookingStore store;
    store.also = m_also;
    QString renter;
    const Result<QString> outcome = store.bookvehicles(input, &renter);
    if (!outcome.ok()) {
        Messages::error(outcome.message());
        return false;
    }
    // The customer added with the booking shows under his number, as the voucher prints him.
    if (input.newCustomer)
        m_renter->showNumber(renter);
    // What the note said would happen at the store has happened: it no longer applies.
    m_note->hide();
    m_number = outcome.value();
    m_saved = true;
    // The voucher prints the deposit as stored.
    m_deposit->setText(input.deposit.exactText());
    Messages::information(QStringLiteral("预租成功！"));
    emit stored(m_number);
    showStored();
    return true;
}

void Tfrmblease::prefill(const BookingPrefill &p)
{
    (p.member ? m_memberKind : m_customerKind)->setChecked(true);
    m_renter->setMember(p.member);
    if (p.newCustomer) {
        m_renter->showNew(*p.newCustomer);
    } else {
        m_renter->numberField()->setText(p.customerNumber);
        m_renter->lookup();
    }
    m_vehicleEntry->setPickerKind(p.kind);
    m_mode->setCurrentText(p.mode);
    m_start->setValue(p.start);
    m_end->setValue(p.end);
    if (!p.plates.isEmpty())
        addbookingcar(p.plates.first());
    m_note->setText(p.note);
    m_note->setVisible(!p.note.isEmpty());
}

void Tfrmblease::resetbooking()
{
    m_number.clear();
    resetEntry();
    updatePeriodLock();
}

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

void Tfrmblease::printbookingvoucher()
{
    if (!m_saved)
        return;
    ReportPreview::preview(bookingVoucherReport(voucher()), this);
}
