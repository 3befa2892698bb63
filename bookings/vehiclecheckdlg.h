#pragma once

#include "reminders.h"
#include "report/report.h"

#include <QDialog>
#include <QList>

class DateField;
class QTableWidget;

// The inspection form "验车处理": the vehicles due for inspection; the operator ticks those
// inspected, sets each one's next inspection date in place and confirms. An operator without
// the right to the vehicle register sees the list read-only: no ticks, no "确定验车".
class Tfrmwarnyc : public QDialog
{
    Q_OBJECT
public:
    enum Column { PlateColumn, LastColumn, DueColumn, NextColumn, TickColumn };

    explicit Tfrmwarnyc(QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    DateField *editor() const { return m_editor; }
    // Ticks or unticks a row as its check box does.
    void setTicked(int row, bool ticked);
    bool isTicked(int row) const;
    // "确定验车": checks, records the ticked rows' inspections and closes; true when stored.
    bool confirminspections();
    // "打印": the list as it stands.
    void printinspections();
    // The inspection report of the rows as shown.
    ReportDocument inspectionReport() const;

private:
    void load();
    void rowClicked(int row, int column);
    void openEditor(int row, bool empty);
    void hideEditor();
    QDate nextDate(int row) const;

    QTableWidget *m_table;
    DateField *m_editor;
    QList<InspectionRow> m_rows;
    int m_editedRow = -1;
    bool m_mayRecord = false;
};

// The inspection reminder: counts the vehicles due by WARN STD; none tells the operator so
// and answers false.
bool inspectionDueCheck();
