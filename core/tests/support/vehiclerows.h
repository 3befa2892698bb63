#pragma once

// Vehicles of the register with only the columns its checks read, shared by the vehicle tests
// of the core and of the forms.

#include "enginedb.h"

inline void addVehicle(const EngineDb &db, const QString &plate, const QString &status, const QString &colour = QStringLiteral("白"))
{
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 行驶证号, 车型, 车名, 颜色, 状态) values (?, 'X1', '轿车', '桑塔纳', ?, ?)"),
            {plate, colour, status});
}

inline QString statusOf(const EngineDb &db, const QString &plate)
{
    return db.scalar(QStringLiteral("select 状态 from 车辆档案 where 车牌号 = ?"), {plate}).toString();
}
