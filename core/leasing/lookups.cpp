/*
 * Looks up renters and vehicles on the session's connection and works out rents and deposits. Two
 * private queries, one for renters and one for vehicles, fetch at most two rows, and the public
 * functions turn the row count and flags into a verdict or an optional row. Quoting reads a
 * vehicle's prices first and leaves the arithmetic to quoteFromPrices, which needs no database. A
 * failed query yields no rows or zero prices, so callers get the same answer as for an unknown
 * number or plate.
 */
#include "lookups.h"
#include "session.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

RenterTable RenterTable::of(bool member)
{
    if (member)
        return {QStringLiteral("会员档案"), QStringLiteral("会员编号")};
    return {QStringLiteral("客户档案"), QStringLiteral("客户编号")};
}

QString RenterTable::kindText(bool member) { return member ? QStringLiteral("会员") : QStringLiteral("普通"); }

bool RenterTable::isMemberKind(const QString &kindText) { return kindText.trimmed() == QStringLiteral("会员"); }

namespace {

// Reads by position, so the order here must follow the column list selected in renters().
RenterRow renterFrom(const QSqlQuery &query)
{
    RenterRow row;
    row.number = query.value(0).toString();
    row.name = query.value(1).toString();
    row.sex = query.value(2).toString();
    row.document = query.value(3).toString();
    row.documentNumber = query.value(4).toString();
    row.phone = query.value(5).toString();
    row.email = query.value(6).toString();
    row.blacklisted = SqlRead::yes(query.value(7));
    return row;
}

// The first two renters matching the number, equal or contained.
QList<RenterRow> renters(bool member, const QString &number, bool exact)
{
    const RenterTable t = RenterTable::of(member);
    QSqlQuery query(Session::db());
    // Two rows are enough for matchrenter to tell a single hit from several, however many there
    // are.
    query.prepare(QStringLiteral("select %1, 姓名, 性别, 证件, 证件号码, 联系电话, 电子信箱, 黑名单 from %2 where ").arg(t.numberColumn, t.table)
                  + (exact ? t.numberColumn + QStringLiteral(" = :n") : Session::bast().containsCondition(t.numberColumn, QStringLiteral(":n")))
                  + QStringLiteral(" order by %1 limit 2").arg(t.numberColumn));
    // The bound value must follow the same exact flag as the condition above: the plain number for
    // equality, or the dialect's containsValue for its containsCondition.
    query.bindValue(QStringLiteral(":n"), exact ? QVariant(number) : Session::bast().containsValue(number));
    QList<RenterRow> rows;
    if (query.exec())
        while (query.next())
            rows << renterFrom(query);
    return rows;
}

// Positions follow the select in vehicles(); a column added there must go at the end or be
// renumbered here.
VehicleRow vehicleFrom(const QSqlQuery &query)
{
    VehicleRow row;
    row.plate = query.value(0).toString();
    row.type = query.value(1).toString();
    row.name = query.value(2).toString();
    row.color = query.value(3).toString();
    row.mileage = query.value(4).isNull() ? QVariant() : QVariant(query.value(4).toDouble());
    row.dailyLimit = query.value(5).isNull() ? QVariant() : QVariant(query.value(5).toDouble());
    // Trimmed because matchplate compares the status with whole words, and padding would make a
    // rented vehicle look free.
    row.status = query.value(6).toString().trimmed();
    row.photoPath = query.value(7).toString();
    return row;
}

// The first two vehicles whose plate equals or contains the text.
QList<VehicleRow> vehicles(const QString &plate, bool contained)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 车牌号, 车型, 车名, 颜色, 里程, 日限里程, 状态, 图片路径 from 车辆档案 where ")
                  + (contained ? Session::bast().containsCondition(QStringLiteral("车牌号"), QStringLiteral(":p"))
                               : QStringLiteral("车牌号 = :p"))
                  + QStringLiteral(" order by 车牌号 limit 2"));
    // The plate is bound as given; readVehicle trims it beforehand, and typedPlates hands out
    // trimmed plates.
    query.bindValue(QStringLiteral(":p"), contained ? Session::bast().containsValue(plate) : QVariant(plate));
    QList<VehicleRow> rows;
    if (query.exec())
        while (query.next())
            rows << vehicleFrom(query);
    return rows;
}

} // namespace

