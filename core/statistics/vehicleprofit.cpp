/*
 * Works out what each vehicle earned and cost over a period and ranks the vehicles by profit. rows
 * first reads one row per registered vehicle with its summed costs, then makes three more passes
 * that add rental hours and rent, instalment payments and insurance premiums to those rows. The
 * passes find their row through an index from plate to list position, so the list must not be
 * reordered until they are done. Money and hours of plates outside the register are left out.
 */
#include "vehicleprofit.h"
#include "carcosts.h"
#include "helpers.h"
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
    QString amount; // summed expression
    QString table;
    QString key;
    QString dateColumn;
    QString filter; // a further condition on the table's rows, or empty
};

// The extra expenses of a vehicle are the rows of kind 支出 (bound as :kind).
const QList<Term> &terms()
{
    // The order is fixed: rows() reads the sums by position as fuel, servicing, repair, fines,
    // accidents and extra.
    static const QList<Term> all{
        {QStringLiteral("fu"), QStringLiteral("总费用"), QStringLiteral("加油登记"), QStringLiteral("车牌号"), QStringLiteral("加油日期")},
        {QStringLiteral("sv"), QStringLiteral("费用"), QStringLiteral("车辆保养"), QStringLiteral("车牌号"), QStringLiteral("保养日期")},
        {QStringLiteral("rp"), QStringLiteral("总费用"), QStringLiteral("维修登记"), QStringLiteral("车牌号"), QStringLiteral("维修日期")},
        {QStringLiteral("vi"), QStringLiteral("罚款金额"), QStringLiteral("违章登记"), QStringLiteral("车牌号"), QStringLiteral("违章日期")},
        // A payout above the loss is no income of the vehicle: each accident costs at least 0.
        {QStringLiteral("ac"),
            QStringLiteral("case when coalesce(损失总额, 0) > coalesce(保险赔偿, 0) then coalesce(损失总额, 0) - coalesce(保险赔偿, 0) "
                           "else 0 end"),
            QStringLiteral("事故登记"), QStringLiteral("车牌号"), QStringLiteral("事发日期")},
        {QStringLiteral("ex"), QStringLiteral("金额"), QStringLiteral("额外收支"), QStringLiteral("涉及车辆"), QStringLiteral("日期"),
            QStringLiteral("收支类型 = :kind")}};
    return all;
}

// Adds a contract's money to its vehicles, shared equally to the ten-thousandth: the first
// vehicles of the list take the units that do not divide, so the shares add up to the amount.
void share(QList<Row> &rows, const QHash<QString, int> &index, const QStringList &plates, Money amount)
{
    if (plates.isEmpty() || amount.isZero())
        return;
    // Sharing 10.0000 among three vehicles splits 100000 units into 33333 each with 1 left over,
    // so the first vehicle gets 3.3334 and the others 3.3333.
    const std::int64_t n = plates.size();
    const std::int64_t each = amount.units() / n;
    const std::int64_t rest = amount.units() % n; // same sign as the amount
    for (std::int64_t i = 0; i < n; ++i) {
        const auto row = index.constFind(plates.at(int(i)));
        // The share of an unregistered plate is dropped, not passed on to the contract's other
        // vehicles.
        if (row == index.cend())
            continue;
        // Integer division truncates towards zero, so a negative amount leaves a negative rest and
        // the first vehicles take one unit less each.
        const std::int64_t extra = i < std::abs(rest) ? (rest < 0 ? -1 : 1) : 0;
        rows[*row].rent += Money::fromUnits(each + extra);
    }
}

// a × b ÷ c in units, rounded half away from zero.
std::int64_t scaled(std::int64_t a, std::int64_t b, std::int64_t c)
{
    // The product is formed in 128 bits because a large premium times a number of days could
    // overflow 64.
    const __int128 product = static_cast<__int128>(a) * b;
    const __int128 half = c / 2;
    // Division cuts towards zero, so half the divisor is added away from zero first: 7 ÷ 2 becomes
    // 8 ÷ 2 = 4, and -7 ÷ 2 becomes -4. This relies on c being positive, which holds for the day
    // count premiumShare passes.
    const __int128 q = product >= 0 ? (product + half) / c : (product - half) / c;
    return static_cast<std::int64_t>(q);
}

} // namespace

