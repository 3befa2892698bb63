#include "statchart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QLocale>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <cmath>

StatChart::StatChart(const QString &title, QWidget *parent) : QChartView(parent)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
}

namespace {

// Labels with repeats told apart by their place: QBarCategoryAxis keeps one category per text
// and would drop the bar of a repeated one.
// An empty label is the bar's place.
QStringList distinctLabels(const QList<QPair<QString, double>> &bars)
{
    QStringList labels;
    for (int i = 0; i < bars.size(); ++i) {
        const QString base = bars.at(i).first.isEmpty() ? QString::number(i + 1) : bars.at(i).first;
        QString label = base;
        for (int n = 2; labels.contains(label); ++n)
            label = base + QStringLiteral(" (%1)").arg(n);
        labels << label;
    }
    return labels;
}

// The step of a count axis: 1, 2 or 5 times a power of ten, at most eight steps to the top.
double countStep(double span)
{
    for (double scale = 1;; scale *= 10)
        for (const double factor : {1.0, 2.0, 5.0})
            if (span / (factor * scale) <= 8)
                return factor * scale;
}

} // namespace

void StatChart::setBars(const QList<QPair<QString, double>> &bars, Values values)
{
    m_bars = bars;
    m_values = values;
    m_pending = true;
    // Each bar's value is a text item of the chart's own, costly to make for every bar: a
    // chart out of sight makes them once it is shown.
    if (isVisible())
        draw();
}

void StatChart::showEvent(QShowEvent *event)
{
    drawPending();
    QChartView::showEvent(event);
}

void StatChart::draw()
{
    m_pending = false;
    const QList<QPair<QString, double>> &bars = m_bars;
    const Values values = m_values;
    QChart *c = chart();
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis);
    if (bars.isEmpty())
        return;
    // One set per bar, holding its value in its own category only: stacked, each category
    // shows one bar in the set's colour.
    auto *series = new QStackedBarSeries;
    const QStringList categories = distinctLabels(bars);
    double low = 0;
    double high = 0;
    for (int i = 0; i < bars.size(); ++i) {
        auto *set = new QBarSet(categories.at(i));
        for (int j = 0; j < bars.size(); ++j)
            *set << (i == j ? bars.at(i).second : 0.0);
        set->setColor(QColor::fromHsv((i * 360 / int(bars.size()) + 200) % 360, 170, 220));
        set->setLabelColor(Qt::black);
        series->append(set);
        low = qMin(low, bars.at(i).second);
        high = qMax(high, bars.at(i).second);
    }
    series->setBarWidth(0.7);
    series->setLabelsVisible(true);
    // Values written beyond the end of their bars, in black: inside a small bar they would
    // not fit, and the contrasting colour of a label inside a bar is lost on the background.
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    c->addSeries(series);
    auto *x = new QBarCategoryAxis;
    // A caption of two lines keeps both under a narrow bar (the axis takes rich text).
    QStringList captions;
    for (const QString &category : categories)
        captions << category.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    x->append(captions);
    // Many captions side by side are slanted, so that each stays readable.
    if (bars.size() > 12)
        x->setLabelsAngle(-90);
    c->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto *y = new QValueAxis;
    if (values == Counts) {
        // Ticks on whole numbers only, from 0 (or below it) to a step above the highest, where
        // the highest bar's value is written.
        const double step = countStep(qMax(1.0, high - low));
        y->setRange(std::floor(low / step) * step, (std::floor(high / step) + 1) * step);
        y->setTickType(QValueAxis::TicksDynamic);
        y->setTickAnchor(0);
        y->setTickInterval(step);
    } else {
        y->setRange(low < 0 ? low * 1.15 : low, high <= low ? low + 1 : high * 1.15);
        y->applyNiceNumbers();
    }
    y->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

QString currencyText(double value)
{
    static const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QString magnitude = chinese.toString(std::fabs(value), 'f', 2);
    return (value < 0 && magnitude != QLatin1String("0.00") ? QStringLiteral("-￥") : QStringLiteral("￥")) + magnitude;
}
