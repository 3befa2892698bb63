#pragma once

// Rentals of one vehicle that follow each other, for finding the contract of a violation;
// shared by the core's tests and the violation register's.

#include "leasingrows.h"
#include "session.h"

inline QDateTime at(int month, int day, int hour, int minute) { return QDateTime(QDate(2025, month, day), QTime(hour, minute)); }

inline void returned(const EngineDb &db, const QString &number, const QDateTime &when, const QString &state = QStringLiteral("已结算"))
{
    db.exec(QStringLiteral("update 车辆出租 set 实际还车时间 = ?, 状态 = ? where 合同号 = ?"),
        {Session::bast().dateTimeValue(when), state, number});
}

// 京V1: A returned late at 03-06 10:30, B taken in that same minute and returned early, C out
// since 03-20 past its agreed (renewed) return; 京V2 and 京V3 under one contract D.
inline void rentalsOfOneVehicle(const EngineDb &db)
{
    for (const char *plate : {"京V1", "京V2", "京V3", "京V4", "京V5", "京V9"})
        addVehicle(db, TestVehicle(QString::fromUtf8(plate)));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addRenter(db, false, QStringLiteral("00002"), QStringLiteral("赵二"));
    addRenter(db, true, QStringLiteral("00001"), QStringLiteral("钱会员"));
    addRental(db, QStringLiteral("2025030100001"), QStringLiteral("00001"), QStringLiteral("京V1/"), at(3, 1, 9, 0),
        at(3, 5, 9, 0), 800);
    returned(db, QStringLiteral("2025030100001"), at(3, 6, 10, 30));
    addRental(db, QStringLiteral("2025030600001"), QStringLiteral("00002"), QStringLiteral("京V1/"), at(3, 6, 10, 30),
        at(3, 8, 10, 30), 400);
    returned(db, QStringLiteral("2025030600001"), at(3, 8, 8, 0), QStringLiteral("挂帐"));
    // Renewed: the agreed return as stored is the renewed one, and it has passed; still out.
    addRental(db, QStringLiteral("2025032000001"), QStringLiteral("00001"), QStringLiteral("京V1/"), at(3, 20, 9, 0),
        at(3, 24, 9, 0), 800);
    db.exec(QStringLiteral("update 车辆出租 set 客户类型 = '会员' where 合同号 = '2025032000001'"));
    addRental(db, QStringLiteral("2025040100001"), QStringLiteral("00002"), QStringLiteral("京V2/京V3/"), at(4, 1, 8, 0),
        at(4, 3, 8, 0), 900);
    returned(db, QStringLiteral("2025040100001"), at(4, 3, 8, 0));
}
