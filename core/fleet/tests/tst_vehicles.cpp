/*
 * Tests the vehicle register's rules about 状态 and the check that sets stale states back to "待租".
 * The refusal texts are compared as plain strings; the other tests open a database through
 * ENGINE_DB, once for each row EngineDb::addRows() supplies. Rentals and bookings are inserted
 * directly into their tables, so a test can combine them freely with vehicle states that disagree
 * with them.
 */
#include "enginedb.h"
#include "session.h"
#include "sqlstatement.h"
#include "vehiclerows.h"
#include "vehicles.h"

#include <QTest>

namespace {

// plates is the stored form of a contract's vehicle list, each plate followed by a slash, as in
// "京C1/京C2/".
void addRental(const EngineDb &db, const QString &plates, const QString &state)
{
    // Counts on through the whole run, so numbers never repeat: the first is 2025010100001, the
    // next 2025010100002.
    static int serial = 0;
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 车牌号, 状态) values (?, ?, ?)"),
            {QStringLiteral("20250101%1").arg(++serial, 5, 10, QLatin1Char('0')), plates, state});
}

// Fills only 车辆预租, the table whose plate lists the state check reads.
void addBooking(const EngineDb &db, const QString &plates)
{
    static int serial = 0;
    db.exec(QStringLiteral("insert into 车辆预租 (合同号, 车牌号) values (?, ?)"),
            {QStringLiteral("20250102%1").arg(++serial, 5, 10, QLatin1Char('0')), plates});
}

// The register's own list without bound values, so no filter narrows the vehicles checked.
SqlStatement wholeList()
{
    SqlStatement list;
    list.sql = VehicleRegister::listStatement();
    return list;
}

} // namespace

class TestVehicles : public QObject
{
    Q_OBJECT

private slots:
    void statusGuards_data();
    void statusGuards();
    void addAlwaysFreeChangeKeepsStatus_data() { EngineDb::addRows(); }
    void addAlwaysFreeChangeKeepsStatus();
    void checkcarstateResets_data() { EngineDb::addRows(); }
    void checkcarstateResets();
    void checkcarstateFilteredList_data() { EngineDb::addRows(); }
    void checkcarstateFilteredList();
};

// An empty text means the action is allowed. The edit texts say "暂时" and the delete texts do not,
// so each is spelled out.
void TestVehicles::statusGuards_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("editRefusal");
    QTest::addColumn<QString>("deleteRefusal");
    QTest::newRow("free") << QStringLiteral("待租") << QString() << QString();
    QTest::newRow("rented") << QStringLiteral("租出") << QStringLiteral("该车处于租出状态，暂时无法修改！")
                            << QStringLiteral("该车处于租出状态，无法删除！");
    QTest::newRow("booked") << QStringLiteral("预租") << QStringLiteral("该车处于预租状态，暂时无法修改！")
                            << QStringLiteral("该车处于预租状态，无法删除！");
}

void TestVehicles::statusGuards()
{
    QFETCH(QString, status);
    QFETCH(QString, editRefusal);
    QFETCH(QString, deleteRefusal);
    QCOMPARE(VehicleRegister::editRefusal(status), editRefusal);
    QCOMPARE(VehicleRegister::deleteRefusal(status), deleteRefusal);
}

