/*
 * Runs the rental and return forms against a test database and follows the vehicle condition from
 * the page through the store to the printed documents. ScriptedForms works each dialog a form
 * opens through a handler, and ScriptedMessages records the messages and answers the questions, so
 * no test waits for a person. The condition setting is written before the forms that should follow
 * it are built. Two tests cover hand-over and return with the condition recorded; the third checks
 * that nothing of it appears or is stored while it is off.
 */
#include "conditiondlg.h"
#include "conditiondrawing.h"
#include "conditionhook.h"
#include "contractreport.h"
#include "datefield.h"
#include "detailpanels.h"
#include "formservice.h"
#include "fuelgauge.h"
#include "leasingfixture.h"
#include "messages.h"
#include "receiptreport.h"
#include "rentalentrydlg.h"
#include "rentals.h"
#include "returnsettlementdlg.h"
#include "violationdepositsettingsdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace Condition;

// The "车况" page as the counter uses it: at rental through 车辆出租, at return through 还车结算,
// on the printed contract and receipt, and gone while the shop does not record the condition.
class TestConditionForms : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot's _data function first and then runs the slot once for each row it
    // added, so every test here runs for each of the rows of EngineDb.
    void rentalWithMarksAndAPhoto_data() { EngineDb::addRows(); }
    void rentalWithMarksAndAPhoto();
    void returnWithANewMarkAndLessFuel_data() { EngineDb::addRows(); }
    void returnWithANewMarkAndLessFuel();
    void settingOffLeavesTheCounterAsItWas_data() { EngineDb::addRows(); }
    void settingOffLeavesTheCounterAsItWas();
};

namespace {

// Yesterday at 8:00, fixed once at program start. With the two days that fillRental adds, the
// rental ends tomorrow at 8:00 and is still running during the test.
const QDateTime start(QDate::currentDate().addDays(-1), QTime(8, 0));

// Writes the fuel fee of 20 as well, on which the 60 yuan in the return test rests. A failing
// QVERIFY leaves only this helper; the calling test runs on, though marked as failed.
void turnOn(bool on)
{
    QVERIFY(Session::ini().writeStrings(QStringLiteral("SYS"),
        {{QStringLiteral("CONDITION"), on ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("FUELFEE"), QStringLiteral("20")}}));
}

// A click on the drawing where a mark at this place of the view stands.
void clickDrawing(ConditionDrawing *drawing, const QString &view, double x, double y)
{
    // The drawing itself turns the place into a point, so the tests hold no pixel positions and
    // survive a change of layout. Only the view and the place are filled in.
    const QPointF at = drawing->pointOf(Mark{0, view, QPointF(x, y), {}, {}, false});
    QTest::mouseClick(drawing, Qt::LeftButton, {}, at.toPoint());
}

// Return is pressed after the customer number and the plate, as an operator would do it, because
// setting the text alone sends no key event to the form.
void fillRental(Tfrmleasecar &form, const QString &plate)
{
    QLineEdit *customer = child<QLineEdit>(&form, "customerNumber");
    customer->setText(QStringLiteral("00001"));
    QTest::keyClick(customer, Qt::Key_Return);
    child<QComboBox>(&form, "rentMode")->setCurrentText(QStringLiteral("日租"));
    child<DateTimeField>(&form, "startTime")->setValue(start);
    child<DateTimeField>(&form, "endTime")->setValue(start.addDays(2));
    QLineEdit *field = child<QLineEdit>(&form, "plate");
    field->setText(plate);
    QTest::keyClick(field, Qt::Key_Return);
}

// The file lives in the caller's temporary directory and disappears with it, so that directory has
// to outlast the form's use of the photo. The Chinese file name takes a non-ASCII path through the
// photo handling.
QString photoFile(const QTemporaryDir &dir)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(QStringLiteral("前保险杠.png"));
    image.save(path);
    return path;
}

} // namespace

