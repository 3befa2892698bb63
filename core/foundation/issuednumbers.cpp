/*
 * Remembers the last number each series gave out and moves a proposed number past it. Callers read
 * the record with last(), pass it with their proposal to pastNumber() or pastDayNumber(), and
 * store the result with keep() or keepHighest(). The two past functions are pure calculations and
 * store nothing, so a number is on record only after one of the keep functions has run in the
 * caller's transaction.
 */
#include "issuednumbers.h"
#include "transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace IssuedNumbers {

namespace {

// The value of a number text, or nothing when it is not a plain decimal number.
std::optional<qlonglong> valueOf(const QString &number)
{
    // Leading zeros do not count, so "0015" is 15; an empty text or a negative number gives
    // nothing.
    bool ok = false;
    const qlonglong value = number.trimmed().toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

// The caller supplies the query, so the same read serves a plain connection and a running
// transaction.
Result<QString> lastIn(QSqlQuery &query, const QString &series)
{
    query.prepare(QStringLiteral("select 末号 from 编号记录 where 系列 = :series"));
    query.bindValue(QStringLiteral(":series"), series);
    if (!query.exec())
        return Outcome::refused(QStringLiteral("编号记录读取失败！"), query.lastError().text());
    return query.next() ? query.value(0).toString().trimmed() : QString();
}

} // namespace

Result<QString> last(const QSqlDatabase &db, const QString &series)
{
    QSqlQuery query(db);
    return lastIn(query, series);
}

// Overwrites whatever is kept, even a higher number; keepHighest() is the one that compares. The
// insert runs only when the update found no row for the series.
void keep(Transaction &t, const QString &series, const QString &number)
{
    QSqlQuery &update = t.prepare(QStringLiteral("update 编号记录 set 末号 = :number where 系列 = :series"));
    update.bindValue(QStringLiteral(":number"), number.trimmed());
    update.bindValue(QStringLiteral(":series"), series);
    t.exec(update);
    if (update.numRowsAffected() > 0)
        return;
    QSqlQuery &insert = t.prepare(QStringLiteral("insert into 编号记录 (系列, 末号) values (:series, :number)"));
    insert.bindValue(QStringLiteral(":series"), series);
    insert.bindValue(QStringLiteral(":number"), number.trimmed());
    t.exec(insert);
}

void keepHighest(Transaction &t, const QString &series, const QString &number)
{
    const std::optional<qlonglong> given = valueOf(number);
    if (!given)
        return;
    QSqlQuery &read = t.statement();
    const QString kept = t.take(lastIn(read, series));
    // Ends the read before keep() runs further statements on the same connection.
    read.finish();
    const std::optional<qlonglong> before = valueOf(kept);
    // A kept text that is empty or no number does not block: the given number then replaces it.
    if (before && *before >= *given)
        return;
    keep(t, series, number);
}

// With last "20240305007" and width 3, a proposed "20240305004" becomes "20240305008", while
// "20240305009" stays. A last number of another day leaves the proposal alone, so serials restart
// daily.
QString pastDayNumber(const QString &proposed, const QString &last, const QDate &day, int width)
{
    const QString prefix = day.toString(QStringLiteral("yyyyMMdd"));
    if (!last.startsWith(prefix))
        return proposed;
    const std::optional<qlonglong> issued = valueOf(last.mid(8));
    const std::optional<qlonglong> next = valueOf(proposed.mid(8));
    if (!issued || (next && *next > *issued))
        return proposed;
    // Padding does not cut: after serial 999 at width 3 comes 1000, one digit longer.
    return prefix + QString::number(*issued + 1).rightJustified(width, QLatin1Char('0'));
}

QString pastNumber(const QString &proposed, const QString &last, int width)
{
    const std::optional<qlonglong> issued = valueOf(last);
    const std::optional<qlonglong> next = valueOf(proposed);
    // Equal numbers count as issued: proposed "0015" with last "0015" and width 4 gives "0016". A
    // proposal that is no number is replaced too.
    if (!issued || (next && *next > *issued))
        return proposed;
    return QString::number(*issued + 1).rightJustified(width, QLatin1Char('0'));
}

} // namespace IssuedNumbers
