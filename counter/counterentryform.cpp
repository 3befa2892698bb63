/*
 * Builds the inputs shared by counter rental forms and takes an entry from blank to stored. The
 * constructor creates the inputs, layOut() creates the command buttons, places everything and
 * connects it, and startEntry() sets the first values. layOut() must run before startEntry(),
 * showStored() and resetEntry(), because they use its buttons. entry() hands over the input for
 * checking, terms() gathers the values of the contract, and refuse() leads a refusal back to the
 * input concerned. The saved flag set by showStored() decides what resetEntry() and the Esc key
 * do.
 */
#include "counterentryform.h"
#include "datefield.h"
#include "formparts.h"
#include "numberinput.h"
#include "rentals.h"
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

using FormParts::named;

CounterEntryForm::CounterEntryForm(const Shape &shape, QWidget *parent)
    : QDialog(parent), m_printCaption(shape.printCaption), m_typedDrivers(shape.typedDrivers)
{
    setObjectName(shape.objectName);
    setWindowTitle(shape.title);
    m_auto = named(new QRadioButton(QStringLiteral("自动计算"), this), QStringLiteral("calcAuto"));
    m_manual = named(new QRadioButton(QStringLiteral("手工输入"), this), QStringLiteral("calcManual"));
    m_customerKind = named(new QRadioButton(QStringLiteral("普通客户"), this), QStringLiteral("kindCustomer"));
    m_memberKind = named(new QRadioButton(QStringLiteral("会员客户"), this), QStringLiteral("kindMember"));
    m_single = named(new QRadioButton(QStringLiteral("单车租赁"), this), QStringLiteral("leaseSingle"));
    m_multi = named(new QRadioButton(QStringLiteral("多车租赁"), this), QStringLiteral("leaseMultiple"));
    m_mode = named(new QComboBox(this), QStringLiteral("rentMode"));
    if (shape.typedMode) {
        m_mode->setEditable(true);
        // Without this, pressing Enter on a typed mode would add it to the drop-down list.
        m_mode->setInsertPolicy(QComboBox::NoInsert);
    }
    m_mode->addItems(rateModes());
    // Filling an empty combo box selects its first item; -1 undoes that, so no mode counts as
    // chosen until the clerk picks one.
    m_mode->setCurrentIndex(-1);
    m_mode->setEditText(QString());
    m_start = named(new DateTimeField(this), QStringLiteral("startTime"));
    m_end = named(new DateTimeField(this), QStringLiteral("endTime"));
    m_drivers = new DriverField(this);
    // When typing is off, the field is still filled through choosedrivers().
    m_drivers->edit()->setReadOnly(!shape.typedDrivers);
    m_deposit = named(new QLineEdit(QStringLiteral("0"), this), QStringLiteral("deposit"));
    m_handler = named(new QLineEdit(this), QStringLiteral("handler"));
    m_registerDate = named(new DateField(this), QStringLiteral("registerDate"));
    m_operator = named(new QLabel(this), QStringLiteral("operatorName"));
    m_renter = new RenterEntry(this);
    m_vehicleEntry = new VehicleEntry(shape.vehicleTitles, shape.editableColumn, shape.cells, this);

    NumberInput::restrict(m_deposit);
    AmountInput::keepZeroWhenEmpty(m_deposit);
    // Hands over the widgets themselves, not their values, so this has to come after all of them
    // are created.
    m_vehicleEntry->setQuoteInputs(m_mode, m_start, m_end, m_auto, m_single, m_deposit);
}

