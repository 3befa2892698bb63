/*
 * Lets the operator correct a stored rental in a four-tab dialog: terms, renter, vehicles and
 * guarantor. loadmodification reads the contract through Modification, refuses it or fills the
 * tabs, and keeps the rental as read in m_read next to its number and state. The lookups and
 * pickers then change only what the form shows, until savemodification checks it, gathers it into
 * a ModificationInput and hands that to Modification. An empty m_loaded means no rental is on the
 * form, and saving is refused then. m_filling is set while code rather than the operator changes
 * the widgets, so that the radio button handlers do not empty panels during a fill.
 */
#include "rentalmodificationdlg.h"
#include "quickcustomerdlg.h"
#include "vehiclepickerdlg.h"
#include "customerpickerdlg.h"
#include "datefield.h"
#include "detailpanels.h"
#include "formhelpers.h"
#include "formparts.h"
#include "formservice.h"
#include "helpers.h"
#include "lookupprompts.h"
#include "messages.h"
#include "modification.h"
#include "numberinput.h"
#include "session.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using FormParts::named;

namespace {

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    return FormParts::commandButton(caption, name, parent);
}

// Makes the two buttons exclusive and checks the first. From then on a choice is changed by
// checking the wanted button, never by unchecking the other, because an exclusive group keeps one
// button checked. The pages call this before buildForm connects any handler, so the first choice
// triggers none.
void pairUp(QRadioButton *first, QRadioButton *second, QObject *owner)
{
    auto *group = new QButtonGroup(owner);
    group->addButton(first);
    group->addButton(second);
    first->setChecked(true);
}

} // namespace

// The widgets must exist before clearmodification touches them, and the form must be cleared
// before a load fills it. A contract number passed in is shown in the field and loaded at once. If
// that load is refused, the dialog still opens, and the number stays selected in the field to be
// corrected.
Tfrmedit_lc::Tfrmedit_lc(QWidget *parent, const QString &contractNumber) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmedit_lc"));
    setWindowTitle(QStringLiteral("租车信息修改"));
    buildForm();
    clearmodification();
    m_tabs->setCurrentIndex(0);
    if (!contractNumber.trimmed().isEmpty()) {
        m_contractField->setText(contractNumber.trimmed());
        loadmodification(contractNumber);
    }
}

QWidget *Tfrmedit_lc::buildTermsTab()
{
    auto *page = new QWidget(this);
    m_mode = named(new QComboBox(page), QStringLiteral("rentMode"));
    m_mode->addItems(rateModes());
    m_start = named(new DateTimeField(page), QStringLiteral("startTime"));
    m_end = named(new DateTimeField(page), QStringLiteral("endTime"));
    m_drivers = new DriverField(page);
    m_deposit = NumberInput::create(page, QStringLiteral("deposit"));
    m_rentTotal = NumberInput::create(page, QStringLiteral("rentTotal"));
    m_received = NumberInput::create(page, QStringLiteral("received"));
    m_actualReturn = named(new DateTimeField(page), QStringLiteral("actualReturn"));
    m_remark = named(new QLineEdit(page), QStringLiteral("remark"));
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("租赁模式:"), m_mode);
    form->addRow(QStringLiteral("租车时间:"), m_start);
    form->addRow(QStringLiteral("预定还车时间:"), m_end);
    form->addRow(QStringLiteral("司    机:"), m_drivers);
    form->addRow(QStringLiteral("押金总计:"), m_deposit);
    form->addRow(QStringLiteral("租金总计:"), m_rentTotal);
    form->addRow(QStringLiteral("实收租金:"), m_received);
    form->addRow(QStringLiteral("实际还车时间:"), m_actualReturn);
    form->addRow(QStringLiteral("备    注:"), m_remark);
    return page;
}

