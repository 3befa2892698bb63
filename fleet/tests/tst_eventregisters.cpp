/*
 * Drives the fuel, repair, violation and accident registers through their actions and checks
 * messages, stored rows, footers, counters and printed lists. Apart from the plain calculations in
 * amounts, a test opens its database with ENGINE_DB, prepares rows by SQL, and then types and
 * saves through a form as an operator would. Forms read their lists when they are built, so rows
 * inserted by SQL have to come first or be followed by a reload. ScriptedMessages must be in place
 * before an action shows a message.
 */
#include "accidentdlg.h"
#include "datefield.h"
#include "enginedb.h"
#include "maintaindlg.h"
#include "messages.h"
#include "oildlg.h"
#include "peccancydlg.h"
#include "formservice.h"
#include "report/reportpreview.h"
#include "session.h"
#include "vehiclebox.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QHeaderView>
#include <QTableView>
#include <QTimeEdit>

namespace {

// Only the plate varies. The constant 桑塔纳 and 银灰 are what later tests expect to read in the
// vehicle box.
void addVehicle(const EngineDb &db, const QString &plate)
{
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 行驶证号, 车型, 车名, 颜色) values (?, 'X1', '轿车', '桑塔纳', '银灰')"),
            {plate});
}

// The cast gives nullptr for a field of another kind, so ask here for line edits and use date()
// for the date fields.
QLineEdit *edit(EventRegisterPage *page, const QString &column) { return qobject_cast<QLineEdit *>(page->field(column)); }
DateField *date(EventRegisterPage *page, const QString &column) { return qobject_cast<DateField *>(page->field(column)); }

// Types into a line edit as the operator does.
void type(QLineEdit *target, const QString &text)
{
    // Keys are inserted at the cursor, so the old text has to go first. Real key events pass
    // through the field's validator and count as the operator's editing, which setText would
    // bypass.
    target->clear();
    QTest::keyClicks(target, text);
}

// Fills the inputs that the violation register requires, apart from 登记日期, which 添加 sets by itself.
// Tests that need another plate or person change them afterwards.
void fillViolation(EventRegisterPage *page, const QString &plate, const QString &person)
{
    page->plateField()->setEditText(plate);
    edit(page, QStringLiteral("原因"))->setText(QStringLiteral("超速"));
    edit(page, QStringLiteral("责任人"))->setText(person);
    date(page, QStringLiteral("违章日期"))->setValue(QDate(2025, 6, 1));
    qobject_cast<QTimeEdit *>(page->field(QStringLiteral("违章时间")))->setTime(QTime(14, 35));
    type(edit(page, QStringLiteral("罚款金额")), QStringLiteral("200"));
}

// toLongLong turns a null into 0, so a counter never set and one standing at 0 look alike here.
qlonglong counter(const EngineDb &db, const QString &sql, const QVariantList &values = {})
{
    return db.scalar(sql, values).toLongLong();
}

} // namespace

// amounts_data lists calculations and needs no database; the other _data slots just add the engine
// rows.
class TestEventRegisters : public QObject
{
    Q_OBJECT

private slots:
    void amounts_data();
    void amounts();
    void accidentChecksInOrder_data() { EngineDb::addRows(); }
    void accidentChecksInOrder();
    void fuelChecksAndStore_data() { EngineDb::addRows(); }
    void fuelChecksAndStore();
    void storesMoveTheFigures_data() { EngineDb::addRows(); }
    void storesMoveTheFigures();
    void unknownPlateRefused_data() { EngineDb::addRows(); }
    void unknownPlateRefused();
    void totalsFollowInputs_data() { EngineDb::addRows(); }
    void totalsFollowInputs();
    void countersRise_data() { EngineDb::addRows(); }
    void countersRise();
    void statesAndRights_data() { EngineDb::addRows(); }
    void statesAndRights();
    void detailQuery_data() { EngineDb::addRows(); }
    void detailQuery();
    void printedLists_data() { EngineDb::addRows(); }
    void printedLists();
};

void TestEventRegisters::amounts_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("expected");
    // 7.45 × 40 = 298, always written with two decimals.
    QTest::newRow("product") << int(EventComputation::Product) << QStringList{QStringLiteral("7.45"), QStringLiteral("40")}
                             << QStringLiteral("298.00");
    // 120.5 + 80 + 0.25 = 200.75. The blanks around 0.25 must not make it unreadable.
    QTest::newRow("sum") << int(EventComputation::Sum)
                         << QStringList{QStringLiteral("120.5"), QStringLiteral("80"), QStringLiteral(" 0.25 ")}
                         << QStringLiteral("200.75");
    // Held in single precision: 16777217 has no 32-bit float of its own.
    QTest::newRow("single precision") << int(EventComputation::Sum)
                                      << QStringList{QStringLiteral("16777216"), QStringLiteral("1"), QStringLiteral("0")}
                                      << QStringLiteral("16777216.00");
    // The inputs count in order, the first less the second: 100.00 - 30.5 = 69.50.
    QTest::newRow("difference") << int(EventComputation::Difference)
                                << QStringList{QStringLiteral("100.00"), QStringLiteral("30.5")} << QStringLiteral("69.50");
    // One unreadable input leaves no result at all, rather than the sum of the others.
    QTest::newRow("not a number") << int(EventComputation::Sum) << QStringList{QStringLiteral("1"), QStringLiteral(".")}
                                  << QString();
    // An empty input is not taken as 0. That is why a total stays empty until its last part has
    // been typed.
    QTest::newRow("empty") << int(EventComputation::Product) << QStringList{QStringLiteral("2"), QString()} << QString();
}

