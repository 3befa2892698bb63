#pragma once

#include <QTreeWidget>

// The tree that filters a list of vehicles: "所有车辆", then the vehicle types, names and
// colours of the base lists, each word filtering on its column (车型, 车名, 颜色).
class VehicleFilterTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit VehicleFilterTree(QWidget *parent = nullptr);

    // Reads the base lists again.
    void rebuild();

signals:
    // "所有车辆" was clicked.
    void allChosen();
    // A word was clicked: the vehicles whose column equals the text.
    void filterChosen(const QString &column, const QString &text);

private:
    void clicked(QTreeWidgetItem *item);
};
