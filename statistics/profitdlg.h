#pragma once

#include "report/report.h"
#include "vehicleprofit.h"

#include <QDialog>

class DateField;
class QComboBox;
class QTreeWidget;
class StatChart;

// 单车利润: each vehicle's rent less its costs over this month, this year or a chosen range,
// most profitable first, the least profitable marked, with the totals, a chart of the best
// and the worst, printed or exported to a spreadsheet. The form and the printout say on which
// basis the rent is counted (that of the account statistics).
class Tfrmprofit : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmprofit(QWidget *parent = nullptr);

    enum Range { ThisMonth, ThisYear, Chosen };
    enum ListColumn {
        PlateColumn,
        RentColumn,
        FuelColumn,
        ServicingColumn,
        RepairColumn,
        InsuranceColumn,
        FinesColumn,
        AccidentColumn,
        ExtraColumn,
        ProfitColumn,
        DaysColumn,
        PerDayColumn,
        MarkColumn
    };

    // Chooses the range (ThisMonth and ThisYear fill in their days).
    void setRange(Range range);
    void setRange(const QDate &first, const QDate &last);

    // "开始统计"; false when stopped by a check or a failure.
    bool sumprofits();
    // "打印报表"
    void printReport();
    ReportDocument report() const;
    // "excel导出"; false when nothing was written.
    bool exportlistview();

    QTreeWidget *list() const { return m_list; }
    StatChart *chart() const { return m_chart; }
    QComboBox *rangeBox() const { return m_range; }

private:
    QComboBox *m_range;
    DateField *m_start;
    DateField *m_end;
    QTreeWidget *m_list;
    StatChart *m_chart;
    QList<VehicleProfit::Row> m_rows;
    DayRange m_period;
};
