#include "datefield.h"
#include "formservice.h"
#include "messages.h"
#include "modification.h"
#include "peccancydlg.h"
#include "violationowners.h"
#include "violationrows.h"
#include "../../leasing/tests/leasingfixture.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>
#include <QTimeEdit>

// The box of the violation register that names the renter of the violation's minute, and the
// contract kept with the stored violation.
class TestViolationOwnerForms : public QObject
{
    Q_OBJECT

private slots:
    void swappedVehicleKeepsStoredContract_data() { EngineDb::addRows(); }
    void swappedVehicleKeepsStoredContract();
    void registerBoxNamesRenter_data() { EngineDb::addRows(); }
    void registerBoxNamesRenter();
    void idleVehicleDay_data() { EngineDb::addRows(); }
    void idleVehicleDay();
};

namespace {

QTimeEdit *timeField(EventRegisterPage *page) { return qobject_cast<QTimeEdit *>(page->field(QStringLiteral("违章时间"))); }
DateField *dayField(EventRegisterPage *page) { return qobject_cast<DateField *>(page->field(QStringLiteral("违章日期"))); }
QLineEdit *lineField(EventRegisterPage *page, const QString &column) { return qobject_cast<QLineEdit *>(page->field(column)); }

void typeViolation(EventRegisterPage *page, const QString &plate, const QDateTime &moment)
{
    page->plateField()->setEditText(plate);
    dayField(page)->setValue(moment.date());
    timeField(page)->setTime(moment.time());
    lineField(page, QStringLiteral("原因"))->setText(QStringLiteral("超速"));
    lineField(page, QStringLiteral("违章地点"))->setText(QStringLiteral("长安街"));
    lineField(page, QStringLiteral("罚款金额"))->setText(QStringLiteral("200"));
}

QString storedContract(const EngineDb &db, const QVariant &key)
{
    return db.scalar(QStringLiteral("select coalesce(合同号, '-') from 违章归属 where 登记编号 = ?"), {key}).toString();
}

} // namespace

void TestViolationOwnerForms::swappedVehicleKeepsStoredContract()
{
    ENGINE_DB(db);
    rentalsOfOneVehicle(db);
    const QString e = QStringLiteral("2025050100001");
    db.exec(QStringLiteral("update 车辆档案 set 状态 = '租出' where 车牌号 = '京V4'"));
    addRental(db, e, QStringLiteral("00002"), QStringLiteral("京V4/"), at(5, 1, 8, 0), at(5, 30, 8, 0), 3000);
    const QDateTime moment = at(5, 2, 15, 20);

    // A violation of 京V4 stored while 京V4 was under the contract.
    ScriptedMessages messages;
    Tfrmpeccancy form;
    PeccancyPage *page = form.peccancyPage();
    form.action(RegisterForm::Add)->trigger();
    typeViolation(page, QStringLiteral("京V4"), moment);
    QCOMPARE(page->chosenContract(), e);
    lineField(page, QStringLiteral("责任人"))->setText(QStringLiteral("赵二"));
    form.action(RegisterForm::Save)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据成功保存！"));
    const QVariant key = db.scalar(QStringLiteral("select max(登记编号) from 违章登记"));
    QCOMPARE(storedContract(db, key), e);

    // The modification swaps 京V4 for 京V5: as stored now, 京V5 had the car in that minute and
    // 京V4 had no contract; the violation keeps the contract it was stored with.
    ModificationInput swap;
    swap.contractNumber = e;
    swap.vehicles = {RentalVehicle{QStringLiteral("京V5"), QVariant()}};
    const Outcome modified = Modification::savemodification(swap);
    QVERIFY2(modified.ok(), qPrintable(modified.message() + modified.cause()));
    QVERIFY(!ViolationOwners::rentalAt(QStringLiteral("京V4"), moment).value());
    QCOMPARE(ViolationOwners::rentalAt(QStringLiteral("京V5"), moment).value()->contract, e);
    QCOMPARE(ViolationOwners::ofContract(e).value().size(), 1);
    QCOMPARE(ViolationOwners::ofContract(e).value().first().plate, QStringLiteral("京V4"));

    // Shown and changed later, the stored contract stays chosen although the moment no
    // longer finds it; the clerk may set none, and that is kept too.
    form.page()->reload();
    form.page()->grid()->selectRow(QStringLiteral("登记编号"), key);
    QCOMPARE(page->chosenContract(), e);
    QVERIFY(page->ownerText().contains(e));
    form.action(RegisterForm::Edit)->trigger();
    QCOMPARE(page->chosenContract(), e);
    page->ownerChoice()->setCurrentIndex(page->ownerChoice()->findData(QString()));
    form.action(RegisterForm::Save)->trigger();
    QCOMPARE(storedContract(db, key), QStringLiteral("-"));
    QVERIFY(ViolationOwners::ofContract(e).value().isEmpty());
    QCOMPARE(page->chosenContract(), QString());

    // Deleting the violation forgets its contract with it.
    messages.answers = {true};
    form.action(RegisterForm::Delete)->trigger();
    QCOMPARE(rowCount(db, QStringLiteral("违章登记")), 0);
    QCOMPARE(rowCount(db, QStringLiteral("违章归属")), 0);
}

