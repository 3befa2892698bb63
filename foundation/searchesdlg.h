#pragma once

#include "querybuilder.h"
#include "searchtarget.h"
#include "sqlstatement.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QLineEdit;
class QListWidget;
class QSqlQueryModel;
class QTableWidget;

// The generic data query dialog (数据查询): the operator lists conditions on the columns of a
// list, joins them with 并且/或者 (and parentheses in the expression box), and the caller's
// model gets the statement. The dialog only edits the builder's list of conditions and shows
// it; the builder makes the statement, with every value bound.
class Tfrmsearches : public QDialog
{
    Q_OBJECT
public:
    enum Column { NumberColumn, ConnectorColumn, ItemColumn, OperatorColumn, ValueColumn };

    Tfrmsearches(const SearchRequest &request, SearchTarget *target, QWidget *parent = nullptr);
    Tfrmsearches(const SearchRequest &request, QSqlQueryModel *target, QWidget *parent = nullptr);

    // The items offered in 查询项目, in list order.
    const QList<QueryItem> &queryItems() const { return m_builder.items(); }
    const QueryBuilder &builder() const { return m_builder; }

    // Row 1 when its item is empty, else a new last row joined with 并且; operator 等于.
    void addcondition(const QString &itemName);
    // Rows are counted from 0. The last row moves into the gap; a single row is emptied.
    void removecondition(int row);
    int conditionCount() const { return m_builder.count(); }
    // Cell texts of a condition row as the grid shows them.
    QString cell(int row, Column column) const;
    // What the cell editors do; a change is shown at once and rewrites the expression.
    void setConnector(int row, const QString &word);
    void setOperator(int row, const QString &word);
    void setValue(int row, const QString &value);
    // The kind of a row's item (Text when the row has none).
    QueryItem::Kind rowKind(int row) const { return m_builder.kind(row); }
    bool rowHasItem(int row) const { return m_builder.hasItem(row); }

    QString expressionText() const;
    void setExpressionText(const QString &text);
    // "[1]" and " 并且 [2]"… from the conditions.
    void rewriteExpression();

    // 查询: builds the statement, gives it to the target and closes (see the messages there).
    void runsearch();
    // Opens the value list of a text row; the chosen value, or nothing when cancelled or empty.
    std::optional<QString> choosevalue(int row);
    // choosevalue, then writes the choice into the row's value cell.
    bool pickvalue(int row);

    // The statement the target was given (empty when none), and its values in order.
    SqlStatement statement() const { return m_shown; }
    QString lastStatement() const { return m_shown.sql; }
    QVariantList lastValues() const;
    // True once the target holds a new statement.
    bool targetChanged() const { return m_targetChanged; }

private:
    void addSelected();
    void addAll();
    void removeCurrent();
    void removeAll();
    void insertParenthesis(const QString &parenthesis);
    // Shows the builder's conditions in the grid and rewrites the expression from them.
    void showConditions();
    void setCell(int row, Column column, const QString &text);
    bool tryStatement(const SqlStatement &statement, bool reportEmpty);

    QueryBuilder m_builder;
    std::unique_ptr<ModelSearchTarget> m_modelTarget;
    SearchTarget *m_target;
    QListWidget *m_itemList;
    QTableWidget *m_grid;
    QLineEdit *m_expression;
    SqlStatement m_shown;
    bool m_targetChanged = false;
};

// The query dialog on a list's model, opened through FormService; true when the model got a
// new statement (also handed back through `shown`).
bool opensearch(const QString &tables, const QString &fields, int fieldmode, QSqlQueryModel *target,
                const QString &joinCondition = {}, QWidget *parent = nullptr, SqlStatement *shown = nullptr);
bool opensearch(const QString &tables, const QString &fields, int fieldmode, SearchTarget *target,
                const QString &joinCondition = {}, QWidget *parent = nullptr, SqlStatement *shown = nullptr);
