/*
 * Turns periods of whole days into SQL conditions and works out the usual periods from a given
 * day. DayRange::condition both writes the text and binds its values, so the two have to end up in
 * the same statement.
 */
#include "statperiod.h"
#include "session.h"

QString DayRange::condition(const QString &column, SqlStatement &statement, bool dateColumn) const
{
    // Numbering by the values already held lets one statement carry several ranges without their
    // placeholders clashing.
    const int n = int(statement.values.size());
    const QString from = QStringLiteral(":from%1").arg(n);
    const QString to = QStringLiteral(":to%1").arg(n);
    // With 2024-05-31 as last day the bound is "< 2024-06-01", so a time such as 18:00 on the 31st
    // still counts.
    const QDate after = last.addDays(1);
    if (dateColumn) {
        statement.bind(from, Session::bast().dateValue(first));
        statement.bind(to, Session::bast().dateValue(after));
    } else {
        statement.bind(from, StatPeriod::dayText(first));
        statement.bind(to, StatPeriod::dayText(after));
    }
    return column + QStringLiteral(" >= ") + from + QStringLiteral(" and ") + column + QStringLiteral(" < ") + to;
}

namespace StatPeriod {

QDate weekformat(const QDate &day)
{
    // dayOfWeek(): Monday 1 … Sunday 7; Sunday opens its own week.
    return day.addDays(-(day.dayOfWeek() % 7));
}

DayRange thisWeek(const QDate &today) { return {weekformat(today), today}; }

DayRange thisMonth(const QDate &today) { return {QDate(today.year(), today.month(), 1), today}; }

DayRange today(const QDate &today) { return {today, today}; }

QString weekdayName(const QDate &day)
{
    static const char16_t *const names[] = {u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六", u"星期日"};
    // dayOfWeek() is 0 for an invalid date, which would index before the array.
    if (!day.isValid())
        return {};
    return QString::fromUtf16(names[day.dayOfWeek() - 1]);
}

QString dayText(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

Period chosen(const QDate &first, const QDate &last)
{
    if (!first.isValid() || !last.isValid())
        return std::nullopt;
    return DayRange{first, last};
}

} // namespace StatPeriod
