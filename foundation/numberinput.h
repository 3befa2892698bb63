#pragma once

#include <QString>

class QLineEdit;
class QWidget;
class RecordBinder;

// Inputs of amounts, kilometres and litres: digits and one "." only, so that a sign, a
// letter or a second point never reaches a number column.
namespace NumberInput {

// Lets the input take only digits and one ".".
void restrict(QLineEdit *edit);
// A new single-line number input, named for tests and for finding it by its column.
QLineEdit *create(QWidget *parent, const QString &objectName);
// Binds a number input to a column: shown in its shortest form ("40", "7.45"), stored as
// typed (an empty input stores nothing).
void bind(RecordBinder &binder, const QString &column, QLineEdit *edit);
// True when the trimmed text is empty or a number as the input takes it: digits with at most
// one ".", below a trillion.
bool isNumberOrEmpty(const QString &text);

} // namespace NumberInput
