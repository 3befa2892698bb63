/*
 * Runs the booking life cycle against a test database on the engine named by the data row:
 * bookings are stored or refused, then cancelled or taken over by a rental. Most tests start from
 * the vehicles set up by fleet(), act through the booking, cancellation, rental, settlement and
 * modification code, and then read tables and vehicle statuses back with SQL. Three places have to
 * agree throughout: the booking row in 车辆预租, its one-row-per-vehicle index in 预租车辆, and the
 * vehicle's 状态 in 车辆档案. The last tests cover filling that index from existing bookings and the
 * query plans that rely on it.
 */
#include "cancellation.h"
#include "leasingrows.h"
#include "modification.h"
#include "prelease.h"
#include "rentals.h"
#include "schema.h"
#include "settlement.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// Qt Test runs the private slots as tests and pairs each with the slot of the same name ending in
// _data, which supplies its rows. Tests needing only an engine share EngineDb::addRows(); those
// with more columns declare "engine" themselves.
class TestPrelease : public QObject
{
    Q_OBJECT

private slots:
    void numbersOnlyGrow_data() { EngineDb::addRows(); }
    void numbersOnlyGrow();
    void storesRowAndBooksVehicles_data() { EngineDb::addRows(); }
    void storesRowAndBooksVehicles();
    void refusesBadTerms_data();
    void refusesBadTerms();
    void refusesVehicleRentedMeanwhile_data() { EngineDb::addRows(); }
    void refusesVehicleRentedMeanwhile();
    void rentalTakesABookingOver_data() { EngineDb::addRows(); }
    void rentalTakesABookingOver();
    void cancellationEffects_data() { EngineDb::addRows(); }
    void cancellationEffects();
    void cancellingAGoneBookingChangesNothing_data() { EngineDb::addRows(); }
    void cancellingAGoneBookingChangesNothing();
    void sharedVehicleStaysBookedUntilItsLastBooking_data();
    void sharedVehicleStaysBookedUntilItsLastBooking();
    void returnedVehicleStaysBookedForItsBooking_data();
    void returnedVehicleStaysBookedForItsBooking();
    void existingBookingsRecordedWhenOpened_data() { EngineDb::addRows(); }
    void existingBookingsRecordedWhenOpened();
    void bookedVehicleLookupReadsTheIndex_data() { EngineDb::addRows(); }
    void bookedVehicleLookupReadsTheIndex();
};

namespace {

// Set once during static initialisation, so the bookings of one run share the same start: 09:00
// two days from the day the program began.
const QDateTime start(QDate::currentDate().addDays(2), QTime(9, 0));

// The date part of an expected booking number. Tests append a five-digit counter, so the first
// booking on 5 January 2026 would be 2026010500001.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

// Gives a complete, acceptable booking for the plates, so a test changes only the field it is
// about. The period is exactly two days from start.
BookingInput input(const QStringList &plates)
{
    BookingInput in;
    in.customerNumber = QStringLiteral("00001");
    // Follows from the number of plates: one gives false, two give true. The stored lease type
    // 多车租赁 is checked for the two-plate case.
    in.multiple = plates.size() > 1;
    in.mode = QStringLiteral("日租");
    in.start = start;
    in.end = start.addDays(2);
    in.drivers = QStringLiteral("张三/");
    in.deposit = Money::fromDouble(3000);
    in.handler = QStringLiteral("李四");
    in.registerDate = QDate::currentDate();
    in.operatorName = QStringLiteral("测试员");
    in.plates = plates;
    return in;
}

// The rows of 预租车辆 as "number plate", in order.
QStringList bookedVehicles(const EngineDb &db)
{
    QSqlQuery query(db.db());
    QStringList rows;
    // Callers compare the whole list, so the order has to be fixed by the query. A failing query
    // returns the single entry "refused", which equals no expected list; an empty result would
    // otherwise pass where no rows are expected.
    if (!query.exec(QStringLiteral("select 合同号, 车牌号 from 预租车辆 order by 合同号, 车牌号")))
        return {QStringLiteral("refused")};
    while (query.next())
        rows << query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
    return rows;
}

// A rental taking the booking over, renting only plate.
RentalInput takeover(const Booking &booking, const QString &plate)
{
    // Copies customer, mode, period and deposit from the booking, and bookingNumber ties the
    // rental to it. The plate need not belong to the booking, which the shared-vehicle test uses.
    // Given a default Booking, the caller has to fill in customer, mode and period itself.
    RentalInput rental;
    rental.customerNumber = booking.customerNumber;
    rental.mode = booking.mode;
    rental.start = booking.start;
    rental.end = booking.end;
    rental.deposit = booking.deposit;
    rental.rent = Money::fromDouble(360);
    rental.registerDate = QDate::currentDate();
    rental.operatorName = QStringLiteral("测试员");
    rental.vehicles = {RentalVehicle{plate, 10000.0}};
    rental.bookingNumber = booking.number;
    return rental;
}

} // namespace

