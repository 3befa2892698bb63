#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The counters that violations and accidents raise: each record counts once, on its vehicle
// and on its responsible driver.
class EventCounters
{
public:
    // The vehicle and the person a record names.
    struct Party
    {
        QString plate;
        QString person;
    };

    // Adds 1 to the vehicle's counter column for the plate and to the driver counter of the
    // first driver (lowest ID) whose name equals person; an empty counter counts as 0. Nothing
    // is counted when vehicleCounter is empty. Runs on db inside the caller's transaction;
    // throws FoundationError when refused. The column names come from the program.
    static void count(QSqlDatabase db, const QString &vehicleCounter, const QString &driverCounter,
                      const QString &plate, const QString &person);

    // Counts a stored record: a new one (no before) as count() does; a changed one only where
    // it moved, the vehicle or driver it left counting one less (never below 0) and the one it
    // now names one more. Same transaction and failures as count().
    static void recount(QSqlDatabase db, const QString &vehicleCounter, const QString &driverCounter,
                        const std::optional<Party> &before, const Party &after);
};
