/*
 * Runs the per-vehicle profit dialog: the chosen dates go to VehicleProfit, and the rows that come
 * back fill a list, a closing totals line and a bar chart. sumprofits() is the one place that
 * loads data; it keeps the rows and their period in m_rows and m_period, so printing relates to
 * the last run and not to dates changed since. The printout and the export are both taken from the
 * list on screen, so a total run has to come first. The column numbers of ListColumn tie headings,
 * cells, alignment and printout together.
 */
#include "profitdlg.h"
#include "datefield.h"
#include "excelio.h"
#include "messages.h"
#include "report/reportpreview.h"
#include "statchart.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Hands back the pointer it was given, so a widget can be created, named and stored in one
// expression.
template<typename W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Statistics show one decimal.
QString amount(Money m) { return m.toString(1); }

// The order is that of ListColumn: 13 titles for PlateColumn (0) to MarkColumn (12). A column
// added here needs its place in the enum and in cells() too, since the loops below run by these
// numbers.
QStringList headings()
{
    return {QStringLiteral("车牌号"), QStringLiteral("租金收入"), QStringLiteral("加油费用"), QStringLiteral("保养费用"),
        QStringLiteral("维修费用"), QStringLiteral("保险费用"), QStringLiteral("违章罚款"), QStringLiteral("事故自付"),
        QStringLiteral("额外支出"), QStringLiteral("利润"), QStringLiteral("出租天数"), QStringLiteral("日均利润"), QStringLiteral("标记")};
}

// One text per heading, in the same order. It serves the vehicle lines and the totals line alike,
// so both are formatted the same way.
QStringList cells(const VehicleProfit::Row &r)
{
    // Empty when there is no daily profit to give; the cell then shows a dash instead of a figure
    // that could be taken for zero.
    const std::optional<Money> perDay = r.profitPerDay();
    return {r.plate, amount(r.rent), amount(r.fuel), amount(r.servicing), amount(r.repair), amount(r.insurance), amount(r.fines),
        amount(r.accidents), amount(r.extra), amount(r.profit()), QString::number(r.rentedDays(), 'f', 1),
        perDay ? amount(*perDay) : QStringLiteral("—"),
        r.leastProfitable ? QStringLiteral("后十名") : QString()};
}

// The chart keeps to what a reader can take in: the ten best and the ten worst.
QList<QPair<QString, double>> chartBars(const QList<VehicleProfit::Row> &rows)
{
    // Relies on the rows coming sorted by profit. With 25 rows the indexes 0 to 9 and 15 to 24 are
    // kept and the middle five dropped; with 20 or fewer each row passes once, because both tests
    // sit in one condition. The index is signed, so size() - 10 may go below zero without harm.
    QList<QPair<QString, double>> bars;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (i < 10 || i >= rows.size() - 10)
            bars << qMakePair(rows.at(i).plate, std::round(rows.at(i).profit().toDouble() * 10) / 10); // as the list shows it
    return bars;
}

} // namespace