std::optional<Money> Row::profitPerDay() const
{
    // Too short a rental time gives no daily figure, and the test also comes before the division
    // by hours.
    if (rentedDays() < 1)
        return std::nullopt;
    // The actual hours count, not whole days: a profit of 300 over 36 hours is 200 per day.
    return Money::fromDouble(profit().toDouble() * 24.0 / hours);
}

// The fields are summed one by one, so a field added to Row stays out of the totals until it is
// added here.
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
    sum.extra += row.extra;
}

// Vehicles without any cost stay in the result, because the later passes in rows() can only add to
// a vehicle that already has a row.
SqlStatement sumterms(const Period &period)
{
    const TBast &b = Session::bast();
    SqlStatement s;
    QStringList columns{QStringLiteral("v.车牌号 as carnum")};
    QString joins;
    for (const Term &t : terms()) {
        QStringList where;
        if (!t.filter.isEmpty()) {
            where << t.filter;
            // The name and value are fixed, so a filter in the list of terms has to be written for
            // :kind.
            s.bind(QStringLiteral(":kind"), QStringLiteral("支出"));
        }
        if (period)
            where << period->condition(t.dateColumn, s);
        columns << b.nullzero(t.alias + QStringLiteral(".a0"));
        joins += QStringLiteral(" left join (select %1 as k, %2 as a0 from %3%4 group by %1) %5 on %5.k = v.车牌号")
                     .arg(t.key, b.nullsum(t.amount), t.table,
                         where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and ")), t.alias);
    }
    s.sql = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from 车辆档案 v") + joins
        + QStringLiteral(" order by 1");
    return s;
}

// Rentals are placed in the period by their actual return. Contracts settled by instalments are
// listed for their hours, but with a null amount, since their money comes from installments();
// counting it here as well would double it.
SqlStatement returnedRentals(const Period &period)
{
    const TBast &b = Session::bast();
    SqlStatement s;
    // The account statistics count 实收金额 of the rentals whose 分期结算 is false.
    s.sql = QStringLiteral("select 车牌号, %1, case when 分期结算 = :installments then 实收金额 else null end from 车辆出租 where ")
                .arg(b.hoursBetween(QStringLiteral("租车时间"), QStringLiteral("实际还车时间")));
    s.bind(QStringLiteral(":installments"), b.boolValue(false));
    // A missing return time fails the range test as well, so rentals still out are left out with
    // or without a period.
    s.sql += period ? period->condition(QStringLiteral("实际还车时间"), s) : QStringLiteral("实际还车时间 is not null");
    return s;
}

// Each payment counts on its own settlement date, whatever the state of the rental; the join
// supplies the contract's plates.
SqlStatement installments(const Period &period)
{
    SqlStatement s;
    s.sql = QStringLiteral("select r.车牌号, i.结算金额 from 分期结算 i join 车辆出租 r on r.合同号 = i.关联合同");
    if (period)
        s.sql += QStringLiteral(" where ") + period->condition(QStringLiteral("i.结算日期"), s);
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
        // This only narrows the candidates, and premiumShare decides the amount. For May, a policy
        // that began in April with its stop on the same day passes here but then contributes 0.
        s.sql += QStringLiteral(" and 投保日期 < :until and (停保日期 > :first or 停保日期 is null or 停保日期 <= 投保日期)");
        s.bind(QStringLiteral(":until"), b.dateValue(period->last.addDays(1)));
        s.bind(QStringLiteral(":first"), b.dateValue(period->first));
    }
    return s;
}

