#pragma once

// Vehicles with their inspection dates, and the vehicle right of the current operator;
// shared by the reminder tests of the core and of the forms.

#include "leasingrows.h"
#include "session.h"

#include <QSqlField>
#include <QSqlRecord>

const QDate today = QDate::currentDate();

// Gives the current operator the right to the vehicle register, or takes it away.
inline void grantVehicleRight(bool granted)
{
    QSqlField field(QStringLiteral("车辆管理"), QMetaType(QMetaType::Bool));
    field.setValue(granted);
    QSqlRecord row;
    row.append(field);
    Session::currentOperator().row = row;
}

inline void addInspected(const EngineDb &db, const QString &plate, const QVariant &last, const QVariant &next)
{
    addVehicle(db, TestVehicle(plate));
    const TBast &bast = Session::bast();
    db.exec(QStringLiteral("update 车辆档案 set 上次验车 = ?, 下次验车 = ? where 车牌号 = ?"),
            {last.isNull() ? QVariant(QMetaType(QMetaType::QString)) : bast.dateValue(last.toDate()),
             next.isNull() ? QVariant(QMetaType(QMetaType::QString)) : bast.dateValue(next.toDate()), plate});
}
