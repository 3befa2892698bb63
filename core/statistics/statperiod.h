#pragma once

#include "sqlstatement.h"

#include <QDate>
#include <QString>
#include <optional>

// A period of whole days, both ends included. Statements test it as a half-open range on the
// column itself (col >= first and col < the day after last), so the column's index serves and a
// row without a date belongs to no period.
struct DayRange
{
    QDate first;
    QDate last;

    // Both days given and in order.
    bool isValid() const { return first.isValid() && last.isValid() && first <= last; }
    // "col >= :fromN and col < :toN" with its values bound into statement: dates as the engine
    // keeps them, or "yyyy-MM-dd" texts when dateColumn is false (a column holding that text).
    QString condition(const QString &column, SqlStatement &statement, bool dateColumn = true) const;
};

// No period means all history.
using Period = std::optional<DayRange>;

namespace StatPeriod {

// The first day of the week holding day. The week runs Sunday to Saturday: on a Sunday it
// starts that day, on any other day on the Sunday before. The weekday comes from the date,
// whatever the language of the machine.
QDate weekformat(const QDate &day);
// This week, this month (from the 1st) and today, up to today.
DayRange thisWeek(const QDate &today = QDate::currentDate());
DayRange thisMonth(const QDate &today = QDate::currentDate());
DayRange today(const QDate &today = QDate::currentDate());
// The Chinese long weekday name ("星期日"), whatever the language of the machine.
QString weekdayName(const QDate &day);
// "yyyy-MM-dd"
QString dayText(const QDate &day);
// Both dates given: that period; otherwise none (all history).
Period chosen(const QDate &first, const QDate &last);

} // namespace StatPeriod
