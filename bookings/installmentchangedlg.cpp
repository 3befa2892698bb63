#include "installmentchangedlg.h"
#include "datefield.h"
#include "formparts.h"
#include "installments.h"
#include "messages.h"
#include "numberinput.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using FormParts::named;

Tfrmeditstages::Tfrmeditstages(QWidget *parent, const QVariant &id, const QDate &day, Money amount) : QDialog(parent), m_id(id)
{
    setObjectName(QStringLiteral("Tfrmeditstages"));
    setWindowTitle(QStringLiteral("分期结算修改"));
    m_date = named(new DateField(this), QStringLiteral("settleDate"));
    m_date->setValue(day);
    m_amount = named(new QLineEdit(amount.toString(2), this), QStringLiteral("amount"));
    NumberInput::restrict(m_amount);
    m_save = FormParts::commandButton(QStringLiteral("保存"), QStringLiteral("saveButton"), this);
    m_cancel = FormParts::commandButton(QStringLiteral("取消"), QStringLiteral("cancelButton"), this);

    auto *group = new QGroupBox(QStringLiteral("可修改项目"), this);
    auto *fields = new QFormLayout(group);
    fields->addRow(QStringLiteral("结算日期"), m_date);
    fields->addRow(QStringLiteral("结算金额"), m_amount);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, &Tfrmeditstages::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tfrmeditstages::save()
{
    if (m_date->isEmpty()) {
        Messages::warning(QStringLiteral("结算日期不能为空！"));
        m_date->setFocus();
        return false;
    }
    const QString typed = m_amount->text().trimmed();
    const Result<Money> amount = typedAmount(typed, QStringLiteral("结算金额必须是数字，请您重新输入！"));
    if (!amount || amount.value() <= Money()) {
        Messages::warning(!typed.isEmpty() && !amount ? amount.message() : QStringLiteral("结算金额不能为空或小于等于零！"));
        m_amount->setFocus();
        m_amount->selectAll();
        return false;
    }
    const Outcome stored = Installments::editinstallment(m_id, m_date->value(), amount.value());
    if (!stored) {
        Messages::error(stored.message());
        return false;
    }
    Messages::information(QStringLiteral("操作完成！"));
    accept();
    return true;
}
