/*
 * Drives the insurance entry form and the insurance list against a real database, checking message
 * texts, focus, stored rows and displayed values. Each test runs once per row that
 * EngineDb::addRows() supplies, inserts the vehicles it needs, then calls the forms directly or
 * triggers their actions. A ScriptedMessages object set up before the forms gives access to the
 * texts they report. Both tests are sequences in which later checks depend on rows and form
 * contents left by earlier steps, so reordering or inserting statements changes the expected
 * counts.
 */
#include "datefield.h"
#include "enginedb.h"
#include "formservice.h"
#include "insuranceadlg.h"
#include "insurancedlg.h"
#include "messages.h"
#include "session.h"
#include "vehiclebox.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Fills the five fields checked before the dates and leaves both dates untouched, which the save
// without dates below relies on. The casts are unchecked, so the columns named here must be backed
// by line edits.
void fillPolicy(Tfrminsurancea &form, const QString &plate)
{
    form.plateField()->setEditText(plate);
    static_cast<QLineEdit *>(form.field(QStringLiteral("保单号")))->setText(QStringLiteral("PDAA2025"));
    static_cast<QLineEdit *>(form.field(QStringLiteral("保险类型")))->setText(QStringLiteral("交强险"));
    static_cast<QLineEdit *>(form.field(QStringLiteral("投保金额")))->setText(QStringLiteral("200000"));
    static_cast<QLineEdit *>(form.field(QStringLiteral("交纳保金")))->setText(QStringLiteral("950.5"));
}

// Also an unchecked cast: pass only a column whose widget is a DateField.
DateField *dateOf(Tfrminsurancea &form, const QString &column) { return static_cast<DateField *>(form.field(column)); }

} // namespace

class TestInsurance : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its _data slot by name, so the two must be renamed together.
    void saveRules_data() { EngineDb::addRows(); }
    void saveRules();
    void listAndVehicleBox_data() { EngineDb::addRows(); }
    void listAndVehicleBox();
};

