#pragma once

#include <QChartView>
#include <QList>
#include <QPair>
#include <QString>

// A bar chart of labelled values, each bar in its own colour with its value written on it
// (the rankings' first ten, the accounts' eighteen figures).
class StatChart : public QChartView
{
    Q_OBJECT
public:
    StatChart(const QString &title, QWidget *parent = nullptr);

    // What the bars measure: counts get an axis of whole numbers only.
    enum Values { Amounts, Counts };

    // Replaces the bars. Each bar keeps a category of its own: a label that repeats is told
    // apart by a number ("张三 (2)"), an empty one is the bar's place; a line break in a label
    // writes it on two lines.
    // A chart out of sight (a page of its own not shown) draws them when it is shown.
    void setBars(const QList<QPair<QString, double>> &bars, Values values = Amounts);
    void clearBars() { setBars({}); }
    // The bars shown, for tests.
    const QList<QPair<QString, double>> &bars() const { return m_bars; }
    // Draws bars set while out of sight now (for tests).
    void drawPending()
    {
        if (m_pending)
            draw();
    }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void draw();
    QList<QPair<QString, double>> m_bars;
    Values m_values = Amounts;
    bool m_pending = false;
};

// "￥1,234.50" / "-￥1,234.50": how the statistics show an amount of money in a list.
QString currencyText(double value);
