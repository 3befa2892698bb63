#pragma once

// A good request of the booking page and the fleet it asks of, shared by the tests of the
// requests in the core and of the counter's list of them.

#include "leasingrows.h"
#include "onlinebookings.h"

namespace WebRequestRows {

using namespace OnlineBookings;

inline const QDateTime now = QDateTime::currentDateTime();
inline const QDateTime start(QDate::currentDate().addDays(3), QTime(10, 0));
inline const QString validId = QStringLiteral("11010519491231002X");

inline FormFields goodFields()
{
    return {{QStringLiteral("name"), QStringLiteral("张三")}, {QStringLiteral("mobile"), QStringLiteral("13812345678")},
        {QStringLiteral("idno"), validId}, {QStringLiteral("type"), QStringLiteral("轿车")},
        {QStringLiteral("model"), QStringLiteral("桑塔纳")}, {QStringLiteral("start"), timeText(start)},
        {QStringLiteral("end"), timeText(start.addDays(2))}, {QStringLiteral("remark"), QStringLiteral("下午到店，谢谢！")}};
}

inline RequestInput goodInput() { return readRequest(goodFields(), now).value(); }

inline void addFleet(const EngineDb &db)
{
    addVehicle(db, TestVehicle(QStringLiteral("京A1")).withDaily(300));
    addVehicle(db, TestVehicle(QStringLiteral("京A2")).withDaily(280));
    TestVehicle suv(QStringLiteral("京B1"));
    suv.type = QStringLiteral("SUV");
    suv.name = QStringLiteral("途观");
    addVehicle(db, suv.withDaily(400).withStatus(QStringLiteral("租出")));
}

inline QString stored(const EngineDb &db, const QString &number, const QString &column)
{
    return db.scalar(QStringLiteral("select %1 from 网上预订 where 预订号 = ?").arg(column), {number}).toString().trimmed();
}

} // namespace WebRequestRows

using namespace WebRequestRows;
