#pragma once

#include <QString>
#include <QStringList>

class Transaction;

// 预租车辆 holds one row per vehicle of an open booking (合同号, 车牌号), indexed by plate, so
// that asking whether another open booking still names a vehicle is one index lookup instead of
// a scan of every booking's plate list. Every write of 车辆预租 keeps it in step in the same
// transaction; a database that gets the table later is filled when it is opened (Schema).
namespace BookedVehicles {

// Records the vehicles of a booking just stored; a plate listed twice is recorded once.
void add(Transaction &t, const QString &number, const QStringList &plates);

// A booking leaves 车辆预租 (cancelled or taken over by a rental): forgets its vehicles and
// sets each of plates back to "待租" while it is still "预租" and no other open booking names
// it. A vehicle rented out meanwhile, or booked again, keeps its state.
void release(Transaction &t, const QString &number, const QStringList &plates);

// Vehicles coming back from a rental (settled, returned on account, or swapped by a
// modification): each becomes "预租" while an open booking names it, else "待租".
void putBack(Transaction &t, const QStringList &plates);

} // namespace BookedVehicles
