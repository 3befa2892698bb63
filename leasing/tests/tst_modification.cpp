/*
 * Exercises the correction of a stored rental at two levels: Modification::savemodification()
 * called directly with a ModificationInput, and the Tfrmedit_lc form that loads a contract and
 * saves it. The database tests rebuild the same contract through rentalOf(), make one change, then
 * read the rental and vehicle tables back, so a refusal is checked by its message and by the data
 * it left alone. The state of the rental decides most outcomes: running rentals move vehicle
 * statuses, settled ones leave them as they are. ScriptedMessages stands in for the user and must
 * exist before a form is created.
 */
#include "datefield.h"
#include "detailpanels.h"
#include "edit_lcdlg.h"
#include "formservice.h"
#include "leasingfixture.h"
#include "messages.h"
#include "modification.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

// Qt Test calls the matching _data slot before a test and runs the test once per row.
// loadRefusal() has no _data slot because it opens no database.
class TestModification : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row, including failed ones. The operator is shared by the whole
    // process, so without this a test that withdraws the right and then fails early would pass the
    // withdrawn right on to the next one.
    void cleanup() { Session::currentOperator().maymodify = true; }
    void swapVehicleOfRunningRental_data();
    void swapVehicleOfRunningRental();
    void settledRentalKeepsStatuses_data() { EngineDb::addRows(); }
    void settledRentalKeepsStatuses();
    void emptyInputsKeepStoredValues_data() { EngineDb::addRows(); }
    void emptyInputsKeepStoredValues();
    void refusedSaveChangesNothing_data() { EngineDb::addRows(); }
    void refusedSaveChangesNothing();
    void loadRefusal();
    void formLoadsAndSaves_data() { EngineDb::addRows(); }
    void formLoadsAndSaves();
    void formRefusesBadInput_data() { EngineDb::addRows(); }
    void formRefusesBadInput();
    void settledNeedsTheRight_data() { EngineDb::addRows(); }
    void settledNeedsTheRight();
};

namespace {

const QString contract = QStringLiteral("2024050100001");
const QDateTime start(QDate(2024, 5, 1), QTime(9, 0));

// Sets up three vehicles, one customer, one member and one contract with a rent total of 600 and a
// deposit of 500. The extra columns get recognisable values so that a test can tell a kept value
// from an overwritten one.
void rentalOf(const EngineDb &db, const QString &state, const QString &plates = QStringLiteral("京M1/"))
{
    // A vehicle starts as 租出 if its plate occurs in the plate list and the state keeps vehicles
    // out. For "京M1/" and 未结算 that gives 京M1 租出 and the other two 待租; for 已结算 all three are 待租.
    for (const QString &plate : {QStringLiteral("京M1"), QStringLiteral("京M2"), QStringLiteral("京M3")})
        addVehicle(db, TestVehicle(plate).withStatus(plates.contains(plate) && Modification::vehiclesOut(state) ? QStringLiteral("租出")
                                                                                                          : QStringLiteral("待租")));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addRenter(db, true, QStringLiteral("10001"), QStringLiteral("会员甲"));
    addRental(db, contract, QStringLiteral("00001"), plates, start, start.addDays(3), 600, 500, state);
    db.exec(QStringLiteral("update 车辆出租 set 租赁类型 = ?, 担保人 = ?, 证件号码 = ?, 备注 = ? where 合同号 = ?"),
            {QStringLiteral("单车租赁"), QStringLiteral("赵六"), QStringLiteral("110"), QStringLiteral("原备注"), contract});
}

// The column name is joined into the statement because SQL placeholders bind values, not
// identifiers. A null comes back as an empty string, so a test for null has to use db.scalar()
// directly.
QString column(const EngineDb &db, const QString &name)
{
    return db.scalar(QStringLiteral("select ") + name + QStringLiteral(" from 车辆出租 where 合同号 = ?"), {contract}).toString();
}

// Fills in just the contract, one vehicle and the single flag; what is left at its default counts
// as not entered. The mileage 12345 differs from the 10000 the vehicles start with, so a written
// mileage can be recognised.
ModificationInput swapTo(const QString &plate)
{
    ModificationInput in;
    in.contractNumber = contract;
    in.vehicles = {RentalVehicle{plate, 12345.0}};
    // Contradicts the single vehicle in the list on purpose: the save has to derive the rental
    // type from the list.
    in.single = false;
    return in;
}

} // namespace

