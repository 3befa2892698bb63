#pragma once

#include "rankings.h"
#include "report/report.h"
#include "statperiod.h"

#include <QDialog>

class DataGrid;
class DateField;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStyledItemDelegate;
class QTabWidget;
class StatChart;

// The shape of the three rankings: a period (this week, this month, or chosen dates in the
// history mode), the ranked list with its footers, a chart of the first ten and the printout.
// Each ranking describes its subject, captions and columns.
class RankingForm : public QDialog
{
    Q_OBJECT
public:
    struct Description
    {
        Rankings::Subject subject = Rankings::Subject::Vehicles;
        QString designedCaption;  // caption and mode of the history form
        QString title;            // printed title
        QString keyCaption;       // 会员编号 / 客户编号
        QString printedName;      // "会员姓名" / "客户姓名"
    };

    RankingForm(QWidget *parent, const Description &description, const QString &mode);
    ~RankingForm() override;

    QString mode() const { return m_mode; }
    bool isWeek() const { return m_mode.startsWith(QStringLiteral("本周")); }
    bool isMonth() const { return m_mode.startsWith(QStringLiteral("本月")); }
    // The period the next ranking covers; none means all history.
    Period period() const;
    // rankcars / rankmembers / rankwalkins ("开始统计"); false when stopped by a check or a failure.
    bool rank();
    // "统计范围：" of the printout: the range of the last ranking run (what the list and the
    // chart show), or before any run that of the period chosen now.
    QString rangeText() const;
    // The chart's labels of ranked rows: the plate, or the person's name; the number instead of
    // an empty name, and under a name shared by another row of the chart, so that every row has
    // a bar of its own.
    static QStringList barLabels(Rankings::Subject subject, const QList<Rankings::Row> &rows);
    // The printout of the current result, read again; a failed read is refused (never an empty
    // printout).
    Result<ReportDocument> report() const;
    void printReport();

    DataGrid *grid() const { return m_grid; }
    StatChart *chart() const { return m_chart; }

private:
    void buildForm();
    void chooseAll();
    void chooseSingle();
    SqlStatement statement() const;
    QString rangeOf(const Period &period) const;
    Rankings::Order order() const;

    Description m_description;
    QString m_mode;
    DayRange m_fixed;  // the week or month
    QLabel *m_startLabel = nullptr;
    QLabel *m_endLabel = nullptr;
    DateField *m_start = nullptr;
    DateField *m_end = nullptr;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_single = nullptr;
    QComboBox *m_plate = nullptr;
    QRadioButton *m_byCount = nullptr;
    QRadioButton *m_byAmount = nullptr;
    QTabWidget *m_pages = nullptr;
    DataGrid *m_grid = nullptr;
    StatChart *m_chart = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_close = nullptr;
    QStyledItemDelegate *m_currency = nullptr;
    Rankings::KeptRanking m_kept;
    SqlStatement m_rankedStatement; // the last ranking run, read again for the printout
    bool m_ranked = false;
    QString m_rankedRange; // the range of the last run
};

// 车辆租赁排名: "本周租赁排名", "本月租赁排名", or the history mode.
class Tfrmshowgrade : public RankingForm
{
    Q_OBJECT
public:
    explicit Tfrmshowgrade(QWidget *parent = nullptr, const QString &mode = QStringLiteral("车辆租赁排名"));
};

// 会员租赁排名
class Tfrmviprentstat : public RankingForm
{
    Q_OBJECT
public:
    explicit Tfrmviprentstat(QWidget *parent = nullptr, const QString &mode = QStringLiteral("会员租赁排名"));
};

// 散客租赁排名
class Tfrmcusrentstat : public RankingForm
{
    Q_OBJECT
public:
    explicit Tfrmcusrentstat(QWidget *parent = nullptr, const QString &mode = QStringLiteral("散客租赁排名"));
};
