#include "datefield.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Tab and Shift+Tab go to the next or previous field, as in every other input, instead of
// stepping through year, month and day (a value typed after Tab would land in the date).
bool leavesOnTab(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool isBacktab(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
}

} // namespace

DateField::DateField(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    setSpecialValueText(QStringLiteral(" "));
    setDate(QDate::currentDate());
}

void DateField::watchCalendar()
{
    // The calendar is made when it is first asked for: a form of several date fields opens
    // without making a calendar for each.
    if (m_calendarWatched)
        return;
    m_calendarWatched = true;
    calendarWidget()->installEventFilter(this);
}

void DateField::mousePressEvent(QMouseEvent *event)
{
    watchCalendar();
    QDateEdit::mousePressEvent(event);
}

void DateField::setValue(const QDate &value)
{
    if (value.isValid())
        setDate(value);
    else
        clearValue();
}

void DateField::keyPressEvent(QKeyEvent *event)
{
    watchCalendar();
    const QString typed = event->text();
    // An empty field has no year, month or day to type over: it starts from today, and what
    // the operator types replaces them in turn.
    if (isEmpty() && !typed.isEmpty() && typed.at(0).isDigit()) {
        setDate(QDate::currentDate());
        setCurrentSection(QDateTimeEdit::YearSection);
        setSelectedSection(QDateTimeEdit::YearSection);
    }
    // A full year (or a month or day that cannot take another digit) moves on to the next part
    // by itself; the "-" typed after it must not skip that part as well.
    static const QString separators = QStringLiteral("-/. ");
    if (typed.size() == 1 && separators.contains(typed) && lineEdit()->hasSelectedText()
        && lineEdit()->selectedText() == sectionText(currentSection())) {
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

bool DateField::event(QEvent *event)
{
    if (leavesOnTab(event))
        return QWidget::focusNextPrevChild(!isBacktab(event));
    return QDateEdit::event(event);
}

bool DateField::eventFilter(QObject *watched, QEvent *event)
{
    // The calendar of an empty field shows this month rather than the empty date's.
    if (event->type() == QEvent::Show && isEmpty()) {
        auto *calendar = static_cast<QCalendarWidget *>(watched);
        const QSignalBlocker quiet(calendar);
        calendar->setSelectedDate(QDate::currentDate());
    }
    return QDateEdit::eventFilter(watched, event);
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

bool DateTimeField::event(QEvent *event)
{
    if (leavesOnTab(event))
        return QWidget::focusNextPrevChild(!isBacktab(event));
    return QDateTimeEdit::event(event);
}
