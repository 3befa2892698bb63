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

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Keeps the calendar (the pop-up's, made on first use) showing this month for an empty field.
    void watchCalendar();
    bool m_calendarWatched = false;
};

// A date and time to the minute, shown "yyyy-MM-dd hh:mm". It can also be empty (blank text,
// as a form shows it after a reset); an empty field starts at the current minute when the
// operator enters it.
class DateTimeField : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit DateTimeField(QWidget *parent = nullptr);
    bool isEmpty() const { return dateTime() == minimumDateTime(); }
    // The date and time to the minute, or an invalid QDateTime when empty.
    QDateTime value() const { return isEmpty() ? QDateTime() : dateTime(); }
    // Sets the value without its seconds; an invalid value empties the field.
    void setValue(const QDateTime &value);
    void clearValue() { setDateTime(minimumDateTime()); }

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
};
