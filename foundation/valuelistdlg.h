#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QSqlQueryModel;
class QTableView;

// The value list (可选条件-…) of a text column: the distinct values already stored, narrowed by
// a filter, sortable by a click on the column title. Empty values are never listed.
class Tfrmvaluelist : public QDialog
{
    Q_OBJECT
public:
    Tfrmvaluelist(const QString &tables, const QString &expression, const QString &displayName,
                  const QString &joinCondition, QWidget *parent = nullptr);

    // Reruns the statement with the filter text (also done on every change of the filter).
    void setFilter(const QString &text);
    // Clicking the title: ascending first, then alternating.
    void toggleSort();
    Qt::SortOrder sortOrder() const { return m_order; }
    bool sorted() const { return m_sorted; }

    QStringList values() const;
    // 选择: takes the current value (the first when none is current) and closes; with an empty
    // list it only closes.
    void choose();
    bool hasValue() const { return m_hasValue; }
    QString value() const { return m_value; }

private:
    void reload();

    QString m_tables;
    QString m_expression;
    QString m_join;
    QString m_displayName;
    QLineEdit *m_filter;
    QTableView *m_view;
    QSqlQueryModel *m_model;
    bool m_sorted = false;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    bool m_hasValue = false;
    QString m_value;
};