// Takes a vehicle with an old scratch through a new rental and checks the page, the stored
// hand-over and the printed contract in turn.
void TestConditionForms::rentalWithMarksAndAPhoto()
{
    ENGINE_DB(db);
    turnOn(true);
    addVehicle(db, TestVehicle(QStringLiteral("京A1")).withDaily(100).withDeposit(1000));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    // The vehicle came back from an earlier rental with a scratch.
    db.exec(QStringLiteral("insert into 车况记录 (合同号, 车牌号, 阶段, 油量, 记录时间) values (?, ?, ?, ?, ?)"),
        {QStringLiteral("2020010100001"), QStringLiteral("京A1"), QStringLiteral("还车"), 5,
            QStringLiteral("2020-01-03 10:00:00")});
    // Stored as number 4 and as new on purpose: the page has to show it as number 1 and not new,
    // which could not be told apart from a plain copy otherwise.
    db.exec(QStringLiteral("insert into 车况标记 (合同号, 车牌号, 阶段, 序号, 视图, 横坐标, 纵坐标, 类型, 说明, 新增) values (?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("2020010100001"), QStringLiteral("京A1"), QStringLiteral("还车"), 4, QStringLiteral("右侧"), 0.5, 0.4,
            QStringLiteral("划痕"), QStringLiteral("右后门"), 1});
    ScriptedMessages messages;
    QTemporaryDir chosen;
    Tfrmleasecar form;
    QVERIFY(child<QPushButton>(&form, "conditionButton")->isVisibleTo(&form));
    // Nothing listed yet: the page has nothing to show.
    click(&form, "conditionButton");
    QCOMPARE(messages.lastText(), ConditionHook::noVehicleText());
    fillRental(form, QStringLiteral("京A1"));

    // Set by the handler below and checked after the form has used the page.
    int opened = 0;
    int fuel = fuelUnknown;
    ScriptedForms forms([&](QDialog *dialog) {
        auto *page = qobject_cast<Tfrmcondition *>(dialog);
        // A dialog other than the condition page is turned down, so an unexpected one cannot pass
        // for it.
        if (!page)
            return int(QDialog::Rejected);
        ++opened;
        // Shown first so that the drawing and the gauge have their laid-out size before places are
        // turned into clicks.
        page->show();
        ConditionDrawing *drawing = page->drawing();
        // Starts from the last return: its mark, numbered afresh, not new; its fuel.
        [&] {
            // QCOMPARE and QVERIFY leave with a plain return, which does not compile in a handler
            // that returns int, so the checks stand in lambdas without a result. A failure ends
            // only the lambda, not the handler.
            QCOMPARE(drawing->marks().size(), 1);
            QCOMPARE(drawing->marks().first().number, 1);
            QVERIFY(!drawing->marks().first().fresh);
            QCOMPARE(page->gauge()->level(), 5);
        }();
        // The kind chosen here applies to the marks placed after it, until another one is chosen.
        child<QRadioButton>(page, "markKind1")->click();
        clickDrawing(drawing, QStringLiteral("左侧"), 0.3, 0.5);
        clickDrawing(drawing, QStringLiteral("前部"), 0.5, 0.3);
        // A click on a mark takes it off again.
        clickDrawing(drawing, QStringLiteral("前部"), 0.5, 0.3);
        child<QRadioButton>(page, "markKind2")->click();
        clickDrawing(drawing, QStringLiteral("俯视"), 0.6, 0.5);
        // Between the views nothing is placed.
        QTest::mouseClick(drawing, Qt::LeftButton, {}, QPoint(2, 2));
        // Row 1 is the second mark, the one on 左侧, and column 3 holds its note, as the stored mark
        // confirms below.
        child<QTableWidget>(page, "conditionMarks")->item(1, 3)->setText(QStringLiteral("左前门"));
        FuelGauge *gauge = page->gauge();
        // The expected level is asked of the gauge for the same point, so the test depends on no
        // particular scale.
        const QPoint seventh(gauge->width() * 0.75, gauge->height() / 3);
        QTest::mouseClick(gauge, Qt::LeftButton, {}, seventh);
        [&] { QCOMPARE(gauge->level(), gauge->levelAt(seventh)); }();
        QTest::keyClick(gauge, Qt::Key_Right);
        fuel = gauge->level();
        // The right arrow adds one eighth and stops at 8, the full tank: after a click on 6 it
        // gives 7, after one on 8 it stays at 8.
        [&] { QCOMPARE(fuel, std::min(8, gauge->levelAt(seventh) + 1)); }();
        // The path is handed over directly, so no file dialog is involved.
        page->addPhotos({photoFile(chosen)});
        [&] { QCOMPARE(child<QListWidget>(page, "conditionPhotos")->count(), 1); }();
        child<QLineEdit>(page, "conditionRemark")->setText(QStringLiteral("钥匙两把"));
        click(page, "okButton");
        return page->result();
    });
    click(&form, "conditionButton");
    QCOMPARE(opened, 1);
    // The page was closed before the contract was stored, so the form has to keep its content
    // until this call, which stores it under the contract number.
    QVERIFY(form.rentcars());

    const QString contract = form.contractNumber();
    const std::optional<VehicleCondition> stored = find(contract, QStringLiteral("京A1"), Stage::Out).value();
    QVERIFY(stored);
    // The carried scratch, the dent on 左侧 and the break on 俯视. The mark on 前部 was placed and taken
    // off again, and the click between the views added none.
    QCOMPARE(stored->marks.size(), 3);
    QCOMPARE(stored->marks.at(1).view, QStringLiteral("左侧"));
    QCOMPARE(stored->marks.at(1).kind, QStringLiteral("凹陷"));
    QCOMPARE(stored->marks.at(1).note, QStringLiteral("左前门"));
    QCOMPARE(stored->marks.at(2).view, QStringLiteral("俯视"));
    QCOMPARE(stored->marks.at(2).kind, QStringLiteral("破损"));
    // Marks set at hand-over describe the vehicle as it leaves, so even those added just now do
    // not count as new.
    QVERIFY(stored->freshMarks().isEmpty());
    QCOMPARE(stored->fuel, fuel);
    // The page started at 5, so at least 6 shows that the gauge was really moved and the carried
    // level was not simply stored.
    QVERIFY(fuel >= 6);
    QCOMPARE(stored->remark, QStringLiteral("钥匙两把"));
    QCOMPARE(stored->photos.size(), 1);
    // The stored path is relative to the database's home directory.
    QVERIFY(QFile::exists(QDir(db.home()).filePath(stored->photos.first())));

    // The printed contract shows the drawing with the three marks, the fuel and both signatures.
    ContractSheet sheet;
    // Only what the condition part needs is filled in; the conditions come from the store, not
    // from the page.
    sheet.contractNumber = contract;
    sheet.plates = {QStringLiteral("京A1")};
    sheet.conditions = ConditionHook::recorded(contract, sheet.plates, Stage::Out);
    const ReportDocument report = contractReport(sheet);
    QList<ReportItem> marks;
    QStringList signatures;
    for (const ReportPage &page : report.pages) {
        marks += page.withRole(QStringLiteral("mark"));
        signatures += page.texts(QStringLiteral("signature"));
    }
    QCOMPARE(marks.size(), 3);
    // The hand-over and its signatures stand on the contract's page.
    QCOMPARE(report.pages.size(), 1);
    // The bar has eight squares, filled ones first: a level of 7 prints seven filled and one
    // empty, followed by the level in words.
    QVERIFY(report.texts().contains(QStringLiteral("油量：") + QString(stored->fuel, QChar(0x25A0))
        + QString(8 - stored->fuel, QChar(0x25A1)) + QLatin1Char(' ') + fuelText(stored->fuel)));
    QCOMPARE(signatures, (QStringList{QStringLiteral("交车人签字："), QStringLiteral("承租方签字：")}));
}

