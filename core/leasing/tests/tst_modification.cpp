/*
 * Checks what saving a modification does to a stored rental, its vehicles and the ranking rows.
 * The database tests store a rental in a chosen state with rentalOf, fill a ModificationInput with
 * just the fields to change, save it and read the tables back. An empty message stands for an
 * accepted save; a refused one must leave the earlier values in place. The last test takes one
 * rental through settlement, modification and deletion and compares the ranking rows after each
 * step.
 */
#include "leasingrows.h"
#include "modification.h"
#include "modificationrows.h"
#include "rentaldeletion.h"

#include <QSqlQuery>
#include <QTest>

class TestModification : public QObject
{
    Q_OBJECT

private slots:
    void swapVehicleOfRunningRental_data();
    void swapVehicleOfRunningRental();
    // Tests that vary nothing but the engine use the shared rows; those with further columns build
    // their own and have to name the engine column themselves.
    void settledRentalKeepsStatuses_data() { EngineDb::addRows(); }
    void settledRentalKeepsStatuses();
    void emptyInputsKeepStoredValues_data() { EngineDb::addRows(); }
    void emptyInputsKeepStoredValues();
    void refusedSaveChangesNothing_data() { EngineDb::addRows(); }
    void refusedSaveChangesNothing();
    void loadRefusal();
    void refusesWhatRentalEntryRefuses_data();
    void refusesWhatRentalEntryRefuses();
    void rankingsFollowTheModification_data();
    void rankingsFollowTheModification();
};

namespace {

// The ranking rows that hold anything: "plate day count hours money".
QStringList rankedRows(const EngineDb &db)
{
    QSqlQuery q(db.db());
    QStringList rows;
    // The order makes the result comparable as a list. A failed read gives one odd row rather than
    // an empty list, which the check after deletion would accept as correct.
    if (!q.exec(QStringLiteral("select 车牌号, 记录日期, 出租次数, 时长, 租金 from 租赁排名 order by 车牌号, 记录日期")))
        return {QStringLiteral("unreadable")};
    while (q.next()) {
        const qlonglong count = q.value(2).toLongLong();
        // Adding 0.0 turns a negative zero into a plain one. A tiny negative remainder such as
        // -0.001 is not changed by that and can still print as "-0.00", so the test below accepts
        // both texts as zero.
        const QString hours = QString::number(q.value(3).toDouble() + 0.0, 'f', 2);
        const QString money = Money::fromVariant(q.value(4)).toString(2);
        // A row is skipped only when count, hours and money are all zero. A row with count 0 that
        // still holds hours or money stays in the list, so an incomplete take-back shows up.
        if (count == 0 && (hours == QStringLiteral("0.00") || hours == QStringLiteral("-0.00")) && money == QStringLiteral("0.00"))
            continue;
        // Plate and date are brought to one text form, so the same expected strings serve both
        // engines, for example "京M1 2024-05-01 1 10.00 500.00".
        rows << QStringList{q.value(0).toString().trimmed(), SqlRead::date(q.value(1)).toString(QStringLiteral("yyyy-MM-dd")),
                            QString::number(count), hours, money}
                    .join(QLatin1Char(' '));
    }
    return rows;
}

// Input that makes plate the only vehicle of the contract, with a reading of 12345. single is
// false although one vehicle is listed, which lets the swap test show that the stored type follows
// the number of vehicles.
ModificationInput swapTo(const QString &plate)
{
    ModificationInput in;
    in.contractNumber = contract;
    in.vehicles = {RentalVehicle{plate, 12345.0}};
    in.single = false;
    return in;
}

} // namespace

void TestModification::swapVehicleOfRunningRental_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("state");
    // Both states count as running, so each engine gets both: four rows in all.
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (const QString &state : {QStringLiteral("未结算"), QStringLiteral("部分结算")})
            QTest::newRow(QString(engine + QLatin1Char(' ') + state).toUtf8()) << engine << state;
}

void TestModification::swapVehicleOfRunningRental()
{
    ENGINE_DB(db);
    QFETCH(QString, state);
    rentalOf(db, state);
    // Comparing the message with an empty string, rather than testing ok(), prints the refusal
    // when the save fails.
    QCOMPARE(Modification::savemodification(swapTo(QStringLiteral("京M2"))).message(), QString());
    // The swap has to change both vehicles: the one given up becomes free and the new one is
    // taken. The stored plate list ends each plate with a slash.
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M1")), QStringLiteral("待租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M2")), QStringLiteral("租出"));
    QCOMPARE(column(db, QStringLiteral("车牌号")), QStringLiteral("京M2/"));
    // One listed vehicle is a single rental, whatever was chosen.
    QCOMPARE(column(db, QStringLiteral("租赁类型")), QStringLiteral("单车租赁"));
    QCOMPARE(vehicleMileage(db, QStringLiteral("京M2")), 12345.0);
    QCOMPARE(column(db, QStringLiteral("状态")), state);

    // A running rental cannot be left without a vehicle.
    ModificationInput none;
    none.contractNumber = contract;
    none.remark = QStringLiteral("新备注");
    // The input carries a new remark too, so the old remark found below shows that the refusal
    // drops the whole save and not just the vehicle part.
    QCOMPARE(Modification::savemodification(none).message(), Modification::noVehicleText());
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M2")), QStringLiteral("租出"));
    QCOMPARE(column(db, QStringLiteral("备注")), QStringLiteral("原备注"));
}

