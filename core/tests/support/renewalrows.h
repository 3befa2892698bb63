#pragma once

// The daily rental that the renewal tests renew, and what it holds; shared by the tests of
// the operation and of the form.

#include "leasingrows.h"

#include <QPair>
#include <QSqlQuery>

const QString contract = QStringLiteral("2024042800001");
const QDateTime start(QDate(2024, 4, 28), QTime(10, 0));
const QDateTime agreedEnd(QDate(2024, 5, 1), QTime(10, 0));
const QDateTime renewedEnd(QDate(2024, 5, 3), QTime(16, 0));

// A 日租 rental of one vehicle at 200 a day, agreed to return on 2024-05-01 10:00.
inline void dailyRental(const EngineDb &db, const QString &state = QStringLiteral("未结算"))
{
    addVehicle(db, TestVehicle(QStringLiteral("京R1")).withDaily(200).withStatus(QStringLiteral("租出")));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addRental(db, contract, QStringLiteral("00001"), QStringLiteral("京R1/"), start, agreedEnd, 600, 500, state);
}

inline QPair<QDateTime, double> stored(const EngineDb &db)
{
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("select 还车时间, 租金总计 from 车辆出租 where 合同号 = ?"));
    q.addBindValue(contract);
    if (!q.exec() || !q.next())
        return {};
    return {SqlRead::dateTime(q.value(0)), q.value(1).toDouble()};
}
