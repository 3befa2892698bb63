/*
 * Ranks vehicles, members or walk-in customers over a period and shows the result as a list, a
 * chart and a printout. The constructor builds the widgets and fixes the week or month; rank()
 * then checks the input, has m_kept store the grouped rows, points the grid at them and charts the
 * first ten. Only a run that succeeds records its statement and range, and report() reads that
 * statement again, so the printout follows the last run and not conditions changed since. The
 * three classes at the end supply nothing but a description and an object name.
 */
#include "rankingform.h"
#include "datagrid.h"
#include "datefield.h"
#include "formhelpers.h"
#include "messages.h"
#include "report/reportpreview.h"
#include "statchart.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Money columns of the rankings: "￥1,234.50"; nothing received shows nothing.
class CurrencyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Null and empty text stay blank, but a stored 0 is an amount and shows as "￥0.00".
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return value.isNull() || value.toString().isEmpty() ? QString() : currencyText(value.toDouble());
    }
    // The base call fills the option from the model, alignment included, so the right alignment
    // has to be set after it or it would be overwritten.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

// Returns the widget in its own type, so that creating, naming and assigning fit in one
// expression. The names matter at run time: the constructor finds "chooseLabel" by its name.
template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// The printout's counterpart of CurrencyDelegate, which works only in the grid: a null amount
// prints as an empty cell.
QString amountText(const QVariant &amount) { return amount.isNull() ? QString() : currencyText(amount.toDouble()); }

} // namespace

// The start of the mode text picks the kind of period (本周, 本月, otherwise chosen dates).
// buildForm() comes before everything that touches a label or date field, as those pointers are
// null until then.
RankingForm::RankingForm(QWidget *parent, const Description &description, const QString &mode)
    : QDialog(parent), m_description(description), m_mode(mode), m_kept(description.subject)
{
    setWindowTitle(mode);
    buildForm();
    const QDate today = QDate::currentDate();
    if (isWeek()) {
        // The week or month is worked out once, here. A form left open past midnight keeps the
        // period and the labels it was opened with.
        m_fixed = StatPeriod::thisWeek(today);
        m_startLabel->setText(StatPeriod::dayText(m_fixed.first) + QStringLiteral(" (") + StatPeriod::weekdayName(m_fixed.first)
                              + QLatin1Char(')'));
        m_endLabel->setText(StatPeriod::dayText(today) + QStringLiteral(" (") + StatPeriod::weekdayName(today) + QLatin1Char(')'));
    } else if (isMonth()) {
        m_fixed = StatPeriod::thisMonth(today);
        m_startLabel->setText(StatPeriod::dayText(m_fixed.first));
        m_endLabel->setText(StatPeriod::dayText(today));
    }
    const bool fixed = isWeek() || isMonth();
    // The row holds both labels and date fields; just one pair is shown, depending on whether the
    // period is fixed.
    m_startLabel->setVisible(fixed);
    m_endLabel->setVisible(fixed);
    m_start->setVisible(!fixed);
    m_end->setVisible(!fixed);
    findChild<QLabel *>(QStringLiteral("chooseLabel"))->setVisible(!fixed);
    m_start->clearValue();
    m_end->clearValue();

    if (m_description.subject != Rankings::Subject::Vehicles) {
        // The people rankings run as soon as they are shown and on each change of order.
        QMetaObject::invokeMethod(this, [this] { rank(); }, Qt::QueuedConnection);
        // clicked comes from the user alone and once per click; toggled would fire for both
        // buttons of a switch and rank twice.
        connect(m_byCount, &QRadioButton::clicked, this, [this] { rank(); });
        connect(m_byAmount, &QRadioButton::clicked, this, [this] { rank(); });
    }
}

RankingForm::~RankingForm() = default;

