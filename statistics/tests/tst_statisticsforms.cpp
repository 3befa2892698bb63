/*
 * Drives the statistics dialogs through their widgets and checks what the user would see: message
 * texts, grid values, chart bars, printed texts and stored rows. The form tests open a database
 * first, seed it by plain SQL and only then build the form, because some forms fill their pick
 * lists or grids while being set up. Expected figures are worked out by hand from the seeded rows,
 * so changing one insert usually changes several comparisons further down. ScriptedMessages takes
 * the place of message boxes and its answers must be set before the call that asks; ScriptedForms
 * does the same for nested dialogs, handing each to a callback.
 */
#include "accountdlg.h"
#include "carcostdlg.h"
#include "commands.h"
#include "datagrid.h"
#include "datefield.h"
#include "enginedb.h"
#include "excelio.h"
#include "formservice.h"
#include "messages.h"
#include "othermoneydlg.h"
#include "rankingform.h"
#include "session.h"
#include "statchart.h"
#include "statisticscommands.h"
#include "xlsxsheet.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QValueAxis>

// The statistics forms, driven through their widgets, on both engines.
class TestStatisticsForms : public QObject
{
    Q_OBJECT

private slots:
    // Replaces the opener for the whole run with one that launches nothing and reports success, so
    // the export in carCostsListPrintAndExport() needs no spreadsheet program on the machine.
    void initTestCase() { TExcelIo::setOpener([](const QString &) { return true; }); }
    void commandsRegistered();
    void chartKeepsEveryBar();
    void amountMustBeANumber_data();
    void amountMustBeANumber();
    // Qt Test calls a slot ending in _data before the test of the same name and repeats that test
    // for each row it adds, so the body below runs once per engine row.
    void entryStoresAndGoesOn_data() { EngineDb::addRows(); }
    void entryStoresAndGoesOn();
    void listOffersCommandsByUse_data() { EngineDb::addRows(); }
    void listOffersCommandsByUse();
    void weeklyVehicleRanking_data() { EngineDb::addRows(); }
    void weeklyVehicleRanking();
    void historyRankingChecks_data() { EngineDb::addRows(); }
    void historyRankingChecks();
    void walkinRankingShowsNoAmount_data() { EngineDb::addRows(); }
    void walkinRankingShowsNoAmount();
    void todaysAccounts_data() { EngineDb::addRows(); }
    void todaysAccounts();
    void failedAccountsShowNothing_data() { EngineDb::addRows(); }
    void failedAccountsShowNothing();
    void carCostsListPrintAndExport_data() { EngineDb::addRows(); }
    void carCostsListPrintAndExport();
};

namespace {

// Looks through the whole widget tree for a match on both object name and type; a widget that was
// renamed or changed to another class gives null, and the warning then names it in the test log.
template <typename W>
W *child(QObject *parent, const char *name)
{
    W *w = parent->findChild<W *>(QString::fromLatin1(name));
    if (!w)
        qWarning("no child %s", name);
    return w;
}

// Converts the date through the shared session instead of binding a QDate, so the value has the
// form the session uses for dates. The tests therefore call it only after ENGINE_DB.
QVariant day(const QDate &d) { return Session::bast().dateValue(d); }

// Registers the plate, which a single-vehicle ranking needs: historyRankingChecks() gets an error
// for 京Z9, which has no such record.
void addVehicle(const EngineDb &db, const QString &plate)
{
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态) values (?, ?)"), {plate, QStringLiteral("待租")});
}

// Adds one ranking record; several for the same plate are summed by the form. The date goes in as
// ISO text, not through day().
void addRanking(const EngineDb &db, const QString &plate, const QDate &when, int count, double hours, double rent)
{
    db.exec(QStringLiteral("insert into 租赁排名 (车牌号, 记录日期, 出租次数, 时长, 租金) values (?, ?, ?, ?, ?)"),
            {plate, when.toString(QStringLiteral("yyyy-MM-dd")), count, hours, rent});
}

// The chart's category captions, one per bar shown.
QStringList categoriesOf(StatChart *chart)
{
    // Draws bars still waiting to be drawn, so that the axes read next belong to the latest
    // figures and not to an earlier state of the chart.
    chart->drawPending();
    const QList<QAbstractAxis *> axes = chart->chart()->axes(Qt::Horizontal);
    // Without a category axis the result is an empty list, so a caller's comparison fails with a
    // readable difference instead of crashing.
    auto *axis = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first());
    return axis ? axis->categories() : QStringList();
}

// Null when the chart has no vertical axis or one of another type; weeklyVehicleRanking() checks
// for that before it reads the ticks.
QValueAxis *valueAxisOf(StatChart *chart)
{
    chart->drawPending();
    const QList<QAbstractAxis *> axes = chart->chart()->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
}

// The table name is joined into the statement because SQL cannot bind an identifier as a
// parameter; callers pass fixed names.
qlonglong count(const EngineDb &db, const QString &table)
{
    return db.scalar(QStringLiteral("select count(*) from ") + table).toLongLong();
}

} // namespace

void TestStatisticsForms::commandsRegistered()
{
    // Must run before the lookups, which read the registry this call fills. The keys are UTF-8
    // literals, hence fromUtf8(), and the raw key doubles as the failure text so that a missing
    // command is named.
    registerStatisticsCommands();
    for (const char *key : {"今日账目", "本周账目", "本月账目", "历史账目", "车辆消耗", "本周车辆出租排名", "本月车辆出租排名",
                            "历史车辆出租排名", "本周会员租赁排名", "本月会员租赁排名", "历史会员租赁排名", "本周散客租赁排名",
                            "本月散客租赁排名", "历史散客租赁排名", "额外收支", "额外收支录入", "额外收支查询"})
        QVERIFY2(Commands::has(QString::fromUtf8(key)), key);
}

