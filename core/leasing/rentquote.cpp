/*
 * Reads a vehicle's prices from the register and turns them into quote lines for one rate mode and
 * period. Each line is computed once, when the vehicle is added, and the totals are sums over the
 * stored lines. Mode and period are fixed at construction, so a change of either needs a new quote
 * built from the same rates, as of() does.
 */
#include "rentquote.h"
#include "session.h"

#include <QSqlError>
#include <QSqlQuery>

Result<VehicleRates> readVehicleRates(const QString &plate)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 时租价格, 日租价格, 月租价格, 年租价格, 租车押金 from 车辆档案 where 车牌号 = :p"));
    query.bindValue(QStringLiteral(":p"), plate.trimmed());
    if (!query.exec())
        return Outcome::refused(QStringLiteral("数据库发生异常，车辆价格读取失败！"), query.lastError().text());
    VehicleRates rates;
    rates.plate = plate.trimmed();
    if (query.next()) {
        // Prices are kept and multiplied in single precision, as the register has always quoted.
        rates.prices.hourly = static_cast<float>(query.value(0).toDouble());
        rates.prices.daily = static_cast<float>(query.value(1).toDouble());
        rates.prices.monthly = static_cast<float>(query.value(2).toDouble());
        rates.prices.yearly = static_cast<float>(query.value(3).toDouble());
        rates.deposit = query.value(4).toDouble();
    }
    return rates;
}

RentQuote::RentQuote(const QString &mode, const QDateTime &start, const QDateTime &end)
    : m_mode(mode.trimmed()), m_start(start), m_end(end)
{ }

RentQuote RentQuote::of(const QString &mode, const QDateTime &start, const QDateTime &end, const QList<VehicleRates> &vehicles)
{
    RentQuote quote(mode, start, end);
    for (const VehicleRates &vehicle : vehicles)
        quote.add(vehicle);
    return quote;
}

RentQuote::Line RentQuote::lineOf(const VehicleRates &vehicle) const
{
    // Both amounts are rounded per vehicle, before any summing, so deposit() and rent() equal the
    // sum of the lines as shown.
    return {
        vehicle.plate.trimmed(), wholeYuan(vehicle.deposit), wholeYuan(quoteFromPrices(vehicle.prices, m_mode, m_start, m_end))};
}

void RentQuote::add(const VehicleRates &vehicle)
{
    // Dropping the old line first means a vehicle quoted again moves to the end of the list.
    remove(vehicle.plate);
    m_lines << lineOf(vehicle);
}

void RentQuote::remove(const QString &plate)
{
    // lineOf() stores plates trimmed, so trimming the argument is enough for an exact match.
    const QString key = plate.trimmed();
    m_lines.removeIf([&](const Line &line) { return line.plate == key; });
}

Money RentQuote::deposit() const
{
    Money sum;
    for (const Line &line : m_lines)
        sum += line.deposit;
    return sum;
}

Money RentQuote::rent() const
{
    Money sum;
    for (const Line &line : m_lines)
        sum += line.rent;
    return sum;
}

Money RentQuote::rentOf(const QString &plate) const
{
    for (const Line &line : m_lines)
        if (line.plate == plate.trimmed())
            return line.rent;
    return Money();
}