// Crosses two engines with the two running states, giving four rows. EngineDb::addRows() is not
// used here because the test needs the state as a second column.
void TestModification::swapVehicleOfRunningRental_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("state");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (const QString &state : {QStringLiteral("未结算"), QStringLiteral("部分结算")})
            QTest::newRow(QString(engine + QLatin1Char(' ') + state).toUtf8()) << engine << state;
}

void TestModification::swapVehicleOfRunningRental()
{
    ENGINE_DB(db);
    QFETCH(QString, state);
    rentalOf(db, state);
    // Comparing the message with an empty string, instead of checking ok(), makes a failing run
    // print the reason for the refusal.
    QCOMPARE(Modification::savemodification(swapTo(QStringLiteral("京M2"))).message(), QString());
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M1")), QStringLiteral("待租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M2")), QStringLiteral("租出"));
    QCOMPARE(column(db, QStringLiteral("车牌号")), QStringLiteral("京M2/"));
    // One listed vehicle is a single rental, whatever was chosen.
    QCOMPARE(column(db, QStringLiteral("租赁类型")), QStringLiteral("单车租赁"));
    QCOMPARE(vehicleMileage(db, QStringLiteral("京M2")), 12345.0);
    QCOMPARE(column(db, QStringLiteral("状态")), state);

    // A running rental cannot be left without a vehicle.
    ModificationInput none;
    // The remark is sent along to show that the refusal covers the whole save: it must still read
    // 原备注 afterwards.
    none.contractNumber = contract;
    none.remark = QStringLiteral("新备注");
    QCOMPARE(Modification::savemodification(none).message(), Modification::noVehicleText());
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M2")), QStringLiteral("租出"));
    QCOMPARE(column(db, QStringLiteral("备注")), QStringLiteral("原备注"));
}

