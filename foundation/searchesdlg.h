#pragma once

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

// What a list form hands to the query dialog.
struct SearchRequest
{
    QString tables;        // a table, or several separated by commas
    QString fields;        // select items separated by commas
    int fieldmode = 0;     // 0: every column but those in fields; 1: exactly the items in fields
    QString joinCondition; // joins the tables, or empty
};

// A column the operator can put a condition on.
struct QueryItem
{
    // Text offers 近似; FixedText does not; the others have their own value editors.
    enum Kind { Text, FixedText, YesNo, Date, Number };

    QString expression; // what conditions compare (a select item without its alias)
    QString name;       // shown in the lists
    Kind kind = Text;
};

// The generic data query dialog (数据查询): the operator lists conditions on the columns of a
// list, joins them with 并且/或者 (and parentheses in the expression box), and the caller's
// model gets the statement. Values are always bound; the typed expression only combines row
// references, parentheses and the two connector words.
class Tfrmsearches : public QDialog
{
    Q_OBJECT
public:
    enum Column { NumberColumn, ConnectorColumn, ItemColumn, OperatorColumn, ValueColumn };

    Tfrmsearches(const SearchRequest &request, SearchTarget *target, QWidget *parent = nullptr);
    Tfrmsearches(const SearchRequest &request, QSqlQueryModel *target, QWidget *parent = nullptr);

    // The items offered in 查询项目, in list order.
    const QList<QueryItem> &queryItems() const { return m_items; }
    // Display name of a select item: after " as ", else after the first ".", else the item.
    static QString displayName(const QString &selectItem);
    // The select item without its " as " alias.
    static QString expressionOf(const QString &selectItem);
    // Select items split at the commas outside parentheses.
    static QStringList splitItems(const QString &fields);
    static QStringList operatorsFor(QueryItem::Kind kind);
    static QStringList connectors() { return {QStringLiteral("并且"), QStringLiteral("或者")}; }

    // Row 1 when its item is empty, else a new last row joined with 并且; operator 等于.
    void addcondition(const QString &itemName);
    // Rows are counted from 0. The last row moves into the gap; a single row is emptied.
    void removecondition(int row);
    int conditionCount() const;
    // Cell texts of a condition row; setting them is what the cell editors do.
    QString cell(int row, Column column) const;
    void setConnector(int row, const QString &word);
    void setOperator(int row, const QString &word);
    void setValue(int row, const QString &value);
    // The kind of a row's item (Text when the row has none).
    QueryItem::Kind rowKind(int row) const;
    bool rowHasItem(int row) const;

    QString expressionText() const;
    void setExpressionText(const QString &text);
    // "[1]" and " 并且 [2]"… from the grid.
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

    // The statement from the typed expression (true) or from the grid rows alone (false);
    // nothing when it cannot be built (unbalanced parentheses, a value of the wrong kind).
    std::optional<SqlStatement> buildStatement(bool fromExpression) const;

private:
    void discoverItems();
    QueryItem::Kind kindOf(const QString &expression, const class QSqlField &field) const;
    int itemIndex(const QString &name) const;
    void addSelected();
    void addAll();
    void removeCurrent();
    void removeAll();
    void insertParenthesis(const QString &parenthesis);
    void renumber();
    void setCell(int row, Column column, const QString &text);
    // The condition of one row with its values; nothing when it has no item; false on a bad value.
    bool rowCondition(int row, QString *condition, SqlStatement *statement) const;
    SqlStatement wrap(const QString &condition, const SqlStatement &values) const;
    bool tryStatement(const SqlStatement &statement, bool reportEmpty);

    SearchRequest m_request;
    std::unique_ptr<ModelSearchTarget> m_modelTarget;
    SearchTarget *m_target;
    QList<QueryItem> m_items;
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
