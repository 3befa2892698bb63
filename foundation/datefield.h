#pragma once

#include <QDateEdit>
#include <QDateTimeEdit>

// A date input that can also be empty: its displayed text is then blank, so the required
// field checks see it as not filled in. Shows "yyyy-MM-dd" with a calendar pop-up.
class DateField : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateField(QWidget *parent = nullptr);
    bool isEmpty() const { return date() == minimumDate(); }
    // The date, or an invalid QDate when empty.
    QDate value() const { return isEmpty() ? QDate() : date(); }
    void setValue(const QDate &value);
    void clearValue() { setDate(minimumDate()); }
};

// A date and time to the minute, shown "yyyy-MM-dd hh:mm".
class DateTimeField : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit DateTimeField(QWidget *parent = nullptr);
};