void TestEventRegisters::amounts()
{
    QFETCH(int, operation);
    QFETCH(QStringList, inputs);
    QFETCH(QString, expected);
    // compute returns no value for unusable inputs; mapping that to an empty string lets one
    // column hold both outcomes.
    const std::optional<float> amount = EventAmounts::compute(EventComputation::Operation(operation), inputs);
    QCOMPARE(amount ? EventAmounts::format(*amount) : QString(), expected);
}

// Saves the same pending accident again and again and fills one field between the tries. Each
// refusal must name the next empty field and move the focus there, so the order of the checks is
// itself under test.
void TestEventRegisters::accidentChecksInOrder()
{
    ENGINE_DB(db);
    addVehicle(db, QStringLiteral("京M1"));
    ScriptedMessages messages;
    Tfrmaccident form;
    EventRegisterPage *page = form.page();
    QCOMPARE(form.windowTitle(), QStringLiteral("车辆事故登记"));
    form.show();
    form.action(RegisterForm::Add)->trigger();
    QVERIFY(!form.isBrowsing());
    // 添加 presets the time to 00:00 and 登记日期 to today, so neither is reported as empty at first.
    QCOMPARE(qobject_cast<QTimeEdit *>(page->field(QStringLiteral("事发时间")))->text(), QStringLiteral("00:00"));
    QCOMPARE(date(page, QStringLiteral("登记日期"))->value(), QDate::currentDate());

    // focusWidget() tells which child of the form was last given the focus, so the check does not
    // need the test window to be the active one.
    auto expect = [&](const QString &message, QWidget *focus) {
        form.action(RegisterForm::Save)->trigger();
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(form.focusWidget(), focus);
    };
    expect(QStringLiteral("请您输入损失总额！"), page->field(QStringLiteral("损失总额")));
    // Typed straight into the total while its parts are still empty; the register accepts that.
    type(edit(page, QStringLiteral("损失总额")), QStringLiteral("100"));
    expect(QStringLiteral("请您输入维修车辆的车牌号！"), page->plateField());
    page->plateField()->setEditText(QStringLiteral("京M1"));
    expect(QStringLiteral("请您输入肇事人！"), page->field(QStringLiteral("肇事人")));
    edit(page, QStringLiteral("肇事人"))->setText(QStringLiteral("张三"));
    expect(QStringLiteral("请您输入事故描述！"), page->field(QStringLiteral("事故描述")));
    edit(page, QStringLiteral("事故描述"))->setText(QStringLiteral("追尾"));
    expect(QStringLiteral("请您输入事发地点！"), page->field(QStringLiteral("事发地点")));
    edit(page, QStringLiteral("事发地点"))->setText(QStringLiteral("长安街"));
    expect(QStringLiteral("请您输入事发日期！"), page->field(QStringLiteral("事发日期")));
    date(page, QStringLiteral("事发日期"))->setValue(QDate(2025, 5, 4));
    // The preset date has to be removed by hand, or this last check would not be reached.
    date(page, QStringLiteral("登记日期"))->clearValue();
    expect(QStringLiteral("请您输入登记日期！"), page->field(QStringLiteral("登记日期")));
    date(page, QStringLiteral("登记日期"))->setValue(QDate(2025, 5, 5));
    // Without 保险赔偿 there is no 保外差额, and an empty total cannot be stored.
    form.action(RegisterForm::Save)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("保外差额不是有效的数值，无法存储！"));
    QCOMPARE(messages.lastKind(), Messages::Error);
    // The failed store leaves no row, and the form stays in entry so that the missing amount can
    // be added.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 事故登记")).toLongLong(), 0LL);
    QVERIFY(!form.isBrowsing());
    type(edit(page, QStringLiteral("保险赔偿")), QStringLiteral("30"));
    // 损失总额 less 保险赔偿: 100 - 30 = 70.00. The typed total stands although its parts are empty.
    QCOMPARE(edit(page, QStringLiteral("保外差额"))->text(), QStringLiteral("70.00"));
    form.action(RegisterForm::Save)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据成功保存！"));
    QVERIFY(form.isBrowsing());
    QCOMPARE(db.scalar(QStringLiteral("select 保外差额 from 事故登记")).toDouble(), 70.0);
    // The untouched preset is stored as a time of its own, not as null.
    QCOMPARE(db.scalar(QStringLiteral("select 事发时间 from 事故登记")).toString(), QStringLiteral("00:00"));
}

