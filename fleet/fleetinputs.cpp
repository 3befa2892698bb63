/*
 * Two helpers for forms that work on vehicles. The plate check asks the vehicle register and tells
 * the user itself why it refuses, so callers only pass the false on. The column helper hides what
 * is not wanted, then moves header sections into place, now and after each model reset.
 */
#include "fleetinputs.h"
#include <QComboBox>
#include "messages.h"
#include "vehicles.h"
#include "datagrid.h"
#include "schema.h"

#include <QHeaderView>
#include <QSqlRecord>
#include <QTableView>

namespace FleetInputs {

bool requireRegisteredPlate(QComboBox *plateField)
{
    const QString plate = plateField->currentText().trimmed();
    const Result<bool> exists = VehicleRegister::plateExists(plate);
    // A failed lookup is not an unknown plate: the error's own text is shown and the focus stays,
    // yet the result is still false.
    if (!exists) {
        Messages::error(exists.message());
        return false;
    }
    if (exists.value())
        return true;
    Messages::error(VehicleRegister::unknownPlateText(plate));
    plateField->setFocus();
    return false;
}

void arrangeColumns(DataGrid *grid, const QString &table, const QStringList &columns)
{
    // Hidden columns are kept by the grid itself; the order is laid again after each reset.
    QStringList hidden;
    if (const Schema::Table *t = Schema::table(table))
        for (const Schema::Column &c : t->columns)
            if (!columns.contains(c.name))
                hidden << c.name;
    grid->setHiddenColumns(hidden);
    auto order = [grid, columns] {
        QHeaderView *header = grid->view()->horizontalHeader();
        const QSqlRecord record = grid->model()->record();
        int visual = 0;
        for (const QString &name : columns) {
            const int logical = record.indexOf(name);
            // A name the statement does not select takes no position, so the remaining columns
            // close up.
            if (logical < 0)
                continue;
            // Sections move by visual position, which earlier moves have shifted. With A, B, C and
            // the wanted order C, A: C goes from 2 to 0, giving C, A, B, and A already stands at
            // 1.
            const int from = header->visualIndex(logical);
            if (from != visual)
                header->moveSection(from, visual);
            ++visual;
        }
    };
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, order);
    order();
}

} // namespace FleetInputs
