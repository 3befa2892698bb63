#pragma once

#include <QDateTime>
#include <QPushButton>
#include <QString>
#include <QVariant>

class QGroupBox;
class QRadioButton;

// Small pieces the leasing forms and printouts share.
namespace LeasingText {
// A rental time as the leasing forms show and print it: "yyyy-MM-dd hh:mm".
QString minute(const QDateTime &value);
// Kilometres as shown in a vehicle list ("10000"); empty when unknown.
QString kilometres(const QVariant &value);
} // namespace LeasingText

namespace FormParts {
// Names a widget for tests and style sheets and hands it back.
template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}
// A push button that Enter in a field never presses by accident.
QPushButton *commandButton(const QString &caption, const QString &name, QWidget *parent);
// Two exclusive choices side by side under a title, the first one chosen.
QGroupBox *radioPair(const QString &title, QRadioButton *first, QRadioButton *second, QWidget *parent);
} // namespace FormParts
