#pragma once

// Rentals settled through the operation, and the ranking row they leave; shared by the
// deletion tests of the core and of the rental hub.

#include "leasingrows.h"
#include "settlement.h"

#include <QTest>

const QDateTime day(QDate(2024, 5, 1), QTime(8, 0));

// Settles an open rental returned at `returned`, receiving `received`.
inline void settle(const QString &number, const QStringList &plates, const QDateTime &returned, double received, bool onAccount = false)
{
    SettlementInput in;
    in.contractNumber = number;
    in.returnTime = returned;
    in.amountDue = Money::fromDouble(received);
    in.received = Money::fromDouble(received);
    for (const QString &plate : plates)
        in.vehicles << ReturnedVehicle{plate, QVariant()};
    in.operatorName = QStringLiteral("测试员");
    const Outcome done = onAccount ? Settlement::returnonaccount(in) : Settlement::settlerental(in);
    QVERIFY2(done.ok(), qPrintable(done.message()));
}

inline bool rentalExists(const EngineDb &db, const QString &number)
{
    return db.scalar(QStringLiteral("select count(*) from 车辆出租 where 合同号 = ?"), {number}).toLongLong() == 1;
}
