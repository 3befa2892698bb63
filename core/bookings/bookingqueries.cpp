/*
 * Builds the select statements for the open and cancelled bookings and reads the details of one
 * row. The list functions return SQL text and execute nothing. They share one column layout
 * through listOf(), differing in date column, table, order and condition.
 */
#include "bookingqueries.h"
#include "helpers.h"
#include "recordstore.h"
#include "session.h"

#include <QSqlError>
#include <QSqlQuery>

// A blank number leaves the renter empty. Plates the register does not know are skipped: of two
// plates with the first unknown, vehicles holds one entry, so its positions need not match the
// plate list.
RowDetails readRowDetails(const QString &kind, const QString &customerNumber, const QString &plates, const QString &drivers)
{
    RowDetails details;
    details.kind = kind.trimmed();
    if (!customerNumber.trimmed().isEmpty())
        details.renter = readRenter(RenterTable::isMemberKind(details.kind), customerNumber.trimmed());
    for (const QString &plate : PlateList::split(plates))
        if (const std::optional<VehicleRow> vehicle = readVehicle(plate))
            details.vehicles << *vehicle;
    details.drivers = PlateList::split(drivers);
    return details;
}

Outcome deletecancelled(const QVariant &id)
{
    return RecordStore(QStringLiteral("预租撤消"), QStringLiteral("ID")).remove(id);
}

namespace BookingLists {

namespace {
// The parts are joined as they are, so where has to bring its own leading space. The date column
// keeps the fourth place for both tables.
QString listOf(const QString &dateColumn, const QString &table, const QString &order, const QString &where = {})
{
    return QStringLiteral("select 合同号, 租赁类型, 租赁模式, ") + dateColumn
        + QStringLiteral(", 租车时间, 还车时间, 押金, 操作员, 经手人, 司机, 客户编号, 客户类型, 车牌号, ID from ") + table
        + where + QStringLiteral(" order by ") + order;
}
} // namespace

QString bookings() { return listOf(QStringLiteral("登记日期"), QStringLiteral("车辆预租"), QStringLiteral("合同号 desc")); }
QString bookingNumbered()
{
    return listOf(QStringLiteral("登记日期"), QStringLiteral("车辆预租"), QStringLiteral("合同号 desc"), QStringLiteral(" where 合同号 = ?"));
}
QString bookingsByEntry() { return listOf(QStringLiteral("登记日期"), QStringLiteral("车辆预租"), QStringLiteral("ID")); }
QString cancelled() { return listOf(QStringLiteral("撤消日期"), QStringLiteral("预租撤消"), QStringLiteral("合同号 desc")); }
QString cancelledAscending() { return listOf(QStringLiteral("撤消日期"), QStringLiteral("预租撤消"), QStringLiteral("合同号")); }

} // namespace BookingLists