// Follows one vehicle through add and change, then brings in a second one to provoke a clash of
// plates.
void TestVehicles::addAlwaysFreeChangeKeepsStatus()
{
    ENGINE_DB(db);
    // The state passed in is deliberately not "待租": add() has to ignore it and store the vehicle
    // as free.
    QVariantMap values{{QStringLiteral("车牌号"), QStringLiteral("京A10001")},
                       {QStringLiteral("状态"), QStringLiteral("租出")},
                       {QStringLiteral("日租价格"), QStringLiteral("180")},
                       {QStringLiteral("下次验车"), QDate(2026, 5, 1)}};
    const Result<QVariant> added = VehicleRegister::add(values);
    QVERIFY2(added.ok(), qPrintable(added.cause()));
    const QVariant id = added.value();
    QVERIFY(id.isValid());
    QCOMPARE(statusOf(db, QStringLiteral("京A10001")), QStringLiteral("待租"));
    // No condition is needed while this is the only vehicle stored.
    QCOMPARE(db.scalar(QStringLiteral("select 日租价格 from 车辆档案")).toDouble(), 180.0);
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 下次验车 from 车辆档案"))), QDate(2026, 5, 1));

    // The state is set behind the register's back, and the values handed to change() then claim
    // "待租". The row has to keep "预租" while the price in the same call does change.
    db.exec(QStringLiteral("update 车辆档案 set 状态 = '预租'"));
    values[QStringLiteral("状态")] = QStringLiteral("待租");
    values[QStringLiteral("日租价格")] = QStringLiteral("200");
    QVERIFY(VehicleRegister::change(id, values).ok());
    QCOMPARE(statusOf(db, QStringLiteral("京A10001")), QStringLiteral("预租"));
    QCOMPARE(db.scalar(QStringLiteral("select 日租价格 from 车辆档案")).toDouble(), 200.0);
    QCOMPARE(VehicleRegister::statusOf(id).value(), QStringLiteral("预租"));

    // The unique plate makes a second vehicle with the same plate a refused store, which says so.
    const Result<QVariant> twice = VehicleRegister::add(values);
    // The values still carry the first vehicle's plate, so this second add has to fail and name
    // that plate.
    QVERIFY(!twice.ok());
    QCOMPARE(twice.message(), QStringLiteral("车牌号为[京A10001]的车辆已经存在，请您查验车牌号是否输入正确！"));
    values[QStringLiteral("车牌号")] = QStringLiteral("京A10002");
    const QVariant second = VehicleRegister::add(values).value();
    // A vehicle does not block its own plate: with its id excepted the plate is free, and without
    // the exception it is taken, even when written with blanks around it.
    QVERIFY(!VehicleRegister::plateTaken(QStringLiteral("京A10002"), second).value());
    QVERIFY(VehicleRegister::plateTaken(QStringLiteral(" 京A10002 ")).value());
    values[QStringLiteral("车牌号")] = QStringLiteral("京A10001");
    const Outcome taken = VehicleRegister::change(second, values);
    QCOMPARE(taken.message(), VehicleRegister::plateTakenText(QStringLiteral("京A10001")));
    // A refused change must leave the row as it was, so the second vehicle still has its old
    // plate.
    QCOMPARE(db.scalar(QStringLiteral("select 车牌号 from 车辆档案 where 车辆编号 = ?"), {second}).toString(),
             QStringLiteral("京A10002"));
}

