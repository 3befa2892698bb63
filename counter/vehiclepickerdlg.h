#pragma once

#include "pickerbase.h"

class QComboBox;
class QLabel;

// A kind of vehicle the picker may open on: its 车型 and 车名, both as the register keeps them.
struct VehicleKind
{
    QString type;
    QString name;
    bool isEmpty() const { return type.trimmed().isEmpty() && name.trimmed().isEmpty(); }
};

// The vehicle picker "选择车辆": every vehicle (or those whose plate contains the search text)
// with its photo, filtered by type, name and colour. The chosen plate is chosen().
class Tfrmchosecar : public FilterPicker
{
    Q_OBJECT
public:
    explicit Tfrmchosecar(const QString &searchText = QString(), QWidget *parent = nullptr);
    // Opens on the vehicles of one kind (exactly its 车型 and 车名, those given), the filter
    // fields showing it; 刷新 lists every vehicle again. An empty kind lists every vehicle.
    Tfrmchosecar(const VehicleKind &kind, QWidget *parent);

protected:
    QString statement(const QString &where) const override;
    QList<FilterCondition> conditions() const override;
    void clearFilterFields() override;
    QString noMatchText() const override { return QStringLiteral("没有符合条件的车辆！"); }
    // A rented vehicle is refused; a booked one needs the operator's Yes.
    QString checkedChoice() override;

private:
    // Builds the picker and lists the rows of the clause (every row for an empty one).
    Tfrmchosecar(QWidget *parent, const FilterClause &initial);

    QComboBox *m_type;
    QComboBox *m_name;
    QComboBox *m_color;
    QLabel *m_photo;
};
