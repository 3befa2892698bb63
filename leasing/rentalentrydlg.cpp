/*
 * Puts vehicles out on a new rental contract and prints that contract. Input comes from the clerk
 * or from a booking, whose data loadbooking() copies into the form; rentcars() then checks
 * everything, asks about zero amounts, collects the vehicle conditions and hands one RentalInput
 * to the store. A booking number is held from loadbooking() until the rental is stored or the form
 * is reset, and tells the store which booking is being taken over. After storing, the inputs stay
 * locked until resetrental(), and printcontract() reads the contract back by its number instead of
 * using the form.
 */
#include "rentalentrydlg.h"
#include "conditionhook.h"
#include "contractreport.h"
#include "datefield.h"
#include "formhelpers.h"
#include "formparts.h"
#include "helpers.h"
#include "messages.h"
#include "rentals.h"

#include <QDateTimeEdit>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

using FormParts::named;

Tfrmleasecar::Tfrmleasecar(QWidget *parent)
    : CounterEntryForm({QStringLiteral("Tfrmleasecar"), QStringLiteral("车辆出租"), QStringLiteral("打印合同"),
                        {QStringLiteral("车牌号"), QStringLiteral("类型"), QStringLiteral("名称"), QStringLiteral("当前里程"),
                         QStringLiteral("日限里程")},
                        MileageColumn,
                        [](const VehicleRow &v) {
                            // The cells must stand in the order of VehicleColumn, because
                            // setmileage(), rentcars() and the condition hook address them by that
                            // enum.
                            return QStringList{v.plate.trimmed(), v.type, v.name, LeasingText::kilometres(v.mileage),
                                               LeasingText::kilometres(v.dailyLimit)};
                        }},
                       parent)
{
    // The boxes are built before layOut(), which takes them as arguments; the condition button
    // likewise exists only once its hook does.
    QWidget *bookingBox = buildBookingBox();
    m_remark = named(new QLineEdit(this), QStringLiteral("remark"));
    QWidget *guarantorBox = buildGuarantorBox();
    // The hook gets a function, not a list, so it sees the plates and odometer cells as they are
    // when it asks, including rows added and mileages typed after construction.
    m_condition = new ConditionHook(Condition::Stage::Out, this, [this] {
        ConditionHook::Vehicles listed;
        for (int row = 0; row < vehicleList()->count(); ++row)
            listed.append(
                {vehicleList()->cell(row, PlateColumn), ConditionHook::odometer(vehicleList()->cell(row, MileageColumn))});
        return listed;
    });
    layOut({bookingBox, m_remark, guarantorBox, QSize(1000, 680), m_condition->button()});
    // The booking to take over comes after the lease type when tabbing, as it was first built.
    setTabOrder(m_multi, m_booking);
    // This call must follow the one above: setTabOrder() moves its second widget behind the first,
    // so the button has to be placed once the combo box has reached its final position.
    setTabOrder(m_booking, m_loadBooking);

    QLineEdit *plate = m_vehicleEntry->plateField();
    // Once a renter is found, the focus goes to the next thing missing: the mode if it is open and
    // unset, otherwise the plate. The cast gives both branches one pointer type.
    connect(m_renter, &RenterEntry::found, this, [this, plate] {
        (m_mode->isEnabled() && m_mode->currentIndex() < 0 ? static_cast<QWidget *>(m_mode) : plate)->setFocus();
    });
    // Enter goes through addrentalcar() and not straight to the vehicle entry, so that the terms
    // are checked before a plate is accepted.
    connect(plate, &QLineEdit::returnPressed, this, [this, plate] { addrentalcar(plate->text()); });
    VehicleListPanel *vehicles = m_vehicleEntry->list();
    connect(vehicles, &VehicleListPanel::rowDoubleClicked, this, &Tfrmleasecar::removerentalcar);
    connect(vehicles, &VehicleListPanel::editorTextChanged, this, &Tfrmleasecar::setmileage);
    connect(m_ok, &QPushButton::clicked, this, &Tfrmleasecar::rentcars);
    connect(m_print, &QPushButton::clicked, this, &Tfrmleasecar::printcontract);
    connect(m_reset, &QPushButton::clicked, this, &Tfrmleasecar::resetrental);

    fillBookingNumbers();
    startEntry();
    m_guarantor->setChecked(false);
}

