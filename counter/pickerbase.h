#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

class DataGrid;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QPushButton;

// One optional condition of a picker's filter: an expression with one placeholder "?" and the
// value bound to it; inactive when its field is empty.
struct FilterCondition
{
    QString expression;
    QVariant value;
    bool active = false;
};

struct FilterClause
{
    QString where;       // empty when no condition is active
    QVariantList values; // in placeholder order
};

// Joins the active conditions in order. Each one is joined to everything before it by the
// relation in front of it ("并且" and, "或者" or); an empty relation lets it replace what precedes.
FilterClause buildFilter(const QList<FilterCondition> &conditions, const QStringList &relations);

// The shape of the vehicle and customer pickers: a grid of rows to choose from, a filter panel
// "过滤条件" with three fields and two relation lists "关系" between them, and the buttons 过滤,
// 刷新, 选择 (default; a double click on the grid does the same) and 退出. The choice is handed
// back as the result value chosen() of an accepted dialog.
class FilterPicker : public QDialog
{
    Q_OBJECT
public:
    explicit FilterPicker(QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    QString chosen() const { return m_chosen; }

    // 过滤: lists the rows meeting the filter, or tells why there are none.
    void filterRows();
    // 刷新: empties the filter fields and lists every row.
    void refreshRows();
    // 选择: checks the current row and, when it may be chosen, hands it back and closes.
    void chooseRow();

protected:
    // Builds the panel from the three fields with their captions; call once from the constructor.
    void setFilterFields(const QList<QPair<QString, QWidget *>> &fields);
    // The grid's statement: the listed table's rows with the clause and in the picker's order.
    virtual QString statement(const QString &where) const = 0;
    // The three conditions from the filter fields.
    virtual QList<FilterCondition> conditions() const = 0;
    virtual void clearFilterFields() = 0;
    virtual QString noMatchText() const = 0;
    // The value handed back for the current row, or an empty text when it may not be chosen
    // (the check has told the operator why).
    virtual QString checkedChoice() = 0;
    // Lists the rows meeting the clause (every row for an empty clause) and focuses the grid.
    void loadRows(const QString &where, const QVariantList &values);
    QHBoxLayout *bodyLayout() const { return m_body; }

private:
    DataGrid *m_grid;
    QComboBox *m_relation1;
    QComboBox *m_relation2;
    QGridLayout *m_filterLayout;
    QHBoxLayout *m_body;
    QString m_chosen;
};