// Rents a vehicle out with a full tank and one mark, returns it with less fuel and a second mark,
// and follows the charges into the amount due, the database and the receipt.
void TestConditionForms::returnWithANewMarkAndLessFuel()
{
    ENGINE_DB(db);
    turnOn(true);
    addVehicle(db, TestVehicle(QStringLiteral("京A1")).withMileage(10000.0, 200.0, 0.5));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    RentalInput in;
    in.customerNumber = QStringLiteral("00001");
    in.mode = QStringLiteral("日租");
    // Two days and one hour ago, with three days agreed, so the vehicle comes back before its end
    // and the allowance counts two days.
    in.start = QDateTime::currentDateTime().addSecs(-2 * 86400 - 3600);
    in.end = in.start.addDays(3);
    in.rent = Money::fromDouble(1000);
    in.registerDate = in.start.date();
    in.vehicles = {RentalVehicle{QStringLiteral("京A1"), 10000.0}};
    // The hand-over that the return is compared with: a full tank of 8 eighths and one scratch on
    // 左侧.
    VehicleCondition out;
    out.plate = QStringLiteral("京A1");
    out.fuel = 8;
    out.marks = {Mark{1, QStringLiteral("左侧"), QPointF(0.3, 0.5), QStringLiteral("划痕"), QString(), false}};
    in.conditions = {out};
    // Stored directly, without the rental form, so that this test depends on the return form
    // alone.
    const Result<QString> rented = RentalStore().store(in);
    QVERIFY(rented.ok());

    ScriptedMessages messages;
    Tfrmpayment form;
    // Without a loaded rental there is nothing to compare, so the page cannot be opened yet.
    QVERIFY(!child<QPushButton>(&form, "conditionButton")->isEnabled());
    QVERIFY(form.loadsettlement(rented.value()));
    // Nothing has been paid, so the whole rent is due before any charge.
    QCOMPARE(form.amountDue().toDouble(), 1000.0);

    // 800 km in the two days the allowance counts, against 200 a day: 400 beyond it.
    form.vehicleList()->setCell(0, Tfrmpayment::MileageColumn, QStringLiteral("10800"));

    ScriptedForms forms([&](QDialog *dialog) {
        auto *page = qobject_cast<Tfrmcondition *>(dialog);
        if (!page)
            return int(QDialog::Rejected);
        page->show();
        ConditionDrawing *drawing = page->drawing();
        [&] { QCOMPARE(child<QLabel>(page, "conditionDifferences")->text(), QStringLiteral("京A1：超出限定里程400公里")); }();
        // The hand-over's mark stays: a click on it changes nothing.
        clickDrawing(drawing, QStringLiteral("左侧"), 0.3, 0.5);
        clickDrawing(drawing, QStringLiteral("后部"), 0.5, 0.5);
        [&] {
            // The old mark keeps its place and is not new; the added one continues the numbering
            // with 2.
            QCOMPARE(drawing->marks().size(), 2);
            QVERIFY(!drawing->marks().at(0).fresh);
            QVERIFY(drawing->marks().at(1).fresh);
            QCOMPARE(drawing->marks().at(1).number, 2);
        }();
        // From 8 down to 5 leaves three eighths missing, which at 20 each gives the 60 yuan
        // checked below.
        page->gauge()->setLevel(5);
        child<QLineEdit>(page, "damageAmount")->setText(QStringLiteral("300"));
        [&] {
            // The label follows each input while the page is open, with fuel first, then new
            // marks, then mileage.
            QCOMPARE(child<QLabel>(page, "conditionDifferences")->text(),
                QStringLiteral("京A1：油量比出车时少3/8\n京A1：新增车损1处：2 划痕(后部)\n京A1：超出限定里程400公里"));
            QVERIFY(child<QLabel>(page, "fuelCharge")->text().startsWith(QStringLiteral("60元")));
        }();
        click(page, "okButton");
        return page->result();
    });
    click(&form, "conditionButton");
    // Fuel (3 eighths at 20) and damage are added to what is due.
    QCOMPARE(form.amountDue().toDouble(), 1360.0);

    // The differences are listed before anything is stored; declining stores nothing.
    messages.answers = {false};
    // The refusal comes from returnTimeAccepted, before any input is collected.
    QVERIFY(!form.settlerental());
    QVERIFY(messages.lastText().startsWith(QStringLiteral(
        "还车车况与出车时有以下差异：\n京A1：油量比出车时少3/8\n京A1：新增车损1处：2 划痕(后部)\n京A1：超出限定里程400公里")));
    QVERIFY(messages.lastText().contains(QStringLiteral("共360元已计入租金总计")));
    // Neither the condition nor the rental's state may have changed after the refusal.
    QVERIFY(!find(rented.value(), QStringLiteral("京A1"), Stage::Back).value());
    QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆出租 where 合同号 = ?"), {rented.value()}).toString(),
        QStringLiteral("未结算"));

    // The one scripted refusal is used up and the question is accepted this time. The form has
    // kept the rental and the charges, so nothing has to be entered again.
    QVERIFY(form.settlerental());
    const std::optional<VehicleCondition> back = find(rented.value(), QStringLiteral("京A1"), Stage::Back).value();
    QVERIFY(back);
    QCOMPARE(back->fuel, 5);
    // The new mark only; the scratch from the hand-over is carried along without counting as new.
    QCOMPARE(back->freshMarks().size(), 1);
    QCOMPARE(back->fuelCharge.toDouble(), 60.0);
    QCOMPARE(back->damage.toDouble(), 300.0);
    // 1000 rent, 60 fuel and 300 damage. The excess mileage is listed as a difference but adds
    // nothing to this sum.
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {rented.value()}).toDouble(), 1360.0);

    // The receipt shows the return's drawing, the new mark in its heavy box, and the charges.
    ReceiptSheet sheet;
    sheet.contractNumber = rented.value();
    sheet.received = QStringLiteral("1360");
    sheet.date = QDate::currentDate();
    // Read back from the store, so the receipt is checked against what was saved and not against
    // the page.
    sheet.conditions = ConditionHook::recorded(rented.value(), {QStringLiteral("京A1")}, Stage::Back);
    const ReportDocument receipt = receiptReport(sheet);
    // The report gives new and carried marks different roles, so they can be counted apart.
    QList<ReportItem> fresh, carried;
    for (const ReportPage &page : receipt.pages) {
        fresh += page.withRole(QStringLiteral("freshMark"));
        carried += page.withRole(QStringLiteral("mark"));
    }
    QCOMPARE(fresh.size(), 1);
    QCOMPARE(carried.size(), 1);
    QVERIFY(fresh.first().lineWidth > carried.first().lineWidth);
    QVERIFY(receipt.texts().contains(QStringLiteral("油费：60元　　车损赔偿：300元")));
    QVERIFY(receipt.texts().contains(QStringLiteral("车损标记：1 划痕(左侧)；2 划痕(后部)［新增］")));
    QCOMPARE(receipt.pages.size(), 1);

    // The vehicle now carries both marks into its next rental.
    QCOMPARE(current(QStringLiteral("京A1")).value().marks.size(), 2);
}