// Takes the same step-by-step way through the fuel register. The refusals are collected in `seen`
// and compared with `expected` in one go, so both their texts and their order count.
void TestEventRegisters::fuelChecksAndStore()
{
    ENGINE_DB(db);
    addVehicle(db, QStringLiteral("京N1"));
    // Inserted before the form is built, because the form fills its choice of fuels from this
    // table. The choice keeps the order of entry, with 93号汽油 first.
    db.exec(QStringLiteral("insert into 车辆燃油 (燃油) values ('93号汽油')"));
    db.exec(QStringLiteral("insert into 车辆燃油 (燃油) values ('0号柴油')"));
    ScriptedMessages messages;
    Tfrmoil form;
    EventRegisterPage *page = form.page();
    auto *fuel = qobject_cast<QComboBox *>(page->field(QStringLiteral("燃油类型")));
    QCOMPARE(fuel->count(), 2);
    QCOMPARE(fuel->itemText(0), QStringLiteral("93号汽油"));
    QCOMPARE(page->plateField()->count(), 1);
    form.show();
    form.action(RegisterForm::Add)->trigger();
    // Nothing here types 操作员; 添加 fills it in.
    QCOMPARE(edit(page, QStringLiteral("操作员"))->text(), QStringLiteral("测试员"));
    const QStringList expected{QStringLiteral("请您输入损失总额！"), QStringLiteral("请您输入维修车辆的车牌号！"),
                               QStringLiteral("请您输入燃油类型！"), QStringLiteral("请您输入加油日期！")};
    QStringList seen;
    form.action(RegisterForm::Save)->trigger();
    seen << messages.lastText();
    type(edit(page, QStringLiteral("油料单价")), QStringLiteral("7.45"));
    type(edit(page, QStringLiteral("加油量")), QStringLiteral("40"));
    // 7.45 × 40 = 298.00. With the total present, the next refusal is about the plate.
    QCOMPARE(edit(page, QStringLiteral("总费用"))->text(), QStringLiteral("298.00"));
    form.action(RegisterForm::Save)->trigger();
    seen << messages.lastText();
    // The blanks are there on purpose: the plate passes the check, and the query below finds it
    // stored as 京N1.
    page->plateField()->setEditText(QStringLiteral(" 京N1 "));
    form.action(RegisterForm::Save)->trigger();
    seen << messages.lastText();
    fuel->setEditText(QStringLiteral("93号汽油"));
    form.action(RegisterForm::Save)->trigger();
    seen << messages.lastText();
    QCOMPARE(seen, expected);
    date(page, QStringLiteral("加油日期"))->setValue(QDate(2025, 7, 8));
    form.action(RegisterForm::Save)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据成功保存！"));
    QCOMPARE(db.scalar(QStringLiteral("select 车牌号 from 加油登记")).toString(), QStringLiteral("京N1"));
    QCOMPARE(db.scalar(QStringLiteral("select 总费用 from 加油登记")).toDouble(), 298.0);
    QCOMPARE(db.scalar(QStringLiteral("select 操作员 from 加油登记")).toString(), QStringLiteral("测试员"));
    // With one row the sums equal its own amounts. 总费用 shows two decimals, 加油量 none here.
    QCOMPARE(page->grid()->footerText(QStringLiteral("总费用")), QStringLiteral("总计:298.00元"));
    QCOMPARE(page->grid()->footerText(QStringLiteral("加油量")), QStringLiteral("总计:40升"));
    QCOMPARE(page->grid()->footerText(QStringLiteral("登记编号")), QStringLiteral("记录总数:1 "));
    // The stored row is shown, and the vehicle beside it.
    QCOMPARE(page->plateField()->currentText(), QStringLiteral("京N1"));
    QCOMPARE(page->vehicleBox()->valueText(QStringLiteral("颜色")), QStringLiteral("银灰"));
}

// After a store the grid moves its footers by the one changed row instead of counting the list
// again. This checks that both ways give the same figures for an added, a changed and a deleted
// row.
void TestEventRegisters::storesMoveTheFigures()
{
    ENGINE_DB(db);
    addVehicle(db, QStringLiteral("京N1"));
    db.exec(QStringLiteral("insert into 车辆燃油 (燃油) values ('93号汽油')"));
    // The totals follow the price of 5 in the statement: 10 litres cost 50 and 20 litres 100, so
    // the list starts at 150.
    for (const double litres : {10.0, 20.0})
        db.exec(QStringLiteral("insert into 加油登记 (车牌号, 燃油类型, 加油日期, 登记日期, 油料单价, 加油量, 总费用, 操作员) "
                               "values ('京N1', '93号汽油', '2025-07-01', '2025-07-01', 5, ?, ?, '测试员')"),
                {litres, litres * 5});
    ScriptedMessages messages;
    Tfrmoil form;
    EventRegisterPage *page = form.page();
    form.show();
    // Texts in the grid's own footer order, so that two readings can be compared as lists.
    const auto footers = [&] {
        QStringList texts;
        for (const GridFooter &f : page->grid()->footers())
            texts << page->grid()->footerText(f.column);
        return texts;
    };
    // What the store showed: moved by the one row, and the same as the list counted afresh.
    const auto movedAsCounted = [&](const QStringList &expectedTotal) {
        // The footers and the flag have to be read before reload(), which replaces both.
        const QStringList moved = footers();
        const bool adjusted = page->grid()->lastReloadAdjusted();
        page->grid()->reload();
        // A reload asked for directly counts afresh, so the flag must now be false; `adjusted`
        // still holds what it was after the store.
        QVERIFY(!page->grid()->lastReloadAdjusted());
        QVERIFY(adjusted);
        QCOMPARE(moved, footers());
        QVERIFY2(moved.contains(expectedTotal.first()), qPrintable(moved.join(QLatin1Char('|'))));
    };

    form.action(RegisterForm::Add)->trigger();
    page->plateField()->setEditText(QStringLiteral("京N1"));
    qobject_cast<QComboBox *>(page->field(QStringLiteral("燃油类型")))->setEditText(QStringLiteral("93号汽油"));
    date(page, QStringLiteral("加油日期"))->setValue(QDate(2025, 7, 8));
    type(edit(page, QStringLiteral("油料单价")), QStringLiteral("5"));
    type(edit(page, QStringLiteral("加油量")), QStringLiteral("30"));
    form.action(RegisterForm::Save)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据成功保存！"));
    // 150 + 30 × 5 = 300.
    movedAsCounted({QStringLiteral("总计:300.00元")});

    QVERIFY(page->grid()->selectRow(QStringLiteral("加油量"), 20));
    form.action(RegisterForm::Edit)->trigger();
    // The fuel register asks for the plate again on every change.
    page->plateField()->setEditText(QStringLiteral("京N1"));
    type(edit(page, QStringLiteral("加油量")), QStringLiteral("40"));
    form.action(RegisterForm::Save)->trigger();
    // The row of 20 litres now has 40: 300 - 100 + 200 = 400.
    movedAsCounted({QStringLiteral("总计:400.00元")});

    QVERIFY(page->grid()->selectRow(QStringLiteral("加油量"), 10));
    form.action(RegisterForm::Delete)->trigger();
    QCOMPARE(counter(db, QStringLiteral("select count(*) from 加油登记")), 2);
    // The row of 10 litres takes its 50 along: 400 - 50 = 350.
    movedAsCounted({QStringLiteral("总计:350.00元")});
}

