/*
 * Stores rentals on real database connections and checks the contract number, the rows written and
 * the vehicles' status and mileage. A store either does everything, from drawing the number to
 * removing a booking taken over, or leaves no trace, and the failure tests read the tables back to
 * prove it. Two tests run a second store in its own thread and connection, using the numberDrawn
 * hook to hold a store open at the moment its number is taken, so that the other side has to wait.
 */
#include "leasingrows.h"
#include "personrecords.h"
#include "prelease.h"
#include "rentals.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <memory>

class TestRentals : public QObject
{
    Q_OBJECT

private slots:
    // Tests that vary nothing of their own take their rows from EngineDb::addRows(); those with
    // further parameters build their rows, engine column included, in their own data function.
    void contractNumbersOfADay_data() { EngineDb::addRows(); }
    void contractNumbersOfADay();
    void bookingTakeOver_data() { EngineDb::addRows(); }
    void bookingTakeOver();
    void vehicleRentedByAnotherWorkstation_data() { EngineDb::addRows(); }
    void vehicleRentedByAnotherWorkstation();
    void workstationsStoringAtOnceBothSucceed_data() { EngineDb::addRows(); }
    void workstationsStoringAtOnceBothSucceed();
    void periodMustEndAfterStart_data();
    void periodMustEndAfterStart();
    void failureStoresNothing_data() { EngineDb::addRows(); }
    void failureStoresNothing();
    void renterGoneSinceFound_data();
    void renterGoneSinceFound();
    void renterChangesWaitForAStore_data();
    void renterChangesWaitForAStore();
};

namespace {

// Fixed once when the program starts, while today() and the register date read the clock at each
// call.
const QDateTime start(QDate::currentDate(), QTime(9, 30));

// A valid input for the given plates, which tests then alter in one respect. The blanks around
// customer number, handler and remark are deliberate: the stored row is expected without them.
// More than one plate sets multiple, which is stored as 多车租赁. Each vehicle is handed over at
// 10050, a value that differs from the 10000 in the register, so a mileage update can be seen.
RentalInput rentalOf(const QStringList &plates)
{
    RentalInput in;
    in.customerNumber = QStringLiteral(" 00001 ");
    in.multiple = plates.size() > 1;
    in.mode = QStringLiteral("日租");
    in.start = start;
    in.end = start.addDays(2);
    in.drivers = QStringLiteral("张三/");
    in.deposit = Money::fromDouble(4000);
    in.rent = Money::fromDouble(800);
    in.handler = QStringLiteral(" 李四 ");
    in.registerDate = QDate::currentDate();
    in.remark = QStringLiteral(" 备注 ");
    in.operatorName = QStringLiteral("测试员");
    for (const QString &plate : plates)
        in.vehicles << RentalVehicle{plate, 10050.0};
    return in;
}

// The date part of a contract number; the day's serial follows in five digits, as in
// 2024050100001.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

} // namespace

