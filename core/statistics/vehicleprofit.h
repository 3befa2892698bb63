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
// Rent is counted as the account statistics count it, so that the total of the list is their
// 租金总计 (for the vehicles of the register): the amount received (实收金额) of each rental
// not paid in installments, on its return day, and each installment on its payment day; a
// rental on account counts once paid off, with what was received. A contract's money is
// shared equally among its vehicles, to the ten-thousandth (the first vehicles take what does
// not divide). Rented days are those of the rentals returned in the period, whatever was paid.
// Costs are fuel, servicing, repair, violation fines, accidents (loss less the insurer's
// payout, never below 0 for one accident) and the extra expenses booked on the vehicle, by
// their day, and insurance premiums spread by day over their cover, from 投保日期 up to (not
// including) 停保日期; a policy without a later stop day counts whole on its first day.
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
    Money extra; // 额外支出 booked on the vehicle
    bool leastProfitable = false; // one of the ten lowest profits (at most half the list)

    Money costs() const { return fuel + servicing + repair + insurance + fines + accidents + extra; }
    Money profit() const { return rent - costs(); }
    double rentedDays() const { return hours / 24.0; }
    // Profit per rented day; nothing under one rented day, where it would mean little.
    std::optional<Money> profitPerDay() const;
};

struct Totals
{
    Row sum; // plate empty

    void add(const Row &row);
};

// The one statement of the costs summed in the database: every vehicle of the register, one
// row each, in plate order; carnum is the plate.
SqlStatement sumterms(const Period &period);
// The rentals returned in the period: plate list, rented hours, and the amount received when
// it counts on the return day (not paid in installments), else null.
SqlStatement returnedRentals(const Period &period);
// The installments paid in the period with the plate list of their contract.
SqlStatement installments(const Period &period);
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

// What the form says about the rent it shows.
inline QString rentBasisText()
{
    return QStringLiteral("租金收入按实收金额计，与账目统计相同：还车日期在统计范围内的实收租金，分期付款按结算日期计入，挂帐租金付清后按实收计入。");
}

inline QString failedText() { return QStringLiteral("数据库发生异常，统计失败！"); }

} // namespace VehicleProfit