// An unknown plate must stop the whole store, the violation as well as the counter on the vehicle.
// The same entry then goes through once the plate is put right.
void TestEventRegisters::unknownPlateRefused()
{
    ENGINE_DB(db);
    addVehicle(db, QStringLiteral("京P1"));
    ScriptedMessages messages;
    Tfrmpeccancy form;
    EventRegisterPage *page = form.page();
    form.show();
    form.action(RegisterForm::Add)->trigger();
    // Only the outer blanks are trimmed. The inner one stays, so 京P 1 is a different plate from
    // 京P1, and the refusal quotes it in that form.
    fillViolation(page, QStringLiteral("  京P 1 "), QStringLiteral("张三"));
    form.action(RegisterForm::Save)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("车辆档案里尚未发现车牌号为[京P 1]的车辆，请您查验车牌号是否输入正确"
                                                 "，若尚未对此车进行档案录入，请您先在车辆档案管理中对该车进行录入！"));
    QCOMPARE(messages.lastKind(), Messages::Error);
    QVERIFY(!form.isBrowsing());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 违章登记")).toLongLong(), 0LL);
    QCOMPARE(db.scalar(QStringLiteral("select 违规次数 from 车辆档案")).toLongLong(), 0LL);
    // The vehicle box follows the plate as it is typed: empty while nothing matches, filled below
    // as soon as the trimmed text does, before any save.
    QCOMPARE(page->vehicleBox()->valueText(QStringLiteral("车名")), QString());
    page->plateField()->setEditText(QStringLiteral("  京P1 "));
    QCOMPARE(page->vehicleBox()->valueText(QStringLiteral("车名")), QStringLiteral("桑塔纳"));
    form.action(RegisterForm::Save)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据成功保存！"));
    QCOMPARE(db.scalar(QStringLiteral("select 车牌号 from 违章登记")).toString(), QStringLiteral("京P1"));
    // The time set in fillViolation comes back as hours and minutes.
    QCOMPARE(db.scalar(QStringLiteral("select 违章时间 from 违章登记")).toString(), QStringLiteral("14:35"));
}

