#pragma once

#include "bast.h"

#include <QSqlDatabase>
#include <QString>

// Where the data lives, as the configuration file describes it.
struct ConnectionSettings
{
    Engine kind = Engine::Embedded;
    QString server;   // host, or host:port, of the PostgreSQL server
    QString user;
    QString password; // clear text, used exactly as stored
    QString storedPassword; // LT PWD as the file holds it (protected, or an older clear text)
    bool integrated = false; // connect as the operating-system account, without user and password
    QString databaseFile; // the embedded file
};

namespace Connection {

// The connection registered under name, open or not, never opened here: the one way the
// program looks a connection up (Session::db() is the shared one).
QSqlDatabase named(const QString &name);

QString iniPath();      // database/sysini.ini in the program folder
QString keyPath();      // key that protects LT PWD, readable by its owner only
QString databasePath(); // database/dovuvezi.mdb in the program folder

// Reads LT DATAOBJECT/SERVER/UID/PWD/ISNT from the shared configuration. PWD is only kept as
// stored: it is decrypted by unlockPassword when the connection uses it, so that a key that
// does not open it stops nothing else.
Result<ConnectionSettings> readSettings();

// Whether the connection logs in with UID and PWD (the server without integrated security).
bool usesPassword(const ConnectionSettings &settings);
// Decrypts the stored PWD into settings.password; returns why it cannot, empty on success.
QString unlockPassword(ConnectionSettings &settings);

// What keeps the embedded file from serving as this program's database: empty, not a
// database or damaged (SQLite's quick check), or without the program's tables. Empty when the
// file is sound or missing (a missing file is the caller's case). Only reads the file.
// Without wholeFile only the header is checked (not a database, or cut short): quick at every
// start however long the history, where the quick check reads every page.
QString embeddedFault(const QString &file, bool wholeFile = true);

// The SQLite URI of a file opened in mode ("rw", or "ro" to read only).
QString sqliteUri(const QString &file, const QString &mode = QStringLiteral("rw"));

// The embedded file and its -wal, -shm and -journal companions hold password hashes and
// customers' identity numbers: they are made readable by their owner only.
void restrictToOwner(const QString &databaseFile);

// Opens (re-opening) the named connection on the given catalog ("car", or "postgres" for the
// server test); returns the driver's error text, empty on success.
QString open(const QString &connectionName, const ConnectionSettings &settings, const QString &catalog = QStringLiteral("car"));

// Opens under name, on the calling thread, a second connection to the database of the
// connection `of` (the same driver, place and credentials); returns the driver's error text,
// empty on success. closeCopy closes and forgets it, on the same thread.
QString openCopy(const QString &of, const QString &name);
void closeCopy(const QString &name);

enum class Verdict {
    Connected,  // the shared connection is open
    Configured, // first run: the operator must configure the program (message tells him)
    Failed,     // the database could not be opened or is not ours: he must configure it again
    IniMissing  // no configuration file: the program cannot start
};

struct StartResult
{
    Verdict verdict;
    QString message; // what to tell the operator; empty when connected
};

// Loads, on a worker thread, the driver the configuration names (the server's client library
// takes milliseconds to load), so that the start-up can go on meanwhile; connectdatabase waits
// for it. Does nothing when the configuration cannot be read.
void prepareDriver();

// Start-up: read the configuration and open the shared connection unless the configuration
// asks to be set up first; then set the program-wide dialect tokens. The caller speaks.
StartResult connectdatabase();

} // namespace Connection
