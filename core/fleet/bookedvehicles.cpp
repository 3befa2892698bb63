/*
 * Keeps the rows that tie vehicles to open bookings and sets vehicle states from them. add writes
 * the rows of a booking, release removes them and frees vehicles no other booking names, and
 * putBack only consults them. All work inside the caller's transaction, so rows and states change
 * together.
 */
#include "bookedvehicles.h"
#include "transaction.h"

#include <QSqlQuery>

namespace BookedVehicles {

void add(Transaction &t, const QString &number, const QStringList &plates)
{
    // Compared after trimming, so "A1", " A1 " and an empty entry leave a single row for A1.
    QStringList distinct;
    for (const QString &plate : plates)
        if (!plate.trimmed().isEmpty() && !distinct.contains(plate.trimmed()))
            distinct << plate.trimmed();
    QSqlQuery &insert = t.prepare(QStringLiteral("insert into 预租车辆 (合同号, 车牌号) values (:n, :p)"));
    for (const QString &plate : distinct) {
        insert.bindValue(QStringLiteral(":n"), number);
        insert.bindValue(QStringLiteral(":p"), plate);
        t.exec(insert);
    }
}

void putBack(Transaction &t, const QStringList &plates)
{
    // One row is enough to decide, whichever booking it belongs to.
    QSqlQuery &booked = t.prepare(QStringLiteral("select 1 from 预租车辆 where 车牌号 = :p limit 1"));
    QSqlQuery &state = t.prepare(QStringLiteral("update 车辆档案 set 状态 = :state where 车牌号 = :plate"));
    for (const QString &plate : plates) {
        booked.bindValue(QStringLiteral(":p"), plate);
        t.exec(booked);
        const bool stillBooked = booked.next();
        // The answer is taken first, then the result is closed so that the statement can run again
        // for the next plate.
        booked.finish();
        state.bindValue(QStringLiteral(":state"), stillBooked ? QStringLiteral("预租") : QStringLiteral("待租"));
        state.bindValue(QStringLiteral(":plate"), plate);
        t.exec(state);
    }
}

void release(Transaction &t, const QString &number, const QStringList &plates)
{
    // The one lookup of whether another open booking names a vehicle; the index on plate
    // answers it from the few rows of that vehicle, however many bookings the shop holds.
    QSqlQuery &elsewhere = t.prepare(QStringLiteral("select 1 from 预租车辆 where 车牌号 = :p and 合同号 <> :n limit 1"));
    QSqlQuery &free = t.prepare(QStringLiteral("update 车辆档案 set 状态 = :free where 车牌号 = :plate and 状态 = :booked"));
    for (const QString &plate : plates) {
        elsewhere.bindValue(QStringLiteral(":p"), plate);
        elsewhere.bindValue(QStringLiteral(":n"), number);
        t.exec(elsewhere);
        const bool booked = elsewhere.next();
        elsewhere.finish();
        if (booked)
            continue;
        free.bindValue(QStringLiteral(":free"), QStringLiteral("待租"));
        free.bindValue(QStringLiteral(":plate"), plate);
        free.bindValue(QStringLiteral(":booked"), QStringLiteral("预租"));
        t.exec(free);
    }
    // Deletes by booking number, so rows go even for vehicles that plates does not list.
    QSqlQuery &forget = t.prepare(QStringLiteral("delete from 预租车辆 where 合同号 = :n"));
    forget.bindValue(QStringLiteral(":n"), number);
    t.exec(forget);
}

} // namespace BookedVehicles