void CounterEntryForm::layOut(const Extras &extras)
{
    m_ok = FormParts::commandButton(QStringLiteral("确定"), QStringLiteral("okButton"), this);
    m_print = FormParts::commandButton(m_printCaption, QStringLiteral("printButton"), this);
    m_reset = FormParts::commandButton(QStringLiteral("重置"), QStringLiteral("resetButton"), this);
    m_exit = FormParts::commandButton(QStringLiteral("退出"), QStringLiteral("exitButton"), this);

    // Top: the modes (and what the variant adds there).
    auto *top = new QHBoxLayout;
    top->addWidget(FormParts::radioPair(QStringLiteral("租金、押金计算模式"), m_auto, m_manual, this));
    top->addWidget(FormParts::radioPair(QStringLiteral("客户类型"), m_customerKind, m_memberKind, this));
    // An extra widget takes the spare width of the row; without one, the stretch added at the end
    // takes it and keeps the groups together on the left.
    if (extras.top)
        top->addWidget(extras.top, 1);
    top->addWidget(FormParts::radioPair(QStringLiteral("租赁类型"), m_single, m_multi, this));
    if (!extras.top)
        top->addStretch();

    // Left: the terms.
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
    if (extras.remark)
        terms->addRow(QStringLiteral("备注"), extras.remark);
    terms->addRow(QStringLiteral("操 作 员"), m_operator);
    auto *termsBox = new QGroupBox(QStringLiteral("租赁信息"), this);
    termsBox->setLayout(terms);

    // Right: renter and vehicles.
    auto *right = new QVBoxLayout;
    right->addWidget(m_renter);
    right->addWidget(m_vehicleEntry, 1);
    if (extras.belowVehicles)
        right->addWidget(extras.belowVehicles);
    auto *middle = new QHBoxLayout;
    middle->addWidget(termsBox);
    middle->addLayout(right, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    if (extras.command)
        buttons->addWidget(extras.command);
    for (QPushButton *b : {m_ok, m_print, m_reset, m_exit})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(extras.size);

    // The counter's usual path: renter, rate mode, period, vehicles, amounts, handler, 确定.
    QLineEdit *plate = m_vehicleEntry->plateField();
    QList<QWidget *> path{m_renter->numberField(), m_mode, m_start, m_end, plate};
    // A read-only drivers field is left out of the path, so Tab goes from the plate straight to
    // the deposit.
    if (m_typedDrivers)
        path << m_drivers->edit();
    path << m_deposit << m_vehicleEntry->rentField() << m_handler << m_registerDate;
    if (extras.remark)
        path << extras.remark;
    path << m_ok;
    // Each call places one widget directly after another, so the pairs must be linked from front
    // to back: number field to mode, then mode to start, and so on. Starting at 1 gives every
    // widget a predecessor.
    for (int i = 1; i < path.size(); ++i)
        setTabOrder(path.at(i - 1), path.at(i));
    m_renter->numberField()->setFocus();

    // clicked fires only for the user's own click, so the setChecked() in resetEntry() starts no
    // recalculation.
    connect(m_auto, &QRadioButton::clicked, m_vehicleEntry, &VehicleEntry::recalc);
    // Switching to manual input clears the calculated amounts, so the clerk starts from zero.
    connect(m_manual, &QRadioButton::clicked, this, [this] { m_vehicleEntry->setAmounts(Money(), Money()); });
    // toggled also fires when code changes the button, so the renter entry follows a reset as well
    // as a click.
    connect(m_memberKind, &QRadioButton::toggled, m_renter, &RenterEntry::setMember);
    // The mode and period are checked first; choosing a vehicle does not start while they are
    // refused.
    connect(m_vehicleEntry->chooseButton(), &QPushButton::clicked, this, [this] {
        if (termsAccepted())
            m_vehicleEntry->choose();
    });
    connect(m_vehicleEntry->removeButton(), &QPushButton::clicked, m_vehicleEntry, &VehicleEntry::removeVehicle);
    // The list tells each change of its count, so the lock needs no polling.
    connect(m_vehicleEntry->list(), &VehicleListPanel::countChanged, this, [this] { updatePeriodLock(); });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void CounterEntryForm::startEntry()
{
    m_operator->setText(Session::operatorName());
    m_registerDate->setValue(QDate::currentDate());
    m_start->clearValue();
    m_end->clearValue();
    m_print->setEnabled(false);
    // Called directly because toggled stays silent when the button already has its state at the
    // start.
    m_renter->setMember(isMember());
    updatePeriodLock();
}

bool CounterEntryForm::isMember() const { return m_memberKind->isChecked(); }

bool CounterEntryForm::isAutomatic() const { return m_auto->isChecked(); }

VehicleListPanel *CounterEntryForm::vehicleList() const { return m_vehicleEntry->list(); }

CustomerBox *CounterEntryForm::customerBox() const { return m_renter->box(); }

void CounterEntryForm::lookupcustomer() { m_renter->lookup(); }

void CounterEntryForm::choosecustomer() { m_renter->choose(); }

void CounterEntryForm::addcustomer() { m_renter->add(); }

bool CounterEntryForm::readmembercard() { return m_renter->readCard(); }

void CounterEntryForm::choosedrivers() { m_drivers->choose(); }

// Deposit and rent go out as text, not as amounts, so that the check can judge exactly what was
// typed.
RentalEntry CounterEntryForm::entry() const
{
    RentalEntry e;
    e.renterChosen = !customerBox()->isEmpty();
    e.vehicleCount = vehicleList()->count();
    e.mode = m_mode->currentText();
    e.start = m_start->value();
    e.end = m_end->value();
    // An empty field becomes a null date, which the check can tell from a real one.
    e.registerDate = m_registerDate->isEmpty() ? QDate() : m_registerDate->value();
    e.depositText = m_deposit->text();
    e.rentText = m_vehicleEntry->rentField()->text();
    e.automatic = isAutomatic();
    return e;
}

// Converts without checking anything, so entry() should have passed its check before these values
// are used.
EntryTerms CounterEntryForm::terms() const
{
    EntryTerms t;
    t.customerNumber = customerBox()->number();
    t.member = isMember();
    t.multiple = m_multi->isChecked();
    // A typed mode can have spaces around it; entry() passes the text on untrimmed.
    t.mode = m_mode->currentText().trimmed();
    t.start = m_start->value();
    t.end = m_end->value();
    t.drivers = m_drivers->edit()->text();
    t.deposit = AmountInput::value(m_deposit);
    t.handler = m_handler->text();
    t.registerDate = m_registerDate->value();
    t.operatorName = Session::operatorName();
    return t;
}

QWidget *CounterEntryForm::inputOf(EntryField field) const
{
    switch (field) {
    case EntryField::Renter:
        return m_renter->numberField();
    case EntryField::Plate:
        return m_vehicleEntry->plateField();
    case EntryField::Mode:
        return m_mode;
    case EntryField::Start:
        return m_start;
    case EntryField::End:
        return m_end;
    case EntryField::RegisterDate:
        return m_registerDate;
    case EntryField::Deposit:
        return m_deposit;
    case EntryField::Rent:
        return m_vehicleEntry->rentField();
    // Any other field falls back to the renter's number, so a refusal always has an input to point
    // to.
    default:
        return m_renter->numberField();
    }
}

bool CounterEntryForm::refuse(const EntryRefusal &refusal)
{
    QWidget *input = inputOf(refusal.field);
    if (refusal.retype) {
        auto *combo = qobject_cast<QComboBox *>(input);
        // An editable combo box is reached through its inner line edit. A combo box without one,
        // or an input that is no line edit, gives null and nothing is selected. Selecting the text
        // lets the next key replace it.
        if (auto *line = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(input))
            line->selectAll();
    }
    return tellRefusal(refusal, input);
}

bool CounterEntryForm::termsAccepted()
{
    const std::optional<EntryRefusal> refusal
        = RentalEntryCheck::checkTerms(m_mode->currentText(), m_start->value(), m_end->value());
    // Without a refusal this is true at once and refuse() is not called. Only mode, start and end
    // are looked at, so vehicles can be chosen before the renter is known.
    return !refusal || refuse(*refusal);
}

void CounterEntryForm::showStored()
{
    m_saved = true;
    // Disabled until resetEntry(), so the same entry cannot be stored a second time with this
    // button.
    m_ok->setEnabled(false);
    m_reset->setText(QStringLiteral("继续"));
    m_print->setEnabled(true);
}

// Returns true when the entry being cleared was already stored, so a caller can tell going on to
// the next contract from wiping an unfinished one.
bool CounterEntryForm::resetEntry()
{
    // Read before the flag is cleared below; the button texts and the result depend on the old
    // value.
    const bool continuing = m_saved;
    m_saved = false;
    m_single->setChecked(true);
    m_customerKind->setChecked(true);
    m_auto->setChecked(true);
    vehicleList()->clearRows();
    m_mode->setCurrentIndex(-1);
    m_mode->setEditText(QString());
    m_start->clearValue();
    m_end->clearValue();
    m_renter->clear();
    m_vehicleEntry->plateField()->clear();
    m_drivers->edit()->clear();
    m_handler->clear();
    m_vehicleEntry->setAmounts(Money(), Money());
    // Goes back to today, as in startEntry(), while the rental period is left blank.
    m_registerDate->setValue(QDate::currentDate());
    m_ok->setEnabled(true);
    // Only showStored() changes the caption and enables printing, so an entry that was never
    // stored has nothing to put back here.
    if (continuing) {
        m_reset->setText(QStringLiteral("重置"));
        m_print->setEnabled(false);
    }
    return continuing;
}

void CounterEntryForm::keyPressEvent(QKeyEvent *event)
{
    // Esc is the form's cancel key: it takes a vehicle off the list instead of closing.
    if (event->key() == Qt::Key_Escape) {
        // Once the entry is stored, Esc does nothing, so the list still matches what was saved.
        if (!m_saved)
            m_vehicleEntry->removeVehicle();
        // Returns before the base class sees the key, because QDialog would reject the dialog on
        // Esc.
        return;
    }
    QDialog::keyPressEvent(event);
}
