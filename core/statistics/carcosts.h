#pragma once

#include "money.h"
#include "outcome.h"
#include "sqlstatement.h"
#include "statperiod.h"

#include <QList>
#include <QString>

// What each vehicle of the register cost over a period: fuel, servicing, repair, insurance
// premiums and extra expenses booked against it.
namespace CarCosts {

// A sum as the database answers it: the embedded file may give the exact decimal text, which is
// read as such; anything else as a number.
Money summedMoney(const QVariant &value);

struct Row
{
    QString plate;
    Money fuel;
    Money servicing;
    Money repair;
    Money insurance;
    Money extra;
};

struct Totals
{
    Money fuel;
    Money servicing;
    Money repair;
    Money insurance;
    Money extra;

    void add(const Row &row);
    Money all() const { return fuel + servicing + repair + insurance + extra; }
};

// The one statement: every vehicle of the register with at least one cost above 0 (or only the
// vehicle with the plate), ordered by fuel, servicing, repair, insurance and extra, each descending.
// Its first column is carnum, the plate.
SqlStatement sumcarcosts(const Period &period, const QString &plate = {});
// Its rows; refused when the database refuses the statement.
Result<QList<Row>> rows(const SqlStatement &statement);

// "1234.5", "80", "0.25": the shortest text of an amount.
QString shortText(Money amount);
// "2024-05-01至2024-05-31", or "所有历史记录" without a period.
QString rangeText(const Period &period);

inline QString failedText() { return QStringLiteral("数据库发生异常，统计失败！"); }

} // namespace CarCosts
