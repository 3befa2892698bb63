/*
 * Runs the dialog that rents out vehicles, entered afresh or taken over from a booking. Renter,
 * mode and period come first, because vehicles are added and quoted under them; listed vehicles
 * then lock those terms. rentcars() checks the inputs, gathers them into a RentalInput and stores
 * it. m_saved marks the state after that: the inputs are locked, printing is allowed and the reset
 * button starts the next rental. m_bookingNumber ties the form to a booking from loadbooking()
 * until the rental is stored or the form is reset.
 */
#include "leasecardlg.h"
#include "conditionhook.h"
#include "contractreport.h"
#include "datefield.h"
#include "detailpanels.h"
#include "formhelpers.h"
#include "formparts.h"
#include "formservice.h"
#include "helpers.h"
#include "messages.h"
#include "numberinput.h"
#include "rentals.h"
#include "session.h"
#include "settlement.h"

#include <QPointer>
#include <QDateTimeEdit>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using FormParts::named;

using FormParts::radioPair;

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    return FormParts::commandButton(caption, name, parent);
}

} // namespace

Tfrmleasecar::Tfrmleasecar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmleasecar"));
    setWindowTitle(QStringLiteral("车辆出租"));
    // Has to run first, since the rest of the constructor works on the widgets it creates.
    buildForm();
    fillBookingNumbers();
    m_operator->setText(Session::operatorName());
    m_registerDate->setValue(QDate::currentDate());
    m_start->clearValue();
    m_end->clearValue();
    m_print->setEnabled(false);
    // The toggled connection reports later changes only, so the kind checked at the start is
    // handed over here.
    m_renter->setMember(isMember());
    m_guarantor->setChecked(false);
    updatePeriodLock();
}

