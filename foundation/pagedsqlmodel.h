#pragma once

#include "sqlstatement.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QSqlRecord>
#include <QVariant>
#include <QVector>
#include <optional>

// A read-only model over a statement of any size: the database counts the rows, and rows are
// read a page at a time only when the view shows them, so a list of a million rows opens at
// once on either engine and holds only the pages recently looked at. A list ordered by one
// column that identifies its rows is paged by that column: the page after (or before) a page
// already read starts from its last (first) value, and a page in the second half is read
// from the end in the opposite order, so neither scrolling nor the last page makes the
// database step over the rows before them. A jump into the middle finds the key of the page's
// first row (by arithmetic when the keys are consecutive whole numbers, else by stepping over
// the keys alone from the nearer end) and reads the page from it. Once a long list is counted,
// the first key of every page is read off the window's thread (BackgroundRead), and a jump
// reads its page from that key at once. Other lists use OFFSET.
class QSqlQuery;

class PagedSqlModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PagedSqlModel(QObject *parent = nullptr);

    // Runs the statement (its first page and its row count); false when refused. A caller that
    // has counted the rows already passes the count; one that counts them elsewhere passes
    // countLater, and the model holds the first page's rows until setRowCount() tells the rest.
    static constexpr qint64 countLater = -2;
    bool setStatement(const SqlStatement &statement, qint64 knownRows = -1);
    // The rows the statement gives, counted after the first page was shown.
    void setRowCount(qint64 rows);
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

    // The column the rows are paged by (empty when OFFSET is used), for tests.
    QString keyColumn() const { return m_key; }
    // Whether the first keys of the pages are still being read.
    bool positionsPending() const { return m_positionsPending; }

signals:
    // The first key of every page is known: a jump anywhere reads its page by key.
    void positionsReady();

private:
    // A row's values in the result's column order: the names and types are kept once, in
    // m_columns, instead of in a record for every row.
    using Row = QVector<QVariant>;
    using Rows = QVector<Row>;

    const Rows *page(int pageIndex) const;
    // Reads rows; false when the database refuses the statement.
    static bool read(const SqlStatement &statement, Rows &rows);
    static void append(QSqlQuery &query, Rows &rows);
    // The page read after its neighbour's boundary value; nothing when that cannot be done.
    std::optional<Rows> readByKey(int pageIndex, int expected) const;
    // The statement as a derived table "keyset_rows" followed by `tail`.
    SqlStatement keyed(const QString &tail) const;
    // The key of a row when the keys are consecutive whole numbers; invalid otherwise.
    QVariant keyAt(qint64 row) const;
    // The key of a row, read by stepping over the keys before it.
    QVariant steppedKeyAt(qint64 row) const;
    static bool isWholeNumber(const QVariant &value);
    QString literal(const QVariant &value) const;

    SqlStatement m_statement;
    QSqlRecord m_columns;
    QHash<int, QString> m_titles;
    int m_rows = 0;
    QString m_error;
    QString m_key;           // result column the statement is ordered by, when it is unique
    int m_keyIndex = -1;     // and its place in a row
    bool m_descending = false;
    QVariant m_firstKey;             // key of the first row, and of the last once asked for
    mutable QVariant m_lastKey;
    mutable bool m_lastKeyRead = false;
    mutable QCache<int, Rows> m_pages;
    // The key of each page's first row, read in the background; empty until then.
    QVector<QVariant> m_positions;
    bool m_positionsPending = false;
    int m_generation = 0; // the statement shown; positions of an earlier one are dropped
    void readPositions();
};
