#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class RecordBinder;

// Small pieces the fleet forms share: number inputs, photos and grid column order.
namespace FleetInputs {

// True when the plate field's trimmed text names a registered vehicle; otherwise the refusal of
// an unknown plate is shown and the field takes the focus.
bool requireRegisteredPlate(QComboBox *plateField);

// A single-line input that takes only digits and one "." (amounts, kilometres, litres).
QLineEdit *numberEdit(QWidget *parent, const QString &objectName);
// Binds a number input to a column: shown in its shortest form, stored as a number (an empty
// input stores nothing).
void bindNumber(RecordBinder &binder, const QString &column, QLineEdit *edit);
// True when the trimmed text is empty or a number.
bool isNumberOrEmpty(const QString &text);

// Shows the picture at path in the label, scaled into the label's width; the label is hidden
// when the picture cannot be loaded (empty path, missing or unreadable file). True when shown.
bool showPhoto(QLabel *label, const QString &path);

// Shows exactly these columns of the grid, in this order, whatever its statement selects
// (the full table after a query, for instance); kept through every reload.
void arrangeColumns(DataGrid *grid, const QString &table, const QStringList &columns);

} // namespace FleetInputs
