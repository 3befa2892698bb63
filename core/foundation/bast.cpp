/*
 * Turns one stored engine choice into SQL fragments and bindable values, and draws the next
 * document number. The fragment methods run nothing: they splice their arguments into the text as
 * SQL, so they take column names, expressions or placeholders, while outside text belongs in bound
 * values. Dates written through dateValue() and dateTimeValue() come back through SqlRead, which
 * goes by the type of the value it receives and so needs no engine. A number draw reads the
 * greatest stored number and adds one without reserving it. The statement from serialLock()
 * therefore has to run first, in the transaction that also stores the number.
 */
#include "bast.h"
#include "helpers.h"
#include "inifile.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QStringList>

QString TBast::trueLiteral() const { return m_engine == Engine::Embedded ? QStringLiteral("1") : QStringLiteral("TRUE"); }

QString TBast::falseLiteral() const { return m_engine == Engine::Embedded ? QStringLiteral("0") : QStringLiteral("FALSE"); }

Result<QString> TBast::nextnumber(const QSqlDatabase &db, const QString &table, const QString &column, int width) const
{
    // This text serves the refusal message alone; the statement that runs below is narrower.
    const QString sql = QStringLiteral("select ") + column + QStringLiteral(" from ") + table
        + QStringLiteral(" order by ") + column;
    const QString failure = QStringLiteral("SQL内容:") + sql.trimmed() + QStringLiteral("参数有误！");
    // Only the greatest value matters; reading it alone keeps this quick on large tables.
    // Ordering by length first keeps 100000 after 99999. Rows without a number are passed
    // over: the server sorts nulls first in descending order, and an empty number would
    // otherwise stop every later proposal.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where ")
                    + column + QStringLiteral(" is not null and trim(") + column + QStringLiteral(") <> ''")
                    + QStringLiteral(" order by length(") + column + QStringLiteral(") desc, ") + column
                    + QStringLiteral(" desc limit 1")))
        return Outcome::refused(failure, query.lastError().text());
    // Stays 1 when no row holds a number, so width 5 then gives "00001".
    qlonglong number = 1;
    if (query.next()) {
        bool ok = false;
        number = query.value(0).toString().trimmed().toLongLong(&ok) + 1;
        if (!ok)
            return Outcome::refused(failure, QStringLiteral("not a number: ") + query.value(0).toString());
    }
    // Padding never shortens: after 99999, width 5 gives the six digits 100000, which the ordering
    // by length then finds as the greatest.
    return QString::number(number).rightJustified(width, QLatin1Char('0'));
}

Result<QString> TBast::nextdaynumber(const QSqlDatabase &db, const QString &table, const QString &column, int width,
                                     const QDate &day) const
{
    const QString d = day.toString(QStringLiteral("yyyyMMdd"));
    // The day's numbers lie between the day and the next one as texts, a range both engines
    // answer from the column's index. They share their length until the serial outgrows its
    // width, so the greatest is the longest one, and among equals the last in text order.
    const QString sql = QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where ")
        + column + QStringLiteral(" >= :from and ") + column + QStringLiteral(" < :until order by length(") + column
        + QStringLiteral(") desc, ") + column + QStringLiteral(" desc limit 1");
    QSqlQuery query(db);
    query.prepare(sql);
    query.bindValue(QStringLiteral(":from"), d);
    // The upper bound is excluded and comes from the calendar, so on the last day of a month it is
    // the first of the next month.
    query.bindValue(QStringLiteral(":until"), day.addDays(1).toString(QStringLiteral("yyyyMMdd")));
    if (!query.exec())
        return Outcome::refused(QStringLiteral("SQL内容:") + sql + QStringLiteral("参数有误！"), query.lastError().text());
    qlonglong serial = 1;
    if (query.next()) {
        bool ok = false;
        // The first eight characters are the day; what follows is the serial, so a rest of "0041"
        // gives 42. A value with nothing after the day does not convert and is refused.
        serial = query.value(0).toString().trimmed().mid(8).toLongLong(&ok) + 1;
        if (!ok)
            return Outcome::refused(QStringLiteral("编号有误：") + query.value(0).toString());
    }
    return d + QString::number(serial).rightJustified(width, QLatin1Char('0'));
}

QString TBast::serialLock(const QString &name) const
{
    // The embedded file's write transaction already excludes every other writer.
    if (m_engine == Engine::Embedded)
        return {};
    // The server holds this lock until the transaction commits or rolls back, so outside a
    // transaction it would be gone before the number is read. The key is a 16-bit checksum: two
    // names may share one, and their draws then merely wait for each other.
    return QStringLiteral("select pg_advisory_xact_lock(%1)").arg(qChecksum(name.toUtf8()));
}

QString TBast::nullsum(const QString &x) const
{
    // A sum over no rows is null in SQL, and coalesce makes it 0.
    return QStringLiteral("coalesce(sum(") + x.trimmed() + QStringLiteral("),0)");
}

QString TBast::nullcount(const QString &x) const
{
    return QStringLiteral("coalesce(count(") + x.trimmed() + QStringLiteral("),0)");
}

QString TBast::nullzero(const QString &x) const
{
    return QStringLiteral("coalesce(") + x.trimmed() + QStringLiteral(",0)");
}

// Today is taken from this computer's clock and written into the text, so a statement kept past
// midnight still falls back to the old day.
QString TBast::nulltoday(const QString &x) const { return nulltoday(x, QDate::currentDate()); }

