#pragma once

// Rows and reads of the deferred-money tests (installments, on-account, deposits) on top of the
// counter rows; it needs no window.

#include "leasingrows.h"

#include <QDate>

// A rental of two vehicles with a rent of rent and a deposit of deposit, started two days ago.
inline void addTwoVehicleRental(
    const EngineDb &db, const QString &number, double rent, double deposit = 300, const QString &state = QStringLiteral("未结算"))
{
    const QDateTime began = QDateTime::currentDateTime().addDays(-2);
    addVehicle(db, TestVehicle(QStringLiteral("京A1")).withStatus(QStringLiteral("租出")));
    addVehicle(db, TestVehicle(QStringLiteral("京A2")).withStatus(QStringLiteral("租出")));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addRental(db, number, QStringLiteral("00001"), QStringLiteral("京A1/京A2/"), began, began.addDays(5), rent, deposit, state);
}

// What the rental row holds now.
inline double receivedOf(const EngineDb &db, const QString &number)
{
    return db.scalar(QStringLiteral("select 实收金额 from 车辆出租 where 合同号 = ?"), {number}).toDouble();
}

inline QString stateOf(const EngineDb &db, const QString &number)
{
    return db.scalar(QStringLiteral("select 状态 from 车辆出租 where 合同号 = ?"), {number}).toString().trimmed();
}

inline bool installmentMarkOf(const EngineDb &db, const QString &number)
{
    return SqlRead::yes(db.scalar(QStringLiteral("select 分期结算 from 车辆出租 where 合同号 = ?"), {number}));
}

inline double paymentsOf(const EngineDb &db, const QString &number)
{
    return db.scalar(QStringLiteral("select coalesce(sum(结算金额), 0) from 分期结算 where 关联合同 = ?"), {number}).toDouble();
}

inline qlonglong paymentCountOf(const EngineDb &db, const QString &number)
{
    return db.scalar(QStringLiteral("select count(*) from 分期结算 where 关联合同 = ?"), {number}).toLongLong();
}
