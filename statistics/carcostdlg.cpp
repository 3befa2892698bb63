/*
 * Adds up what vehicles cost over a period, for one plate or without that limit, and shows one
 * line per vehicle followed by two total lines. sumcarcosts() checks the conditions, fetches the
 * rows and fills both m_list and m_rows. The list holds the formatted texts and the totals, while
 * m_rows holds the vehicles alone and so tells how many lines belong to them. report() depends on
 * that layout: vehicles first, column sums next to last, grand total last. Whatever changes one of
 * the two must change the other.
 */
#include "carcostdlg.h"
#include "datefield.h"
#include "excelio.h"
#include "formhelpers.h"
#include "messages.h"
#include "progressdlg.h"
#include "report/reportpreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// one expression.
template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// The order must match the list columns from FuelColumn to ExtraColumn, since the texts are
// appended after plate and range by position. Both the vehicle lines and the sum line go through
// here.
QStringList amounts(Money fuel, Money servicing, Money repair, Money insurance, Money extra)
{
    return {CarCosts::shortText(fuel), CarCosts::shortText(servicing), CarCosts::shortText(repair), CarCosts::shortText(insurance),
            CarCosts::shortText(extra)};
}

} // namespace

Tfrmcarcost::Tfrmcarcost(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmcarcost"));
    setWindowTitle(QStringLiteral("车辆消耗统计"));
    auto *conditions = new QGroupBox(QStringLiteral("统计条件"), this);
    m_start = named(new DateField(this), QStringLiteral("startDate"));
    m_end = named(new DateField(this), QStringLiteral("endDate"));
    m_start->clearValue();
    m_end->clearValue();
    m_single = named(new QCheckBox(QStringLiteral("单车统计  车牌号:"), this), QStringLiteral("singleCheck"));
    m_plate = named(new QComboBox(this), QStringLiteral("plateField"));
    m_plate->setEditable(true);
    // A plate typed by hand can be used for a run without being added to the choices.
    m_plate->setInsertPolicy(QComboBox::NoInsert);
    m_plate->setMinimumWidth(110);
    fillplates(m_plate);
    // Filling a combo box makes its first entry current; this takes that choice back, so no plate
    // is preselected.
    m_plate->setCurrentIndex(-1);
    m_plate->setEnabled(false);
    // The plate can be entered only while the box is ticked. Unticking also drops the index and
    // the text, so no stale plate shows up when it is ticked again.
    connect(m_single, &QCheckBox::toggled, this, [this](bool on) {
        m_plate->setEnabled(on);
        if (!on) {
            m_plate->setCurrentIndex(-1);
            m_plate->setEditText(QString());
        }
    });
    auto *start = named(new QPushButton(QStringLiteral("开始统计"), this), QStringLiteral("startButton"));
    auto *print = named(new QPushButton(QStringLiteral("打印报表"), this), QStringLiteral("printButton"));
    auto *excel = named(new QPushButton(QStringLiteral("excel导出"), this), QStringLiteral("excelButton"));
    auto *clear = named(new QPushButton(QStringLiteral("清空条件"), this), QStringLiteral("clearButton"));
    auto *exit = named(new QPushButton(QStringLiteral("退    出"), this), QStringLiteral("exitButton"));
    // Without this, Enter in a date or plate field could press one of the buttons, as dialog
    // buttons are auto-default unless told otherwise.
    for (QPushButton *b : {start, print, excel, clear, exit})
        b->setAutoDefault(false);
    connect(start, &QPushButton::clicked, this, [this] { sumcarcosts(); });
    connect(print, &QPushButton::clicked, this, &Tfrmcarcost::printReport);
    connect(excel, &QPushButton::clicked, this, [this] { exportlistview(); });
    connect(clear, &QPushButton::clicked, this, &Tfrmcarcost::clearConditions);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("选择查询日期区间:"), this));
    row1->addWidget(m_start);
    row1->addWidget(new QLabel(QStringLiteral("至"), this));
    row1->addWidget(m_end);
    row1->addSpacing(16);
    row1->addWidget(m_single);
    row1->addWidget(m_plate);
    row1->addStretch();
    auto *row2 = new QHBoxLayout;
    row2->addStretch();
    for (QPushButton *b : {start, print, excel, clear, exit})
        row2->addWidget(b);
    auto *conditionLayout = new QVBoxLayout(conditions);
    conditionLayout->addLayout(row1);
    conditionLayout->addLayout(row2);

    auto *listBox = new QGroupBox(QStringLiteral("数据列表"), this);
    m_list = named(new QTreeWidget(this), QStringLiteral("resultList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("车牌号"), QStringLiteral("统计范围"), QStringLiteral("加油费用"), QStringLiteral("保养费用"),
                             QStringLiteral("维修费用"), QStringLiteral("保险费用"), QStringLiteral("额外支出")});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setDefaultSectionSize(110);
    m_list->setColumnWidth(RangeColumn, 190);
    auto *listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(m_list);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addWidget(listBox, 1);
    resize(980, 580);
}

