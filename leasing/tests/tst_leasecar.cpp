/*
 * Drives the rental entry form the way a clerk would, from typing a customer and plates to storing
 * the rental, together with the vehicle, customer and driver pickers, the quick customer entry and
 * the member card. Small helpers set the terms and type numbers followed by Return, and the tests
 * then compare fields, messages, focus and database rows. ScriptedMessages answers questions from
 * a queue and ScriptedForms runs a handler in place of a dialog, so both must be in place before
 * the action that needs them. Mode and period have to be set before a plate is typed, or the form
 * refuses the vehicle.
 */
#include "quickcustomerdlg.h"
#include "cardreader.h"
#include "vehiclepickerdlg.h"
#include "customerpickerdlg.h"
#include "driverpickerdlg.h"
#include "datagrid.h"
#include "datefield.h"
#include "detailpanels.h"
#include "formservice.h"
#include "rentalentrydlg.h"
#include "rentals.h"
#include "leasingfixture.h"
#include "personrecords.h"
#include "messages.h"
#include "pickerbase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTest>

// Each slot has a _data function that takes its rows from EngineDb, so Qt repeats the test for
// each row. The slots share no form: they open the database with ENGINE_DB and build what they
// need themselves.
class TestLeasecar : public QObject
{
    Q_OBJECT

private slots:
    void totalsFollowTheList_data() { EngineDb::addRows(); }
    void totalsFollowTheList();
    void singleRentalKeepsOneVehicle_data() { EngineDb::addRows(); }
    void singleRentalKeepsOneVehicle();
    void addingNeedsModeAndPeriod_data() { EngineDb::addRows(); }
    void addingNeedsModeAndPeriod();
    void checksRunInOrder_data() { EngineDb::addRows(); }
    void checksRunInOrder();
    void periodChecksOfABooking_data() { EngineDb::addRows(); }
    void periodChecksOfABooking();
    void storedRentalAndContinue_data() { EngineDb::addRows(); }
    void storedRentalAndContinue();
    void bookingTakeOver_data() { EngineDb::addRows(); }
    void bookingTakeOver();
    void bookingRefusedResets_data() { EngineDb::addRows(); }
    void bookingRefusedResets();
    void vehicleRentedMeanwhile_data() { EngineDb::addRows(); }
    void vehicleRentedMeanwhile();
    void mileageEditor_data() { EngineDb::addRows(); }
    void mileageEditor();
    void pickers_data() { EngineDb::addRows(); }
    void pickers();
    void pickerFilters_data() { EngineDb::addRows(); }
    void pickerFilters();
    void quickCustomerEntry_data() { EngineDb::addRows(); }
    void quickCustomerEntry();
    void memberCard_data() { EngineDb::addRows(); }
    void memberCard();
    void driverPopup_data() { EngineDb::addRows(); }
    void driverPopup();
};

namespace {

// Today's date is used because contract numbers begin with the current date. The hour is fixed at
// 8:00, so moving the end by an hour either way stays on the same day whatever the clock says.
const QDateTime start(QDate::currentDate(), QTime(8, 0));


// Mode and a period of two and a half days.
void setTerms(Tfrmleasecar &form, const QString &mode = QStringLiteral("日租"), int minutes = 3600)
{
    // The default of 3600 minutes is 60 hours, that is two and a half days; addSecs() counts in
    // seconds, hence the factor of 60. Call this before typePlate(), since a vehicle is refused
    // without mode and period.
    child<QComboBox>(&form, "rentMode")->setCurrentText(mode);
    child<DateTimeField>(&form, "startTime")->setValue(start);
    child<DateTimeField>(&form, "endTime")->setValue(start.addSecs(minutes * 60));
}

void typePlate(Tfrmleasecar &form, const QString &plate)
{
    // Setting the text alone adds nothing; the Return key is what makes the form look up the
    // plate. A plate that matches one vehicle is listed at once, while a fragment found in several
    // opens the vehicle picker.
    QLineEdit *field = child<QLineEdit>(&form, "plate");
    field->setText(plate);
    QTest::keyClick(field, Qt::Key_Return);
}

void typeCustomer(Tfrmleasecar &form, const QString &number)
{
    // Works like typePlate(): the customer is looked up on Return, and a fragment found in several
    // numbers opens the customer picker.
    QLineEdit *field = child<QLineEdit>(&form, "customerNumber");
    field->setText(number);
    QTest::keyClick(field, Qt::Key_Return);
}

// QWidget::focusWidget() names the child that last received setFocus(), even in a window that is
// not shown or active. That lets the tests check where the form sends the user without opening it.
// An empty string means that no child has been given the focus.
QString focusName(QWidget *form) { return form->focusWidget() ? form->focusWidget()->objectName() : QString(); }

} // namespace