// Goes through a whole rental and return without calling turnOn, then switches the setting on
// through its own dialog.
void TestConditionForms::settingOffLeavesTheCounterAsItWas()
{
    ENGINE_DB(db);
    addVehicle(db, TestVehicle(QStringLiteral("京A1")).withDaily(100).withDeposit(1000));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    ScriptedMessages messages;
    int opened = 0;
    // Turns down and counts every dialog, so that the check for 0 below catches one that opens
    // unasked.
    ScriptedForms forms([&](QDialog *) {
        ++opened;
        return int(QDialog::Rejected);
    });
    Tfrmleasecar form;
    // isVisibleTo answers for a form that was never shown, where isVisible would be false in
    // either case.
    QVERIFY(!child<QPushButton>(&form, "conditionButton")->isVisibleTo(&form));
    fillRental(form, QStringLiteral("京A1"));
    QVERIFY(form.rentcars());
    Tfrmpayment payment;
    QVERIFY(!child<QPushButton>(&payment, "conditionButton")->isVisibleTo(&payment));
    QVERIFY(payment.loadsettlement(form.contractNumber()));
    QVERIFY(payment.settlerental());
    QCOMPARE(opened, 0);
    // The full list is compared, so an additional question about differences would fail here as
    // well.
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("租车成功！"), QStringLiteral("操作完成！")}));
    QCOMPARE(rowCount(db, QStringLiteral("车况记录")), 0);
    // No photo folder may be left behind for the contract either.
    QVERIFY(!QDir(db.home()).exists(QStringLiteral("photo/") + form.contractNumber()));

    // Turned on in the settings, with the fuel charge.
    {
        TfrmSet_PF settings;
        child<QCheckBox>(&settings, "conditionEnabled")->setChecked(true);
        // A negative fee has to be refused as a whole: the ticked box must not be saved without
        // it, which the check of enabled() below confirms.
        child<QLineEdit>(&settings, "fuelFee")->setText(QStringLiteral("-5"));
        click(&settings, "okButton");
        QCOMPARE(messages.lastText(), QStringLiteral("油费必须是不小于0的数字，请您重新输入！"));
        QVERIFY(!enabled());
        // The dialog is still usable after the refusal, so only the fee is corrected.
        child<QLineEdit>(&settings, "fuelFee")->setText(QStringLiteral("25"));
        click(&settings, "okButton");
        QCOMPARE(messages.lastText(), QStringLiteral("设置成功!"));
    }
    QVERIFY(enabled());
    QCOMPARE(fuelFee().toDouble(), 25.0);
    // A form built after the change shows the button that the first one, built before it, kept
    // hidden.
    Tfrmleasecar next;
    QVERIFY(child<QPushButton>(&next, "conditionButton")->isVisibleTo(&next));
}

// Creates the application object that the widgets need. The moc file is included below because the
// test class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestConditionForms)
#include "tst_conditionforms.moc"
