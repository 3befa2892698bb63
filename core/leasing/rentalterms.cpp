/*
 * Names the ten shared columns and reads them back by position, so both lists must change
 * together, and columns a caller appends start at index 10.
 */
#include "rentalterms.h"
#include "bast.h"
#include "helpers.h"

#include <QSqlQuery>

QString RentalTerms::columns()
{
    return QStringLiteral("合同号, 客户编号, 客户类型, 车牌号, 租赁类型, 租赁模式, 租车时间, 还车时间, 司机, 押金");
}

// The query must already stand on a row, since next() is not called here.
void RentalTerms::read(const QSqlQuery &query)
{
    number = query.value(0).toString().trimmed();
    customerNumber = query.value(1).toString().trimmed();
    customerKind = query.value(2).toString().trimmed();
    plates = PlateList::split(query.value(3).toString());
    leaseType = query.value(4).toString().trimmed();
    mode = query.value(5).toString().trimmed();
    start = SqlRead::dateTime(query.value(6));
    end = SqlRead::dateTime(query.value(7));
    drivers = query.value(8).toString().trimmed();
    deposit = Money::fromVariant(query.value(9));
}
