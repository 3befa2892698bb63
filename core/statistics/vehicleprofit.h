#pragma once

#include "money.h"
#include "outcome.h"
#include "sqlstatement.h"
#include "statperiod.h"

#include <QDate>
#include <QList>
#include <QString>

// What each vehicle of the register earned over a period: its rent less what it cost.
//
// Rent is what the rankings record for the vehicle (its share of each settled or on-account
// contract, counted on the return day), so that both lists agree. Costs are fuel, servicing,
// repair, violation fines and accidents (loss less the insurer's payout) by their day, and
// insurance premiums spread by day over their cover, from 投保日期 up to (not including)
// 停保日期; a policy without a later stop day counts whole on its first day.
namespace VehicleProfit {

struct Row
{
    QString plate;
    Money rent;
    double hours = 0; // rented hours of the contracts counted in rent
    Money fuel;
    Money servicing;
    Money repair;
    Money insurance;
    Money fines;
    Money accidents;
    bool leastProfitable = false; // one of the ten lowest profits (at most half the list)

    Money costs() const { return fuel + servicing + repair + insurance + fines + accidents; }
    Money profit() const { return rent - costs(); }
    double rentedDays() const { return hours / 24.0; }
    // Profit per rented day; nothing when the vehicle was not rented.
    std::optional<Money> profitPerDay() const;
};

struct Totals
{
    Row sum; // plate empty

    void add(const Row &row);
};

// The one statement of rent, hours and the costs summed in the database: every vehicle of the
// register, one row each, in plate order; carnum is the plate.
SqlStatement sumterms(const Period &period);
// The one statement of the insurance policies whose cover meets the period (all when none).
SqlStatement policies(const Period &period);

// A premium's share of a period: premium × days of cover in the period ÷ days of cover,
// rounded to the ten-thousandth half away from zero. Without a period, or a policy without a
// later stop, the premium counts whole when its first day lies in the period.
Money premiumShare(Money premium, const QDate &from, const QDate &until, const Period &period);

// Every vehicle of the register, most profitable first (plate breaking ties), the ten least
// profitable marked (at most half the list); refused when the database refuses a statement.
Result<QList<Row>> rows(const Period &period);

// This year from 1 January up to today.
DayRange thisYear(const QDate &today = QDate::currentDate());

inline QString failedText() { return QStringLiteral("数据库发生异常，统计失败！"); }

} // namespace VehicleProfit