void TestModification::settledRentalKeepsStatuses()
{
    ENGINE_DB(db);
    rentalOf(db, QStringLiteral("已结算"));
    // 京M3 is out on another rental. A running contract could not take it, as
    // refusedSaveChangesNothing shows, but a settled one holds no vehicle and may list it.
    db.exec(QStringLiteral("update 车辆档案 set 状态 = ? where 车牌号 = ?"), {QStringLiteral("租出"), QStringLiteral("京M3")});
    ModificationInput in = swapTo(QStringLiteral("京M3"));
    in.vehicles << RentalVehicle{QStringLiteral("京M2"), QVariant()};
    QCOMPARE(Modification::savemodification(in).message(), QString());
    QCOMPARE(column(db, QStringLiteral("车牌号")), QStringLiteral("京M3/京M2/"));
    QCOMPARE(column(db, QStringLiteral("租赁类型")), QStringLiteral("多车租赁"));
    // None of the three statuses follows the new list: 京M1 and 京M2 stay free, and 京M3 stays rented
    // out for its other rental.
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M1")), QStringLiteral("待租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M2")), QStringLiteral("待租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M3")), QStringLiteral("租出"));
    // A settled rental may keep the plates it has when no vehicle is listed.
    ModificationInput remarkOnly;
    remarkOnly.contractNumber = contract;
    remarkOnly.remark = QStringLiteral("补记");
    QVERIFY(Modification::savemodification(remarkOnly).ok());
    QCOMPARE(column(db, QStringLiteral("车牌号")), QStringLiteral("京M3/京M2/"));
    QCOMPARE(column(db, QStringLiteral("备注")), QStringLiteral("补记"));
}