void TestInsurance::saveRules()
{
    ENGINE_DB(db);
    // Inserted before the form is built, so that the plate list holds exactly one entry.
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号) values ('京U1')"));
    ScriptedMessages messages;
    Tfrminsurancea form;
    form.setMode(QStringLiteral("append"));
    QCOMPARE(form.windowTitle(), QStringLiteral("车辆保险录入"));
    QCOMPARE(form.plateField()->count(), 1);
    form.show();
    // The checks in order; only 保存继续 asks for the period of cover.
    const QList<QPair<QWidget *, QString>> order{
        {form.plateField(), QStringLiteral("请您填写投保车辆车牌号！")},
        {form.field(QStringLiteral("保单号")), QStringLiteral("请您填写保单号！")},
        {form.field(QStringLiteral("保险类型")), QStringLiteral("请您填写保险类型！")},
        {form.field(QStringLiteral("投保金额")), QStringLiteral("请您填写投保金额！")},
        {form.field(QStringLiteral("交纳保金")), QStringLiteral("请您填写交纳的保金额！")},
    };
    // Each pass expects the first unfilled field to stop the save. With i = 0 the form is empty
    // and the plate fails; the pass then fills everything and clears fields 1 to 4, so at i = 1
    // only the plate is set and 保单号 fails. The last pass clears nothing, leaving just the dates
    // missing.
    for (int i = 0; i < order.size(); ++i) {
        QVERIFY(!form.save(true));
        QCOMPARE(messages.lastText(), order[i].second);
        // focusWidget() asks the form for its own focus child, so the comparison does not need the
        // window to be active.
        QCOMPARE(form.focusWidget(), order[i].first);
        fillPolicy(form, QStringLiteral("京U1"));
        // Undo every field after this one, so that the next check is the one that fails.
        for (int later = i + 1; later < order.size(); ++later) {
            // The plate is a combo box and the other entries are line edits, hence the two ways of
            // clearing.
            if (auto *pick = qobject_cast<QComboBox *>(order[later].first))
                pick->setEditText(QString());
            else
                static_cast<QLineEdit *>(order[later].first)->clear();
        }
    }
    QVERIFY(!form.save(true));
    QCOMPARE(messages.lastText(), QStringLiteral("请您填写投保日期！"));
    QCOMPARE(form.focusWidget(), form.field(QStringLiteral("投保日期")));
    dateOf(form, QStringLiteral("投保日期"))->setValue(QDate(2025, 1, 1));
    QVERIFY(!form.save(true));
    QCOMPARE(messages.lastText(), QStringLiteral("请您填写停保日期！"));
    // None of the refused saves may have left a row behind.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆保险")).toLongLong(), 0LL);
    dateOf(form, QStringLiteral("停保日期"))->setValue(QDate(2025, 12, 31));
    // Everything is now filled, so only the vehicle lookup can refuse. The message shows the plate
    // without its surrounding spaces.
    form.plateField()->setEditText(QStringLiteral(" 京U9 "));
    QVERIFY(!form.save(true));
    QCOMPARE(messages.lastText(), QStringLiteral("车辆档案里尚未发现车牌号为[京U9]的车辆，请您查验车牌号是否输入正确"
                                                 "，若尚未对此车进行档案录入，请您先在车辆档案管理中对该车进行录入！"));
    // The same padding around a registered plate is accepted, and the trimmed plate is what gets
    // stored.
    form.plateField()->setEditText(QStringLiteral(" 京U1 "));
    QVERIFY(form.save(true));
    QCOMPARE(db.scalar(QStringLiteral("select 上保车辆 from 车辆保险")).toString(), QStringLiteral("京U1"));
    QCOMPARE(db.scalar(QStringLiteral("select 交纳保金 from 车辆保险")).toDouble(), 950.5);
    // Ready for the next policy, the plate emptied and focused.
    QCOMPARE(form.plateField()->currentText(), QString());
    QCOMPARE(form.focusWidget(), form.plateField());
    // The dates must be empty here, or the next policy would not test saving without them.
    QVERIFY(dateOf(form, QStringLiteral("投保日期"))->isEmpty());

    // 保存退出 stores a policy without its dates.
    fillPolicy(form, QStringLiteral("京U1"));
    // Drops the earlier texts, so an empty list afterwards proves that this save reported nothing.
    messages.clear();
    QVERIFY(form.save(false));
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆保险")).toLongLong(), 2LL);
    // The highest ID picks the second policy; the first one has both dates.
    QVERIFY(db.scalar(QStringLiteral("select 投保日期 from 车辆保险 where ID = (select max(ID) from 车辆保险)")).isNull());

    // Editing: 保存 without dates is allowed too, and reports the change.
    const QVariant key = db.scalar(QStringLiteral("select max(ID) from 车辆保险"));
    Tfrminsurancea edit;
    edit.setMode(QStringLiteral("edit"), key);
    QCOMPARE(edit.windowTitle(), QStringLiteral("车辆保险修改"));
    QCOMPARE(edit.plateField()->currentText(), QStringLiteral("京U1"));
    QCOMPARE(edit.saveExitButton()->text(), QStringLiteral("保存"));
    static_cast<QLineEdit *>(edit.field(QStringLiteral("保险类型")))->setText(QStringLiteral("商业险"));
    QVERIFY(edit.save(false));
    QCOMPARE(messages.lastText(), QStringLiteral("数据修改成功！"));
    QCOMPARE(db.scalar(QStringLiteral("select 保险类型 from 车辆保险 where ID = ?"), {key}).toString(), QStringLiteral("商业险"));
}

