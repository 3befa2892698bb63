#pragma once

#include <QSqlDatabase>
#include <QString>

// The counters that violations and accidents raise.
class EventCounters
{
public:
    // Adds 1 to the vehicle's counter column for the plate and to the driver counter of the
    // first driver (lowest ID) whose name equals person; an empty counter counts as 0. Nothing
    // is counted when vehicleCounter is empty. Runs on db inside the caller's transaction;
    // throws FoundationError when refused. The column names come from the program.
    static void count(QSqlDatabase db, const QString &vehicleCounter, const QString &driverCounter,
                      const QString &plate, const QString &person);
};
