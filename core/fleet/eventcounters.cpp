#include "eventcounters.h"
#include "bast.h"

#include <QSqlQuery>

void EventCounters::count(QSqlDatabase db, const QString &vehicleCounter, const QString &driverCounter,
                          const QString &plate, const QString &person)
{
    if (vehicleCounter.isEmpty())
        return;
    QSqlQuery vehicle(db);
    vehicle.prepare(QStringLiteral("update 车辆档案 set %1 = coalesce(%1, 0) + 1 where 车牌号 = :plate").arg(vehicleCounter));
    vehicle.bindValue(QStringLiteral(":plate"), plate);
    execOrThrow(vehicle);
    QSqlQuery driver(db);
    driver.prepare(QStringLiteral("update 司机档案 set %1 = coalesce(%1, 0) + 1 "
                                  "where ID = (select min(ID) from 司机档案 where 姓名 = :name)")
                       .arg(driverCounter));
    driver.bindValue(QStringLiteral(":name"), person);
    execOrThrow(driver);
}
