#pragma once

#include "connection.h"
#include "outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The database as a whole: backup, restore and initialisation. A backup is the data file
// (a consistent copy of the embedded file, or the server's own dump of the catalog) plus a
// copy of the configuration named after it. Both are readable by their owner only.
//
// A restore takes data, never code: the program makes its own tables in a new file or catalog,
// copies into them the rows of its known tables and columns from the backup, checks them, and
// only then puts them in the place of the old ones. Whatever else the backup holds (triggers,
// views, functions, constraints) is neither run nor kept. The replaced data stays as a copy
// until the next successful backup.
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
// The configuration copy that belongs to a backup file, named after it: a name ending in
// "备份文件" has it replaced by "sysini" (the day's backup "<day>备份文件" goes with
// "<day>sysini"), any other name is followed by ".sysini".
QString configurationCopy(const QString &dataFile);

// Copies the database to target (replacing it only once the copy is complete) and the
// configuration beside it. A target that is the live configuration, its key, the live database
// file or a configuration copy (a name ending in "sysini") is refused before anything is
// written. Every copy is checked; the first that fails refuses. A successful backup removes the
// copy of the data that the last restore replaced.
Outcome backupdata(const Location &where, const QString &target);

// The configuration copy that would come back with a backup: the one named after it, made on
// the day of the restore. The form asks before one that configures the other kind of database.
struct ConfigurationCopy
{
    QString path;             // empty when no copy comes back
    bool otherEngine = false; // it names the other kind of database than the live configuration
    QString engine;           // the kind it names, in the operator's words
};
ConfigurationCopy configurationFor(const Location &where, const QString &source, const QDate &day);

enum class ConfigurationChoice {
    SameEngineOnly, // the copy comes back when it names the same kind of database
    Restore,        // the copy comes back whatever it names (the operator was asked)
};

// What a restore did, for the operator.
struct RestoreReport
{
    QString configurationRestored; // the copy put in place of the configuration, if any
    QString configurationKept;     // a copy of the other kind that was left out
    QString configurationFault;    // the copy could not be put in place: the data is restored
    QString keptCopy;              // where the replaced data stays until the next backup
    QStringList removed;           // leftovers of earlier restores that were removed
    QString text() const;
};

// Replaces the database with the data of the backup in source, and the configuration with its
// copy (configurationFor) as choice allows. A file that is not a backup of this program (other
// tables or columns, damaged, of the other engine), the live database itself, or a database
// another workstation has open is refused and nothing changes. Closes the shared connection.
Result<RestoreReport> restoredata(const Location &where, const QString &source, const QDate &day,
                                  ConfigurationChoice choice = ConfigurationChoice::SameEngineOnly);

// The tables initialisation empties.
QStringList initialisedTables();
// Empties them and writes the default operator with the deployment's initial password hash
// (SYS INITPW of the configuration), all in one transaction.
Outcome initialisesystem();

} // namespace Maintenance