void TestStatisticsForms::chartKeepsEveryBar()
{
    // Repeated and empty labels would share a category and lose their bars.
    StatChart chart(QStringLiteral("图"));
    // The second 甲 becomes "甲 (2)", the empty label is shown as "3", and "a<b" is escaped because
    // Qt Charts renders axis labels as HTML and would take the "<" for the start of a tag.
    chart.setBars({{QStringLiteral("甲"), 1}, {QStringLiteral("甲"), 2}, {QString(), 3}, {QStringLiteral("a<b"), 4}});
    QCOMPARE(categoriesOf(&chart),
             (QStringList{QStringLiteral("甲"), QStringLiteral("甲 (2)"), QStringLiteral("3"), QStringLiteral("a&lt;b")}));
    QCOMPARE(chart.bars().size(), 4);
}

void TestStatisticsForms::amountMustBeANumber_data()
{
    // Rows stream their values in the order the columns are added here, so a new column must be
    // inserted at the same place in every row below.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("income");
    QTest::addColumn<QString>("message");
    const QString wrong = QStringLiteral("金额填写有误，请您填写正确的金额！");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        // The engine leads the row name, which keeps names distinct between the two passes and
        // shows in a failure which engine was in use. Six cases on two engines make twelve rows.
        const QByteArray e = engine.toLatin1();
        QTest::newRow((e + " two points").constData()) << engine << QStringLiteral("1.2.3") << false << wrong;
        QTest::newRow((e + " letters").constData()) << engine << QStringLiteral("abc") << false << wrong;
        QTest::newRow((e + " a point").constData()) << engine << QStringLiteral(".") << true << wrong;
        // A sign is refused even for a well-formed number: the direction of the money comes from
        // the income or expense button, not from the amount.
        QTest::newRow((e + " negative").constData()) << engine << QStringLiteral("-5") << true << wrong;
        QTest::newRow((e + " empty expense").constData()) << engine << QString() << false << QStringLiteral("请您填写支出金额！");
        // Two spaces count as nothing entered, so the user is asked for the amount instead of
        // being told it is wrong. Only this missing-amount text differs between income and
        // expense; the text for a malformed amount is shared.
        QTest::newRow((e + " blank income").constData()) << engine << QStringLiteral("  ") << true << QStringLiteral("请您填写收入金额！");
    }
}

void TestStatisticsForms::amountMustBeANumber()
{
    ENGINE_DB(db);
    QFETCH(QString, amount);
    QFETCH(bool, income);
    QFETCH(QString, message);
    ScriptedMessages messages;
    Tfrmothermoney form;
    // Simulated clicks need a window that is on screen, and the closing isVisible() check would
    // mean nothing for a form that was not shown.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    child<QRadioButton>(&form, income ? "incomeRadio" : "expenseRadio")->setChecked(true);
    QLineEdit *field = child<QLineEdit>(&form, "amountField");
    field->setText(amount);
    // A valid remark leaves the amount as the only thing to refuse; entryStoresAndGoesOn() shows
    // that a missing remark is refused as well.
    child<QComboBox>(&form, "remarkField")->setEditText(QStringLiteral("过路费"));
    QTest::mouseClick(child<QPushButton>(&form, "saveButton"), Qt::LeftButton);
    // Comparing the whole list proves that exactly one message appeared, not merely that the last
    // one was right. The focus then has to be back on the amount, with no row written.
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(form.focusWidget(), field);
    QCOMPARE(count(db, QStringLiteral("额外收支")), 0);
    QVERIFY(form.isVisible());
}

