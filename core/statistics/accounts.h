#pragma once

#include "money.h"
#include "outcome.h"
#include "statperiod.h"

#include <QList>
#include <QPair>
#include <QString>

// The account statistics of a period: what the rentals, deposits, extra entries and the fleet's
// registers recorded, summed by the database and combined in exact money arithmetic.
struct AccountFigures
{
    Money rent;             // 租金总计: rent of returned rentals not paid in installments + installments
    Money rentalDeposit;    // 租车押金
    Money bookingDeposit;   // 预租押金 (open bookings only)
    Money violationDeposit; // 违章押金 paid
    Money deposits;         // 押金总计
    Money deducted;         // 扣除押金
    Money refunded;         // 返还押金: processed violation deposits less deductions, deposits of settled rentals
    Money extraExpense;     // 额外支出
    Money extraIncome;      // 额外收入
    Money fuel;             // 加油支出
    Money repair;           // 维修支出
    Money servicing;        // 保养支出
    Money insurance;        // 交纳保金
    Money fines;            // 违章罚金
    Money accidents;        // 事故损失
    Money income;           // 收入总计 = 押金总计 + 租金总计 + 额外收入 (deposits included, as the counter reads it)
    Money expense;          // 支出总计
    Money profit;           // 利润总计 = 收入总计 − 支出总计 − 押金总计: deposits never change it

    // The figures with their captions in the order of the chart.
    QList<QPair<QString, Money>> chartOrder() const;
};

namespace Accounts {

// Sums every figure for the period (all history without one). A row without its date counts
// in all history only. When any sum fails the whole run is refused, so that no figure of a
// partial run is shown or printed.
Result<AccountFigures> accountstatistics(const Period &period);

inline QString failedText() { return QStringLiteral("数据库发生异常，账目统计失败！"); }

} // namespace Accounts