QWidget *Tfrmedit_lc::buildCustomerTab()
{
    auto *page = new QWidget(this);
    m_customerKind = named(new QRadioButton(QStringLiteral("普通客户"), page), QStringLiteral("kindCustomer"));
    m_memberKind = named(new QRadioButton(QStringLiteral("会员客户"), page), QStringLiteral("kindMember"));
    pairUp(m_customerKind, m_memberKind, page);
    m_customerNumber = named(new QLineEdit(page), QStringLiteral("customerNumber"));
    m_chooseCustomer = button(QStringLiteral("选择"), QStringLiteral("chooseCustomerButton"), page);
    m_addCustomer = button(QStringLiteral("添加"), QStringLiteral("addCustomerButton"), page);
    m_customerBox = new CustomerBox(page);
    auto *row = new QHBoxLayout;
    row->addWidget(m_customerKind);
    row->addWidget(m_memberKind);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("客户编号"), page));
    row->addWidget(m_customerNumber, 1);
    row->addWidget(m_chooseCustomer);
    row->addWidget(m_addCustomer);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(m_customerBox);
    layout->addStretch();
    return page;
}

QWidget *Tfrmedit_lc::buildVehicleTab()
{
    auto *page = new QWidget(this);
    m_plate = named(new QLineEdit(page), QStringLiteral("plate"));
    m_single = named(new QRadioButton(QStringLiteral("单车租赁"), page), QStringLiteral("leaseSingle"));
    m_multi = named(new QRadioButton(QStringLiteral("多车租赁"), page), QStringLiteral("leaseMultiple"));
    pairUp(m_single, m_multi, page);
    m_chooseCar = button(QStringLiteral("选择"), QStringLiteral("chooseCarButton"), page);
    m_removeCar = button(QStringLiteral("删除"), QStringLiteral("removeCarButton"), page);
    // The captions stand in the order of the column constants: setmileage writes MileageColumn,
    // and savemodification reads PlateColumn and MileageColumn back from the cells. A column moved
    // here has to move in the constants and in the rows appended by appendVehicles and
    // loadmodification too.
    m_vehicles = new VehicleListPanel({QStringLiteral("车牌号"), QStringLiteral("类型"), QStringLiteral("名称"),
                                       QStringLiteral("当前里程"), QStringLiteral("日限里程")},
                                      MileageColumn, page);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("车牌号:"), page));
    row->addWidget(m_plate, 1);
    row->addWidget(new QLabel(QStringLiteral("租赁类型:"), page));
    row->addWidget(m_single);
    row->addWidget(m_multi);
    row->addWidget(m_chooseCar);
    row->addWidget(m_removeCar);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(m_vehicles, 1);
    return page;
}

QWidget *Tfrmedit_lc::buildGuarantorTab()
{
    auto *page = new QWidget(this);
    m_guarantorName = named(new QLineEdit(page), QStringLiteral("guarantorName"));
    m_guarantorDocument = named(new QComboBox(page), QStringLiteral("guarantorDocument"));
    // The document kind is free text with three suggestions. NoInsert keeps a typed kind out of
    // the suggestion list, and currentText() still returns it when the form is saved.
    m_guarantorDocument->setEditable(true);
    m_guarantorDocument->setInsertPolicy(QComboBox::NoInsert);
    m_guarantorDocument->addItems({QStringLiteral("身份证"), QStringLiteral("驾驶证"), QStringLiteral("军官证")});
    m_guarantorDocumentNumber = named(new QLineEdit(page), QStringLiteral("guarantorDocumentNumber"));
    m_guarantorPhone = named(new QLineEdit(page), QStringLiteral("guarantorPhone"));
    m_guarantorEmployer = named(new QPlainTextEdit(page), QStringLiteral("guarantorEmployer"));
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("担 保 人:"), m_guarantorName);
    form->addRow(QStringLiteral("证    件:"), m_guarantorDocument);
    form->addRow(QStringLiteral("证件号码:"), m_guarantorDocumentNumber);
    form->addRow(QStringLiteral("联系电话:"), m_guarantorPhone);
    form->addRow(QStringLiteral("所属单位:"), m_guarantorEmployer);
    return page;
}

