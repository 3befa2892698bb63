#include "bleasedlg.h"
#include "addcusdlg.h"
#include "cardreader.h"
#include "chosecardlg.h"
#include "chosecusdlg.h"
#include "chosemotormandlg.h"
#include "datefield.h"
#include "detailpanels.h"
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

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

using FormParts::named;

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    return FormParts::commandButton(caption, name, parent);
}

QGroupBox *radioPair(const QString &title, QRadioButton *first, QRadioButton *second, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(first);
    layout->addWidget(second);
    auto *group = new QButtonGroup(box);
    group->addButton(first);
    group->addButton(second);
    first->setChecked(true);
    return box;
}

} // namespace

ReportDocument bookingVoucherReport(const BookingVoucher &v)
{
    ReportComposer composer(QStringLiteral("预租凭据"));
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
    applyCustomerKind();
    updatePeriodLock();
}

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
    m_mode->setInsertPolicy(QComboBox::NoInsert);
    m_mode->addItems(rateModes());
    m_mode->setCurrentIndex(-1);
    m_mode->setEditText(QString());
    m_start = named(new DateTimeField(this), QStringLiteral("startTime"));
    m_end = named(new DateTimeField(this), QStringLiteral("endTime"));
    m_drivers = named(new QLineEdit(this), QStringLiteral("drivers"));
    m_drivers->setReadOnly(true);
    m_driverButton = button(QStringLiteral("..."), QStringLiteral("driverButton"), this);
    m_deposit = named(new QLineEdit(QStringLiteral("0"), this), QStringLiteral("deposit"));
    m_handler = named(new QLineEdit(this), QStringLiteral("handler"));
    m_registerDate = named(new DateField(this), QStringLiteral("registerDate"));
    m_operator = named(new QLabel(this), QStringLiteral("operatorName"));
    m_numberCaption = named(new QLabel(QStringLiteral("客户编号"), this), QStringLiteral("numberCaption"));
    m_customerNumber = named(new QLineEdit(this), QStringLiteral("customerNumber"));
    m_chooseCustomer = button(QStringLiteral("选择"), QStringLiteral("chooseCustomerButton"), this);
    m_addCustomer = button(QStringLiteral("添加"), QStringLiteral("addCustomerButton"), this);
    m_readCard = button(QStringLiteral("读卡[F2]"), QStringLiteral("readCardButton"), this);
    m_customerBox = new CustomerBox(this);
    m_plate = named(new QLineEdit(this), QStringLiteral("plate"));
    m_chooseCar = button(QStringLiteral("选择"), QStringLiteral("chooseCarButton"), this);
    m_removeCar = button(QStringLiteral("删除"), QStringLiteral("removeCarButton"), this);
    m_vehicles = new VehicleListPanel({QStringLiteral("车牌号"), QStringLiteral("类型"), QStringLiteral("名称"), QStringLiteral("颜色")},
                                      -1, this);
    m_rent = named(new QLineEdit(QStringLiteral("0"), this), QStringLiteral("rent"));
    m_ok = button(QStringLiteral("确定"), QStringLiteral("okButton"), this);
    m_print = button(QStringLiteral("打印凭据"), QStringLiteral("printButton"), this);
    m_reset = button(QStringLiteral("重置"), QStringLiteral("resetButton"), this);
    m_exit = button(QStringLiteral("退出"), QStringLiteral("exitButton"), this);

    m_driverButton->setFixedWidth(32);
    m_rent->setFixedWidth(140);
    for (QLineEdit *amount : {m_deposit, m_rent}) {
        NumberInput::restrict(amount);
        AmountInput::keepZeroWhenEmpty(amount);
    }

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
    auto *driverRow = new QHBoxLayout;
    driverRow->addWidget(m_drivers, 1);
    driverRow->addWidget(m_driverButton);
    auto *terms = new QFormLayout;
    terms->addRow(QStringLiteral("租赁模式"), m_mode);
    terms->addRow(periodBox);
    terms->addRow(QStringLiteral("司    机"), driverRow);
    terms->addRow(QStringLiteral("押    金"), m_deposit);
    terms->addRow(QStringLiteral("经 手 人"), m_handler);
    terms->addRow(QStringLiteral("登记日期"), m_registerDate);
    terms->addRow(QStringLiteral("操 作 员"), m_operator);
    auto *termsBox = new QGroupBox(QStringLiteral("租赁信息"), this);
    termsBox->setLayout(terms);

    auto *customerBox = new QGroupBox(QStringLiteral("客户信息"), this);
    auto *customerLayout = new QVBoxLayout(customerBox);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(m_numberCaption);
    numberRow->addWidget(m_customerNumber, 1);
    numberRow->addWidget(m_chooseCustomer);
    numberRow->addWidget(m_addCustomer);
    numberRow->addWidget(m_readCard);
    customerLayout->addLayout(numberRow);
    customerLayout->addWidget(m_customerBox);

    auto *vehicleBox = new QGroupBox(QStringLiteral("车辆信息"), this);
    auto *vehicleLayout = new QVBoxLayout(vehicleBox);
    auto *plateRow = new QHBoxLayout;
    plateRow->addWidget(new QLabel(QStringLiteral("车 牌 号"), this));
    plateRow->addWidget(m_plate, 1);
    plateRow->addWidget(m_chooseCar);
    plateRow->addWidget(m_removeCar);
    vehicleLayout->addLayout(plateRow);
    vehicleLayout->addWidget(m_vehicles, 1);
    auto *rentRow = new QHBoxLayout;
    rentRow->addStretch();
    rentRow->addWidget(new QLabel(QStringLiteral("租金总计"), this));
    rentRow->addWidget(m_rent);
    vehicleLayout->addLayout(rentRow);

    auto *right = new QVBoxLayout;
    right->addWidget(customerBox);
    right->addWidget(vehicleBox, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(termsBox);
    middle->addLayout(right, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_ok, m_print, m_reset, m_exit})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(960, 600);

    const QList<QWidget *> path{m_customerNumber, m_mode, m_start, m_end, m_plate, m_deposit, m_rent,
                                m_handler, m_registerDate, m_ok};
    for (int i = 1; i < path.size(); ++i)
        setTabOrder(path.at(i - 1), path.at(i));
    m_customerNumber->setFocus();

    connect(m_auto, &QRadioButton::clicked, this, &Tfrmblease::recalcbooking);
    connect(m_manual, &QRadioButton::clicked, this, [this] { setAmounts(Money(), Money()); });
    connect(m_memberKind, &QRadioButton::toggled, this, &Tfrmblease::applyCustomerKind);
    connect(m_customerNumber, &QLineEdit::returnPressed, this, &Tfrmblease::lookupcustomer);
    connect(m_chooseCustomer, &QPushButton::clicked, this, &Tfrmblease::choosecustomer);
    connect(m_addCustomer, &QPushButton::clicked, this, &Tfrmblease::addcustomer);
    connect(m_readCard, &QPushButton::clicked, this, &Tfrmblease::readmembercard);
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &Tfrmblease::readmembercard);
    connect(m_plate, &QLineEdit::returnPressed, this, [this] { addbookingcar(m_plate->text()); });
    connect(m_chooseCar, &QPushButton::clicked, this, &Tfrmblease::choosecar);
    connect(m_removeCar, &QPushButton::clicked, this, &Tfrmblease::removebookingcar);
    // The amounts quoted hold for the mode and period shown: both stay fixed while vehicles
    // are listed (the list tells each change, so no polling is needed).
    connect(m_vehicles, &VehicleListPanel::countChanged, this, &Tfrmblease::updatePeriodLock);
    connect(m_driverButton, &QPushButton::clicked, this, &Tfrmblease::choosedrivers);
    connect(m_ok, &QPushButton::clicked, this, &Tfrmblease::bookvehicles);
    connect(m_print, &QPushButton::clicked, this, &Tfrmblease::printbookingvoucher);
    connect(m_reset, &QPushButton::clicked, this, &Tfrmblease::resetbooking);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tfrmblease::isAutomatic() const { return m_auto->isChecked(); }

