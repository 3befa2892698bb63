#pragma once

#include "bast.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Where the data lives, as the configuration file describes it.
struct ConnectionSettings
{
    TDBObject kind = pAccess;
    QString server;   // host, or host:port, of the PostgreSQL server
    QString user;
    QString password; // clear text, used exactly as stored
    bool integrated = false; // connect as the operating-system account, without user and password
    QString databaseFile; // the embedded file
};

namespace Connection {

QString iniPath();      // database/sysini.ini in the program folder
QString keyPath();      // key that protects LT PWD, readable by its owner only
QString databasePath(); // database/dovuvezi.mdb in the program folder

// Reads LT DATAOBJECT/SERVER/UID/PWD/ISNT from the shared configuration.
ConnectionSettings readSettings();

// Opens (re-opening) the named connection on the given catalog ("car", or "postgres" for the
// server test); returns the driver's error text, empty on success.
QString open(const QString &connectionName, const ConnectionSettings &settings, const QString &catalog = QStringLiteral("car"));

enum class Outcome { Connected, Configured, Failed, IniMissing };

struct Hooks
{
    std::function<void()> configure; // shows the database configuration dialog modally
    std::function<void()> hideLogin;
};

// Start-up: read the configuration, show the configuration dialog when asked for, or open
// the shared connection; then set the program-wide dialect tokens.
Outcome connectdatabase(const Hooks &hooks);

} // namespace Connection
