/*
 * Keeps a two-way choice in a pair of exclusive radio buttons and translates it to and from the
 * stored word. One button is checked from construction on, so value() has an answer at any time.
 */
#include "genderchoice.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

GenderChoice::GenderChoice(QWidget *parent) : QWidget(parent)
{
    m_male = new QRadioButton(QStringLiteral("男"), this);
    m_male->setObjectName(QStringLiteral("rbMale"));
    m_female = new QRadioButton(QStringLiteral("女"), this);
    m_female->setObjectName(QStringLiteral("rbFemale"));
    // Checking one button unchecks the other, which is why value() needs to look at m_male alone.
    auto *group = new QButtonGroup(this);
    group->addButton(m_male);
    group->addButton(m_female);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_male);
    row->addWidget(m_female);
    row->addStretch();
    m_male->setChecked(true);
}

QString GenderChoice::value() const { return m_male->isChecked() ? QStringLiteral("男") : QStringLiteral("女"); }

void GenderChoice::setValue(const QString &text)
{
    // An empty or null column also ends up as 女, and value() then returns that word.
    if (text.trimmed() == QStringLiteral("男"))
        m_male->setChecked(true);
    else
        m_female->setChecked(true);
}

void GenderChoice::selectMale() { m_male->setChecked(true); }