// Follows the counter through one day: 00001 and 00002 are issued, 00002 is cancelled and 00003
// follows, then all are cancelled and 00004 follows, leaving 00005 as the next number.
void TestPrelease::numbersOnlyGrow()
{
    ENGINE_DB(db);
    fleet(db);
    // Yesterday's numbers and a number of tomorrow do not count for today.
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    // The counter part is 42 so that a mix-up of days would show: counting on from it would make
    // today's first number end in 00043 instead of 00001. The plate list is empty, so this booking
    // names no vehicle.
    addBooking(db, yesterday + QStringLiteral("00042"), QStringLiteral("00001"), QString(), QStringLiteral("日租"), start,
               start.addDays(1), 0);
    BookingStore store;
    const Result<QString> first = store.bookvehicles(input({QStringLiteral("京A10001")}));
    QVERIFY2(first.ok(), qPrintable(first.message()));
    QCOMPARE(first.value(), today() + QStringLiteral("00001"));
    const Result<QString> second = store.bookvehicles(input({QStringLiteral("京A10002")}));
    QCOMPARE(second.value(), today() + QStringLiteral("00002"));

    // The day's last booking cancelled: its number is not issued again.
    QVERIFY(cancelbooking(second.value(), QStringLiteral("测试员")).ok());
    // The only row of today left now is 00001, so taking the highest stored number plus one would
    // give 00002 again. Expecting 00003 requires the issued numbers to be remembered apart from
    // the open bookings.
    const Result<QString> third = store.bookvehicles(input({QStringLiteral("京A10002")}));
    QCOMPARE(third.value(), today() + QStringLiteral("00003"));

    // Every booking of the day cancelled: still no number comes back.
    QVERIFY(cancelbooking(first.value(), QStringLiteral("测试员")).ok());
    QVERIFY(cancelbooking(third.value(), QStringLiteral("测试员")).ok());
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 1); // yesterday's
    // No row of today is left at this point, so a counter read from 车辆预租 alone would start again
    // at 00001.
    const Result<QString> fourth = store.bookvehicles(input({QStringLiteral("京B20001")}));
    QCOMPARE(fourth.value(), today() + QStringLiteral("00004"));
    QCOMPARE(nextbookingnumber(Session::db(), QDate::currentDate()).value(), today() + QStringLiteral("00005"));
}

// The plates go in as 京A10002 then 京A10001, against their sort order, to tell the two stored forms
// apart: the booking row keeps the order given, while bookedVehicles() returns them sorted.
void TestPrelease::storesRowAndBooksVehicles()
{
    ENGINE_DB(db);
    fleet(db);
    const Result<QString> number = BookingStore().bookvehicles(input({QStringLiteral("京A10002"), QStringLiteral("京A10001")}));
    QVERIFY2(number.ok(), qPrintable(number.message()));
    const std::optional<Booking> booking = readBooking(number.value());
    QVERIFY(booking.has_value());
    // Plates are joined in one column with a slash after each one, the last included. Code that
    // splits this text therefore meets an empty piece at the end.
    QCOMPARE(db.scalar(QStringLiteral("select 车牌号 from 车辆预租")).toString(), QStringLiteral("京A10002/京A10001/"));
    QCOMPARE(booking->customerKind, QStringLiteral("普通"));
    QCOMPARE(booking->leaseType, QStringLiteral("多车租赁"));
    QCOMPARE(booking->start, start);
    QCOMPARE(booking->end, start.addDays(2));
    QCOMPARE(booking->deposit, Money::fromDouble(3000));
    QCOMPARE(db.scalar(QStringLiteral("select 经手人 from 车辆预租")).toString(), QStringLiteral("李四"));
    QCOMPARE(db.scalar(QStringLiteral("select 操作员 from 车辆预租")).toString(), QStringLiteral("测试员"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("预租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10002")), QStringLiteral("预租"));
    // A vehicle of the fleet that the booking does not name has to keep its status, so the update
    // must be limited to the plates given.
    QCOMPARE(vehicleStatus(db, QStringLiteral("京B20001")), QStringLiteral("待租"));
    QCOMPARE(bookedVehicles(db), (QStringList{number.value() + QStringLiteral(" 京A10001"), number.value() + QStringLiteral(" 京A10002")}));
}