void TestLeasecar::totalsFollowTheList()
{
    ENGINE_DB(db);
    fleet(db);
    ScriptedMessages messages;
    Tfrmleasecar form;
    // Several vehicles can be listed only in this mode; a single rental would replace the first
    // plate by the second.
    child<QRadioButton>(&form, "leaseMultiple")->setChecked(true);
    setTerms(form);
    typePlate(form, QStringLiteral("京A10001"));
    typePlate(form, QStringLiteral("京A10002"));
    // The parentheses around the list are needed because QCOMPARE would otherwise split it at the
    // comma.
    QCOMPARE(form.vehicleList()->plates(), (QStringList{QStringLiteral("京A10001"), QStringLiteral("京A10002")}));
    // For the 60 hours, 京A10001 costs 250 and 京A10002 costs 450, which makes 700. Their deposits
    // of 1000 and 2000 make 3000.
    QCOMPARE(text(&form, "rent"), QStringLiteral("700"));
    QCOMPARE(text(&form, "deposit"), QStringLiteral("3000"));
    // A plate already listed changes nothing.
    typePlate(form, QStringLiteral("京A10002"));
    QCOMPARE(form.vehicleList()->count(), 2);
    QCOMPARE(text(&form, "rent"), QStringLiteral("700"));

    // Removing the focused vehicle takes its amounts off.
    form.vehicleList()->table()->selectRow(0);
    // Row 0 is 京A10001, so the rent falls from 700 by 250 to 450 and the deposit from 3000 by 1000
    // to 2000.
    click(&form, "removeCarButton");
    QCOMPARE(form.vehicleList()->plates(), QStringList{QStringLiteral("京A10002")});
    QCOMPARE(text(&form, "rent"), QStringLiteral("450"));
    QCOMPARE(text(&form, "deposit"), QStringLiteral("2000"));

    // Manual entry starts from 0; back to automatic recomputes from the list.
    child<QRadioButton>(&form, "calcManual")->click();
    QCOMPARE(text(&form, "rent"), QStringLiteral("0"));
    QCOMPARE(text(&form, "deposit"), QStringLiteral("0"));
    // In manual mode the vehicle joins the list but leaves the amounts alone. Its share shows up
    // on the return to automatic: 450 and 375 make 825, and 2000 and 1500 make 3500.
    typePlate(form, QStringLiteral("京B20001"));
    QCOMPARE(text(&form, "rent"), QStringLiteral("0"));
    child<QRadioButton>(&form, "calcAuto")->click();
    QCOMPARE(text(&form, "rent"), QStringLiteral("825"));
    QCOMPARE(text(&form, "deposit"), QStringLiteral("3500"));

    // Without a focused row the last one goes; Esc does the same; an empty list says so.
    form.vehicleList()->table()->clearSelection();
    // clearSelection() leaves the current index in place, so it is reset as well; otherwise the
    // form could still find a focused row. 京B20001 was added last and is the one to go.
    form.vehicleList()->table()->setCurrentIndex(QModelIndex());
    click(&form, "removeCarButton");
    QCOMPARE(form.vehicleList()->plates(), QStringList{QStringLiteral("京A10002")});
    QCOMPARE(text(&form, "rent"), QStringLiteral("450"));
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(form.vehicleList()->count(), 0);
    QCOMPARE(text(&form, "rent"), QStringLiteral("0"));
    QCOMPARE(text(&form, "deposit"), QStringLiteral("0"));
    // Up to here nothing was reported, neither for the plate typed twice nor for the removals. The
    // next Esc meets an empty list and gives the first message.
    QVERIFY(messages.shown.isEmpty());
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(messages.lastText(), QStringLiteral("没有可以删除的对象！"));
    QVERIFY(form.isVisible() == false); // Esc did not close anything: the form was never shown

    // An emptied amount shows 0 again.
    child<QLineEdit>(&form, "deposit")->setText(QString());
    QCOMPARE(text(&form, "deposit"), QStringLiteral("0"));
}

void TestLeasecar::singleRentalKeepsOneVehicle()
{
    ENGINE_DB(db);
    fleet(db);
    ScriptedMessages messages;
    Tfrmleasecar form;
    setTerms(form);
    QWidget *mode = child<QComboBox>(&form, "rentMode");
    // These are the inputs that must not change under a price already quoted: mode, both ends of
    // the period, and the choice between single and multiple rental.
    const QList<QWidget *> locked{mode, child<DateTimeField>(&form, "startTime"), child<DateTimeField>(&form, "endTime"),
                                  child<QRadioButton>(&form, "leaseSingle"), child<QRadioButton>(&form, "leaseMultiple")};
    for (QWidget *w : locked)
        QVERIFY(w->isEnabled());
    typePlate(form, QStringLiteral("京A10001"));
    // The quoted period and mode stay fixed while vehicles are listed.
    for (QWidget *w : locked)
        QVERIFY(!w->isEnabled());
    // In a single rental a second plate takes the place of the first, so rent and deposit are
    // those of 京A10002 alone and not a sum.
    typePlate(form, QStringLiteral("京A10002"));
    QCOMPARE(form.vehicleList()->plates(), QStringList{QStringLiteral("京A10002")});
    QCOMPARE(text(&form, "rent"), QStringLiteral("450"));
    QCOMPARE(text(&form, "deposit"), QStringLiteral("2000"));
    // Removing the one vehicle empties the list, which is what releases the locked inputs.
    form.removerentalcar();
    for (QWidget *w : locked)
        QVERIFY(w->isEnabled());
}

void TestLeasecar::addingNeedsModeAndPeriod()
{
    ENGINE_DB(db);
    fleet(db);
    ScriptedMessages messages;
    Tfrmleasecar form;
    // Nothing is filled in yet. The mode is asked for first, then the period, and the vehicle
    // stays off the list until both are accepted.
    typePlate(form, QStringLiteral("京A10001"));
    QCOMPARE(messages.lastText(), QStringLiteral("请您选择租赁模式！"));
    QCOMPARE(focusName(&form), QStringLiteral("rentMode"));
    child<QComboBox>(&form, "rentMode")->setCurrentText(QStringLiteral("时租"));
    // The picker button has to pass the same checks as a typed plate, so the missing period is
    // reported here too.
    click(&form, "chooseCarButton");
    QCOMPARE(messages.lastText(), QStringLiteral("请您输入租赁起始日期和时间！"));
    child<DateTimeField>(&form, "startTime")->setValue(start);
    // An end on the previous day fails the comparison of dates and sends the focus to the start.
    child<DateTimeField>(&form, "endTime")->setValue(start.addDays(-1));
    typePlate(form, QStringLiteral("京A10001"));
    QCOMPARE(messages.lastText(), QStringLiteral("您输入的起始日期有误，请您重新输入！"));
    QCOMPARE(focusName(&form), QStringLiteral("startTime"));
    QCOMPARE(form.vehicleList()->count(), 0);
    // An earlier time on the same day would quote a negative rent: refused too.
    child<DateTimeField>(&form, "endTime")->setValue(start.addSecs(-3600));
    // The end is now 7:00 on the day that starts at 8:00. The dates are equal, so this is caught
    // by the check of the times, which has its own text and sends the focus to the end.
    typePlate(form, QStringLiteral("京A10001"));
    QCOMPARE(messages.lastText(), RentalStore::periodText());
    QCOMPARE(focusName(&form), QStringLiteral("endTime"));
    QCOMPARE(form.vehicleList()->count(), 0);
    child<DateTimeField>(&form, "endTime")->setValue(start.addSecs(3600));
    typePlate(form, QStringLiteral("京A10001"));
    QCOMPARE(form.vehicleList()->count(), 1);
    QCOMPARE(text(&form, "rent"), QStringLiteral("30"));
    // Four refusals gave four messages, so the vehicle accepted for one hour was added silently.
    QCOMPARE(messages.shown.size(), 4);
}

