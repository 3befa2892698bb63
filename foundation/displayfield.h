#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// A field that shows a value the operator does not type (a loaded customer, a computed
// amount): read-only, drawn on the window's colour rather than an input's white so that it
// does not invite typing, and passed over by Tab. Its text can still be selected and copied.
namespace DisplayField {

QLineEdit *create(QWidget *parent, const QString &objectName);
// Gives an existing line edit that look and behaviour.
void apply(QLineEdit *edit);

} // namespace DisplayField