void Tfrmedit_lc::buildForm()
{
    m_tabs = named(new QTabWidget(this), QStringLiteral("tabs"));
    // The order of the tabs is relied on by number elsewhere: 0 is where a wrong amount or period
    // is shown, 1 is tested by applyCustomerKind, 2 is opened when a vehicle is lacking and 3 when
    // a guarantor text is not accepted. Inserting a tab shifts these indexes.
    m_tabs->addTab(buildTermsTab(), QStringLiteral("租赁参数"));
    m_tabs->addTab(buildCustomerTab(), QStringLiteral("客户信息"));
    m_tabs->addTab(buildVehicleTab(), QStringLiteral("车辆信息"));
    m_tabs->addTab(buildGuarantorTab(), QStringLiteral("担保人信息"));

    m_contractField = named(new QLineEdit(this), QStringLiteral("contractField"));
    m_load = button(QStringLiteral("调入"), QStringLiteral("loadButton"), this);
    m_numberLabel = named(new QLabel(this), QStringLiteral("loadedNumber"));
    m_stateLabel = named(new QLabel(this), QStringLiteral("stateLabel"));
    m_reset = button(QStringLiteral("重置"), QStringLiteral("resetButton"), this);
    m_save = button(QStringLiteral("保存退出"), QStringLiteral("saveButton"), this);
    m_cancel = button(QStringLiteral("取消退出"), QStringLiteral("cancelButton"), this);

    auto *labels = new QHBoxLayout;
    labels->addWidget(new QLabel(QStringLiteral("合同号:"), this));
    labels->addWidget(m_numberLabel);
    labels->addSpacing(24);
    labels->addWidget(new QLabel(QStringLiteral("当前状态:"), this));
    labels->addWidget(m_stateLabel);
    labels->addStretch();

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("合同号"), this));
    bottom->addWidget(m_contractField, 1);
    bottom->addWidget(m_load);
    bottom->addStretch();
    for (QPushButton *b : {m_reset, m_save, m_cancel})
        bottom->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);
    resize(760, 520);

    connect(m_load, &QPushButton::clicked, this, [this] { loadmodification(m_contractField->text()); });
    connect(m_contractField, &QLineEdit::returnPressed, this, [this] { loadmodification(m_contractField->text()); });
    connect(m_reset, &QPushButton::clicked, this, &Tfrmedit_lc::resetmodification);
    connect(m_save, &QPushButton::clicked, this, &Tfrmedit_lc::savemodification);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // One connection serves both kinds: the buttons are exclusive, so the member button toggles
    // whichever way the choice goes.
    connect(m_memberKind, &QRadioButton::toggled, this, &Tfrmedit_lc::applyCustomerKind);
    connect(m_customerNumber, &QLineEdit::returnPressed, this, &Tfrmedit_lc::lookupcustomer);
    connect(m_chooseCustomer, &QPushButton::clicked, this, &Tfrmedit_lc::choosecustomer);
    connect(m_addCustomer, &QPushButton::clicked, this, &Tfrmedit_lc::addcustomer);
    connect(m_plate, &QLineEdit::returnPressed, this, [this] { addcar(m_plate->text()); });
    connect(m_chooseCar, &QPushButton::clicked, this, &Tfrmedit_lc::choosecar);
    connect(m_removeCar, &QPushButton::clicked, this, &Tfrmedit_lc::removecar);
    // Switching to a single-vehicle lease with several vehicles listed empties the list, since the
    // form cannot tell which one should stay. With three rows the list is emptied, with one row it
    // is kept. The m_filling test keeps a load or a clearing out of this.
    connect(m_single, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_filling && m_vehicles->count() > 1)
            m_vehicles->clearRows();
    });
    // The panel only reports what is typed in its editor. The cell changes when setmileage accepts
    // the text, and savemodification reads the cell, not the editor.
    connect(m_vehicles, &VehicleListPanel::editorTextChanged, this, &Tfrmedit_lc::setmileage);
}

bool Tfrmedit_lc::isMember() const { return m_memberKind->isChecked(); }

// Saving takes the kind from the radio buttons but the number from the customer box, so the two
// must belong together. Emptying the box on a switch prevents a customer's number from being saved
// as a member's, or the other way round.
void Tfrmedit_lc::applyCustomerKind()
{
    m_addCustomer->setEnabled(!isMember());
    // Another kind of renter is looked for while the operator is on the customer tab.
    if (!m_filling && m_tabs->currentIndex() == 1)
        m_customerBox->clearBox();
}