QWidget *Tfrmleasecar::buildBookingBox()
{
    m_booking = named(new QComboBox(this), QStringLiteral("bookingNumber"));
    m_booking->setEditable(true);
    // A typed number is only looked up; without NoInsert, Enter would also add it to the list of
    // bookings.
    m_booking->setInsertPolicy(QComboBox::NoInsert);
    m_loadBooking = FormParts::commandButton(QStringLiteral("调入"), QStringLiteral("loadBookingButton"), this);
    auto *bookingBox = new QGroupBox(QStringLiteral("预租合同号"), this);
    auto *bookingLayout = new QHBoxLayout(bookingBox);
    bookingLayout->addWidget(m_booking, 1);
    bookingLayout->addWidget(m_loadBooking);
    // The button and Enter take the same path and pass the visible text, so a number may be picked
    // from the list or typed.
    connect(m_loadBooking, &QPushButton::clicked, this, [this] { loadbooking(m_booking->currentText()); });
    connect(m_booking->lineEdit(), &QLineEdit::returnPressed, this, [this] { loadbooking(m_booking->currentText()); });
    return bookingBox;
}

// The tick box governs the five guarantor fields: they can be filled only while it is ticked, and
// unticking empties them, so no guarantor left from an earlier entry can reappear later.
QWidget *Tfrmleasecar::buildGuarantorBox()
{
    m_guarantor = named(new QCheckBox(QStringLiteral("添加担保人"), this), QStringLiteral("guarantor"));
    m_guarantorName = named(new QLineEdit(this), QStringLiteral("guarantorName"));
    m_guarantorDocument = named(new QComboBox(this), QStringLiteral("guarantorDocument"));
    m_guarantorDocument->setEditable(true);
    m_guarantorDocument->setInsertPolicy(QComboBox::NoInsert);
    m_guarantorDocument->addItems({QStringLiteral("身份证"), QStringLiteral("驾驶证"), QStringLiteral("军官证")});
    m_guarantorDocument->setCurrentIndex(-1);
    m_guarantorDocumentNumber = named(new QLineEdit(this), QStringLiteral("guarantorDocumentNumber"));
    m_guarantorPhone = named(new QLineEdit(this), QStringLiteral("guarantorPhone"));
    m_guarantorEmployer = named(new QLineEdit(this), QStringLiteral("guarantorEmployer"));

    auto *guarantorBox = new QGroupBox(this);
    auto *guarantorLayout = new QGridLayout(guarantorBox);
    guarantorLayout->addWidget(m_guarantor, 0, 0, 1, 4);
    guarantorLayout->addWidget(new QLabel(QStringLiteral("担 保 人"), this), 1, 0);
    guarantorLayout->addWidget(m_guarantorName, 1, 1);
    guarantorLayout->addWidget(new QLabel(QStringLiteral("证    件"), this), 1, 2);
    guarantorLayout->addWidget(m_guarantorDocument, 1, 3);
    guarantorLayout->addWidget(new QLabel(QStringLiteral("证件号码"), this), 2, 0);
    guarantorLayout->addWidget(m_guarantorDocumentNumber, 2, 1);
    guarantorLayout->addWidget(new QLabel(QStringLiteral("联系电话"), this), 2, 2);
    guarantorLayout->addWidget(m_guarantorPhone, 2, 3);
    guarantorLayout->addWidget(new QLabel(QStringLiteral("所属单位"), this), 3, 0);
    guarantorLayout->addWidget(m_guarantorEmployer, 3, 1, 1, 3);

    connect(m_guarantor, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget *field : std::initializer_list<QWidget *>{m_guarantorName, m_guarantorDocument, m_guarantorDocumentNumber,
                                                                m_guarantorPhone, m_guarantorEmployer})
            field->setEnabled(on);
        if (!on) {
            for (QLineEdit *line : {m_guarantorName, m_guarantorDocumentNumber, m_guarantorPhone, m_guarantorEmployer})
                line->clear();
            m_guarantorDocument->setCurrentIndex(-1);
            // A document typed by hand belongs to no list entry, so the text is emptied as well as
            // the selection.
            m_guarantorDocument->setEditText(QString());
        }
    });
    // The box starts unticked, and setting it to false again would emit nothing because the state
    // does not change. Sending the signal by hand runs the handler once, so the fields start out
    // disabled.
    emit m_guarantor->toggled(false);
    return guarantorBox;
}

