/*
 * Turns a statement text and its list of values into a running query, or into plain text with the
 * values written in. run() goes through exec(), which goes through prepare() when there are
 * values; fromQuery() goes the other way, and written() scans the text itself. The two lookups at
 * the end build their own query, and valueabsent() rests on valuepresent().
 */
#include "sqlstatement.h"
#include "session.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <algorithm>

bool SqlStatement::prepare(QSqlQuery &query) const
{
    if (!query.prepare(sql))
        return false;
    // Counts named values too, so an unnamed value binds at its index in the whole list.
    int position = 0;
    for (const auto &[name, value] : values) {
        if (name.isEmpty())
            query.bindValue(position, value);
        else
            query.bindValue(name, value);
        ++position;
    }
    return true;
}

bool SqlStatement::exec(QSqlQuery &query) const { return values.isEmpty() ? query.exec(sql) : prepare(query) && query.exec(); }

QSqlQuery SqlStatement::run(const QSqlDatabase &db, bool *ok) const
{
    QSqlQuery query(db);
    const bool done = exec(query);
    if (ok)
        *ok = done;
    return query;
}

// The values come back without names, so prepare() binds them by index.
SqlStatement SqlStatement::fromQuery(const QSqlQuery &query)
{
    SqlStatement statement;
    statement.sql = query.lastQuery();
    for (const QVariant &value : query.boundValues())
        statement.values.append({QString(), value});
    return statement;
}

QString SqlStatement::literal(const QSqlDriver *driver, const QVariant &value)
{
    QSqlField field(QString(), value.metaType());
    field.setValue(value);
    return driver->formatValue(field);
}

std::optional<QString> SqlStatement::written(const QSqlDriver *driver) const
{
    const auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    QString text;
    text.reserve(sql.size());
    int position = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql.at(i);
        // Quoted text is copied whole, so a ? or : inside it is not taken for a placeholder. In
        // 'it''s?' the doubled quote moves end on by two and the last quote stops the scan.
        if (c == QLatin1Char('\'')) {
            // Up to the closing quote; a doubled quote stays inside.
            qsizetype end = i + 1;
            while (end < sql.size()) {
                if (sql.at(end) != QLatin1Char('\'')) {
                    ++end;
                } else if (end + 1 < sql.size() && sql.at(end + 1) == QLatin1Char('\'')) {
                    end += 2;
                } else {
                    ++end;
                    break;
                }
            }
            text += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('?')) {
            if (position >= values.size())
                return std::nullopt;
            text += literal(driver, values.at(position++).second);
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && isNameChar(sql.at(i + 1))
            && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            // The whole name is taken, colon included, so :v10 is not mistaken for :v1. Neither
            // colon of a cast such as x::text gets here: the first has no name character after it,
            // the second has a colon before it.
            qsizetype end = i + 1;
            while (end < sql.size() && isNameChar(sql.at(end)))
                ++end;
            const QStringView name = QStringView(sql).mid(i, end - i);
            const auto value = std::find_if(values.cbegin(), values.cend(), [&](const auto &v) { return v.first == name; });
            if (value == values.cend())
                return std::nullopt;
            text += literal(driver, value->second);
            i = end;
        } else {
            text += c;
            ++i;
        }
    }
    return text;
}

std::optional<bool> valuepresent(const QSqlDatabase &db, const QString &table, const QString &column, const QString &value)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select count(*) from ") + table.trimmed() + QStringLiteral(" where ")
                  + column.trimmed() + QStringLiteral(" = :v"));
    query.bindValue(QStringLiteral(":v"), value.trimmed());
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong() > 0;
}

bool valueabsent(const QString &table, const QString &column, const QString &value)
{
    // Compared with false, not negated: negating an optional asks whether it is empty, which would
    // turn a failed lookup into "absent".
    return valuepresent(Session::db(), table, column, value) == false;
}