// Returns the form to the state with no rental loaded. The contract field is left alone on purpose
// of its callers: after a refused number it still holds the text to correct, and savemodification
// empties it itself.
void Tfrmedit_lc::clearmodification()
{
    m_filling = true;
    m_loaded.clear();
    m_read.reset();
    m_state.clear();
    m_numberLabel->clear();
    m_stateLabel->clear();
    m_mode->setCurrentIndex(-1);
    for (DateTimeField *time : {m_start, m_end, m_actualReturn})
        time->clearValue();
    for (QLineEdit *line : {m_drivers->edit(), m_deposit, m_rentTotal, m_received, m_remark, m_customerNumber, m_plate,
                            m_guarantorName, m_guarantorDocumentNumber, m_guarantorPhone})
        line->clear();
    m_guarantorDocument->setCurrentIndex(-1);
    m_guarantorDocument->setEditText(QString());
    m_guarantorEmployer->clear();
    m_customerBox->clearBox();
    m_vehicles->clearRows();
    m_customerKind->setChecked(true);
    m_single->setChecked(true);
    // These two stay locked until loadmodification meets a settled rental. savemodification uses
    // their enabled state to decide whether they are checked and passed on.
    m_received->setEnabled(false);
    m_actualReturn->setEnabled(false);
    // Set directly because checking a button that is already checked emits no toggled signal, so
    // applyCustomerKind may not have run.
    m_addCustomer->setEnabled(true);
    m_filling = false;
}

// Returns true only when the rental is on the form. An empty or unknown number clears the form, a
// refusal by state or right keeps the earlier rental, and a failed read shows its message and
// changes nothing. The checks come before clearmodification, which is what makes keeping the
// earlier rental possible.
bool Tfrmedit_lc::loadmodification(const QString &number)
{
    const QString trimmed = number.trimmed();
    // keep: the rental loaded before stays on the form (a settled one refused for want of the
    // right is not loaded, and nothing else changes).
    const auto refuse = [this](const QString &text, bool keep = false) {
        Messages::warning(text);
        m_contractField->setFocus();
        m_contractField->selectAll();
        if (!keep)
            clearmodification();
        return false;
    };
    if (trimmed.isEmpty())
        return refuse(QStringLiteral("当前输入的合同号为空,请您填写正确的合同号!"));
    // The result has two layers: no result means that reading failed, while a result holding an
    // empty optional means that no such contract was found. They must be tested in this order,
    // before the rental itself is used.
    const Result<std::optional<ModifiableRental>> found = Modification::readmodification(trimmed);
    if (!found) {
        Messages::error(found.message());
        return false;
    }
    if (!found.value())
        return refuse(Modification::notFoundText(trimmed));
    const ModifiableRental &r = *found.value();
    if (const QString refusal = Modification::loadRefusal(r.state, Session::maymodify()); !refusal.isEmpty())
        return refuse(refusal, true);

    clearmodification();
    // Set again because clearmodification ends by setting it to false, and the radio buttons below
    // are still to be switched by code.
    m_filling = true;
    m_loaded = r.number;
    // The copy is the yardstick for saving: savemodification compares the typed amounts with it
    // and passes it along as in.loaded. Edits on the form must not be written back into it.
    m_read = r;
    m_state = r.state;
    m_numberLabel->setText(r.number);
    m_stateLabel->setText(r.state);

    // A stored mode that rateModes() does not contain gives index -1, which leaves the box without
    // a choice.
    m_mode->setCurrentIndex(rateModes().indexOf(r.mode));
    m_start->setValue(r.start);
    m_end->setValue(r.end);
    m_drivers->edit()->setText(r.drivers);
    // The amounts as stored: saving them unchanged writes nothing.
    m_deposit->setText(r.deposit.exactText());
    m_rentTotal->setText(r.rentTotal.exactText());
    m_received->setText(Money::fromVariant(r.received).exactText());
    m_actualReturn->setValue(r.actualReturn);
    m_remark->setText(r.remark.trimmed());
    // What was received and when the vehicles came back are corrected only on a settled rental.
    const bool settled = r.state == QStringLiteral("已结算");
    m_received->setEnabled(settled);
    m_actualReturn->setEnabled(settled);

    // The kind is set before the renter is read and shown, so that the box and the buttons agree.
    // If no renter is found under the number the box stays empty, and saving then reports through
    // renterGiven that none is given.
    const bool member = RenterTable::isMemberKind(r.customerKind);
    (member ? m_memberKind : m_customerKind)->setChecked(true);
    m_addCustomer->setEnabled(!member);
    if (const std::optional<RenterRow> renter = readRenter(member, r.customerNumber))
        m_customerBox->showRenter(*renter);

    (r.leaseType != QStringLiteral("单车租赁") ? m_multi : m_single)->setChecked(true);
    // Every stored plate, also one no longer in the register (marked): saving writes the list
    // shown, so none may be left out of it.
    for (const QString &plate : r.plates) {
        if (const std::optional<VehicleRow> vehicle = readVehicle(plate))
            appendVehicles({*vehicle});
        else
            m_vehicles->appendRow({plate.trimmed(), QString(), unknownVehicleMark(), QString(), QString()});
    }

    m_guarantorName->setText(r.guarantorName);
    // Set as text rather than by index, so that a stored kind outside the three suggestions is
    // shown as it is.
    m_guarantorDocument->setEditText(r.guarantorDocument);
    m_guarantorDocumentNumber->setText(r.guarantorDocumentNumber);
    m_guarantorPhone->setText(r.guarantorPhone);
    m_guarantorEmployer->setPlainText(r.guarantorEmployer);
    m_filling = false;
    return true;
}