void TestInsurance::listAndVehicleBox()
{
    ENGINE_DB(db);
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 行驶证号, 发动机号, 车型, 车名, 颜色, 出厂日期, 里程) "
                           "values ('京V1', 'XS9', 'FD7', '轿车', '捷达', '白', ?, 12345.6)"),
            {Session::bast().dateValue(QDate(2020, 3, 4))});
    // P1 belongs to the registered vehicle and P2 to a plate absent from 车辆档案. Their premiums,
    // 100.5 and 200, give the footer total of 300.50.
    db.exec(QStringLiteral("insert into 车辆保险 (上保车辆, 保单号, 投保金额, 交纳保金) values ('京V1', 'P1', 1000, 100.5)"));
    db.exec(QStringLiteral("insert into 车辆保险 (上保车辆, 保单号, 投保金额, 交纳保金) values ('京V0', 'P2', 2000, 200)"));
    ScriptedMessages messages;
    Tfrminsurance list;
    QCOMPARE(list.windowTitle(), QStringLiteral("车辆保险登记"));
    QCOMPARE(list.action(ListForm::Refresh)->text(), QStringLiteral("显示全部"));
    QCOMPARE(list.grid()->footerText(QStringLiteral("ID")), QStringLiteral("记录总数: 2"));
    QCOMPARE(list.grid()->footerText(QStringLiteral("交纳保金")), QStringLiteral("总计: 300.50元"));
    VehicleBox *box = list.vehicleBox();
    QCOMPARE(box->valueText(QStringLiteral("车名")), QStringLiteral("捷达"));
    QCOMPARE(box->valueText(QStringLiteral("出厂日期")), QStringLiteral("2020-03-04"));
    // The mileage is shown rounded to whole kilometres: 12345.6 becomes 12346.
    QCOMPARE(box->valueText(QStringLiteral("里程")), QStringLiteral("12346公里"));
    // A policy whose vehicle is no longer registered still lists.
    QVERIFY(list.grid()->selectRow(QStringLiteral("保单号"), QStringLiteral("P2")));
    QCOMPARE(box->valueText(QStringLiteral("车牌号")), QString());
    QCOMPARE(box->valueText(QStringLiteral("出厂日期")), QStringLiteral("?"));
    QCOMPARE(box->valueText(QStringLiteral("里程")), QStringLiteral("?"));

    messages.answers = {true};
    // P2 is still the selected row, so it is the one deleted. P1 remains, and the vehicle box must
    // follow to its car.
    list.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("您确信要删除此条记录吗？"));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆保险")).toLongLong(), 1LL);
    QCOMPARE(box->valueText(QStringLiteral("车名")), QStringLiteral("捷达"));
    // The first of these two deletes removes P1, the second finds the list empty and reports that
    // instead of asking.
    list.action(ListForm::Delete)->trigger();
    list.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以删除的数据！"));
    list.action(ListForm::Edit)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以修改的数据！"));
    QCOMPARE(box->valueText(QStringLiteral("车名")), QString());

    // The table is empty by now, so the query form needs a new policy, added before it is built,
    // to have a row to report.
    db.exec(QStringLiteral("insert into 车辆保险 (上保车辆, 保单号, 投保金额, 交纳保金) values ('京V1', 'P3', 1000, 100.5)"));
    Tfrminsurance query(nullptr, Tfrminsurance::Query);
    QCOMPARE(query.windowTitle(), QStringLiteral("车辆保险查询"));
    for (ListForm::Command hidden : {ListForm::Add, ListForm::Edit, ListForm::Delete})
        QVERIFY(!query.action(hidden)->isVisible());
    // This form is never shown, so isVisible() would be false for the box in either case;
    // isHidden() tells whether it was hidden itself.
    QVERIFY(query.vehicleBox()->isHidden());
    ReportDocument document = query.report();
    QCOMPARE(document.title, QStringLiteral("车辆保险"));
    const ReportPage page = document.pages.first();
    QCOMPARE(page.texts(QStringLiteral("heading")),
             QStringList({QStringLiteral("保单号"), QStringLiteral("保险类型"), QStringLiteral("投保金额"),
                          QStringLiteral("交纳保金"), QStringLiteral("投保日期"), QStringLiteral("停保日期"),
                          QStringLiteral("上保车辆"), QStringLiteral("备注")}));
    // Amounts are printed with two decimals, so 100.5 appears as 100.50.
    QVERIFY(page.texts(QStringLiteral("cell")).contains(QStringLiteral("100.50")));
    QCOMPARE(page.texts(QStringLiteral("pageFooter")), QStringList{QStringLiteral("第1页")});
}

// Supplies main() with the application object that widgets require. The moc include has to follow
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestInsurance)
#include "tst_insurance.moc"
