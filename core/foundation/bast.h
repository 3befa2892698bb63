#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class QSqlField;
class QSqlQuery;

// The database kind: pAccess is the embedded single-file database, pMSSQL the shared server.
enum TDBObject { pAccess, pMSSQL };

// Program-wide copies of the dialect tokens, set once at start-up by connectdatabase.
struct SqlTokens
{
    QString SqlQuote = QStringLiteral("'");
    QString SqlDateDelim = QStringLiteral("'");
    QString SqlTrue = QStringLiteral("1");
    QString SqlFalse = QStringLiteral("0");
};
extern SqlTokens g_sqlTokens;

// The query component: hides what differs between the two engines (literals, null-safe
// expressions, date and yes/no values, case-blind matching) and draws document numbers.
class TBast
{
public:
    TBast();

    QSqlDatabase AdoConnection() const { return m_db; }
    void setAdoConnection(const QSqlDatabase &db) { m_db = db; }

    TDBObject DBObject() const { return m_kind; }
    void setDBObject(TDBObject kind);

    const SqlTokens &tokens() const { return m_tokens; }
    QString SqlQuote() const { return m_tokens.SqlQuote; }
    QString SqlDateDelim() const { return m_tokens.SqlDateDelim; }
    QString SqlTrue() const { return m_tokens.SqlTrue; }
    QString SqlFalse() const { return m_tokens.SqlFalse; }

    // Next zero-padded serial of a text column ("00042" after "00041"); throws FoundationError
    // with "SQL内容:…参数有误！" when the statement is refused, or when a value is not a number.
    QString nextnumber(const QString &table, const QString &column, int width) const;
    // Today's "yyyyMMdd" followed by the day's next zero-padded serial.
    QString nextdaynumber(const QString &table, const QString &column, int width) const;
    QString nextdaynumber(const QString &table, const QString &column, int width, const QDate &day) const;
    QString nextdaynumber(const QSqlDatabase &db, const QString &table, const QString &column, int width,
                          const QDate &day) const;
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
    // Text concatenation that both engines accept.
    QString concat(const QStringList &parts) const;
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
    QSqlDatabase m_db;
    TDBObject m_kind = pAccess;
    SqlTokens m_tokens;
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
