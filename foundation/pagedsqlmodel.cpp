#include "pagedsqlmodel.h"
#include "backgroundread.h"
#include "schema.h"
#include "session.h"

#include <algorithm>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

PagedSqlModel::PagedSqlModel(QObject *parent) : QAbstractTableModel(parent) { m_pages.setMaxCost(64); }

void PagedSqlModel::clear()
{
    beginResetModel();
    ++m_generation;
    m_positions.clear();
    m_positionsPending = false;
    m_statement = SqlStatement();
    m_columns = QSqlRecord();
    m_rows = 0;
    m_pages.clear();
    endResetModel();
}

SqlStatement PagedSqlModel::unordered(const SqlStatement &statement)
{
    static const QRegularExpression trailingOrder(QStringLiteral("\\s+order\\s+by\\s+[^()']*$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    SqlStatement result = statement;
    result.sql.remove(trailingOrder);
    return result;
}

namespace {

// Whether rows can be told apart by the column: a table's key or a column kept unique.
bool identifiesRows(const QString &column)
{
    for (const Schema::Table &t : Schema::tables()) {
        for (const Schema::Column &c : t.columns)
            if (c.kind == Schema::Kind::Key && c.name.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        if (t.unique.contains(column, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

bool PagedSqlModel::setStatement(const SqlStatement &statement, qint64 knownRows)
{
    bool ok = false;
    if (knownRows < 0 && knownRows != countLater) {
        SqlStatement counting = unordered(statement);
        counting.sql = QStringLiteral("select count(*) from (") + counting.sql + QStringLiteral(") counted_rows");
        QSqlQuery count = counting.run(Session::db(), &ok);
        if (!ok || !count.next()) {
            m_error = count.lastError().text();
            clear();
            return false;
        }
        knownRows = count.value(0).toLongLong();
    }
    beginResetModel();
    ++m_generation;
    m_positions.clear();
    m_positionsPending = false;
    m_error.clear();
    m_statement = statement;
    m_rows = static_cast<int>(qMax<qint64>(knownRows, 0));
    m_pages.clear();
    m_titles.clear();
    // The first page also tells the columns, even of an empty result.
    SqlStatement first = statement;
    first.sql += QStringLiteral(" limit %1 offset 0").arg(pageSize);
    QSqlQuery query = first.run(Session::db(), &ok);
    m_columns = ok ? query.record() : QSqlRecord();
    if (!ok)
        m_error = query.lastError().text();
    if (ok) {
        auto *rows = new Rows;
        append(query, *rows);
        if (knownRows == countLater)
            m_rows = int(rows->size());
        m_pages.insert(0, rows);
    }
    // Paged by the order column when the list ends in "order by <column> [asc|desc]", that
    // column identifies rows, and the result carries it.
    m_key.clear();
    m_keyIndex = -1;
    m_descending = false;
    static const QRegularExpression singleOrder(
        QStringLiteral("\\s+order\\s+by\\s+(?:[\\w]+\\.)?([\\w]+)(?:\\s+(asc|desc))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch order = singleOrder.match(statement.sql);
    if (ok && order.hasMatch() && identifiesRows(order.captured(1))) {
        for (int i = 0; i < m_columns.count(); ++i)
            if (m_columns.fieldName(i).compare(order.captured(1), Qt::CaseInsensitive) == 0) {
                m_key = order.captured(1);
                m_keyIndex = i;
            }
        m_descending = order.captured(2).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
    }
    const Rows *firstPage = m_pages.object(0);
    m_firstKey = m_key.isEmpty() || !firstPage || firstPage->isEmpty() ? QVariant() : firstPage->first().value(m_keyIndex);
    m_lastKey = QVariant();
    m_lastKeyRead = false;
    endResetModel();
    return ok;
}

void PagedSqlModel::setRowCount(qint64 rows)
{
    const int counted = int(qMin<qint64>(rows, INT_MAX));
    if (counted > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, counted - 1);
        m_rows = counted;
        endInsertRows();
    } else if (counted < m_rows) {
        beginRemoveRows(QModelIndex(), counted, m_rows - 1);
        m_rows = counted;
        // Pages read against the first count may hold rows past the new end.
        m_pages.clear();
        endRemoveRows();
    }
    m_lastKey = QVariant();
    m_lastKeyRead = false;
    // A list of many pages learns where each page starts, for jumps.
    if (!m_key.isEmpty() && m_rows > 8 * pageSize)
        readPositions();
}

void PagedSqlModel::readPositions()
{
    const QString key = QStringLiteral("keyset_rows.") + m_key;
    SqlStatement keys = keyed(QStringLiteral("order by ") + key + (m_descending ? QStringLiteral(" desc") : QStringLiteral(" asc")));
    keys.sql.replace(0, 8, QStringLiteral("select ") + key);
    m_positionsPending = true;
    const int generation = m_generation;
    BackgroundRead::everyNthRow(keys, pageSize, this, [this, generation](const Result<QVariantList> &firstKeys) {
        if (generation != m_generation)
            return;
        m_positionsPending = false;
        if (firstKeys)
            m_positions = QVector<QVariant>(firstKeys->cbegin(), firstKeys->cend());
        emit positionsReady();
    });
}

bool PagedSqlModel::read(const SqlStatement &statement, Rows &rows)
{
    // Forward-only from the start: switched on after exec() it leaves the records read
    // afterwards without their values.
    QSqlQuery query(Session::db());
    query.setForwardOnly(true);
    // A page read by a key written into the text has nothing to bind: run at once, it is one
    // round trip to the server instead of preparing, executing and releasing a statement.
    if (statement.values.isEmpty() ? !query.exec(statement.sql) : !statement.prepare(query) || !query.exec())
        return false;
    append(query, rows);
    return true;
}

void PagedSqlModel::append(QSqlQuery &query, Rows &rows)
{
    const int columns = query.record().count();
    while (query.next()) {
        Row row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = query.value(i);
        rows.append(std::move(row));
    }
}

QString PagedSqlModel::literal(const QVariant &value) const
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return value.toString();
    case QMetaType::QString: return QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    default: return QString();
    }
}

SqlStatement PagedSqlModel::keyed(const QString &tail) const
{
    const SqlStatement base = unordered(m_statement);
    SqlStatement paged = base;
    paged.sql = QStringLiteral("select * from (") + base.sql + QStringLiteral(") keyset_rows ") + tail;
    return paged;
}

QVariant PagedSqlModel::keyAt(qint64 row) const
{
    const QString key = QStringLiteral("keyset_rows.") + m_key;
    const QString against = m_descending ? QStringLiteral(" asc") : QStringLiteral(" desc");
    // Consecutive whole numbers (a list nobody deleted from): the key is found by arithmetic.
    if (!m_lastKeyRead) {
        m_lastKeyRead = true;
        SqlStatement last = keyed(QStringLiteral("order by ") + key + against + QStringLiteral(" limit 1"));
        last.sql.replace(0, 8, QStringLiteral("select ") + key);
        Rows rows;
        if (read(last, rows) && rows.size() == 1)
            m_lastKey = rows.first().value(0);
    }
    bool firstOk = false, lastOk = false;
    const qint64 first = m_firstKey.toLongLong(&firstOk);
    const qint64 last = m_lastKey.toLongLong(&lastOk);
    if (firstOk && lastOk && isWholeNumber(m_firstKey) && isWholeNumber(m_lastKey) && qAbs(last - first) + 1 == m_rows)
        return QVariant(first + (last >= first ? row : -row));
    return QVariant();
}

QVariant PagedSqlModel::steppedKeyAt(qint64 row) const
{
    // Only the key column is read while stepping over the rows before it, from the nearer end,
    // so that the database walks an index instead of whole rows.
    const QString key = QStringLiteral("keyset_rows.") + m_key;
    const bool fromEnd = row * 2 >= m_rows;
    const bool ascending = m_descending == fromEnd;
    SqlStatement position = keyed(QStringLiteral("order by ") + key + (ascending ? QStringLiteral(" asc") : QStringLiteral(" desc"))
                                  + QStringLiteral(" limit 1 offset %1").arg(fromEnd ? m_rows - 1 - row : row));
    position.sql.replace(0, 8, QStringLiteral("select ") + key);
    Rows rows;
    if (!read(position, rows) || rows.size() != 1)
        return QVariant();
    return rows.first().value(0);
}

bool PagedSqlModel::isWholeNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}

std::optional<PagedSqlModel::Rows> PagedSqlModel::readByKey(int pageIndex, int expected) const
{
    if (m_key.isEmpty() || expected <= 0)
        return std::nullopt;
    const QString key = QStringLiteral("keyset_rows.") + m_key;
    // The list's own direction, and the opposite one for reading upwards.
    const QString along = m_descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
    const QString against = m_descending ? QStringLiteral(" asc") : QStringLiteral(" desc");
    const QString after = m_descending ? QStringLiteral(" < ") : QStringLiteral(" > ");
    const QString before = m_descending ? QStringLiteral(" > ") : QStringLiteral(" < ");
    const QString from = m_descending ? QStringLiteral(" <= ") : QStringLiteral(" >= ");
    const Rows *above = m_pages.object(pageIndex - 1);
    const Rows *below = m_pages.object(pageIndex + 1);
    const qint64 firstRow = qint64(pageIndex) * pageSize;
    const qint64 rowsAfter = m_rows - firstRow - expected;
    Rows rows;
    // A boundary value shared by rows (a null, or rows changed since the count) would lose
    // or repeat rows: a page that does not come out whole is read by OFFSET instead.
    const auto readAlong = [&](const QString &tail, bool reversed) {
        rows.clear();
        if (!read(keyed(tail + QStringLiteral(" limit %1").arg(expected)), rows) || rows.size() != expected)
            return false;
        if (reversed)
            std::reverse(rows.begin(), rows.end());
        return true;
    };
    QString boundary;
    if (above && above->size() == pageSize && !(boundary = literal(above->last().value(m_keyIndex))).isEmpty()) {
        if (readAlong(QStringLiteral("where ") + key + after + boundary + QStringLiteral(" order by ") + key + along, false))
            return rows;
    } else if (below && !below->isEmpty() && !(boundary = literal(below->first().value(m_keyIndex))).isEmpty()) {
        if (readAlong(QStringLiteral("where ") + key + before + boundary + QStringLiteral(" order by ") + key + against, true))
            return rows;
    } else if (firstRow == 0) {
        if (readAlong(QStringLiteral("order by ") + key + along, false))
            return rows;
    } else if (rowsAfter == 0) {
        if (readAlong(QStringLiteral("order by ") + key + against, true))
            return rows;
    } else {
        // A jump: the key of the page's first row, then the page onwards from it; a page that
        // does not begin with its known first key (rows changed since) is found anew.
        if (pageIndex < m_positions.size() && !(boundary = literal(m_positions.at(pageIndex))).isEmpty()
            && readAlong(QStringLiteral("where ") + key + from + boundary + QStringLiteral(" order by ") + key + along, false)
            && rows.first().value(m_keyIndex) == m_positions.at(pageIndex))
            return rows;
        const QVariant computed = keyAt(firstRow);
        if (!(boundary = literal(computed)).isEmpty()
            && readAlong(QStringLiteral("where ") + key + from + boundary + QStringLiteral(" order by ") + key + along, false)
            && rows.first().value(m_keyIndex).toLongLong() == computed.toLongLong())
            return rows;
        if (!(boundary = literal(steppedKeyAt(firstRow))).isEmpty()
            && readAlong(QStringLiteral("where ") + key + from + boundary + QStringLiteral(" order by ") + key + along, false))
            return rows;
    }
    return std::nullopt;
}

const PagedSqlModel::Rows *PagedSqlModel::page(int pageIndex) const
{
    if (const Rows *cached = m_pages.object(pageIndex))
        return cached;
    const int expected = int(qBound(qint64(0), m_rows - qint64(pageIndex) * pageSize, qint64(pageSize)));
    auto *rows = new Rows;
    if (std::optional<Rows> keyed = readByKey(pageIndex, expected)) {
        *rows = std::move(*keyed);
    } else {
        SqlStatement paged = m_statement;
        paged.sql += QStringLiteral(" limit %1 offset %2").arg(pageSize).arg(qint64(pageIndex) * pageSize);
        read(paged, *rows);
    }
    m_pages.insert(pageIndex, rows);
    return rows;
}

QSqlRecord PagedSqlModel::record(int row) const
{
    if (row < 0 || row >= m_rows)
        return QSqlRecord();
    const Rows *rows = page(row / pageSize);
    const int at = row % pageSize;
    if (at >= rows->size())
        return QSqlRecord();
    QSqlRecord record = m_columns;
    const Row &values = rows->at(at);
    for (int i = 0; i < values.size() && i < record.count(); ++i)
        record.setValue(i, values.at(i));
    return record;
}

int PagedSqlModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int PagedSqlModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns.count(); }

QVariant PagedSqlModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const int row = index.row();
    if (row < 0 || row >= m_rows)
        return QVariant();
    const Rows *rows = page(row / pageSize);
    const int at = row % pageSize;
    return at < rows->size() ? rows->at(at).value(index.column()) : QVariant();
}

QVariant PagedSqlModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.count())
        return m_titles.value(section, m_columns.fieldName(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool PagedSqlModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::EditRole && role != Qt::DisplayRole)
        return false;
    m_titles.insert(section, value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}