// Which condition widgets exist depends on the subject: vehicles get m_all, m_single and m_plate,
// people get m_byCount and m_byAmount. The others stay null, so code using them must test the
// subject or the pointer first.
void RankingForm::buildForm()
{
    const bool vehicles = m_description.subject == Rankings::Subject::Vehicles;
    auto *conditions = new QGroupBox(this);
    auto *row = new QHBoxLayout(conditions);
    row->addWidget(named(new QLabel(QStringLiteral("选择统计日期"), this), QStringLiteral("chooseLabel")));
    m_start = named(new DateField(this), QStringLiteral("startDate"));
    m_end = named(new DateField(this), QStringLiteral("endDate"));
    m_startLabel = named(new QLabel(this), QStringLiteral("startLabel"));
    m_endLabel = named(new QLabel(this), QStringLiteral("endLabel"));
    row->addWidget(m_start);
    row->addWidget(m_startLabel);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(m_end);
    row->addWidget(m_endLabel);
    row->addSpacing(16);
    if (vehicles) {
        m_all = named(new QRadioButton(QStringLiteral("全部统计"), this), QStringLiteral("allRadio"));
        m_single = named(new QRadioButton(QStringLiteral("单车统计"), this), QStringLiteral("singleRadio"));
        m_plate = named(new QComboBox(this), QStringLiteral("plateField"));
        m_plate->setEditable(true);
        m_plate->setInsertPolicy(QComboBox::NoInsert);
        m_plate->setMinimumWidth(110);
        // As wide as a plate, instead of measuring every plate of a large fleet when first shown.
        m_plate->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_plate->setMinimumContentsLength(9);
        fillplates(m_plate);
        // A combo box selects the first item added to it when empty; this undoes that, so no plate
        // is preselected.
        m_plate->setCurrentIndex(-1);
        m_plate->setEnabled(false);
        m_all->setChecked(true);
        connect(m_all, &QRadioButton::clicked, this, &RankingForm::chooseAll);
        connect(m_single, &QRadioButton::clicked, this, &RankingForm::chooseSingle);
        row->addWidget(m_all);
        row->addWidget(m_single);
        row->addWidget(new QLabel(QStringLiteral("输入车牌号码"), this));
        row->addWidget(m_plate);
    } else {
        m_byCount = named(new QRadioButton(QStringLiteral("按租车次数排名"), this), QStringLiteral("byCountRadio"));
        m_byAmount = named(new QRadioButton(QStringLiteral("按消费金额排名"), this), QStringLiteral("byAmountRadio"));
        m_byCount->setChecked(true);
        row->addWidget(m_byCount);
        row->addWidget(m_byAmount);
    }
    row->addStretch();

    m_pages = named(new QTabWidget(this), QStringLiteral("pages"));
    m_grid = named(new DataGrid(this), QStringLiteral("grid"));
    // The list reads the kept rows, a table of the shared connection alone.
    m_grid->setFiguresOnSharedConnection(true);
    m_chart = named(new StatChart(QStringLiteral("车辆租赁排名图"), this), QStringLiteral("chart"));
    // The amount is the fourth column of every ranking; its delegate is in place before the
    // first rows come, so that the column is sized to the amounts as shown.
    m_currency = new CurrencyDelegate(m_grid);
    m_grid->view()->setItemDelegateForColumn(3, m_currency);
    m_pages->addTab(m_grid, QStringLiteral("列表统计"));
    m_pages->addTab(m_chart, QStringLiteral("视图统计"));
    if (vehicles) {
        // Titles, decimals and footers are tied to columns by the name in the query result, so
        // these texts must match the names the ranking statements give. The footer below still
        // uses 租赁时长, not the title with the unit.
        m_grid->setColumnTitle(QStringLiteral("租赁时长"), QStringLiteral("租赁时长(小时)"));
        m_grid->setColumnDecimals(QStringLiteral("租赁时长"), 2);
        m_grid->setFooters({{QStringLiteral("租赁次数"), GridFooter::Sum, QStringLiteral("%1"), 0},
                            {QStringLiteral("租赁时长"), GridFooter::Sum, QStringLiteral("%1"), 2},
                            {QStringLiteral("租金总计"), GridFooter::Sum, QStringLiteral("￥%1"), 2}});
    } else {
        const QString key = m_description.keyCaption;
        // The first footer has no %1 and carries just the word 合计; the count itself stands under
        // the name, for example "12人".
        m_grid->setFooters({{key, GridFooter::Count, QStringLiteral("合计:")},
                            {QStringLiteral("姓名"), GridFooter::Count, QStringLiteral("%1人")},
                            {QStringLiteral("租车次数总计"), GridFooter::Sum, QStringLiteral("%1次"), 0},
                            {QStringLiteral("消费金额总计"), GridFooter::Sum, QStringLiteral("￥%1"), 2}});
    }

    m_startButton = named(new QPushButton(QStringLiteral("开始统计"), this), QStringLiteral("startButton"));
    m_print = named(new QPushButton(QStringLiteral("打印报表"), this), QStringLiteral("printButton"));
    m_close = named(new QPushButton(QStringLiteral("关闭退出"), this), QStringLiteral("closeButton"));
    // Buttons in a QDialog are auto-default, so Enter pressed in a condition field could trigger
    // one of them.
    m_startButton->setAutoDefault(false);
    m_print->setAutoDefault(false);
    m_close->setAutoDefault(false);
    connect(m_startButton, &QPushButton::clicked, this, [this] { rank(); });
    connect(m_print, &QPushButton::clicked, this, &RankingForm::printReport);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_print);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    setFixedSize(820, 560);
}