// Two rows break the mode and two break the period, each on both engines, which makes eight. In
// each row the other term is valid, so the expected message can only come from the term under
// test.
void TestPrelease::refusesBadTerms_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("minutes"); // end after start
    QTest::addColumn<QString>("message");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        // 600 minutes is ten hours, a valid period, so the mode alone is the reason for refusal.
        QTest::newRow(e + " typed mode") << engine << QStringLiteral("周租") << 600 << BookingStore::modeText();
        QTest::newRow(e + " empty mode") << engine << QString() << 600 << BookingStore::modeText();
        // Start is 09:00, so -60 minutes puts the end at 08:00 on the same date. Comparing dates
        // without their times would let this through.
        QTest::newRow(e + " end before start same day") << engine << QStringLiteral("时租") << -60 << RentalStore::periodText();
        // A period of zero length is refused as well: the end must be strictly later than the
        // start.
        QTest::newRow(e + " end equals start") << engine << QStringLiteral("时租") << 0 << RentalStore::periodText();
    }
}

void TestPrelease::refusesBadTerms()
{
    ENGINE_DB(db);
    QFETCH(QString, mode);
    QFETCH(int, minutes);
    QFETCH(QString, message);
    fleet(db);
    BookingInput in = input({QStringLiteral("京A10001")});
    in.mode = mode;
    // addSecs takes seconds, hence the factor of 60: a row with -60 minutes moves the end by -3600
    // seconds.
    in.end = in.start.addSecs(minutes * 60);
    const Result<QString> number = BookingStore().bookvehicles(in);
    QVERIFY(!number.ok());
    QCOMPARE(number.message(), message);
    // A refusal has to come before anything is written: no booking row remains and the vehicle is
    // still 待租.
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 0);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("待租"));
}

// Booking several vehicles is all or nothing. One of the two is already rented, and neither table
// may keep a trace of the other.
void TestPrelease::refusesVehicleRentedMeanwhile()
{
    ENGINE_DB(db);
    fleet(db);
    // Changes the status directly in the table, as a rental made after the vehicles were chosen
    // would leave it.
    db.exec(QStringLiteral("update 车辆档案 set 状态 = '租出' where 车牌号 = ?"), {QStringLiteral("京A10002")});
    // The free vehicle comes first in the list, so code that handled plates one by one without
    // undoing its work would leave 京A10001 at 预租.
    const Result<QString> number = BookingStore().bookvehicles(input({QStringLiteral("京A10001"), QStringLiteral("京A10002")}));
    QVERIFY(!number.ok());
    QCOMPARE(number.message(), RentalStore::rentedText());
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 0);
    QCOMPARE(rowCount(db, QStringLiteral("预租车辆")), 0);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("待租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10002")), QStringLiteral("租出"));
}

