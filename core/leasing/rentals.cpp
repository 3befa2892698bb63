/*
 * Stores new rentals, reads bookings and keeps rental remarks. RentalStore::store does the main
 * work: in one transaction it takes the counter lock, checks the renter, draws a number, inserts
 * the row, writes the vehicle conditions, marks the vehicles as rented, closes the booking taken
 * over and logs the result. When the insert fails because the number is already in use, the whole
 * transaction is repeated with a new one. The helpers signal failure by leaving the transaction
 * body, so a rental is stored completely or not at all.
 */
#include "rentals.h"
#include "bookedvehicles.h"
#include "helpers.h"
#include "inifile.h"
#include "issuednumbers.h"
#include "lookups.h"
#include "operationlog.h"
#include "rentedvehicles.h"
#include "session.h"
#include "sqlstatement.h"
#include "transaction.h"
#include "vehicles.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

Result<QStringList> bookingNumbers()
{
    QStringList numbers;
    QSqlQuery query(Session::db());
    if (!query.exec(QStringLiteral("select 合同号 from 车辆预租 order by 合同号")))
        return Outcome::refused(bookingReadFailedText(), query.lastError().text());
    while (query.next())
        numbers << query.value(0).toString().trimmed();
    return numbers;
}

// b.read takes its values from the columns that RentalTerms::columns puts into the select, so the
// two have to stay in agreement.
Result<std::optional<Booking>> findBooking(const QString &number)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select ") + RentalTerms::columns() + QStringLiteral(" from 车辆预租 where 合同号 = :n"));
    query.bindValue(QStringLiteral(":n"), number.trimmed());
    if (!query.exec())
        return Outcome::refused(bookingReadFailedText(), query.lastError().text());
    // An unknown number is a success without a value; only a failed query is a refusal.
    if (!query.next())
        return std::optional<Booking>();
    Booking b;
    b.read(query);
    return std::optional<Booking>(b);
}

// Folds a failed read and a missing booking into the same empty result; a caller that must tell
// them apart needs findBooking.
std::optional<Booking> readBooking(const QString &number)
{
    const Result<std::optional<Booking>> found = findBooking(number);
    return found ? found.value() : std::nullopt;
}

namespace {

// Raised when the insert of the rental row is refused, which may mean that another
// workstation took the same number in the meantime.
struct RowRefused
{
    // The database's own error text, which store passes on as the cause of the refusal.
    QString cause;
};

} // namespace

QStringList RentalInput::plates() const
{
    QStringList plates;
    for (const RentalVehicle &v : vehicles)
        plates << v.plate;
    return plates;
}