// Follows the computed totals while parts, totals and states change. The repair register has one
// sum, the accident register a sum and a difference built on it, and the fuel register a product.
void TestEventRegisters::totalsFollowInputs()
{
    ENGINE_DB(db);
    addVehicle(db, QStringLiteral("京Q1"));
    ScriptedMessages messages;
    {
        Tfrmmaintain repair;
        EventRegisterPage *page = repair.page();
        repair.show();
        repair.action(RegisterForm::Add)->trigger();
        QLineEdit *total = edit(page, QStringLiteral("总费用"));
        type(edit(page, QStringLiteral("材料费")), QStringLiteral("16777216"));
        type(edit(page, QStringLiteral("修理费")), QStringLiteral("1"));
        QCOMPARE(total->text(), QString()); // 其他费用 still empty
        type(edit(page, QStringLiteral("其他费用")), QStringLiteral("0"));
        // The same limit of single precision as in amounts: 16777217 cannot be held, so the 1 is
        // lost.
        QCOMPARE(total->text(), QStringLiteral("16777216.00"));
        type(edit(page, QStringLiteral("材料费")), QStringLiteral("100.5"));
        // Replacing one part computes the sum anew: 100.5 + 1 + 0 = 101.50.
        QCOMPARE(total->text(), QStringLiteral("101.50"));
        // The total takes only digits and ".".
        QTest::keyClicks(total, QStringLiteral("x-"));
        QCOMPARE(total->text(), QStringLiteral("101.50"));
    }

    addVehicle(db, QStringLiteral("京Q2"));
    Tfrmaccident accident;
    EventRegisterPage *page = accident.page();
    accident.show();
    accident.action(RegisterForm::Add)->trigger();
    QLineEdit *loss = edit(page, QStringLiteral("损失总额"));
    QLineEdit *uncovered = edit(page, QStringLiteral("保外差额"));
    for (const char *column : {"车损费", "赔偿金", "罚款金额"})
        type(edit(page, QString::fromUtf8(column)), QStringLiteral("100"));
    // Three parts are typed, but the sum waits for the fourth, 其他费用.
    QCOMPARE(loss->text(), QString());
    type(edit(page, QStringLiteral("其他费用")), QStringLiteral("50.25"));
    // 100 + 100 + 100 + 50.25 = 350.25.
    QCOMPARE(loss->text(), QStringLiteral("350.25"));
    type(edit(page, QStringLiteral("保险赔偿")), QStringLiteral("300"));
    // 350.25 - 300 = 50.25; the difference takes the computed sum as its first input.
    QCOMPARE(uncovered->text(), QStringLiteral("50.25"));
    QTest::keyClicks(uncovered, QStringLiteral("9"));
    QCOMPARE(uncovered->text(), QStringLiteral("50.25")); // typed over, replaced at once
    // A total typed by hand drives the difference too: 400 - 300 = 100.00. The parts still add up
    // to 350.25, yet the typed 400 is what gets stored, as the query below shows.
    type(loss, QStringLiteral("400"));
    QCOMPARE(uncovered->text(), QStringLiteral("100.00"));
    page->plateField()->setEditText(QStringLiteral("京Q2"));
    edit(page, QStringLiteral("肇事人"))->setText(QStringLiteral("李四"));
    edit(page, QStringLiteral("事故描述"))->setText(QStringLiteral("刮擦"));
    edit(page, QStringLiteral("事发地点"))->setText(QStringLiteral("路口"));
    date(page, QStringLiteral("事发日期"))->setValue(QDate(2025, 2, 3));
    accident.action(RegisterForm::Save)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据成功保存！"));
    QCOMPARE(db.scalar(QStringLiteral("select 损失总额 from 事故登记")).toDouble(), 400.0);
    // Browsing shows the stored totals; 修改 empties them until an amount is touched again.
    QCOMPARE(loss->text(), QStringLiteral("400.00"));
    accident.action(RegisterForm::Edit)->trigger();
    QCOMPARE(loss->text(), QString());
    QCOMPARE(uncovered->text(), QString());
    QCOMPARE(page->plateField()->currentText(), QStringLiteral("京Q2"));
    accident.action(RegisterForm::Save)->trigger();
    // The emptied total counts as not entered, so saving straight after 修改 is refused.
    QCOMPARE(messages.lastText(), QStringLiteral("请您输入损失总额！"));
    type(edit(page, QStringLiteral("车损费")), QStringLiteral("200"));
    // Touching one part brings back both totals from the stored ones: 200 + 100 + 100 + 50.25 =
    // 450.25, and less 300 that leaves 150.25.
    QCOMPARE(loss->text(), QStringLiteral("450.25"));
    QCOMPARE(uncovered->text(), QStringLiteral("150.25"));
    accident.action(RegisterForm::Save)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据修改成功！"));
    QCOMPARE(db.scalar(QStringLiteral("select 保外差额 from 事故登记")).toDouble(), 150.25);

    // The fuel register empties its plate on every change of state; its total follows at once.
    db.exec(QStringLiteral("insert into 加油登记 (车牌号, 燃油类型, 油料单价, 加油量, 总费用, 登记日期, 加油日期) "
                           "values ('京Q1', '93号', 8, 30, 240, '2025-01-01', '2025-01-01')"));
    Tfrmoil fuel;
    EventRegisterPage *fuelPage = fuel.page();
    fuel.show();
    QCOMPARE(fuelPage->plateField()->currentText(), QStringLiteral("京Q1"));
    fuel.action(RegisterForm::Edit)->trigger();
    QCOMPARE(fuelPage->plateField()->currentText(), QString());
    // 8 × 30 = 240.00 is there right after 修改, whereas the accident register left its totals
    // empty.
    QCOMPARE(edit(fuelPage, QStringLiteral("总费用"))->text(), QStringLiteral("240.00"));
    // The vehicle box is emptied along with the plate it follows.
    QCOMPARE(fuelPage->vehicleBox()->valueText(QStringLiteral("车名")), QString());
    fuel.action(RegisterForm::Save)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("请您输入维修车辆的车牌号！"));
    fuel.action(RegisterForm::Cancel)->trigger();
    QVERIFY(fuel.isBrowsing());
    // 取消 shows the stored row again, and the plate comes back with it.
    QCOMPARE(fuelPage->plateField()->currentText(), QStringLiteral("京Q1"));
}