bool Tfrmblease::isMember() const { return m_memberKind->isChecked(); }

void Tfrmblease::applyCustomerKind()
{
    const QString caption = isMember() ? QStringLiteral("会员编号") : QStringLiteral("客户编号");
    m_numberCaption->setText(caption);
    m_customerBox->setNumberCaption(caption);
    m_addCustomer->setEnabled(!isMember());
    m_customerNumber->clear();
    m_customerBox->clearBox();
}

void Tfrmblease::updatePeriodLock()
{
    const bool free = m_vehicles->count() == 0 && !m_saved;
    for (QWidget *input : std::initializer_list<QWidget *>{m_mode, m_start, m_end, m_single, m_multi})
        input->setEnabled(free);
}

void Tfrmblease::showRenterNumber(const QString &number)
{
    m_customerBox->clearBox();
    m_customerNumber->setText(number);
    m_customerNumber->selectAll();
    const CustomerLookup found = findcustomer(number, true, isMember());
    if (found.row)
        m_customerBox->showRenter(*found.row);
}

void Tfrmblease::lookupcustomer()
{
    const QString number = m_customerNumber->text().trimmed();
    if (number.isEmpty())
        return;
    const CustomerLookup found = findcustomer(number, false, isMember());
    if (found.row) {
        m_customerBox->showRenter(*found.row);
        return;
    }
    if (found.settled)
        return;
    Tfrmchosecus picker(isMember(), number, this);
    if (FormService::exec(&picker) == QDialog::Accepted)
        showRenterNumber(picker.chosen());
}