// Reads the bookings that can be taken over. If reading fails, the error is shown and the previous
// list stays, as the combo box is cleared only after a good result.
void Tfrmleasecar::fillBookingNumbers()
{
    const Result<QStringList> numbers = bookingNumbers();
    if (!numbers) {
        Messages::error(numbers.message());
        return;
    }
    m_booking->clear();
    m_booking->addItems(numbers.value());
    // Adding items to an empty combo box selects the first of them; the selection is removed so
    // that no booking looks chosen before the clerk picks one.
    m_booking->setCurrentIndex(-1);
    m_booking->setEditText(QString());
}

// No value means a rental without guarantor. A ticked box with blank fields still gives a
// guarantor, made of empty strings, for the entry check to judge.
std::optional<RentalGuarantor> Tfrmleasecar::guarantor() const
{
    if (!m_guarantor->isChecked())
        return std::nullopt;
    return RentalGuarantor{m_guarantorName->text(), m_guarantorDocument->currentText(), m_guarantorDocumentNumber->text(),
                           m_guarantorPhone->text(), m_guarantorEmployer->text()};
}

void Tfrmleasecar::updatePeriodLock()
{
    // The quoted amounts hold for one mode and period: they stay fixed while vehicles are listed.
    const bool free = m_vehicleEntry->list()->count() == 0;
    // One listed vehicle is enough to lock these five inputs; they are free again at a count of
    // zero.
    for (QWidget *input : std::initializer_list<QWidget *>{m_mode, m_start, m_end, m_single, m_multi})
        input->setEnabled(free);
}

// Maps a field named by the entry check to the widget behind it. The five guarantor fields exist
// only in this form, so they are answered here and the rest is left to the base form.
QWidget *Tfrmleasecar::inputOf(EntryField field) const
{
    switch (field) {
    case EntryField::GuarantorName:
        return m_guarantorName;
    case EntryField::GuarantorDocumentNumber:
        return m_guarantorDocumentNumber;
    case EntryField::GuarantorEmployer:
        return m_guarantorEmployer;
    case EntryField::GuarantorPhone:
        return m_guarantorPhone;
    case EntryField::GuarantorDocument:
        return m_guarantorDocument;
    default:
        return CounterEntryForm::inputOf(field);
    }
}

// A vehicle is accepted only when the terms are, since the first listed vehicle locks mode and
// period and the rent is quoted from them.
void Tfrmleasecar::addrentalcar(const QString &plateText)
{
    if (termsAccepted())
        m_vehicleEntry->addTyped(plateText);
}

void Tfrmleasecar::choosecar()
{
    if (termsAccepted())
        m_vehicleEntry->choose();
}

void Tfrmleasecar::removerentalcar() { m_vehicleEntry->removeVehicle(); }

// Takes an edited odometer reading into the list, measured against the registered one kept as the
// row's data. With 12000 registered, 12350 is accepted, while 11900 or an emptied editor puts
// 12000 back. With nothing registered, any whole number is accepted.
void Tfrmleasecar::setmileage(int row, const QString &text)
{
    if (row < 0 || row >= vehicleList()->count())
        return;
    const QVariant registered = vehicleList()->rowData(row);
    static const QRegularExpression whole(QStringLiteral("^\\d+$"));
    if (text.isEmpty()) {
        vehicleList()->setCell(row, MileageColumn, LeasingText::kilometres(registered));
        return;
    }
    // Text with a sign, a decimal point or letters is ignored, and the cell keeps its last value.
    if (!whole.match(text).hasMatch())
        return;
    // The odometer only moves forward from what the register says; a smaller number keeps it.
    const double typed = text.toDouble();
    const bool forward = registered.isNull() || typed > registered.toDouble();
    vehicleList()->setCell(row, MileageColumn, forward ? text : LeasingText::kilometres(registered));
}

void Tfrmleasecar::recalcrental() { m_vehicleEntry->recalc(); }

