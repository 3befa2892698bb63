#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

class QSqlDriver;
class QSqlQuery;

// A statement with its bound values, kept together so that whoever shows a list (the query
// dialog, a list form) can hand exactly the same statement to the export and the printout.
struct SqlStatement
{
    QString sql;
    // Placeholder name (":v1") and value, in the order of the placeholders; an empty name
    // binds by position.
    QList<QPair<QString, QVariant>> values;

    bool isEmpty() const { return sql.trimmed().isEmpty(); }
    void bind(const QString &placeholder, const QVariant &value) { values.append({placeholder, value}); }

    // Prepares the query with the statement and binds the values; false when the database
    // refuses the text.
    bool prepare(QSqlQuery &query) const;
    // Runs it on query: at once when it binds nothing (one round trip to a server instead of
    // preparing, executing and releasing a statement), else prepared with its values; false
    // when the database refuses it (the query's lastError() tells why).
    bool exec(QSqlQuery &query) const;
    // Runs it on db as exec() does; the query's lastError() tells why when *ok is false.
    QSqlQuery run(const QSqlDatabase &db, bool *ok = nullptr) const;
    // The statement a query last ran, with its values by position.
    static SqlStatement fromQuery(const QSqlQuery &query);

    // The text with each placeholder replaced by its value as driver writes it in a literal
    // (quotes and backslashes escaped as its database reads them), for statements that take no
    // bound values; nothing when a placeholder has no value. Quoted text of the statement's own
    // is copied as it is.
    std::optional<QString> written(const QSqlDriver *driver) const;
    // One value as driver writes it in a statement's text.
    static QString literal(const QSqlDriver *driver, const QVariant &value);
};

// Whether a row of table has the trimmed value in column, on db; nothing when the lookup fails.
// table and column are names from the program, never from the operator.
std::optional<bool> valuepresent(const QSqlDatabase &db, const QString &table, const QString &column, const QString &value);

// True when no row of table has the trimmed value in column. table and column are names
// from the program, never from the operator. A failed lookup answers false.
bool valueabsent(const QString &table, const QString &column, const QString &value);
