#pragma once

#include "pickerbase.h"

class QComboBox;
class QLabel;

// The vehicle picker "选择车辆": every vehicle (or those whose plate contains the search text)
// with its photo, filtered by type, name and colour. The chosen plate is chosen().
class Tfrmchosecar : public FilterPicker
{
    Q_OBJECT
public:
    explicit Tfrmchosecar(const QString &searchText = QString(), QWidget *parent = nullptr);

protected:
    QString statement(const QString &where) const override;
    QList<FilterCondition> conditions() const override;
    void clearFilterFields() override;
    QString noMatchText() const override { return QStringLiteral("没有符合条件的车辆！"); }
    // A rented vehicle is refused; a booked one needs the operator's Yes.
    QString checkedChoice() override;

private:
    QComboBox *m_type;
    QComboBox *m_name;
    QComboBox *m_color;
    QLabel *m_photo;
};