// Stores three rentals in a row and follows the serial, with the second one deleted in between,
// then reads the first rental back column by column.
void TestRentals::contractNumbersOfADay()
{
    ENGINE_DB(db);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addVehicle(db, TestVehicle(QStringLiteral("京A1")));
    addVehicle(db, TestVehicle(QStringLiteral("京A2")));
    addVehicle(db, TestVehicle(QStringLiteral("京A3")));
    // A rental of an earlier day does not count for today's serial.
    addRental(db, QStringLiteral("2020010100007"), QStringLiteral("00009"), QStringLiteral("京Z9/"), start.addYears(-4),
              start.addYears(-4).addDays(1), 100, 0, QStringLiteral("已结算"));

    const Result<QString> first = RentalStore().store(rentalOf({QStringLiteral("京A1"), QStringLiteral("京A2")}));
    QVERIFY2(first.ok(), qPrintable(first.message()));
    QCOMPARE(first.value(), today() + QStringLiteral("00001"));
    const Result<QString> second = RentalStore().store(rentalOf({QStringLiteral("京A3")}));
    QVERIFY(second.ok());
    QCOMPARE(second.value(), today() + QStringLiteral("00002"));
    // Each vehicle of the contract is recorded by plate, for finding the contract of a moment.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 出租车辆 where 合同号 = ?"), {first.value()}).toInt(), 2);
    QCOMPARE(db.scalar(QStringLiteral("select 合同号 from 出租车辆 where 车牌号 = ?"), {QStringLiteral("京A2")}).toString(), first.value());
    // The day's last rental deleted: its number is not issued again.
    db.exec(QStringLiteral("delete from 车辆出租 where 合同号 = ?"), {second.value()});
    // The row was deleted directly in the table, which leaves the vehicle marked as rented out.
    // Without this reset the next store would be refused because of the vehicle.
    db.exec(QStringLiteral("update 车辆档案 set 状态 = ? where 车牌号 = ?"), {QStringLiteral("待租"), QStringLiteral("京A3")});
    const Result<QString> third = RentalStore().store(rentalOf({QStringLiteral("京A3")}));
    QVERIFY(third.ok());
    // Only serial 00001 is left in the rental table at this point, so counting on from the highest
    // stored number would give 00002 again.
    QCOMPARE(third.value(), today() + QStringLiteral("00003"));

    // The row as stored: trimmed texts, a plate list, the open state and the database defaults.
    QSqlQuery row(db.db());
    row.prepare(QStringLiteral("select 客户编号, 车牌号, 客户类型, 租赁类型, 状态, 经手人, 备注, 实收金额, 分期结算, 押金, 租金总计, 租车时间 "
                               "from 车辆出租 where 合同号 = ?"));
    row.addBindValue(first.value());
    QVERIFY(row.exec() && row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("00001"));
    QCOMPARE(row.value(1).toString(), QStringLiteral("京A1/京A2/"));
    QCOMPARE(row.value(2).toString(), QStringLiteral("普通"));
    QCOMPARE(row.value(3).toString(), QStringLiteral("多车租赁"));
    QCOMPARE(row.value(4).toString(), QStringLiteral("未结算"));
    QCOMPARE(row.value(5).toString(), QStringLiteral("李四"));
    QCOMPARE(row.value(6).toString(), QStringLiteral("备注"));
    QCOMPARE(row.value(7).toDouble(), 0.0);
    QVERIFY(!SqlRead::yes(row.value(8)));
    QCOMPARE(row.value(9).toDouble(), 4000.0);
    QCOMPARE(row.value(10).toDouble(), 800.0);
    QCOMPARE(SqlRead::dateTime(row.value(11)), start);

    QCOMPARE(vehicleStatus(db, QStringLiteral("京A1")), QStringLiteral("租出"));
    // The mileage given at the handover has replaced the register's 10000.
    QCOMPARE(vehicleMileage(db, QStringLiteral("京A2")), 10050.0);
}

void TestRentals::bookingTakeOver()
{
    ENGINE_DB(db);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addVehicle(db, TestVehicle(QStringLiteral("京B1")).withStatus(QStringLiteral("预租")));
    addVehicle(db, TestVehicle(QStringLiteral("京B2")).withStatus(QStringLiteral("预租")));
    addBooking(db, QStringLiteral("2024050100003"), QStringLiteral("00001"), QStringLiteral("京B1/京B2/"),
               QStringLiteral("日租"), start, start.addDays(1), 300);
    const std::optional<Booking> booking = readBooking(QStringLiteral("2024050100003"));
    QVERIFY(booking);
    QCOMPARE(booking->plates, (QStringList{QStringLiteral("京B1"), QStringLiteral("京B2")}));
    QCOMPARE(bookingNumbers().value(), QStringList{QStringLiteral("2024050100003")});

    // Only one of the two booked vehicles is rented.
    RentalInput in = rentalOf({QStringLiteral("京B2")});
    // Naming the booking makes the store take it over: its vehicles may be rented although they
    // are marked 预租, and the booking disappears with the store.
    in.bookingNumber = booking->number;
    const Result<QString> outcome = RentalStore().store(in);
    QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京B2")), QStringLiteral("租出"));
    // The booked vehicle that was not rented is set free, since with the booking gone nothing else
    // would ever release it.
    QCOMPARE(vehicleStatus(db, QStringLiteral("京B1")), QStringLiteral("待租"));
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 0);
    QVERIFY(!readBooking(QStringLiteral("2024050100003")));
}

