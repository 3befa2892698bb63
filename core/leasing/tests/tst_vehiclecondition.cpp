/*
 * Follows a vehicle's condition (fuel, damage marks, photos) from the register through hand-over
 * and return to the next rental. Records are written as part of storing a rental or closing it, so
 * the tests go through RentalStore and Settlement and then read back with find, atReturn and
 * current. Refused saves must leave neither rows nor copied photo files, which is why both the
 * tables and the photo folder are counted. The comparison of hand-over with return and the
 * geometry of the vehicle drawing are tested without a database.
 */
#include "leasingrows.h"
#include "maintenance.h"
#include "rentals.h"
#include "secrets.h"
#include "settlement.h"
#include "vehiclecondition.h"
#include "vehicledrawing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace Condition;

// The seven tests that open a database take their rows from EngineDb. differencesAtReturn has its
// own table of cases, and drawingFindsTheViewOfAClick runs once without data.
class TestVehicleCondition : public QObject
{
    Q_OBJECT

private slots:
    void rentalStoresTheRecord_data() { EngineDb::addRows(); }
    void rentalStoresTheRecord();
    void refusedRentalLeavesNoRecordNorPhoto_data() { EngineDb::addRows(); }
    void refusedRentalLeavesNoRecordNorPhoto();
    void settlementStoresTheReturn_data() { EngineDb::addRows(); }
    void settlementStoresTheReturn();
    void refusedSettlementLeavesNoRecordNorPhoto_data() { EngineDb::addRows(); }
    void refusedSettlementLeavesNoRecordNorPhoto();
    void marksAtRentalStartFromTheLastReturn_data() { EngineDb::addRows(); }
    void marksAtRentalStartFromTheLastReturn();
    void settingOffRecordsNothing_data() { EngineDb::addRows(); }
    void settingOffRecordsNothing();
    void differencesAtReturn_data();
    void differencesAtReturn();
    void drawingFindsTheViewOfAClick();
    void initialisationEmptiesTheRecords_data() { EngineDb::addRows(); }
    void initialisationEmptiesTheRecords();
};

