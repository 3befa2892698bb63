#pragma once

#include "money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The lookups the leasing forms share: the renter by number, vehicles by plate, the rent of
// one vehicle for a rate mode and a period, and a vehicle's deposit. They read the shared
// connection and answer verdicts; the forms speak to the operator.

// Where a renter of either kind is kept: walk-in customers in 客户档案 by 客户编号, members in
// 会员档案 by 会员编号.
struct RenterTable
{
    QString table;
    QString numberColumn;
    static RenterTable of(bool member);
    // 车辆出租.客户类型 of the kind: "会员" or "普通".
    static QString kindText(bool member);
    // True for a renter reference of 客户类型 "会员".
    static bool isMemberKind(const QString &kindText);
};

// One renter as the leasing forms show and print him.
struct RenterRow
{
    QString number;
    QString name;
    QString sex;
    QString document;
    QString documentNumber;
    QString phone;
    QString email;
    bool blacklisted = false;
};

// The renter with exactly this number, whatever his blacklist flag; nothing when absent.
std::optional<RenterRow> readRenter(bool member, const QString &number);

// What a renter number finds (equal with exact, contained otherwise): nothing, one renter
// (blacklisted or not), or several. An empty number finds nothing to look for.
struct RenterMatch
{
    enum Verdict { Empty, None, One, Blacklisted, Several };
    Verdict verdict = Empty;
    std::optional<RenterRow> row; // the one renter found
};
RenterMatch matchrenter(const QString &number, bool exact, bool member);

// One vehicle as a leasing form lists it.
struct VehicleRow
{
    QString plate;
    QString type;      // 车型
    QString name;      // 车名
    QString color;     // 颜色
    QVariant mileage;  // 里程, null when unknown
    QVariant dailyLimit; // 日限里程, null when unknown
    QString status;
    QString photoPath;
};

// The vehicle with exactly this plate; nothing when absent.
std::optional<VehicleRow> readVehicle(const QString &plate);

// The plates of a text the operator typed: a text without "/" is one plate; otherwise as many
// plates as the text holds "/" characters ("A/B/" gives A and B, "A/B" gives A only).
QStringList typedPlates(const QString &text);

// What one typed plate finds (contained with checkstatus, equal without) against the plates
// already listed: no vehicle, several, one already listed, or one vehicle that is free, booked
// or rented out (booked and rented are told only with checkstatus).
struct PlateMatch
{
    enum Verdict { NotFound, Several, Listed, Free, Booked, Rented };
    Verdict verdict = NotFound;
    VehicleRow vehicle;
};
PlateMatch matchplate(const QStringList &listed, const QString &plate, bool checkstatus);

// The rate modes in the order the forms offer them.
QStringList rateModes();

// The four prices of a vehicle, each read as a single-precision real (null is 0).
struct RatePrices
{
    float hourly = 0;
    float daily = 0;
    float monthly = 0;
    float yearly = 0;
};

// Rent for the period by the mode's price: hours × 时租价格, or days × the day price of 日租,
// 月租 or 年租, in single precision as the rates are kept; an unknown mode gives 0. No minimum
// and no rounding up: a negative period quotes a negative rent.
float quoteFromPrices(const RatePrices &prices, const QString &mode, const QDateTime &start, const QDateTime &end);
// The same for a vehicle of the register by exact plate (an unknown plate quotes 0).
float quoterent(const QString &plate, const QString &mode, const QDateTime &start, const QDateTime &end);
// The deposit of a vehicle (租车押金), 0 when unknown.
double cardeposit(const QString &plate);

// An amount as the leasing forms show and add it: whole yuan, halves away from zero.
Money wholeYuan(double amount);