// The booking holds two vehicles and the rental takes only one. Storing the rental removes the
// booking, sets the rented vehicle to 租出 and frees the one left behind.
void TestPrelease::rentalTakesABookingOver()
{
    ENGINE_DB(db);
    fleet(db);
    const Result<QString> number = BookingStore().bookvehicles(input({QStringLiteral("京A10001"), QStringLiteral("京A10002")}));
    QVERIFY(number.ok());
    const std::optional<Booking> booking = readBooking(number.value());
    QVERIFY(booking.has_value());
    RentalInput rental;
    rental.customerNumber = booking->customerNumber;
    rental.mode = booking->mode;
    rental.start = booking->start;
    rental.end = booking->end;
    rental.deposit = booking->deposit;
    rental.rent = Money::fromDouble(560);
    rental.registerDate = QDate::currentDate();
    rental.operatorName = QStringLiteral("测试员");
    rental.vehicles = {RentalVehicle{QStringLiteral("京A10001"), 10000.0}};
    // This number makes the rental a takeover; the returned-vehicle test clears it to get a rental
    // that leaves the booking open.
    rental.bookingNumber = booking->number;
    QVERIFY(RentalStore().store(rental).ok());
    QVERIFY(!readBooking(number.value()).has_value());
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("租出"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10002")), QStringLiteral("待租"));
    // The day's only booking taken over leaves no row, yet its number is never issued again.
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 0);
    const Result<QString> next = BookingStore().bookvehicles(input({QStringLiteral("京A10002")}));
    QVERIFY2(next.ok(), qPrintable(next.message()));
    QCOMPARE(next.value(), today() + QStringLiteral("00002"));
}

// Cancels one of two overlapping bookings whose vehicles each need a different outcome, then
// checks the copy kept in 预租撤消.
void TestPrelease::cancellationEffects()
{
    ENGINE_DB(db);
    fleet(db);
    // 京A1 is the beginning of 京A100 and 京A10001, so any step that matched plates by part of the
    // text would touch the wrong vehicle.
    addVehicle(db, TestVehicle(QStringLiteral("京A1")));
    addVehicle(db, TestVehicle(QStringLiteral("京A100")).withStatus(QStringLiteral("租出")));
    for (const QString plate : {QStringLiteral("京A10001"), QStringLiteral("京A10002"), QStringLiteral("京B20001"), QStringLiteral("京A1")})
        db.exec(QStringLiteral("update 车辆档案 set 状态 = '预租' where 车牌号 = ?"), {plate});
    // The booking to cancel: 京A10001 booked only here, 京A10002 booked again by another
    // booking, 京A100 rented out meanwhile, 京A1 a plate inside another plate of the other booking.
    const QDateTime from(QDate(2026, 1, 5), QTime(8, 0));
    addBooking(db, QStringLiteral("2026010100007"), QStringLiteral("00001"),
               QStringLiteral("京A10001/京A10002/京A100/京A1/"), QStringLiteral("日租"), from, from.addDays(3), 2500);
    // X京A1 contains the text 京A1 but is another plate. Searching the joined list for 京A1 would
    // wrongly find a second booking and keep that vehicle at 预租.
    addBooking(db, QStringLiteral("2026010100008"), QStringLiteral("00001"), QStringLiteral("京A10002/京B20001/X京A1/"),
               QStringLiteral("月租"), from, from.addDays(40), 100);

    // The day is passed in rather than taken from the clock, so the stored 撤消日期 can be compared
    // with a fixed value.
    const QDate day(2026, 12, 14);
    const Outcome done = cancelbooking(QStringLiteral("2026010100007"), QStringLiteral("撤消员"), day);
    QVERIFY2(done.ok(), qPrintable(done.message()));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆预租 where 合同号 = '2026010100007'")).toLongLong(), 0);
    // Statuses after cancelling: 京A10001 and 京A1 have no other booking and become 待租, 京A10002 is
    // still named by booking 2026010100008 and stays 预租, and 京A100 keeps 租出 because a cancellation
    // must not free a vehicle that is out on rent.
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("待租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A1")), QStringLiteral("待租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10002")), QStringLiteral("预租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A100")), QStringLiteral("租出"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京B20001")), QStringLiteral("预租"));

    QCOMPARE(rowCount(db, QStringLiteral("预租撤消")), 1);
    QCOMPARE(db.scalar(QStringLiteral("select 车牌号 from 预租撤消")).toString(), QStringLiteral("京A10001/京A10002/京A100/京A1/"));
    QCOMPARE(db.scalar(QStringLiteral("select 押金 from 预租撤消")).toDouble(), 2500.0);
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 撤消日期 from 预租撤消"))), day);
    // The operator recorded is the one who cancelled, whereas handler, drivers, times and mode are
    // carried over from the booking.
    QCOMPARE(db.scalar(QStringLiteral("select 操作员 from 预租撤消")).toString(), QStringLiteral("撤消员"));
    QCOMPARE(db.scalar(QStringLiteral("select 经手人 from 预租撤消")).toString(), QStringLiteral("李四"));
    QCOMPARE(db.scalar(QStringLiteral("select 司机 from 预租撤消")).toString(), QStringLiteral("张三/"));
    QCOMPARE(SqlRead::dateTime(db.scalar(QStringLiteral("select 租车时间 from 预租撤消"))), from);
    QCOMPARE(db.scalar(QStringLiteral("select 租赁模式 from 预租撤消")).toString(), QStringLiteral("日租"));
    // Rental entry can no longer load it.
    QVERIFY(!readBooking(QStringLiteral("2026010100007")).has_value());
    QVERIFY(!bookingNumbers().value().contains(QStringLiteral("2026010100007")));
}