void TestLeasecar::checksRunInOrder()
{
    ENGINE_DB(db);
    fleet(db);
    // A vehicle with neither price nor deposit, so that the questions about zero amounts at the
    // end of the chain are reached.
    addVehicle(db, TestVehicle(QStringLiteral("京F0")).withDaily(0).withDeposit(0));
    ScriptedMessages messages;
    Tfrmleasecar form;
    // Clearing first means that messages.texts() holds just what the one attempt produced, so
    // comparing the whole list also shows that the checks stop at the first failure.
    const auto press = [&] {
        messages.clear();
        return form.rentcars();
    };

    QVERIFY(!press());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请您填写客户信息！")});
    QCOMPARE(focusName(&form), QStringLiteral("customerNumber"));
    typeCustomer(form, QStringLiteral("00001"));
    QCOMPARE(form.customerBox()->number(), QStringLiteral("00001"));

    QVERIFY(!press());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请您选择车辆！")});
    QCOMPARE(focusName(&form), QStringLiteral("plate"));
    // The terms are set only now, because the missing vehicle had to be reported first and a plate
    // is not accepted without them.
    setTerms(form);
    typePlate(form, QStringLiteral("京F0"));

    // The form fills this date in by itself, so it has to be emptied to reach its check;
    // afterwards it is restored to let the later checks run.
    child<DateField>(&form, "registerDate")->clearValue();
    QVERIFY(!press());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请您输入登记日期！")});
    QCOMPARE(focusName(&form), QStringLiteral("registerDate"));
    child<DateField>(&form, "registerDate")->setValue(QDate::currentDate());

    // The guarantor's fields in their order: name, document number, employer, telephone, document.
    child<QCheckBox>(&form, "guarantor")->setChecked(true);
    const QList<QPair<const char *, QString>> guarantor{{"guarantorName", QStringLiteral("赵六")},
                                                         {"guarantorDocumentNumber", QStringLiteral("123")},
                                                         {"guarantorEmployer", QStringLiteral("某公司")},
                                                         {"guarantorPhone", QStringLiteral("139")}};
    // Each pass expects the focus on the first field still empty and then fills it, so the next
    // attempt gets one field further. A changed order of checks would show up as a wrong focus
    // name.
    for (const auto &field : guarantor) {
        QVERIFY(!press());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("担保人信息填写不全!")});
        QCOMPARE(messages.lastKind(), Messages::Warning);
        QCOMPARE(focusName(&form), QString::fromLatin1(field.first));
        child<QLineEdit>(&form, field.first)->setText(field.second);
    }
    // With the four texts filled, the document type is the last thing missing. It is a combo box
    // and is therefore handled outside the loop.
    QVERIFY(!press());
    QCOMPARE(focusName(&form), QStringLiteral("guarantorDocument"));
    child<QComboBox>(&form, "guarantorDocument")->setCurrentText(QStringLiteral("身份证"));

    // Deposit 0: a No keeps the form open at the deposit.
    messages.answers = {false};
    // The queued answers are used up in the order of the questions, so false is the No to the
    // question about the deposit.
    QVERIFY(!press());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您尚未输入租车押金,是否要放弃输入押金的操作?")});
    QCOMPARE(focusName(&form), QStringLiteral("deposit"));

    // Rent 0 in automatic mode is refused outright.
    messages.answers = {true};
    // The Yes gets past the deposit, and the rent is then refused without a question. That is why
    // one answer is enough here.
    QVERIFY(!press());
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("您尚未输入租车押金,是否要放弃输入押金的操作?"),
                                            QStringLiteral("请您输入租车租金！")}));
    QCOMPARE(focusName(&form), QStringLiteral("rent"));

    // In manual mode it is a question; Yes stores rent 0 and deposit 0.
    child<QRadioButton>(&form, "calcManual")->click();
    // Yes to the deposit and No to the rent: the attempt ends at the second question, and the
    // table is still empty.
    messages.answers = {true, false};
    QVERIFY(!press());
    QCOMPARE(messages.texts().last(), QStringLiteral("您尚未输入租车租金,是否要放弃输入租金的操作?"));
    QCOMPARE(rowCount(db, QStringLiteral("车辆出租")), 0);
    messages.answers = {true, true};
    // Two Yes answers lead through both questions to the store, so the message list shows the
    // whole way in order.
    QVERIFY(press());
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("您尚未输入租车押金,是否要放弃输入押金的操作?"),
                                            QStringLiteral("您尚未输入租车租金,是否要放弃输入租金的操作?"),
                                            QStringLiteral("租车成功！")}));
    QSqlQuery row(db.db());
    // The row is read with SQL and not from the form, to see what reached the database. next()
    // must succeed before value() can be used.
    QVERIFY(row.exec(QStringLiteral("select 押金, 租金总计, 担保人, 证件, 证件号码, 联系电话, 所属单位 from 车辆出租")) && row.next());
    QCOMPARE(row.value(0).toDouble(), 0.0);
    QCOMPARE(row.value(1).toDouble(), 0.0);
    QCOMPARE(row.value(2).toString(), QStringLiteral("赵六"));
    QCOMPARE(row.value(3).toString(), QStringLiteral("身份证"));
    QCOMPARE(row.value(6).toString(), QStringLiteral("某公司"));
}

void TestLeasecar::periodChecksOfABooking()
{
    ENGINE_DB(db);
    fleet(db);
    ScriptedMessages messages;
    // Bookings whose terms fail the mode, period and date checks.
    addBooking(db, QStringLiteral("B1"), QStringLiteral("00001"), QStringLiteral("京A10001/"), QString(), start,
               start.addDays(1), 100);
    // B1 above has no mode, and this one ends two days before it starts. B3 is inserted with plain
    // SQL so that its start and end columns stay unset.
    addBooking(db, QStringLiteral("B2"), QStringLiteral("00001"), QStringLiteral("京A10001/"), QStringLiteral("日租"),
               start, start.addDays(-2), 100);
    db.exec(QStringLiteral("insert into 车辆预租 (合同号, 客户编号, 车牌号, 客户类型, 租赁类型, 租赁模式, 押金) values (?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("B3"), QStringLiteral("00001"), QStringLiteral("京A10001/"), QStringLiteral("普通"),
             QStringLiteral("单车租赁"), QStringLiteral("日租"), 100});
    const QList<QPair<QString, QString>> cases{{QStringLiteral("B1"), QStringLiteral("请您选择租赁模式！")},
                                               {QStringLiteral("B3"), QStringLiteral("请您输入租赁起始日期和时间！")},
                                               {QStringLiteral("B2"), QStringLiteral("您输入的起始日期有误，请您重新输入！")}};
    for (const auto &c : cases) {
        Tfrmleasecar form;
        // Loading takes over the vehicle even when the terms are faulty, so these bookings get
        // past the check for an empty list and are stopped at their terms in rentcars().
        QVERIFY(form.loadbooking(c.first));
        QCOMPARE(form.vehicleList()->count(), 1);
        // Drops what loading may have reported. The single text compared below also shows that the
        // question whether to rent out the booked vehicle is not asked before the terms are in
        // order.
        messages.clear();
        QVERIFY(!form.rentcars());
        QCOMPARE(messages.texts(), QStringList{c.second});
    }
    QCOMPARE(rowCount(db, QStringLiteral("车辆出租")), 0);
}

