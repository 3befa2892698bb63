#pragma once

#include "connection.h"

#include <QString>

// Creating a database for a fresh installation: every table, and the default operator
// 超级管理员 with every right and the given password (kept only as its hash).
namespace Provision {

QString defaultOperatorName();

// A connection of its own, removed when it goes out of scope, so that provisioning and
// maintenance never disturb the shared one.
class ScopedConnection
{
public:
    ScopedConnection();
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;
    QString name() const { return m_name; }
    QSqlDatabase db() const;

private:
    QString m_name;
};

// A catalog name that may be put into a statement: letters, digits and "_".
bool isCatalogName(const QString &name);

// Creates the embedded file with every table; throws FoundationError. Refuses to overwrite.
void createEmbeddedDatabase(const QString &file, const QString &initialPassword);

// Creates the catalog on the server with every table, reached through the maintenance
// database "postgres"; an existing catalog is left untouched and reported as an error.
void createServerDatabase(const ConnectionSettings &settings, const QString &catalog, const QString &initialPassword);

// Adds 超级管理员 to an open database.
void addDefaultOperator(QSqlDatabase db, const QString &initialPassword);
// The same with the password's stored hash (re-creating the operator on initialisation).
void addDefaultOperatorHash(QSqlDatabase db, const QString &passwordHash);

// Drops a catalog on the server (used for throw-away test catalogs).
void dropServerDatabase(const ConnectionSettings &settings, const QString &catalog);

} // namespace Provision