void Tfrmblease::choosecustomer()
{
    Tfrmchosecus picker(isMember(), QString(), this);
    if (FormService::exec(&picker) == QDialog::Accepted)
        showRenterNumber(picker.chosen());
}

void Tfrmblease::addcustomer()
{
    if (isMember())
        return;
    Tfrmaddcus entry(this);
    if (FormService::exec(&entry) == QDialog::Accepted && !entry.storedNumber().isEmpty())
        showRenterNumber(entry.storedNumber());
}

bool Tfrmblease::readmembercard()
{
    QString text;
    if (CardReader::readText(&text) != 0) {
        Messages::error(QStringLiteral("初始化失败！"));
        return false;
    }
    m_customerNumber->setText(text);
    m_customerNumber->setFocus();
    return true;
}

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
        m_mode->lineEdit()->selectAll();
        return false;
    }
    if (m_start->isEmpty() || m_end->isEmpty()) {
        Messages::error(QStringLiteral("请您输入租赁起始日期和时间！"));
        (m_start->isEmpty() ? m_start : m_end)->setFocus();
        return false;
    }
    if (m_end->value().date() < m_start->value().date()) {
        Messages::error(QStringLiteral("您输入的起始日期有误，请您重新输入！"));
        m_start->setFocus();
        return false;
    }
    // A return the same day must still come after the start, as rental entry demands.
    if (m_end->value() <= m_start->value()) {
        Messages::error(RentalStore::periodText());
        m_end->setFocus();
        return false;
    }
    return true;
}

void Tfrmblease::prepareForAdding()
{
    if (!m_single->isChecked())
        return;
    m_vehicles->clearRows();
    if (isAutomatic())
        setAmounts(Money(), Money());
}

Money Tfrmblease::vehicleRent(const QString &plate) const
{
    return wholeYuan(quoterent(plate, m_mode->currentText().trimmed(), m_start->value(), m_end->value()));
}

Money Tfrmblease::vehicleDeposit(const QString &plate) const { return wholeYuan(cardeposit(plate)); }

void Tfrmblease::setAmounts(Money deposit, Money rent)
{
    m_deposit->setText(deposit.toString(0));
    m_rent->setText(rent.toString(0));
}

void Tfrmblease::appendVehicle(const VehicleRow &vehicle)
{
    m_vehicles->appendRow({vehicle.plate.trimmed(), vehicle.type, vehicle.name, vehicle.color}, vehicle.photoPath);
    if (isAutomatic())
        setAmounts(AmountInput::value(m_deposit) + vehicleDeposit(vehicle.plate),
                   AmountInput::value(m_rent) + vehicleRent(vehicle.plate));
}

void Tfrmblease::addbookingcar(const QString &plateText)
{
    if (plateText.trimmed().isEmpty() || !checkPeriod())
        return;
    prepareForAdding();
    const CarLookup found = addcarbyplate(m_vehicles->plates(), plateText, true);
    if (!found.settled) {
        Tfrmchosecar picker(plateText.trimmed(), this);
        if (FormService::exec(&picker) == QDialog::Accepted)
            addChosenCar(picker.chosen());
        return;
    }
    for (const VehicleRow &vehicle : found.added)
        appendVehicle(vehicle);
    m_plate->selectAll();
}

void Tfrmblease::addChosenCar(const QString &plate)
{
    prepareForAdding();
    const CarLookup found = addcarbyplate(m_vehicles->plates(), plate, false);
    for (const VehicleRow &vehicle : found.added)
        appendVehicle(vehicle);
}

void Tfrmblease::choosecar()
{
    if (!checkPeriod())
        return;
    Tfrmchosecar picker(QString(), this);
    if (FormService::exec(&picker) == QDialog::Accepted)
        addChosenCar(picker.chosen());
}

void Tfrmblease::removebookingcar()
{
    if (m_vehicles->count() == 0) {
        Messages::error(QStringLiteral("没有可以删除的对象！"));
        return;
    }
    int row = m_vehicles->focusedRow();
    if (row < 0)
        row = m_vehicles->count() - 1;
    const QString plate = m_vehicles->cell(row, PlateColumn);
    if (isAutomatic())
        setAmounts(AmountInput::value(m_deposit) - vehicleDeposit(plate), AmountInput::value(m_rent) - vehicleRent(plate));
    m_vehicles->removeRow(row);
}

void Tfrmblease::recalcbooking()
{
    Money deposit;
    Money rent;
    for (const QString &plate : m_vehicles->plates()) {
        deposit += vehicleDeposit(plate);
        rent += vehicleRent(plate);
    }
    setAmounts(deposit, rent);
}

