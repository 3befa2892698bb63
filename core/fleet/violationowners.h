#pragma once

#include "money.h"
#include "outcome.h"
#include "sqlstatement.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Transaction;

// Which rental contract a traffic violation belongs to.
//
// A rental had its vehicles from 租车时间 until 实际还车时间 once returned, else until now, as the
// row is stored (a renewal or a modification counts as it was saved). Both ends are minutes the
// contract holds. When one contract's return and the next one's start fall in the same minute,
// the violation of that minute belongs to the contract that starts then: the car was handed
// over in that minute. The answer is one lookup of the vehicle's contracts (出租车辆, by plate).
//
// Storing a violation keeps its contract in 违章归属 (登记编号 → 合同号, a null contract when the
// clerk chose none), so a later change of the rental does not move it.

// One contract as the violation register shows it.
struct RentalPeriod
{
    QString contract; // 合同号
    QString renterKind; // 客户类型
    QString renterNumber; // 客户编号
    QString renterName; // the renter's 姓名 (empty when the renter is gone)
    QString phone; // 联系电话, else 联系手机
    QString documentNumber; // 证件号码
    QDateTime start; // 租车时间
    QDateTime agreedEnd; // 还车时间
    QDateTime actualEnd; // 实际还车时间, invalid while out
    QString state; // 状态

    bool returned() const { return actualEnd.isValid(); }
};

// A rental or an open booking of a vehicle (用车记录).
struct VehicleUse
{
    bool booking = false; // an open booking (状态 "预租"), else a rental
    RentalPeriod period;
};

// One violation with the contract it belongs to.
struct OwnedViolation
{
    QVariant key; // 登记编号
    QString plate;
    QDate day; // 违章日期
    QString time; // 违章时间 "hh:mm"
    QString place; // 违章地点
    QString offence; // 原因
    Money fine; // 罚款金额
    QString outcome; // 处理结果
    QString contract;

    // Not yet dealt with: no outcome recorded, or "未处理".
    bool unprocessed() const;
};

namespace ViolationOwners {

// The moment of a violation: its day and its "hh:mm" (midnight when the time is not one).
QDateTime momentOf(const QDate &day, const QString &time);

// The contract that had the vehicle at that minute; nothing when the vehicle was not rented.
// One statement: the vehicle's contracts from the plate index, the latest that started by the
// end of that minute and had not come back before its start, then its renter.
SqlStatement rentalAtStatement(
    const QString &plate, const QDateTime &moment, const QDateTime &now = QDateTime::currentDateTime());
Result<std::optional<RentalPeriod>> rentalAt(
    const QString &plate, const QDateTime &moment, const QDateTime &now = QDateTime::currentDateTime());
// What the clerk may choose from: the contract of that minute first (when there is one, also
// given apart as covering), then the vehicle's contract before it and the one after it.
struct Candidates
{
    std::optional<RentalPeriod> covering;
    QList<RentalPeriod> offered;
};
Result<Candidates> candidates(const QString &plate, const QDateTime &moment, const QDateTime &now = QDateTime::currentDateTime());
// The contract with this number; nothing when it is gone.
Result<std::optional<RentalPeriod>> rental(const QString &contract);
// Who had the vehicle and when: its rentals whose time out meets [from, to] (a rental still out
// meets every later moment) and its open bookings whose period meets it, newest first; either
// end open when invalid. Read from the rentals and bookings themselves through their plate
// indexes (出租车辆, 预租车辆). A moment asked as from = to answers the contract of that moment.
Result<QList<VehicleUse>> uses(const QString &plate, const QDateTime &from = {}, const QDateTime &to = {});
// What the vehicle did on a day it was not rented: its booking covering the day, its servicing
// and its repairs of that day, in the operator's words; empty when none.
Result<QString> idleNote(const QString &plate, const QDate &day);

// The contract stored with the violation: nothing when none was stored (a violation entered
// before contracts were kept), an empty text when the clerk chose none.
Result<std::optional<QString>> storedOwner(const QVariant &key);
// Keeps contract (empty: none) as the violation's, in the store's transaction.
void keep(Transaction &t, const QVariant &key, const QString &contract);
// The violation is deleted: so is its contract.
void forget(Transaction &t, const QVariant &key);

// The violations that belong to a contract, oldest first.
Result<QList<OwnedViolation>> ofContract(const QString &contract);
// The violations of every contract of a renter (a member when member), oldest first.
Result<QList<OwnedViolation>> ofRenter(bool member, const QString &number);

// The rule of the hand-over minute, as the register states it.
QString handOverRule();
QString notRentedText(); // "该时段车辆未出租"
QString readFailedText();

} // namespace ViolationOwners
