#pragma once

#include "outcome.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

struct SqlStatement;
class Transaction;

// The values of 车辆档案.状态.
namespace VehicleStatus {
inline QString free() { return QStringLiteral("待租"); }
inline QString rented() { return QStringLiteral("租出"); }
inline QString booked() { return QStringLiteral("预租"); }
} // namespace VehicleStatus

// The vehicle register's reads and writes on the shared connection, apart from any form.
class VehicleRegister
{
public:
    static QString table() { return QStringLiteral("车辆档案"); }
    static QString keyColumn() { return QStringLiteral("车辆编号"); }
    // The whole list in register order.
    static QString listStatement() { return QStringLiteral("select * from 车辆档案 order by 车辆编号"); }

    // The status of the vehicle as stored now; empty when the vehicle no longer exists.
    static Result<QString> statusOf(const QVariant &vehicleId);
    static Result<QString> statusOf(Transaction &t, const QVariant &vehicleId);
    // Why a vehicle in this status may not be changed or deleted (rented out is tested before
    // booked); empty when it may.
    static QString editRefusal(const QString &status);
    static QString deleteRefusal(const QString &status);

    // Stores a new vehicle from its column values and answers its 车辆编号. A new vehicle is
    // always free for rent, whatever the values say. Refused with plateTakenText() when another
    // vehicle carries the plate (the plate is unique), else with storeFailedText().
    static Result<QVariant> add(const QVariantMap &values);
    // Stores changed column values; the status is left as it is. Refused as add is.
    static Outcome change(const QVariant &vehicleId, const QVariantMap &values);
    // Deletes the vehicle unless it is rented out or booked at that moment: the delete itself
    // checks the status, so a vehicle rented out at another workstation since the operator was
    // asked stays, and the refusal says why (deleteRefusal()).
    static Outcome remove(const QVariant &vehicleId);
    static QString storeFailedText() { return QStringLiteral("数据库发生异常，存储失败！"); }

    // True when a vehicle other than exceptId carries exactly the trimmed plate.
    static Result<bool> plateTaken(const QString &plate, const QVariant &exceptId = QVariant());
    static QString plateTakenText(const QString &plate);

    // The vehicle whose plate equals the trimmed plate, when exactly one does; else an empty record.
    static Result<QSqlRecord> findByPlate(const QString &plate);
    // True when a vehicle with exactly the trimmed plate is registered.
    static Result<bool> plateExists(const QString &plate);
    static QString readFailedText() { return QStringLiteral("数据库发生异常，车辆档案读取失败！"); }
    // The refusal of a plate that no registered vehicle carries.
    static QString unknownPlateText(const QString &plate);
};

// The status check behind 校验状态: every vehicle of a list whose status is 租出 without an open
// rental (未结算 or 部分结算) naming it, or 预租 without a booking naming it, is put back to 待租.
// A rental or booking names a vehicle when its plate list contains the vehicle's plate as a
// substring (letter case ignored), so a plate inside a longer plate counts as named too. The
// check never sets 租出 or 预租.
class CarStateCheck
{
public:
    // Checks the vehicles the list statement selects (it must select 车辆编号), in one
    // statement; answers how many were put back.
    static Result<int> run(const SqlStatement &list);
    // The statement run() executes (for measuring it beside the database's own client).
    static SqlStatement statement(const SqlStatement &list);
};

// Every plate of 车辆档案 in plate order.
Result<QStringList> allplates();

// Sets 车辆档案.状态 of every listed plate (trimmed) in one statement, under the counter lock.
Outcome setlistcarstatus(const QStringList &vehicleList, const QString &status);
