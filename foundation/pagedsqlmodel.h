#pragma once

#include "sqlstatement.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QSqlRecord>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

// A read-only model over a statement of any size: the database counts the rows, and rows are
// read a page at a time only when the view shows them, so a list of a million rows opens at
// once on either engine and holds only the pages recently looked at. A list ordered by columns
// whose last one identifies its rows ("order by 日期 desc, id desc") is paged by those columns:
// the page after (or before) a page already read starts from its last (first) row's values,
// and a page in the second half is read from the end in the opposite order, so neither
// scrolling nor the last page makes the database step over the rows before them. A jump into
// the middle finds the key of the page's first row (by arithmetic when one key column holds
// consecutive whole numbers, else by stepping over the keys alone from the nearer end) and
// reads the page from it. Once a long list is counted, the key of every page's first row is
// read off the window's thread (BackgroundRead), and a jump reads its page from that key at
// once. Other lists use OFFSET. A driver that holds a page's whole result and knows its size
// (the server's) turns a row into values only when it is shown: a jump then costs the page's
// reading, not the conversion of rows nobody looks at.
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

    // The columns the rows are paged by, in the order's direction (none when OFFSET is used).
    struct Key
    {
        QString column;
        bool descending = false;
    };
    QList<Key> keys() const;
    // The same columns joined by ", ", for tests.
    QString keyColumn() const;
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
    // A page's rows, in the list's order. Rows the driver still holds (result) are turned into
    // values when first asked for; an empty row is one not turned yet.
    struct Page
    {
        Rows rows;
        std::shared_ptr<QSqlQuery> result;
        bool reversed = false; // the result holds the rows in the opposite order
        int size() const { return int(rows.size()); }
    };
    // The values of the key columns of one row.
    using KeyValues = QVariantList;
    struct KeyPart
    {
        QString column; // as the order names it, or as the select list renames it
        int index = -1; // its place in a row
        bool descending = false;
    };
    enum class Relation { After, Before, From };

    Page *page(int pageIndex) const;
    const Row &rowOf(Page &page, int at) const;
    KeyValues keyOf(Page &page, int at) const;
    // Reads a page; false when the database refuses the statement.
    static bool read(const SqlStatement &statement, Page &page, bool reversed = false, QSqlRecord *columns = nullptr,
                     QString *error = nullptr);
    // The first row of a statement; nothing when refused or empty.
    static std::optional<KeyValues> firstRow(const SqlStatement &statement);
    // The page read after its neighbour's boundary values; nothing when that cannot be done.
    std::optional<Page> readByKey(int pageIndex, int expected) const;
    // The statement as a derived table "keyset_rows" followed by `tail`, selecting `columns`.
    SqlStatement keyed(const QString &tail, const QString &columns = QStringLiteral("*")) const;
    // The key columns of keyset_rows, for a select list.
    QString keyList() const;
    // The list's order over keyset_rows, or its opposite.
    QString orderOf(bool along) const;
    // The rows after, before, or from the key values in the list's order; empty when a value
    // cannot be written into the text.
    QString condition(const KeyValues &values, Relation relation) const;
    // The key of a row when the one key column holds consecutive whole numbers; empty otherwise.
    KeyValues keyAt(qint64 row) const;
    // The key of a row, read by stepping over the keys before it.
    KeyValues steppedKeyAt(qint64 row) const;
    static bool isWholeNumber(const QVariant &value);
    static QString literal(const QVariant &value);
    // The order's columns, when the statement ends in an order whose last column identifies rows.
    void findKeys();
    void readPositions();

    SqlStatement m_statement;
    QSqlRecord m_columns;
    QHash<int, QString> m_titles;
    int m_rows = 0;
    QString m_error;
    QVector<KeyPart> m_keys;
    KeyValues m_firstKey; // key of the first row, and of the last once asked for
    mutable KeyValues m_lastKey;
    mutable bool m_lastKeyRead = false;
    mutable QCache<int, Page> m_pages;
    // The key of each page's first row, read in the background; empty until then.
    QVector<KeyValues> m_positions;
    bool m_positionsPending = false;
    int m_generation = 0; // the statement shown; positions of an earlier one are dropped
};