// Fills the form from a booking. The lookup comes first, so an unknown number changes no input and
// leaves a booking taken over earlier in place. Mode and period are set before the vehicles,
// because the rent quoted at the end depends on them.
bool Tfrmleasecar::loadbooking(const QString &number)
{
    const std::optional<Booking> booking = readBooking(number);
    if (!booking) {
        Messages::error(QStringLiteral("没有查询到拥有该编号的预租合同，请您核对合同号是否输入正确！"));
        m_booking->setFocus();
        m_booking->lineEdit()->selectAll();
        return false;
    }
    m_bookingNumber = booking->number;
    const bool member = RenterTable::isMemberKind(booking->customerKind);
    (member ? m_memberKind : m_customerKind)->setChecked(true);
    (booking->leaseType == QStringLiteral("多车租赁") ? m_multi : m_single)->setChecked(true);
    // A mode that is no longer among the rate modes gives index -1, which leaves the mode
    // unselected.
    m_mode->setCurrentIndex(rateModes().indexOf(booking->mode));
    m_start->setValue(booking->start);
    m_end->setValue(booking->end);
    m_drivers->edit()->setText(booking->drivers);

    // Cleared before the lookup, so that a renter who cannot be read leaves an empty box and not
    // the previous person's data.
    customerBox()->clearBox();
    if (const std::optional<RenterRow> renter = readRenter(member, booking->customerNumber))
        customerBox()->showRenter(*renter);

    vehicleList()->clearRows();
    // A plate without a vehicle record is skipped: of three booked plates with one unreadable, two
    // are listed and the rent is quoted for two.
    for (const QString &plate : booking->plates) {
        if (const std::optional<VehicleRow> vehicle = readVehicle(plate))
            m_vehicleEntry->appendVehicle(*vehicle, false);
    }
    // The deposit is the one booked; the rent is quoted for the vehicles still kept.
    const Money rent = m_vehicleEntry->quote().rent();
    m_vehicleEntry->setAmounts(booking->deposit, rent);
    // When both amounts are zero there is nothing to show as a quote, so the form switches to its
    // manual setting.
    if (booking->deposit.isZero() && rent.isZero())
        m_manual->setChecked(true);
    m_handler->setFocus();
    return true;
}

// Runs from the cheapest checks to the final store, and the first refusal or declined question
// ends it with nothing stored. The order also decides which problem the clerk hears about first:
// entry rules, text lengths, deposit, rent, booking, then conditions.
bool Tfrmleasecar::rentcars()
{
    // One snapshot serves both rule checks and later supplies the guarantor that is stored.
    RentalEntry checked = entry();
    checked.guarantor = guarantor();
    if (const std::optional<EntryRefusal> refusal = RentalEntryCheck::check(checked))
        return refuse(*refusal);
    if (!lengthsAccepted(QStringLiteral("车辆出租"), {{m_handler, QStringLiteral("经手人")},
                                                   {m_guarantorName, QStringLiteral("担保人")},
                                                   {m_guarantorDocument, QStringLiteral("证件")},
                                                   {m_guarantorDocumentNumber, QStringLiteral("证件号码")},
                                                   {m_guarantorPhone, QStringLiteral("联系电话")},
                                                   {m_guarantorEmployer, QStringLiteral("所属单位")}}))
        return false;
    // A zero deposit is allowed, but only after the clerk confirms it; answering no leads back to
    // the field.
    if (AmountInput::value(m_deposit).isZero()
        && !Messages::confirm(QStringLiteral("您尚未输入租车押金,是否要放弃输入押金的操作?"))) {
        m_deposit->setFocus();
        return false;
    }
    if (const std::optional<EntryRefusal> refusal = RentalEntryCheck::checkRent(checked))
        return refuse(*refusal);
    if (AmountInput::value(m_vehicleEntry->rentField()).isZero()) {
        if (!Messages::confirm(QStringLiteral("您尚未输入租车租金,是否要放弃输入租金的操作?"))) {
            m_vehicleEntry->rentField()->setFocus();
            return false;
        }
        // An agreed zero is written out, so the locked form shows the stored rent as 0 and not as
        // a blank.
        m_vehicleEntry->rentField()->setText(QStringLiteral("0"));
    }
    // Declining here does more than stop the rental: the whole form is reset, and the booking is
    // released with it.
    if (!m_bookingNumber.isEmpty() && !Messages::confirm(QStringLiteral("确定要将预租车辆租出吗？"))) {
        resetrental();
        return false;
    }

    RentalInput input;
    // Assigning through the base reference fills just the terms part of the input; the members
    // specific to a rental are set one by one below.
    static_cast<EntryTerms &>(input) = terms();
    input.rent = AmountInput::value(m_vehicleEntry->rentField());
    input.remark = m_remark->text();
    for (int row = 0; row < vehicleList()->count(); ++row) {
        // An empty cell is passed on as a null value and not as 0, which keeps an unknown odometer
        // apart from a true reading of zero.
        const QString mileage = vehicleList()->cell(row, MileageColumn).trimmed();
        input.vehicles << RentalVehicle{vehicleList()->cell(row, PlateColumn),
                                        mileage.isEmpty() ? QVariant() : QVariant(mileage.toDouble())};
    }
    input.guarantor = checked.guarantor;
    input.bookingNumber = m_bookingNumber;
    // The conditions come last, when the rental is otherwise ready to store. No value means the
    // rental stops here, with the form still filled for another try.
    const std::optional<QList<Condition::VehicleCondition>> conditions = m_condition->collect();
    if (!conditions)
        return false;
    input.conditions = *conditions;

    const Result<QString> outcome = RentalStore().store(input);
    if (!outcome.ok()) {
        Messages::error(outcome.message());
        return false;
    }
    m_contractNumber = outcome.value();
    // The booking has been used up by this contract, so its number must not go along with a later
    // store.
    m_bookingNumber.clear();
    // What was stored is what gets printed: the inputs stay as they are until 继续.
    setInputsLocked(true);
    showStored();
    // Sent before the message box, which blocks until it is closed, so a list behind is already up
    // to date while the message shows.
    emit stored(m_contractNumber);
    Messages::information(QStringLiteral("租车成功！"));
    return true;
}

