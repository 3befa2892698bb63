/*
 * Takes the rent of a contract in instalments and prints a receipt for the amount just taken. A
 * contract number, typed or picked, goes to showinstallmentcontract, which fills the form and sets
 * m_rental; payinstallment passes that rental's number, the date and the amount to Installments;
 * receiptSheet then combines m_rental with the amount text kept in m_paidText. m_rental is the
 * state they share: clearShown empties it at the start of a load, and paying and printing both
 * stop while it is empty. The buttons follow the same order, with pay enabled by a load and print
 * by a payment.
 */
#include "paybystagesdlg.h"
#include "datefield.h"
#include "detailpanels.h"
#include "displayfield.h"
#include "formparts.h"
#include "helpers.h"
#include "lookups.h"
#include "messages.h"
#include "numberinput.h"
#include "session.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using FormParts::named;

Tfrmpaybystages::Tfrmpaybystages(QWidget *parent) : QDialog(parent)
{
    // The order matters: buildForm creates the widgets that clearShown, fillContractNumbers and
    // the last two lines use through member pointers. The date is set here and not in clearShown,
    // so a date the user has changed survives loading another contract.
    setObjectName(QStringLiteral("Tfrmpaybystages"));
    setWindowTitle(QStringLiteral("分期结算"));
    buildForm();
    clearShown();
    fillContractNumbers();
    m_date->setValue(QDate::currentDate());
    m_number->setFocus();
}

