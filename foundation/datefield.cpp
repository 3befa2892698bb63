#include "datefield.h"

DateField::DateField(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    setSpecialValueText(QStringLiteral(" "));
    setDate(QDate::currentDate());
}

void DateField::setValue(const QDate &value)
{
    if (value.isValid())
        setDate(value);
    else
        clearValue();
}

DateTimeField::DateTimeField(QWidget *parent) : QDateTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
    setCalendarPopup(true);
    setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    setSpecialValueText(QStringLiteral(" "));
    setDateTime(QDateTime(QDate::currentDate(), QTime(QTime::currentTime().hour(), QTime::currentTime().minute())));
}

void DateTimeField::setValue(const QDateTime &value)
{
    if (value.isValid())
        setDateTime(QDateTime(value.date(), QTime(value.time().hour(), value.time().minute())));
    else
        clearValue();
}

void DateTimeField::focusInEvent(QFocusEvent *event)
{
    if (isEmpty())
        setValue(QDateTime::currentDateTime());
    QDateTimeEdit::focusInEvent(event);
}
