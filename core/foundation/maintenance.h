#pragma once

#include "connection.h"
#include "outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The database as a whole: backup, restore and initialisation. A backup is the data file
// (a consistent copy of the embedded file, or the server's own dump of the catalog) plus a
// copy of the configuration named by the day it was made.
namespace Maintenance {

// Where the data lives: the configuration's connection, and the server catalog.
struct Location
{
    ConnectionSettings settings;
    QString catalog = QStringLiteral("car");
};
// The program's database as its configuration names it, with the server password unlocked.
Result<Location> configuredLocation();

// A day in the short date format of the program's locale (Chinese, whatever the machine's),
// with path separators replaced so that it can stand in a file name.
QString dayStamp(const QDate &day);
// The name proposed for a backup made that day: the stamp followed by "备份文件".
QString backupName(const QDate &day);
// The configuration copy that belongs to a backup file made (or restored) that day.
QString configurationCopy(const QString &dataFile, const QDate &day);

// Copies the database to target (replacing it only once the copy is complete) and the
// configuration beside it. Every copy is checked; the first that fails refuses.
Outcome backupdata(const Location &where, const QString &target, const QDate &day);

// Replaces the database with the backup in source, and the configuration with the day's copy
// beside it when there is one. A file that is not a database of this program is refused before
// anything is replaced; on the server the restored catalog takes the place of the old one only
// once it is complete, so a failure leaves the old one as it was. Closes the shared connection.
Outcome restoredata(const Location &where, const QString &source, const QDate &day);

// The tables initialisation empties.
QStringList initialisedTables();
// Empties them and writes the default operator with the deployment's initial password hash
// (SYS INITPW of the configuration), all in one transaction.
Outcome initialisesystem();

} // namespace Maintenance
