/*
 * Runs the profit form on a small prepared shop and checks its list, chart, printout and the
 * refusal of a reversed range. The steps share one form and one message recorder, so their order
 * matters: the refusal comes last and is checked against the list left by the successful run.
 */
#include "accounts.h"
#include "carcostdlg.h"
#include "enginedb.h"
#include "formservice.h"
#include "messages.h"
#include "onaccount.h"
#include "profitdlg.h"
#include "profitshop.h"
#include "session.h"
#include "settlement.h"
#include "statchart.h"
#include "vehicleprofit.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// The profit form on a small shop: its list, chart and print.
class TestProfitForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this first and then runs the test once for each row added here.
    void formListsChartsAndPrints_data() { EngineDb::addRows(); }
    void formListsChartsAndPrints();
};

void TestProfitForm::formListsChartsAndPrints()
{
    ENGINE_DB(db);
    handShop(db);
    ScriptedMessages messages;
    Tfrmprofit form;
    form.setRange(may.first, may.last);
    QVERIFY(form.sumprofits());
    QTreeWidget *list = form.list();
    // Four vehicles, then the totals.
    QCOMPARE(list->topLevelItemCount(), 5);
    // The order is by profit, highest first, so the row numbers below depend on the figures of the
    // shop.
    QCOMPARE(list->topLevelItem(0)->text(Tfrmprofit::PlateColumn), QStringLiteral("京B2"));
    QCOMPARE(list->topLevelItem(0)->text(Tfrmprofit::ProfitColumn), QStringLiteral("150.0"));
    QCOMPARE(list->topLevelItem(1)->text(Tfrmprofit::PlateColumn), QStringLiteral("京D4"));
    QCOMPARE(list->topLevelItem(1)->text(Tfrmprofit::ExtraColumn), QStringLiteral("40.0"));
    QCOMPARE(list->topLevelItem(1)->text(Tfrmprofit::AccidentColumn), QStringLiteral("0.0"));
    // Three hours: under a day, no profit per day.
    QCOMPARE(list->topLevelItem(1)->text(Tfrmprofit::DaysColumn), QStringLiteral("0.1"));
    // Three hours are 0.125 days, shown as 0.1; dividing by that would blow a small profit up to a
    // large daily one.
    QCOMPARE(list->topLevelItem(1)->text(Tfrmprofit::PerDayColumn), QStringLiteral("—"));
    QCOMPARE(list->topLevelItem(2)->text(Tfrmprofit::ProfitColumn), QStringLiteral("-100.5"));
    // Fits two days: -100.5 / 2 = -50.25, shown with one decimal as -50.3.
    QCOMPARE(list->topLevelItem(2)->text(Tfrmprofit::PerDayColumn), QStringLiteral("-50.3"));
    // The mark is given even though there are fewer than ten vehicles, but not to the most
    // profitable one.
    QCOMPARE(list->topLevelItem(2)->text(Tfrmprofit::MarkColumn), QStringLiteral("后十名"));
    QCOMPARE(list->topLevelItem(0)->text(Tfrmprofit::MarkColumn), QString());
    QCOMPARE(list->topLevelItem(4)->text(Tfrmprofit::RentColumn), QStringLiteral("1335.0"));
    QCOMPARE(list->topLevelItem(4)->text(Tfrmprofit::ExtraColumn), QStringLiteral("40.0"));
    // 150.0 + 95.0 - 100.5 - 180.0 = -35.5, which leaves 95.0 as the profit of 京D4.
    QCOMPARE(list->topLevelItem(4)->text(Tfrmprofit::ProfitColumn), QStringLiteral("-35.5"));
    // The totals row gets no bar. The form is never shown here, yet bars() has the values, as
    // setBars() stores them before any drawing.
    QCOMPARE(form.chart()->bars().size(), 4);
    QCOMPARE(form.chart()->bars().last().first, QStringLiteral("京C3"));
    QCOMPARE(form.chart()->bars().last().second, -180.0);
    // The form says on which basis the rent is counted.
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("basisText"))->text(), VehicleProfit::rentBasisText());
    QVERIFY(VehicleProfit::rentBasisText().contains(QStringLiteral("账目统计")));

    const ReportDocument report = form.report();
    QCOMPARE(report.orientation, QPageLayout::Landscape);
    const QStringList texts = report.texts();
    QVERIFY(texts.contains(QStringLiteral("单车利润统计")));
    QVERIFY(texts.contains(QStringLiteral("京A1")));
    QVERIFY(texts.contains(QStringLiteral("额外支出")));
    QVERIFY(texts.contains(QStringLiteral("-35.5")));
    QVERIFY(texts.contains(VehicleProfit::rentBasisText()));
    // Checked before the refusal below, which adds the one message expected there.
    QVERIFY(messages.shown.isEmpty());

    // An empty range of days is refused before anything is read.
    form.setRange(QDate(2024, 6, 1), QDate(2024, 5, 1));
    QVERIFY(!form.sumprofits());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("开始日期不能晚于结束日期！")});
    // The refused run leaves the earlier four vehicles and totals in place.
    QCOMPARE(list->topLevelItemCount(), 5);
}

QTEST_MAIN(TestProfitForm)
#include "tst_profitform.moc"
