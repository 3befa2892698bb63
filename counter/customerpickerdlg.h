#pragma once

#include "pickerbase.h"

class QComboBox;
class QLineEdit;

// The customer picker "选择客户": members (会员档案) or walk-in customers (客户档案) in number
// order, those whose number contains the search text when one is given, filtered by number,
// name and sex. The chosen number is chosen().
class Tfrmchosecus : public FilterPicker
{
    Q_OBJECT
public:
    Tfrmchosecus(bool member, const QString &searchText = QString(), QWidget *parent = nullptr);

protected:
    QString statement(const QString &where) const override;
    QList<FilterCondition> conditions() const override;
    void clearFilterFields() override;
    QString noMatchText() const override { return QStringLiteral("没有符合条件的客户！"); }
    // A blacklisted renter is refused.
    QString checkedChoice() override;

private:
    bool m_member;
    QLineEdit *m_number;
    QLineEdit *m_name;
    QComboBox *m_sex;
};
