/*
 * Lets the shop switch the recording of vehicle condition on or off and set the fuel charge. The
 * constructor loads the current settings, check tests the charge, and values returns both as key
 * and text pairs without testing them, so check belongs before it.
 */
#include "conditionsettings.h"
#include "messages.h"
#include "numberinput.h"
#include "vehiclecondition.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ConditionSettings::ConditionSettings(QWidget *parent)
    : QGroupBox(QStringLiteral("车况记录"), parent),
      m_enabled(new QCheckBox(QStringLiteral("出车、还车时记录车况（油量、车身标记、照片）"), this)),
      m_fuelFee(new QLineEdit(this))
{
    m_enabled->setObjectName(QStringLiteral("conditionEnabled"));
    m_fuelFee->setObjectName(QStringLiteral("fuelFee"));
    NumberInput::restrict(m_fuelFee);
    m_enabled->setChecked(Condition::enabled());
    m_fuelFee->setText(Condition::fuelFee().toString(0));
    m_fuelFee->setEnabled(m_enabled->isChecked());
    // Follows later clicks only; the line above sets the starting state.
    connect(m_enabled, &QCheckBox::toggled, m_fuelFee, &QLineEdit::setEnabled);
    auto *feeRow = new QHBoxLayout;
    feeRow->addWidget(new QLabel(QStringLiteral("还车油量不足时每格（1/8箱）收取油费"), this));
    feeRow->addWidget(m_fuelFee);
    feeRow->addWidget(new QLabel(QStringLiteral("元"), this));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_enabled);
    layout->addLayout(feeRow);
}

bool ConditionSettings::check()
{
    bool ok = false;
    const double fee = m_fuelFee->text().trimmed().isEmpty() ? 0 : m_fuelFee->text().trimmed().toDouble(&ok);
    // An empty charge passes and counts as 0, while "-1" or text that is no number is refused,
    // even with the box unticked.
    if (m_fuelFee->text().trimmed().isEmpty() || (ok && fee >= 0))
        return true;
    Messages::warning(QStringLiteral("油费必须是不小于0的数字，请您重新输入！"));
    m_fuelFee->setFocus();
    m_fuelFee->selectAll();
    return false;
}

QList<QPair<QString, QString>> ConditionSettings::values() const
{
    // Empty text converts to 0, so FUELFEE is written as "0". The charge is returned even when
    // recording is off.
    return {{QStringLiteral("CONDITION"), m_enabled->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("FUELFEE"), QString::number(m_fuelFee->text().trimmed().toDouble(), 'g', 15)}};
}
