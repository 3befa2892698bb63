#include "prelease.h"
#include "operationlog.h"
#include "bookedvehicles.h"
#include "error.h"
#include "helpers.h"
#include "issuednumbers.h"
#include "lookups.h"
#include "rentals.h"
#include "session.h"
#include "sqlstatement.h"
#include "transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

qlonglong serialOf(const QString &number) { return number.mid(8).toLongLong(); }

const QString bookingSeries = QStringLiteral("车辆预租");

void insertBooking(Transaction &t, const BookingInput &in, const QString &number)
{
    const TBast &bast = Session::bast();
    QSqlQuery &query = t.prepare(QStringLiteral("insert into 车辆预租 (") + RentalTerms::columns()
                                 + QStringLiteral(", 经手人, 登记日期, 操作员) values (") + RentalTerms::placeholders()
                                 + QStringLiteral(", :handler, :registered, :operator)"));
    const RentalTerms terms = in.terms(number, in.plates);
    terms.bind(query, bast);
    query.bindValue(QStringLiteral(":handler"), in.handler.trimmed());
    query.bindValue(QStringLiteral(":registered"), bast.dateValue(in.registerDate));
    query.bindValue(QStringLiteral(":operator"), in.operatorName);
    t.exec(query);
    BookedVehicles::add(t, number, terms.plates);
}

// Marks the listed vehicles booked. One rented out by another workstation since it was listed
// refuses the booking; the condition and the count of changed rows make that safe.
void bookVehicles(Transaction &t, const QStringList &plates)
{
    QSqlQuery &query = t.prepare(QStringLiteral("update 车辆档案 set 状态 = :booked where 车牌号 = :plate "
                                                "and coalesce(状态, '') <> :rented"));
    QStringList ordered = plates;
    std::sort(ordered.begin(), ordered.end()); // rows taken in one order never wait on each other
    for (const QString &plate : ordered) {
        query.bindValue(QStringLiteral(":booked"), QStringLiteral("预租"));
        query.bindValue(QStringLiteral(":plate"), plate.trimmed());
        query.bindValue(QStringLiteral(":rented"), QStringLiteral("租出"));
        t.exec(query);
        if (query.numRowsAffected() < 1)
            t.refuse(valuepresent(t.db(), QStringLiteral("车辆档案"), QStringLiteral("车牌号"), plate.trimmed()).value_or(false)
                         ? RentalStore::rentedText()
                         : QStringLiteral("没有符合该牌号的车辆存在，请您核准车牌号是否填写正确！"));
    }
}

} // namespace

Result<QString> nextbookingnumber(const QSqlDatabase &db, const QDate &day)
{
    // Open and cancelled bookings keep their numbers; one taken over by a rental is gone from
    // both tables, so the last number issued is kept in 编号记录 as well. The greatest of the
    // three is past every number issued today.
    const TBast &bast = Session::bast();
    const Result<QString> open = bast.nextdaynumber(db, QStringLiteral("车辆预租"), QStringLiteral("合同号"), 5, day);
    if (!open)
        return open;
    const Result<QString> cancelled = bast.nextdaynumber(db, QStringLiteral("预租撤消"), QStringLiteral("合同号"), 5, day);
    if (!cancelled)
        return cancelled;
    QString next = open.value();
    if (serialOf(cancelled.value()) > serialOf(next))
        next = cancelled.value();
    const Result<QString> last = IssuedNumbers::last(db, bookingSeries);
    if (!last)
        return last;
    next = IssuedNumbers::pastDayNumber(next, last.value(), day, 5);
    return next;
}

BookingStore::BookingStore() : m_db(Session::db()) {}

Result<QString> BookingStore::bookvehicles(const BookingInput &typed, QString *renterNumber) const
{
    BookingInput input = typed;
    input.start = wholeSecond(typed.start);
    input.end = wholeSecond(typed.end);
    if (!rateModes().contains(input.mode.trimmed()))
        return Outcome::refused(modeText());
    if (!(input.end > input.start))
        return Outcome::refused(RentalStore::periodText());
    if (input.plates.isEmpty())
        return Outcome::refused(QStringLiteral("请您选择车辆！"));
    QString number;
    const Outcome written = Transaction::run(storeFailedText(), m_db, [&](Transaction &t) {
        t.lockCounter();
        if (input.newCustomer) {
            input.customerNumber = addwalkin(t, *input.newCustomer);
            input.member = false;
        }
        checkrenter(t, input.customerNumber, input.member);
        number = t.take(nextbookingnumber(t.db(), QDate::currentDate()));
        if (numberDrawn)
            numberDrawn(number);
        insertBooking(t, input, number);
        // Kept as the series' last, so that it is never issued again even when its booking is
        // taken over and leaves no row behind.
        IssuedNumbers::keep(t, bookingSeries, number);
        bookVehicles(t, input.plates);
        OperationLog::append(t, QStringLiteral("车辆预租"), number,
                             OperationLog::Content()
                                 .add(input.member ? QStringLiteral("会员编号") : QStringLiteral("客户编号"), input.customerNumber.trimmed())
                                 .add(QStringLiteral("车牌号"), PlateList::shown(input.plates))
                                 .add(QStringLiteral("租车时间"), input.start)
                                 .add(QStringLiteral("还车时间"), input.end)
                                 .add(QStringLiteral("押金"), input.deposit.exactText()));
        if (also)
            also(t, number);
    });
    if (!written)
        return written;
    if (renterNumber)
        *renterNumber = input.customerNumber.trimmed();
    return number;
}