void TestRentals::vehicleRentedByAnotherWorkstation()
{
    ENGINE_DB(db);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addVehicle(db, TestVehicle(QStringLiteral("京C1")));
    addVehicle(db, TestVehicle(QStringLiteral("京C2")));
    addVehicle(db, TestVehicle(QStringLiteral("京C3")).withStatus(QStringLiteral("预租")));
    addBooking(db, QStringLiteral("2024050100001"), QStringLiteral("00001"), QStringLiteral("京C3/"),
               QStringLiteral("日租"), start, start.addDays(1), 300);
    // Both listed here; meanwhile the other workstation rents the second one out.
    RentalInput in = rentalOf({QStringLiteral("京C1"), QStringLiteral("京C2")});
    in.bookingNumber = QStringLiteral("2024050100001");
    // A connection of its own, so the change reaches the store only through the database, after
    // the input was already put together.
    OtherWorkstation other;
    QVERIFY(other.isOpen());
    QVERIFY(other.exec(QStringLiteral("update 车辆档案 set 状态 = ? where 车牌号 = ?"), {QStringLiteral("租出"), QStringLiteral("京C2")}));

    const Result<QString> outcome = RentalStore().store(in);
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.message(), QStringLiteral("该车已经租出，请您选择其他车辆！"));
    // Nothing of the rental was written.
    QCOMPARE(rowCount(db, QStringLiteral("车辆出租")), 0);
    // 京C1 comes before the refused 京C2 in the list, so whatever the store may have done for it
    // must be undone; the booking and its vehicle 京C3 must be untouched as well.
    QCOMPARE(vehicleStatus(db, QStringLiteral("京C1")), QStringLiteral("待租"));
    QCOMPARE(vehicleMileage(db, QStringLiteral("京C1")), 10000.0);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京C3")), QStringLiteral("预租"));
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 1);

    // Without the rented vehicle the rental goes through.
    in.vehicles.removeLast();
    QVERIFY(RentalStore().store(in).ok());
    QCOMPARE(vehicleStatus(db, QStringLiteral("京C1")), QStringLiteral("租出"));
}

void TestRentals::workstationsStoringAtOnceBothSucceed()
{
    ENGINE_DB(db);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addVehicle(db, TestVehicle(QStringLiteral("京D1")));
    addVehicle(db, TestVehicle(QStringLiteral("京D2")));
    const QString otherName = QStringLiteral("second-workstation");
    // Starts as a refusal, so if the thread cannot open its connection, the check at the end fails
    // with "not run" instead of passing by accident.
    Result<QString> other = Outcome::refused(QStringLiteral("not run"));
    std::unique_ptr<QThread> second;
    RentalStore store;
    // While this store holds the number it drew, a second workstation starts storing too.
    store.numberDrawn = [&](const QString &) {
        // Starts the second workstation once, even if this store should draw a number again.
        if (second)
            return;
        second.reset(QThread::create([&] {
            {
                // A Qt database connection may be used only in the thread that created it, so the
                // thread clones the session's connection under another name and hands it to its
                // store. The extra braces destroy the connection object before removeDatabase,
                // which needs it to be out of use.
                QSqlDatabase connection = QSqlDatabase::cloneDatabase(Session::connectionName(), otherName);
                if (connection.open())
                    other = RentalStore(connection).store(rentalOf({QStringLiteral("京D2")}));
            }
            QSqlDatabase::removeDatabase(otherName);
        }));
        second->start();
        // Gives the other store time to reach the number while this one still holds it. Waiting
        // for the thread to finish here could block for good, as it may itself be waiting for this
        // store to end.
        QThread::msleep(300);
    };
    const Result<QString> mine = store.store(rentalOf({QStringLiteral("京D1")}));
    QVERIFY(second);
    // The thread writes to locals of this function, so it must have ended before they are read and
    // before a failing check can return.
    second->wait();
    QVERIFY2(mine.ok(), qPrintable(mine.message()));
    QVERIFY2(other.ok(), qPrintable(other.message() + other.cause()));
    QCOMPARE(mine.value(), today() + QStringLiteral("00001"));
    // The second store got the following number instead of an error or the same number twice.
    QCOMPARE(other.value(), today() + QStringLiteral("00002"));
    QCOMPARE(rowCount(db, QStringLiteral("车辆出租")), 2);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京D2")), QStringLiteral("租出"));
}