// Spreads a premium evenly over the days from its start up to, but not including, its stop day,
// and returns the part falling in the period.
Money premiumShare(Money premium, const QDate &from, const QDate &until, const Period &period)
{
    // Without a start date the premium cannot be placed in time, so it counts only in the figures
    // for all history.
    if (!from.isValid())
        return period ? Money() : premium;
    if (!period)
        return premium;
    const QDate after = period->last.addDays(1);
    // Without a later stop there is nothing to spread over, so the whole premium falls on the
    // first day.
    if (!until.isValid() || until <= from)
        return from >= period->first && from < after ? premium : Money();
    const QDate start = std::max(from, period->first);
    const QDate end = std::min(until, after);
    if (start >= end)
        return Money();
    // A premium of 3650 from 2023-01-01 to 2024-01-01 covers 365 days; May 2023 overlaps 31 of
    // them and gets 310.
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
        // Plates are trimmed here and in the policy pass, so stray blanks do not keep a vehicle
        // from being found.
        r.plate = query.value(0).toString().trimmed();
        r.fuel = CarCosts::summedMoney(query.value(1));
        r.servicing = CarCosts::summedMoney(query.value(2));
        r.repair = CarCosts::summedMoney(query.value(3));
        r.fines = CarCosts::summedMoney(query.value(4));
        r.accidents = CarCosts::summedMoney(query.value(5));
        r.extra = CarCosts::summedMoney(query.value(6));
        index.insert(r.plate, int(result.size()));
        result << r;
    }
    if (query.lastError().isValid())
        return Outcome::refused(failedText(), query.lastError().text());

    QSqlQuery returned(Session::db());
    // Forward-only mode has to be set before the query is executed, which is why this statement is
    // prepared and executed by hand instead of through run().
    returned.setForwardOnly(true);
    if (!returnedRentals(period).prepare(returned) || !returned.exec())
        return Outcome::refused(failedText(), returned.lastError().text());
    while (returned.next()) {
        const QStringList plates = PlateList::split(returned.value(0).toString());
        const double hours = returned.value(1).toDouble();
        // Hours are not divided: a 48-hour contract for two vehicles gives each the full 48 hours,
        // but half the rent.
        for (const QString &plate : plates) {
            const auto row = index.constFind(plate);
            if (row != index.cend())
                result[*row].hours += hours;
        }
        share(result, index, plates, CarCosts::summedMoney(returned.value(2)));
    }
    if (returned.lastError().isValid())
        return Outcome::refused(failedText(), returned.lastError().text());

    QSqlQuery paid = installments(period).run(Session::db(), &ok);
    if (!ok)
        return Outcome::refused(failedText(), paid.lastError().text());
    while (paid.next())
        share(result, index, PlateList::split(paid.value(0).toString()), CarCosts::summedMoney(paid.value(1)));
    // Each pass checks for an error after its loop, since figures from a broken read would look
    // like a lower profit or cost.
    if (paid.lastError().isValid())
        return Outcome::refused(failedText(), paid.lastError().text());

    QSqlQuery cover = policies(period).run(Session::db(), &ok);
    if (!ok)
        return Outcome::refused(failedText(), cover.lastError().text());
    while (cover.next()) {
        const auto row = index.constFind(cover.value(0).toString().trimmed());
        if (row == index.cend())
            continue;
        // A policy names a single vehicle, so its plate text is not split as a contract's is.
        result[*row].insurance
            += premiumShare(CarCosts::summedMoney(cover.value(1)), SqlRead::date(cover.value(2)), SqlRead::date(cover.value(3)), period);
    }
    if (cover.lastError().isValid())
        return Outcome::refused(failedText(), cover.lastError().text());

    // Sorting comes last because it makes the positions in index stale. Equal profits are ordered
    // by plate, which keeps the ranking the same from run to run.
    std::sort(result.begin(), result.end(), [](const Row &a, const Row &b) {
        if (a.profit() != b.profit())
            return a.profit() > b.profit();
        return a.plate < b.plate;
    });
    // The ten lowest, never more than half the list: in a small shop not every vehicle is a warning.
    const qsizetype marked = std::min<qsizetype>(10, result.size() / 2);
    // The list is in descending order, so the lowest profits are at its end. Of 25 vehicles 10 are
    // marked, of 7 just 3, and a single vehicle is not marked.
    for (qsizetype i = result.size() - marked; i < result.size(); ++i)
        result[i].leastProfitable = true;
    return result;
}

DayRange thisYear(const QDate &today) { return {QDate(today.year(), 1, 1), today}; }

} // namespace VehicleProfit
