#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class DataGrid;
class QComboBox;

// Small pieces the fleet forms share: the plate check and grid column order.
namespace FleetInputs {

// True when the plate field's trimmed text names a registered vehicle; otherwise the refusal of
// an unknown plate is shown and the field takes the focus.
bool requireRegisteredPlate(QComboBox *plateField);

// Shows exactly these columns of the grid, in this order, whatever its statement selects
// (the full table after a query, for instance); kept through every reload.
void arrangeColumns(DataGrid *grid, const QString &table, const QStringList &columns);

} // namespace FleetInputs