void TestLeasecar::storedRentalAndContinue()
{
    ENGINE_DB(db);
    fleet(db);
    addRenter(db, true, QStringLiteral("M0001"), QStringLiteral("会员甲"));
    ScriptedMessages messages;
    Tfrmleasecar form;
    // The spy must be connected before rentcars() runs, as it records just the signals sent from
    // then on.
    QSignalSpy stored(&form, &Tfrmleasecar::stored);
    QVERIFY(!child<QPushButton>(&form, "printButton")->isEnabled());
    child<QRadioButton>(&form, "kindMember")->setChecked(true);
    // New customers can be entered quickly for ordinary customers only, so choosing members
    // disables the button.
    QVERIFY(!child<QPushButton>(&form, "addCustomerButton")->isEnabled());
    typeCustomer(form, QStringLiteral("M0001"));
    setTerms(form);
    typePlate(form, QStringLiteral("京A10001"));
    // The blanks around the name are typed on purpose; the stored value further down has none.
    child<QLineEdit>(&form, "handler")->setText(QStringLiteral(" 李四 "));
    QVERIFY(form.rentcars());
    // A contract number is the date as yyyyMMdd followed by a serial of five digits, and the first
    // rental of the day gets 00001.
    const QString number = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00001");
    QCOMPARE(form.contractNumber(), number);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(messages.lastText(), QStringLiteral("租车成功！"));
    QVERIFY(form.isSaved());
    QVERIFY(!child<QPushButton>(&form, "okButton")->isEnabled());
    QVERIFY(child<QPushButton>(&form, "printButton")->isEnabled());
    QCOMPARE(child<QPushButton>(&form, "resetButton")->text(), QStringLiteral("继续"));
    QCOMPARE(db.scalar(QStringLiteral("select 客户类型 from 车辆出租 where 合同号 = ?"), {number}).toString(), QStringLiteral("会员"));
    QCOMPARE(db.scalar(QStringLiteral("select 经手人 from 车辆出租 where 合同号 = ?"), {number}).toString(), QStringLiteral("李四"));
    // One vehicle for 60 hours, the 250 that 京A10001 contributes in the other tests.
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {number}).toDouble(), 250.0);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("租出"));
    // The stored rental stays on screen as stored: no input takes changes, Esc removes nothing.
    for (const char *name : {"rent", "deposit", "plate", "handler", "rentMode", "startTime", "kindMember"})
        QVERIFY2(!child<QWidget>(&form, name)->isEnabled(), name);
    // Esc removes a vehicle while a rental is being entered; once it is stored the list must stay
    // at one.
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(form.vehicleList()->count(), 1);

    // 继续 starts afresh.
    click(&form, "resetButton");
    // The reset restores the state of a new form: ordinary customer, single rental, no mode or
    // period, empty list and box, amounts at 0. The buttons swap back as well, so storing is
    // possible and printing is not.
    QVERIFY(!form.isSaved());
    QCOMPARE(child<QPushButton>(&form, "resetButton")->text(), QStringLiteral("重置"));
    QVERIFY(!child<QPushButton>(&form, "printButton")->isEnabled());
    QVERIFY(child<QPushButton>(&form, "okButton")->isEnabled());
    QVERIFY(child<QRadioButton>(&form, "kindCustomer")->isChecked());
    QVERIFY(child<QRadioButton>(&form, "leaseSingle")->isChecked());
    QVERIFY(child<DateTimeField>(&form, "startTime")->isEmpty());
    QCOMPARE(child<QComboBox>(&form, "rentMode")->currentIndex(), -1);
    QCOMPARE(form.vehicleList()->count(), 0);
    QVERIFY(form.customerBox()->isEmpty());
    QCOMPARE(text(&form, "rent"), QStringLiteral("0"));
    QVERIFY(child<QComboBox>(&form, "rentMode")->isEnabled());
    for (const char *name : {"rent", "deposit", "plate", "handler", "startTime", "kindMember"})
        QVERIFY2(child<QWidget>(&form, name)->isEnabled(), name);

    // The next rental of the day gets the next serial.
    typeCustomer(form, QStringLiteral("00001"));
    setTerms(form);
    typePlate(form, QStringLiteral("京A10002"));
    QVERIFY(form.rentcars());
    // The same form is used again, and the serial goes on from the stored rental of the same day.
    QCOMPARE(form.contractNumber().right(5), QStringLiteral("00002"));
}

