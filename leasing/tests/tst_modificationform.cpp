/*
 * Drives the Tfrmedit_lc form through its widgets on each database engine and checks both what it
 * shows and what the database holds afterwards. A case opens its database with ENGINE_DB, inserts
 * a rental, sets up a ScriptedMessages that records message texts and supplies answers, then
 * loads, edits and saves. Results are read back with SQL, so a pass does not rest on the form's
 * own account of what it stored. The operator's maymodify right is session-wide state shared by
 * the cases, which is why it is put back between them.
 */
#include "datefield.h"
#include "detailpanels.h"
#include "rentalmodificationdlg.h"
#include "formservice.h"
#include "leasingfixture.h"
#include "messages.h"
#include "modification.h"
#include "modificationrows.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

class TestModificationForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every data row, also when a failed check has left the test function
    // early. settledNeedsTheRight() switches the right off, and without this the next row could
    // start without it.
    void cleanup() { Session::currentOperator().maymodify = true; }
    void formLoadsAndSaves_data() { EngineDb::addRows(); }
    void formLoadsAndSaves();
    void formRefusesBadInput_data() { EngineDb::addRows(); }
    void formRefusesBadInput();
    void settledNeedsTheRight_data() { EngineDb::addRows(); }
    void settledNeedsTheRight();
    void formWritesOnlyChangedAmounts_data() { EngineDb::addRows(); }
    void formWritesOnlyChangedAmounts();
    void everyStoredPlateIsListed_data();
    void everyStoredPlateIsListed();
};

// Covers one full edit: load through the constructor, swap the vehicle, change the remark, save,
// and then close because the scripted answer to the follow-up question is no.
void TestModificationForm::formLoadsAndSaves()
{
    ENGINE_DB(db);
    rentalOf(db, QStringLiteral("未结算"));
    ScriptedMessages messages;
    messages.answers = {false}; // do not go on: the form closes
    Tfrmedit_lc form(nullptr, contract);
    QSignalSpy modified(&form, &Tfrmedit_lc::modified);
    form.show();
    // The constructor has already loaded the rental by now, so an empty list means that loading
    // raised no message.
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
    child<QLineEdit>(&form, "plate")->setText(QStringLiteral("京M2"));
    // The plate is taken over on Return, not while the text is being set.
    QTest::keyClick(child<QLineEdit>(&form, "plate"), Qt::Key_Return);
    QCOMPARE(form.vehicleList()->plates(), QStringList{QStringLiteral("京M2")});
    // Clearing the guarantor does not erase it: the save succeeds and the column is still 赵六
    // afterwards.
    child<QLineEdit>(&form, "guarantorName")->clear();
    child<QLineEdit>(&form, "remark")->setText(QStringLiteral("换车"));
    QVERIFY(form.savemodification());
    QCOMPARE(messages.lastText(), QStringLiteral("数据修改成功!是否继续进行修改操作?"));
    QCOMPARE(modified.count(), 1);
    // Answering no after a successful save ends the dialog as Accepted, so a caller can tell this
    // from a cancelled edit.
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // Swapping the plate has to move both vehicles: the one taken off goes back to 待租 and the new
    // one becomes 租出.
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M1")), QStringLiteral("待租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M2")), QStringLiteral("租出"));
    // Plates are stored in one column with a slash after each, so even a single plate ends in one.
    QCOMPARE(column(db, QStringLiteral("车牌号")), QStringLiteral("京M2/"));
    QCOMPARE(column(db, QStringLiteral("担保人")), QStringLiteral("赵六"));
    QCOMPARE(column(db, QStringLiteral("备注")), QStringLiteral("换车"));
}