void TestViolationOwnerForms::registerBoxNamesRenter()
{
    ENGINE_DB(db);
    rentalsOfOneVehicle(db);
    ScriptedMessages messages;
    Tfrmpeccancy form;
    PeccancyPage *page = form.peccancyPage();
    QVERIFY(page->ownerBox()->findChild<QLabel *>(QStringLiteral("handOverRule"))->text().contains(QStringLiteral("接车的合同")));
    form.action(RegisterForm::Add)->trigger();
    // Until the date is filled the box only says what it waits for.
    page->plateField()->setEditText(QStringLiteral("京V1"));
    QVERIFY(page->ownerText().startsWith(QStringLiteral("填好车牌号")));
    QCOMPARE(page->chosenContract(), QString());

    // The hand-over minute: the taker is chosen, the returner is offered beside it.
    typeViolation(page, QStringLiteral("京V1"), at(3, 6, 10, 30));
    QCOMPARE(page->chosenContract(), QStringLiteral("2025030600001"));
    QVERIFY(page->ownerText().contains(QStringLiteral("赵二")));
    QVERIFY(page->ownerText().contains(QStringLiteral("实际还车：2025-03-08 08:00")));
    QVERIFY(page->ownerChoice()->findData(QStringLiteral("2025030100001")) >= 0);
    QVERIFY(page->ownerChoice()->findData(QStringLiteral("2025032000001")) >= 0);
    QVERIFY(page->ownerChoice()->findData(QString()) >= 0);

    // A minute earlier it is the returner's; 责任人 stays a driver's name until the clerk asks.
    timeField(page)->setTime(QTime(10, 29));
    QCOMPARE(page->chosenContract(), QStringLiteral("2025030100001"));
    QVERIFY(page->ownerText().contains(QStringLiteral("王一")));
    QCOMPARE(lineField(page, QStringLiteral("责任人"))->text(), QString());
    QTest::mouseClick(page->ownerBox()->findChild<QPushButton *>(QStringLiteral("fillResponsible")), Qt::LeftButton);
    QCOMPARE(lineField(page, QStringLiteral("责任人"))->text(), QStringLiteral("王一"));
    form.action(RegisterForm::Save)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据成功保存！"));
    const QVariant key = db.scalar(QStringLiteral("select max(登记编号) from 违章登记"));
    QCOMPARE(storedContract(db, key), QStringLiteral("2025030100001"));

    // The clerk picks the other contract of the hand-over instead.
    form.action(RegisterForm::Edit)->trigger();
    page->ownerChoice()->setCurrentIndex(page->ownerChoice()->findData(QStringLiteral("2025030600001")));
    QVERIFY(page->ownerText().contains(QStringLiteral("赵二")));
    form.action(RegisterForm::Save)->trigger();
    QCOMPARE(storedContract(db, key), QStringLiteral("2025030600001"));

    // A violation entered before contracts were kept shows the contract of its moment, marked.
    db.exec(QStringLiteral("delete from 违章归属"));
    form.page()->reload();
    form.page()->grid()->selectRow(QStringLiteral("登记编号"), key);
    QCOMPARE(page->chosenContract(), QStringLiteral("2025030100001"));
    QVERIFY(page->ownerText().contains(QStringLiteral("尚未保存归属")));

    // The renter's violations over all his contracts.
    QCOMPARE(ViolationOwners::ofRenter(false, QStringLiteral("00001")).value().size(), 0);
    {
        form.action(RegisterForm::Edit)->trigger();
        form.action(RegisterForm::Save)->trigger();
    }
    QCOMPARE(ViolationOwners::ofRenter(false, QStringLiteral("00001")).value().size(), 1);
    QCOMPARE(ViolationOwners::ofRenter(true, QStringLiteral("00001")).value().size(), 0);
    QCOMPARE(ViolationOwners::ofRenter(false, QStringLiteral("00002")).value().size(), 0);
}

void TestViolationOwnerForms::idleVehicleDay()
{
    ENGINE_DB(db);
    rentalsOfOneVehicle(db);
    addBooking(db, QStringLiteral("2025031000001"), QStringLiteral("00002"), QStringLiteral("京V1/"), QStringLiteral("日租"),
        at(3, 12, 9, 0), at(3, 14, 9, 0), 500);
    db.exec(QStringLiteral("insert into 车辆保养 (车牌号, 保养日期, 保养地点, 保养项目) values (?, ?, ?, ?)"),
        {QStringLiteral("京V1"), Session::bast().dateValue(QDate(2025, 3, 13)), QStringLiteral("保养站"),
            QStringLiteral("换机油")});
    db.exec(QStringLiteral("insert into 维修登记 (车牌号, 维修日期, 维修厂) values (?, ?, ?)"),
        {QStringLiteral("京V1"), Session::bast().dateValue(QDate(2025, 3, 13)), QStringLiteral("修理厂")});
    ScriptedMessages messages;
    Tfrmpeccancy form;
    PeccancyPage *page = form.peccancyPage();
    form.action(RegisterForm::Add)->trigger();
    typeViolation(page, QStringLiteral("京V1"), at(3, 13, 11, 0));
    QCOMPARE(page->chosenContract(), QString());
    const QString shown = page->ownerText();
    QVERIFY2(shown.startsWith(ViolationOwners::notRentedText()), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("预租2025031000001")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("当日保养：保养站 换机油")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("当日维修：修理厂")), qPrintable(shown));
    // The day after: nothing of the kind.
    dayField(page)->setValue(QDate(2025, 3, 15));
    QCOMPARE(page->ownerText(), ViolationOwners::notRentedText());
    // Stored with no contract.
    lineField(page, QStringLiteral("责任人"))->setText(QStringLiteral("司机甲"));
    form.action(RegisterForm::Save)->trigger();
    QCOMPARE(storedContract(db, db.scalar(QStringLiteral("select max(登记编号) from 违章登记"))), QStringLiteral("-"));
}

QTEST_MAIN(TestViolationOwnerForms)
#include "tst_violationownerforms.moc"
