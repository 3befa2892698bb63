#pragma once

// QtCore and QtSql only: the builder is used by code that links no widgets.
#include "sqlstatement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QSqlDatabase;
class QSqlField;
class TBast;

// What a list hands to the query dialog.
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

// One row of the condition list, in the words the operator sees.
struct QueryCondition
{
    QString connector; // 并且 or 或者; always empty on the first row
    QString item;      // the item's display name, or empty
    QString op;        // operator word (等于, 近似…)
    QString value;     // trimmed; 是/否 for yes/no, yyyy-MM-dd for dates

    bool operator==(const QueryCondition &) const = default;
};

// The conditions of the query dialog and the statement made from them. The list always has at
// least one row; the expression "[1] 并且 [2]…" follows the list, and a typed expression only
// combines row references, parentheses and the two connector words. Values are always bound.
// Whatever differs between the engines (case-blind matching, days, yes/no values) comes from
// the dialect, which must outlive the builder.
class QueryBuilder
{
public:
    QueryBuilder(const SearchRequest &request, const QList<QueryItem> &items, const TBast &dialect);

    // The items a request offers, learnt from a one-row query: with fieldmode 0 every column
    // but those named in fields (letter case ignored), with fieldmode 1 the items of fields in
    // their order; never one named id or ID. Empty when the database refuses the query.
    static QList<QueryItem> discoverItems(const SearchRequest &request, const QSqlDatabase &db, const TBast &dialect);
    // The kind of a column: the schema's where it describes the column, else the driver's type.
    static QueryItem::Kind kindOf(const QString &expression, const QString &tables, const QSqlField &field,
                                  const TBast &dialect);

    // Display name of a select item: after " as ", else after the first ".", else the item.
    static QString displayName(const QString &selectItem);
    // The select item without its " as " alias.
    static QString expressionOf(const QString &selectItem);
    // Select items split at the commas outside parentheses.
    static QStringList splitItems(const QString &fields);
    static QStringList operatorsFor(QueryItem::Kind kind);
    static QStringList connectors() { return {QStringLiteral("并且"), QStringLiteral("或者")}; }

    const SearchRequest &request() const { return m_request; }
    const QList<QueryItem> &items() const { return m_items; }
    // The item of that display name; nullptr when there is none.
    const QueryItem *item(const QString &name) const;

    const QList<QueryCondition> &conditions() const { return m_conditions; }
    int count() const { return int(m_conditions.size()); }
    // Rows are counted from 0; a row out of range reads as empty.
    QueryCondition condition(int row) const;
    bool hasItem(int row) const { return item(condition(row).item) != nullptr; }
    // The kind of a row's item (Text when the row has none).
    QueryItem::Kind kind(int row) const;

    // Row 1 when its item is empty, else a new last row joined with 并且; operator 等于.
    void addcondition(const QString &itemName);
    // The last row moves into the gap; a single row is emptied. Row 1 loses its connector.
    void removecondition(int row);
    // Leaves one empty row.
    void clear();
    // Each returns whether the list changed. Empty words and a connector on row 1 are ignored;
    // a value is kept trimmed, even when empty.
    bool setConnector(int row, const QString &word);
    bool setOperator(int row, const QString &word);
    bool setValue(int row, const QString &value);

    // "[1]" and, for each further row, " 并且 [2]" or " 或者 [2]".
    QString expression() const;

    // The statement of a typed expression: row references become their conditions, 并且/或者
    // become and/or, parentheses stay, anything else is left out. Nothing when it cannot be
    // built (unbalanced parentheses, a value of the wrong kind, an unknown operator).
    std::optional<SqlStatement> statement(const QString &expression) const;
    // The same from the rows alone, in row order with their connectors.
    std::optional<SqlStatement> statementFromRows() const;

private:
    // The condition of one row with its values; empty when it has no item; false on a bad value.
    bool rowCondition(int row, QString *condition, SqlStatement *values) const;
    SqlStatement wrap(const QString &condition, const SqlStatement &values) const;

    SearchRequest m_request;
    QList<QueryItem> m_items;
    const TBast *m_dialect;
    QList<QueryCondition> m_conditions;
};