// The number cancelled here was never stored. The vehicle is set to 预租 beforehand so that a stray
// release would show as 待租, and no row may appear in 预租撤消 either.
void TestPrelease::cancellingAGoneBookingChangesNothing()
{
    ENGINE_DB(db);
    fleet(db);
    db.exec(QStringLiteral("update 车辆档案 set 状态 = '预租' where 车牌号 = ?"), {QStringLiteral("京A10001")});
    const Outcome done = cancelbooking(QStringLiteral("2026010100001"), QStringLiteral("测试员"));
    QVERIFY(!done.ok());
    QCOMPARE(done.message(), CancelText::gone());
    QCOMPARE(rowCount(db, QStringLiteral("预租撤消")), 0);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("预租"));
}

// Both ways a booking can end are run with the same expectations, since each has to release
// vehicles by the same rule.
void TestPrelease::sharedVehicleStaysBookedUntilItsLastBooking_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("takenOver"); // the first booking taken over by a rental, else cancelled
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        QTest::newRow(qPrintable(engine + QStringLiteral(" taken over"))) << engine << true;
        QTest::newRow(qPrintable(engine + QStringLiteral(" cancelled"))) << engine << false;
    }
}

// A vehicle goes back to 待租 only when the last booking naming it is gone. After the first booking
// ends, 京A10002 is free but 京A10001 is held by the second; ending the second frees it too.
void TestPrelease::sharedVehicleStaysBookedUntilItsLastBooking()
{
    ENGINE_DB(db);
    QFETCH(bool, takenOver);
    fleet(db);
    // 京A10001 is named by both bookings, 京A10002 by the first only.
    BookingStore store;
    const Result<QString> first = store.bookvehicles(input({QStringLiteral("京A10001"), QStringLiteral("京A10002")}));
    // A vehicle at 预租 can be booked again, unlike one at 租出, which is what lets two bookings share
    // it.
    const Result<QString> second = store.bookvehicles(input({QStringLiteral("京A10001")}));
    QVERIFY2(first.ok() && second.ok(), qPrintable(first.message() + second.message()));

    if (takenOver) {
        // The rental rents another vehicle than the booking's.
        const std::optional<Booking> booking = readBooking(first.value());
        QVERIFY(booking.has_value());
        // 京B20001 belongs to neither booking, so the statuses of the booked vehicles checked below
        // come from releasing the booking and not from renting them.
        const Result<QString> rented = RentalStore().store(takeover(*booking, QStringLiteral("京B20001")));
        QVERIFY2(rented.ok(), qPrintable(rented.message() + rented.cause()));
        QCOMPARE(vehicleStatus(db, QStringLiteral("京B20001")), QStringLiteral("租出"));
    } else {
        QVERIFY(cancelbooking(first.value(), QStringLiteral("测试员")).ok());
    }
    QVERIFY(!readBooking(first.value()).has_value());
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("预租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10002")), QStringLiteral("待租"));
    // Only the ended booking's index rows may go. Deleting by plate instead of by number would
    // also lose the second booking's row for 京A10001.
    QCOMPARE(bookedVehicles(db), QStringList{second.value() + QStringLiteral(" 京A10001")});

    QVERIFY(cancelbooking(second.value(), QStringLiteral("测试员")).ok());
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("待租"));
    QCOMPARE(bookedVehicles(db), QStringList());
}