void TestLeasecar::bookingTakeOver()
{
    ENGINE_DB(db);
    fleet(db);
    // A booked vehicle has the status 预租. Setting it first makes the two outcomes below visible:
    // the vehicle taken goes to 租出 and the one left out goes back to 待租.
    db.exec(QStringLiteral("update 车辆档案 set 状态 = ? where 车牌号 in (?, ?)"),
            {QStringLiteral("预租"), QStringLiteral("京A10001"), QStringLiteral("京A10002")});
    addBooking(db, QStringLiteral("2024050100002"), QStringLiteral("00001"), QStringLiteral("京A10001/京A10002/"),
               QStringLiteral("日租"), start, start.addSecs(3600 * 60), 900);
    ScriptedMessages messages;
    Tfrmleasecar form;
    // The list of bookings is there as soon as the form exists, so the booking had to be stored
    // before the form was built.
    QCOMPARE(child<QComboBox>(&form, "bookingNumber")->count(), 1);
    QComboBox *booking = child<QComboBox>(&form, "bookingNumber");
    booking->setEditText(QStringLiteral("2024050100002"));
    // The text alone loads nothing. The Return key has to go to the line edit inside the combo
    // box, where a user would type.
    QTest::keyClick(booking->lineEdit(), Qt::Key_Return);
    QCOMPARE(form.bookingNumber(), QStringLiteral("2024050100002"));
    QCOMPARE(form.customerBox()->number(), QStringLiteral("00001"));
    QCOMPARE(form.vehicleList()->plates(), (QStringList{QStringLiteral("京A10001"), QStringLiteral("京A10002")}));
    // Two plates in the booking switch the form to multiple rental, since a single one could not
    // hold both.
    QVERIFY(child<QRadioButton>(&form, "leaseMultiple")->isChecked());
    QCOMPARE(child<QComboBox>(&form, "rentMode")->currentText(), QStringLiteral("日租"));
    QCOMPARE(child<DateTimeField>(&form, "endTime")->value(), start.addSecs(3600 * 60));
    QCOMPARE(text(&form, "drivers"), QStringLiteral("张三/"));
    // The deposit is the 900 agreed in the booking and not the 3000 of the two vehicles, while the
    // rent is worked out again from them: 250 and 450 make 700.
    QCOMPARE(text(&form, "deposit"), QStringLiteral("900"));
    QCOMPARE(text(&form, "rent"), QStringLiteral("700"));
    QCOMPARE(focusName(&form), QStringLiteral("handler"));

    // Only the second vehicle is taken.
    form.vehicleList()->table()->selectRow(0);
    // Taking 京A10001 off the list here decides which of the booked vehicles is released when the
    // rental is stored.
    click(&form, "removeCarButton");
    messages.answers = {true};
    QVERIFY(form.rentcars());
    // Deposit and rent are above 0, so the question about the booking is the only one and a single
    // answer is enough.
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("确定要将预租车辆租出吗？"), QStringLiteral("租车成功！")}));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10002")), QStringLiteral("租出"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("待租"));
    // Storing uses up the booking: its row is gone and the form no longer refers to it.
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 0);
    QVERIFY(form.bookingNumber().isEmpty());

    // An unknown number tells so and leaves the form as it was.
    messages.clear();
    QVERIFY(!form.loadbooking(QStringLiteral("2099")));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("没有查询到拥有该编号的预租合同，请您核对合同号是否输入正确！")});
    // The one vehicle of the stored rental is still listed, so the failed lookup did not clear the
    // form.
    QCOMPARE(form.vehicleList()->count(), 1);
}

void TestLeasecar::bookingRefusedResets()
{
    ENGINE_DB(db);
    fleet(db);
    // A booking without deposit whose vehicle has no price switches to manual amounts.
    addVehicle(db, TestVehicle(QStringLiteral("京F0")).withDaily(0));
    addBooking(db, QStringLiteral("B9"), QStringLiteral("00001"), QStringLiteral("京F0/"), QStringLiteral("日租"), start,
               start.addDays(1), 0);
    ScriptedMessages messages;
    Tfrmleasecar form;
    // The manual mode matters for what follows: in automatic mode a rent of 0 is refused outright,
    // and this booking could not be rented out at all.
    QVERIFY(form.loadbooking(QStringLiteral("B9")));
    QVERIFY(child<QRadioButton>(&form, "calcManual")->isChecked());
    // The three answers are Yes to the missing deposit, Yes to the missing rent and No to renting
    // out the booked vehicle, which is asked last.
    messages.answers = {true, true, false};
    QVERIFY(!form.rentcars());
    QCOMPARE(messages.texts().last(), QStringLiteral("确定要将预租车辆租出吗？"));
    // Anything but Yes starts afresh and stores nothing.
    QVERIFY(form.bookingNumber().isEmpty());
    QCOMPARE(form.vehicleList()->count(), 0);
    QVERIFY(form.customerBox()->isEmpty());
    QVERIFY(child<QRadioButton>(&form, "calcAuto")->isChecked());
    QCOMPARE(rowCount(db, QStringLiteral("车辆出租")), 0);
    // The booking itself is kept, so it can be loaded again later.
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 1);
}

void TestLeasecar::vehicleRentedMeanwhile()
{
    ENGINE_DB(db);
    fleet(db);
    ScriptedMessages messages;
    Tfrmleasecar form;
    typeCustomer(form, QStringLiteral("00001"));
    setTerms(form);
    typePlate(form, QStringLiteral("京A10001"));
    // Stands for a second workstation that changes the status after the plate was accepted here.
    // The form's list is now out of date, so rentcars() has to look at the database again before
    // it stores.
    OtherWorkstation other;
    QVERIFY(other.exec(QStringLiteral("update 车辆档案 set 状态 = ? where 车牌号 = ?"), {QStringLiteral("租出"), QStringLiteral("京A10001")}));
    QVERIFY(!form.rentcars());
    QCOMPARE(messages.lastText(), QStringLiteral("该车已经租出，请您选择其他车辆！"));
    QVERIFY(!form.isSaved());
    // The form stays open for storing, so that another vehicle can be chosen and the customer and
    // period need not be typed again.
    QVERIFY(child<QPushButton>(&form, "okButton")->isEnabled());
    QCOMPARE(rowCount(db, QStringLiteral("车辆出租")), 0);
}

