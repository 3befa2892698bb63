/*
 * Supplies the text formats and the command button that the leasing forms share.
 */
#include "formparts.h"

namespace LeasingText {

QString minute(const QDateTime &value) { return value.toString(QStringLiteral("yyyy-MM-dd hh:mm")); }

QString kilometres(const QVariant &value)
{
    // 15 significant digits keep 1234567 from becoming 1.23457e+06; null stays blank, not 0.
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

} // namespace FormParts
