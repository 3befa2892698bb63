#pragma once

#include "money.h"
#include "outcome.h"
#include "rentals.h"
#include "settlement.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// What rental modification writes back into a stored rental. Every value is written only when
// it is given (a text not empty, a time valid, an amount present), so that emptying a field
// never clears what is stored.
struct ModificationInput
{
    QString contractNumber;
    QString mode;
    QString drivers;
    QDateTime start;
    QDateTime end;
    QDateTime actualReturn;
    std::optional<Money> deposit;
    std::optional<Money> rentTotal;
    std::optional<Money> received;
    QString remark;

    bool renterGiven = false; // the customer box holds a renter
    bool member = false;
    QString customerNumber;

    // The vehicles listed, in order, with the odometer to write (null: left alone). An empty
    // list keeps the stored plates.
    QList<RentalVehicle> vehicles;
    bool single = true; // "单车租赁" chosen

    QString guarantorName;
    QString guarantorDocument;
    QString guarantorDocumentNumber;
    QString guarantorPhone;
    QString guarantorEmployer;

    // The rental as the form read it: when given, a rental another workstation changed since
    // (settled, renewed, paid, modified) is refused instead of being written over.
    std::optional<RentalRecord> loaded;
};

// A stored rental as modification shows it.
struct ModifiableRental : RentalRecord
{
    QDateTime actualReturn; // invalid when the vehicles have not come back
    QString remark;
    QString guarantorName;
    QString guarantorDocument;
    QString guarantorDocumentNumber;
    QString guarantorPhone;
    QString guarantorEmployer;
};

namespace Modification {

// The rental with this contract number; nothing when there is none. A database failure is a
// refusal, not a missing rental.
Result<std::optional<ModifiableRental>> readmodification(const QString &number);

// Why the operator may not load the rental: a settled rental needs the right to modify.
// Empty when he may.
QString loadRefusal(const QString &state, bool maymodify);

// True for the states whose vehicles are out ("未结算" and "部分结算"): only their vehicles
// carry the rental's "租出" mark.
bool vehiclesOut(const QString &state);

// Writes the modification in one transaction. For a rental whose vehicles are out, the stored
// vehicles are freed and the listed ones marked "租出" (a vehicle rented out under another
// contract refuses the whole modification, and such a rental must keep at least one vehicle);
// the listed odometers are written for every state. A settled rental or one on account whose
// ranked figures change (return time, start, plates, the money ranked) has its share of the
// ranking rows moved with them, so that the rows always hold what deletion takes back. An
// amount below 0, a period that does not end after it starts, or a return before the start
// (as they would be stored) is refused. A refusal leaves rental, vehicles and rankings as they
// were.
Outcome savemodification(const ModificationInput &input);

inline QString settledText() { return QStringLiteral("该记录已结算,您没有权限修改!"); }
inline QString noVehicleText() { return QStringLiteral("请您选择车辆！"); }
inline QString failedText() { return QStringLiteral("数据库发生异常，修改失败！"); }
inline QString changedText() { return QStringLiteral("该合同刚被其他操作员修改或结算，请您重新读取后再修改！"); }
inline QString negativeText(const QString &caption) { return caption + QStringLiteral("不能小于0，请您重新输入！"); }
inline QString returnBeforeStartText() { return QStringLiteral("实际还车时间不能早于租车时间，请您重新输入！"); }
inline QString readFailedText() { return QStringLiteral("数据库发生异常，租赁信息读取失败！"); }
inline QString notFoundText(const QString &number)
{
    return QStringLiteral("未检索道合同号为[") + number + QStringLiteral("]的租赁信息!");
}

} // namespace Modification
