#pragma once

#include "money.h"
#include "outcome.h"
#include "rentalterms.h"
#include "vehiclecondition.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class Transaction;

// Adds settled rentals to the vehicles' ranking rows of a day (租赁排名), read by the rankings.
class RankingRecorder
{
public:
    // Statements owned by the transaction the rows are written in.
    explicit RankingRecorder(Transaction &t);
    // Adds one rental of the vehicle, its hours and its share of the money to the vehicle's
    // row of the day, or starts that row. Throws Refusal (车辆租赁排名记录失败！) when refused.
    void recordranking(const QString &plate, const QDate &day, double hours, Money share);

private:
    QSqlQuery &m_update;
    QSqlQuery &m_insert;
};

// What a finished rental holds in the ranking rows: one rental, its hours and its share of the
// money on the row of each of its plates for the day it came back. It is worked out from the
// rental row as stored, the same way whenever it is needed: settlement and return on account add
// it, a modification that changes what it is worked from moves it, deletion takes it back, so
// the rows lose exactly what they gained.
struct RankedRental
{
    QStringList plates;
    QDate day;
    double hours = 0;
    Money share; // the money ranked (what was received, or the rent of a rental returned on
                 // account) divided by the number of plates

    // The contribution of the stored rental; nothing when it holds none: it is not settled or on
    // account, has not come back or lists no plate.
    static std::optional<RankedRental> of(Transaction &t, const QString &contractNumber);
    // Adds it to the rows (a missing row is started); takes it back from them.
    void add(Transaction &t) const;
    void takeBack(Transaction &t) const;

    bool operator==(const RankedRental &) const = default;
};

// A rental as return and settlement reads it.
struct RentalRecord : RentalTerms
{
    Money rentTotal;
    QVariant received;     // 实收金额, null when never written
    bool installments = false;
    QString state;
    QString handler;
    QString operatorName;
    QDate registerDate;

    // True when this (the rental as stored now) still has what a form computed its figures
    // from when it read loaded: state, renter, vehicles, period, rent and what was received.
    bool unchangedSince(const RentalRecord &loaded) const;
};

// The rental with this contract number; nothing when there is none. A database failure is a
// refusal (数据库发生异常导致操作失败！), not a missing rental.
Result<std::optional<RentalRecord>> findRental(const QString &number);
// The same where a failure may read as no rental (reprints).
std::optional<RentalRecord> readRental(const QString &number);
// Contract numbers of the rentals still open ("未结算" or "部分结算"), in number order; a failed
// read is refused (numbersFailedText), never an empty list.
Result<QStringList> openContractNumbers();
inline QString numbersFailedText() { return QStringLiteral("数据库发生异常，合同号列表读取失败！"); }

// The rent not yet paid by installments: 租金总计 − 实收金额 (租金总计 alone when 实收金额 is null).
Money unpaidRent(const RentalRecord &rental);

// Days of driving the mileage allowance counts: the agreed days when returned late, else the
// days driven so far, whole days only and at least 1.
int allowancedays(const QDateTime &start, const QDateTime &end, const QDateTime &now);
// The same for a rental by its contract number (1 when there is no such rental).
int allowancedays(const QString &contractNumber);

// What a vehicle's register says about its mileage at rental.
struct MileageTerms
{
    QVariant odometer;   // 里程 at rental, null when unknown
    QVariant dailyLimit; // 日限里程, null when none
    QVariant rate;       // 超里程罚金 in yuan per kilometre, null when none
};
MileageTerms mileageTerms(const QString &plate);
// Charge for the kilometres driven beyond limit × days, whole yuan; 0 when anything is unknown,
// the reading is not above 0 or the allowance was not exceeded.
Money penaltyFor(const MileageTerms &terms, double reading, int days);
// The penalty of a vehicle of the register.
Money mileagepenalty(const QString &plate, double reading, int days);

// The write-off: what is due beyond what was received, 0 when enough was received.
Money writeOff(Money due, Money received);

struct ReturnedVehicle
{
    QString plate;
    QVariant mileage; // the reading now; null when none was typed (the register is left alone)
};

// What return and settlement stores.
struct SettlementInput
{
    QString contractNumber;
    QDateTime returnTime;
    Money amountDue;    // still to pay: the rent less what was received before, with penalties
    Money writeOff;
    Money received;     // received now
    Money penaltyTotal;
    QString remark;     // written when not empty
    QList<ReturnedVehicle> vehicles;
    bool takeDeposit = false; // violation deposit
    Money depositAmount;
    QString operatorName;
    // The rental as the form read it: when given, a rental another workstation changed since
    // (a modification, a renewal, a payment) is refused, since the amounts were worked from it.
    std::optional<RentalRecord> loaded;
    // The vehicles' condition at return, written with the settlement; none when the shop does
    // not record it. Its fuel and damage charges are part of amountDue already.
    QList<Condition::VehicleCondition> conditions;
};

// Return and settlement, each in one transaction: a refusal leaves the rental as it was and
// answers the message to show.
class Settlement
{
public:
    // Settles the rental ("已结算"): amounts, installment row of what was received now when
    // paid in installments (none when nothing was), vehicles freed with their mileage, ranking
    // rows sharing everything received, and the violation deposit when taken. The amount due is
    // what was still to pay: 租金总计 becomes it plus what installments brought in before, so
    // that the contract keeps its whole rent. Received now below 0 is refused.
    static Outcome settlerental(const SettlementInput &input);
    // Returns the vehicles and leaves the rent owed ("挂帐"): no installment row and no deposit;
    // 租金总计 as in settlement, 实收金额 what installments brought in before (0 without), and the
    // ranking rows share the rent.
    static Outcome returnonaccount(const SettlementInput &input);

    static QString notFoundText() { return QStringLiteral("结算失败！重新输入合同号！"); }
    static QString failedText() { return QStringLiteral("数据库发生异常导致操作失败！"); }
    static QString rankingFailedText() { return QStringLiteral("车辆租赁排名记录失败！"); }
    static QString onAccountText()
    {
        return QStringLiteral("该合同已经挂帐，挂帐的租金请通过挂帐结算付清！");
    }
    // Why a return at returned cannot be recorded for a rental that started at start (before
    // the start, or later than now); empty when it can.
    static QString returnTimeRefusal(const QDateTime &start, const QDateTime &returned, const QDateTime &now);
    static QString settledText() { return QStringLiteral("该合同号所属的租赁合同已经结算，无需再次结算！"); }
    static QString changedText() { return QStringLiteral("该合同刚被其他操作员修改，请您重新读取后再结算！"); }
    static QString negativeReceivedText() { return QStringLiteral("实收金额不能小于0，请您重新输入！"); }

private:
    static Outcome finish(const SettlementInput &input, bool onAccount);
};
