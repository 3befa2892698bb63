/*
 * Asks the PostgreSQL server about whole catalogs and swaps a newly built one into the place of an
 * old one. The public functions work through Maintenance, a short-lived connection to the postgres
 * database, because a catalog cannot be renamed over a connection to itself. install first asks
 * exists, lets Provision build the tables, and then exchanges names by two renames. A server
 * refusal reaches the caller as FoundationError.
 */
#include "servercatalog.h"
#include "connection.h"
#include "inifile.h"
#include "provision.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace ServerCatalog {

namespace {

// A connection to the maintenance database, closed and removed on leaving.
class Maintenance
{
public:
    explicit Maintenance(const ConnectionSettings &settings)
        : m_name(QStringLiteral("catalog-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        const QString error = Connection::open(m_name, settings, QStringLiteral("postgres"));
        if (!error.isEmpty()) {
            // The destructor does not run for an object whose constructor throws, so the
            // registered connection has to be released here.
            release();
            throw FoundationError(error);
        }
    }
    ~Maintenance() { release(); }

    // Runs a statement on catalogs (which the server does not prepare); returns the
    // server's refusal, empty on success.
    QString run(const QString &sql) const
    {
        QSqlQuery query(Connection::named(m_name));
        return query.exec(sql) ? QString() : query.lastError().text();
    }

    // Returns the first column of the result as text; values are bound to the question marks in
    // their order.
    QStringList names(const QString &sql, const QVariantList &values) const
    {
        QSqlQuery query(Connection::named(m_name));
        query.prepare(sql);
        for (const QVariant &v : values)
            query.addBindValue(v);
        if (!query.exec())
            throw FoundationError(query.lastError().text());
        QStringList result;
        while (query.next())
            result << query.value(0).toString();
        return result;
    }

private:
    void release()
    {
        {
            // This handle must go out of scope before removeDatabase, since Qt expects no
            // QSqlDatabase copy to refer to a connection being removed.
            QSqlDatabase db = Connection::named(m_name);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QString m_name;
};

QString renameStatement(const QString &from, const QString &to)
{
    return QStringLiteral("ALTER DATABASE ") + from + QStringLiteral(" RENAME TO ") + to;
}

} // namespace

bool exists(const ConnectionSettings &settings, const QString &catalog)
{
    Maintenance server(settings);
    return !server.names(QStringLiteral("select datname from pg_database where datname = ?"), {catalog}).isEmpty();
}

QStringList replacedCopies(const ConnectionSettings &settings, const QString &catalog)
{
    Maintenance server(settings);
    const QStringList all = server.names(QStringLiteral("select datname from pg_database order by datname"), {});
    QStringList copies;
    for (const QString &name : all)
        if (name.startsWith(catalog + QStringLiteral("_old_")))
            copies << name;
    return copies;
}

QString install(const ConnectionSettings &settings, const QString &catalog, const QString &initialPassword)
{
    if (!exists(settings, catalog)) {
        Provision::createServerDatabase(settings, catalog, initialPassword);
        return QString();
    }
    // A random number in hexadecimal: 255 becomes ff, so car is built as car_new_ff. It keeps the
    // temporary name apart from that of another installation.
    const QString suffix = QString::number(QRandomGenerator::global()->generate(), 16);
    const QString fresh = catalog + QStringLiteral("_new_") + suffix;
    const QString kept = catalog + QStringLiteral("_old_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    // Builds the whole new catalog first; a failure here removes it and touches nothing else.
    Provision::createServerDatabase(settings, fresh, initialPassword);

    Maintenance server(settings);
    // The old catalog must give up the name before the new one can take it. If the second rename
    // is refused, the third asks for the old name back. PostgreSQL refuses a rename while other
    // sessions use the catalog.
    QString error = server.run(renameStatement(catalog, kept));
    if (error.isEmpty()) {
        error = server.run(renameStatement(fresh, catalog));
        if (!error.isEmpty())
            server.run(renameStatement(kept, catalog));
    }
    if (!error.isEmpty()) {
        // After either refusal the new catalog still bears its temporary name, so this drop is
        // aimed at it and not at the old data; FORCE ends sessions still connected to it.
        server.run(QStringLiteral("DROP DATABASE IF EXISTS ") + fresh + QStringLiteral(" WITH (FORCE)"));
        throw FoundationError(error);
    }
    return kept;
}

} // namespace ServerCatalog