namespace {

void insertRental(Transaction &t, const RentalInput &in, const QString &number)
{
    const TBast &bast = Session::bast();
    // A column added here needs its name, its placeholder and its binding below. The terms' own
    // columns come from RentalTerms, whose columns, placeholders and bind must match one another.
    QSqlQuery &query = t.prepare(QStringLiteral("insert into 车辆出租 (") + RentalTerms::columns()
                                 + QStringLiteral(", 租金总计, 经手人, 登记日期, 操作员, 状态, 担保人, 证件, 证件号码, 联系电话, 所属单位, "
                                                  "备注) values (")
                                 + RentalTerms::placeholders()
                                 + QStringLiteral(", :rent, :handler, :registered, :operator, :state, :gname, :gdoc, :gdocno, "
                                                  ":gphone, :gemployer, :remark)"));
    const RentalTerms terms = in.terms(number, in.plates());
    terms.bind(query, bast);
    query.bindValue(QStringLiteral(":rent"), in.rent.toVariant());
    query.bindValue(QStringLiteral(":handler"), in.handler.trimmed());
    query.bindValue(QStringLiteral(":registered"), bast.dateValue(in.registerDate));
    query.bindValue(QStringLiteral(":operator"), in.operatorName);
    // Every rental starts in this state, which counts as running: its vehicles are out and it can
    // be renewed.
    query.bindValue(QStringLiteral(":state"), QStringLiteral("未结算"));
    // Without a guarantor a default one is bound, so that all five placeholders still receive a
    // value.
    const RentalGuarantor guarantor = in.guarantor.value_or(RentalGuarantor());
    query.bindValue(QStringLiteral(":gname"), guarantor.name.trimmed());
    query.bindValue(QStringLiteral(":gdoc"), guarantor.document.trimmed());
    query.bindValue(QStringLiteral(":gdocno"), guarantor.documentNumber.trimmed());
    query.bindValue(QStringLiteral(":gphone"), guarantor.phone.trimmed());
    query.bindValue(QStringLiteral(":gemployer"), guarantor.employer.trimmed());
    query.bindValue(QStringLiteral(":remark"), in.remark.trimmed());
    // Run directly instead of through t.exec, so that a refused row reaches store as RowRefused
    // and can be checked for a number already taken.
    if (!query.exec())
        throw RowRefused{query.lastError().text()};
    // Uses the plates of the same terms that were bound into the row, so both hold one list.
    RentedVehicles::record(t, number, terms.plates);
}

// Rents every listed vehicle unless another workstation has rented it since it was listed;
// the condition and the count of changed rows make this safe between connections.
void rentVehicles(Transaction &t, const RentalInput &in)
{
    QSqlQuery &query = t.prepare(QStringLiteral("update 车辆档案 set 状态 = :rented, 里程 = :mileage where 车牌号 = :plate "
                                                "and coalesce(状态, '') <> :rented2"));
    // Rows are taken in plate order, so that two rentals sharing vehicles never wait on each other.
    QList<RentalVehicle> ordered = in.vehicles;
    std::sort(ordered.begin(), ordered.end(),
              [](const RentalVehicle &a, const RentalVehicle &b) { return a.plate.trimmed() < b.plate.trimmed(); });
    for (const RentalVehicle &v : ordered) {
        query.bindValue(QStringLiteral(":rented"), QStringLiteral("租出"));
        query.bindValue(QStringLiteral(":rented2"), QStringLiteral("租出"));
        // A null mileage is written as a null of type double and replaces the stored odometer,
        // whereas savemodification skips such a vehicle.
        query.bindValue(QStringLiteral(":mileage"), v.mileage.isNull() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(v.mileage.toDouble()));
        query.bindValue(QStringLiteral(":plate"), v.plate.trimmed());
        t.exec(query);
        // No changed row means the vehicle is already rented or unknown, and the lookup chooses
        // between the two texts. A plate listed twice ends here as rented, because the first pass
        // has already marked it.
        if (query.numRowsAffected() < 1)
            t.refuse(valuepresent(t.db(), QStringLiteral("车辆档案"), QStringLiteral("车牌号"), v.plate).value_or(false) ? RentalStore::rentedText()
                                                      : QStringLiteral("没有符合该牌号的车辆存在，请您核准车牌号是否填写正确！"));
    }
}

// Frees the booked vehicles that were not rented and deletes the booking.
void closeBooking(Transaction &t, const RentalInput &in)
{
    QStringList rented;
    for (const RentalVehicle &v : in.vehicles)
        rented << v.plate.trimmed();
    QSqlQuery &read = t.prepare(QStringLiteral("select 车牌号 from 车辆预租 where 合同号 = :n"));
    read.bindValue(QStringLiteral(":n"), in.bookingNumber.trimmed());
    t.exec(read);
    // A booking that no longer exists gives an empty list: nothing is released, the delete removes
    // nothing, and the rental is still stored.
    const QStringList booked = read.next() ? PlateList::split(read.value(0).toString()) : QStringList();
    read.finish();
    // Only a vehicle still booked, and booked by no other open booking, is freed: one rented
    // meanwhile by another contract stays rented.
    QStringList unrented;
    // With A, B and C booked and A and D rented, B and C are released.
    for (const QString &plate : booked)
        if (!rented.contains(plate))
            unrented << plate;
    BookedVehicles::release(t, in.bookingNumber.trimmed(), unrented);
    QSqlQuery &remove = t.prepare(QStringLiteral("delete from 车辆预租 where 合同号 = :n"));
    remove.bindValue(QStringLiteral(":n"), in.bookingNumber.trimmed());
    t.exec(remove);
}

// Names both the table and the number series. nextcontractnumber reads the last issued number
// under this key and store keeps it under the same one, so they must not drift apart.
const QString contractSeries = QStringLiteral("车辆出租");

OperationLog::Content rentalContent(const RentalInput &in)
{
    QStringList plates;
    for (const RentalVehicle &v : in.vehicles)
        plates << v.plate.trimmed();
    OperationLog::Content content;
    content.add(in.member ? QStringLiteral("会员编号") : QStringLiteral("客户编号"), in.customerNumber.trimmed())
        .add(QStringLiteral("车牌号"), PlateList::shown(plates))
        .add(QStringLiteral("租车时间"), in.start)
        .add(QStringLiteral("还车时间"), in.end)
        .add(QStringLiteral("押金"), in.deposit.exactText())
        .add(QStringLiteral("租金总计"), in.rent.exactText());
    // Names the booking only when the rental came from one; store uses the same test to decide
    // whether to close it.
    if (!in.bookingNumber.trimmed().isEmpty())
        content.add(QStringLiteral("预租单号"), in.bookingNumber.trimmed());
    return content;
}

} // namespace