std::optional<RenterRow> readRenter(bool member, const QString &number)
{
    const QList<RenterRow> rows = renters(member, number.trimmed(), true);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

RenterMatch matchrenter(const QString &number, bool exact, bool member)
{
    RenterMatch match;
    const QString wanted = number.trimmed();
    if (wanted.isEmpty()) {
        match.verdict = RenterMatch::Empty;
        return match;
    }
    const QList<RenterRow> rows = renters(member, wanted, exact);
    if (rows.isEmpty())
        match.verdict = RenterMatch::None;
    else if (rows.size() > 1)
        match.verdict = RenterMatch::Several;
    else {
        // A blacklisted renter still comes with his row, so the caller can show who he is. With
        // several hits the row stays empty, as none of them is chosen.
        match.verdict = rows.first().blacklisted ? RenterMatch::Blacklisted : RenterMatch::One;
        match.row = rows.first();
    }
    return match;
}

std::optional<VehicleRow> readVehicle(const QString &plate)
{
    const QList<VehicleRow> rows = vehicles(plate.trimmed(), false);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QStringList typedPlates(const QString &text)
{
    if (!text.contains(QLatin1Char('/')))
        return {text.trimmed()};
    const QStringList pieces = text.split(QLatin1Char('/'));
    // n separators give n plates; the piece after the last "/" is not one.
    QStringList plates;
    // "A//" splits into "A", "" and "", so the result is A and an empty plate: empty pieces
    // between separators are kept. Reading stops after 100 plates.
    for (int i = 0; i < pieces.size() - 1 && plates.size() < 100; ++i)
        plates << pieces.at(i).trimmed();
    return plates;
}

PlateMatch matchplate(const QStringList &listed, const QString &plate, bool checkstatus)
{
    PlateMatch match;
    const QList<VehicleRow> found = vehicles(plate, checkstatus);
    if (found.isEmpty())
        return match;
    // Several hits leave the vehicle at its defaults; from here on exactly one was found and is
    // handed back with the verdict.
    if (found.size() > 1) {
        match.verdict = PlateMatch::Several;
        return match;
    }
    match.vehicle = found.first();
    // Tested before the status, so a vehicle that is both listed and rented answers Listed. The
    // found plate is trimmed but the entries of listed are not, so they must come trimmed.
    if (listed.contains(match.vehicle.plate.trimmed()))
        match.verdict = PlateMatch::Listed;
    else if (checkstatus && match.vehicle.status == QStringLiteral("预租"))
        match.verdict = PlateMatch::Booked;
    else if (checkstatus && match.vehicle.status == QStringLiteral("租出"))
        match.verdict = PlateMatch::Rented;
    else
        match.verdict = PlateMatch::Free;
    return match;
}

QStringList rateModes()
{
    return {QStringLiteral("时租"), QStringLiteral("日租"), QStringLiteral("月租"), QStringLiteral("年租")};
}

float quoteFromPrices(const RatePrices &prices, const QString &mode, const QDateTime &start, const QDateTime &end)
{
    // Both ends are taken to the minute; the period is a real number of days.
    const QDateTime from = start.addSecs(-start.time().second());
    const QDateTime to = end.addSecs(-end.time().second());
    // From 08:00:30 to 20:00:10 the next day counts as 08:00 to 20:00, which is 129600 seconds or
    // 1.5 days. 时租 at 10 then gives 36 × 10 = 360, and 日租 at 200 gives 300.
    const double days = static_cast<double>(from.secsTo(to)) / 86400.0;
    if (mode == QStringLiteral("时租")) {
        const float hours = static_cast<float>(days * 24.0);
        return hours * prices.hourly;
    }
    const float d = static_cast<float>(days);
    if (mode == QStringLiteral("日租"))
        return d * prices.daily;
    // The monthly price is multiplied by days, not by months: 45 days at 150 quote 6750. The
    // yearly one works the same way.
    if (mode == QStringLiteral("月租"))
        return d * prices.monthly;
    if (mode == QStringLiteral("年租"))
        return d * prices.yearly;
    return 0.0f;
}

float quoterent(const QString &plate, const QString &mode, const QDateTime &start, const QDateTime &end)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 时租价格, 日租价格, 月租价格, 年租价格 from 车辆档案 where 车牌号 = :p"));
    query.bindValue(QStringLiteral(":p"), plate.trimmed());
    RatePrices prices;
    // Without a row the prices keep their zeros, so any mode quotes 0.
    if (query.exec() && query.next()) {
        prices.hourly = static_cast<float>(query.value(0).toDouble());
        prices.daily = static_cast<float>(query.value(1).toDouble());
        prices.monthly = static_cast<float>(query.value(2).toDouble());
        prices.yearly = static_cast<float>(query.value(3).toDouble());
    }
    return quoteFromPrices(prices, mode, start, end);
}

double cardeposit(const QString &plate)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 租车押金 from 车辆档案 where 车牌号 = :p"));
    query.bindValue(QStringLiteral(":p"), plate.trimmed());
    // The deposit column is read as a number, so a null deposit gives 0 just as an unknown plate
    // does.
    if (query.exec() && query.next())
        return query.value(0).toDouble();
    return 0.0;
}

// For example 2.5 becomes 3 and -2.5 becomes -3, while 2.4 becomes 2.
Money wholeYuan(double amount) { return Money::fromDouble(std::round(amount)); }
