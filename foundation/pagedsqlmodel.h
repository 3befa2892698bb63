#pragma once

#include "sqlstatement.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QSqlRecord>
#include <QVector>

// A read-only model over a statement of any size: the database counts the rows, and rows are
// read a page at a time (LIMIT/OFFSET) only when the view shows them, so a list of a million
// rows opens at once on either engine and holds only the pages recently looked at.
class PagedSqlModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PagedSqlModel(QObject *parent = nullptr);

    // Runs the statement (its first page and its row count); false when refused. A caller that
    // has counted the rows already passes the count.
    bool setStatement(const SqlStatement &statement, qint64 knownRows = -1);
    // The statement without a trailing ORDER BY, for counting and summing: the order does not
    // change a figure, and leaving it out lets the database count without reading every row.
    static SqlStatement unordered(const SqlStatement &statement);
    void clear();
    const SqlStatement &statement() const { return m_statement; }
    QString lastError() const { return m_error; }

    // Column names and types of the result.
    QSqlRecord record() const { return m_columns; }
    // The values of one row.
    QSqlRecord record(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;

    static constexpr int pageSize = 256;

private:
    const QVector<QSqlRecord> *page(int pageIndex) const;

    SqlStatement m_statement;
    QSqlRecord m_columns;
    QHash<int, QString> m_titles;
    int m_rows = 0;
    QString m_error;
    mutable QCache<int, QVector<QSqlRecord>> m_pages;
};