void TestStatisticsForms::entryStoresAndGoesOn()
{
    ENGINE_DB(db);
    addVehicle(db, QStringLiteral("京A1"));
    // Seeded before the form is built, because the pick lists are checked right after it opens:
    // one preset remark and one vehicle.
    db.exec(QStringLiteral("insert into 收支预制 (收支备注信息) values (?)"), {QStringLiteral("洗车")});
    ScriptedMessages messages;
    Tfrmothermoney form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QComboBox *remark = child<QComboBox>(&form, "remarkField");
    QCOMPARE(remark->count(), 1);
    QCOMPARE(child<QComboBox>(&form, "vehicleField")->count(), 1);
    QCOMPARE(child<DateField>(&form, "dateField")->value(), QDate::currentDate());
    // No remark: nothing is stored.
    child<QLineEdit>(&form, "amountField")->setText(QStringLiteral("35.5"));
    QVERIFY(!form.saveothermoney());
    QCOMPARE(messages.lastText(), QStringLiteral("请您填写备注信息！"));
    // An editable combo box can hand the focus to its inner line edit, so either widget counts as
    // the remark field.
    QVERIFY(form.focusWidget() == remark || form.focusWidget() == remark->lineEdit());
    // An empty date is today; Yes goes on with an emptied form.
    child<DateField>(&form, "dateField")->clearValue();
    // The surrounding spaces here and in the handler name must be gone after saving: the query
    // further down looks for 洗车 and 李四 without them.
    remark->setEditText(QStringLiteral(" 洗车 "));
    child<QLineEdit>(&form, "handlerField")->setText(QStringLiteral(" 李四 "));
    child<QComboBox>(&form, "vehicleField")->setEditText(QStringLiteral("京A1"));
    child<QRadioButton>(&form, "incomeRadio")->setChecked(true);
    // Set before saving, since the question whether to go on is asked inside saveothermoney() and
    // takes its answer from here.
    messages.answers = {true};
    QVERIFY(form.saveothermoney());
    QCOMPARE(messages.lastText(), QStringLiteral("数据保存成功!是否继续操作?"));
    QCOMPARE(count(db, QStringLiteral("额外收支")), 1);
    // One query matches date, kind, handler, remark and vehicle together, so a count of 1 proves
    // that they ended up in the same row and in the right columns. The cleared date has to come
    // back as the current day.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 额外收支 where 日期 = ? and 收支类型 = ? and 经手人 = ? and 备注 = ? and 涉及车辆 = ?"),
                       {day(QDate::currentDate()), QStringLiteral("收入"), QStringLiteral("李四"), QStringLiteral("洗车"), QStringLiteral("京A1")})
                 .toLongLong(),
             1);
    // Compared as Money, so an engine returning 35.50 instead of 35.5 does not fail the test.
    QCOMPARE(Money::fromText(db.scalar(QStringLiteral("select 金额 from 额外收支")).toString()), Money::fromText(QStringLiteral("35.5")));
    QVERIFY(child<QLineEdit>(&form, "amountField")->text().isEmpty());
    QVERIFY(remark->currentText().isEmpty());
    // The chosen kind survives the emptying of the form, so a run of similar entries need not pick
    // it again; amount and remark do not survive.
    QVERIFY(child<QRadioButton>(&form, "incomeRadio")->isChecked());
    QVERIFY(form.isVisible());
    // No closes the form.
    child<QLineEdit>(&form, "amountField")->setText(QStringLiteral("10"));
    // Has to be entered again because the previous save emptied it, and a save without a remark is
    // refused.
    remark->setEditText(QStringLiteral("停车"));
    messages.answers = {false};
    QVERIFY(form.saveothermoney());
    QVERIFY(!form.isVisible());
    QCOMPARE(count(db, QStringLiteral("额外收支")), 2);

    // The preset editor stores on closing; the pick list follows.
    Tfrmothermoney again;
    {
        // Stands in for the user while the editor is open. Other dialogs are answered with 0, so
        // only the preset editor is acted upon.
        ScriptedForms forms([](QDialog *dialog) {
            auto *editor = qobject_cast<Tfrmsoi *>(dialog);
            if (!editor)
                return 0;
            QTableWidget *table = editor->table();
            table->setCurrentCell(0, 0);
            // Pressing Down on the last row is what appends an empty one. The single preset sits
            // in row 0, so item(1, 0) exists only after this key.
            QTest::keyClick(table, Qt::Key_Down);
            table->item(1, 0)->setText(QStringLiteral("过路费"));
            // Closing with Rejected is deliberate: the new preset must be stored even though the
            // dialog was not accepted, which the count of 2 below confirms.
            editor->done(QDialog::Rejected);
            return 0;
        });
        QTest::mouseClick(child<QPushButton>(&again, "presetButton"), Qt::LeftButton);
    }
    QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("remarkField"))->count(), 2);
    QCOMPARE(count(db, QStringLiteral("收支预制")), 2);
}

void TestStatisticsForms::listOffersCommandsByUse()
{
    ENGINE_DB(db);
    db.exec(QStringLiteral("insert into 额外收支 (日期, 收支类型, 金额, 备注) values (?, ?, ?, ?)"),
            {day(QDate(2024, 5, 1)), QStringLiteral("支出"), 20.0, QStringLiteral("旧")});
    // Inserted second but dated a month later; the list is expected to show it in row 0, newest
    // first.
    db.exec(QStringLiteral("insert into 额外收支 (日期, 收支类型, 金额, 备注) values (?, ?, ?, ?)"),
            {day(QDate(2024, 6, 1)), QStringLiteral("收入"), 30.0, QStringLiteral("新")});
    ScriptedMessages messages;
    // The same form class serves two uses. With Query it only shows records, so adding, deleting
    // and editing are hidden; the default use below offers them.
    Tfrmothermoneylist query(nullptr, Tfrmothermoneylist::Query);
    QVERIFY(!query.action(ListForm::Add)->isVisible());
    QVERIFY(!query.action(ListForm::Delete)->isVisible());
    QVERIFY(!query.action(ListForm::Edit)->isVisible());
    QCOMPARE(query.windowTitle(), QStringLiteral("额外收支记录"));

    Tfrmothermoneylist list;
    QVERIFY(list.action(ListForm::Add)->isVisible());
    QVERIFY(list.action(ListForm::Delete)->isVisible());
    QCOMPARE(list.grid()->totalRows(), 2);
    QCOMPARE(list.grid()->value(0, QStringLiteral("备注")).toString(), QStringLiteral("新"));
    QVERIFY(list.report().texts().contains(QStringLiteral("收支报表")));
    // 添加 opens the entry form; the list reloads when it closes.
    {
        // Runs inside the trigger of the add action, fills the entry form and saves. The form
        // closes itself because the question about going on is answered with no.
        ScriptedForms forms([&db](QDialog *dialog) {
            auto *entry = qobject_cast<Tfrmothermoney *>(dialog);
            if (!entry)
                return 0;
            entry->findChild<QLineEdit *>(QStringLiteral("amountField"))->setText(QStringLiteral("5"));
            entry->findChild<QComboBox *>(QStringLiteral("remarkField"))->setEditText(QStringLiteral("加"));
            entry->saveothermoney();
            return 1;
        });
        // Must be set before the trigger, as the question comes up while the nested entry form is
        // still being handled. The two seeded rows plus this entry give 3.
        messages.answers = {false};
        list.action(ListForm::Add)->trigger();
    }
    QCOMPARE(list.grid()->totalRows(), 3);
    // Confirms the deletion question, which takes the list from 3 rows back to 2. The check is on
    // the number of rows, not on which record went.
    messages.answers = {true};
    list.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("您确信要删除此条纪录吗？"));
    QCOMPARE(list.grid()->totalRows(), 2);
}