// Three ways for a vehicle to come back, on both engines, make six rows. The text in "how" also
// selects the branch in the test, so the two places must use identical wording.
void TestPrelease::returnedVehicleStaysBookedForItsBooking_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("how");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (const char *how : {"settled", "on account", "swapped by a modification"})
            QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(how))) << engine << QString::fromLatin1(how);
}

// A booked vehicle rented out by a rental of its own comes back "预租" while the booking is
// open, as the vehicle status check would set it; a vehicle nobody booked comes back "待租".
void TestPrelease::returnedVehicleStaysBookedForItsBooking()
{
    ENGINE_DB(db);
    QFETCH(QString, how);
    fleet(db);
    const Result<QString> booked = BookingStore().bookvehicles(input({QStringLiteral("京A10001")}));
    QVERIFY(booked.ok());
    // Borrows takeover() for the common fields only. The default Booking supplies no customer,
    // mode or period, so these are set in the following lines.
    RentalInput walkIn = takeover(Booking(), QStringLiteral("京A10001"));
    walkIn.customerNumber = QStringLiteral("00001");
    walkIn.mode = QStringLiteral("日租");
    walkIn.start = QDateTime::currentDateTime().addDays(-1);
    walkIn.end = walkIn.start.addDays(1);
    // The second vehicle has no booking and acts as the counterpart: it must return to 待租 while
    // 京A10001 returns to 预租.
    walkIn.vehicles << RentalVehicle{QStringLiteral("京A10002"), 10000.0};
    walkIn.bookingNumber.clear();
    const Result<QString> rented = RentalStore().store(walkIn);
    QVERIFY2(rented.ok(), qPrintable(rented.message() + rented.cause()));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("租出"));

    Outcome done;
    if (how == QStringLiteral("swapped by a modification")) {
        ModificationInput swap;
        swap.contractNumber = rented.value();
        // This list replaces the rental's vehicles as a whole. With only 京B20001 in it, both
        // 京A10001 and 京A10002 come back and 京B20001 goes out.
        swap.vehicles = {RentalVehicle{QStringLiteral("京B20001"), QVariant()}};
        done = Modification::savemodification(swap);
    } else {
        SettlementInput s;
        s.contractNumber = rented.value();
        s.returnTime = QDateTime::currentDateTime();
        s.amountDue = Money::fromDouble(360);
        // Settling pays the full 360 that is due; returning on account leaves the received amount
        // at its default. Both must give the vehicles the same status.
        s.received = how == QStringLiteral("settled") ? Money::fromDouble(360) : Money();
        done = how == QStringLiteral("settled") ? Settlement::settlerental(s) : Settlement::returnonaccount(s);
    }
    QVERIFY2(done.ok(), qPrintable(done.message() + done.cause()));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("预租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10002")), QStringLiteral("待租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京B20001")),
             how == QStringLiteral("swapped by a modification") ? QStringLiteral("租出") : QStringLiteral("待租"));
    // Cancelled, the booking lets it go.
    QVERIFY(cancelbooking(booked.value(), QStringLiteral("测试员")).ok());
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("待租"));
}