// Stores all cases side by side and runs the check once over the whole register, so a rental meant
// for one vehicle would also show if it wrongly held another.
void TestVehicles::checkcarstateResets()
{
    ENGINE_DB(db);
    // A plate with the state stored before the check and the state expected after it.
    struct Case
    {
        QString plate;
        QString status;
        QString expected;
    };
    // Each vehicle with the rentals and bookings that name it; plates are chosen so that no
    // case touches another unless the case is about exactly that.
    const QList<Case> cases{
        {QStringLiteral("京A001"), QStringLiteral("租出"), QStringLiteral("租出")}, // open rental
        {QStringLiteral("京A002"), QStringLiteral("租出"), QStringLiteral("租出")}, // partly paid
        {QStringLiteral("京A003"), QStringLiteral("租出"), QStringLiteral("待租")}, // settled only
        {QStringLiteral("京A004"), QStringLiteral("租出"), QStringLiteral("待租")}, // on account only
        {QStringLiteral("京A005"), QStringLiteral("租出"), QStringLiteral("待租")}, // a booking, no rental
        {QStringLiteral("京A006"), QStringLiteral("预租"), QStringLiteral("预租")}, // booked
        {QStringLiteral("京A007"), QStringLiteral("预租"), QStringLiteral("待租")}, // open rental, no booking
        {QStringLiteral("京A008"), QStringLiteral("待租"), QStringLiteral("待租")}, // open rental: never set to 租出
        {QStringLiteral("京B12"), QStringLiteral("租出"), QStringLiteral("租出")},  // inside the longer 京B123
        {QStringLiteral("B77"), QStringLiteral("租出"), QStringLiteral("租出")},    // the end of 京B77
        {QStringLiteral("京B77"), QStringLiteral("租出"), QStringLiteral("租出")},
        {QStringLiteral("京C1"), QStringLiteral("租出"), QStringLiteral("租出")},   // first of two in one contract
        {QStringLiteral("京C2"), QStringLiteral("租出"), QStringLiteral("租出")},   // second of two
        {QStringLiteral("京d9"), QStringLiteral("租出"), QStringLiteral("租出")},   // letter case ignored
        {QStringLiteral("京E5"), QStringLiteral("预租"), QStringLiteral("预租")},   // in a two-vehicle booking
        {QStringLiteral("京F1"), QStringLiteral("预租"), QStringLiteral("预租")},   // inside booked 京F10
        {QStringLiteral("京G1"), QStringLiteral("租出"), QStringLiteral("待租")},   // nothing at all
    };
    for (const Case &c : cases)
        addVehicle(db, c.plate, c.status);
    addRental(db, QStringLiteral("京A001/"), QStringLiteral("未结算"));
    addRental(db, QStringLiteral("京A002/"), QStringLiteral("部分结算"));
    addRental(db, QStringLiteral("京A003/"), QStringLiteral("已结算"));
    addRental(db, QStringLiteral("京A004/"), QStringLiteral("挂帐"));
    // The vehicle claims to be rented out, so only open rentals can hold it; this booking does
    // not, and it becomes free.
    addBooking(db, QStringLiteral("京A005/"));
    addBooking(db, QStringLiteral("京A006/"));
    // The reverse case: a vehicle marked "预租" is compared with bookings only, so an open rental
    // does not keep its state.
    addRental(db, QStringLiteral("京A007/"), QStringLiteral("未结算"));
    addRental(db, QStringLiteral("京A008/"), QStringLiteral("未结算"));
    // No rental names 京B12 itself. It keeps its state because the check looks for the plate as a
    // piece of text within the list, and "京B123/" contains it.
    addRental(db, QStringLiteral("京B123/"), QStringLiteral("未结算"));
    addRental(db, QStringLiteral("京B77/"), QStringLiteral("未结算"));
    addRental(db, QStringLiteral("京C1/京C2/"), QStringLiteral("部分结算"));
    // The vehicle is stored as 京d9 and the contract says 京D9; they meet because the check lowers
    // both.
    addRental(db, QStringLiteral("京D9/"), QStringLiteral("未结算"));
    // 京E4 has no vehicle row; it only puts 京E5 in second place in the list.
    addBooking(db, QStringLiteral("京E4/京E5/"));
    addBooking(db, QStringLiteral("京F10/"));

    const int reset = CarStateCheck::run(wholeList()).value();
    // The states are compared before the count, so a failure names the plate concerned.
    for (const Case &c : cases)
        QVERIFY2(statusOf(db, c.plate) == c.expected, qPrintable(c.plate + QStringLiteral(": ") + statusOf(db, c.plate)));
    // The five are 京A003, 京A004, 京A005, 京A007 and 京G1. 京A008 was free already and is not counted.
    QCOMPARE(reset, 5);
}

// No rental or booking exists here, so each of the three states is stale; only the filter decides
// which are reset.
void TestVehicles::checkcarstateFilteredList()
{
    ENGINE_DB(db);
    addVehicle(db, QStringLiteral("京H1"), QStringLiteral("租出"), QStringLiteral("红"));
    addVehicle(db, QStringLiteral("京H2"), QStringLiteral("租出"), QStringLiteral("黑"));
    addVehicle(db, QStringLiteral("京H3"), QStringLiteral("预租"), QStringLiteral("红"));
    SqlStatement reds;
    reds.sql = QStringLiteral("select * from 车辆档案 where 颜色 = ? order by 车辆编号");
    // The colour belongs to the list's own placeholder and has to survive when the check wraps the
    // list in its statement.
    reds.bind(QString(), QStringLiteral("红"));
    // The two red vehicles are reset, one from "租出" and one from "预租"; the black one is outside
    // the list and keeps its stale state.
    QCOMPARE(CarStateCheck::run(reds).value(), 2);
    QCOMPARE(statusOf(db, QStringLiteral("京H1")), QStringLiteral("待租"));
    QCOMPARE(statusOf(db, QStringLiteral("京H2")), QStringLiteral("租出"));
    QCOMPARE(statusOf(db, QStringLiteral("京H3")), QStringLiteral("待租"));
}

// The class with Q_OBJECT is defined in this .cpp, so its moc file has to be included after it.
QTEST_MAIN(TestVehicles)
#include "tst_vehicles.moc"