void TestLeasecar::mileageEditor()
{
    ENGINE_DB(db);
    fleet(db);
    ScriptedMessages messages;
    Tfrmleasecar form;
    // The form must be on screen for this test: the rectangle of a cell and a mouse click on it
    // need a table that has been laid out.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    typeCustomer(form, QStringLiteral("00001"));
    setTerms(form);
    typePlate(form, QStringLiteral("京A10001"));
    QTableWidget *table = form.vehicleList()->table();
    // The click goes to the plate column, but the editor it opens changes the mileage column of
    // the same row.
    const QRect cell = table->visualRect(table->model()->index(0, Tfrmleasecar::PlateColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // The editor exists only after the click, as a child of the viewport, and is found by its
    // object name.
    QLineEdit *editor = table->viewport()->findChild<QLineEdit *>(QStringLiteral("numberEditor"));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("10000"));
    editor->selectAll();
    // The cell follows the editor while typing. On the way to 10250 the texts 1, 10, 102 and 1025
    // lie below the registered 10000, so the new number counts only with its last digit.
    QTest::keyClicks(editor, QStringLiteral("10250"));
    QCOMPARE(form.vehicleList()->cell(0, Tfrmleasecar::MileageColumn), QStringLiteral("10250"));
    // Letters never reach the editor; a smaller number keeps the register's mileage.
    QTest::keyClicks(editor, QStringLiteral("x"));
    QCOMPARE(editor->text(), QStringLiteral("10250"));
    // setText() does not go through the validator that filters key presses, so the form's own
    // lower limit of 10000 is what is tried here.
    editor->setText(QStringLiteral("9000"));
    QCOMPARE(form.vehicleList()->cell(0, Tfrmleasecar::MileageColumn), QStringLiteral("10000"));
    editor->setText(QStringLiteral("10300"));
    // Going from 10300 down to 10299 is accepted, because a number is compared with the registered
    // 10000 and not with the one entered before.
    editor->setText(QStringLiteral("10299"));
    QCOMPARE(form.vehicleList()->cell(0, Tfrmleasecar::MileageColumn), QStringLiteral("10299"));
    // An empty editor counts as no entry and brings the registered number back.
    editor->clear();
    QCOMPARE(form.vehicleList()->cell(0, Tfrmleasecar::MileageColumn), QStringLiteral("10000"));
    editor->setText(QStringLiteral("10420"));
    QVERIFY(form.rentcars());
    // Storing the rental also writes the entered mileage to the vehicle's own record.
    QCOMPARE(vehicleMileage(db, QStringLiteral("京A10001")), 10420.0);
}

void TestLeasecar::pickers()
{
    ENGINE_DB(db);
    fleet(db);
    addVehicle(db, TestVehicle(QStringLiteral("京C30001")).withStatus(QStringLiteral("租出")));
    addRenter(db, false, QStringLiteral("00011"), QStringLiteral("王十一"));
    addRenter(db, false, QStringLiteral("00012"), QStringLiteral("王十二"), true);
    ScriptedMessages messages;
    Tfrmleasecar form;
    child<QRadioButton>(&form, "leaseMultiple")->setChecked(true);
    setTerms(form);

    // A text in two plates opens the vehicle picker showing exactly those two.
    QStringList listed;
    {
        // The handler runs when the form opens the picker, so it must be installed before
        // typePlate(). The block ends its life before the next handler takes over.
        ScriptedForms forms([&](QDialog *dialog) {
            auto *picker = qobject_cast<Tfrmchosecar *>(dialog);
            // QVERIFY and QCOMPARE leave with a plain return and cannot be used in a lambda that
            // returns int. The handler therefore answers Rejected when something is unexpected,
            // and the comparisons after the block fail.
            if (!picker)
                return int(QDialog::Rejected);
            DataGrid *grid = picker->grid();
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                listed << grid->value(row, QStringLiteral("车牌号")).toString();
            grid->selectRow(QStringLiteral("车牌号"), QStringLiteral("京A10002"));
            // Sends the grid's own signal for an activated row, so the connection between grid and
            // picker is tested and not just chooseRow().
            emit grid->activated(grid->currentRow());
            return picker->result();
        });
        typePlate(form, QStringLiteral("京A1000"));
    }
    QCOMPARE(listed, (QStringList{QStringLiteral("京A10001"), QStringLiteral("京A10002")}));
    QCOMPARE(form.vehicleList()->plates(), QStringList{QStringLiteral("京A10002")});
    QCOMPARE(text(&form, "rent"), QStringLiteral("450"));

    // The picker refuses a rented vehicle and stays open; the filter finds by type.
    {
        ScriptedForms forms([&](QDialog *dialog) {
            auto *picker = qobject_cast<Tfrmchosecar *>(dialog);
            picker->grid()->selectRow(QStringLiteral("车牌号"), QStringLiteral("京C30001"));
            // The vehicle is rented out, so the picker must not accept it. Should it do so, the
            // early return skips the filter steps, and the checks after the block fail.
            picker->chooseRow();
            if (picker->result() == QDialog::Accepted)
                return int(QDialog::Accepted);
            // Cleared so that lastText() below can only be the answer to the filter and not the
            // refusal before it.
            messages.clear();
            child<QComboBox>(picker, "typeFilter")->setEditText(QStringLiteral("货车"));
            click(picker, "filterButton");
            if (messages.lastText() != QStringLiteral("没有符合条件的车辆！"))
                return int(QDialog::Rejected);
            // The filter for 货车 left no rows, so the list has to be refilled before 京B20001 can be
            // selected.
            click(picker, "refreshButton");
            picker->grid()->selectRow(QStringLiteral("车牌号"), QStringLiteral("京B20001"));
            click(picker, "chooseButton");
            return picker->result();
        });
        click(&form, "chooseCarButton");
    }
    QVERIFY(messages.texts().contains(QStringLiteral("没有符合条件的车辆！")));
    QCOMPARE(form.vehicleList()->plates(), (QStringList{QStringLiteral("京A10002"), QStringLiteral("京B20001")}));

    // Choosing a listed vehicle again adds neither a row nor an amount.
    {
        ScriptedForms forms([&](QDialog *dialog) {
            auto *picker = qobject_cast<Tfrmchosecar *>(dialog);
            picker->grid()->selectRow(QStringLiteral("车牌号"), QStringLiteral("京B20001"));
            picker->chooseRow();
            return picker->result();
        });
        click(&form, "chooseCarButton");
    }
    QCOMPARE(form.vehicleList()->count(), 2);
    // The amounts are still 450 and 375, that is 825, although 京B20001 was chosen a second time.
    QCOMPARE(text(&form, "rent"), QStringLiteral("825"));

    // A number in several customers opens the customer picker with exactly those; a blacklisted
    // one is refused there.
    QStringList customers;
    messages.clear();
    {
        // The typed 0001 is contained in 00001, 00011 and 00012, so three customers are listed,
        // the blacklisted one among them.
        ScriptedForms forms([&](QDialog *dialog) {
            auto *picker = qobject_cast<Tfrmchosecus *>(dialog);
            DataGrid *grid = picker->grid();
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                customers << grid->value(row, QStringLiteral("客户编号")).toString();
            grid->selectRow(QStringLiteral("客户编号"), QStringLiteral("00012"));
            // 00012 was added with the blacklist flag. The picker reports it and stays open, and
            // choosing 00011 afterwards has to work in the same dialog.
            picker->chooseRow();
            if (picker->result() == QDialog::Accepted)
                return int(QDialog::Accepted);
            grid->selectRow(QStringLiteral("客户编号"), QStringLiteral("00011"));
            picker->chooseRow();
            return picker->result();
        });
        typeCustomer(form, QStringLiteral("0001"));
    }
    QCOMPARE(customers, (QStringList{QStringLiteral("00001"), QStringLiteral("00011"), QStringLiteral("00012")}));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("该客户已被列入黑名单！")});
    QCOMPARE(form.customerBox()->number(), QStringLiteral("00011"));
    // The full number replaces the typed fragment in the field, so field and box agree.
    QCOMPARE(text(&form, "customerNumber"), QStringLiteral("00011"));
}