void TestModification::emptyInputsKeepStoredValues()
{
    ENGINE_DB(db);
    rentalOf(db, QStringLiteral("未结算"));
    // Lists the vehicle the contract already has. 京M1 is rented out, but by this very rental, so
    // the save must not refuse it as taken.
    ModificationInput in = swapTo(QStringLiteral("京M1"));
    in.mode = QStringLiteral("时租");
    in.deposit = Money::fromDouble(800);
    // Spaces alone count as empty, so the stored guarantor 赵六 stays while the phone given next to
    // it is replaced.
    in.guarantorName = QStringLiteral("   ");
    in.guarantorPhone = QStringLiteral("139");
    in.renterGiven = true;
    in.member = true;
    in.customerNumber = QStringLiteral("10001");
    QVERIFY(Modification::savemodification(in).ok());
    QCOMPARE(column(db, QStringLiteral("租赁模式")), QStringLiteral("时租"));
    QCOMPARE(db.scalar(QStringLiteral("select 押金 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 800.0);
    // The deposit changed to 800 but no rent was given, so the stored 600 has to stay; the same
    // goes for the start time and the untouched guarantor fields below.
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 600.0);
    QCOMPARE(SqlRead::dateTime(db.scalar(QStringLiteral("select 租车时间 from 车辆出租 where 合同号 = ?"), {contract})), start);
    QCOMPARE(column(db, QStringLiteral("担保人")), QStringLiteral("赵六"));
    QCOMPARE(column(db, QStringLiteral("证件号码")), QStringLiteral("110"));
    QCOMPARE(column(db, QStringLiteral("联系电话")), QStringLiteral("139"));
    QCOMPARE(column(db, QStringLiteral("备注")), QStringLiteral("原备注"));
    QCOMPARE(column(db, QStringLiteral("客户类型")), QStringLiteral("会员"));
    QCOMPARE(column(db, QStringLiteral("客户编号")), QStringLiteral("10001"));
    // A return time that was not given stays null; writing one would make a running rental look as
    // if it had come back.
    QVERIFY(db.scalar(QStringLiteral("select 实际还车时间 from 车辆出租 where 合同号 = ?"), {contract}).isNull());
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M1")), QStringLiteral("租出"));
}

void TestModification::refusedSaveChangesNothing()
{
    ENGINE_DB(db);
    rentalOf(db, QStringLiteral("未结算"));
    // Another contract holds 京M3.
    db.exec(QStringLiteral("update 车辆档案 set 状态 = ? where 车牌号 = ?"), {QStringLiteral("租出"), QStringLiteral("京M3")});
    ModificationInput in = swapTo(QStringLiteral("京M3"));
    in.remark = QStringLiteral("换车");
    QCOMPARE(Modification::savemodification(in).message(), QStringLiteral("该车已经租出，请您选择其他车辆！"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M1")), QStringLiteral("租出"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M3")), QStringLiteral("租出"));
    QCOMPARE(column(db, QStringLiteral("车牌号")), QStringLiteral("京M1/"));
    QCOMPARE(column(db, QStringLiteral("备注")), QStringLiteral("原备注"));
    // swapTo carries a reading of 12345, so the register's 10000 shows that no mileage was written
    // for the refused vehicle.
    QCOMPARE(vehicleMileage(db, QStringLiteral("京M3")), 10000.0);
    // A vehicle missing from the register refuses it too.
    QCOMPARE(Modification::savemodification(swapTo(QStringLiteral("京X9"))).message(),
             QStringLiteral("没有符合该牌号的车辆存在，请您核准车牌号是否填写正确！"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M1")), QStringLiteral("租出"));
}

void TestModification::loadRefusal()
{
    // Of the states tried, only the settled one is refused, and passing true as the second
    // argument lifts that refusal. No database is needed.
    QCOMPARE(Modification::loadRefusal(QStringLiteral("已结算"), false), Modification::settledText());
    QCOMPARE(Modification::loadRefusal(QStringLiteral("已结算"), true), QString());
    for (const QString &state : {QStringLiteral("未结算"), QStringLiteral("部分结算"), QStringLiteral("挂帐")})
        QCOMPARE(Modification::loadRefusal(state, false), QString());
}

void TestModification::refusesWhatRentalEntryRefuses_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        // The field name selects the branch that fills the input in the test. The last branch
        // there is a plain else, so a new name without its own branch would be tested as a
        // negative received amount.
        QTest::newRow(e + " end a day before the start") << engine << QStringLiteral("end-day") << RentalStore::periodText();
        QTest::newRow(e + " end at the start") << engine << QStringLiteral("end-start") << RentalStore::periodText();
        QTest::newRow(e + " start after the stored end") << engine << QStringLiteral("start") << RentalStore::periodText();
        QTest::newRow(e + " return before the start") << engine << QStringLiteral("return") << Modification::returnBeforeStartText();
        QTest::newRow(e + " negative rent") << engine << QStringLiteral("rent") << Modification::negativeText(QStringLiteral("租金总计"));
        QTest::newRow(e + " negative deposit") << engine << QStringLiteral("deposit") << Modification::negativeText(QStringLiteral("押金总计"));
        QTest::newRow(e + " negative received") << engine << QStringLiteral("received")
                                                << Modification::negativeText(QStringLiteral("实收租金"));
    }
}

void TestModification::refusesWhatRentalEntryRefuses()
{
    ENGINE_DB(db);
    QFETCH(QString, field);
    QFETCH(QString, message);
    // No vehicle is listed in the input, which a running rental would be refused for; a settled
    // one may keep its plates, so the refusal seen is the one under test.
    rentalOf(db, QStringLiteral("已结算"));
    ModificationInput in;
    in.contractNumber = contract;
    in.remark = QStringLiteral("不该写入");
    if (field == QStringLiteral("end-day"))
        in.end = start.addDays(-1);
    else if (field == QStringLiteral("end-start"))
        in.end = start;
    else if (field == QStringLiteral("start"))
        in.start = start.addDays(4);
    else if (field == QStringLiteral("return"))
        in.actualReturn = start.addSecs(-60);
    else if (field == QStringLiteral("rent"))
        in.rentTotal = Money::fromDouble(-1);
    else if (field == QStringLiteral("deposit"))
        in.deposit = Money::fromDouble(-0.5);
    else
        in.received = Money::fromDouble(-100);
    // The remark in the input is valid by itself; finding the old one below proves that nothing
    // was written, not even the fields without fault.
    QCOMPARE(Modification::savemodification(in).message(), message);
    QCOMPARE(column(db, QStringLiteral("备注")), QStringLiteral("原备注"));
    QCOMPARE(amount(db, QStringLiteral("租金总计")), 600.0);
    QCOMPARE(SqlRead::dateTime(db.scalar(QStringLiteral("select 还车时间 from 车辆出租 where 合同号 = ?"), {contract})), start.addDays(3));
}

void TestModification::rankingsFollowTheModification_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("onAccount");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("ranked");
    // Settled 10 hours after the start on 2024-05-01: 600 due, 500 received (written off 100),
    // or returned on account with 600 due.
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        QTest::newRow(e + " remark only") << engine << false << QStringLiteral("remark")
                                          << QStringList{QStringLiteral("京M1 2024-05-01 1 10.00 500.00")};
        // The ranking day is the day of return, so the rental leaves the row of 05-01 and is added
        // to that of 05-02 with 23 hours. The emptied row is not listed, because rankedRows skips
        // it.
        QTest::newRow(e + " return a day later") << engine << false << QStringLiteral("return")
                                                 << QStringList{QStringLiteral("京M1 2024-05-02 1 23.00 500.00")};
        QTest::newRow(e + " earlier start") << engine << false << QStringLiteral("start")
                                            << QStringList{QStringLiteral("京M1 2024-05-01 1 12.00 500.00")};
        // The money is shared among the plates, 500 / 2 = 250, but each vehicle gets the full 10
        // hours and counts one rental.
        QTest::newRow(e + " other plates") << engine << false << QStringLiteral("plates")
                                           << QStringList{QStringLiteral("京M2 2024-05-01 1 10.00 250.00"),
                                                          QStringLiteral("京M3 2024-05-01 1 10.00 250.00")};
        QTest::newRow(e + " received corrected") << engine << false << QStringLiteral("received")
                                                 << QStringList{QStringLiteral("京M1 2024-05-01 1 10.00 450.00")};
        // A rental on account is ranked by its rent and not by what was received, so correcting
        // the rent from 600 to 700 moves the row.
        QTest::newRow(e + " on account, rent corrected") << engine << true << QStringLiteral("rent")
                                                         << QStringList{QStringLiteral("京M1 2024-05-01 1 10.00 700.00")};
        QTest::newRow(e + " on account, return a day later") << engine << true << QStringLiteral("return")
                                                             << QStringList{QStringLiteral("京M1 2024-05-02 1 23.00 600.00")};
    }
}