// The box is editable, so typed text and selected item are both emptied. The list and chart keep
// the last ranking until 开始统计 is pressed.
void RankingForm::chooseAll()
{
    m_plate->setEditText(QString());
    m_plate->setCurrentIndex(-1);
    m_plate->setEnabled(false);
    // The week and the month stay as their labels show them; only chosen dates are emptied.
    if (!isWeek() && !isMonth()) {
        m_start->clearValue();
        m_end->clearValue();
    }
}

// Only opens the plate box; the dates stay, and nothing is ranked until 开始统计.
void RankingForm::chooseSingle() { m_plate->setEnabled(true); }

// For a week or month the hidden date fields are not consulted.
Period RankingForm::period() const
{
    if (isWeek() || isMonth())
        return m_fixed;
    return StatPeriod::chosen(m_start->value(), m_end->value());
}

// Vehicle rankings have no m_byAmount, hence the null test; they count as ordered by number of
// rentals.
Rankings::Order RankingForm::order() const
{
    return m_byAmount && m_byAmount->isChecked() ? Rankings::Order::ByAmount : Rankings::Order::ByCount;
}

// rank() refuses an empty plate under 单车统计 before it calls this, so rankcars gets an empty plate
// only under 全部统计.
SqlStatement RankingForm::statement() const
{
    switch (m_description.subject) {
    case Rankings::Subject::Vehicles:
        return Rankings::rankcars(period(), m_single->isChecked() ? m_plate->currentText().trimmed() : QString());
    case Rankings::Subject::Members: return Rankings::rankmembers(period(), order());
    case Rankings::Subject::Walkins: return Rankings::rankwalkins(period(), order());
    }
    return {};
}

// A failed check returns before anything is changed, so the earlier ranking stays on show and can
// still be printed. A failure while ranking clears it instead.
bool RankingForm::rank()
{
    if (m_description.subject == Rankings::Subject::Vehicles && m_single->isChecked()) {
        const QString plate = m_plate->currentText().trimmed();
        if (plate.isEmpty()) {
            Messages::warning(QStringLiteral("请您输入车牌号！"));
            m_plate->setFocus();
            return false;
        }
        // Two outcomes are kept apart: the lookup itself failing, and a lookup that worked and
        // found no such vehicle. value() is read only once the first is ruled out.
        const Result<bool> exists = Rankings::vehicleExists(plate);
        if (!exists) {
            Messages::error(exists.message());
            return false;
        }
        if (!exists.value()) {
            Messages::error(QStringLiteral("不存在车号为") + plate + QStringLiteral("的车辆！"));
            m_plate->setFocus();
            // The next keystroke then replaces the wrong plate. lineEdit() is non-null only
            // because the box is editable.
            m_plate->lineEdit()->selectAll();
            return false;
        }
    }
    // The history is grouped once; the list, its footers and the chart read the kept rows.
    const SqlStatement s = statement();
    const Result<SqlStatement> kept = m_kept.keep(s);
    const Period ranked = period();
    // The grid is not touched when keeping the rows failed. Either failure empties list and chart
    // and resets m_ranked, so that no part of the form shows an older result; if kept holds a
    // value, it was the grid's read that failed.
    if (!kept || !m_grid->setStatement(kept.value())) {
        m_grid->clearRows();
        m_chart->clearBars();
        m_ranked = false;
        Messages::error(kept ? Rankings::readFailedText() : kept.message());
        return false;
    }
    QList<Rankings::Row> top;
    // A ranking with fewer than ten rows gives fewer bars: three rows, three bars.
    for (int row = 0; row < 10 && row < m_grid->model()->rowCount(); ++row)
        top << Rankings::rowOf(m_description.subject, m_grid->model()->record(row));
    const QStringList labels = barLabels(m_description.subject, top);
    // The bars measure what the rows are ordered by. Vehicles are always charted by count; in an
    // amount ranking a null amount becomes a bar of 0.
    const bool counts = m_description.subject == Rankings::Subject::Vehicles || order() == Rankings::Order::ByCount;
    QList<QPair<QString, double>> bars;
    for (int i = 0; i < top.size(); ++i) {
        const Rankings::Row &r = top.at(i);
        bars.append({labels.at(i), counts ? double(r.count) : r.amount.toDouble()});
    }
    m_chart->setBars(bars, counts ? StatChart::Counts : StatChart::Amounts);
    m_ranked = true;
    // The statement as built from the conditions is recorded, not the one reading the kept rows,
    // and the range as finished text, so later changes to the dates do not reach the printout.
    m_rankedStatement = s;
    m_rankedRange = rangeOf(ranked);
    return true;
}

