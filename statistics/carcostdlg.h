#pragma once

#include "carcosts.h"
#include "report/report.h"

#include <QDialog>

class DateField;
class QCheckBox;
class QComboBox;
class QTreeWidget;

// 车辆消耗统计: what each vehicle cost over a period, with the column totals and the grand
// total, printed or exported to a spreadsheet.
class Tfrmcarcost : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmcarcost(QWidget *parent = nullptr);

    // "开始统计"; false when stopped by a check, an empty result or a failure.
    bool sumcarcosts();
    // "打印报表"
    void printReport();
    ReportDocument report() const;
    // "excel导出"; false when nothing was written.
    bool exportlistview();
    // "清空条件"
    void clearConditions();

    QTreeWidget *list() const { return m_list; }
    enum ListColumn { PlateColumn, RangeColumn, FuelColumn, ServicingColumn, RepairColumn, InsuranceColumn, ExtraColumn };

private:
    DateField *m_start;
    DateField *m_end;
    QCheckBox *m_single;
    QComboBox *m_plate;
    QTreeWidget *m_list;
    QList<CarCosts::Row> m_rows;
};