void TestLeasecar::pickerFilters()
{
    ENGINE_DB(db);
    fleet(db);
    // The one vehicle that differs from the fleet in type and colour, so that a filter on either
    // can be told from a filter on both.
    TestVehicle van(QStringLiteral("京V1"));
    van.type = QStringLiteral("面包车");
    van.color = QStringLiteral("红色");
    addVehicle(db, van);
    addRenter(db, false, QStringLiteral("00002"), QStringLiteral("李二"));
    db.exec(QStringLiteral("update 客户档案 set 性别 = ? where 客户编号 = ?"), {QStringLiteral("女"), QStringLiteral("00002")});
    ScriptedMessages messages;
    // Reads one column of the rows now listed. It takes the base class FilterPicker, so it serves
    // the vehicle picker and the customer picker alike.
    const auto plates = [](FilterPicker &picker, const QString &column) {
        QStringList list;
        for (int row = 0; row < picker.grid()->model()->rowCount(); ++row)
            list << picker.grid()->value(row, column).toString();
        return list;
    };

    Tfrmchosecar cars;
    QCOMPARE(plates(cars, QStringLiteral("车牌号")).size(), 4);
    QCOMPARE(cars.grid()->footerText(QStringLiteral("车牌号")), QStringLiteral("总计: 4辆"));
    // Filtering with nothing filled in is an error and not a way to list everything; refreshRows()
    // does that.
    cars.filterRows();
    QCOMPARE(messages.lastText(), QStringLiteral("请您选择正确的字段！"));
    QCOMPARE(messages.lastKind(), Messages::Error);
    // Type "面包" or colour "白": every vehicle; type "面包" and colour "白": none.
    child<QComboBox>(&cars, "typeFilter")->setEditText(QStringLiteral("面包"));
    child<QComboBox>(&cars, "colorFilter")->setEditText(QStringLiteral("白"));
    // 面包 fits just 京V1 and 白 the three others, so joined by 或者 they give four rows and joined by
    // 并且 none.
    child<QComboBox>(&cars, "relation2")->setCurrentText(QStringLiteral("或者"));
    cars.filterRows();
    QCOMPARE(plates(cars, QStringLiteral("车牌号")).size(), 4);
    child<QComboBox>(&cars, "relation2")->setCurrentText(QStringLiteral("并且"));
    messages.clear();
    cars.filterRows();
    QVERIFY(plates(cars, QStringLiteral("车牌号")).isEmpty());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("没有符合条件的车辆！")});
    child<QComboBox>(&cars, "colorFilter")->setEditText(QStringLiteral("红"));
    cars.filterRows();
    QCOMPARE(plates(cars, QStringLiteral("车牌号")), QStringList{QStringLiteral("京V1")});
    // A wildcard typed into a filter is looked for as it is.
    child<QComboBox>(&cars, "typeFilter")->setEditText(QStringLiteral("_"));
    // As SQL wildcards, _ and % would match any vehicle here and list four rows. No type or colour
    // contains these characters, so the right answer is an empty list, which means that the filter
    // has to escape them.
    child<QComboBox>(&cars, "colorFilter")->setEditText(QStringLiteral("%"));
    child<QComboBox>(&cars, "relation2")->setCurrentText(QStringLiteral("或者"));
    cars.filterRows();
    QVERIFY(plates(cars, QStringLiteral("车牌号")).isEmpty());
    // Refreshing both empties the filter fields and lists the four vehicles again, so old
    // conditions cannot linger unseen.
    cars.refreshRows();
    QVERIFY(child<QComboBox>(&cars, "typeFilter")->currentText().isEmpty());
    QCOMPARE(plates(cars, QStringLiteral("车牌号")).size(), 4);

    Tfrmchosecus customers(false);
    QCOMPARE(plates(customers, QStringLiteral("客户编号")), (QStringList{QStringLiteral("00001"), QStringLiteral("00002")}));
    QCOMPARE(customers.grid()->footerText(QStringLiteral("客户编号")), QStringLiteral("总计:2人"));
    child<QComboBox>(&customers, "sexFilter")->setCurrentText(QStringLiteral("女"));
    customers.filterRows();
    QCOMPARE(plates(customers, QStringLiteral("客户编号")), QStringList{QStringLiteral("00002")});
    // The sex filter is still set to 女, which fits 00002, while 王 fits 00001. 或者 therefore lists
    // both and 并且 neither.
    child<QLineEdit>(&customers, "nameFilter")->setText(QStringLiteral("王"));
    child<QComboBox>(&customers, "relation2")->setCurrentText(QStringLiteral("或者"));
    customers.filterRows();
    QCOMPARE(plates(customers, QStringLiteral("客户编号")), (QStringList{QStringLiteral("00001"), QStringLiteral("00002")}));
    child<QComboBox>(&customers, "relation2")->setCurrentText(QStringLiteral("并且"));
    messages.clear();
    customers.filterRows();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("没有符合条件的客户！")});
    // Members are listed from their own table.
    addRenter(db, true, QStringLiteral("M0001"), QStringLiteral("会员甲"));
    // The second argument narrows the list from the start, and the lower-case m0 has to find M0001
    // whichever engine the row runs on.
    Tfrmchosecus members(true, QStringLiteral("m0"));
    QCOMPARE(plates(members, QStringLiteral("会员编号")), QStringList{QStringLiteral("M0001")});
}

