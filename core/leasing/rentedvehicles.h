#pragma once

#include <QString>
#include <QStringList>

class Transaction;

// 出租车辆 holds one row per vehicle of a rental contract (合同号, 车牌号), indexed by plate, so
// that finding which contract had a vehicle at a moment is one index lookup of that vehicle's
// contracts instead of a scan of every rental's plate list. Every write of a rental's plates
// (rental entry, modification, deletion) keeps it in step in the same transaction; a database
// that gets the table later is filled when it is opened (Schema).
namespace RentedVehicles {

// The contract's vehicles are now plates (a plate listed twice is recorded once); what was
// recorded for it before goes.
void record(Transaction &t, const QString &number, const QStringList &plates);

// The contract is gone: its vehicles are forgotten.
void forget(Transaction &t, const QString &number);

} // namespace RentedVehicles
