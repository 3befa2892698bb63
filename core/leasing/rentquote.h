#pragma once

#include "lookups.h"
#include "money.h"
#include "outcome.h"

#include <QDateTime>
#include <QList>
#include <QString>

// A vehicle's rates as the counter quotes them: the four prices and the deposit (租车押金).
struct VehicleRates
{
    QString plate;
    RatePrices prices;
    double deposit = 0;
};

// The rates of a vehicle of the register by exact plate; an unknown plate has no rates (all 0).
// A failed read is refused.
Result<VehicleRates> readVehicleRates(const QString &plate);

// What the counter quotes for the vehicles it lists under one rate mode and period: each
// vehicle's deposit and its rent for the period (quoteFromPrices), both in whole yuan, and the
// sums the amount fields show in automatic mode.
class RentQuote
{
public:
    struct Line
    {
        QString plate;
        Money deposit;
        Money rent;
    };

    RentQuote() = default;
    RentQuote(const QString &mode, const QDateTime &start, const QDateTime &end);

    // The quote of these vehicles, in order.
    static RentQuote of(const QString &mode, const QDateTime &start, const QDateTime &end, const QList<VehicleRates> &vehicles);

    // A vehicle's line under this mode and period.
    Line lineOf(const VehicleRates &vehicle) const;
    // Adds the vehicle's line; a plate quoted already keeps one line, the new one.
    void add(const VehicleRates &vehicle);
    void remove(const QString &plate);
    void clear() { m_lines.clear(); }

    const QList<Line> &lines() const { return m_lines; }
    Money deposit() const;
    Money rent() const;
    // The rent of one quoted vehicle; 0 when it is not quoted.
    Money rentOf(const QString &plate) const;

private:
    QString m_mode;
    QDateTime m_start;
    QDateTime m_end;
    QList<Line> m_lines;
};