void Tfrmleasecar::buildForm()
{
    m_auto = named(new QRadioButton(QStringLiteral("自动计算"), this), QStringLiteral("calcAuto"));
    m_manual = named(new QRadioButton(QStringLiteral("手工输入"), this), QStringLiteral("calcManual"));
    m_customerKind = named(new QRadioButton(QStringLiteral("普通客户"), this), QStringLiteral("kindCustomer"));
    m_memberKind = named(new QRadioButton(QStringLiteral("会员客户"), this), QStringLiteral("kindMember"));
    m_single = named(new QRadioButton(QStringLiteral("单车租赁"), this), QStringLiteral("leaseSingle"));
    m_multi = named(new QRadioButton(QStringLiteral("多车租赁"), this), QStringLiteral("leaseMultiple"));
    m_booking = named(new QComboBox(this), QStringLiteral("bookingNumber"));
    m_booking->setEditable(true);
    // A number typed and confirmed with Enter is looked up but does not become a list entry.
    m_booking->setInsertPolicy(QComboBox::NoInsert);
    m_loadBooking = button(QStringLiteral("调入"), QStringLiteral("loadBookingButton"), this);
    m_mode = named(new QComboBox(this), QStringLiteral("rentMode"));
    m_mode->addItems(rateModes());
    // No mode is preselected. The checks take an index below 0 as "not chosen", so the operator
    // has to pick one before adding a vehicle.
    m_mode->setCurrentIndex(-1);
    m_start = named(new DateTimeField(this), QStringLiteral("startTime"));
    m_end = named(new DateTimeField(this), QStringLiteral("endTime"));
    m_drivers = new DriverField(this);
    m_deposit = named(new QLineEdit(QStringLiteral("0"), this), QStringLiteral("deposit"));
    m_handler = named(new QLineEdit(this), QStringLiteral("handler"));
    m_registerDate = named(new DateField(this), QStringLiteral("registerDate"));
    m_remark = named(new QLineEdit(this), QStringLiteral("remark"));
    m_operator = named(new QLabel(this), QStringLiteral("operatorName"));
    m_renter = new RenterEntry(this);
    // The headings and the cells returned by the formatter must have the same order and number.
    // PlateColumn and MileageColumn are positions in that order, so a new column has to be fitted
    // in with them.
    m_vehicleEntry = new VehicleEntry({QStringLiteral("车牌号"), QStringLiteral("类型"), QStringLiteral("名称"),
                                       QStringLiteral("当前里程"), QStringLiteral("日限里程")},
                                      MileageColumn,
                                      [](const VehicleRow &v) {
                                          return QStringList{v.plate.trimmed(), v.type, v.name, LeasingText::kilometres(v.mileage),
                                                             LeasingText::kilometres(v.dailyLimit)};
                                      },
                                      this);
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
    m_ok = button(QStringLiteral("确定"), QStringLiteral("okButton"), this);
    m_print = button(QStringLiteral("打印合同"), QStringLiteral("printButton"), this);
    m_reset = button(QStringLiteral("重置"), QStringLiteral("resetButton"), this);
    m_exit = button(QStringLiteral("退出"), QStringLiteral("exitButton"), this);

    NumberInput::restrict(m_deposit);
    AmountInput::keepZeroWhenEmpty(m_deposit);
    // Passes the pointers themselves, so this must come after all six widgets have been created.
    m_vehicleEntry->setQuoteInputs(m_mode, m_start, m_end, m_auto, m_single, m_deposit);

    // Top: the modes and the booking to take over.
    auto *bookingBox = new QGroupBox(QStringLiteral("预租合同号"), this);
    auto *bookingLayout = new QHBoxLayout(bookingBox);
    bookingLayout->addWidget(m_booking, 1);
    bookingLayout->addWidget(m_loadBooking);
    auto *top = new QHBoxLayout;
    top->addWidget(radioPair(QStringLiteral("租金、押金计算模式"), m_auto, m_manual, this));
    top->addWidget(radioPair(QStringLiteral("客户类型"), m_customerKind, m_memberKind, this));
    top->addWidget(bookingBox, 1);
    top->addWidget(radioPair(QStringLiteral("租赁类型"), m_single, m_multi, this));

    // Left: the terms of the rental.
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
    terms->addRow(QStringLiteral("备注"), m_remark);
    terms->addRow(QStringLiteral("操 作 员"), m_operator);
    auto *termsBox = new QGroupBox(QStringLiteral("租赁信息"), this);
    termsBox->setLayout(terms);

    // Right: renter, vehicles, rent and guarantor.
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

    auto *right = new QVBoxLayout;
    right->addWidget(m_renter);
    right->addWidget(m_vehicleEntry, 1);
    right->addWidget(guarantorBox);
    auto *middle = new QHBoxLayout;
    middle->addWidget(termsBox);
    middle->addLayout(right, 1);

    // The list is read when the callback runs, not now, so it reflects the vehicles and mileages
    // listed at that moment.
    m_condition = new ConditionHook(Condition::Stage::Out, this, [this] {
        ConditionHook::Vehicles listed;
        for (int row = 0; row < vehicleList()->count(); ++row)
            listed.append(
                {vehicleList()->cell(row, PlateColumn), ConditionHook::odometer(vehicleList()->cell(row, MileageColumn))});
        return listed;
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_condition->button());
    for (QPushButton *b : {m_ok, m_print, m_reset, m_exit})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(1000, 680);

    // The counter's usual path: renter, rate mode, period, vehicles, amounts, handler, 确定.
    QLineEdit *plate = m_vehicleEntry->plateField();
    // Each widget is chained to its successor, so the 12 entries make 11 links. A new field joins
    // the path by its place in this list; the layout has no say in it.
    const QList<QWidget *> path{m_renter->numberField(), m_mode, m_start, m_end, plate, m_drivers->edit(), m_deposit,
                                m_vehicleEntry->rentField(), m_handler, m_registerDate, m_remark, m_ok};
    for (int i = 1; i < path.size(); ++i)
        setTabOrder(path.at(i - 1), path.at(i));
    m_renter->numberField()->setFocus();

    // clicked answers the operator alone, while toggled would also react to setChecked(). Thus
    // loadbooking() and resetrental() can switch the mode without a recalculation or a wipe of the
    // amounts they set.
    connect(m_auto, &QRadioButton::clicked, this, &Tfrmleasecar::recalcrental);
    connect(m_manual, &QRadioButton::clicked, this, [this] { m_vehicleEntry->setAmounts(Money(), Money()); });
    // toggled is needed here, because the kind is also switched from code by loadbooking() and
    // resetrental().
    connect(m_memberKind, &QRadioButton::toggled, m_renter, &RenterEntry::setMember);
    // With a renter found, the focus goes to the mode if it is still open and unchosen, otherwise
    // straight to the plate field.
    connect(m_renter, &RenterEntry::found, this, [this, plate] {
        (m_mode->isEnabled() && m_mode->currentIndex() < 0 ? static_cast<QWidget *>(m_mode) : plate)->setFocus();
    });
    connect(plate, &QLineEdit::returnPressed, this, [this, plate] { addrentalcar(plate->text()); });
    connect(m_vehicleEntry->chooseButton(), &QPushButton::clicked, this, &Tfrmleasecar::choosecar);
    connect(m_vehicleEntry->removeButton(), &QPushButton::clicked, this, &Tfrmleasecar::removerentalcar);
    VehicleListPanel *vehicles = m_vehicleEntry->list();
    connect(vehicles, &VehicleListPanel::rowDoubleClicked, this, &Tfrmleasecar::removerentalcar);
    connect(vehicles, &VehicleListPanel::editorTextChanged, this, &Tfrmleasecar::setmileage);
    // The signal's count is dropped; updatePeriodLock() asks the list itself, so it can also be
    // called directly, as the constructor does.
    connect(vehicles, &VehicleListPanel::countChanged, this, &Tfrmleasecar::updatePeriodLock);
    connect(m_loadBooking, &QPushButton::clicked, this, [this] { loadbooking(m_booking->currentText()); });
    connect(m_booking->lineEdit(), &QLineEdit::returnPressed, this, [this] { loadbooking(m_booking->currentText()); });
    connect(m_guarantor, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget *field : std::initializer_list<QWidget *>{m_guarantorName, m_guarantorDocument, m_guarantorDocumentNumber,
                                                                m_guarantorPhone, m_guarantorEmployer})
            field->setEnabled(on);
        // Unchecking empties the fields as well as disabling them, so details typed earlier cannot
        // end up in a rental without a guarantor.
        if (!on) {
            for (QLineEdit *line : {m_guarantorName, m_guarantorDocumentNumber, m_guarantorPhone, m_guarantorEmployer})
                line->clear();
            m_guarantorDocument->setCurrentIndex(-1);
            m_guarantorDocument->setEditText(QString());
        }
    });
    // The box starts unchecked, so setChecked(false) would send no signal. Emitting it by hand
    // runs the handler once and disables the guarantor fields.
    emit m_guarantor->toggled(false);
    connect(m_ok, &QPushButton::clicked, this, &Tfrmleasecar::rentcars);
    connect(m_print, &QPushButton::clicked, this, &Tfrmleasecar::printcontract);
    connect(m_reset, &QPushButton::clicked, this, &Tfrmleasecar::resetrental);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tfrmleasecar::isAutomatic() const { return m_auto->isChecked(); }

