/*
 * Formats times and distances as text and builds the buttons and paired radio choices that the
 * leasing forms have in common.
 */
#include "formparts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace LeasingText {

QString minute(const QDateTime &value) { return value.toString(QStringLiteral("yyyy-MM-dd hh:mm")); }

QString kilometres(const QVariant &value)
{
    // Zero still shows as "0"; only a null value gives an empty text. With 15 digits 1234567 stays
    // "1234567", where the default of 6 would give "1.23457e+06".
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15);
}

} // namespace LeasingText

namespace FormParts {

QPushButton *commandButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = named(new QPushButton(caption, parent), name);
    button->setAutoDefault(false);
    return button;
}

QGroupBox *radioPair(const QString &title, QRadioButton *first, QRadioButton *second, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(first);
    layout->addWidget(second);
    // The group belongs to the box and is exclusive by default, so checking one button unchecks
    // the other.
    auto *group = new QButtonGroup(box);
    group->addButton(first);
    group->addButton(second);
    first->setChecked(true);
    return box;
}

} // namespace FormParts
