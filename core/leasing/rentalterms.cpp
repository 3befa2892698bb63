/*
 * Carries the terms that bookings and rentals share between the entry form, memory and SQL. On the
 * way in, EntryTerms::terms() builds a RentalTerms and bind() fills a prepared statement from it;
 * on the way out, read() takes the terms from a row by position. The column list, the placeholder
 * list and the indexes in read() follow one order, so a column added or moved in one has to change
 * in the others.
 */
#include "rentalterms.h"
#include "bast.h"
#include "helpers.h"
#include "lookups.h"

#include <QSqlQuery>

QString RentalTerms::columns()
{
    return QStringLiteral("合同号, 客户编号, 客户类型, 车牌号, 租赁类型, 租赁模式, 租车时间, 还车时间, 司机, 押金");
}

void RentalTerms::read(const QSqlQuery &query)
{
    number = query.value(0).toString().trimmed();
    customerNumber = query.value(1).toString().trimmed();
    customerKind = query.value(2).toString().trimmed();
    // The plates share one text column; split() here undoes the join() of bind().
    plates = PlateList::split(query.value(3).toString());
    leaseType = query.value(4).toString().trimmed();
    mode = query.value(5).toString().trimmed();
    start = SqlRead::dateTime(query.value(6));
    end = SqlRead::dateTime(query.value(7));
    drivers = query.value(8).toString().trimmed();
    deposit = Money::fromVariant(query.value(9));
}

QString RentalTerms::placeholders()
{
    return QStringLiteral(":number, :customer, :kind, :plates, :type, :mode, :start, :end, :drivers, :deposit");
}

void RentalTerms::bind(QSqlQuery &query, const TBast &bast) const
{
    // Each plate is trimmed by itself, since trimming the joined text would reach only its two
    // ends.
    QStringList trimmed;
    for (const QString &plate : plates)
        trimmed << plate.trimmed();
    query.bindValue(QStringLiteral(":number"), number);
    query.bindValue(QStringLiteral(":customer"), customerNumber.trimmed());
    query.bindValue(QStringLiteral(":kind"), customerKind);
    query.bindValue(QStringLiteral(":plates"), PlateList::join(trimmed));
    query.bindValue(QStringLiteral(":type"), leaseType);
    query.bindValue(QStringLiteral(":mode"), mode.trimmed());
    query.bindValue(QStringLiteral(":start"), bast.dateTimeValue(start));
    query.bindValue(QStringLiteral(":end"), bast.dateTimeValue(end));
    query.bindValue(QStringLiteral(":drivers"), drivers.trimmed());
    query.bindValue(QStringLiteral(":deposit"), deposit.toVariant());
}

QString RentalTerms::leaseTypeText(bool multiple) { return multiple ? QStringLiteral("多车租赁") : QStringLiteral("单车租赁"); }

RentalTerms EntryTerms::terms(const QString &number, const QStringList &plates) const
{
    RentalTerms terms;
    terms.number = number;
    terms.customerNumber = customerNumber.trimmed();
    // The form's two flags, member and multiple, turn into their stored texts here.
    terms.customerKind = RenterTable::kindText(member);
    for (const QString &plate : plates)
        terms.plates << plate.trimmed();
    terms.leaseType = RentalTerms::leaseTypeText(multiple);
    terms.mode = mode.trimmed();
    terms.start = start;
    terms.end = end;
    terms.drivers = drivers.trimmed();
    terms.deposit = deposit;
    return terms;
}