bool Tfrmleasecar::isMember() const { return m_memberKind->isChecked(); }

void Tfrmleasecar::fillBookingNumbers()
{
    const Result<QStringList> numbers = bookingNumbers();
    // On failure the combo box keeps the numbers it had.
    if (!numbers) {
        Messages::error(numbers.message());
        return;
    }
    m_booking->clear();
    m_booking->addItems(numbers.value());
    // Filling an empty combo box selects its first entry; undoing that keeps a booking from
    // looking chosen.
    m_booking->setCurrentIndex(-1);
    m_booking->setEditText(QString());
}

void Tfrmleasecar::updatePeriodLock()
{
    // The quoted amounts hold for one mode and period: they stay fixed while vehicles are listed.
    const bool free = m_vehicleEntry->list()->count() == 0;
    for (QWidget *input : std::initializer_list<QWidget *>{m_mode, m_start, m_end, m_single, m_multi})
        input->setEnabled(free);
}

VehicleListPanel *Tfrmleasecar::vehicleList() const { return m_vehicleEntry->list(); }

CustomerBox *Tfrmleasecar::customerBox() const { return m_renter->box(); }

void Tfrmleasecar::lookupcustomer() { m_renter->lookup(); }

void Tfrmleasecar::choosecustomer() { m_renter->choose(); }