// There is no row for a member being converted, because only a customer can be made a member.
void TestRentals::renterGoneSinceFound_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("member");
    QTest::addColumn<bool>("converted");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        QTest::newRow(e + " customer deleted") << engine << false << false;
        QTest::newRow(e + " customer made a member") << engine << false << true;
        QTest::newRow(e + " member deleted") << engine << true << false;
    }
}

// The form found the renter; another workstation then deleted him or made him a member. Neither
// a rental nor a booking may be stored for him, and his number is never given to someone else.
void TestRentals::renterGoneSinceFound()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    QFETCH(bool, converted);
    const PersonKind &kind = member ? PersonKind::member() : PersonKind::customer();
    addVehicle(db, TestVehicle(QStringLiteral("京K1")));
    addRenter(db, member, QStringLiteral("00004"), QStringLiteral("王四"));
    // 00005 is the highest number and the one that goes. Counting on from the remaining 00004
    // would hand it out again, which is why 00006 is expected at the end.
    addRenter(db, member, QStringLiteral("00005"), QStringLiteral("王五"));
    const QVariant id = db.scalar(QStringLiteral("select ID from ") + kind.table + QStringLiteral(" where ") + kind.numberColumn
                                  + QStringLiteral(" = '00005'"));
    RentalInput rental = rentalOf({QStringLiteral("京K1")});
    rental.customerNumber = QStringLiteral("00005");
    rental.member = member;
    BookingInput booking;
    booking.customerNumber = QStringLiteral("00005");
    booking.member = member;
    booking.mode = QStringLiteral("日租");
    // Begins a day after the rental's two days would be over, so the periods do not clash and only
    // the missing renter can be the reason for refusal.
    booking.start = start.addDays(3);
    booking.end = start.addDays(4);
    booking.registerDate = QDate::currentDate();
    booking.plates = {QStringLiteral("京K1")};

    // Either change must succeed first; deletion reports None when nothing blocked it.
    if (converted)
        QVERIFY(customertomember(id).ok());
    else
        QCOMPARE(PersonRecords(kind).remove(id).value(), PersonRecords::DeletionBlock::None);

    const Result<QString> rented = RentalStore().store(rental);
    QVERIFY(!rented.ok());
    QCOMPARE(rented.message(), RentalStore::renterGoneText(member));
    const Result<QString> booked = BookingStore().bookvehicles(booking);
    QVERIFY(!booked.ok());
    QCOMPARE(booked.message(), RentalStore::renterGoneText(member));
    QCOMPARE(rowCount(db, QStringLiteral("车辆出租")), 0);
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 0);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京K1")), QStringLiteral("待租"));
    // The next new person of the kind gets a number of his own.
    QCOMPARE(nextpersonnumber(Session::db(), kind).value(), QStringLiteral("00006"));
}

void TestRentals::renterChangesWaitForAStore_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("converted");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        QTest::newRow(e + " deletion") << engine << false;
        QTest::newRow(e + " made a member") << engine << true;
    }
}

