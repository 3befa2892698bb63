#include "vehicleprofit.h"
#include "carcosts.h"
#include "session.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace VehicleProfit {

namespace {

struct Term
{
    QString alias;
    QStringList amounts; // summed expressions, one column each
    QString table;
    QString key;
    QString dateColumn;
    bool textDate = false; // the ranking rows keep their day as "yyyy-MM-dd" text
};

const QList<Term> &terms()
{
    static const QList<Term> all{{QStringLiteral("rk"), {QStringLiteral("租金"), QStringLiteral("时长")},
                                     QStringLiteral("租赁排名"), QStringLiteral("车牌号"), QStringLiteral("记录日期"), true},
        {QStringLiteral("fu"), {QStringLiteral("总费用")}, QStringLiteral("加油登记"), QStringLiteral("车牌号"),
            QStringLiteral("加油日期")},
        {QStringLiteral("sv"), {QStringLiteral("费用")}, QStringLiteral("车辆保养"), QStringLiteral("车牌号"),
            QStringLiteral("保养日期")},
        {QStringLiteral("rp"), {QStringLiteral("总费用")}, QStringLiteral("维修登记"), QStringLiteral("车牌号"),
            QStringLiteral("维修日期")},
        {QStringLiteral("vi"), {QStringLiteral("罚款金额")}, QStringLiteral("违章登记"), QStringLiteral("车牌号"),
            QStringLiteral("违章日期")},
        {QStringLiteral("ac"), {QStringLiteral("coalesce(损失总额, 0) - coalesce(保险赔偿, 0)")}, QStringLiteral("事故登记"),
            QStringLiteral("车牌号"), QStringLiteral("事发日期")}};
    return all;
}

// a × b ÷ c in units, rounded half away from zero.
std::int64_t scaled(std::int64_t a, std::int64_t b, std::int64_t c)
{
    const __int128 product = static_cast<__int128>(a) * b;
    const __int128 half = c / 2;
    const __int128 q = product >= 0 ? (product + half) / c : (product - half) / c;
    return static_cast<std::int64_t>(q);
}

} // namespace

std::optional<Money> Row::profitPerDay() const
{
    if (hours <= 0)
        return std::nullopt;
    return Money::fromDouble(profit().toDouble() * 24.0 / hours);
}

void Totals::add(const Row &row)
{
    sum.rent += row.rent;
    sum.hours += row.hours;
    sum.fuel += row.fuel;
    sum.servicing += row.servicing;
    sum.repair += row.repair;
    sum.insurance += row.insurance;
    sum.fines += row.fines;
    sum.accidents += row.accidents;
}

SqlStatement sumterms(const Period &period)
{
    const TBast &b = Session::bast();
    SqlStatement s;
    QStringList columns{QStringLiteral("v.车牌号 as carnum")};
    QString joins;
    for (const Term &t : terms()) {
        const QString where = period ? QStringLiteral(" where ") + period->condition(t.dateColumn, s, !t.textDate) : QString();
        QStringList sums;
        for (int i = 0; i < t.amounts.size(); ++i) {
            sums << b.nullsum(t.amounts.at(i)) + QStringLiteral(" as a%1").arg(i);
            columns << b.nullzero(t.alias + QStringLiteral(".a%1").arg(i));
        }
        joins += QStringLiteral(" left join (select %1 as k, %2 from %3%4 group by %1) %5 on %5.k = v.车牌号")
                     .arg(t.key, sums.join(QStringLiteral(", ")), t.table, where, t.alias);
    }
    s.sql = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from 车辆档案 v") + joins
        + QStringLiteral(" order by 1");
    return s;
}

SqlStatement policies(const Period &period)
{
    SqlStatement s;
    s.sql = QStringLiteral("select 上保车辆, 交纳保金, 投保日期, 停保日期 from 车辆保险 where 交纳保金 is not null");
    if (period) {
        // Begun before the period ends, and either still covering at its start or without a
        // later stop (those count on their first day).
        const TBast &b = Session::bast();
        s.sql += QStringLiteral(" and 投保日期 < :until and (停保日期 > :first or 停保日期 is null or 停保日期 <= 投保日期)");
        s.bind(QStringLiteral(":until"), b.dateValue(period->last.addDays(1)));
        s.bind(QStringLiteral(":first"), b.dateValue(period->first));
    }
    return s;
}

Money premiumShare(Money premium, const QDate &from, const QDate &until, const Period &period)
{
    if (!from.isValid())
        return period ? Money() : premium;
    if (!period)
        return premium;
    const QDate after = period->last.addDays(1);
    if (!until.isValid() || until <= from)
        return from >= period->first && from < after ? premium : Money();
    const QDate start = std::max(from, period->first);
    const QDate end = std::min(until, after);
    if (start >= end)
        return Money();
    return Money::fromUnits(scaled(premium.units(), start.daysTo(end), from.daysTo(until)));
}

Result<QList<Row>> rows(const Period &period)
{
    bool ok = false;
    QSqlQuery query = sumterms(period).run(Session::db(), &ok);
    if (!ok)
        return Outcome::refused(failedText(), query.lastError().text());
    QList<Row> result;
    QHash<QString, int> index;
    while (query.next()) {
        Row r;
        r.plate = query.value(0).toString().trimmed();
        r.rent = CarCosts::summedMoney(query.value(1));
        r.hours = query.value(2).toDouble();
        r.fuel = CarCosts::summedMoney(query.value(3));
        r.servicing = CarCosts::summedMoney(query.value(4));
        r.repair = CarCosts::summedMoney(query.value(5));
        r.fines = CarCosts::summedMoney(query.value(6));
        r.accidents = CarCosts::summedMoney(query.value(7));
        index.insert(r.plate, int(result.size()));
        result << r;
    }
    if (query.lastError().isValid())
        return Outcome::refused(failedText(), query.lastError().text());

    QSqlQuery cover = policies(period).run(Session::db(), &ok);
    if (!ok)
        return Outcome::refused(failedText(), cover.lastError().text());
    while (cover.next()) {
        const auto row = index.constFind(cover.value(0).toString().trimmed());
        if (row == index.cend())
            continue;
        result[*row].insurance
            += premiumShare(CarCosts::summedMoney(cover.value(1)), SqlRead::date(cover.value(2)), SqlRead::date(cover.value(3)), period);
    }
    if (cover.lastError().isValid())
        return Outcome::refused(failedText(), cover.lastError().text());

    std::sort(result.begin(), result.end(), [](const Row &a, const Row &b) {
        if (a.profit() != b.profit())
            return a.profit() > b.profit();
        return a.plate < b.plate;
    });
    // The ten lowest, never more than half the list: in a small shop not every vehicle is a warning.
    const qsizetype marked = std::min<qsizetype>(10, result.size() / 2);
    for (qsizetype i = result.size() - marked; i < result.size(); ++i)
        result[i].leastProfitable = true;
    return result;
}

DayRange thisYear(const QDate &today) { return {QDate(today.year(), 1, 1), today}; }

} // namespace VehicleProfit