void checkrenter(Transaction &t, const QString &customerNumber, bool member)
{
    // The flag chooses the table, so a number that exists only among the other kind of renter
    // counts as gone.
    const RenterTable renters = RenterTable::of(member);
    QSqlQuery &query = t.prepare(QStringLiteral("select count(*) from ") + renters.table + QStringLiteral(" where ")
                                 + renters.numberColumn + QStringLiteral(" = :number"));
    query.bindValue(QStringLiteral(":number"), customerNumber.trimmed());
    t.exec(query);
    const bool present = query.next() && query.value(0).toLongLong() > 0;
    query.finish();
    if (!present)
        t.refuse(RentalStore::renterGoneText(member));
}

Result<QString> nextcontractnumber(const QSqlDatabase &db, const QDate &day)
{
    // Two sources decide the number: the next one by the stored rentals and the last one issued.
    // Deleting a rental removes its row but not the issued number, so the second still knows of
    // it.
    const Result<QString> next = Session::bast().nextdaynumber(db, contractSeries, QStringLiteral("合同号"), 5, day);
    if (!next)
        return next;
    const Result<QString> last = IssuedNumbers::last(db, contractSeries);
    if (!last)
        return last;
    return IssuedNumbers::pastDayNumber(next.value(), last.value(), day, 5);
}

RentalStore::RentalStore() : m_db(Session::db()) {}