void Tfrmleasecar::addcustomer() { m_renter->add(); }

bool Tfrmleasecar::readmembercard() { return m_renter->readCard(); }

bool Tfrmleasecar::checkPeriodForAdding()
{
    // Checked before any vehicle is added, since the first one locks the mode and period and they
    // could then be changed only by emptying the list.
    if (m_mode->currentIndex() < 0) {
        Messages::error(QStringLiteral("请您选择租赁模式！"));
        m_mode->setFocus();
        return false;
    }
    return periodAccepted(m_start, m_end);
}

void Tfrmleasecar::addrentalcar(const QString &plateText)
{
    if (checkPeriodForAdding())
        m_vehicleEntry->addTyped(plateText);
}

void Tfrmleasecar::choosecar()
{
    if (checkPeriodForAdding())
        m_vehicleEntry->choose();
}

void Tfrmleasecar::removerentalcar() { m_vehicleEntry->removeVehicle(); }

void Tfrmleasecar::setmileage(int row, const QString &text)
{
    if (row < 0 || row >= vehicleList()->count())
        return;
    // This is the value kept with the row, not the cell's text, so earlier typing does not shift
    // the limit that new input is compared with.
    const QVariant registered = vehicleList()->rowData(row);
    static const QRegularExpression whole(QStringLiteral("^\\d+$"));
    if (text.isEmpty()) {
        vehicleList()->setCell(row, MileageColumn, LeasingText::kilometres(registered));
        return;
    }
    // Text with a sign, a decimal point or other characters leaves the cell as it is.
    if (!whole.match(text).hasMatch())
        return;
    // The odometer only moves forward from what the register says; a smaller number keeps it.
    const double typed = text.toDouble();
    // With 5000 registered, 5001 goes into the cell while 4999 puts 5000 back. Without a
    // registered value there is nothing to compare with, so any whole number is accepted.
    const bool forward = registered.isNull() || typed > registered.toDouble();
    vehicleList()->setCell(row, MileageColumn, forward ? text : LeasingText::kilometres(registered));
}

void Tfrmleasecar::recalcrental() { m_vehicleEntry->recalc(); }

bool Tfrmleasecar::loadbooking(const QString &number)
{
    // Looked up before anything is changed, so an unknown number leaves the rental on the form
    // intact.
    const std::optional<Booking> booking = readBooking(number);
    if (!booking) {
        Messages::error(QStringLiteral("没有查询到拥有该编号的预租合同，请您核对合同号是否输入正确！"));
        m_booking->setFocus();
        m_booking->lineEdit()->selectAll();
        return false;
    }
    // Kept apart from the combo box text: typing another number there without loading it does not
    // change which booking the rental is stored against.
    m_bookingNumber = booking->number;
    const bool member = RenterTable::isMemberKind(booking->customerKind);
    (member ? m_memberKind : m_customerKind)->setChecked(true);
    (booking->leaseType == QStringLiteral("多车租赁") ? m_multi : m_single)->setChecked(true);
    // Setting the fields from code works even while they are disabled. A mode missing from
    // rateModes() gives index -1, which rentcars() later refuses as not chosen.
    m_mode->setCurrentIndex(rateModes().indexOf(booking->mode));
    m_start->setValue(booking->start);
    m_end->setValue(booking->end);
    m_drivers->edit()->setText(booking->drivers);

    // Emptied first, so a booking whose renter cannot be read leaves the box blank instead of
    // showing the previous renter; rentcars() then asks for one.
    customerBox()->clearBox();
    if (const std::optional<RenterRow> renter = readRenter(member, booking->customerNumber))
        customerBox()->showRenter(*renter);

    // Rows from an earlier entry must go before the booking's vehicles come in. Mode, period and
    // lease type are already set above, as they are inputs of the quote.
    vehicleList()->clearRows();
    Money rent;
    for (const QString &plate : booking->plates) {
        const std::optional<VehicleRow> vehicle = readVehicle(plate);
        // A plate without a vehicle record gets no row and adds no rent.
        if (!vehicle)
            continue;
        m_vehicleEntry->appendVehicle(*vehicle, false);
        rent += m_vehicleEntry->rentOf(vehicle->plate);
    }
    // The deposit is the one agreed in the booking, while the rent is the sum over the vehicles
    // just listed: rents of 300 and 200 give 500.
    m_vehicleEntry->setAmounts(booking->deposit, rent);
    // rentcars() refuses a rent of 0 in automatic mode but lets the operator confirm it in manual
    // mode, so a booking without amounts is switched to manual.
    if (booking->deposit.isZero() && rent.isZero())
        m_manual->setChecked(true);
    m_handler->setFocus();
    return true;
}