// Follows the violation counters of vehicle and driver through a store, a correction, a move to
// another vehicle and driver, and a deletion, then the accident counters. The steps build on each
// other, so an expected number depends on everything stored before it.
void TestEventRegisters::countersRise()
{
    ENGINE_DB(db);
    addVehicle(db, QStringLiteral("京R1"));
    addVehicle(db, QStringLiteral("京R2"));
    const QString r1Violations = QStringLiteral("select 违规次数 from 车辆档案 where 车牌号 = '京R1'");
    // Two drivers share the name 张三, to show that a violation counts on one of them and not on
    // both.
    for (const char *name : {"张三", "张三", "李四"})
        db.exec(QStringLiteral("insert into 司机档案 (姓名) values (?)"), {QString::fromUtf8(name)});
    // The driver with the lower ID is the one expected to get the count.
    const QVariant firstZhang = db.scalar(QStringLiteral("select min(ID) from 司机档案 where 姓名 = '张三'"));
    const QVariant secondZhang = db.scalar(QStringLiteral("select max(ID) from 司机档案 where 姓名 = '张三'"));
    ScriptedMessages messages;
    {
        Tfrmpeccancy form;
        EventRegisterPage *page = form.page();
        form.show();
        form.action(RegisterForm::Add)->trigger();
        fillViolation(page, QStringLiteral("京R1"), QStringLiteral("张三"));
        form.action(RegisterForm::Save)->trigger();
        QCOMPARE(counter(db, r1Violations), 1LL);
        QCOMPARE(counter(db, QStringLiteral("select 违章次数 from 司机档案 where ID = ?"), {firstZhang}), 1LL);
        QCOMPARE(counter(db, QStringLiteral("select 违章次数 from 司机档案 where ID = ?"), {secondZhang}), 0LL);
        // A correction that keeps the vehicle and the driver does not count again.
        form.action(RegisterForm::Edit)->trigger();
        edit(page, QStringLiteral("处理结果"))->setText(QStringLiteral("已缴纳"));
        form.action(RegisterForm::Save)->trigger();
        QCOMPARE(messages.lastText(), QStringLiteral("数据修改成功！"));
        QCOMPARE(counter(db, r1Violations), 1LL);
        QCOMPARE(counter(db, QStringLiteral("select 违章次数 from 司机档案 where ID = ?"), {firstZhang}), 1LL);
        // One that moves the record to another vehicle and driver moves the count with it.
        form.action(RegisterForm::Edit)->trigger();
        page->plateField()->setEditText(QStringLiteral("京R2"));
        edit(page, QStringLiteral("责任人"))->setText(QStringLiteral("李四"));
        form.action(RegisterForm::Save)->trigger();
        QCOMPARE(messages.lastText(), QStringLiteral("数据修改成功！"));
        // The move takes the count from 京R1 and 张三, 1 to 0, and gives it to 京R2 and 李四, 0 to 1.
        QCOMPARE(counter(db, r1Violations), 0LL);
        QCOMPARE(counter(db, QStringLiteral("select 违规次数 from 车辆档案 where 车牌号 = '京R2'")), 1LL);
        QCOMPARE(counter(db, QStringLiteral("select 违章次数 from 司机档案 where ID = ?"), {firstZhang}), 0LL);
        QCOMPARE(counter(db, QStringLiteral("select 违章次数 from 司机档案 where 姓名 = '李四'")), 1LL);
        // A counter already at nothing is not lowered below 0.
        db.exec(QStringLiteral("update 车辆档案 set 违规次数 = null where 车牌号 = '京R2'"));
        // This move lowers 京R2, whose counter is now null, and raises 京R1 from 0 to 1. counter()
        // reads null as 0, so the check rules out -1 but does not tell null from 0.
        form.action(RegisterForm::Edit)->trigger();
        page->plateField()->setEditText(QStringLiteral("京R1"));
        form.action(RegisterForm::Save)->trigger();
        QCOMPARE(counter(db, QStringLiteral("select 违规次数 from 车辆档案 where 车牌号 = '京R2'")), 0LL);
        QCOMPARE(counter(db, r1Violations), 1LL);
        // The driver was not changed in this move, so the sum over all drivers stays at 1.
        QCOMPARE(counter(db, QStringLiteral("select sum(违章次数) from 司机档案")), 1LL);
        // Nobody of that name: only the vehicle counts; an empty counter counts from 0.
        db.exec(QStringLiteral("update 车辆档案 set 违规次数 = null"));
        form.action(RegisterForm::Add)->trigger();
        fillViolation(page, QStringLiteral("京R1"), QStringLiteral("王五"));
        form.action(RegisterForm::Save)->trigger();
        QCOMPARE(counter(db, r1Violations), 1LL);
        // 王五 has no driver record, so the 1 still belongs to 李四.
        QCOMPARE(counter(db, QStringLiteral("select sum(违章次数) from 司机档案")), 1LL);
        // Deleting never lowers a counter.
        messages.answers = {true};
        form.action(RegisterForm::Delete)->trigger();
        QCOMPARE(messages.lastText(), QStringLiteral("您确信要是删除此条纪录吗？"));
        // Two violations had been stored, and one of them is left.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from 违章登记")).toLongLong(), 1LL);
        QCOMPARE(counter(db, r1Violations), 1LL);
    }
    Tfrmaccident accident;
    EventRegisterPage *page = accident.page();
    accident.show();
    accident.action(RegisterForm::Add)->trigger();
    page->plateField()->setEditText(QStringLiteral("京R1"));
    // These amounts make both totals appear, 损失总额 as 4 × 10 = 40 and 保外差额 as 40 - 10 = 30; without
    // them the store would be refused.
    for (const char *column : {"车损费", "赔偿金", "罚款金额", "其他费用", "保险赔偿"})
        type(edit(page, QString::fromUtf8(column)), QStringLiteral("10"));
    edit(page, QStringLiteral("肇事人"))->setText(QStringLiteral("李四"));
    edit(page, QStringLiteral("事故描述"))->setText(QStringLiteral("刮擦"));
    edit(page, QStringLiteral("事发地点"))->setText(QStringLiteral("路口"));
    date(page, QStringLiteral("事发日期"))->setValue(QDate(2025, 2, 3));
    accident.action(RegisterForm::Save)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据成功保存！"));
    // Accidents count in 出险次数, on the vehicle and on the driver, and leave the violation counter
    // as it was.
    QCOMPARE(counter(db, QStringLiteral("select 出险次数 from 车辆档案 where 车牌号 = '京R1'")), 1LL);
    QCOMPARE(counter(db, QStringLiteral("select 出险次数 from 司机档案 where 姓名 = '李四'")), 1LL);
    QCOMPARE(counter(db, QStringLiteral("select sum(出险次数) from 司机档案")), 1LL);
    QCOMPARE(counter(db, r1Violations), 1LL);
    // An accident corrected without moving it is not counted again.
    accident.action(RegisterForm::Edit)->trigger();
    edit(page, QStringLiteral("处理结果"))->setText(QStringLiteral("已理赔"));
    // 修改 has emptied the totals, so an amount has to be touched before the correction can be
    // saved: 20 + 10 + 10 + 10 = 50.
    type(edit(page, QStringLiteral("车损费")), QStringLiteral("20"));
    accident.action(RegisterForm::Save)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据修改成功！"));
    QCOMPARE(counter(db, QStringLiteral("select 出险次数 from 车辆档案 where 车牌号 = '京R1'")), 1LL);
    QCOMPARE(counter(db, QStringLiteral("select sum(出险次数) from 司机档案")), 1LL);
}

