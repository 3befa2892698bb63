/*
 * Rewrites a contract's vehicle rows inside the caller's transaction: record() clears them through
 * forget() before inserting, so repeating it leaves the same rows.
 */
#include "rentedvehicles.h"
#include "transaction.h"

#include <QSqlQuery>

namespace RentedVehicles {

void record(Transaction &t, const QString &number, const QStringList &plates)
{
    forget(t, number);
    QStringList distinct;
    // Plates are compared trimmed: "A1", " A1 " and "" give one row, and a list of blanks gives
    // none.
    for (const QString &plate : plates)
        if (!plate.trimmed().isEmpty() && !distinct.contains(plate.trimmed()))
            distinct << plate.trimmed();
    QSqlQuery &insert = t.prepare(QStringLiteral("insert into 出租车辆 (合同号, 车牌号) values (:n, :p)"));
    for (const QString &plate : std::as_const(distinct)) {
        insert.bindValue(QStringLiteral(":n"), number.trimmed());
        insert.bindValue(QStringLiteral(":p"), plate);
        t.exec(insert);
    }
}

void forget(Transaction &t, const QString &number)
{
    QSqlQuery &remove = t.prepare(QStringLiteral("delete from 出租车辆 where 合同号 = :n"));
    remove.bindValue(QStringLiteral(":n"), number.trimmed());
    t.exec(remove);
}

} // namespace RentedVehicles