namespace {

// Counted back from today because settlementOf returns the vehicle a minute before now, which must
// lie after this start.
const QDateTime start(QDate::currentDate().addDays(-3), QTime(9, 30));

// Shortens the building of a Mark. The note and the fresh flag come in the opposite order to the
// struct, so that a mark without a note can still be flagged as new. The tests give x and y
// between 0 and 1, as parts of the view.
Mark mark(
    int number, const QString &view, double x, double y, const QString &kind, bool fresh = false, const QString &note = QString())
{
    return Mark{number, view, QPointF(x, y), kind, note, fresh};
}

// A picture file outside the program folder, as the clerk chooses one.
QString photoFile(const QTemporaryDir &dir, const QString &name)
{
    // The file is closed when the function returns, so its content is complete on disk before a
    // test passes the path on.
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("not really a jpeg, copied byte for byte");
    return path;
}

// Lists the copied photos relative to the program folder, the form in which they are stored in the
// record. Sorting makes the result independent of the order in which the disk returns them; a
// missing photo folder gives an empty list.
QStringList photosUnder(const EngineDb &db)
{
    QStringList files;
    QDirIterator it(QDir(db.home()).filePath(QStringLiteral("photo")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(db.home()).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Adds up the three condition tables: one record with one mark and one photo counts 3. A result of
// 0 therefore shows that no part was left behind.
qlonglong conditionRows(const EngineDb &db)
{
    return rowCount(db, QStringLiteral("车况记录")) + rowCount(db, QStringLiteral("车况标记"))
        + rowCount(db, QStringLiteral("车况照片"));
}

// Builds a rental of two days from today at 9:00, with a reading of 10000 for each vehicle. The
// conditions are a separate list and may be empty, as when the shop does not record them.
RentalInput rentalOf(const QStringList &plates, const QList<VehicleCondition> &conditions)
{
    RentalInput in;
    in.customerNumber = QStringLiteral("00001");
    in.mode = QStringLiteral("日租");
    in.start = QDateTime(QDate::currentDate(), QTime(9, 0));
    in.end = in.start.addDays(2);
    in.deposit = Money::fromDouble(2000);
    in.rent = Money::fromDouble(600);
    in.registerDate = QDate::currentDate();
    in.operatorName = QStringLiteral("测试员");
    for (const QString &plate : plates)
        in.vehicles << RentalVehicle{plate, 10000.0};
    in.conditions = conditions;
    return in;
}

// Received equals due, so there is nothing to waive. The reading of 10300 is 300 above the one at
// hand-over.
SettlementInput settlementOf(const QString &contract, const QString &plate, const QList<VehicleCondition> &conditions)
{
    SettlementInput in;
    in.contractNumber = contract;
    in.returnTime = QDateTime::currentDateTime().addSecs(-60);
    in.amountDue = Money::fromDouble(700);
    in.received = Money::fromDouble(700);
    in.vehicles = {ReturnedVehicle{plate, 10300.0}};
    in.operatorName = QStringLiteral("测试员");
    in.conditions = conditions;
    return in;
}

// Mileage and remark are fixed at the hand-over's values. Tests of a return set the mileage
// afterwards.
VehicleCondition conditionOf(const QString &plate, int fuel, const QList<Mark> &marks, const QStringList &newPhotos = {})
{
    VehicleCondition c;
    c.plate = plate;
    c.fuel = fuel;
    c.mileage = 10000.0;
    c.marks = marks;
    c.newPhotos = newPhotos;
    c.remark = QStringLiteral("备胎齐全");
    return c;
}

} // namespace

// Stores a rental with one condition and reads the record back by contract number, plate and
// stage. These three together identify a record.
void TestVehicleCondition::rentalStoresTheRecord()
{
    ENGINE_DB(db);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addVehicle(db, TestVehicle(QStringLiteral("京A1")));
    QTemporaryDir chosen;
    const QList<Mark> marks{mark(1, QStringLiteral("左侧"), 0.3, 0.5, QStringLiteral("划痕"), false, QStringLiteral("后门下沿")),
        mark(2, QStringLiteral("前部"), 0.5, 0.6, QStringLiteral("凹陷"))};
    const Result<QString> stored = RentalStore().store(rentalOf({QStringLiteral("京A1")},
        {conditionOf(QStringLiteral("京A1"), 6, marks, {photoFile(chosen, QStringLiteral("front.JPG"))})}));
    QVERIFY2(stored.ok(), qPrintable(stored.message()));

    const Result<std::optional<VehicleCondition>> found = find(stored.value(), QStringLiteral("京A1"), Stage::Out);
    // ok() tells whether the query worked; the optional inside tells whether a record exists. Both
    // must hold before the value is used.
    QVERIFY(found.ok() && found.value());
    const VehicleCondition &c = *found.value();
    QCOMPARE(c.fuel, 6);
    QCOMPARE(c.mileage.toDouble(), 10000.0);
    QCOMPARE(c.marks, marks);
    QCOMPARE(c.remark, QStringLiteral("备胎齐全"));
    // The photo is copied under the contract number and stored by its place in the program folder.
    const QString copy = QStringLiteral("photo/%1/京A1_出车_1.jpg").arg(stored.value());
    // The copy is named from plate, stage and a running number, with the extension in lower case:
    // front.JPG becomes 京A1_出车_1.jpg. The clerk's own file name is not kept.
    QCOMPARE(c.photos, QStringList{copy});
    QCOMPARE(photosUnder(db), QStringList{copy});
    // Storing a rental writes the hand-over only; the return stage stays empty until the vehicle
    // comes back.
    QVERIFY(!find(stored.value(), QStringLiteral("京A1"), Stage::Back).value());
    // The rental's row of the operation log keeps what was recorded.
    QVERIFY(db.scalar(QStringLiteral("select 内容 from 操作日志 where 操作 = ? and 对象 = ?"),
                  {QStringLiteral("车辆出租"), stored.value()})
                .toString()
                .contains(QStringLiteral("车况：京A1 油量3/4 车损：1 划痕(左侧) 后门下沿；2 凹陷(前部) 照片1张")));
}

// Covers two refusals: a vehicle that is no longer free, and a photo that cannot be read. In both
// cases rental, condition rows and vehicle status must be as before.
void TestVehicleCondition::refusedRentalLeavesNoRecordNorPhoto()
{
    ENGINE_DB(db);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addVehicle(db, TestVehicle(QStringLiteral("京A1")));
    // Rented out by another workstation since it was listed: the vehicles are rented after the
    // condition was written, so the refusal comes after the photos were copied.
    addVehicle(db, TestVehicle(QStringLiteral("京A2")).withStatus(QStringLiteral("租出")));
    QTemporaryDir chosen;
    const QString photo = photoFile(chosen, QStringLiteral("a.png"));
    // 京A1 could be rented by itself, but the rental is stored whole or not at all. Its mark and
    // photo must vanish along with those of 京A2.
    const Result<QString> stored = RentalStore().store(rentalOf({QStringLiteral("京A1"), QStringLiteral("京A2")},
        {conditionOf(QStringLiteral("京A1"), 8, {mark(1, QStringLiteral("俯视"), 0.5, 0.5, QStringLiteral("破损"))}, {photo}),
            conditionOf(QStringLiteral("京A2"), 4, {}, {photo})}));
    QCOMPARE(stored.message(), RentalStore::rentedText());
    QCOMPARE(rowCount(db, QStringLiteral("车辆出租")), 0);
    QCOMPARE(conditionRows(db), 0);
    // A database rollback does not remove files, so the copies have to be deleted separately. The
    // next check shows that the folder is gone too; it would bear today's date and 00001, the
    // first number of the day.
    QCOMPARE(photosUnder(db), QStringList());
    QVERIFY(!QDir(QDir(db.home()).filePath(QStringLiteral("photo")))
                 .exists(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00001")));
    // The clean-up may delete the copies only. The picture chosen by the clerk stays where it was.
    QVERIFY(QFile::exists(photo));

    // A photo that cannot be read refuses the rental with its own message.
    const Result<QString> unreadable = RentalStore().store(rentalOf(
        {QStringLiteral("京A1")}, {conditionOf(QStringLiteral("京A1"), 8, {}, {chosen.filePath(QStringLiteral("gone.jpg"))})}));
    // No file was ever created under gone.jpg; filePath only builds the name.
    QCOMPARE(unreadable.message(), photoFailedText());
    QCOMPARE(rowCount(db, QStringLiteral("车辆出租")), 0);
    // 京A1 is still free after both attempts, so neither refusal left it marked as rented.
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A1")), QStringLiteral("待租"));
    QCOMPARE(conditionRows(db), 0);
}

// Goes through hand-over and return of one vehicle. The return is built on what atReturn supplies,
// as the form would do it, and stored together with the settlement.
void TestVehicleCondition::settlementStoresTheReturn()
{
    ENGINE_DB(db);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addVehicle(db, TestVehicle(QStringLiteral("京A1")));
    const QList<Mark> out{mark(1, QStringLiteral("左侧"), 0.3, 0.5, QStringLiteral("划痕"))};
    const Result<QString> rented
        = RentalStore().store(rentalOf({QStringLiteral("京A1")}, {conditionOf(QStringLiteral("京A1"), 8, out)}));
    QVERIFY(rented.ok());

    // The return starts from the hand-over: its fuel and its marks, none new.
    const Result<VehicleCondition> start = atReturn(rented.value(), QStringLiteral("京A1"));
    // This local start hides the date of the same name above.
    QVERIFY(start.ok());
    QCOMPARE(start.value().fuel, 8);
    QCOMPARE(start.value().marks, out);
    // The next mark is numbered after the highest one taken over, so the damage found at return
    // becomes 2 and the old scratch keeps its 1.
    QCOMPARE(start.value().nextNumber(), 2);

    QTemporaryDir chosen;
    VehicleCondition back = start.value();
    back.fuel = 5;
    back.mileage = 10300.0;
    // The fresh flag is what sets this damage apart from the one known at hand-over. It must
    // survive storing, since the log below lists the new marks only.
    back.marks << mark(2, QStringLiteral("后部"), 0.4, 0.3, QStringLiteral("破损"), true, QStringLiteral("尾灯"));
    back.newPhotos = {photoFile(chosen, QStringLiteral("rear.jpg")), photoFile(chosen, QStringLiteral("rear2.jpg"))};
    // Fuel is counted in eighths of a tank: 8 at hand-over less 5 at return is 3 missing, and 3 x
    // 25 makes 75.
    back.fuelCharge = fuelChargeFor(3, Money::fromDouble(25));
    back.damage = Money::fromDouble(300);
    QCOMPARE(Settlement::settlerental(settlementOf(rented.value(), QStringLiteral("京A1"), {back})).message(), QString());

    const Result<std::optional<VehicleCondition>> found = find(rented.value(), QStringLiteral("京A1"), Stage::Back);
    QVERIFY(found.ok() && found.value());
    QCOMPARE(found.value()->fuel, 5);
    QCOMPARE(found.value()->marks, back.marks);
    // The stored return holds both marks, but only one of them is new.
    QCOMPARE(found.value()->freshMarks().size(), 1);
    QCOMPARE(found.value()->fuelCharge.toDouble(), 75.0);
    QCOMPARE(found.value()->damage.toDouble(), 300.0);
    QCOMPARE(found.value()->photos.size(), 2);
    // The hand-over had no photos, so both files on disk belong to the return.
    QCOMPARE(photosUnder(db).size(), 2);
    QVERIFY(db.scalar(QStringLiteral("select 内容 from 操作日志 where 操作 = ? and 对象 = ?"),
                  {QStringLiteral("还车结算"), rented.value()})
                .toString()
                .contains(QStringLiteral("车况：京A1 油量5/8 新增车损：2 破损(后部) 尾灯 照片2张 油费75 车损赔偿300")));
    // The hand-over's record is left as it was.
    QCOMPARE(find(rented.value(), QStringLiteral("京A1"), Stage::Out).value()->marks, out);
}

// Provokes a failure while the condition is being written, and checks that the settlement around
// it is undone as well.
void TestVehicleCondition::refusedSettlementLeavesNoRecordNorPhoto()
{
    ENGINE_DB(db);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addVehicle(db, TestVehicle(QStringLiteral("京A1")).withStatus(QStringLiteral("租出")));
    const QString contract = QStringLiteral("2026010100001");
    addRental(db, contract, QStringLiteral("00001"), QStringLiteral("京A1/"), start, start.addDays(2), 600);
    // A return recorded already (by another workstation): the second record of the stage is refused.
    db.exec(QStringLiteral("insert into 车况记录 (合同号, 车牌号, 阶段, 油量) values (?, ?, ?, ?)"),
        {contract, QStringLiteral("京A1"), QStringLiteral("还车"), 8});
    QTemporaryDir chosen;
    // The photo can be copied without trouble; it is the record that the database refuses. The
    // file count below therefore shows whether the copy was removed again.
    VehicleCondition back
        = conditionOf(QStringLiteral("京A1"), 2, {mark(1, QStringLiteral("右侧"), 0.5, 0.5, QStringLiteral("凹陷"), true)},
            {photoFile(chosen, QStringLiteral("side.jpg"))});
    // Both ways of closing run against the same rental. The second pass also depends on the first
    // having left it open, because a settled contract would be refused with another message.
    for (const bool onAccount : {false, true}) {
        const SettlementInput in = settlementOf(contract, QStringLiteral("京A1"), {back});
        const Outcome refused = onAccount ? Settlement::returnonaccount(in) : Settlement::settlerental(in);
        QCOMPARE(refused.message(), Settlement::failedText());
        QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆出租 where 合同号 = ?"), {contract}).toString(),
            QStringLiteral("未结算"));
        QCOMPARE(vehicleStatus(db, QStringLiteral("京A1")), QStringLiteral("租出"));
        QCOMPARE(rowCount(db, QStringLiteral("租赁排名")), 0);
        // The one row is the return inserted by the setup. Neither a mark nor a photo row was
        // added to it.
        QCOMPARE(conditionRows(db), 1);
        QCOMPARE(photosUnder(db), QStringList());
    }
}

// Traces where a vehicle's current marks come from over time: nothing, then the register, then the
// hand-over, then the return. The newest record decides, so the order of the steps matters.
void TestVehicleCondition::marksAtRentalStartFromTheLastReturn()
{
    ENGINE_DB(db);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addVehicle(db, TestVehicle(QStringLiteral("京A1")));
    // Nothing recorded yet: no marks, fuel unknown.
    QCOMPARE(current(QStringLiteral("京A1")).value().marks, QList<Mark>());
    // Without any record the fuel is fuelUnknown and not 0, which would mean an empty tank.
    QCOMPARE(current(QStringLiteral("京A1")).value().fuel, fuelUnknown);
    // The register's marks, replaced whole by a second save, until the vehicle goes out.
    QVERIFY(recordregister(
        QStringLiteral("京A1"), {mark(7, QStringLiteral("后部"), 0.1, 0.1, QStringLiteral("其他"))}, QStringLiteral("测试员")));
    // The second save uses the numbers 3 and 9 on purpose, to show that numbers are given anew
    // when the marks are read back.
    QVERIFY(recordregister(QStringLiteral("京A1"),
        {mark(3, QStringLiteral("右侧"), 0.4, 0.6, QStringLiteral("划痕"), false, QStringLiteral("入库时已有")),
            mark(9, QStringLiteral("俯视"), 0.5, 0.2, QStringLiteral("凹陷"))},
        QStringLiteral("测试员")));
    QCOMPARE(current(QStringLiteral("京A1")).value().marks,
        (QList<Mark>{mark(1, QStringLiteral("右侧"), 0.4, 0.6, QStringLiteral("划痕"), false, QStringLiteral("入库时已有")),
            mark(2, QStringLiteral("俯视"), 0.5, 0.2, QStringLiteral("凹陷"))}));
    // One record and two marks remain: the second save replaced the first, including its mark 7.
    QCOMPARE(rowCount(db, QStringLiteral("车况记录")), 1);
    QCOMPARE(rowCount(db, QStringLiteral("车况标记")), 2);
    // The log is not replaced. It keeps an entry for each of the two saves, although only the last
    // record still exists.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 操作日志 where 操作 = ? and 对象 = ?"),
                   {QStringLiteral("车辆入库"), QStringLiteral("京A1")})
                 .toLongLong(),
        2LL);
    // Recorded a second earlier than what follows, as a register entry is made before the rental.
    db.exec(QStringLiteral("update 车况记录 set 记录时间 = ?"),
        {QDateTime::currentDateTime().addSecs(-5).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});

    // The marks handed over differ from those of the register, so the checks that follow can tell
    // which of the two records was used.
    const Result<QString> first = RentalStore().store(rentalOf({QStringLiteral("京A1")},
        {conditionOf(QStringLiteral("京A1"), 8,
            {mark(1, QStringLiteral("左侧"), 0.2, 0.5, QStringLiteral("划痕")),
                mark(2, QStringLiteral("俯视"), 0.5, 0.5, QStringLiteral("凹陷"))})}));
    QVERIFY(first.ok());
    // While rented, the vehicle's current marks are the hand-over's.
    QCOMPARE(current(QStringLiteral("京A1")).value().marks.size(), 2);

    // Returned with one new mark.
    VehicleCondition back = atReturn(first.value(), QStringLiteral("京A1")).value();
    // The number 3 continues the two marks taken over from the hand-over.
    back.marks << mark(3, QStringLiteral("前部"), 0.7, 0.2, QStringLiteral("破损"), true, QStringLiteral("保险杠"));
    back.fuel = 3;
    QCOMPARE(Settlement::settlerental(settlementOf(first.value(), QStringLiteral("京A1"), {back})).message(), QString());

    // The next rental starts from that return: its marks numbered afresh, none of them new.
    const VehicleCondition next = current(QStringLiteral("京A1")).value();
    QCOMPARE(next.fuel, 3);
    // The third mark was new at the return but counts as known damage for the next rental, so its
    // fresh flag is cleared while its note stays.
    QCOMPARE(next.marks,
        (QList<Mark>{mark(1, QStringLiteral("左侧"), 0.2, 0.5, QStringLiteral("划痕")),
            mark(2, QStringLiteral("俯视"), 0.5, 0.5, QStringLiteral("凹陷")),
            mark(3, QStringLiteral("前部"), 0.7, 0.2, QStringLiteral("破损"), false, QStringLiteral("保险杠"))}));
    // Photos and remark belong to a single hand-over or return. Marks and fuel are carried on to
    // the next rental, these two are not.
    QVERIFY(next.photos.isEmpty());
    QVERIFY(next.remark.isEmpty());
    // Another vehicle's history is its own.
    addVehicle(db, TestVehicle(QStringLiteral("京A2")));
    QVERIFY(current(QStringLiteral("京A2")).value().marks.isEmpty());
}

// Renting and settling must work with empty condition lists and then leave no trace in the tables
// or the photo folder.
void TestVehicleCondition::settingOffRecordsNothing()
{
    ENGINE_DB(db);
    // The page is off where the shop never turned it on.
    QVERIFY(!enabled());
    // Without an entry in the settings the fuel fee is zero, not an error.
    QCOMPARE(fuelFee(), Money());
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addVehicle(db, TestVehicle(QStringLiteral("京A1")));
    const Result<QString> rented = RentalStore().store(rentalOf({QStringLiteral("京A1")}, {}));
    QVERIFY(rented.ok());
    QCOMPARE(Settlement::settlerental(settlementOf(rented.value(), QStringLiteral("京A1"), {})).message(), QString());
    QCOMPARE(conditionRows(db), 0);
    QVERIFY(!QDir(db.home()).exists(QStringLiteral("photo/") + rented.value()));

    // The settings are changed while the program runs, and the next calls must already see the new
    // values.
    QVERIFY(Session::ini().writeStrings(QStringLiteral("SYS"),
        {{QStringLiteral("CONDITION"), QStringLiteral("1")}, {QStringLiteral("FUELFEE"), QStringLiteral("30")}}));
    QVERIFY(enabled());
    QCOMPARE(fuelFee().toDouble(), 30.0);
}

// The distance driven is always 10300 - 10000 = 300, so the allowed column alone decides the
// excess: 500 gives none, 200 gives 100, 250 gives 50, and a null value means no limit.
void TestVehicleCondition::differencesAtReturn_data()
{
    QTest::addColumn<int>("outFuel");
    QTest::addColumn<int>("backFuel");
    QTest::addColumn<bool>("newMark");
    QTest::addColumn<QVariant>("allowed");
    QTest::addColumn<QStringList>("lines");
    const QVariant unlimited;
    QTest::newRow("none") << 8 << 8 << false << unlimited << QStringList();
    // More fuel than at hand-over is not reported, and it gives no credit either.
    QTest::newRow("more fuel") << 4 << 6 << false << QVariant(500.0) << QStringList();
    // With the fuel at hand-over unknown there is nothing to compare the 2 with, so no shortage
    // may be claimed.
    QTest::newRow("fuel unknown at hand-over") << fuelUnknown << 2 << false << unlimited << QStringList();
    QTest::newRow("fuel lower") << 8 << 5 << false << unlimited << QStringList{QStringLiteral("京A1：油量比出车时少3/8")};
    QTest::newRow("a new mark") << 6 << 6 << true << unlimited
                                << QStringList{QStringLiteral("京A1：新增车损1处：2 破损(后部) 尾灯")};
    QTest::newRow("beyond the allowance") << 6 << 6 << false << QVariant(200.0)
                                          << QStringList{QStringLiteral("京A1：超出限定里程100公里")};
    // The lines have a fixed order: fuel, new damage, distance. The shortage of 6 - 2 is written
    // as 4/8 and not reduced, whereas fuelText shortens 6 to 3/4.
    QTest::newRow("all three") << 6 << 2 << true << QVariant(250.0)
                               << QStringList{QStringLiteral("京A1：油量比出车时少4/8"),
                                      QStringLiteral("京A1：新增车损1处：2 破损(后部) 尾灯"),
                                      QStringLiteral("京A1：超出限定里程50公里")};
}

void TestVehicleCondition::differencesAtReturn()
{
    QFETCH(int, outFuel);
    QFETCH(int, backFuel);
    QFETCH(bool, newMark);
    QFETCH(QVariant, allowed);
    QFETCH(QStringList, lines);
    // The old scratch stands on both sides, so it must not appear in any of the expected lines.
    const Mark old = mark(1, QStringLiteral("左侧"), 0.3, 0.5, QStringLiteral("划痕"));
    VehicleCondition out = conditionOf(QStringLiteral("京A1"), outFuel, {old});
    VehicleCondition back = conditionOf(QStringLiteral("京A1"), backFuel, {old});
    back.mileage = 10300.0;
    if (newMark)
        back.marks << mark(2, QStringLiteral("后部"), 0.4, 0.3, QStringLiteral("破损"), true, QStringLiteral("尾灯"));
    // The odometer at hand-over is an argument of its own and is not taken from the first record.
    // That lets the last check leave it out although the record still holds 10000.
    const Differences d = differences(out, back, 10000.0, allowed);
    QCOMPARE(d.lines(), lines);
    QCOMPARE(d.any(), !lines.isEmpty());
    // The charge follows from the shortage found: three eighths at 20 yuan each make 60, and no
    // shortage makes 0.
    QCOMPARE(fuelChargeFor(d.fuelShort, Money::fromDouble(20)).toDouble(), 20.0 * d.fuelShort);
    // Without the odometer at hand-over nothing is beyond the allowance.
    QCOMPARE(differences(out, back, QVariant(), allowed).beyondAllowance, 0.0);
}

void TestVehicleCondition::drawingFindsTheViewOfAClick()
{
    // Every view lies inside the canvas and apart from the others, and a point placed on a view
    // is found on it again.
    const QRectF canvas(QPointF(), VehicleDrawing::canvas());
    for (const VehicleDrawing::View &v : VehicleDrawing::views()) {
        QVERIFY2(canvas.contains(v.area), qPrintable(v.name));
        // Views are told apart by name, so each name may occur only once in the list.
        for (const VehicleDrawing::View &other : VehicleDrawing::views())
            if (other.name != v.name)
                QVERIFY(!v.area.intersects(other.area));
        // Using different values for x and y reveals swapped axes, which a point in the middle
        // would not.
        const QPointF at = VehicleDrawing::toCanvas(v, QPointF(0.25, 0.75));
        QCOMPARE(VehicleDrawing::viewAt(at)->name, v.name);
        QCOMPARE(VehicleDrawing::toView(v, at), QPointF(0.25, 0.75));
        // Its name is written where no line of any view runs.
        QVERIFY2(canvas.contains(v.label), qPrintable(v.name));
        // Each stroke is a chain of points, and two neighbouring points form a line. The lines of
        // all views are checked, since a label could also lie on the drawing next to it.
        for (const VehicleDrawing::View &other : VehicleDrawing::views())
            for (const QList<QPointF> &stroke : other.strokes)
                for (int i = 1; i < stroke.size(); ++i)
                    for (int step = 0; step <= 20; ++step) {
                        // Walks along the line in 20 equal steps, both ends included; step 10 is
                        // its middle. Dividing by 20.0 keeps the fraction, while whole numbers
                        // would give 0 for every step but the last.
                        const QPointF on = VehicleDrawing::toCanvas(other, stroke.at(i - 1))
                            + (VehicleDrawing::toCanvas(other, stroke.at(i)) - VehicleDrawing::toCanvas(other, stroke.at(i - 1)))
                                * (step / 20.0);
                        QVERIFY2(!v.label.contains(on), qPrintable(v.name + QStringLiteral(" / ") + other.name));
                    }
    }
    // This point lies on the canvas but on no view, so the answer is a null pointer. Callers have
    // to expect that for a click between the views.
    QCOMPARE(VehicleDrawing::viewAt(QPointF(27, 2)), nullptr);
    // Eighths are shown reduced where possible: 6 becomes 3/4, 3 stays 3/8, and 8 is the word for
    // full.
    QCOMPARE(fuelText(6), QStringLiteral("3/4"));
    QCOMPARE(fuelText(3), QStringLiteral("3/8"));
    QCOMPARE(fuelText(8), QStringLiteral("满"));
}

// Stores one condition with a mark and a photo, so that each of the three tables has a row to
// lose.
void TestVehicleCondition::initialisationEmptiesTheRecords()
{
    ENGINE_DB(db);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addVehicle(db, TestVehicle(QStringLiteral("京A1")));
    QTemporaryDir chosen;
    QVERIFY(RentalStore()
                .store(rentalOf({QStringLiteral("京A1")},
                    {conditionOf(QStringLiteral("京A1"), 8, {mark(1, QStringLiteral("左侧"), 0.3, 0.5, QStringLiteral("划痕"))},
                        {photoFile(chosen, QStringLiteral("a.jpg"))})}))
                .ok());
    QCOMPARE(conditionRows(db), 3);
    // The setting takes the result of hashPassword, not the password itself, and is written before
    // the initialisation runs.
    Session::ini().writeString(
        QStringLiteral("SYS"), QStringLiteral("INITPW"), Secrets::hashPassword(QStringLiteral("初始口令")));
    QVERIFY(Maintenance::initialisesystem());
    // The records go with the rentals; the photo files stay on disk.
    QCOMPARE(conditionRows(db), 0);
    // One file with no rows left is the expected outcome here, unlike after a refused save, where
    // the copies are removed too.
    QCOMPARE(photosUnder(db).size(), 1);
}

QTEST_MAIN(TestVehicleCondition)
#include "tst_vehiclecondition.moc"