Tfrmprofit::Tfrmprofit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmprofit"));
    setWindowTitle(QStringLiteral("单车利润统计"));
    auto *conditions = new QGroupBox(QStringLiteral("统计条件"), this);
    m_range = named(new QComboBox(this), QStringLiteral("rangeBox"));
    m_range->addItems({QStringLiteral("本月"), QStringLiteral("本年"), QStringLiteral("自选日期")});
    m_start = named(new DateField(this), QStringLiteral("startDate"));
    m_end = named(new DateField(this), QStringLiteral("endDate"));
    for (DateField *field : {m_start, m_end})
        field->setMinimumWidth(120);
    auto *start = named(new QPushButton(QStringLiteral("开始统计"), this), QStringLiteral("startButton"));
    auto *print = named(new QPushButton(QStringLiteral("打印报表"), this), QStringLiteral("printButton"));
    auto *excel = named(new QPushButton(QStringLiteral("excel导出"), this), QStringLiteral("excelButton"));
    auto *exit = named(new QPushButton(QStringLiteral("退    出"), this), QStringLiteral("exitButton"));
    // Buttons in a dialog are auto-default in Qt; switched off, Enter in a date field does not
    // press one of them.
    for (QPushButton *b : {start, print, excel, exit})
        b->setAutoDefault(false);
    // activated comes only from the user's choice, so the setCurrentIndex() in setRange() does not
    // call back into it.
    connect(m_range, &QComboBox::activated, this, [this](int index) { setRange(Range(index)); });
    connect(start, &QPushButton::clicked, this, [this] { sumprofits(); });
    connect(print, &QPushButton::clicked, this, &Tfrmprofit::printReport);
    connect(excel, &QPushButton::clicked, this, [this] { exportlistview(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *row = new QHBoxLayout(conditions);
    row->addWidget(new QLabel(QStringLiteral("统计范围:"), this));
    row->addWidget(m_range);
    row->addWidget(m_start);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(m_end);
    row->addStretch();
    for (QPushButton *b : {start, print, excel, exit})
        row->addWidget(b);

    m_list = named(new QTreeWidget(this), QStringLiteral("resultList"));
    // The lines are flat, so no space is kept for expand arrows.
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(headings());
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setDefaultSectionSize(88);
    m_list->setColumnWidth(PlateColumn, 100);
    m_chart = named(new StatChart(QStringLiteral("单车利润(最高与最低各十辆)"), this), QStringLiteral("profitChart"));
    m_chart->setMinimumHeight(220);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_list);
    splitter->addWidget(m_chart);
    // Spare height is shared 3 to 2 between list and chart.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto *basis = named(new QLabel(VehicleProfit::rentBasisText(), this), QStringLiteral("basisText"));
    basis->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addWidget(basis);
    layout->addWidget(splitter, 1);
    resize(1180, 720);
    // Comes last because it writes to the combo box and both date fields, which must exist by
    // then. Nothing is computed until the start button is pressed.
    setRange(ThisMonth);
}

// For the two preset ranges the date fields are filled and locked; for Chosen they are unlocked
// and keep the dates they had, as a starting point. sumprofits() thus reads the fields in all
// three cases.
void Tfrmprofit::setRange(Range range)
{
    m_range->setCurrentIndex(range);
    const bool chosen = range == Chosen;
    m_start->setEnabled(chosen);
    m_end->setEnabled(chosen);
    if (chosen)
        return;
    const DayRange days = range == ThisMonth ? StatPeriod::thisMonth() : VehicleProfit::thisYear();
    m_start->setValue(days.first);
    m_end->setValue(days.last);
}

// The switch to Chosen goes first: it unlocks the fields and leaves their values alone, so the
// dates set next stay.
void Tfrmprofit::setRange(const QDate &first, const QDate &last)
{
    setRange(Chosen);
    m_start->setValue(first);
    m_end->setValue(last);
}

// Checks the dates, reads the rows, then replaces list, chart and stored rows together. A stop
// before the clearing leaves the previous result on screen and still printable.
bool Tfrmprofit::sumprofits()
{
    // Missing dates are caught before the order of the two is tested, so the message and the focus
    // point to the field at fault.
    if (m_start->isEmpty()) {
        Messages::warning(QStringLiteral("请选择统计的开始日期!"));
        m_start->setFocus();
        return false;
    }
    if (m_end->isEmpty()) {
        Messages::warning(QStringLiteral("请选择统计的结束日期!"));
        m_end->setFocus();
        return false;
    }
    const DayRange period{m_start->value(), m_end->value()};
    if (!period.isValid()) {
        Messages::warning(QStringLiteral("开始日期不能晚于结束日期！"));
        m_start->setFocus();
        return false;
    }
    const Result<QList<VehicleProfit::Row>> rows = VehicleProfit::rows(period);
    if (!rows) {
        Messages::error(rows.message());
        return false;
    }
    // Only reached after a successful read. If that read found no rows, the old result is gone all
    // the same and the empty m_rows makes printReport() refuse.
    m_list->clear();
    m_chart->clearBars();
    m_rows = rows.value();
    if (m_rows.isEmpty()) {
        Messages::warning(QStringLiteral("当前检索条件下,数据为空!"));
        return false;
    }
    m_period = period;
    VehicleProfit::Totals totals;
    QList<QTreeWidgetItem *> items;
    // One more than the vehicles, for the totals line.
    items.reserve(m_rows.size() + 1);
    const QColor warning(255, 215, 215);
    for (const VehicleProfit::Row &r : m_rows) {
        auto *line = new QTreeWidgetItem(cells(r));
        if (r.leastProfitable)
            for (int c = 0; c <= MarkColumn; ++c)
                line->setBackground(c, warning);
        items << line;
        totals.add(r);
    }
    // Totals are formatted through cells() like a vehicle, then the plate and the mark are
    // overwritten, as neither has a meaning for a sum.
    QStringList sum = cells(totals.sum);
    sum[PlateColumn] = QStringLiteral("合计:");
    sum[MarkColumn] = QString();
    auto *sumLine = new QTreeWidgetItem(sum);
    QFont bold = sumLine->font(0);
    bold.setBold(true);
    for (int c = 0; c <= MarkColumn; ++c)
        sumLine->setFont(c, bold);
    // Must stay the last line: report() takes the last line of the list as the sums.
    items << sumLine;
    // Covers the totals line as well; plate and mark keep the default alignment.
    for (QTreeWidgetItem *line : items)
        for (int c = RentColumn; c <= PerDayColumn; ++c)
            line->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    m_list->addTopLevelItems(items);
    m_chart->setBars(chartBars(m_rows));
    return true;
}

// Copies the texts of the list, so paper and screen show the same rounded figures. The range is
// m_period, the one that was computed, whatever the date fields say now.
ReportDocument Tfrmprofit::report() const
{
    ReportComposer composer(QStringLiteral("单车利润统计"));
    composer.setPage(QPageSize::A4, QPageLayout::Landscape);
    composer.setPageHeader(QStringLiteral("打印日期:"));
    composer.addTitle(QStringLiteral("单车利润统计"));
    composer.addText(QStringLiteral("统计范围:") + StatPeriod::dayText(m_period.first) + QStringLiteral("至")
            + StatPeriod::dayText(m_period.last) + QStringLiteral("    标记“后十名”者为利润最低的车辆"),
        ReportTextStyle::of(9), QStringLiteral("range"));
    composer.addText(VehicleProfit::rentBasisText(), ReportTextStyle::of(9), QStringLiteral("basis"));
    composer.addSpace(2);
    ReportTable table;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const QStringList titles = headings();
    for (int c = 0; c < titles.size(); ++c)
        table.columns << ReportTable::Column{
            titles.at(c), 0, (c >= RentColumn && c <= PerDayColumn) ? right : Qt::AlignLeft | Qt::AlignVCenter};
    const int lines = m_list->topLevelItemCount();
    for (int i = 0; i < lines; ++i) {
        const QTreeWidgetItem *line = m_list->topLevelItem(i);
        QStringList row;
        for (int c = 0; c < titles.size(); ++c)
            row << line->text(c);
        // With three vehicles the list has four lines: 0 to 2 become rows and 3 the sums. An empty
        // list gives neither.
        if (i == lines - 1)
            table.sums = row;
        else
            table.rows << row;
    }
    composer.addTable(table);
    return composer.finish();
}

// The test is on m_rows, which is empty before the first run and after a run that found nothing.
void Tfrmprofit::printReport()
{
    if (m_rows.isEmpty()) {
        Messages::warning(QStringLiteral("数据为空,没有可以打印的项目!"));
        return;
    }
    ReportPreview::preview(report(), this);
}

// Writes the list as displayed, so the totals line goes along with the vehicles.
bool Tfrmprofit::exportlistview() { return TExcelIo::shared().exportlistview(m_list, QStringLiteral("单车利润统计")); }