QStringList RankingForm::barLabels(Rankings::Subject subject, const QList<Rankings::Row> &rows)
{
    QStringList labels;
    if (subject == Rankings::Subject::Vehicles) {
        for (const Rankings::Row &r : rows)
            labels << r.key;
        return labels;
    }
    // Names are counted first, since whether one needs its number depends on later rows too. With
    // 张三 under 0007 and 0012 and one 李四, the labels are "张三\n(0007)", "张三\n(0012)" and "李四".
    // Trimming makes names that differ only in outer spaces count as the same.
    QHash<QString, int> names;
    for (const Rankings::Row &r : rows)
        ++names[r.name.trimmed()];
    for (const Rankings::Row &r : rows) {
        const QString name = r.name.trimmed();
        if (name.isEmpty())
            labels << r.key;
        else if (names.value(name) > 1)
            labels << name + QStringLiteral("\n(") + r.key + QLatin1Char(')');
        else
            labels << name;
    }
    return labels;
}

// For a week or month the argument is ignored and the label texts are used, so the printout reads
// just as the form does.
QString RankingForm::rangeOf(const Period &period) const
{
    if (isWeek() || isMonth())
        return m_startLabel->text() + QStringLiteral("至") + m_endLabel->text();
    if (!period)
        return QStringLiteral("所有历史记录");
    return StatPeriod::dayText(period->first) + QStringLiteral(" 至 ") + StatPeriod::dayText(period->last);
}

// After a failed run m_ranked is false, and the text follows the current conditions again.
QString RankingForm::rangeText() const { return m_ranked ? m_rankedRange : rangeOf(period()); }

// Prints all ranked rows, not only the ten charted. Before a successful run the table has its
// headings and no rows.
Result<ReportDocument> RankingForm::report() const
{
    const bool vehicles = m_description.subject == Rankings::Subject::Vehicles;
    ReportTable table;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    if (vehicles)
        table.columns = {{QStringLiteral("车牌号")}, {QStringLiteral("租赁次数"), 0, right}, {QStringLiteral("租赁时长"), 0, right},
                         {QStringLiteral("租金总计"), 0, right}};
    else
        table.columns = {{m_description.keyCaption}, {m_description.printedName}, {QStringLiteral("租车次数总计"), 0, right},
                         {QStringLiteral("消费金额总计"), 0, right}};
    if (m_ranked) {
        const Result<QList<Rankings::Row>> all = Rankings::rows(m_description.subject, m_rankedStatement);
        if (!all)
            return Outcome::refused(all.message(), all.cause());
        for (const Rankings::Row &r : all.value()) {
            // The cells must keep the order of table.columns above. Hours get two decimals, so 3.5
            // prints as "3.50".
            if (vehicles)
                table.rows << QStringList{r.key, QString::number(r.count), QString::number(r.hours, 'f', 2), amountText(r.amount)};
            else
                table.rows << QStringList{r.key, r.name, QString::number(r.count), amountText(r.amount)};
        }
    }
    ReportComposer composer(m_description.title);
    composer.addTitle(m_description.title);
    composer.addText(QStringLiteral("统计范围：") + rangeText(), ReportTextStyle::of(10), QStringLiteral("range"));
    composer.addSpace(2);
    composer.addTable(table);
    return composer.finish();
}

void RankingForm::printReport()
{
    const Result<ReportDocument> printout = report();
    if (!printout) {
        Messages::error(printout.message());
        return;
    }
    ReportPreview::preview(printout.value(), this);
}

// The last two captions stay empty, because the vehicle branches of buildForm() and report() do
// not use them.
Tfrmshowgrade::Tfrmshowgrade(QWidget *parent, const QString &mode)
    : RankingForm(parent, {Rankings::Subject::Vehicles, QStringLiteral("车辆租赁排名"), QStringLiteral("车辆租赁排名")}, mode)
{
    setObjectName(QStringLiteral("Tfrmshowgrade"));
}

// 会员编号 is both the grid column that carries the footer and the printed heading, so it must match
// the query's column name. 会员姓名 is only printed; the grid's own column is 姓名.
Tfrmviprentstat::Tfrmviprentstat(QWidget *parent, const QString &mode)
    : RankingForm(parent,
                  {Rankings::Subject::Members, QStringLiteral("会员租赁排名"), QStringLiteral("会员租赁排名"), QStringLiteral("会员编号"),
                   QStringLiteral("会员姓名")},
                  mode)
{
    setObjectName(QStringLiteral("Tfrmviprentstat"));
}

// Built like the member ranking, but the key column is 客户编号, and the subject leads statement() to
// rankwalkins.
Tfrmcusrentstat::Tfrmcusrentstat(QWidget *parent, const QString &mode)
    : RankingForm(parent,
                  {Rankings::Subject::Walkins, QStringLiteral("散客租赁排名"), QStringLiteral("散客租赁排名"), QStringLiteral("客户编号"),
                   QStringLiteral("客户姓名")},
                  mode)
{
    setObjectName(QStringLiteral("Tfrmcusrentstat"));
}