// Drops the operator's edits by reading the loaded contract again. With no rental loaded it only
// empties the customer box and the vehicle list.
void Tfrmedit_lc::resetmodification()
{
    const QString number = m_loaded;
    m_customerBox->clearBox();
    m_vehicles->clearRows();
    if (!number.isEmpty())
        loadmodification(number);
}

// Adds to the rows already there; a caller that wants a replacement clears the list first. The
// texts are for display, while photo path and mileage are handed to the panel separately.
void Tfrmedit_lc::appendVehicles(const QList<VehicleRow> &vehicles)
{
    for (const VehicleRow &v : vehicles)
        m_vehicles->appendRow({v.plate.trimmed(), v.type, v.name, LeasingText::kilometres(v.mileage),
                               LeasingText::kilometres(v.dailyLimit)},
                              v.photoPath, v.mileage);
}

// A renter found is shown at once. If the lookup reports the matter as settled, or nothing was
// typed, it ends there; otherwise the picker opens with the typed text. Only the customer box
// counts when saving, so a number typed here without a lookup changes nothing in the rental.
void Tfrmedit_lc::lookupcustomer()
{
    const QString number = m_customerNumber->text().trimmed();
    const CustomerLookup found = findcustomer(number, false, isMember());
    if (found.row) {
        m_customerBox->showRenter(*found.row);
        return;
    }
    if (found.settled || number.isEmpty())
        return;
    Tfrmchosecus picker(isMember(), number, this);
    // The picker gives back only a number. The renter is read again under the chosen kind, and if
    // that finds none the box keeps what it showed.
    if (FormService::exec(&picker) == QDialog::Accepted)
        if (const std::optional<RenterRow> renter = readRenter(isMember(), picker.chosen()))
            m_customerBox->showRenter(*renter);
}

void Tfrmedit_lc::choosecustomer()
{
    Tfrmchosecus picker(isMember(), QString(), this);
    if (FormService::exec(&picker) == QDialog::Accepted)
        if (const std::optional<RenterRow> renter = readRenter(isMember(), picker.chosen()))
            m_customerBox->showRenter(*renter);
}