// A second workstation is storing a rental for the customer (its renter found, its number
// drawn) when this one deletes him or makes him a member: that waits for the store and then
// sees the rental, so the rental never names a renter who is gone.
void TestRentals::renterChangesWaitForAStore()
{
    ENGINE_DB(db);
    QFETCH(bool, converted);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addVehicle(db, TestVehicle(QStringLiteral("京L1")));
    const QVariant id = db.scalar(QStringLiteral("select ID from 客户档案 where 客户编号 = '00001'"));
    const QString otherName = QStringLiteral("second-workstation");
    // Released by the other store once it has drawn its number, so this thread starts its change
    // in the middle of that store and not before it.
    QSemaphore drawn;
    Result<QString> other = Outcome::refused(QStringLiteral("not run"));
    std::unique_ptr<QThread> second(QThread::create([&] {
        {
            QSqlDatabase connection = QSqlDatabase::cloneDatabase(Session::connectionName(), otherName);
            if (connection.open()) {
                RentalStore store(connection);
                store.numberDrawn = [&](const QString &) {
                    drawn.release();
                    // Keeps the store unfinished after the signal, long enough for the deletion or
                    // conversion to run into it.
                    QThread::msleep(300);
                };
                other = store.store(rentalOf({QStringLiteral("京L1")}));
            }
        }
        QSqlDatabase::removeDatabase(otherName);
    }));
    second->start();
    // Gives up after ten seconds. The thread is awaited before QFAIL, which returns from the
    // function and would destroy locals the thread still uses.
    if (!drawn.tryAcquire(1, 10000)) {
        second->wait();
        QFAIL(qPrintable(QStringLiteral("the other store did not start: ") + other.message()));
    }
    if (converted) {
        const Result<QString> memberNumber = customertomember(id);
        QVERIFY2(memberNumber.ok(), qPrintable(memberNumber.message()));
        second->wait();
        QVERIFY2(other.ok(), qPrintable(other.message()));
        // The rental followed him.
        QCOMPARE(db.scalar(QStringLiteral("select 客户类型 from 车辆出租")).toString(), QStringLiteral("会员"));
        // Type and number have to change together: the rental was stored for customer 00001 and
        // now carries the number given to the new member.
        QCOMPARE(db.scalar(QStringLiteral("select 客户编号 from 车辆出租")).toString(), memberNumber.value());
    } else {
        // A blocked deletion is not an error: the call succeeds and its value names the reason,
        // here the rental that was stored in the meantime.
        const Result<PersonRecords::DeletionBlock> removed = PersonRecords(PersonKind::customer()).remove(id);
        second->wait();
        QVERIFY2(other.ok(), qPrintable(other.message()));
        QVERIFY(removed.ok());
        QCOMPARE(removed.value(), PersonRecords::DeletionBlock::Rentals);
        QCOMPARE(rowCount(db, QStringLiteral("客户档案")), 1);
    }
    QCOMPARE(rowCount(db, QStringLiteral("车辆出租")), 1);
}

void TestRentals::periodMustEndAfterStart_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("minutes");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        QTest::newRow(qPrintable(engine + QStringLiteral(" same time"))) << engine << 0;
        // From a start at 09:30, -90 minutes puts the end at 08:00 on the same day; 0 is the limit
        // case, refused as well because the end must be later than the start.
        QTest::newRow(qPrintable(engine + QStringLiteral(" end before start"))) << engine << -90;
    }
}

void TestRentals::periodMustEndAfterStart()
{
    ENGINE_DB(db);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    QFETCH(int, minutes);
    addVehicle(db, TestVehicle(QStringLiteral("京F1")));
    RentalInput in = rentalOf({QStringLiteral("京F1")});
    in.end = in.start.addSecs(minutes * 60);
    const Result<QString> outcome = RentalStore().store(in);
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.message(), RentalStore::periodText());
    QCOMPARE(rowCount(db, QStringLiteral("车辆出租")), 0);
    // The vehicle was free and the renter on file, so the period alone caused the refusal, and the
    // vehicle stays free to rent.
    QCOMPARE(vehicleStatus(db, QStringLiteral("京F1")), QStringLiteral("待租"));
}

// Makes the store fail as late as possible, when rental row, vehicle status and mileage have had
// their turn, to show that all of it is rolled back.
void TestRentals::failureStoresNothing()
{
    ENGINE_DB(db);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addVehicle(db, TestVehicle(QStringLiteral("京E1")).withStatus(QStringLiteral("预租")));
    addBooking(db, QStringLiteral("2024050100002"), QStringLiteral("00001"), QStringLiteral("京E1/"),
               QStringLiteral("日租"), start, start.addDays(1), 300);
    RentalInput in = rentalOf({QStringLiteral("京E1")});
    in.bookingNumber = QStringLiteral("2024050100002");
    // The last step, deleting the booking, is refused.
    db.exec(QStringLiteral("alter table 车辆预租 rename to 车辆预租_x"));
    const Result<QString> outcome = RentalStore().store(in);
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.message(), QStringLiteral("数据库发生异常，导致存储失败！"));
    QCOMPARE(rowCount(db, QStringLiteral("车辆出租")), 0);
    // Back to booked and 10000, not 租出 and the 10050 of the input.
    QCOMPARE(vehicleStatus(db, QStringLiteral("京E1")), QStringLiteral("预租"));
    QCOMPARE(vehicleMileage(db, QStringLiteral("京E1")), 10000.0);
}

QTEST_MAIN(TestRentals)
#include "tst_rentals.moc"