// On a settled rental the plates are a record of the past. Changing them rewrites the list and the
// rental type but neither checks nor changes the status of a vehicle.
void TestModification::settledRentalKeepsStatuses()
{
    ENGINE_DB(db);
    rentalOf(db, QStringLiteral("已结算"));
    // 京M3 is now out on some other rental. For a running contract this would refuse the swap, here
    // it must neither block the save nor be reset.
    db.exec(QStringLiteral("update 车辆档案 set 状态 = ? where 车牌号 = ?"), {QStringLiteral("租出"), QStringLiteral("京M3")});
    ModificationInput in = swapTo(QStringLiteral("京M3"));
    // The second vehicle has no mileage, and two listed vehicles make the type 多车租赁. The stored
    // list keeps the order of entry, 京M3 before 京M2.
    in.vehicles << RentalVehicle{QStringLiteral("京M2"), QVariant()};
    QCOMPARE(Modification::savemodification(in).message(), QString());
    QCOMPARE(column(db, QStringLiteral("车牌号")), QStringLiteral("京M3/京M2/"));
    QCOMPARE(column(db, QStringLiteral("租赁类型")), QStringLiteral("多车租赁"));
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
    // Lists the vehicle the contract already has. It is 租出 through this very rental, so the save
    // must not refuse it as taken, and it has to be 租出 afterwards.
    ModificationInput in = swapTo(QStringLiteral("京M1"));
    in.mode = QStringLiteral("时租");
    in.deposit = Money::fromDouble(800);
    // Blanks count as empty, so the guarantor stays 赵六, while the phone number beside it is
    // replaced by 139.
    in.guarantorName = QStringLiteral("   ");
    in.guarantorPhone = QStringLiteral("139");
    // Moves the contract from customer 00001 to member 10001; type and number have to change
    // together because members are kept in a table of their own.
    in.renterGiven = true;
    in.member = true;
    in.customerNumber = QStringLiteral("10001");
    QVERIFY(Modification::savemodification(in).ok());
    QCOMPARE(column(db, QStringLiteral("租赁模式")), QStringLiteral("时租"));
    QCOMPARE(db.scalar(QStringLiteral("select 押金 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 800.0);
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 600.0);
    // Goes through SqlRead because SQLite has no date type of its own and the engines can hand the
    // time back in different forms.
    QCOMPARE(SqlRead::dateTime(db.scalar(QStringLiteral("select 租车时间 from 车辆出租 where 合同号 = ?"), {contract})), start);
    QCOMPARE(column(db, QStringLiteral("担保人")), QStringLiteral("赵六"));
    QCOMPARE(column(db, QStringLiteral("证件号码")), QStringLiteral("110"));
    QCOMPARE(column(db, QStringLiteral("联系电话")), QStringLiteral("139"));
    QCOMPARE(column(db, QStringLiteral("备注")), QStringLiteral("原备注"));
    QCOMPARE(column(db, QStringLiteral("客户类型")), QStringLiteral("会员"));
    QCOMPARE(column(db, QStringLiteral("客户编号")), QStringLiteral("10001"));
    // The return time was never entered and must stay null, which column() could not tell from an
    // empty text.
    QVERIFY(db.scalar(QStringLiteral("select 实际还车时间 from 车辆出租 where 合同号 = ?"), {contract}).isNull());
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M1")), QStringLiteral("租出"));
}

// A refused swap must be all or nothing. Releasing 京M1 before finding out that the new vehicle
// cannot be had would leave a running rental whose vehicle is shown as free.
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
    // Still the starting mileage, not the 12345 that came with the refused input.
    QCOMPARE(vehicleMileage(db, QStringLiteral("京M3")), 10000.0);
    // A vehicle missing from the register refuses it too.
    QCOMPARE(Modification::savemodification(swapTo(QStringLiteral("京X9"))).message(),
             QStringLiteral("没有符合该牌号的车辆存在，请您核准车牌号是否填写正确！"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M1")), QStringLiteral("租出"));
}

// The right matters for 已结算 alone; the other three states load without it, and an empty text means
// no refusal.
void TestModification::loadRefusal()
{
    QCOMPARE(Modification::loadRefusal(QStringLiteral("已结算"), false), Modification::settledText());
    QCOMPARE(Modification::loadRefusal(QStringLiteral("已结算"), true), QString());
    for (const QString &state : {QStringLiteral("未结算"), QStringLiteral("部分结算"), QStringLiteral("挂帐")})
        QCOMPARE(Modification::loadRefusal(state, false), QString());
}

void TestModification::formLoadsAndSaves()
{
    ENGINE_DB(db);
    rentalOf(db, QStringLiteral("未结算"));
    ScriptedMessages messages;
    messages.answers = {false}; // do not go on: the form closes
    Tfrmedit_lc form(nullptr, contract);
    // Counts the signal from here on; one successful save must emit it exactly once.
    QSignalSpy modified(&form, &Tfrmedit_lc::modified);
    form.show();
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(child<QLabel>(&form, "loadedNumber")->text(), contract);
    QCOMPARE(child<QLabel>(&form, "stateLabel")->text(), QStringLiteral("未结算"));
    QCOMPARE(child<QComboBox>(&form, "rentMode")->currentText(), QStringLiteral("日租"));
    QCOMPARE(text(&form, "deposit"), QStringLiteral("500"));
    QCOMPARE(text(&form, "guarantorName"), QStringLiteral("赵六"));
    QCOMPARE(form.customerBox()->number(), QStringLiteral("00001"));
    QCOMPARE(form.vehicleList()->plates(), QStringList{QStringLiteral("京M1")});
    // Received money and the actual return are corrected on settled rentals only.
    QVERIFY(!child<QLineEdit>(&form, "received")->isEnabled());
    QVERIFY(!child<DateTimeField>(&form, "actualReturn")->isEnabled());

    // Replace the vehicle through the plate field (single rental: the list starts over).
    form.tabs()->setCurrentIndex(2);
    // setText() does not look the plate up, the Return key does. The list then holds 京M2 in place
    // of 京M1, yet the statuses in the database move at the save.
    child<QLineEdit>(&form, "plate")->setText(QStringLiteral("京M2"));
    QTest::keyClick(child<QLineEdit>(&form, "plate"), Qt::Key_Return);
    QCOMPARE(form.vehicleList()->plates(), QStringList{QStringLiteral("京M2")});
    // Clearing the field does not erase the stored guarantor: an empty input keeps the old value,
    // as the check for 赵六 below shows.
    child<QLineEdit>(&form, "guarantorName")->clear();
    child<QLineEdit>(&form, "remark")->setText(QStringLiteral("换车"));
    QVERIFY(form.savemodification());
    QCOMPARE(messages.lastText(), QStringLiteral("数据修改成功!是否继续进行修改操作?"));
    QCOMPARE(modified.count(), 1);
    // The scripted No to the question about going on closes the dialog as accepted.
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M1")), QStringLiteral("待租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M2")), QStringLiteral("租出"));
    QCOMPARE(column(db, QStringLiteral("车牌号")), QStringLiteral("京M2/"));
    QCOMPARE(column(db, QStringLiteral("担保人")), QStringLiteral("赵六"));
    QCOMPARE(column(db, QStringLiteral("备注")), QStringLiteral("换车"));
}

void TestModification::formRefusesBadInput()
{
    ENGINE_DB(db);
    rentalOf(db, QStringLiteral("未结算"));
    ScriptedMessages messages;
    Tfrmedit_lc form;
    form.show();
    // The window has to be on screen, since the focus check further down cannot hold for a field
    // in a hidden form.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *field = child<QLineEdit>(&form, "contractField");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(messages.lastText(), QStringLiteral("当前输入的合同号为空,请您填写正确的合同号!"));
    field->setText(QStringLiteral("2099"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(messages.lastText(), QStringLiteral("未检索道合同号为[2099]的租赁信息!"));
    QVERIFY(form.loadedNumber().isEmpty());

    QVERIFY(form.loadmodification(contract));
    // Two points, letters and a lone point are all refused. setText() is not held back by a
    // validator, so this reaches the check made at the save.
    for (const QString &typed : {QStringLiteral("1.2.3"), QStringLiteral("abc"), QStringLiteral(".")}) {
        child<QLineEdit>(&form, "rentTotal")->setText(typed);
        // Empties the record so that the kind and text compared below come from this round.
        messages.clear();
        QVERIFY(!form.savemodification());
        QCOMPARE(messages.lastKind(), Messages::Warning);
        QCOMPARE(messages.lastText(), QStringLiteral("租金总计必须是数字，请您重新输入！"));
        QVERIFY(child<QLineEdit>(&form, "rentTotal")->hasFocus());
    }
    // A valid number gets the next save past the number check and on to the vehicle check. As that
    // one refuses, the database must still hold 600, not 700.
    child<QLineEdit>(&form, "rentTotal")->setText(QStringLiteral("700"));
    // Removing the only vehicle of a running rental is refused at save.
    form.tabs()->setCurrentIndex(2);
    form.vehicleList()->table()->selectRow(0);
    form.removecar();
    // The list is empty but nothing is stored yet, so 京M1 remains 租出. A second removal finds
    // nothing and says so.
    QCOMPARE(form.vehicleList()->count(), 0);
    messages.clear();
    form.removecar();
    QCOMPARE(messages.lastText(), QStringLiteral("没有可以删除的对象！"));
    QVERIFY(!form.savemodification());
    QCOMPARE(messages.lastText(), Modification::noVehicleText());
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 600.0);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M1")), QStringLiteral("租出"));
    // 重置 brings the stored rental back.
    child<QPushButton>(&form, "resetButton")->click();
    // The reset reads the contract again: the removed vehicle returns and the typed 700 gives way
    // to the stored 600.
    QCOMPARE(form.vehicleList()->plates(), QStringList{QStringLiteral("京M1")});
    QCOMPARE(text(&form, "rentTotal"), QStringLiteral("600"));
}

// Loads the same contract into one form under changing state and right. The right is looked up at
// each load, so granting it takes effect without a new form.
void TestModification::settledNeedsTheRight()
{
    ENGINE_DB(db);
    rentalOf(db, QStringLiteral("已结算"));
    Session::currentOperator().maymodify = false;
    ScriptedMessages messages;
    Tfrmedit_lc form;
    QVERIFY(!form.loadmodification(contract));
    QCOMPARE(messages.lastText(), Modification::settledText());
    // A refused load leaves the form without a contract.
    QVERIFY(form.loadedNumber().isEmpty());
    // Partly settled still counts as running, so the contract loads although the right is missing.
    db.exec(QStringLiteral("update 车辆出租 set 状态 = ? where 合同号 = ?"), {QStringLiteral("部分结算"), contract});
    QVERIFY(form.loadmodification(contract));
    Session::currentOperator().maymodify = true;
    db.exec(QStringLiteral("update 车辆出租 set 状态 = ? where 合同号 = ?"), {QStringLiteral("已结算"), contract});
    QVERIFY(form.loadmodification(contract));
    // Both fields are disabled for a running rental and open up once a settled one is loaded.
    QVERIFY(child<QLineEdit>(&form, "received")->isEnabled());
    QVERIFY(child<DateTimeField>(&form, "actualReturn")->isEnabled());
}

// Supplies main() with the application object that the form tests need. The class is declared in a
// source file, so its moc output has to be included below it.
QTEST_MAIN(TestModification)
#include "tst_modification.moc"