// Compares the index kept while bookings are made with the one Schema::addLaterAdditions()
// rebuilds from the plate lists; the same expected rows serve for both.
void TestPrelease::existingBookingsRecordedWhenOpened()
{
    ENGINE_DB(db);
    fleet(db);
    const Result<QString> first = BookingStore().bookvehicles(input({QStringLiteral("京A10001"), QStringLiteral("京A10002")}));
    QVERIFY(first.ok());
    // A plate list as an older program may have stored it: blanks, a plate twice, an empty piece.
    addBooking(db, QStringLiteral("2026010100008"), QStringLiteral("00001"), QStringLiteral(" 京A10001 //京B20001/京B20001/"),
               QStringLiteral("日租"), start, start.addDays(1), 100);
    // A booking with an empty plate list must give no index row at all, not a row with an empty
    // plate.
    addBooking(db, QStringLiteral("2026010100009"), QStringLiteral("00001"), QString(), QStringLiteral("日租"), start,
               start.addDays(1), 100);
    // Split at the slashes, the older list gives " 京A10001 ", an empty piece and 京B20001 twice.
    // Trimming, dropping empty pieces and removing repeats leaves two rows for booking
    // 2026010100008.
    const QStringList expected{QStringLiteral("2026010100008 京A10001"), QStringLiteral("2026010100008 京B20001"),
                               first.value() + QStringLiteral(" 京A10001"), first.value() + QStringLiteral(" 京A10002")};
    QCOMPARE(bookedVehicles(db), expected);

    // A database made before the table: opening it for work makes the table and fills it from
    // the open bookings, once; so does one where it was left empty.
    db.exec(QStringLiteral("drop table 预租车辆"));
    Schema::addLaterAdditions(db.db());
    QCOMPARE(bookedVehicles(db), expected);
    // A second opening finds the table filled and must not add the rows again.
    Schema::addLaterAdditions(db.db());
    QCOMPARE(bookedVehicles(db), expected);
    db.exec(QStringLiteral("delete from 预租车辆"));
    Schema::addLaterAdditions(db.db());
    QCOMPARE(bookedVehicles(db), expected);

    // The rows made answer for the other booking: cancelling one keeps the shared vehicle booked.
    for (const QString plate : {QStringLiteral("京A10001"), QStringLiteral("京B20001")})
        db.exec(QStringLiteral("update 车辆档案 set 状态 = '预租' where 车牌号 = ?"), {plate});
    // 京A10001 is still named by today's booking and keeps 预租, while 京B20001 has no other booking
    // and is released.
    QVERIFY(cancelbooking(QStringLiteral("2026010100008"), QStringLiteral("测试员")).ok());
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("预租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京B20001")), QStringLiteral("待租"));

    // Without bookings nothing is made.
    db.exec(QStringLiteral("delete from 车辆预租"));
    db.exec(QStringLiteral("delete from 预租车辆"));
    Schema::addLaterAdditions(db.db());
    QCOMPARE(bookedVehicles(db), QStringList());
}

// Asks the database for its plan of the two statements and looks for the index name in it, so a
// dropped index or a condition that cannot use it fails here.
void TestPrelease::bookedVehicleLookupReadsTheIndex()
{
    ENGINE_DB(db);
    // PostgreSQL tends to prefer a sequential scan on a nearly empty table even when an index
    // fits. Turning such scans off for the session makes the plan show whether the index can be
    // used.
    if (db.kind() == Engine::Server)
        db.exec(QStringLiteral("set enable_seqscan = off"));
    // Whether another booking names a vehicle, and forgetting a booking's vehicles.
    const QList<std::pair<QString, QString>> statements{
        {QStringLiteral("select 1 from 预租车辆 where 车牌号 = '京A1' and 合同号 <> '2026010100001' limit 1"),
         QStringLiteral("ix_预租车辆_plate")},
        {QStringLiteral("delete from 预租车辆 where 合同号 = '2026010100001'"), QStringLiteral("ix_预租车辆_number")}};
    for (const auto &[statement, index] : statements) {
        QSqlQuery plan(db.db());
        // SQLite needs "explain query plan", while PostgreSQL takes plain "explain", so the first
        // argument is empty there. Neither form runs the statement, so the delete removes nothing.
        QVERIFY(plan.exec(QStringLiteral("explain %1 %2").arg(db.kind() == Engine::Embedded ? QStringLiteral("query plan") : QString(), statement)));
        QString text;
        // The readable plan text is in the last column on both engines: SQLite puts numeric
        // columns before it, PostgreSQL returns just the one.
        while (plan.next())
            text += plan.value(plan.record().count() - 1).toString() + QLatin1Char('\n');
        QVERIFY2(text.contains(index), qPrintable(text));
    }
    if (db.kind() == Engine::Server)
        db.exec(QStringLiteral("reset enable_seqscan"));
}

// Generates main(). The .moc include after it is needed because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_MAIN(TestPrelease)
#include "tst_prelease.moc"