// Uses an empty repair register to check which actions are open while browsing and while entering,
// first with the operator's right to modify and then without it.
void TestEventRegisters::statesAndRights()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    {
        Tfrmmaintain form;
        // 修改 is open even on an empty list; the list is looked at when the action is triggered.
        QVERIFY(form.action(RegisterForm::Edit)->isEnabled());
        form.action(RegisterForm::Edit)->trigger();
        QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以修改的数据！"));
        QVERIFY(form.isBrowsing());
        messages.clear();
        form.action(RegisterForm::Delete)->trigger();
        // An empty list is reported before any question.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据为空，没有可以删除的数据！")});
        form.action(RegisterForm::Add)->trigger();
        QVERIFY(form.action(RegisterForm::Delete)->isEnabled()); // not switched by the state
        QVERIFY(!form.action(RegisterForm::Add)->isEnabled());
        QVERIFY(form.page()->field(QStringLiteral("维修厂"))->isEnabled());
        // With the grid closed, the current row cannot change under a pending record.
        QVERIFY(!form.page()->grid()->view()->isEnabled());
        form.action(RegisterForm::Cancel)->trigger();
        QVERIFY(!form.page()->field(QStringLiteral("维修厂"))->isEnabled());
        // The cancelled entry left nothing in the table.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from 维修登记")).toLongLong(), 0LL);
    }
    // Set before the form is built. The operator is shared with the tests that run later, so the
    // right is given back at the end.
    Session::currentOperator().maymodify = false;
    Tfrmmaintain form;
    QVERIFY(!form.action(RegisterForm::Edit)->isEnabled());
    QVERIFY(!form.action(RegisterForm::Delete)->isEnabled());
    // Entering is still allowed without the right, and the change of state must not open 修改 or 删除.
    form.action(RegisterForm::Add)->trigger();
    QVERIFY(!form.action(RegisterForm::Edit)->isEnabled());
    QVERIFY(!form.action(RegisterForm::Delete)->isEnabled());
    Session::currentOperator().maymodify = true;
}

// Checks the query windows of violations and accidents: what they show at first, which actions
// they offer, and how their columns and footers follow the register's description.
void TestEventRegisters::detailQuery()
{
    ENGINE_DB(db);
    db.exec(QStringLiteral("insert into 违章登记 (车牌号, 原因, 罚款金额) values ('京S1', '超速', 100)"));
    db.exec(QStringLiteral("insert into 违章登记 (车牌号, 原因, 罚款金额) values ('京S2', '闯红灯', 50)"));
    db.exec(QStringLiteral("insert into 事故登记 (车牌号, 车损费) values ('京S1', 10)"));
    ScriptedMessages messages;
    Tfrmpeccancyfind query;
    QCOMPARE(query.windowTitle(), QStringLiteral("违章明细查询"));
    // Two violations are stored, but the query opens without listing them; they appear with 显示全部.
    QCOMPARE(query.grid()->totalRows(), 0LL);
    for (ListForm::Command hidden : {ListForm::Add, ListForm::Edit, ListForm::Delete})
        QVERIFY(!query.action(hidden)->isVisible());
    QCOMPARE(query.action(ListForm::Refresh)->text(), QStringLiteral("显示全部"));
    // Triggered while the list is still empty, so that the export has nothing to write and warns
    // instead.
    query.action(ListForm::Excel)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以导出的数据！"));
    QCOMPARE(messages.lastKind(), Messages::Warning);
    query.action(ListForm::Refresh)->trigger();
    QCOMPARE(query.grid()->totalRows(), 2LL);
    QCOMPARE(query.grid()->footerText(QStringLiteral("登记编号")), QStringLiteral("记录总数:2"));
    // 100 + 50 = 150.00.
    QCOMPARE(query.grid()->footerText(QStringLiteral("罚款金额")), QStringLiteral("总计:150.00元"));
    // The grid shows the register's columns in its own order.
    const QHeaderView *header = query.grid()->view()->horizontalHeader();
    // logicalIndex turns a position on the screen into the model's column. Counted from 0, the
    // register's gridColumns have 车牌号 at 1 and 原因 at 5, wherever the statement selects them.
    QCOMPARE(header->logicalIndex(1), query.grid()->columnOf(QStringLiteral("车牌号")));
    QCOMPARE(header->logicalIndex(5), query.grid()->columnOf(QStringLiteral("原因")));
    QVERIFY(!query.grid()->view()->isColumnHidden(query.grid()->columnOf(QStringLiteral("备注"))));
    // 操作员 is in the model but not among the gridColumns, so it has to be hidden.
    QVERIFY(query.grid()->view()->isColumnHidden(query.grid()->columnOf(QStringLiteral("操作员"))));

    Tfrmaccidentfind accidents;
    accidents.action(ListForm::Refresh)->trigger();
    QCOMPARE(accidents.grid()->totalRows(), 1LL);
    // The accident grid has no footer for 车损费, so the text is empty although the row holds 10.
    QCOMPARE(accidents.grid()->footerText(QStringLiteral("车损费")), QString());
}