QString TBast::nulltoday(const QString &x, const QDate &today) const
{
    const QString t = today.toString(QStringLiteral("yyyy-MM-dd"));
    if (m_engine == Engine::Embedded)
        return QStringLiteral("coalesce(") + x.trimmed() + QStringLiteral(",'") + t + QStringLiteral("')");
    return QStringLiteral("coalesce(") + x.trimmed() + QStringLiteral(", DATE '") + t + QStringLiteral("')");
}

// A null x becomes today here, whereas dayOf() leaves it null.
QString TBast::dateonly(const QString &x) const
{
    if (m_engine == Engine::Embedded)
        return QStringLiteral("date(") + nulltoday(x) + QLatin1Char(')');
    return QStringLiteral("CAST(") + nulltoday(x) + QStringLiteral(" AS date)");
}

QString TBast::nullsafe(const QString &x, const QString &kind) const
{
    if (kind == QLatin1String("sum"))
        return nullsum(x);
    if (kind == QLatin1String("count"))
        return nullcount(x);
    if (kind == QLatin1String("num"))
        return nullzero(x);
    if (kind == QLatin1String("date"))
        return nulltoday(x);
    if (kind == QLatin1String("str"))
        return QStringLiteral("coalesce(") + x.trimmed() + QStringLiteral(",'')");
    return QString();
}

QString TBast::likeOp() const { return m_engine == Engine::Embedded ? QStringLiteral("like") : QStringLiteral("ilike"); }

QString TBast::containsCondition(const QString &x, const QString &placeholder) const
{
    // A backslash is the server's default escape but no escape at all on the file: naming it
    // on both makes them agree.
    return x + QLatin1Char(' ') + likeOp() + QLatin1Char(' ') + placeholder + QStringLiteral(" escape '\\'");
}

// Works in a single pass, so the backslashes it adds are not escaped again: 50%_a becomes 50\%\_a.
QString TBast::likeLiteral(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QVariant TBast::containsValue(const QString &text) const { return QString(QLatin1Char('%') + likeLiteral(text) + QLatin1Char('%')); }

bool TBast::isFixedLengthText(const QSqlField &field) const
{
    // 1042 is the server's bpchar.
    return m_engine == Engine::Server && field.typeID() == 1042;
}

QString TBast::dayOf(const QString &x) const
{
    return m_engine == Engine::Embedded ? QStringLiteral("date(") + x + QLatin1Char(')')
                             : QStringLiteral("CAST(") + x + QStringLiteral(" AS date)");
}

// The file counts in days and the server in seconds: 90 minutes are 0.0625 * 24 or 5400 / 3600,
// both 1.5. The server's operands must be timestamps, as subtracting two plain dates there gives
// an integer and no interval to extract from.
QString TBast::hoursBetween(const QString &start, const QString &end) const
{
    if (m_engine == Engine::Embedded)
        return QStringLiteral("abs(julianday(%2) - julianday(%1)) * 24").arg(start, end);
    return QStringLiteral("abs(extract(epoch from (%2 - %1))) / 3600").arg(start, end);
}

QVariant TBast::dateValue(const QDate &date) const
{
    // An invalid date is bound as a null that still carries the type a valid one would have on
    // this engine.
    if (!date.isValid())
        return QVariant(m_engine == Engine::Embedded ? QMetaType::fromType<QString>() : QMetaType::fromType<QDate>());
    if (m_engine == Engine::Embedded)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date;
}

QVariant TBast::dateTimeValue(const QDateTime &dateTime) const
{
    if (!dateTime.isValid())
        return QVariant(m_engine == Engine::Embedded ? QMetaType::fromType<QString>() : QMetaType::fromType<QDateTime>());
    // The format has no fraction, so 12:00:00.900 is stored as 12:00:00.
    if (m_engine == Engine::Embedded)
        return dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return wholeSecond(dateTime);
}

namespace SqlRead {

QDate date(const QVariant &value)
{
    if (value.isNull())
        return QDate();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // The first ten characters are the day, so a text with a time behind it reads too; a text of
    // another shape gives an invalid date.
    return QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime dateTime(const QVariant &value)
{
    if (value.isNull())
        return QDateTime();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().replace(QLatin1Char('T'), QLatin1Char(' '));
    // Nineteen characters reach to the seconds, which cuts off fractions or a zone suffix. Shorter
    // texts fall through to minutes, then to the day alone at its start; if that fails as well,
    // the result is invalid.
    QDateTime parsed = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text.left(16), QStringLiteral("yyyy-MM-dd hh:mm"));
    if (!parsed.isValid())
        parsed = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
    return parsed;
}

// Anything unrecognised counts as no, including null, an empty text and the number 2.
bool yes(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("t");
}

bool isNumericType(int metaTypeId)
{
    switch (metaTypeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

} // namespace SqlRead

// Expects a query already prepared and bound. After success it stands before the first row, so the
// caller still has to call next().
void execOrThrow(QSqlQuery &query)
{
    if (!query.exec())
        throw FoundationError(query.lastError().text());
}

// The prefix keeps the name from reaching a permanent table called the same; use it when creating
// the table and when reading it.
QString TBast::temporaryTable(const QString &name) const
{
    return (m_engine == Engine::Embedded ? QStringLiteral("temp.") : QStringLiteral("pg_temp.")) + name;
}

// Both functions give a position counted from 1, or 0 when the needle is absent. No pattern is
// involved, so the needle must not go through likeLiteral().
QString TBast::containsText(const QString &haystack, const QString &needle) const
{
    return m_engine == Engine::Embedded ? QStringLiteral("instr(%1, %2) > 0").arg(haystack, needle)
                             : QStringLiteral("strpos(%1, %2) > 0").arg(haystack, needle);
}