bool Tfrmleasecar::rentcars()
{
    // Returns false in every case, so a failed check can report, set the focus and leave
    // rentcars() in one statement.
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
    if (m_mode->currentIndex() < 0)
        return stop(QStringLiteral("请您选择租赁模式！"), m_mode);
    if (!periodAccepted(m_start, m_end))
        return false;
    if (m_registerDate->isEmpty())
        return stop(QStringLiteral("请您输入登记日期！"), m_registerDate);
    if (m_guarantor->isChecked()) {
        // The order decides which gap is reported: the first blank field gets the focus. Blanks
        // alone count as empty, and all five details are required once the box is ticked.
        const QList<QPair<QWidget *, QString>> fields{
            {m_guarantorName, m_guarantorName->text()},
            {m_guarantorDocumentNumber, m_guarantorDocumentNumber->text()},
            {m_guarantorEmployer, m_guarantorEmployer->text()},
            {m_guarantorPhone, m_guarantorPhone->text()},
            {m_guarantorDocument, m_guarantorDocument->currentText()}};
        for (const auto &field : fields)
            if (field.second.trimmed().isEmpty())
                return stop(QStringLiteral("担保人信息填写不全!"), field.first, true);
    }
    // An amount that is no number would be stored as 0: it goes back to the operator instead.
    // (A vehicle taken off a booking taken over may leave a computed amount below 0.)
    const auto isAmount = [](const QLineEdit *field) {
        bool ok = false;
        Money::fromText(field->text(), &ok);
        return ok;
    };
    if (!isAmount(m_deposit)) {
        m_deposit->selectAll();
        return stop(QStringLiteral("押金金额输入有误，请您输入正确的金额！"), m_deposit, true);
    }
    if (!isAmount(m_vehicleEntry->rentField())) {
        m_vehicleEntry->rentField()->selectAll();
        return stop(QStringLiteral("租金金额输入有误，请您输入正确的金额！"), m_vehicleEntry->rentField(), true);
    }
    if (!lengthsAccepted(QStringLiteral("车辆出租"), {{m_handler, QStringLiteral("经手人")},
                                                   {m_guarantorName, QStringLiteral("担保人")},
                                                   {m_guarantorDocument, QStringLiteral("证件")},
                                                   {m_guarantorDocumentNumber, QStringLiteral("证件号码")},
                                                   {m_guarantorPhone, QStringLiteral("联系电话")},
                                                   {m_guarantorEmployer, QStringLiteral("所属单位")}}))
        return false;
    // A deposit of 0 is allowed in both calculation modes, but only after the operator confirms
    // it.
    if (AmountInput::value(m_deposit).isZero()
        && !Messages::confirm(QStringLiteral("您尚未输入租车押金,是否要放弃输入押金的操作?"))) {
        m_deposit->setFocus();
        return false;
    }
    if (AmountInput::value(m_vehicleEntry->rentField()).isZero()) {
        // Automatic mode is expected to produce a rent, so 0 is an error there; in manual mode it
        // may be deliberate and needs only a confirmation.
        if (isAutomatic())
            return stop(QStringLiteral("请您输入租车租金！"), m_vehicleEntry->rentField(), true);
        if (!Messages::confirm(QStringLiteral("您尚未输入租车租金,是否要放弃输入租金的操作?"))) {
            m_vehicleEntry->rentField()->setFocus();
            return false;
        }
        // Brings other spellings of zero, such as "0.00", to a plain "0".
        m_vehicleEntry->rentField()->setText(QStringLiteral("0"));
    }
    // Declining does more than stop the saving: resetrental() empties the form and drops the link
    // to the booking.
    if (!m_bookingNumber.isEmpty() && !Messages::confirm(QStringLiteral("确定要将预租车辆租出吗？"))) {
        resetrental();
        return false;
    }

    RentalInput input;
    input.customerNumber = customerBox()->number();
    input.member = isMember();
    input.multiple = m_multi->isChecked();
    input.mode = m_mode->currentText();
    input.start = m_start->value();
    input.end = m_end->value();
    input.drivers = m_drivers->edit()->text();
    // value() turns bad text into 0 without notice, which is why both amounts had to pass
    // isAmount() above.
    input.deposit = AmountInput::value(m_deposit);
    input.rent = AmountInput::value(m_vehicleEntry->rentField());
    input.handler = m_handler->text();
    input.registerDate = m_registerDate->value();
    input.remark = m_remark->text();
    input.operatorName = Session::operatorName();
    // An empty mileage is passed on as a null value, so "not known" stays distinct from an
    // odometer reading of 0.
    for (int row = 0; row < vehicleList()->count(); ++row) {
        const QString mileage = vehicleList()->cell(row, MileageColumn).trimmed();
        input.vehicles << RentalVehicle{vehicleList()->cell(row, PlateColumn),
                                        mileage.isEmpty() ? QVariant() : QVariant(mileage.toDouble())};
    }
    input.guarantor = m_guarantor->isChecked();
    input.guarantorName = m_guarantorName->text();
    input.guarantorDocument = m_guarantorDocument->currentText();
    input.guarantorDocumentNumber = m_guarantorDocumentNumber->text();
    input.guarantorPhone = m_guarantorPhone->text();
    input.guarantorEmployer = m_guarantorEmployer->text();
    input.bookingNumber = m_bookingNumber;
    // No value stops the saving with the form still open for editing, whereas an empty list is
    // valid and is stored as such. This has to come before store(), since the conditions are part
    // of the input.
    const std::optional<QList<Condition::VehicleCondition>> conditions = m_condition->collect();
    if (!conditions)
        return false;
    input.conditions = *conditions;

    const Result<QString> outcome = RentalStore().store(input);
    // After a failure m_saved is still false and nothing is locked, so the operator can correct
    // the input and try again.
    if (!outcome.ok()) {
        Messages::error(outcome.message());
        return false;
    }
    // printcontract() reads the rental back by this number, so it is set before the print button
    // is enabled.
    m_contractNumber = outcome.value();
    m_bookingNumber.clear();
    m_saved = true;
    // What was stored is what gets printed: the inputs stay as they are until 继续.
    setInputsLocked(true);
    // setInputsLocked() leaves the command buttons alone, so this one is disabled separately;
    // otherwise a second click could store the same rental twice.
    m_ok->setEnabled(false);
    m_reset->setText(QStringLiteral("继续"));
    m_print->setEnabled(true);
    emit stored(m_contractNumber);
    Messages::information(QStringLiteral("租车成功！"));
    return true;
}

