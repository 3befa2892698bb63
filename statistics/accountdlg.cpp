/*
 * Shows the account figures of one period, which is either fixed by the command that opened the
 * dialog or picked in two date fields. A run takes the period, has the sums made, and fills the
 * fields and the chart from one result. The captions of printOrder() are also the keys of
 * m_fields, so the grid, the results and the printed page meet through them. The printout is built
 * from the field texts, not from a second query. An empty m_periodParts marks the history form,
 * and m_failed blocks printing until a run succeeds.
 */
#include "accountdlg.h"
#include "datefield.h"
#include "displayfield.h"
#include "messages.h"
#include "report/reportpreview.h"
#include "statchart.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString dayWithName(const QDate &day) { return StatPeriod::dayText(day) + QLatin1Char(' ') + StatPeriod::weekdayName(day); }

} // namespace

// Each caption is a key of m_fields as well as a label. Rewording one here without the matching
// caption in the computed figures would leave showFigures() looking up a field that does not
// exist.
QStringList Tfrmaccount::printOrder()
{
    return {QStringLiteral("租金总计"), QStringLiteral("租车押金"), QStringLiteral("预租押金"), QStringLiteral("违章押金"),
            QStringLiteral("押金总计"), QStringLiteral("扣除押金"), QStringLiteral("返还押金"), QStringLiteral("额外支出"),
            QStringLiteral("额外收入"), QStringLiteral("加油支出"), QStringLiteral("维修支出"), QStringLiteral("保养支出"),
            QStringLiteral("交纳保金"), QStringLiteral("违章罚金"), QStringLiteral("事故损失"), QStringLiteral("收入总计"),
            QStringLiteral("支出总计"), QStringLiteral("利润总计")};
}

// The command text picks the period by exact comparison. Any text other than the three fixed ones
// leaves m_periodParts empty, which gives the history form with its date fields.
Tfrmaccount::Tfrmaccount(QWidget *parent, const QString &command) : QDialog(parent), m_command(command)
{
    setObjectName(QStringLiteral("Tfrmaccount"));
    setWindowTitle(command);
    const QDate today = QDate::currentDate();
    if (command == QStringLiteral("今日账目")) {
        m_fixed = StatPeriod::today(today);
        m_periodParts = {dayWithName(today)};
    } else if (command == QStringLiteral("本周账目")) {
        m_fixed = StatPeriod::thisWeek(today);
        m_periodParts = {dayWithName(m_fixed.first), QStringLiteral("至"), dayWithName(today)};
    } else if (command == QStringLiteral("本月账目")) {
        m_fixed = StatPeriod::thisMonth(today);
        // The 01 in the first format is plain text, not a date code, so 2024-05-17 gives
        // "2024-05-01 " as the start of the month.
        m_periodParts = {today.toString(QStringLiteral("yyyy-MM-01 ")), QStringLiteral("至"), today.toString(QStringLiteral("yyyy-MM-dd "))};
    }
    // buildForm() reads m_periodParts, so the period must be settled before it; clearFigures()
    // needs the fields and the chart that it creates.
    buildForm();
    clearFigures(QStringLiteral("0"));
}