// Goes through the refusals in turn on one form. Each bad value is put right before the next step,
// so that the message checked comes from the rule being tested.
void TestModificationForm::formRefusesBadInput()
{
    ENGINE_DB(db);
    rentalOf(db, QStringLiteral("未结算"));
    ScriptedMessages messages;
    Tfrmedit_lc form;
    form.show();
    // The focus check further down needs a window that is really on screen.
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
    // validator, so it is the save that has to catch them.
    for (const QString &typed : {QStringLiteral("1.2.3"), QStringLiteral("abc"), QStringLiteral(".")}) {
        child<QLineEdit>(&form, "rentTotal")->setText(typed);
        messages.clear();
        QVERIFY(!form.savemodification());
        QCOMPARE(messages.lastKind(), Messages::Warning);
        QCOMPARE(messages.lastText(), QStringLiteral("租金总计必须是数字，请您重新输入！"));
        QVERIFY(child<QLineEdit>(&form, "rentTotal")->hasFocus());
    }
    child<QLineEdit>(&form, "rentTotal")->setText(QStringLiteral("700"));
    // A period is refused as rental entry refuses it.
    auto *end = child<DateTimeField>(&form, "endTime");
    // A whole day before the start gets the message about the date; one minute before it, tried
    // next, gets RentalStore::periodText() instead.
    end->setValue(start.addDays(-1));
    QVERIFY(!form.savemodification());
    QCOMPARE(messages.lastText(), QStringLiteral("您输入的起始日期有误，请您重新输入！"));
    end->setValue(start.addSecs(-60));
    QVERIFY(!form.savemodification());
    QCOMPARE(messages.lastText(), RentalStore::periodText());
    // The stored end is still three days after the start, so neither refused save wrote the
    // period.
    QCOMPARE(SqlRead::dateTime(db.scalar(QStringLiteral("select 还车时间 from 车辆出租 where 合同号 = ?"), {contract})), start.addDays(3));
    // Back to the stored end, otherwise the period would be refused before the missing vehicle is
    // noticed.
    end->setValue(start.addDays(3));
    // Removing the only vehicle of a running rental is refused at save.
    form.tabs()->setCurrentIndex(2);
    form.vehicleList()->table()->selectRow(0);
    form.removecar();
    QCOMPARE(form.vehicleList()->count(), 0);
    messages.clear();
    // A second removal finds an empty list and must answer with a message.
    form.removecar();
    QCOMPARE(messages.lastText(), QStringLiteral("没有可以删除的对象！"));
    QVERIFY(!form.savemodification());
    QCOMPARE(messages.lastText(), Modification::noVehicleText());
    // The 700 typed earlier was never stored: the refused save leaves the rent at 600 and the
    // vehicle marked as rented.
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 600.0);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京M1")), QStringLiteral("租出"));
    // 重置 brings the stored rental back.
    child<QPushButton>(&form, "resetButton")->click();
    QCOMPARE(form.vehicleList()->plates(), QStringList{QStringLiteral("京M1")});
    QCOMPARE(text(&form, "rentTotal"), QStringLiteral("600"));
}

// Without the maymodify right a settled rental cannot be loaded, while an open or partly settled
// one can. With the right it loads, and the fields for received money and actual return are
// enabled.
void TestModificationForm::settledNeedsTheRight()
{
    ENGINE_DB(db);
    rentalOf(db, QStringLiteral("已结算"));
    const QString open = QStringLiteral("2024050100002");
    // A second, open rental is loaded first, so that the refused load has something on the form it
    // could wrongly overwrite.
    addRental(db, open, QStringLiteral("00001"), QStringLiteral("京M2/"), start, start.addDays(1), 300, 100);
    Session::currentOperator().maymodify = false;
    ScriptedMessages messages;
    Tfrmedit_lc form;
    QVERIFY(form.loadmodification(open));
    QVERIFY(!form.loadmodification(contract));
    QCOMPARE(messages.lastText(), Modification::settledText());
    // The rental loaded before stays as it was.
    QCOMPARE(form.loadedNumber(), open);
    QCOMPARE(child<QLabel>(&form, "loadedNumber")->text(), open);
    QCOMPARE(text(&form, "rentTotal"), QStringLiteral("300"));
    QCOMPARE(form.vehicleList()->plates(), QStringList{QStringLiteral("京M2")});
    db.exec(QStringLiteral("update 车辆出租 set 状态 = ? where 合同号 = ?"), {QStringLiteral("部分结算"), contract});
    QVERIFY(form.loadmodification(contract));
    Session::currentOperator().maymodify = true;
    db.exec(QStringLiteral("update 车辆出租 set 状态 = ? where 合同号 = ?"), {QStringLiteral("已结算"), contract});
    QVERIFY(form.loadmodification(contract));
    QVERIFY(child<QLineEdit>(&form, "received")->isEnabled());
    QVERIFY(child<DateTimeField>(&form, "actualReturn")->isEnabled());
}