void TestStatisticsForms::weeklyVehicleRanking()
{
    ENGINE_DB(db);
    const QDate today = QDate::currentDate();
    // The first day of the week, a Sunday, as the label checked below shows. On a Sunday it equals
    // today, and the expected figures still hold.
    const QDate weekStart = StatPeriod::weekformat(today);
    // Vehicle number i gets i rentals, which makes the order known in advance. The number is
    // padded to two digits, so i = 3 gives 京A03.
    for (int i = 1; i <= 12; ++i) {
        addVehicle(db, QStringLiteral("京A%1").arg(i, 2, 10, QLatin1Char('0')));
        addRanking(db, QStringLiteral("京A%1").arg(i, 2, 10, QLatin1Char('0')), weekStart, i, i * 2.5, i * 100.0);
    }
    // These 50 rentals would put 京A01 on top and spoil the footer total if the lower bound of the
    // week were not applied.
    addRanking(db, QStringLiteral("京A01"), weekStart.addDays(-1), 50, 10, 10);   // last week
    addRanking(db, QStringLiteral("京A01"), today, 1, 0.5, 20);                  // half an hour today
    ScriptedMessages messages;
    Tfrmshowgrade form(nullptr, QStringLiteral("本周租赁排名"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("本周租赁排名"));
    // The week is fixed by the caption passed to the form, so the date is shown as a label instead
    // of an input field.
    QVERIFY(!child<DateField>(&form, "startDate")->isVisible());
    QCOMPARE(child<QLabel>(&form, "startLabel")->text(),
             StatPeriod::dayText(weekStart) + QStringLiteral(" (星期日)"));
    // 单车统计 then 全部统计 keeps the week.
    QTest::mouseClick(child<QRadioButton>(&form, "singleRadio"), Qt::LeftButton);
    QVERIFY(child<QComboBox>(&form, "plateField")->isEnabled());
    QTest::mouseClick(child<QRadioButton>(&form, "allRadio"), Qt::LeftButton);
    QVERIFY(!child<QComboBox>(&form, "plateField")->isEnabled());
    QVERIFY(form.period().has_value());
    QCOMPARE(form.period()->first, weekStart);

    QTest::mouseClick(child<QPushButton>(&form, "startButton"), Qt::LeftButton);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(form.grid()->totalRows(), 12);
    QCOMPARE(form.grid()->value(0, QStringLiteral("车牌号")).toString(), QStringLiteral("京A12"));
    // 1 + 2 + … + 12 is 78, and the one rental of today makes 79; last week's 50 are left out.
    QCOMPARE(form.grid()->footerText(QStringLiteral("租赁次数")), QStringLiteral("79"));
    const QList<QPair<QString, double>> &bars = form.chart()->bars();
    // The chart stops at the ten highest while the grid has 12 rows: counts 12 down to 3, ending
    // with 京A03. 京A01 and 京A02 tie at 2, but both fall outside, so their order does not matter
    // here.
    QCOMPARE(bars.size(), 10);
    QCOMPARE(bars.first(), (QPair<QString, double>(QStringLiteral("京A12"), 12.0)));
    QCOMPARE(bars.last().first, QStringLiteral("京A03"));
    QCOMPARE(categoriesOf(form.chart()).size(), 10);
    // Counts on an axis of whole numbers: from 0 in whole steps to a step above the highest.
    QValueAxis *axis = valueAxisOf(form.chart());
    QVERIFY(axis);
    QCOMPARE(axis->tickType(), QValueAxis::TicksDynamic);
    QCOMPARE(axis->min(), 0.0);
    // With a highest bar of 12 the step is 2, and the axis ends one step above it, at 12 + 2 = 14.
    QCOMPARE(axis->tickInterval(), 2.0);
    QCOMPARE(axis->max(), 14.0);
    // Twelve weekly rows and the two extra ones: ranking reads the table and leaves nothing behind
    // in it.
    QCOMPARE(count(db, QStringLiteral("租赁排名")), 14);

    const ReportDocument report = form.report().value();
    const QStringList texts = report.texts();
    QVERIFY(texts.contains(QStringLiteral("车辆租赁排名")));
    QVERIFY(texts.contains(QStringLiteral("统计范围：") + form.rangeText()));
    QVERIFY(form.rangeText().contains(QStringLiteral("至")));
    // 京A01 is missing from the chart but present on paper, because the printout lists the rows of
    // the grid and not just the ten bars.
    QVERIFY(texts.contains(QStringLiteral("京A01")));

    // A printout whose rows cannot be read again says so instead of printing an empty report.
    db.exec(QStringLiteral("alter table 租赁排名 rename to 租赁排名_x"));
    QCOMPARE(form.report().message(), Rankings::readFailedText());
    // Empties the record so that the later comparison proves the print button raised exactly one
    // message.
    messages.clear();
    int previews = 0;
    {
        // Counts any dialog that opens; the count has to stay 0, meaning the error came instead of
        // a preview and not in addition to one.
        ScriptedForms forms([&previews](QDialog *) { ++previews; return 0; });
        QTest::mouseClick(child<QPushButton>(&form, "printButton"), Qt::LeftButton);
    }
    QCOMPARE(previews, 0);
    QCOMPARE(messages.texts(), QStringList{Rankings::readFailedText()});
    QCOMPARE(messages.lastKind(), Messages::Error);
}

void TestStatisticsForms::historyRankingChecks()
{
    ENGINE_DB(db);
    addVehicle(db, QStringLiteral("京A1"));
    addRanking(db, QStringLiteral("京A1"), QDate(2024, 5, 1), 2, 5, 50);
    addRanking(db, QStringLiteral("京A1"), QDate(2024, 6, 1), 3, 5, 50);
    ScriptedMessages messages;
    // Built without a caption, the form works in history mode: a general title and no period until
    // both dates are given.
    Tfrmshowgrade form;
    QCOMPARE(form.windowTitle(), QStringLiteral("车辆租赁排名"));
    QVERIFY(!form.period().has_value());
    QCOMPARE(form.rangeText(), QStringLiteral("所有历史记录"));
    DateField *start = child<DateField>(&form, "startDate");
    DateField *end = child<DateField>(&form, "endDate");
    start->setValue(QDate(2024, 5, 1));
    QVERIFY(!form.period().has_value()); // one date alone sets no period
    end->setValue(QDate(2024, 5, 31));
    QCOMPARE(form.rangeText(), QStringLiteral("2024-05-01 至 2024-05-31"));
    QVERIFY(form.rank());
    QCOMPARE(form.grid()->value(0, QStringLiteral("租赁次数")).toLongLong(), 2);
    // Two and three rentals: the count axis steps by whole numbers.
    QCOMPARE(valueAxisOf(form.chart())->tickInterval(), 1.0);
    QCOMPARE(valueAxisOf(form.chart())->max(), 3.0);
    // Dates changed after the run: the printout keeps the range of the figures it prints.
    start->setValue(QDate(2024, 6, 1));
    end->clearValue();
    QCOMPARE(form.rangeText(), QStringLiteral("2024-05-01 至 2024-05-31"));
    QVERIFY(form.report().value().texts().contains(QStringLiteral("统计范围：2024-05-01 至 2024-05-31")));
    // Run again with one date only: all history, and so printed.
    QVERIFY(form.rank());
    // Both records count again, 2 + 3 = 5, since the end date was cleared and a lone start date
    // sets no limit.
    QCOMPARE(form.grid()->value(0, QStringLiteral("租赁次数")).toLongLong(), 5);
    QCOMPARE(form.rangeText(), QStringLiteral("所有历史记录"));
    // Both dates are filled in again so that the switch back to 全部统计 further down has something to
    // empty.
    start->setValue(QDate(2024, 5, 1));
    end->setValue(QDate(2024, 5, 31));

    child<QRadioButton>(&form, "singleRadio")->click();
    QVERIFY(!form.rank());
    // A missing plate is a warning, while a plate with no vehicle record is an error that names
    // it; both make rank() return false.
    QCOMPARE(messages.lastText(), QStringLiteral("请您输入车牌号！"));
    QCOMPARE(messages.lastKind(), Messages::Warning);
    child<QComboBox>(&form, "plateField")->setEditText(QStringLiteral("京Z9"));
    QVERIFY(!form.rank());
    QCOMPARE(messages.lastText(), QStringLiteral("不存在车号为京Z9的车辆！"));
    QCOMPARE(messages.lastKind(), Messages::Error);
    child<QComboBox>(&form, "plateField")->setEditText(QStringLiteral("京A1"));
    QVERIFY(form.rank());
    // In the history mode 全部统计 empties the chosen dates.
    child<QRadioButton>(&form, "allRadio")->click();
    QVERIFY(start->isEmpty());
    QVERIFY(end->isEmpty());
    QVERIFY(form.rank());
    QCOMPARE(form.grid()->value(0, QStringLiteral("租赁次数")).toLongLong(), 5);
}

void TestStatisticsForms::walkinRankingShowsNoAmount()
{
    ENGINE_DB(db);
    // Walk-in customer and member share the number 00001 on purpose: only the customer type on the
    // contract tells them apart, so a ranking ignoring it would count two contracts for one
    // person.
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values (?, ?)"), {QStringLiteral("00001"), QStringLiteral("散客甲")});
    db.exec(QStringLiteral("insert into 会员档案 (会员编号, 姓名) values (?, ?)"), {QStringLiteral("00001"), QStringLiteral("会员甲")});
    // One open contract per customer type, with the type doubling as contract number to keep the
    // two distinct. The amount is a typed null, which lets the rankings below show how they treat
    // a sum with no value.
    for (const QString &kind : {QStringLiteral("普通"), QStringLiteral("会员")})
        db.exec(QStringLiteral("insert into 车辆出租 (合同号, 客户编号, 客户类型, 登记日期, 实收金额, 状态) values (?, ?, ?, ?, ?, ?)"),
                {kind, QStringLiteral("00001"), kind, day(QDate::currentDate()), QVariant(QMetaType::fromType<double>()),
                 QStringLiteral("未结算")});
    ScriptedMessages messages;
    Tfrmcusrentstat walkins(nullptr, QStringLiteral("本月散客租赁排名"));
    // The ranking runs from the event loop and not in the constructor, so the grid is read only
    // after pending events are handled.
    QCoreApplication::processEvents(); // ranks at once
    QCOMPARE(walkins.grid()->totalRows(), 1);
    QVERIFY(walkins.grid()->value(0, QStringLiteral("消费金额总计")).isNull());
    QCOMPARE(walkins.grid()->footerText(QStringLiteral("姓名")), QStringLiteral("1人"));
    QCOMPARE(walkins.grid()->footerText(QStringLiteral("客户编号")), QStringLiteral("合计:"));
    QVERIFY(walkins.report().value().texts().contains(QStringLiteral("客户姓名")));

    Tfrmviprentstat members(nullptr, QStringLiteral("历史会员租赁排名"));
    QCoreApplication::processEvents();
    QCOMPARE(members.grid()->totalRows(), 1);
    QCOMPARE(members.grid()->value(0, QStringLiteral("消费金额总计")).toDouble(), 0.0);
    QVERIFY(!members.grid()->value(0, QStringLiteral("消费金额总计")).isNull());
    child<QRadioButton>(&members, "byAmountRadio")->click();
    QCOMPARE(members.chart()->bars().size(), 1);
    QCOMPARE(members.chart()->bars().first().first, QStringLiteral("会员甲"));
    QCOMPARE(members.rangeText(), QStringLiteral("所有历史记录"));
    QVERIFY(messages.shown.isEmpty());

    // Two members named alike and one without a name: a bar each, told apart by number.
    db.exec(QStringLiteral("insert into 会员档案 (会员编号, 姓名) values (?, ?)"), {QStringLiteral("00002"), QStringLiteral("会员甲")});
    db.exec(QStringLiteral("insert into 会员档案 (会员编号, 姓名) values (?, ?)"), {QStringLiteral("00003"), QString()});
    // Listing 00003 twice gives it two rentals and first place. The contract number is taken from
    // the current row count, so with two rows already present it runs M2, M3, M4 without repeats.
    for (const char *number : {"00002", "00003", "00003"})
        db.exec(QStringLiteral("insert into 车辆出租 (合同号, 客户编号, 客户类型, 登记日期, 实收金额, 状态) values (?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("M%1").arg(count(db, QStringLiteral("车辆出租"))), QString::fromLatin1(number), QStringLiteral("会员"),
                 day(QDate(2024, 5, 2)), 10.0, QStringLiteral("已结算")});
    // Switching from amount to count ranks again, which brings the two new members into the grid
    // without a call to rank().
    child<QRadioButton>(&members, "byCountRadio")->click();
    QCOMPARE(members.grid()->totalRows(), 3);
    QCOMPARE(members.chart()->bars().size(), 3);
    // With no name to show, the bar carries the number alone. The two members called 会员甲 have one
    // rental each and follow in order of their numbers.
    QCOMPARE(members.chart()->bars().first(), (QPair<QString, double>(QStringLiteral("00003"), 2.0)));
    QCOMPARE(members.chart()->bars().at(1).first, QStringLiteral("会员甲\n(00001)"));
    QCOMPARE(members.chart()->bars().at(2).first, QStringLiteral("会员甲\n(00002)"));
    // Two lines under the bar, so that the number is not cut off.
    QCOMPARE(categoriesOf(members.chart()),
             (QStringList{QStringLiteral("00003"), QStringLiteral("会员甲<br>(00001)"), QStringLiteral("会员甲<br>(00002)")}));
    // Only the first date given: the figures are all history, and the printout says so.
    child<DateField>(&members, "startDate")->setValue(QDate(2024, 5, 1));
    QVERIFY(members.rank());
    QCOMPARE(members.grid()->totalRows(), 3);
    QCOMPARE(members.rangeText(), QStringLiteral("所有历史记录"));
    QVERIFY(members.report().value().texts().contains(QStringLiteral("统计范围：所有历史记录")));
}

void TestStatisticsForms::todaysAccounts()
{
    ENGINE_DB(db);
    const QDate today = QDate::currentDate();
    // Registered and returned on the same day, so this one contract feeds the deposit taken, the
    // deposit given back and the rent.
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 押金, 登记日期, 实际还车时间, 实收金额, 分期结算, 状态) values (?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("A"), 1000.0, day(today), Session::bast().dateTimeValue(QDateTime(today, QTime(9, 30))), 850.5, false,
             QStringLiteral("已结算")});
    db.exec(QStringLiteral("insert into 加油登记 (车牌号, 总费用, 登记日期) values (?, ?, ?)"), {QStringLiteral("京A1"), 100.25, day(today)});
    db.exec(QStringLiteral("insert into 额外收支 (日期, 收支类型, 金额) values (?, ?, ?)"), {day(today), QStringLiteral("收入"), 49.5});
    ScriptedMessages messages;
    Tfrmaccount form(nullptr, QStringLiteral("今日账目"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("今日账目"));
    // The fields start at "0" before any calculation; after a failed one they are empty, as
    // failedAccountsShowNothing() checks.
    QCOMPARE(form.figureField(QStringLiteral("租金总计"))->text(), QStringLiteral("0"));
    QCOMPARE(child<QLabel>(&form, "periodText")->text(), StatPeriod::dayText(today) + QLatin1Char(' ') + StatPeriod::weekdayName(today));
    QTest::mouseClick(child<QPushButton>(&form, "startButton"), Qt::LeftButton);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(form.figureField(QStringLiteral("租金总计"))->text(), QStringLiteral("850.5"));
    QCOMPARE(form.figureField(QStringLiteral("租车押金"))->text(), QStringLiteral("1000.0"));
    QCOMPARE(form.figureField(QStringLiteral("返还押金"))->text(), QStringLiteral("1000.0"));
    QCOMPARE(form.figureField(QStringLiteral("加油支出"))->text(), QStringLiteral("100.3"));
    // 850.5 rent + 1000 deposit + 49.5 extra income = 1900.0. The returned deposit is not part of
    // the expense total, which is the fuel alone: 100.25, shown as 100.3.
    QCOMPARE(form.figureField(QStringLiteral("收入总计"))->text(), QStringLiteral("1900.0"));
    QCOMPARE(form.figureField(QStringLiteral("支出总计"))->text(), QStringLiteral("100.3"));
    // The deposit taken and given back cancel out: 1900 − 1000 − 100.25 = 799.75, shown as 799.8.
    // Subtracting the already rounded 100.3 would give 799.7, so rounding has to come last.
    QCOMPARE(form.figureField(QStringLiteral("利润总计"))->text(), QStringLiteral("799.8"));
    QCOMPARE(form.chart()->bars().size(), 18);
    QCOMPARE(form.chart()->bars().at(14).first, QStringLiteral("利润总计"));
    // Small bars beside large ones (100.3 beside 1900): every value is written beyond its bar's
    // end in black, where it fits, with room above the highest.
    form.chart()->drawPending();
    const QList<QAbstractSeries *> series = form.chart()->chart()->series();
    QCOMPARE(series.size(), 1);
    auto *bars = qobject_cast<QAbstractBarSeries *>(series.first());
    QVERIFY(bars && bars->isLabelsVisible());
    QCOMPARE(bars->labelsPosition(), QAbstractBarSeries::LabelsOutsideEnd);
    QCOMPARE(bars->count(), 18);
    for (QBarSet *set : bars->barSets())
        QCOMPARE(set->labelColor(), QColor(Qt::black));
    // 15 percent of headroom: with a highest bar of 1900 the axis must reach at least 2185, or the
    // label above that bar would have no space.
    QVERIFY(valueAxisOf(form.chart())->max() >= 1900 * 1.15);

    const QStringList texts = form.report().texts();
    QVERIFY(texts.contains(QStringLiteral("账目统计")));
    QVERIFY(texts.contains(QStringLiteral("统计范围：") + StatPeriod::dayText(today) + QLatin1Char(' ') + StatPeriod::weekdayName(today)));
    QVERIFY(texts.contains(QStringLiteral("利润总计：")));
    QVERIFY(texts.contains(QStringLiteral("799.8")));

    Tfrmaccount week(nullptr, QStringLiteral("本周账目"));
    QCOMPARE(week.period()->first, StatPeriod::weekformat(today));
    // A fixed period is written with weekday names and 至 without spaces, unlike the chosen range
    // of the history form below, which has plain dates and spaces around 至.
    QCOMPARE(week.rangeText(), StatPeriod::dayText(StatPeriod::weekformat(today)) + QLatin1Char(' ')
                                   + StatPeriod::weekdayName(StatPeriod::weekformat(today)) + QStringLiteral("至")
                                   + StatPeriod::dayText(today) + QLatin1Char(' ') + StatPeriod::weekdayName(today));
    Tfrmaccount history(nullptr, QStringLiteral("历史账目"));
    QVERIFY(!history.period().has_value());
    QCOMPARE(history.rangeText(), QStringLiteral("所有历史记录"));
    DateField *start = child<DateField>(&history, "startDate");
    DateField *end = child<DateField>(&history, "endDate");
    start->setValue(today.addDays(-1));
    // The last day is included: the contract returned today at 9:30 still counts, so the
    // comparison may not stop at midnight when the day begins.
    end->setValue(today);
    QVERIFY(history.accountstatistics());
    QCOMPARE(history.figureField(QStringLiteral("租金总计"))->text(), QStringLiteral("850.5"));
    // The dates changed after the run: the printout keeps the range of its figures.
    end->clearValue();
    const QString run = StatPeriod::dayText(today.addDays(-1)) + QStringLiteral(" 至 ") + StatPeriod::dayText(today);
    QCOMPARE(history.rangeText(), run);
    QVERIFY(history.report().texts().contains(QStringLiteral("统计范围：") + run));
    // One date alone is all history.
    QVERIFY(history.accountstatistics());
    QCOMPARE(history.rangeText(), QStringLiteral("所有历史记录"));
    QVERIFY(messages.shown.isEmpty());
}