void Tfrmaccount::buildForm()
{
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("统计日期："), this));
    m_periodText = new QLabel(m_periodParts.join(QLatin1Char(' ')), this);
    m_periodText->setObjectName(QStringLiteral("periodText"));
    m_start = new DateField(this);
    m_start->setObjectName(QStringLiteral("startDate"));
    m_end = new DateField(this);
    m_end->setObjectName(QStringLiteral("endDate"));
    m_start->clearValue();
    m_end->clearValue();
    auto *to = new QLabel(QStringLiteral("至"), this);
    top->addWidget(m_periodText);
    top->addWidget(m_start);
    top->addWidget(to);
    top->addWidget(m_end);
    top->addStretch();
    // Both sets of widgets are created in either case, and only their visibility differs, so
    // m_start and m_end can be used without a null check.
    const bool history = m_periodParts.isEmpty();
    m_periodText->setVisible(!history);
    m_start->setVisible(history);
    to->setVisible(history);
    m_end->setVisible(history);

    auto *figures = new QGroupBox(this);
    auto *grid = new QGridLayout(figures);
    const QStringList captions = printOrder();
    for (int i = 0; i < captions.size(); ++i) {
        QLineEdit *field = DisplayField::create(this, captions.at(i));
        field->setAlignment(Qt::AlignRight);
        m_fields.insert(captions.at(i), field);
        // Each figure takes two grid columns, label then field, three figures a row: index 7 lands
        // in row 2 with its label in column 2 and its field in column 3.
        grid->addWidget(new QLabel(captions.at(i) + QStringLiteral("："), this), i / 3, (i % 3) * 2);
        grid->addWidget(field, i / 3, (i % 3) * 2 + 1);
    }
    m_chart = new StatChart(QStringLiteral("账目总汇"), this);
    m_chart->setObjectName(QStringLiteral("chart"));

    auto *start = new QPushButton(QStringLiteral("开始统计"), this);
    start->setObjectName(QStringLiteral("startButton"));
    auto *print = new QPushButton(QStringLiteral("打印报表"), this);
    print->setObjectName(QStringLiteral("printButton"));
    auto *close = new QPushButton(QStringLiteral("关闭退出"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    for (QPushButton *b : {start, print, close})
        b->setAutoDefault(false);
    connect(start, &QPushButton::clicked, this, [this] { accountstatistics(); });
    connect(print, &QPushButton::clicked, this, &Tfrmaccount::printaccounts);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(print);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(figures);
    layout->addWidget(m_chart, 1);
    layout->addLayout(buttons);
    resize(1040, 720);
}

Period Tfrmaccount::period() const
{
    // A fixed period was worked out in the constructor, so a dialog left open past midnight keeps
    // the day it was opened on.
    if (!m_periodParts.isEmpty())
        return m_fixed;
    return StatPeriod::chosen(m_start->value(), m_end->value());
}

bool Tfrmaccount::accountstatistics()
{
    const Period chosen = period();
    const Result<AccountFigures> run = Accounts::accountstatistics(chosen);
    if (!run) {
        // None of this run's figures may be shown or printed: a missing sum would read as 0.
        clearFigures(QString());
        m_failed = true;
        m_shownRange.reset();
        Messages::error(run.message());
        return false;
    }
    m_failed = false;
    showFigures(run.value());
    // The range is kept as text at the moment of the run; editing the dates afterwards does not
    // change the heading of the figures already on screen.
    m_shownRange = rangeOf(chosen);
    return true;
}

void Tfrmaccount::showFigures(const AccountFigures &figures)
{
    QList<QPair<QString, double>> bars;
    // value() returns a null pointer for an unknown caption, so chartOrder() may only yield
    // captions that printOrder() also lists.
    for (const auto &[caption, amount] : figures.chartOrder()) {
        m_fields.value(caption)->setText(amount.toString(1));
        bars.append({caption, amount.toDouble()});
    }
    m_chart->setBars(bars);
}

void Tfrmaccount::clearFigures(const QString &text)
{
    for (QLineEdit *field : std::as_const(m_fields))
        field->setText(text);
    m_chart->clearBars();
}

QString Tfrmaccount::rangeOf(const Period &period) const
{
    // The label joins these parts with a space, the printout without one.
    if (!m_periodParts.isEmpty())
        return m_periodParts.join(QString());
    if (!period)
        return QStringLiteral("所有历史记录");
    return StatPeriod::dayText(period->first) + QStringLiteral(" 至 ") + StatPeriod::dayText(period->last);
}

// After a failed run the stored range is gone, and the text follows the period now chosen again.
QString Tfrmaccount::rangeText() const { return m_shownRange ? *m_shownRange : rangeOf(period()); }

ReportDocument Tfrmaccount::report() const
{
    ReportComposer composer(QStringLiteral("账目统计"));
    composer.addTitle(QStringLiteral("账目统计"));
    composer.addText(QStringLiteral("统计范围：") + rangeText(), ReportTextStyle::of(11), QStringLiteral("range"));
    composer.addSpace(4);
    QList<ReportPair> pairs;
    // Reading the field texts keeps the page identical to the screen, including its rounding;
    // before the first run it carries the initial 0 in each place.
    for (const QString &caption : printOrder())
        pairs.append({caption + QStringLiteral("："), m_fields.value(caption)->text(), 1, QStringLiteral("-00000000.0")});
    composer.addPairs(pairs, 3, 22, ReportTextStyle::of(11), true);
    return composer.finish();
}

void Tfrmaccount::printaccounts()
{
    if (m_failed) {
        Messages::warning(QStringLiteral("统计没有完成，没有可以打印的数据！"));
        return;
    }
    ReportPreview::preview(report(), this);
}
