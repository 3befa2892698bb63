#pragma once

#include "error.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

struct SqlStatement;

// The values of 车辆档案.状态.
namespace VehicleStatus {
inline QString free() { return QStringLiteral("待租"); }
inline QString rented() { return QStringLiteral("租出"); }
inline QString booked() { return QStringLiteral("预租"); }
} // namespace VehicleStatus

// A store refused because another vehicle already carries the plate; message() says so in the
// operator's words.
class PlateTaken : public FoundationError
{
public:
    using FoundationError::FoundationError;
};

// The vehicle register's reads and writes on the shared connection, apart from any form.
class VehicleRegister
{
public:
    static QString table() { return QStringLiteral("车辆档案"); }
    static QString keyColumn() { return QStringLiteral("车辆编号"); }
    // The whole list in register order.
    static QString listStatement() { return QStringLiteral("select * from 车辆档案 order by 车辆编号"); }

    // The status of the vehicle as stored now; empty when the vehicle no longer exists.
    static QString statusOf(const QVariant &vehicleId);
    // Why a vehicle in this status may not be changed or deleted (rented out is tested before
    // booked); empty when it may.
    static QString editRefusal(const QString &status);
    static QString deleteRefusal(const QString &status);

    // Stores a new vehicle from its column values and returns its 车辆编号. A new vehicle is
    // always free for rent, whatever the values say. Throws FoundationError when refused, and
    // PlateTaken when another vehicle carries the plate (the plate is unique).
    static QVariant add(const QVariantMap &values);
    // Stores changed column values; the status is left as it is. Throws FoundationError, or
    // PlateTaken as add does.
    static void change(const QVariant &vehicleId, const QVariantMap &values);

    // True when a vehicle other than exceptId carries exactly the trimmed plate.
    static bool plateTaken(const QString &plate, const QVariant &exceptId = QVariant());
    static QString plateTakenText(const QString &plate);

    // The vehicle whose plate equals the trimmed plate, when exactly one does; else an empty record.
    static QSqlRecord findByPlate(const QString &plate);
    // True when a vehicle with exactly the trimmed plate is registered.
    static bool plateExists(const QString &plate);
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
    // statement; returns how many were put back. Throws FoundationError when refused.
    static int run(const SqlStatement &list);
    // The statement run() executes (for measuring it beside the database's own client).
    static SqlStatement statement(const SqlStatement &list);
};

// Every plate of 车辆档案 in plate order.
QStringList allplates();

// Sets 车辆档案.状态 of every listed plate (trimmed) in one statement; false when the
// database refuses it.
bool setlistcarstatus(const QStringList &vehicleList, const QString &status);
