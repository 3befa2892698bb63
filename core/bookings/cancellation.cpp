/*
 * Cancels a booking by moving its row from 车辆预租 to 预租撤消. The steps run in one Transaction: read
 * the row, delete it, write the copy, release the vehicles and append to the log. The values are
 * held in memory between the delete and the insert, so the read has to come first. The shorter
 * overload supplies the session's database.
 */
#include "cancellation.h"
#include "operationlog.h"
#include "bast.h"
#include "bookedvehicles.h"
#include "helpers.h"
#include "rentalterms.h"
#include "session.h"
#include "transaction.h"

#include <QSqlQuery>

Outcome cancelbooking(const QString &number, const QString &operatorName, const QDate &today)
{
    return cancelbooking(Session::db(), number, operatorName, today);
}

Outcome cancelbooking(const QSqlDatabase &db, const QString &number, const QString &operatorName, const QDate &today)
{
    const QString wanted = number.trimmed();
    // A blank number is turned away before a transaction is started.
    if (wanted.isEmpty())
        return Outcome::refused(CancelText::gone());
    const TBast &bast = Session::bast();
    return Transaction::run(CancelText::failed(), db, [&](Transaction &t) {
        t.lockCounter();
        QSqlQuery &read = t.prepare(QStringLiteral("select ") + RentalTerms::columns()
                                    + QStringLiteral(", 经手人 from 车辆预租 where 合同号 = :n"));
        read.bindValue(QStringLiteral(":n"), wanted);
        t.exec(read);
        // The code below relies on refuse() leaving the body, as there is no row to read from
        // after it.
        if (!read.next())
            t.refuse(CancelText::gone());
        RentalTerms booking;
        booking.read(read);
        // The handler follows the terms in the select list, and indexes start at 0: after 12 term
        // columns, numbered 0 to 11, it would be number 12.
        const QVariant handler = read.value(RentalTerms::columnCount);
        // Ends the read before the same table is written; the values needed later are already
        // copied.
        read.finish();

        // The delete decides between two workstations cancelling the same booking at once.
        QSqlQuery &remove = t.prepare(QStringLiteral("delete from 车辆预租 where 合同号 = :n"));
        remove.bindValue(QStringLiteral(":n"), wanted);
        t.exec(remove);
        // The workstation that deleted nothing stops here, before it could write a second copy or
        // log entry.
        if (remove.numRowsAffected() < 1)
            t.refuse(CancelText::gone());

        QSqlQuery &copy = t.prepare(QStringLiteral(
            "insert into 预租撤消 (合同号, 客户编号, 车牌号, 客户类型, 租赁类型, 租赁模式, 租车时间, 还车时间, 司机, 押金, 经手人, "
            "撤消日期, 操作员) values (:number, :customer, :plates, :kind, :type, :mode, :start, :end, :drivers, :deposit, "
            ":handler, :cancelled, :operator)"));
        copy.bindValue(QStringLiteral(":number"), booking.number);
        copy.bindValue(QStringLiteral(":customer"), booking.customerNumber);
        copy.bindValue(QStringLiteral(":plates"), PlateList::join(booking.plates));
        copy.bindValue(QStringLiteral(":kind"), booking.customerKind);
        copy.bindValue(QStringLiteral(":type"), booking.leaseType);
        copy.bindValue(QStringLiteral(":mode"), booking.mode);
        copy.bindValue(QStringLiteral(":start"), bast.dateTimeValue(booking.start));
        copy.bindValue(QStringLiteral(":end"), bast.dateTimeValue(booking.end));
        copy.bindValue(QStringLiteral(":drivers"), booking.drivers);
        copy.bindValue(QStringLiteral(":deposit"), booking.deposit.toVariant());
        copy.bindValue(QStringLiteral(":handler"), handler.toString().trimmed());
        // The day comes from the caller, not from the clock here.
        copy.bindValue(QStringLiteral(":cancelled"), bast.dateValue(today));
        copy.bindValue(QStringLiteral(":operator"), operatorName);
        t.exec(copy);

        // Uses the plates read earlier, since the booking's own row is already deleted.
        BookedVehicles::release(t, wanted, booking.plates);
        OperationLog::append(t, QStringLiteral("预租取消"), wanted,
                             OperationLog::Content()
                                 .add(QStringLiteral("客户编号"), booking.customerNumber)
                                 .add(QStringLiteral("车牌号"), PlateList::shown(booking.plates))
                                 .add(QStringLiteral("租车时间"), booking.start)
                                 .add(QStringLiteral("还车时间"), booking.end)
                                 .add(QStringLiteral("押金"), booking.deposit.exactText()));
    });
}
