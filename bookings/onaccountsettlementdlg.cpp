#include "onaccountsettlementdlg.h"
#include "conditionhook.h"
#include "detailpanels.h"
#include "displayfield.h"
#include "formparts.h"
#include "helpers.h"
#include "lookups.h"
#include "messages.h"
#include "numberinput.h"
#include "rentals.h"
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

Tfrmgj::Tfrmgj(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmgj"));
    setWindowTitle(QStringLiteral("挂帐结算"));
    buildForm();
    fillContractNumbers();
    m_condition->setEnabled(false);
    m_payoff->setEnabled(false);
    m_print->setEnabled(false);
    m_number->setFocus();
}

void Tfrmgj::buildForm()
{
    const RentalSummary::NumberRow top = RentalSummary::createNumberRow(this, [this](const QString &n) { showaccount(n); });
    m_number = top.number;
    m_summary = RentalSummary::withRegisterDetails(this);
    m_rentTotal = DisplayField::create(this, QStringLiteral("rentTotal"));
    m_continued = named(new QLineEdit(this), QStringLiteral("continued"));
    m_writeOff = named(new QLineEdit(this), QStringLiteral("writeOff"));
    m_received = named(new QLineEdit(this), QStringLiteral("received"));
    for (QLineEdit *amount : {m_continued, m_writeOff, m_received})
        NumberInput::restrict(amount);
    m_remark = named(new QLineEdit(this), QStringLiteral("remark"));
    m_payoff = FormParts::commandButton(QStringLiteral("挂帐结算"), QStringLiteral("payoffButton"), this);
    m_print = FormParts::commandButton(QStringLiteral("打印单据"), QStringLiteral("printButton"), this);
    m_exit = FormParts::commandButton(QStringLiteral("退出"), QStringLiteral("exitButton"), this);

    auto *moneyBox = new QGroupBox(this);
    auto *money = new QGridLayout(moneyBox);
    money->addWidget(new QLabel(QStringLiteral("租金总计"), this), 0, 0);
    money->addWidget(m_rentTotal, 0, 1);
    m_continuedLabel = named(new QLabel(continuedCaption(), this), QStringLiteral("continuedLabel"));
    money->addWidget(m_continuedLabel, 0, 2);
    money->addWidget(m_continued, 0, 3);
    money->addWidget(new QLabel(QStringLiteral("抹零金额"), this), 1, 0);
    money->addWidget(m_writeOff, 1, 1);
    money->addWidget(new QLabel(QStringLiteral("实收金额"), this), 1, 2);
    money->addWidget(m_received, 1, 3);
    money->addWidget(new QLabel(QStringLiteral("备注"), this), 2, 0);
    money->addWidget(m_remark, 2, 1, 1, 3);

    // The return's condition, recorded when the vehicles came back on account, to look at.
    // It is offered once a rental with such a record is shown.
    m_condition = FormParts::commandButton(QStringLiteral("车况"), QStringLiteral("conditionButton"), this);
    m_condition->setVisible(Condition::enabled());
    connect(m_condition, &QPushButton::clicked, this, [this] {
        if (!m_shown.isEmpty())
            ConditionHook::showRecorded(this, m_shown, PlateList::split(m_plates), Condition::Stage::Back);
    });
    m_summary->layOut(this, top.layout, moneyBox, {m_condition, m_payoff, m_print, m_exit});
    resize(860, 620);

    connect(m_payoff, &QPushButton::clicked, this, &Tfrmgj::payoffaccount);
    connect(m_print, &QPushButton::clicked, this, &Tfrmgj::printaccountreceipt);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmgj::fillContractNumbers() { RentalSummary::offerNumbers(m_number, OnAccount::accountContractNumbers()); }

bool Tfrmgj::showaccount(const QString &number)
{
    const Result<std::optional<RentalRecord>> found = OnAccount::findAccount(number);
    // The pay-off writes the remark shown: one that could not be read is not shown empty.
    const Result<QString> remark = found && found.value() ? OnAccount::accountRemark(found.value()->number)
                                                          : Result<QString>(QString());
    if (!found || !found.value() || !remark) {
        Messages::error(!found ? found.message() : !found.value() ? OnAccount::notFoundText() : remark.message());
        m_number->lineEdit()->selectAll();
        m_number->setFocus();
        m_shown.clear();
        m_condition->setEnabled(false);
        m_payoff->setEnabled(false);
        m_print->setEnabled(false);
        return false;
    }
    const RentalRecord &rental = *found.value();
    m_shown = rental.number;
    m_plates = PlateList::join(rental.plates);
    m_number->setEditText(rental.number);
    m_summary->show(rental);
    m_rentTotal->setText(rental.rentTotal.exactText());
    const AccountProposal proposal = OnAccount::propose(rental);
    // A deposit larger than what is owed is paid back: never shown as a debt below 0.
    m_refund = proposal.refund;
    m_continuedLabel->setText(m_refund ? OnAccount::refundCaption() : continuedCaption());
    m_continued->setText(proposal.continued);
    m_writeOff->setText(proposal.writeOff);
    m_received->setText(proposal.received);
    m_remark->setText(remark.value());
    m_condition->setEnabled(Condition::enabled()
        && !ConditionHook::recorded(m_shown, PlateList::split(m_plates), Condition::Stage::Back).isEmpty());
    m_payoff->setEnabled(true);
    m_print->setEnabled(false);
    m_writeOff->setFocus();
    m_writeOff->selectAll();
    return true;
}

bool Tfrmgj::payoffaccount()
{
    AccountPayoff payoff;
    payoff.contractNumber = m_shown;
    payoff.continued = m_continued->text();
    payoff.writeOff = m_writeOff->text();
    payoff.received = m_received->text();
    payoff.remark = m_remark->text();
    payoff.refund = m_refund;
    // An amount that is no number is told before anything is written, at its field.
    OnAccount::Field invalid = OnAccount::invalidField(payoff);
    // Nor may an amount carry a sign: what the inputs let the operator type is all they take.
    const QList<QPair<OnAccount::Field, QString>> typed{{OnAccount::Field::Continued, payoff.continued},
                                                        {OnAccount::Field::WriteOff, payoff.writeOff},
                                                        {OnAccount::Field::Received, payoff.received}};
    for (const auto &[field, text] : typed)
        if (invalid == OnAccount::Field::None && !NumberInput::isNumberOrEmpty(text))
            invalid = field;
    if (invalid != OnAccount::Field::None) {
        Messages::warning(invalid == OnAccount::Field::Continued && m_refund
                              ? OnAccount::refundCaption() + QStringLiteral("必须是数字，请您重新输入！")
                              : OnAccount::invalidText(invalid));
        QLineEdit *field = invalid == OnAccount::Field::Continued ? m_continued
            : invalid == OnAccount::Field::WriteOff               ? m_writeOff
                                                                  : m_received;
        field->setFocus();
        field->selectAll();
        return false;
    }
    if (m_shown.isEmpty()) {
        Messages::error(OnAccount::payoffFailedText());
        return false;
    }
    const Outcome paid = OnAccount::payoffaccount(payoff);
    if (!paid) {
        Messages::error(paid.message());
        return false;
    }
    m_paidText = payoff.received.trimmed();
    m_payoff->setEnabled(false);
    m_print->setEnabled(true);
    Messages::information(QStringLiteral("挂帐结算成功!"));
    fillContractNumbers();
    return true;
}

ReceiptSheet Tfrmgj::receiptSheet() const
{
    ReceiptSheet sheet;
    sheet.contractNumber = m_shown;
    sheet.plates = m_plates;
    sheet.received = m_paidText;
    sheet.operatorName = Session::operatorName();
    sheet.date = QDate::currentDate();
    sheet.conditions = ConditionHook::recorded(m_shown, PlateList::split(m_plates), Condition::Stage::Back);
    return sheet;
}

void Tfrmgj::printaccountreceipt()
{
    if (!m_shown.isEmpty())
        previewReceipt(receiptSheet(), this);
}