void TestStatisticsForms::failedAccountsShowNothing()
{
    ENGINE_DB(db);
    db.exec(QStringLiteral("insert into 加油登记 (车牌号, 总费用, 登记日期) values (?, ?, ?)"),
            {QStringLiteral("京A1"), 100.0, day(QDate::currentDate())});
    ScriptedMessages messages;
    Tfrmaccount form(nullptr, QStringLiteral("历史账目"));
    // A successful run first puts real figures on the form, so that the empty fields later prove
    // the failure cleared them.
    QVERIFY(form.accountstatistics());
    QCOMPARE(form.figureField(QStringLiteral("加油支出"))->text(), QStringLiteral("100.0"));
    // No insurance was recorded, yet the table is still read, so dropping it fails the whole
    // calculation even though the fuel figure could be computed.
    db.exec(QStringLiteral("drop table 车辆保险"));
    QVERIFY(!form.accountstatistics());
    QCOMPARE(messages.lastKind(), Messages::Error);
    QCOMPARE(messages.lastText(), Accounts::failedText());
    // Walks the captions in print order and names the offending one on failure. Blank text keeps a
    // failed run from being mistaken for a true zero.
    for (const QString &caption : Tfrmaccount::printOrder())
        QVERIFY2(form.figureField(caption)->text().isEmpty(), qPrintable(caption));
    QVERIFY(form.chart()->bars().isEmpty());
    int previews = 0;
    ScriptedForms forms([&previews](QDialog *) { ++previews; return 0; });
    // With nothing to print the form only warns. The last message was an error until now, so the
    // kind Warning proves that a new one was shown.
    form.printaccounts();
    QCOMPARE(previews, 0);
    QCOMPARE(messages.lastKind(), Messages::Warning);
}