// Locking disables the inputs that are enabled at that moment and remembers exactly those.
// Unlocking restores that set and nothing else, so guarantor fields that were off because the box
// was unticked stay off. A second lock finds nothing left to disable and adds nothing to the set.
void Tfrmleasecar::setInputsLocked(bool locked)
{
    const QList<QPushButton *> commands{m_ok, m_print, m_reset, m_exit};
    for (QWidget *w : findChildren<QWidget *>()) {
        const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w)
            || qobject_cast<QDateTimeEdit *>(w) || qobject_cast<QAbstractItemView *>(w);
        if (!input || commands.contains(qobject_cast<QPushButton *>(w)) || qobject_cast<QLineEdit *>(w->parentWidget()))
            continue;
        // Editors inside a combo box or a date field follow their owner.
        if (qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QDateTimeEdit *>(w->parentWidget()))
            continue;
        if (locked) {
            if (w->isEnabled()) {
                w->setEnabled(false);
                m_lockedInputs << w;
            }
        }
    }
    if (!locked) {
        // The pointers turn null when their widget is destroyed, so an editor that has gone since
        // the lock is passed over.
        for (QWidget *w : std::as_const(m_lockedInputs))
            if (w)
                w->setEnabled(true);
        m_lockedInputs.clear();
    }
}

void Tfrmleasecar::resetrental()
{
    // Unlocking has to come first. If the guarantor box was ticked at the lock, its fields are in
    // the remembered set, and unlocking after the box is unticked below would enable them again.
    setInputsLocked(false);
    m_bookingNumber.clear();
    m_booking->setEditText(QString());
    if (resetEntry())
        fillBookingNumbers();
    m_guarantor->setChecked(false);
    m_remark->clear();
    m_condition->clear();
}

void Tfrmleasecar::printcontract()
{
    if (!m_saved)
        return;
    // The contract shows the rental as stored, whatever the form holds now.
    const std::optional<RentalRecord> rental = readRental(m_contractNumber);
    if (!rental) {
        Messages::error(QStringLiteral("没有查询到拥有该编号的租车合同，请您核对合同号是否输入正确！"));
        return;
    }
    ContractSheet sheet;
    sheet.contractNumber = rental->number;
    // A renter who can no longer be read leaves the name blank; the contract is still shown.
    if (const std::optional<RenterRow> renter = readRenter(RenterTable::isMemberKind(rental->customerKind), rental->customerNumber))
        sheet.renter = renter->name;
    sheet.plates = rental->plates;
    sheet.start = rental->start;
    sheet.end = rental->end;
    sheet.drivers = rental->drivers;
    sheet.rent = rental->rentTotal.toString(0);
    sheet.deposit = rental->deposit.toString(0);
    sheet.footer = ContractFooter::read();
    // Taken from what was recorded under this contract at the handing-out stage, not from the
    // form's condition hook, which may have been cleared.
    sheet.conditions = ConditionHook::recorded(rental->number, rental->plates, Condition::Stage::Out);
    previewContract(sheet, this);
}