void TestModificationForm::formWritesOnlyChangedAmounts()
{
    ENGINE_DB(db);
    rentalOf(db, QStringLiteral("已结算"));
    // Amounts with fractions are stored on purpose: any rounding on the way through the form would
    // show up in the columns.
    db.exec(QStringLiteral("update 车辆出租 set 押金 = ?, 租金总计 = ?, 实收金额 = ? where 合同号 = ?"), {150.5, 600.25, 400.75, contract});
    ScriptedMessages messages;
    // One answer for each of the two saves below.
    messages.answers = {false, false};
    {
        // Each form lives in its own block, so the second one starts from what the first one
        // stored.
        Tfrmedit_lc form(nullptr, contract);
        // Shown as stored, not rounded to whole yuan.
        QCOMPARE(text(&form, "deposit"), QStringLiteral("150.5"));
        QCOMPARE(text(&form, "rentTotal"), QStringLiteral("600.25"));
        QCOMPARE(text(&form, "received"), QStringLiteral("400.75"));
        child<QLineEdit>(&form, "remark")->setText(QStringLiteral("只改备注"));
        QVERIFY(form.savemodification());
    }
    QCOMPARE(amount(db, QStringLiteral("押金")), 150.5);
    QCOMPARE(amount(db, QStringLiteral("租金总计")), 600.25);
    QCOMPARE(amount(db, QStringLiteral("实收金额")), 400.75);
    QCOMPARE(column(db, QStringLiteral("备注")), QStringLiteral("只改备注"));
    {
        // A changed amount is written as typed; the others stay.
        Tfrmedit_lc form(nullptr, contract);
        child<QLineEdit>(&form, "rentTotal")->setText(QStringLiteral("700.5"));
        QVERIFY(form.savemodification());
    }
    QCOMPARE(amount(db, QStringLiteral("租金总计")), 700.5);
    QCOMPARE(amount(db, QStringLiteral("押金")), 150.5);
    QCOMPARE(amount(db, QStringLiteral("实收金额")), 400.75);
}

// Crosses both engines with a settled and a running rental. An empty refusal means that the save
// is expected to succeed.
void TestModificationForm::everyStoredPlateIsListed_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("refusal");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        QTest::newRow(e + " settled: kept as stored") << engine << QStringLiteral("已结算") << QString();
        // A running rental's vehicles carry its mark: one missing from the register cannot.
        QTest::newRow(e + " running: refused") << engine << QStringLiteral("未结算")
                                               << QStringLiteral("没有符合该牌号的车辆存在，请您核准车牌号是否填写正确！");
    }
}

void TestModificationForm::everyStoredPlateIsListed()
{
    ENGINE_DB(db);
    QFETCH(QString, state);
    QFETCH(QString, refusal);
    // The unknown plate 京X9 stands in the middle, so a list that stopped at the first plate it
    // could not find would lose 京M2.
    const QString plates = QStringLiteral("京M1/京X9/京M2/");
    rentalOf(db, state, plates);
    ScriptedMessages messages;
    messages.answers = {false};
    Tfrmedit_lc form(nullptr, contract);
    // The plate no longer in the register is listed, marked, and so is every plate after it.
    QCOMPARE(form.vehicleList()->plates(), (QStringList{QStringLiteral("京M1"), QStringLiteral("京X9"), QStringLiteral("京M2")}));
    QCOMPARE(form.vehicleList()->cell(1, Tfrmedit_lc::NameColumn), Tfrmedit_lc::unknownVehicleMark());
    QVERIFY(form.vehicleList()->cell(0, Tfrmedit_lc::NameColumn) != Tfrmedit_lc::unknownVehicleMark());
    child<QLineEdit>(&form, "remark")->setText(QStringLiteral("补记"));
    // One line serves both kinds of row: the save must return true exactly when the row names no
    // refusal.
    QCOMPARE(form.savemodification(), refusal.isEmpty());
    QCOMPARE(messages.lastText(), refusal.isEmpty() ? QStringLiteral("数据修改成功!是否继续进行修改操作?") : refusal);
    // The plate text stays the same in both cases, so a successful save does not drop the plate
    // missing from the register either.
    QCOMPARE(column(db, QStringLiteral("车牌号")), plates);
    QCOMPARE(column(db, QStringLiteral("备注")), refusal.isEmpty() ? QStringLiteral("补记") : QStringLiteral("原备注"));
    if (!refusal.isEmpty()) {
        QCOMPARE(vehicleStatus(db, QStringLiteral("京M1")), QStringLiteral("租出"));
        QCOMPARE(vehicleStatus(db, QStringLiteral("京M2")), QStringLiteral("租出"));
    }
}

// The class is declared in a .cpp file, so the moc output has to be included here, after the
// declaration, for its slots to be found and run.
QTEST_MAIN(TestModificationForm)
#include "tst_modificationform.moc"