// Creates the widgets first, then arranges them, then connects them. The layouts hand the widgets
// to the group boxes they end up in, so Qt's parent chain deletes them together with the dialog.
void Tfrmpaybystages::buildForm()
{
    m_number = named(new QComboBox(this), QStringLiteral("contractNumber"));
    m_number->setEditable(true);
    // Without NoInsert, Enter on a typed number would add that text to the list of payable
    // contracts.
    m_number->setInsertPolicy(QComboBox::NoInsert);
    m_load = FormParts::commandButton(QStringLiteral("调入"), QStringLiteral("loadButton"), this);
    m_name = DisplayField::create(this, QStringLiteral("name"));
    m_sex = DisplayField::create(this, QStringLiteral("sex"));
    m_kind = DisplayField::create(this, QStringLiteral("kind"));
    m_document = DisplayField::create(this, QStringLiteral("document"));
    m_documentNumber = DisplayField::create(this, QStringLiteral("documentNumber"));
    m_vehicles = new VehicleListPanel({QStringLiteral("车牌号"), QStringLiteral("类型"), QStringLiteral("名称"),
                                          QStringLiteral("颜色"), QStringLiteral("状态")},
        -1, this);
    m_period = named(new QLabel(this), QStringLiteral("period"));
    m_leaseType = DisplayField::create(this, QStringLiteral("leaseType"));
    m_mode = DisplayField::create(this, QStringLiteral("rentMode"));
    m_drivers = DisplayField::create(this, QStringLiteral("drivers"));
    m_paidDeposit = DisplayField::create(this, QStringLiteral("paidDeposit"));
    m_rentTotal = DisplayField::create(this, QStringLiteral("rentTotal"));
    m_count = DisplayField::create(this, QStringLiteral("paymentCount"));
    m_paid = DisplayField::create(this, QStringLiteral("paidAmount"));
    m_balance = DisplayField::create(this, QStringLiteral("balance"));
    m_amount = named(new QLineEdit(this), QStringLiteral("amount"));
    NumberInput::restrict(m_amount);
    m_date = named(new DateField(this), QStringLiteral("settleDate"));
    m_pay = FormParts::commandButton(QStringLiteral("结算"), QStringLiteral("payButton"), this);
    m_print = FormParts::commandButton(QStringLiteral("打印单据"), QStringLiteral("printButton"), this);
    m_exit = FormParts::commandButton(QStringLiteral("退出"), QStringLiteral("exitButton"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("合 同 号"), this));
    top->addWidget(m_number, 1);
    top->addWidget(m_load);

    auto *customerBox = new QGroupBox(QStringLiteral("客户信息"), this);
    auto *customer = new QFormLayout(customerBox);
    customer->addRow(QStringLiteral("姓    名"), m_name);
    customer->addRow(QStringLiteral("性    别"), m_sex);
    customer->addRow(QStringLiteral("类    型"), m_kind);
    customer->addRow(QStringLiteral("证    件"), m_document);
    customer->addRow(QStringLiteral("证件号码"), m_documentNumber);
    customerBox->setMinimumWidth(300);

    auto *termsBox = new QGroupBox(QStringLiteral("租赁信息"), this);
    auto *terms = new QFormLayout(termsBox);
    terms->addRow(QStringLiteral("租赁时间"), m_period);
    terms->addRow(QStringLiteral("租赁类型"), m_leaseType);
    terms->addRow(QStringLiteral("租赁模式"), m_mode);
    terms->addRow(QStringLiteral("配备司机"), m_drivers);
    terms->addRow(QStringLiteral("已付押金"), m_paidDeposit);

    auto *vehicleBox = new QGroupBox(QStringLiteral("车辆信息"), this);
    (new QVBoxLayout(vehicleBox))->addWidget(m_vehicles);

    auto *moneyBox = new QGroupBox(QStringLiteral("结算信息"), this);
    auto *money = new QGridLayout(moneyBox);
    money->addWidget(new QLabel(QStringLiteral("租金总计"), this), 0, 0);
    money->addWidget(m_rentTotal, 0, 1);
    money->addWidget(new QLabel(QStringLiteral("付款次数"), this), 0, 2);
    money->addWidget(m_count, 0, 3);
    money->addWidget(new QLabel(QStringLiteral("已结金额"), this), 1, 0);
    money->addWidget(m_paid, 1, 1);
    money->addWidget(new QLabel(QStringLiteral("应付余款"), this), 1, 2);
    money->addWidget(m_balance, 1, 3);
    money->addWidget(new QLabel(QStringLiteral("本次结算"), this), 2, 0);
    money->addWidget(m_amount, 2, 1);
    money->addWidget(new QLabel(QStringLiteral("结算日期"), this), 2, 2);
    money->addWidget(m_date, 2, 3);

    auto *upper = new QHBoxLayout;
    upper->addWidget(customerBox);
    upper->addWidget(termsBox, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_pay, m_print, m_exit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(upper);
    layout->addWidget(vehicleBox, 1);
    layout->addWidget(moneyBox);
    layout->addLayout(buttons);
    resize(860, 620);

    // Button and Enter share one path and read the edit text at that moment, so a number missing
    // from the list can be loaded too.
    connect(m_load, &QPushButton::clicked, this, [this] { showinstallmentcontract(m_number->currentText()); });
    connect(m_number->lineEdit(), &QLineEdit::returnPressed, this, [this] { showinstallmentcontract(m_number->currentText()); });
    connect(m_pay, &QPushButton::clicked, this, &Tfrmpaybystages::payinstallment);
    connect(m_print, &QPushButton::clicked, this, &Tfrmpaybystages::printinstallmentreceipt);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmpaybystages::fillContractNumbers()
{
    // Refilling must not change what the user sees in the field. addItems on an empty box makes
    // the first entry current and shows it; index -1 undoes that, and the saved text is then put
    // back. On first use the saved text is empty, so the form opens with no contract suggested.
    const QString typed = m_number->currentText();
    m_number->clear();
    m_number->addItems(Installments::payableContractNumbers());
    m_number->setCurrentIndex(-1);
    m_number->setEditText(typed);
}

// Brings the form back to "no contract loaded". Resetting m_rental is what blocks a payment;
// disabling the two buttons only mirrors that, since payinstallment can also be called directly.
void Tfrmpaybystages::clearShown()
{
    m_rental.reset();
    for (QLineEdit *field : {m_name, m_sex, m_kind, m_document, m_documentNumber, m_leaseType, m_mode, m_drivers, m_paidDeposit,
             m_rentTotal, m_count, m_paid, m_balance})
        field->clear();
    // Zero is a placeholder that payinstallment refuses, so an amount typed for the previous
    // contract cannot be carried over to the next one.
    m_amount->setText(QStringLiteral("0"));
    m_period->clear();
    m_vehicles->clearRows();
    m_pay->setEnabled(false);
    m_print->setEnabled(false);
}

// Clears first and assigns m_rental only after the last check has passed, so a refused number
// leaves an empty form and never the previous contract. The return value tells whether a contract
// is now shown.
bool Tfrmpaybystages::showinstallmentcontract(const QString &number)
{
    clearShown();
    const Result<std::optional<RentalRecord>> found = findRental(number);
    // Shared exit for the refusals: the caller picks error or warning by passing the message
    // function. The number is selected so that the next typing replaces it, and the false result
    // can be returned directly.
    auto refuse = [this](void (*say)(const QString &, const QString &), const QString &text) {
        say(text, Messages::defaultCaption());
        m_number->lineEdit()->selectAll();
        m_number->setFocus();
        return false;
    };
    // Two separate cases: the outer Result fails when the lookup itself went wrong, while an empty
    // optional inside a good Result means that no such contract exists.
    if (!found)
        return refuse(&Messages::error, found.message());
    if (!found.value())
        return refuse(&Messages::error, Installments::notFoundText());
    const RentalRecord &rental = *found.value();
    if (rental.state == QStringLiteral("已结算"))
        return refuse(&Messages::warning, Installments::settledText());
    // Paid later in on-account settlement: a payment here would make it open again.
    if (rental.state == QStringLiteral("挂帐"))
        return refuse(&Messages::warning, Settlement::onAccountText());
    // Worked out before anything is filled in, because a failure here must still leave the form
    // empty.
    const Result<InstallmentFigures> figures = Installments::figures(rental.number, rental.rentTotal);
    if (!figures)
        return refuse(&Messages::error, figures.message());

    m_rental = rental;
    m_number->setEditText(rental.number);
    // The customer kind decides whether the member or the other renter table is read. A renter
    // that cannot be found leaves the personal fields blank but does not stop the payment.
    const std::optional<RenterRow> renter = readRenter(RenterTable::isMemberKind(rental.customerKind), rental.customerNumber);
    m_name->setText(renter ? renter->name : QString());
    m_sex->setText(renter ? renter->sex : QString());
    m_kind->setText(rental.customerKind);
    m_document->setText(renter ? renter->document : QString());
    m_documentNumber->setText(renter ? renter->documentNumber : QString());
    // A plate without a vehicle row is still listed, with its other columns empty, so the list
    // shows the full set of plates in the contract.
    for (const QString &plate : rental.plates) {
        const std::optional<VehicleRow> v = readVehicle(plate);
        m_vehicles->appendRow(
            {plate, v ? v->type : QString(), v ? v->name : QString(), v ? v->color : QString(), v ? v->status : QString()},
            v ? v->photoPath : QString());
    }
    m_period->setText(LeasingText::minute(rental.start) + QStringLiteral(" 至 ") + LeasingText::minute(rental.end));
    m_leaseType->setText(rental.leaseType);
    m_mode->setText(rental.mode);
    m_drivers->setText(rental.drivers);
    m_paidDeposit->setText(rental.deposit.toString(0));
    m_rentTotal->setText(rental.rentTotal.toString(0));
    m_count->setText(QString::number(figures->count));
    m_paid->setText(figures->paid.toString(2));
    m_balance->setText(figures->balance.toString(2));
    m_pay->setEnabled(true);
    m_number->setFocus();
    return true;
}

// Checks date, amount and contract in that order and reports the first problem alone, with the
// focus on the field concerned. Nothing is booked until the three have passed.
bool Tfrmpaybystages::payinstallment()
{
    if (m_date->isEmpty()) {
        Messages::warning(QStringLiteral("请输入结算日期！"));
        m_date->setFocus();
        return false;
    }
    const QString typed = m_amount->text().trimmed();
    const Result<Money> amount = typedAmount(typed, QStringLiteral("本次结算金额必须是数字，请您重新输入！"));
    // Empty text, zero and negative amounts get the "please enter" message; text that is no number
    // gets the one passed to typedAmount. So "0", as clearShown leaves it, asks for an amount,
    // while "1.2.3" is reported as not numeric.
    if (typed.isEmpty() || (amount && amount.value() <= Money()) || !amount) {
        Messages::warning(!typed.isEmpty() && !amount ? amount.message() : QStringLiteral("请输入结算金额！"));
        m_amount->selectAll();
        m_amount->setFocus();
        return false;
    }
    if (!m_rental) {
        Messages::warning(QStringLiteral("请输入合同号，调出合同信息！"));
        m_number->setFocus();
        return false;
    }
    // Uses the number of the loaded rental, not the text in the number field, which may have been
    // edited since the load.
    const Outcome paid = Installments::payinstallment(m_rental->number, m_date->value(), amount.value());
    if (!paid) {
        // The kind of box is chosen by comparing message texts: failedText is shown as an error,
        // other refusals as warnings. Installments must therefore return exactly that text for a
        // failure.
        if (paid.message() == Installments::failedText())
            Messages::error(paid.message());
        else
            Messages::warning(paid.message());
        return false;
    }
    // Kept as typed for the receipt, since the amount field stays editable after the payment.
    m_paidText = typed;
    Messages::information(QStringLiteral("操作完成！"));
    // A second click would book the same instalment again, so paying needs a new load first.
    // m_rental stays set because the receipt still needs it.
    m_pay->setEnabled(false);
    m_print->setEnabled(true);
    return true;
}

// Returns an empty sheet when no contract is loaded. Otherwise it is dated the day it is made and
// names the operator of the current session.
ReceiptSheet Tfrmpaybystages::receiptSheet() const
{
    ReceiptSheet sheet;
    if (!m_rental)
        return sheet;
    sheet.contractNumber = m_rental->number;
    sheet.plates = PlateList::join(m_rental->plates);
    sheet.received = m_paidText;
    sheet.operatorName = Session::operatorName();
    sheet.date = QDate::currentDate();
    return sheet;
}

void Tfrmpaybystages::printinstallmentreceipt()
{
    if (m_rental)
        previewReceipt(receiptSheet(), this);
}
