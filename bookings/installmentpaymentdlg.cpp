#include "installmentpaymentdlg.h"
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
    setObjectName(QStringLiteral("Tfrmpaybystages"));
    setWindowTitle(QStringLiteral("分期结算"));
    buildForm();
    clearShown();
    fillContractNumbers();
    m_date->setValue(QDate::currentDate());
    m_number->setFocus();
}

void Tfrmpaybystages::buildForm()
{
    const RentalSummary::NumberRow top
        = RentalSummary::createNumberRow(this, [this](const QString &n) { showinstallmentcontract(n); });
    m_number = top.number;
    m_summary = RentalSummary::withRegisterDetails(this);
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

    m_summary->layOut(this, top.layout, moneyBox, {m_pay, m_print, m_exit});
    resize(860, 620);

    connect(m_pay, &QPushButton::clicked, this, &Tfrmpaybystages::payinstallment);
    connect(m_print, &QPushButton::clicked, this, &Tfrmpaybystages::printinstallmentreceipt);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmpaybystages::fillContractNumbers() { RentalSummary::offerNumbers(m_number, Installments::payableContractNumbers()); }

void Tfrmpaybystages::clearShown()
{
    m_rental.reset();
    m_summary->clear();
    for (QLineEdit *field : {m_rentTotal, m_count, m_paid, m_balance})
        field->clear();
    m_amount->setText(QStringLiteral("0"));
    m_pay->setEnabled(false);
    m_print->setEnabled(false);
}

bool Tfrmpaybystages::showinstallmentcontract(const QString &number)
{
    clearShown();
    const Result<std::optional<RentalRecord>> found = findRental(number);
    auto refuse = [this](void (*say)(const QString &, const QString &), const QString &text) {
        say(text, Messages::defaultCaption());
        m_number->lineEdit()->selectAll();
        m_number->setFocus();
        return false;
    };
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
    const Result<InstallmentFigures> figures = Installments::figures(rental.number, rental.rentTotal);
    if (!figures)
        return refuse(&Messages::error, figures.message());

    m_rental = rental;
    m_number->setEditText(rental.number);
    m_summary->show(rental);
    m_rentTotal->setText(rental.rentTotal.toString(0));
    m_count->setText(QString::number(figures->count));
    m_paid->setText(figures->paid.toString(2));
    m_balance->setText(figures->balance.toString(2));
    m_pay->setEnabled(true);
    m_number->setFocus();
    return true;
}

bool Tfrmpaybystages::payinstallment()
{
    if (m_date->isEmpty()) {
        Messages::warning(QStringLiteral("请输入结算日期！"));
        m_date->setFocus();
        return false;
    }
    const QString typed = m_amount->text().trimmed();
    const Result<Money> amount = typedAmount(typed, QStringLiteral("本次结算金额必须是数字，请您重新输入！"));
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
    const Outcome paid = Installments::payinstallment(m_rental->number, m_date->value(), amount.value());
    if (!paid) {
        if (paid.message() == Installments::failedText())
            Messages::error(paid.message());
        else
            Messages::warning(paid.message());
        return false;
    }
    m_paidText = typed;
    Messages::information(QStringLiteral("操作完成！"));
    m_pay->setEnabled(false);
    m_print->setEnabled(true);
    return true;
}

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
