#pragma once

#include "connection.h"
#include "enginedb.h"
#include "maintenance.h"
#include "session.h"

// Where the test's database lives, as backup and restore are told it: the embedded file, or the
// catalog on the throw-away server (whose configuration then names the server, as a server
// installation's does).
inline Maintenance::Location testLocation(const EngineDb &db)
{
    Maintenance::Location where;
    if (db.kind() == Engine::Embedded) {
        where.settings.kind = Engine::Embedded;
        where.settings.databaseFile = Connection::databasePath();
    } else {
        where.settings.kind = Engine::Server;
        where.settings.server = qEnvironmentVariable("DOVUVEZI_TEST_PG");
        where.settings.user = QStringLiteral("postgres");
        where.catalog = Session::db().databaseName();
        Session::ini().writeString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT"), QStringLiteral("MSSQL"));
    }
    return where;
}