bool Tfrmblease::bookvehicles()
{
    if (m_saved)
        return false;
    const auto stop = [](const QString &text, QWidget *focus, bool warning = false) {
        if (warning)
            Messages::warning(text);
        else
            Messages::error(text);
        focus->setFocus();
        return false;
    };
    if (m_customerBox->isEmpty())
        return stop(QStringLiteral("请您填写客户信息！"), m_customerNumber);
    if (m_vehicles->count() == 0)
        return stop(QStringLiteral("请您选择车辆！"), m_plate);
    if (!checkPeriod())
        return false;
    if (m_registerDate->isEmpty())
        return stop(QStringLiteral("请您输入登记日期！"), m_registerDate);
    // The deposit is stored as a number: a text that is none is the operator's to correct.
    bool depositOk = false;
    Money deposit = Money::fromText(m_deposit->text().trimmed(), &depositOk);
    if (!depositOk) {
        m_deposit->selectAll();
        return stop(QStringLiteral("押金金额输入有误，请您输入正确的金额！"), m_deposit, true);
    }
    if (deposit.isZero()) {
        if (!Messages::confirm(QStringLiteral("您尚未输入预租押金,是否要放弃输入押金的操作?"))) {
            m_deposit->setFocus();
            return false;
        }
        deposit = Money();
    }

    BookingInput input;
    input.customerNumber = m_customerBox->number();
    input.member = isMember();
    input.multiple = m_multi->isChecked();
    input.mode = m_mode->currentText().trimmed();
    input.start = m_start->value();
    input.end = m_end->value();
    input.drivers = m_drivers->text();
    input.deposit = deposit;
    input.handler = m_handler->text();
    input.registerDate = m_registerDate->value();
    input.operatorName = Session::operatorName();
    input.plates = m_vehicles->plates();

    const Result<QString> outcome = BookingStore().bookvehicles(input);
    if (!outcome.ok()) {
        Messages::error(outcome.message());
        return false;
    }
    m_number = outcome.value();
    m_saved = true;
    m_deposit->setText(deposit.toString(0));
    Messages::information(QStringLiteral("预租成功！"));
    emit stored(m_number);
    m_ok->setEnabled(false);
    m_reset->setText(QStringLiteral("继续"));
    m_print->setEnabled(true);
    return true;
}

void Tfrmblease::resetbooking()
{
    const bool continuing = m_saved;
    m_saved = false;
    m_number.clear();
    m_single->setChecked(true);
    m_customerKind->setChecked(true);
    m_auto->setChecked(true);
    m_vehicles->clearRows();
    m_mode->setCurrentIndex(-1);
    m_mode->setEditText(QString());
    m_start->clearValue();
    m_end->clearValue();
    m_customerNumber->clear();
    m_plate->clear();
    m_drivers->clear();
    m_handler->clear();
    m_customerBox->clearBox();
    setAmounts(Money(), Money());
    m_registerDate->setValue(QDate::currentDate());
    m_ok->setEnabled(true);
    if (continuing) {
        m_reset->setText(QStringLiteral("重置"));
        m_print->setEnabled(false);
    }
    updatePeriodLock();
}

BookingVoucher Tfrmblease::voucher() const
{
    BookingVoucher v;
    v.number = m_number;
    v.deposit = m_deposit->text().trimmed();
    v.plates = m_vehicles->plates();
    v.drivers = m_drivers->text();
    v.start = m_start->value();
    v.end = m_end->value();
    v.customerNumber = m_customerBox->number();
    v.customerName = m_customerBox->cellText(1);
    v.document = m_customerBox->cellText(3);
    v.documentNumber = m_customerBox->cellText(4);
    v.operatorName = Session::operatorName();
    return v;
}

void Tfrmblease::printbookingvoucher()
{
    if (!m_saved)
        return;
    ReportPreview::preview(bookingVoucherReport(voucher()), this);
}

void Tfrmblease::choosedrivers()
{
    if (m_driverPopup)
        return;
    m_driverPopup = new Tfrmchosemotorman(this);
    connect(m_driverPopup, &Tfrmchosemotorman::driversChosen, m_drivers, &QLineEdit::setText);
    connect(m_driverPopup, &QObject::destroyed, m_driverButton, [this] { m_driverButton->setEnabled(true); });
    m_driverButton->setEnabled(false);
    m_driverPopup->placeBeside(m_driverButton);
    m_driverPopup->show();
}

void Tfrmblease::keyPressEvent(QKeyEvent *event)
{
    // Esc presses "删除" instead of closing the form.
    if (event->key() == Qt::Key_Escape) {
        if (!m_saved)
            removebookingcar();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrmblease::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (m_driverPopup)
        m_driverPopup->placeBeside(m_driverButton);
}