void Tfrmedit_lc::addcustomer()
{
    // Only ordinary customers can be entered from here. This repeats for direct calls what the
    // disabled button does for the operator, and it is why the new renter is read with false for
    // the member kind.
    if (isMember())
        return;
    Tfrmaddcus entry(this);
    if (FormService::exec(&entry) == QDialog::Accepted && !entry.storedNumber().isEmpty())
        if (const std::optional<RenterRow> renter = readRenter(false, entry.storedNumber()))
            m_customerBox->showRenter(*renter);
}

void Tfrmedit_lc::addcar(const QString &plateText)
{
    if (plateText.trimmed().isEmpty())
        return;
    if (m_single->isChecked())
        m_vehicles->clearRows();
    // The plates already listed go along, so the lookup can take them into account. An unsettled
    // result means that the text did not decide on a vehicle, and the picker opens with it as a
    // start.
    const CarLookup found = addcarbyplate(m_vehicles->plates(), plateText, true);
    if (!found.settled) {
        Tfrmchosecar picker(plateText.trimmed(), this);
        if (FormService::exec(&picker) == QDialog::Accepted)
            addChosenCar(picker.chosen());
        return;
    }
    appendVehicles(found.added);
    m_plate->selectAll();
}

// Adds a plate taken from the picker. In a single-vehicle lease the list is emptied first, so the
// chosen vehicle replaces the old one and the lookup is given no listed plates.
void Tfrmedit_lc::addChosenCar(const QString &plate)
{
    if (m_single->isChecked())
        m_vehicles->clearRows();
    appendVehicles(addcarbyplate(m_vehicles->plates(), plate, false).added);
}

void Tfrmedit_lc::choosecar()
{
    Tfrmchosecar picker(QString(), this);
    if (FormService::exec(&picker) == QDialog::Accepted)
        addChosenCar(picker.chosen());
}

void Tfrmedit_lc::removecar()
{
    if (m_vehicles->count() == 0) {
        Messages::error(QStringLiteral("没有可以删除的对象！"));
        return;
    }
    // A negative row means that no row has the focus, which is a different case from the empty
    // list above and gets its own message.
    const int row = m_vehicles->focusedRow();
    if (row < 0) {
        Messages::warning(QStringLiteral("请选中要删除的对象！"));
        return;
    }
    m_vehicles->removeRow(row);
}

// Takes over only text that reads as a number: "12500" replaces the cell, while "125a" leaves the
// earlier mileage in place. The row is checked because it comes from the panel's signal.
void Tfrmedit_lc::setmileage(int row, const QString &text)
{
    // An emptied editor keeps what the row showed.
    if (row < 0 || row >= m_vehicles->count() || text.trimmed().isEmpty())
        return;
    bool ok = false;
    text.trimmed().toDouble(&ok);
    if (ok)
        m_vehicles->setCell(row, MileageColumn, text.trimmed());
}

void Tfrmedit_lc::choosedrivers() { m_drivers->choose(); }

// The text must pass both the conversion to Money and the number check. On failure the first tab
// is opened before the focus is set, because the amount fields are there and could be hidden
// behind another tab.
bool Tfrmedit_lc::amountAccepted(QLineEdit *field, const QString &caption)
{
    bool ok = false;
    Money::fromText(field->text(), &ok);
    if (ok && NumberInput::isNumberOrEmpty(field->text()))
        return true;
    Messages::warning(caption + QStringLiteral("必须是数字，请您重新输入！"));
    m_tabs->setCurrentIndex(0);
    field->setFocus();
    field->selectAll();
    return false;
}

