#pragma once

#include "engine.h"
#include "outcome.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class QSqlField;
class QSqlQuery;

// The query component: hides what differs between the two engines (literals, null-safe
// expressions, date and yes/no values, case-blind matching) and draws document numbers. A
// stateless dialect: it holds nothing but its engine, and every read takes its connection.
class TBast
{
public:
    explicit TBast(Engine engine = Engine::Embedded) : m_engine(engine) {}

    Engine engine() const { return m_engine; }

    // The yes and no literals of the engine, for statement texts given to its own client.
    QString trueLiteral() const;
    QString falseLiteral() const;

    // Next zero-padded serial of a text column ("00042" after "00041"), read through db;
    // refused with "SQL内容:…参数有误！" when the statement is refused, or when a value is not a
    // number.
    Result<QString> nextnumber(const QSqlDatabase &db, const QString &table, const QString &column, int width) const;
    // The day's "yyyyMMdd" (today's unless given) followed by the day's next zero-padded serial,
    // read through db; refused with "SQL内容:…参数有误！" (the driver's text as the cause) when
    // the statement is refused, or with "编号有误：…" when a number of the day is not one.
    Result<QString> nextdaynumber(const QSqlDatabase &db, const QString &table, const QString &column, int width,
                                  const QDate &day = QDate::currentDate()) const;
    // A statement that makes the current transaction the only one drawing numbers named name
    // until it ends; empty when the engine's write transaction already does.
    QString serialLock(const QString &name) const;

    QString nullsum(const QString &x) const;
    QString nullcount(const QString &x) const;
    QString nullzero(const QString &x) const;
    QString nulltoday(const QString &x) const;
    QString nulltoday(const QString &x, const QDate &today) const;
    QString dateonly(const QString &x) const;
    // kind "sum", "count", "num", "date" or "str"; any other kind gives an empty text.
    QString nullsafe(const QString &x, const QString &kind) const;

    // Case-blind LIKE of the engine ("like" on the file, "ilike" on the server).
    QString likeOp() const;
    // A condition: the text haystack contains the text needle (case kept), as the engine says it.
    QString containsText(const QString &haystack, const QString &needle) const;
    // The test that x contains the text bound to placeholder, letter case ignored as both
    // engines of old did; bind containsValue() of the text. Every search text that becomes a
    // LIKE goes through these two: the text matches itself literally on both engines ("%",
    // "_" and "\" are escaped, with the same ESCAPE clause on each).
    QString containsCondition(const QString &x, const QString &placeholder) const;
    QVariant containsValue(const QString &text) const;
    // The text with LIKE's wildcards and the escape character escaped.
    static QString likeLiteral(const QString &text);
    // True for a fixed-length text column as the driver reports it (the server's char(n));
    // the file has none.
    bool isFixedLengthText(const QSqlField &field) const;
    // A table of this connection alone, gone when it closes ("temp." on the file, "pg_temp."
    // on the server), for a scratch result read several times.
    QString temporaryTable(const QString &name) const;
    // Cast of a date-time column to its day, comparable with dateValue().
    QString dayOf(const QString &x) const;
    // The hours between two date-time expressions, fractions kept, never negative (as
    // hoursbetween reckons them).
    QString hoursBetween(const QString &start, const QString &end) const;

    // Values to bind: the file keeps dates and times as sortable text, the server its own types.
    // A time is bound to the whole second on both (wholeSecond()).
    QVariant dateValue(const QDate &date) const;
    QVariant dateTimeValue(const QDateTime &dateTime) const;
    QVariant boolValue(bool value) const { return QVariant(value); }

private:
    Engine m_engine;
};

// Reading values back, whatever the engine returned.
namespace SqlRead {
QDate date(const QVariant &value);
QDateTime dateTime(const QVariant &value);
bool yes(const QVariant &value);
// True for the integer and floating-point types a driver returns for numbers.
bool isNumericType(int metaTypeId);
}

// Prepares and runs a statement; throws FoundationError carrying the driver's text on failure.
void execOrThrow(QSqlQuery &query);
