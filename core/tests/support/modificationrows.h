/*
 * Sets up one rental under a fixed contract number, with three vehicles, a walk-in customer and a
 * member to change it to, and reads single columns of it back. Call rentalOf first, once per
 * database.
 */
#pragma once

// The rental that the modification tests change, and its stored columns; shared by the tests
// of the operation and of the form.

#include "leasingrows.h"
#include "modification.h"

const QString contract = QStringLiteral("2024050100001");
const QDateTime start(QDate(2024, 5, 1), QTime(9, 0));

inline void rentalOf(const EngineDb &db, const QString &state, const QString &plates = QStringLiteral("京M1/"))
{
    // With plates 京M1/京M3/ and a state for which vehiclesOut holds, 京M1 and 京M3 are 租出 and 京M2
    // stays 待租; otherwise all three are 待租.
    for (const QString &plate : {QStringLiteral("京M1"), QStringLiteral("京M2"), QStringLiteral("京M3")})
        addVehicle(db, TestVehicle(plate).withStatus(plates.contains(plate) && Modification::vehiclesOut(state) ? QStringLiteral("租出")
                                                                                                          : QStringLiteral("待租")));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addRenter(db, true, QStringLiteral("10001"), QStringLiteral("会员甲"));
    addRental(db, contract, QStringLiteral("00001"), plates, start, start.addDays(3), 600, 500, state);
    // Replaces the 多车租赁 that addRental wrote and fills columns it leaves out.
    db.exec(QStringLiteral("update 车辆出租 set 租赁类型 = ?, 担保人 = ?, 证件号码 = ?, 备注 = ? where 合同号 = ?"),
            {QStringLiteral("单车租赁"), QStringLiteral("赵六"), QStringLiteral("110"), QStringLiteral("原备注"), contract});
}

inline QString column(const EngineDb &db, const QString &name)
{
    return db.scalar(QStringLiteral("select ") + name + QStringLiteral(" from 车辆出租 where 合同号 = ?"), {contract}).toString();
}

// A null amount reads as 0.
inline double amount(const EngineDb &db, const QString &name)
{
    return db.scalar(QStringLiteral("select ") + name + QStringLiteral(" from 车辆出租 where 合同号 = ?"), {contract}).toDouble();
}
