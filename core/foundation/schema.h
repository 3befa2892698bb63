#pragma once

#include "bast.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// One description of every table; renders the DDL of either engine.
namespace Schema {

enum class Kind { Key, Text, Integer, Number, Money, Date, DateTime, YesNo, Memo };

struct Column
{
    QString name;
    Kind kind;
    QString defaultValue; // a literal valid on both engines ("0", "'待租'"), or empty
};

struct Table
{
    QString name;
    QList<Column> columns;
    QStringList indexed; // columns used to find or join rows
    QStringList unique;  // columns whose duplicates would corrupt data
};

const QList<Table> &tables();
const Table *table(const QString &name);

// CREATE TABLE and CREATE INDEX statements in dependency-free order.
QStringList ddl(Engine kind);
// Tables and indexes added after the first databases were made, each created only where it is
// missing; part of ddl() for a new database.
QStringList laterAdditions(Engine kind);
// The tables among them that hold data, as the restore copies them (an older backup may lack them).
QList<Table> laterTables();
// Adds the missing ones to a database opened for work. One that cannot be made (a user without
// the right) is passed over here; an index only speeds up, and an operation needing a missing
// table is refused with its own message.
void addLaterAdditions(QSqlDatabase db);
// Creates every table on an empty database inside one transaction; throws FoundationError.
void create(QSqlDatabase db, Engine kind);
// The planner's statistics. The server keeps its own through autovacuum; the file has only
// what ANALYZE wrote into it, and without them SQLite picks an index by its shape alone (a
// day's sums walked every settled rental through the index on 状态). analyze() refreshes
// them on either engine: after set-up, a restore and an initialisation.
void analyze(QSqlDatabase db);
// At opening the file: analyzed when its history has no statistics yet or has grown past twice what they describe.
void refreshStaleStatistics(QSqlDatabase db);
// At closing the file: SQLite's own judgement (PRAGMA optimize) of the tables the run's
// statements would have planned better with fresh statistics.
void optimizeAtClose(QSqlDatabase db);
// Empties a table and, on the server, restarts its generated keys.
QString truncateStatement(const QString &table, Engine kind);

} // namespace Schema