// Checks the printed form of three registers, whose layouts differ, and then the way from 打印 to
// the preview. A query lists nothing until 显示全部, so Refresh comes before report().
void TestEventRegisters::printedLists()
{
    ENGINE_DB(db);
    db.exec(QStringLiteral("insert into 加油登记 (车牌号, 燃油类型, 油料单价, 加油量, 总费用, 登记日期) "
                           "values ('京W1', '93号', 7.45, 40, 298, ?)"),
            {Session::bast().dateValue(QDate(2025, 4, 1))});
    db.exec(QStringLiteral("insert into 违章登记 (车牌号, 原因) values ('京W1', '超速')"));
    db.exec(QStringLiteral("insert into 事故登记 (车牌号, 肇事人, 车损费, 备注) values ('京W1', '张三', 12.5, '已修')"));
    db.exec(QStringLiteral("insert into 事故登记 (车牌号, 肇事人) values ('京W2', '李四')"));

    Tfrmoilfind fuel;
    fuel.action(ListForm::Refresh)->trigger();
    ReportDocument document = fuel.report();
    QCOMPARE(document.title, QStringLiteral("车辆加油记录"));
    ReportPage page = document.pages.first();
    // The headings are the report's own wording: 编号 and 加油车辆 stand there, not the column names
    // 登记编号 and 车牌号.
    QCOMPARE(page.texts(QStringLiteral("heading")),
             QStringList({QStringLiteral("编号"), QStringLiteral("登记日期"), QStringLiteral("加油日期"),
                          QStringLiteral("加油车辆"), QStringLiteral("燃油类型"), QStringLiteral("加油量"),
                          QStringLiteral("油料单价"), QStringLiteral("总费用"), QStringLiteral("负责人"),
                          QStringLiteral("操作员")}));
    const QStringList cells = page.texts(QStringLiteral("cell"));
    QVERIFY(cells.contains(QStringLiteral("京W1")));
    // Amounts print with two decimals: the stored 298 becomes 298.00.
    QVERIFY(cells.contains(QStringLiteral("298.00")));
    QVERIFY(cells.contains(QStringLiteral("2025-04-01")));
    QCOMPARE(page.texts(QStringLiteral("pageHeader")),
             QStringList{QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    QCOMPARE(page.texts(QStringLiteral("pageFooter")), QStringList{QStringLiteral("第1页")});

    // The violation list has no page footer.
    Tfrmpeccancyfind violations;
    violations.action(ListForm::Refresh)->trigger();
    page = violations.report().pages.first();
    // Position 6, counted from 0, in the report line of peccancyRegister(). The padded heading is
    // printed, not the column name 原因.
    QCOMPARE(page.texts(QStringLiteral("heading")).at(6), QStringLiteral("原   因"));
    QVERIFY(page.texts(QStringLiteral("pageFooter")).isEmpty());

    // Accidents print two lines a row, under "打印时间：".
    Tfrmaccidentfind accidents;
    accidents.action(ListForm::Refresh)->trigger();
    page = accidents.report().pages.first();
    const QStringList headings = page.texts(QStringLiteral("heading"));
    // Nine columns, each with a heading of two lines joined by a line break, the upper for the
    // first printed line and the lower for the second.
    QCOMPARE(headings.size(), 9);
    QCOMPARE(headings.first(), QStringLiteral("肇事车牌\n登记编号"));
    // The last column has no heading on its first line, so the text begins with the line break.
    QCOMPARE(headings.last(), QStringLiteral("\n处理结果"));
    // Read from the table instead of assumed, so the test does not depend on where an engine
    // starts numbering.
    const QString firstId = db.scalar(QStringLiteral("select min(登记编号) from 事故登记")).toString();
    QCOMPARE(page.texts(QStringLiteral("cell")).first(), QStringLiteral("京W1\n") + firstId);
    // The upper line holds 肇事人 and the lower 车损费, where 12.5 prints as 12.50.
    QVERIFY(page.texts(QStringLiteral("cell")).contains(QStringLiteral("张三\n12.50")));
    // Two accidents in nine columns make 18 cells; a cell counts once although it holds two lines.
    QCOMPARE(page.texts(QStringLiteral("cell")).size(), 18);
    QVERIFY(page.texts(QStringLiteral("pageHeader")).first().startsWith(QStringLiteral("打印时间：")));

    // 打印 shows the list in the preview.
    QString previewed;
    // Receives the dialog instead of showing it. For a dialog other than the preview the cast
    // gives nullptr and `previewed` stays empty, so the comparison below fails.
    ScriptedForms forms([&previewed](QDialog *dialog) {
        if (auto *preview = qobject_cast<ReportPreview *>(dialog))
            previewed = preview->document().title;
        return int(QDialog::Rejected);
    });
    accidents.action(ListForm::Print)->trigger();
    QCOMPARE(previewed, QStringLiteral("出险记录"));
}

QTEST_MAIN(TestEventRegisters)
#include "tst_eventregisters.moc"
