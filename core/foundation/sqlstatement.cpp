/*
 * Binds a statement's values to a query and runs it, and answers whether a column holds a value.
 * run() and the lookups execute at once on the connection given, valueabsent on the session's.
 */
#include "sqlstatement.h"
#include "session.h"

#include <QSqlQuery>

bool SqlStatement::prepare(QSqlQuery &query) const
{
    if (!query.prepare(sql))
        return false;
    int position = 0;
    for (const auto &[name, value] : values) {
        if (name.isEmpty())
            query.bindValue(position, value);
        else
            query.bindValue(name, value);
        // Counts named values too: an unnamed value third in the list binds to position 2.
        ++position;
    }
    return true;
}

QSqlQuery SqlStatement::run(const QSqlDatabase &db, bool *ok) const
{
    QSqlQuery query(db);
    const bool done = prepare(query) && query.exec();
    if (ok)
        *ok = done;
    return query;
}

SqlStatement SqlStatement::fromQuery(const QSqlQuery &query)
{
    SqlStatement statement;
    statement.sql = query.lastQuery();
    for (const QVariant &value : query.boundValues())
        statement.values.append({QString(), value});
    return statement;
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
    // An empty optional equals neither true nor false, so only a successful count of 0 passes.
    return valuepresent(Session::db(), table, column, value) == false;
}
