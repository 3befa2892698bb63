#pragma once

#include "lookups.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The renter and vehicle lookups as the leasing forms hold them with the operator: they turn
// the core's verdicts into the messages and questions of the counter.

struct CustomerLookup
{
    bool settled = false;
    std::optional<RenterRow> row; // the one renter found, when settled with a row
};

// Looks the number up (equal with exact, contained otherwise). No row: tells the operator and
// is settled without a row; several rows or a blacklisted one: not settled (the caller offers
// the customer picker); one row: settled with it. An empty number is not settled.
CustomerLookup findcustomer(const QString &number, bool exact, bool member);

struct CarLookup
{
    bool settled = true;
    QList<VehicleRow> added; // the vehicles to append, in order; amounts follow these only
};

// Looks up each typed plate in order (contained with checkstatus, equal without) against the
// plates already listed. No vehicle: tells the operator and stops, settled. Several: stops, not
// settled (the caller offers the vehicle picker). Already listed: stops quietly. With
// checkstatus a booked vehicle needs the operator's Yes (No stops), a rented one is refused
// with a message and skipped.
CarLookup addcarbyplate(const QStringList &listed, const QString &plates, bool checkstatus);
