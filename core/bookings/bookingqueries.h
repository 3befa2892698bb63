#pragma once

#include "lookups.h"
#include "outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// What the booking lists and the lease expiry list show beside their grid for the current row:
// the renter, the vehicles of its plate list and the drivers of its driver list.
struct RowDetails
{
    QString kind;                   // 客户类型 of the row
    std::optional<RenterRow> renter; // empty when the renter cannot be read
    QList<VehicleRow> vehicles;     // the plates the register knows, in list order
    QStringList drivers;
};

// Reads the details of a row that names its renter by kind and number.
RowDetails readRowDetails(const QString &kind, const QString &customerNumber, const QString &plates, const QString &drivers);

namespace BookingLists {
// The open bookings, newest number first, their columns in the order the list shows them;
// after a booking or a cancellation from the list, in the order they were made.
QString bookings();
// The same columns for the one booking whose number is bound to "?".
QString bookingNumbered();
QString bookingsByEntry();
// The cancelled bookings likewise; after a deletion in ascending number order.
QString cancelled();
QString cancelledAscending();
} // namespace BookingLists

// Deletes one row of 预租撤消 by its key.
Outcome deletecancelled(const QVariant &id);
