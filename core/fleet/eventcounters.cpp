/*
 * Moves the event tallies of vehicles and drivers with update statements on the caller's
 * connection. count() is recount() without an earlier party; recount() compares the old and new
 * party and sends a step down and a step up to the rows concerned. No transaction is opened or
 * committed here.
 */
#include "eventcounters.h"
#include "bast.h"

#include <QSqlQuery>

namespace {

// The new value of a counter column: one more, or one less but not below 0.
QString step(const QString &column, int by)
{
    // The database computes the value from the row's current one: up turns null into 1 and 3 into
    // 4, down turns 3 into 2 and leaves null or 0 at 0.
    return by > 0 ? QStringLiteral("coalesce(%1, 0) + 1").arg(column)
                  : QStringLiteral("case when coalesce(%1, 0) > 0 then %1 - 1 else 0 end").arg(column);
}

void countVehicle(QSqlDatabase db, const QString &counter, const QString &plate, int by)
{
    QSqlQuery vehicle(db);
    vehicle.prepare(QStringLiteral("update 车辆档案 set %1 = %2 where 车牌号 = :plate").arg(counter, step(counter, by)));
    vehicle.bindValue(QStringLiteral(":plate"), plate);
    execOrThrow(vehicle);
}

void countDriver(QSqlDatabase db, const QString &counter, const QString &person, int by)
{
    QSqlQuery driver(db);
    // Names can repeat, so min(ID) settles on one driver. An unknown name makes the subquery null,
    // which matches no row and changes nothing.
    driver.prepare(QStringLiteral("update 司机档案 set %1 = %2 where ID = (select min(ID) from 司机档案 where 姓名 = :name)")
                       .arg(counter, step(counter, by)));
    driver.bindValue(QStringLiteral(":name"), person);
    execOrThrow(driver);
}

} // namespace

void EventCounters::count(QSqlDatabase db, const QString &vehicleCounter, const QString &driverCounter,
                          const QString &plate, const QString &person)
{
    recount(db, vehicleCounter, driverCounter, std::nullopt, Party{plate, person});
}

void EventCounters::recount(QSqlDatabase db, const QString &vehicleCounter, const QString &driverCounter,
                            const std::optional<Party> &before, const Party &after)
{
    if (vehicleCounter.isEmpty())
        return;
    // Plate and person are judged separately: a record moved from plate A to B with the same
    // person takes 1 from A, adds 1 to B and leaves the driver's counter alone.
    if (!before || before->plate != after.plate) {
        if (before)
            countVehicle(db, vehicleCounter, before->plate, -1);
        countVehicle(db, vehicleCounter, after.plate, +1);
    }
    if (!before || before->person != after.person) {
        if (before)
            countDriver(db, driverCounter, before->person, -1);
        countDriver(db, driverCounter, after.person, +1);
    }
}