// Checks from the cheapest up, stopping at the first failure with the form left as typed, and
// returns true only after Modification has stored the changes. It needs a loaded rental: m_read is
// dereferenced below, and loadmodification sets it together with m_loaded.
bool Tfrmedit_lc::savemodification()
{
    if (m_loaded.isEmpty()) {
        Messages::warning(QStringLiteral("请您先调入要修改的租赁合同！"));
        m_contractField->setFocus();
        return false;
    }
    // The tests short-circuit, so one wrong amount is reported at a time. The received rent is
    // tested only when it is unlocked, that is on a settled rental.
    if (!amountAccepted(m_deposit, QStringLiteral("押金总计")) || !amountAccepted(m_rentTotal, QStringLiteral("租金总计"))
        || (m_received->isEnabled() && !amountAccepted(m_received, QStringLiteral("实收租金"))))
        return false;
    if (!lengthsAccepted(QStringLiteral("车辆出租"), {{m_guarantorName, QStringLiteral("担保人")},
                                                   {m_guarantorDocument, QStringLiteral("证件")},
                                                   {m_guarantorDocumentNumber, QStringLiteral("证件号码")},
                                                   {m_guarantorPhone, QStringLiteral("联系电话")},
                                                   {m_guarantorEmployer, QStringLiteral("所属单位")}})) {
        m_tabs->setCurrentIndex(3);
        return false;
    }
    // A period is checked as rental entry checks it; an emptied time keeps the stored one.
    if (!m_start->isEmpty() && !m_end->isEmpty() && !periodAccepted(m_start, m_end)) {
        m_tabs->setCurrentIndex(0);
        return false;
    }
    // The vehicles of a running rental carry its mark: it cannot be left without one.
    if (Modification::vehiclesOut(m_state) && m_vehicles->count() == 0) {
        Messages::error(Modification::noVehicleText());
        m_tabs->setCurrentIndex(2);
        m_plate->setFocus();
        return false;
    }

    // An amount is written only when the operator changed it: one shown as loaded is left as
    // stored.
    const auto amount = [](const QLineEdit *field, Money loaded) {
        // An emptied field counts as unchanged, not as zero. With 500 loaded, an empty field or
        // 500 gives no value and leaves the stored amount, while 600 is passed on and so is a
        // typed 0.
        if (field->text().trimmed().isEmpty())
            return std::optional<Money>();
        const Money typed = Money::fromText(field->text());
        return typed == loaded ? std::optional<Money>() : std::optional<Money>(typed);
    };
    ModificationInput in;
    in.contractNumber = m_loaded;
    in.loaded = m_read;
    in.mode = m_mode->currentText();
    in.drivers = m_drivers->edit()->text();
    in.start = m_start->value();
    in.end = m_end->value();
    in.deposit = amount(m_deposit, m_read->deposit);
    in.rentTotal = amount(m_rentTotal, m_read->rentTotal);
    // The loaded value goes through the same conversion that loadmodification used to show it, so
    // an untouched field is compared like with like. On a rental not yet settled, neither this nor
    // the return time is filled in.
    if (m_received->isEnabled())
        in.received = amount(m_received, Money::fromVariant(m_read->received));
    if (m_actualReturn->isEnabled())
        in.actualReturn = m_actualReturn->value();
    in.remark = m_remark->text();
    in.renterGiven = !m_customerBox->isEmpty();
    in.member = isMember();
    in.customerNumber = m_customerBox->number();
    for (int row = 0; row < m_vehicles->count(); ++row) {
        const QString mileage = m_vehicles->cell(row, MileageColumn).trimmed();
        // A blank mileage is passed as a null value, not as 0. Rows for plates that are no longer
        // in the register are loaded with a blank cell and depend on this.
        in.vehicles << RentalVehicle{m_vehicles->cell(row, PlateColumn), mileage.isEmpty() ? QVariant() : QVariant(mileage.toDouble())};
    }
    in.single = m_single->isChecked();
    in.guarantorName = m_guarantorName->text();
    in.guarantorDocument = m_guarantorDocument->currentText();
    in.guarantorDocumentNumber = m_guarantorDocumentNumber->text();
    in.guarantorPhone = m_guarantorPhone->text();
    in.guarantorEmployer = m_guarantorEmployer->toPlainText();

    const Outcome outcome = Modification::savemodification(in);
    if (!outcome) {
        Messages::error(outcome.message());
        return false;
    }
    // Emitted before the question, while m_loaded still holds the number: clearmodification
    // empties it if the operator goes on. Answering yes leaves a cleared form ready for another
    // contract, answering no closes the dialog as accepted.
    emit modified(m_loaded);
    if (Messages::confirm(QStringLiteral("数据修改成功!是否继续进行修改操作?"))) {
        m_contractField->clear();
        m_contractField->setFocus();
        clearmodification();
    } else {
        accept();
    }
    return true;
}
