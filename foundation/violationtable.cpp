/*
 * Creates an empty violation grid and fills it from a list of violations. The two functions share
 * no state but the table: create decides whether there is a contract column, and fill finds that
 * out from the column count, so fill expects a table made by create.
 */
#include "violationtable.h"

#include <QHeaderView>
#include <QTableWidget>

namespace ViolationTable {

QTableWidget *create(QWidget *parent, const QString &objectName, bool withContract)
{
    QStringList headings{QStringLiteral("违章日期"), QStringLiteral("违章时间"), QStringLiteral("车牌号"),
        QStringLiteral("违章地点"), QStringLiteral("原因"), QStringLiteral("罚款金额"), QStringLiteral("处理结果")};
    if (withContract)
        headings << QStringLiteral("合同号");
    auto *table = new QTableWidget(0, int(headings.size()), parent);
    table->setObjectName(objectName);
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

void fill(QTableWidget *table, const QList<OwnedViolation> &violations)
{
    // Seven fixed headings, so an eighth column means the contract is shown.
    const bool withContract = table->columnCount() > 7;
    table->setRowCount(int(violations.size()));
    for (int row = 0; row < violations.size(); ++row) {
        const OwnedViolation &v = violations.at(row);
        // The order must match the headings in create. An outcome already written is shown even if
        // the violation counts as unprocessed; 未处理 stands in only for an empty one.
        QStringList cells{v.day.toString(QStringLiteral("yyyy-MM-dd")), v.time, v.plate, v.place, v.offence, v.fine.toString(2),
            v.unprocessed() && v.outcome.isEmpty() ? QStringLiteral("未处理") : v.outcome};
        if (withContract)
            cells << v.contract;
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            // Column 5 is the fine; right alignment lines up its two decimals.
            if (column == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table owns its items and deletes the one it replaces, so filling again is
            // allowed.
            table->setItem(row, column, item);
        }
    }
    table->resizeColumnsToContents();
}

} // namespace ViolationTable