// Locking notes each widget it disables, and unlocking enables just those. A field that was
// already off, such as the guarantor's name with the box unticked, therefore stays off afterwards.
void Tfrmleasecar::setInputsLocked(bool locked)
{
    const QList<QPushButton *> commands{m_ok, m_print, m_reset, m_exit};
    for (QWidget *w : findChildren<QWidget *>()) {
        const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w)
            || qobject_cast<QDateTimeEdit *>(w) || qobject_cast<QAbstractItemView *>(w);
        // The cast gives null for anything but a push button, and null is not among the commands,
        // so other inputs pass this test. Widgets placed inside a line edit follow that edit.
        if (!input || commands.contains(qobject_cast<QPushButton *>(w)) || qobject_cast<QLineEdit *>(w->parentWidget()))
            continue;
        // Editors inside a combo box or a date field follow their owner.
        if (qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QDateTimeEdit *>(w->parentWidget()))
            continue;
        if (locked) {
            // Skipping disabled widgets also makes a second lock harmless, as nothing is noted
            // twice.
            if (w->isEnabled()) {
                w->setEnabled(false);
                m_lockedInputs << w;
            }
        }
    }
    if (!locked) {
        for (QWidget *w : std::as_const(m_lockedInputs))
            if (w)
                w->setEnabled(true);
        // Emptied so that a later unlock does not enable widgets from an earlier rental.
        m_lockedInputs.clear();
    }
}