void TestLeasecar::quickCustomerEntry()
{
    ENGINE_DB(db);
    fleet(db);
    // A number given up before is not proposed again.
    addRenter(db, false, QStringLiteral("00003"), QStringLiteral("已删"));
    // The customer is removed through PersonRecords and not with plain SQL, so the number can be
    // remembered as used. DeletionBlock::None means that nothing stood in the way.
    QCOMPARE(PersonRecords(PersonKind::customer()).remove(db.scalar(QStringLiteral("select ID from 客户档案 where 客户编号 = '00003'"))).value(),
             PersonRecords::DeletionBlock::None);
    ScriptedMessages messages;
    Tfrmleasecar form;
    QStringList seen;
    {
        // The handler plays through the whole dialog and collects what it sees in seen, because
        // comparisons have to wait until it has returned.
        ScriptedForms forms([&](QDialog *dialog) {
            auto *entry = qobject_cast<Tfrmaddcus *>(dialog);
            QLineEdit *number = child<QLineEdit>(entry, "number");
            // The number proposed on opening is 00004: 00001 is taken and 00003 was used before.
            seen << number->text();
            // The checks in their order, each stopping at its field.
            number->setText(QStringLiteral("00001"));
            entry->addquickcustomer();
            seen << messages.lastText();
            // 00002 is free though not proposed, so the check of the number passes and the next
            // one, for the name, is reached.
            number->setText(QStringLiteral("00002"));
            entry->addquickcustomer();
            seen << messages.lastText();
            child<QLineEdit>(entry, "name")->setText(QStringLiteral("新客户"));
            child<QComboBox>(entry, "document")->setEditText(QStringLiteral("身份证"));
            child<QLineEdit>(entry, "documentNumber")->setText(QStringLiteral("110"));
            child<QLineEdit>(entry, "phone")->setText(QStringLiteral("137"));
            // Everything but the sex is filled in by now, so this attempt stops at the last of the
            // three checks.
            entry->addquickcustomer();
            seen << messages.lastText();
            // Entry 1 of the list is stored as 女, which the query below confirms.
            child<QComboBox>(entry, "sex")->setCurrentIndex(1);
            click(entry, "btnSaveExit");
            return entry->result();
        });
        click(&form, "addCustomerButton");
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("00004"), QStringLiteral("当前填写的客户编号编号已存在,请更换其他编号！"),
                                QStringLiteral("请您填写客户姓名！"), QStringLiteral("请您填写客户性别！")}));
    // The new customer is handed straight to the rental form, so the clerk need not look the
    // number up again.
    QCOMPARE(form.customerBox()->number(), QStringLiteral("00002"));
    QCOMPARE(form.customerBox()->cellText(1), QStringLiteral("新客户"));
    QCOMPARE(db.scalar(QStringLiteral("select 性别 from 客户档案 where 客户编号 = ?"), {QStringLiteral("00002")}).toString(),
             QStringLiteral("女"));
    // The date of registration was not entered anywhere; the dialog sets it to today.
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 登记日期 from 客户档案 where 客户编号 = ?"), {QStringLiteral("00002")})),
             QDate::currentDate());
}

void TestLeasecar::memberCard()
{
    ENGINE_DB(db);
    fleet(db);
    addRenter(db, true, QStringLiteral("M0007"), QStringLiteral("会员七"));
    ScriptedMessages messages;
    const QString card = db.home() + QStringLiteral("/card.txt");
    // The card reader takes its data from this file, which does not exist yet, so the first
    // attempt has to fail. The setting is static and outlives the form, which is why the last line
    // of the test resets it.
    CardReader::setCardFile(card);
    Tfrmleasecar form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The kind is switched before the number is typed, because switching empties the number field.
    child<QRadioButton>(&form, "kindMember")->setChecked(true);
    child<QLineEdit>(&form, "customerNumber")->setText(QStringLiteral("keep"));
    // No card: the field is left as it was.
    QVERIFY(!form.readmembercard());
    QCOMPARE(messages.lastText(), QStringLiteral("初始化失败！"));
    QCOMPARE(text(&form, "customerNumber"), QStringLiteral("keep"));
    QFile file(card);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("M0007");
    // Closing writes the buffered bytes out, so the reader finds the whole number when F2 is
    // pressed.
    file.close();
    QTest::keyClick(&form, Qt::Key_F2);
    QCOMPARE(text(&form, "customerNumber"), QStringLiteral("M0007"));
    // Reading the card just fills in the number. The member is looked up when Return is pressed,
    // as with a typed number.
    QVERIFY(form.customerBox()->isEmpty());
    QTest::keyClick(child<QLineEdit>(&form, "customerNumber"), Qt::Key_Return);
    QCOMPARE(form.customerBox()->cellText(1), QStringLiteral("会员七"));
    // Switching the kind empties number and box.
    child<QRadioButton>(&form, "kindCustomer")->setChecked(true);
    QVERIFY(form.customerBox()->isEmpty());
    QVERIFY(text(&form, "customerNumber").isEmpty());
    CardReader::setCardFile(QString());
}

void TestLeasecar::driverPopup()
{
    ENGINE_DB(db);
    for (const QString &name : {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")})
        db.exec(QStringLiteral("insert into 司机档案 (姓名) values (?)"), {name});
    Tfrmleasecar form;
    QPushButton *button = child<QPushButton>(&form, "driverButton");
    button->click();
    // The click returns while the popup is still open, so no scripted handler is involved; the
    // popup is found as a child of the form.
    auto *popup = form.findChild<Tfrmchosemotorman *>();
    QVERIFY(popup);
    // The button is disabled while the popup is open, so a second one cannot be opened beside it.
    QVERIFY(!button->isEnabled());
    QListWidget *list = child<QListWidget>(popup, "driverList");
    QCOMPARE(list->count(), 3);
    // Checked in reverse on purpose: the names come out in the order of the list, 张三 before 王五,
    // and each is followed by a /.
    list->item(2)->setCheckState(Qt::Checked);
    list->item(0)->setCheckState(Qt::Checked);
    click(popup, "okButton");
    QCOMPARE(text(&form, "drivers"), QStringLiteral("张三/王五/"));
    // The button may be released only once events are processed, so the test waits. The next click
    // depends on it, because click() does nothing on a disabled button.
    QTRY_VERIFY(button->isEnabled());

    // Nothing checked empties the field; cancelling keeps it.
    button->click();
    // Fetched again after each opening, since the pointer to the previous popup may no longer be
    // valid.
    popup = form.findChild<Tfrmchosemotorman *>();
    click(popup, "cancelButton");
    QTRY_VERIFY(button->isEnabled());
    QCOMPARE(text(&form, "drivers"), QStringLiteral("张三/王五/"));
    button->click();
    popup = form.findChild<Tfrmchosemotorman *>();
    // Confirming with no name checked is a valid choice of no driver and differs from cancelling,
    // which kept the two names above.
    click(popup, "okButton");
    QCOMPARE(text(&form, "drivers"), QString());
}

// The .moc include after this line is required because the test class with Q_OBJECT is declared in
// a .cpp file.
QTEST_MAIN(TestLeasecar)
#include "tst_leasecar.moc"