void TestModification::rankingsFollowTheModification()
{
    ENGINE_DB(db);
    QFETCH(bool, onAccount);
    QFETCH(QString, change);
    QFETCH(QStringList, ranked);
    rentalOf(db, QStringLiteral("未结算"));
    SettlementInput settle;
    settle.contractNumber = contract;
    settle.returnTime = start.addSecs(10 * 3600);
    // 600 due is 500 received plus 100 written off. The two ways of return rank different amounts
    // from the same input: settlement the 500, return on account the 600.
    settle.amountDue = Money::fromDouble(600);
    settle.received = Money::fromDouble(500);
    settle.writeOff = Money::fromDouble(100);
    settle.vehicles = {ReturnedVehicle{QStringLiteral("京M1"), QVariant()}};
    settle.operatorName = QStringLiteral("测试员");
    QVERIFY((onAccount ? Settlement::returnonaccount(settle) : Settlement::settlerental(settle)).ok());
    // Checks the starting rows first, so that a mismatch after the save can only come from the
    // modification.
    QCOMPARE(rankedRows(db), QStringList{onAccount ? QStringLiteral("京M1 2024-05-01 1 10.00 600.00")
                                                   : QStringLiteral("京M1 2024-05-01 1 10.00 500.00")});

    ModificationInput in;
    in.contractNumber = contract;
    in.remark = QStringLiteral("更正");
    // "remark" has no branch and changes nothing that is ranked. The 10 and 23 hours fall on
    // different days only while start lies from 01:00 up to before 14:00.
    if (change == QStringLiteral("return"))
        in.actualReturn = start.addSecs(23 * 3600);
    else if (change == QStringLiteral("start"))
        in.start = start.addSecs(-2 * 3600);
    else if (change == QStringLiteral("plates"))
        in.vehicles = {RentalVehicle{QStringLiteral("京M2"), QVariant()}, RentalVehicle{QStringLiteral("京M3"), QVariant()}};
    else if (change == QStringLiteral("received"))
        in.received = Money::fromDouble(450);
    else if (change == QStringLiteral("rent"))
        in.rentTotal = Money::fromDouble(700);
    QCOMPARE(Modification::savemodification(in).message(), QString());
    // The rankings hold the rental as it is now, as settlement would have ranked it.
    QCOMPARE(rankedRows(db), ranked);

    // This writes the rental row alone: the ranking row still holds the 600 or 700 ranked on
    // account while 实收金额 now says 300. The empty list expected at the end needs all of that money
    // gone, not just 300.
    if (onAccount) // Paid off, it can be deleted.
        db.exec(QStringLiteral("update 车辆出租 set 状态 = ?, 实收金额 = ? where 合同号 = ?"), {QStringLiteral("已结算"), 300, contract});
    // The ranking row itself may remain with zeros, since rankedRows leaves such rows out; any
    // hours or money left over would fail the comparison.
    QCOMPARE(RentalDeletion::deleterental(contract).message(), QString());
    // Deletion takes back exactly what was added: no row is left holding anything.
    QCOMPARE(rankedRows(db), QStringList());
}

QTEST_MAIN(TestModification)
#include "tst_modification.moc"
