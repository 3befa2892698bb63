#pragma once

// Violation deposits of two settled rentals and the violations stored with a contract, shared
// by the deposit tests of the core and of the forms.

#include "bookingsrows.h"
#include "session.h"

const QString first = QStringLiteral("2024050100001");
const QString second = QStringLiteral("2024050100002");

inline void addDeposit(const EngineDb &db, const QString &number, double amount, bool processed = false)
{
    db.exec(
        QStringLiteral("insert into 违章押金 (合同编号, 交纳日期, 交纳金额, 扣除金额, 已处理, 经办人) values (?, ?, ?, 0, ?, ?)"),
        {number, Session::bast().dateValue(QDate(2024, 5, 1)), amount, processed, QStringLiteral("测试员")});
}

// Two settled rentals, each with a deposit of 500.
inline void twoDeposits(const EngineDb &db)
{
    addTwoVehicleRental(db, first, 1000, 300, QStringLiteral("已结算"));
    addRental(db, second, QStringLiteral("00001"), QStringLiteral("京A1/"), QDateTime::currentDateTime().addDays(-1),
        QDateTime::currentDateTime(), 500, 0, QStringLiteral("已结算"));
    addDeposit(db, first, 500);
    addDeposit(db, second, 500);
}

// A violation of the contract's first vehicle on day d of June 2025, stored with the contract.
inline void addViolation(const EngineDb &db, const QString &number, int d, double fine, const QString &outcome, const QString &place)
{
    db.exec(QStringLiteral("insert into 违章登记 (车牌号, 违章日期, 违章时间, 违章地点, 原因, 责任人, 罚款金额, 处理结果, 登记日期) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("京A1"), Session::bast().dateValue(QDate(2025, 6, d)), QStringLiteral("10:%1").arg(d, 2, 10, QLatin1Char('0')),
             place, QStringLiteral("超速"), QStringLiteral("王一"), fine, outcome, Session::bast().dateValue(QDate::currentDate())});
    db.exec(QStringLiteral("insert into 违章归属 (登记编号, 合同号) values (?, ?)"),
            {db.scalar(QStringLiteral("select max(登记编号) from 违章登记")), number});
}

inline QVariant depositValue(const EngineDb &db, const QString &column, const QString &number)
{
    return db.scalar(QStringLiteral("select %1 from 违章押金 where 合同编号 = ?").arg(column), {number});
}