void TestStatisticsForms::carCostsListPrintAndExport()
{
    ENGINE_DB(db);
    addVehicle(db, QStringLiteral("京A1"));
    addVehicle(db, QStringLiteral("京B2"));
    // The costs are selected by the day of refuelling or repair given here, whereas
    // todaysAccounts() fills the registration date of its fuel record.
    db.exec(QStringLiteral("insert into 加油登记 (车牌号, 总费用, 加油日期) values (?, ?, ?)"), {QStringLiteral("京A1"), 100.5, day(QDate(2024, 5, 2))});
    db.exec(QStringLiteral("insert into 维修登记 (车牌号, 总费用, 维修日期) values (?, ?, ?)"), {QStringLiteral("京B2"), 300.0, day(QDate(2024, 5, 3))});
    db.exec(QStringLiteral("insert into 额外收支 (日期, 收支类型, 金额, 涉及车辆) values (?, ?, ?, ?)"),
            {day(QDate(2024, 5, 4)), QStringLiteral("支出"), 19.75, QStringLiteral("京B2")});
    ScriptedMessages messages;
    Tfrmcarcost form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Clicked before anything has been listed, so the printout has no rows and is refused with a
    // message.
    QTest::mouseClick(child<QPushButton>(&form, "printButton"), Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空,没有可以打印的项目!"));
    child<QCheckBox>(&form, "singleCheck")->setChecked(true);
    QVERIFY(!form.sumcarcosts());
    QCOMPARE(messages.lastText(), QStringLiteral("请您输车牌号!"));
    child<QCheckBox>(&form, "singleCheck")->setChecked(false);
    child<DateField>(&form, "startDate")->setValue(QDate(2024, 6, 1));
    child<DateField>(&form, "endDate")->setValue(QDate(2024, 6, 30));
    // The seeded costs all lie in May, so June finds none; an empty result counts as a failure and
    // returns false with its own message.
    QVERIFY(!form.sumcarcosts());
    QCOMPARE(messages.lastText(), QStringLiteral("当前检索条件下,数据为空!"));
    // Reversed dates are refused, not answered with an empty list.
    child<DateField>(&form, "startDate")->setValue(QDate(2024, 5, 31));
    child<DateField>(&form, "endDate")->setValue(QDate(2024, 5, 1));
    messages.clear();
    QVERIFY(!form.sumcarcosts());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("开始日期不能晚于结束日期！")});
    QCOMPARE(messages.lastKind(), Messages::Warning);
    child<DateField>(&form, "startDate")->setValue(QDate(2024, 5, 1));
    child<DateField>(&form, "endDate")->setValue(QDate(2024, 5, 31));
    messages.clear();
    QVERIFY(form.sumcarcosts());
    QVERIFY(messages.shown.isEmpty());
    QTreeWidget *list = form.list();
    // Two vehicles, then a row of column sums, then the grand total.
    QCOMPARE(list->topLevelItemCount(), 4);
    QCOMPARE(list->topLevelItem(0)->text(Tfrmcarcost::PlateColumn), QStringLiteral("京A1"));
    QCOMPARE(list->topLevelItem(0)->text(Tfrmcarcost::RangeColumn), QStringLiteral("2024-05-01至2024-05-31"));
    QCOMPARE(list->topLevelItem(0)->text(Tfrmcarcost::FuelColumn), QStringLiteral("100.5"));
    QCOMPARE(list->topLevelItem(1)->text(Tfrmcarcost::ExtraColumn), QStringLiteral("19.75"));
    QCOMPARE(list->topLevelItem(2)->text(Tfrmcarcost::RangeColumn), QStringLiteral("合计:"));
    QCOMPARE(list->topLevelItem(2)->text(Tfrmcarcost::RepairColumn), QStringLiteral("300"));
    QCOMPARE(list->topLevelItem(3)->text(Tfrmcarcost::RangeColumn), QStringLiteral("总计支出:"));
    // 100.5 + 300 + 19.75 = 420.25. The grand total borrows the extra-cost column for its figure
    // and the range column for its caption, leaving the other cost columns blank.
    QCOMPARE(list->topLevelItem(3)->text(Tfrmcarcost::ExtraColumn), QStringLiteral("420.25"));
    QVERIFY(list->topLevelItem(3)->text(Tfrmcarcost::FuelColumn).isEmpty());

    const QStringList texts = form.report().texts();
    QVERIFY(texts.contains(QStringLiteral("车辆支出统计")));
    QVERIFY(texts.contains(QStringLiteral("总计支出:420.25")));
    QVERIFY(texts.contains(QStringLiteral("合计:")));

    // Removed with its contents when the test ends, so the sheet has to be read back before that.
    QTemporaryDir folder;
    TExcelIo::setExportFolder(folder.path());
    QVERIFY(form.exportlistview());
    const QString file = TExcelIo::shared().lastFile();
    QVERIFY(file.endsWith(QStringLiteral(".xlsx")));
    const Sheet sheet = readSheet(file);
    QCOMPARE(sheet.value(QStringLiteral("A1")), QStringLiteral("车牌号"));
    QCOMPARE(sheet.value(QStringLiteral("A2")), QStringLiteral("京A1"));
    // Row 1 holds the headings and the four list rows follow, which puts the grand total in row 5;
    // G is the seventh column.
    QCOMPARE(sheet.value(QStringLiteral("G5")).toDouble(), 420.25);

    // Clearing the conditions also empties the list, so figures do not stay on screen without the
    // dates they belong to.
    form.clearConditions();
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(child<DateField>(&form, "startDate")->isEmpty());
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestStatisticsForms)
#include "tst_statisticsforms.moc"
