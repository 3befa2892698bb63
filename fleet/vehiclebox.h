#pragma once

#include <QGroupBox>
#include <QHash>
#include <QList>
#include <QSqlRecord>

class QLabel;

// The box "车辆信息" beside a register: the vehicle's photo and a few of its values.
class VehicleBox : public QGroupBox
{
    Q_OBJECT
public:
    struct Item
    {
        enum Kind { Text, Date, Kilometres };
        QString caption; // "车名："
        QString column;  // "车名"
        Kind kind = Text;
    };

    VehicleBox(const QList<Item> &items, QWidget *parent = nullptr);

    // Shows the vehicle; with an empty record (vehicle unknown) texts are empty and the values
    // that need reading as a date or a number show "?", as does any such value not stored.
    void showVehicle(const QSqlRecord &vehicle);
    // Empties the box: no photo, no values.
    void clearVehicle();

    QLabel *photo() const { return m_photo; }
    QString valueText(const QString &column) const;

private:
    QList<Item> m_items;
    QLabel *m_photo;
    QHash<QString, QLabel *> m_values;
};