// The checks come first and touch nothing. A failed query also leaves the previous list in place,
// still matching m_rows and still printable, whereas an empty result clears both.
bool Tfrmcarcost::sumcarcosts()
{
    const QString plate = m_plate->currentText().trimmed();
    if (m_single->isChecked() && plate.isEmpty()) {
        Messages::warning(QStringLiteral("请您输车牌号!"));
        m_plate->setFocus();
        return false;
    }
    const Period period = StatPeriod::chosen(m_start->value(), m_end->value());
    // The order of the dates is checked only if there is a period at all; without one the run goes
    // ahead unlimited by date.
    if (period && !period->isValid()) {
        Messages::warning(QStringLiteral("开始日期不能晚于结束日期！"));
        m_start->setFocus();
        return false;
    }
    const QString range = CarCosts::rangeText(period);
    // The plate counts only while the box is ticked; otherwise an empty text is passed instead.
    const Result<QList<CarCosts::Row>> rows = CarCosts::rows(CarCosts::sumcarcosts(period, m_single->isChecked() ? plate : QString()));
    if (!rows) {
        Messages::error(rows.message());
        return false;
    }
    // Cleared only now that the query has succeeded, and both together, because report() pairs row
    // i of m_rows with line i of the list.
    m_list->clear();
    m_rows.clear();
    if (rows->isEmpty()) {
        Messages::warning(QStringLiteral("当前检索条件下,数据为空!"));
        return false;
    }
    ProgressWindow progress(QStringLiteral("正在统计中，请稍候......"), this);
    progress.setRange(0, int(rows->size()));
    CarCosts::Totals totals;
    // One pass builds the line, adds the row to the totals and moves the progress window on, whose
    // range was set to the number of vehicles.
    for (const CarCosts::Row &r : rows.value()) {
        auto *line = new QTreeWidgetItem(QStringList{r.plate, range} + amounts(r.fuel, r.servicing, r.repair, r.insurance, r.extra));
        for (int c = FuelColumn; c <= ExtraColumn; ++c)
            line->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        m_list->addTopLevelItem(line);
        totals.add(r);
        progress.step();
    }
    progress.close();
    m_rows = rows.value();
    // The two closing lines have an empty plate cell and carry their caption in the range column.
    // The grand total stands in ExtraColumn alone, where report() picks it up.
    auto *sum = new QTreeWidgetItem(QStringList{QString(), QStringLiteral("合计:")}
                                    + amounts(totals.fuel, totals.servicing, totals.repair, totals.insurance, totals.extra));
    auto *grand = new QTreeWidgetItem(QStringList{QString(), QStringLiteral("总计支出:"), QString(), QString(), QString(), QString(),
                                                  CarCosts::shortText(totals.all())});
    for (QTreeWidgetItem *line : {sum, grand})
        for (int c = FuelColumn; c <= ExtraColumn; ++c)
            line->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    m_list->addTopLevelItem(sum);
    m_list->addTopLevelItem(grand);
    return true;
}

ReportDocument Tfrmcarcost::report() const
{
    ReportComposer composer(QStringLiteral("车辆支出统计"));
    composer.setPageHeader(QStringLiteral("打印日期:"));
    composer.addTitle(QStringLiteral("车辆支出统计"));
    ReportTable table;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    table.columns = {{QStringLiteral("车牌号")},           {QStringLiteral("统计范围")},         {QStringLiteral("加油费用"), 0, right},
                     {QStringLiteral("保养费用"), 0, right}, {QStringLiteral("维修费用"), 0, right}, {QStringLiteral("保险费用"), 0, right},
                     {QStringLiteral("额外支出"), 0, right}};
    const int lines = m_list->topLevelItemCount();
    // The count of m_rows ends the loop before the total lines, and the count of list lines guards
    // against reading past the end. With three vehicles and five lines, i runs from 0 to 2.
    for (int i = 0; i < m_rows.size() && i < lines; ++i) {
        const QTreeWidgetItem *line = m_list->topLevelItem(i);
        QStringList cells{m_rows.at(i).plate};
        for (int c = RangeColumn; c <= ExtraColumn; ++c)
            cells << line->text(c);
        table.rows << cells;
    }
    // The sums are found by counting from the end, so five lines put them at index 3. The guard
    // keeps the index from going negative on an empty list.
    if (lines >= 2) {
        const QTreeWidgetItem *sum = m_list->topLevelItem(lines - 2);
        table.sums = {QString(), QStringLiteral("合计:")};
        for (int c = FuelColumn; c <= ExtraColumn; ++c)
            table.sums << sum->text(c);
    }
    composer.addTable(table);
    if (lines >= 1) {
        composer.addSpace(2);
        composer.addText(QStringLiteral("总计支出:") + m_list->topLevelItem(lines - 1)->text(ExtraColumn),
                         ReportTextStyle::of(10, true, Qt::AlignRight | Qt::AlignVCenter), QStringLiteral("grandTotal"));
    }
    return composer.finish();
}

void Tfrmcarcost::printReport()
{
    // m_rows is tested and not the list, because it holds vehicles only and is filled once a run
    // has completed.
    if (m_rows.isEmpty()) {
        Messages::warning(QStringLiteral("数据为空,没有可以打印的项目!"));
        return;
    }
    ReportPreview::preview(report(), this);
}

// The exporter is given the list widget itself, which after a run also contains the two total
// lines.
bool Tfrmcarcost::exportlistview() { return TExcelIo::shared().exportlistview(m_list, QStringLiteral("车辆消耗统计")); }

void Tfrmcarcost::clearConditions()
{
    m_start->clearValue();
    m_end->clearValue();
    // If the box was ticked, this already runs the toggled handler, which disables and empties the
    // plate field.
    m_single->setChecked(false);
    m_plate->setCurrentIndex(-1);
    m_plate->setEditText(QString());
    // The results go with the conditions, so nothing can be printed until the next run.
    m_list->clear();
    m_rows.clear();
}