void Tfrmleasecar::resetrental()
{
    // Remembered before m_saved is cleared, because the end of the method still has to know
    // whether a rental was stored.
    const bool continuing = m_saved;
    // Comes before the fields are reset, since it restores the enabled states from the moment of
    // locking. Mode and period were off then because of the listed vehicles; clearRows() below
    // frees them through countChanged.
    setInputsLocked(false);
    // A number left here would tie the next rental to the old booking.
    m_bookingNumber.clear();
    m_saved = false;
    m_single->setChecked(true);
    m_customerKind->setChecked(true);
    m_auto->setChecked(true);
    vehicleList()->clearRows();
    m_mode->setCurrentIndex(-1);
    m_start->clearValue();
    m_end->clearValue();
    m_renter->numberField()->clear();
    m_vehicleEntry->plateField()->clear();
    m_drivers->edit()->clear();
    m_handler->clear();
    m_booking->setEditText(QString());
    customerBox()->clearBox();
    m_vehicleEntry->setAmounts(Money(), Money());
    m_registerDate->setValue(QDate::currentDate());
    m_ok->setEnabled(true);
    // Only a stored rental changed the button's caption and enabled printing, so only then are
    // they put back. The booking numbers are read anew at the same time.
    if (continuing) {
        m_reset->setText(QStringLiteral("重置"));
        m_print->setEnabled(false);
        fillBookingNumbers();
    }
    // Must follow the unlocking above: the handler disables the guarantor fields, and an unlock
    // after it would enable them again with the box unticked.
    m_guarantor->setChecked(false);
    m_remark->clear();
    m_condition->clear();
}

void Tfrmleasecar::printcontract()
{
    // Before a rental is stored there is no contract number to read back.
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
    // If the renter can no longer be read, the contract still opens, with the name left blank.
    if (const std::optional<RenterRow> renter = readRenter(RenterTable::isMemberKind(rental->customerKind), rental->customerNumber))
        sheet.renter = renter->name;
    sheet.plates = rental->plates;
    sheet.start = rental->start;
    sheet.end = rental->end;
    sheet.drivers = rental->drivers;
    // Formatted without decimals here, because the clauses print the text as it comes.
    sheet.rent = rental->rentTotal.toString(0);
    sheet.deposit = rental->deposit.toString(0);
    // Read at each printing, so a footer changed in the meantime appears on the next print of the
    // same contract.
    sheet.footer = ContractFooter::read();
    // Taken from what was recorded under the contract number, in line with the rest of the sheet,
    // not from the dialog's own condition entry.
    sheet.conditions = ConditionHook::recorded(rental->number, rental->plates, Condition::Stage::Out);
    previewContract(sheet, this);
}

void Tfrmleasecar::choosedrivers() { m_drivers->choose(); }

void Tfrmleasecar::keyPressEvent(QKeyEvent *event)
{
    // Esc is the form's cancel key: it takes a vehicle off the list instead of closing.
    if (event->key() == Qt::Key_Escape) {
        // After storing, Esc does nothing at all: the list must keep matching the stored rental,
        // and the early return keeps QDialog from closing.
        if (!m_saved)
            removerentalcar();
        return;
    }
    // Other keys keep the usual dialog behaviour.
    QDialog::keyPressEvent(event);
}
