/*
 * Fills a two-level tree from the base lists and turns clicks into filter signals. Each group node
 * carries the name of its column, and a clicked word takes the column from its parent, so the
 * words themselves hold only their text.
 */
#include "vehiclefiltertree.h"
#include "formhelpers.h"
#include "baselists.h"

#include <QList>
#include <QPair>

namespace {

// The tree's group nodes and the column each one filters on.
const QList<QPair<BaseList::Kind, QString>> &treeGroups()
{
    static const QList<QPair<BaseList::Kind, QString>> groups{{BaseList::Types, QStringLiteral("车型")},
        {BaseList::Names, QStringLiteral("车名")}, {BaseList::Colours, QStringLiteral("颜色")}};
    return groups;
}

} // namespace

VehicleFilterTree::VehicleFilterTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemClicked, this, &VehicleFilterTree::clicked);
    rebuild();
}

void VehicleFilterTree::rebuild()
{
    // Deletes the old items, so item pointers kept from before a rebuild are no longer valid.
    clear();
    addTopLevelItem(new QTreeWidgetItem({QStringLiteral("所有车辆")}));
    for (const auto &[kind, column] : treeGroups()) {
        const BaseList &list = BaseList::of(kind);
        auto *group = new QTreeWidgetItem({list.label});
        // clicked reads this back from the parent of a word.
        group->setData(0, Qt::UserRole, column);
        for (const QString &word : valueOrSaid(list.words()))
            group->addChild(new QTreeWidgetItem({word}));
        addTopLevelItem(group);
    }
}

void VehicleFilterTree::clicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    if (QTreeWidgetItem *group = item->parent()) {
        emit filterChosen(group->data(0, Qt::UserRole).toString(), item->text(0).trimmed());
        return;
    }
    // Group headings have no parent either, but their index is 1 or higher, so clicking 车型 emits
    // nothing. This relies on rebuild adding "所有车辆" first.
    if (indexOfTopLevelItem(item) == 0)
        emit allChosen();
}