Result<QString> RentalStore::store(const RentalInput &typed) const
{
    // Works on a copy whose times are brought to whole seconds first, so the period that is
    // checked is the one that is stored and logged.
    RentalInput input = typed;
    input.start = wholeSecond(typed.start);
    input.end = wholeSecond(typed.end);
    if (!(input.end > input.start))
        return Outcome::refused(periodText());
    // Created once and shared by all attempts, which is why a failed attempt has to discard before
    // the next one writes.
    Condition::Writer conditions(input.conditions, Condition::Stage::Out, input.operatorName);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        QString number;
        // Lives outside the transaction body, because the retry is decided after the transaction
        // has been undone.
        bool clash = false;
        // The number is drawn inside the store under the counter lock, so two
        // workstations storing at once take the day's numbers one after the other.
        const Outcome written = Transaction::run(storeFailedText(), m_db, [&](Transaction &t) {
            t.lockCounter();
            // Another workstation may have deleted the renter, or made him a member, since
            // the form found him; his number may be given to someone else later.
            checkrenter(t, input.customerNumber, input.member);
            number = t.take(nextcontractnumber(t.db(), QDate::currentDate()));
            // Called before the row is inserted, so the number is not final yet: a later refusal
            // can void it, and a new attempt calls this again with another number.
            if (numberDrawn)
                numberDrawn(number);
            try {
                insertRental(t, input, number);
            } catch (const RowRefused &refused) {
                // Set before the refusal, since t.refuse leaves the body and nothing after it
                // would run.
                clash = true;
                t.refuse(storeFailedText(), refused.cause);
            }
            // Kept in the same transaction as the row, so an attempt that is refused later does
            // not use up its number.
            IssuedNumbers::keep(t, contractSeries, number);
            conditions.write(t, number);
            rentVehicles(t, input);
            // Follows rentVehicles: the listed vehicles are rented by now, and only the booking's
            // remaining ones are left to release.
            if (!input.bookingNumber.trimmed().isEmpty())
                closeBooking(t, input);
            OperationLog::Content content = rentalContent(input);
            if (!conditions.empty())
                content.add(QStringLiteral("车况"), conditions.logText());
            OperationLog::append(t, QStringLiteral("车辆出租"), number, content);
        });
        if (written)
            return number;
        conditions.discard();
        // A writer that does not take the lock stored a rental under this number first: draw again.
        if (clash && valuepresent(m_db, QStringLiteral("车辆出租"), QStringLiteral("合同号"), number).value_or(false) && attempt < attempts)
            continue;
        // Any other failure ends here at once, such as a vehicle already rented or a missing
        // renter, and so does a clash on the last attempt.
        return written;
    }
    // Reached only if the loop never runs, since each pass returns or goes on to a further
    // attempt.
    return Outcome::refused(storeFailedText());
}

Outcome setrentalcarstatus(const QString &contractNumber, const QString &status)
{
    const QString failed = QStringLiteral("车辆状态更新失败!");
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 车牌号 from 车辆出租 where 合同号 = :c"));
    query.bindValue(QStringLiteral(":c"), contractNumber.trimmed());
    // A failed read and an unknown contract are refused with the same text.
    if (!query.exec() || !query.next())
        return Outcome::refused(failed, query.lastError().text());
    // The plates change together in one statement, so a refusal leaves them all as they were.
    return setlistcarstatus(PlateList::split(query.value(0).toString()), status);
}

QString getrentalremark(const QString &contractNumber)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 备注 from 车辆出租 where 合同号 = :c"));
    query.bindValue(QStringLiteral(":c"), contractNumber.trimmed());
    // An unknown contract, a failed read and an empty remark all look the same to the caller.
    if (!query.exec() || !query.next())
        return {};
    return query.value(0).toString();
}

bool setrentalremark(const QString &contractNumber, const QString &remark)
{
    return Transaction::run(RentalStore::storeFailedText(), [&](Transaction &t) {
        QSqlQuery &read = t.prepare(QStringLiteral("select 备注 from 车辆出租 where 合同号 = :c"));
        read.bindValue(QStringLiteral(":c"), contractNumber.trimmed());
        t.exec(read);
        // An unknown contract ends the body without a refusal: nothing is written or logged, and
        // the result still counts as success.
        if (!read.next())
            return;
        // Copied out before the update, because the log entry shows the old remark beside the new
        // one.
        const QString before = read.value(0).toString();
        read.finish();
        QSqlQuery &query = t.prepare(QStringLiteral("update 车辆出租 set 备注 = :r where 合同号 = :c"));
        query.bindValue(QStringLiteral(":r"), remark.trimmed());
        query.bindValue(QStringLiteral(":c"), contractNumber.trimmed());
        t.exec(query);
        OperationLog::append(t, QStringLiteral("租赁备注"), contractNumber,
                             OperationLog::Content().change(QStringLiteral("备注"), before, remark));
    }).ok();
}
