/*
 * Writes one row of a table from an ordered list of column names and raw values. insert and update
 * first check the text lengths, then convert each value to its column's kind through columnValue
 * and bind it to a placeholder numbered by its position. A statement the database rejects is
 * thrown as FoundationError, while an update that matches no row is only reported by its count,
 * for the caller to judge.
 */
#include "rowwriter.h"
#include "bast.h"
#include "error.h"
#include "schema.h"
#include "session.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A column the schema does not know counts as Memo, which keeps the length limit from applying to
// it.
Schema::Kind kindOf(const QString &tableName, const QString &column)
{
    if (const Schema::Table *table = Schema::table(tableName))
        for (const Schema::Column &c : table->columns)
            if (c.name == column)
                return c.kind;
    return Schema::Kind::Memo;
}

} // namespace

// Only Text columns are limited, and a value of exactly textLimit characters still fits. The
// length is taken from the untrimmed text, as that is what gets stored.
QString RowWriter::lengthRefusal(const QString &table, const QString &column, const QVariant &raw)
{
    if (kindOf(table, column) != Schema::Kind::Text || raw.toString().size() <= textLimit)
        return QString();
    return QStringLiteral("%1的内容太长，最多只能有%2个字，请您删减后再存储！").arg(column).arg(textLimit);
}

// RecordStore refuses long values before it gets here; this check covers a writer that is used
// directly.
void RowWriter::checkLengths() const
{
    for (const auto &[column, raw] : m_values) {
        const QString refusal = lengthRefusal(m_table, column, raw);
        if (!refusal.isEmpty())
            throw FoundationError(refusal);
    }
}

// Converts by the schema's kind, with plain text for an unknown table or column. Dates are put in
// the form the session's dialect wants; a value that is already a date skips the parsing.
QVariant RowWriter::columnValue(const QString &tableName, const QString &column, const QVariant &raw)
{
    const Schema::Table *table = Schema::table(tableName);
    Schema::Kind kind = Schema::Kind::Text;
    if (table)
        for (const Schema::Column &c : table->columns)
            if (c.name == column)
                kind = c.kind;
    const TBast &bast = Session::bast();
    switch (kind) {
    case Schema::Kind::Date:
        return bast.dateValue(raw.metaType().id() == QMetaType::QDate ? raw.toDate() : SqlRead::date(raw));
    case Schema::Kind::DateTime:
        return bast.dateTimeValue(raw.metaType().id() == QMetaType::QDateTime ? raw.toDateTime() : SqlRead::dateTime(raw));
    case Schema::Kind::YesNo:
        return SqlRead::yes(raw);
    case Schema::Kind::Integer:
    case Schema::Kind::Key: {
        // Text that is no whole number becomes a null that still has the integer type: " 12 " is
        // stored as 12, "" and "12.5" as null. Decimals and money below follow the same pattern.
        bool ok = false;
        const qlonglong v = raw.toString().trimmed().toLongLong(&ok);
        return ok ? QVariant(v) : QVariant(QMetaType::fromType<qlonglong>());
    }
    case Schema::Kind::Number:
    case Schema::Kind::Money: {
        bool ok = false;
        const double v = raw.toString().trimmed().toDouble(&ok);
        return ok ? QVariant(v) : QVariant(QMetaType::fromType<double>());
    }
    default:
        return raw.isNull() ? QVariant(QString()) : QVariant(raw.toString());
    }
}

// The returning clause brings back the new row's key from the insert itself, so no second query
// has to find it. An invalid QVariant is the answer when the statement returns no row.
QVariant RowWriter::insert(const QSqlDatabase &db) const
{
    checkLengths();
    QStringList columns;
    QStringList placeholders;
    for (int i = 0; i < m_values.size(); ++i) {
        columns << m_values[i].first;
        // Placeholders are numbered rather than named after the columns, so a column name need not
        // be a legal placeholder name.
        placeholders << QStringLiteral(":v%1").arg(i);
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("insert into ") + m_table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                  + QStringLiteral(") values (") + placeholders.join(QStringLiteral(", ")) + QStringLiteral(") returning ")
                  + m_keyColumn);
    for (int i = 0; i < m_values.size(); ++i)
        query.bindValue(placeholders[i], columnValue(m_table, m_values[i].first, m_values[i].second));
    if (!query.exec())
        throw FoundationError(query.lastError().text());
    return query.next() ? query.value(0) : QVariant();
}

// The condition narrows the update to a row that still meets it, and is bracketed so that an "or"
// in it cannot reach beyond the key. Its values share one statement with :key and :v0, :v1 and so
// on, so they must not use those names. At least one column must have been set, or the set clause
// is empty.
int RowWriter::update(const QSqlDatabase &db, const QVariant &key, const QString &condition,
                      const QVariantMap &conditionValues) const
{
    checkLengths();
    QStringList sets;
    for (int i = 0; i < m_values.size(); ++i)
        sets << m_values[i].first + QStringLiteral(" = :v%1").arg(i);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("update ") + m_table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                  + QStringLiteral(" where ") + m_keyColumn + QStringLiteral(" = :key")
                  + (condition.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(condition)));
    for (int i = 0; i < m_values.size(); ++i)
        query.bindValue(QStringLiteral(":v%1").arg(i), columnValue(m_table, m_values[i].first, m_values[i].second));
    query.bindValue(QStringLiteral(":key"), key);
    for (auto it = conditionValues.cbegin(); it != conditionValues.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!query.exec())
        throw FoundationError(query.lastError().text());
    // Zero can mean a missing row or a condition that no longer holds; RecordStore tells the two
    // apart with a second query.
    return query.numRowsAffected();
}
