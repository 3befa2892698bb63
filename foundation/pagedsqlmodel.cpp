#include "pagedsqlmodel.h"
#include "backgroundread.h"
#include "schema.h"
#include "session.h"

#include <algorithm>

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimer>
#include <QSqlQuery>

// Each page is inserted at the default cost of 1, so at most 64 pages, or 64 × 256 = 16384 rows,
// stay in memory.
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
    // The tail may hold no parenthesis or quote, so an ORDER BY inside a subquery stays: in
    // "select * from (select a from t order by a) x" the closing bracket blocks the match.
    static const QRegularExpression trailingOrder(QStringLiteral("\\s+order\\s+by\\s+[^()']*$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    SqlStatement result = statement;
    result.sql.remove(trailingOrder);
    return result;
}

namespace {

// Whether rows can be told apart by the column of the table (of any table when none is
// named, or the statement's own name for a table is given): a table's key or a column kept
// unique.
bool identifiesRows(const QString &table, const QString &column)
{
    const QList<Schema::Table> &tables = Schema::tables();
    const bool named = !table.isEmpty() && std::any_of(tables.cbegin(), tables.cend(), [&](const Schema::Table &t) {
        return t.name.compare(table, Qt::CaseInsensitive) == 0;
    });
    for (const Schema::Table &t : tables) {
        if (named && t.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        for (const Schema::Column &c : t.columns)
            if (c.kind == Schema::Kind::Key && c.name.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        if (t.unique.contains(column, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The name of an order column in the result, also when the select list renames it
// ("分期结算.id as idkey"); empty when the result does not carry it.
QString resultColumn(const QSqlRecord &columns, const QString &sql, const QString &table, const QString &column)
{
    // A name alone names the result's column of that name first, as the order itself does.
    if (table.isEmpty() && columns.indexOf(column) >= 0)
        return column;
    const QRegularExpression renamed(QStringLiteral("(?:^|[\\s,])%1%2\\s+as\\s+(\\w+)")
                                         .arg(table.isEmpty() ? QStringLiteral("(?:\\w+\\.)?") : QRegularExpression::escape(table) + QStringLiteral("\\."),
                                              QRegularExpression::escape(column)),
                                     QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch alias = renamed.match(sql);
    if (alias.hasMatch() && columns.indexOf(alias.captured(1)) >= 0)
        return alias.captured(1);
    return columns.indexOf(column) >= 0 ? column : QString();
}

} // namespace

QList<PagedSqlModel::Key> PagedSqlModel::keys() const
{
    QList<Key> keys;
    for (const KeyPart &k : m_keys)
        keys.append({k.column, k.descending});
    return keys;
}

QString PagedSqlModel::keyColumn() const
{
    QStringList columns;
    for (const KeyPart &k : m_keys)
        columns << k.column;
    return columns.join(QStringLiteral(", "));
}

void PagedSqlModel::findKeys()
{
    m_keys.clear();
    static const QRegularExpression order(QStringLiteral("\\s+order\\s+by\\s+((?:(?:\\w+\\.)?\\w+(?:\\s+(?:asc|desc))?\\s*,\\s*)*"
                                                         "(?:\\w+\\.)?\\w+(?:\\s+(?:asc|desc))?)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression item(QStringLiteral("^\\s*(?:(\\w+)\\.)?(\\w+)(?:\\s+(asc|desc))?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch found = order.match(m_statement.sql);
    if (!found.hasMatch())
        return;
    const QStringList items = found.captured(1).split(QLatin1Char(','));
    QVector<KeyPart> keys;
    for (int i = 0; i < items.size(); ++i) {
        const QRegularExpressionMatch part = item.match(items.at(i));
        const QString column = part.hasMatch() ? resultColumn(m_columns, m_statement.sql, part.captured(1), part.captured(2)) : QString();
        if (column.isEmpty())
            return;
        keys.append({column, m_columns.indexOf(column), part.captured(3).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0});
        // Paged by key only when the last column tells the rows apart, so that no two rows
        // share a boundary.
        if (i == items.size() - 1 && !identifiesRows(part.captured(1), part.captured(2)))
            return;
    }
    m_keys = keys;
}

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
    auto *firstPage = new Page;
    m_columns = QSqlRecord();
    ok = read(first, *firstPage, false, &m_columns, &m_error);
    if (!ok) {
        delete firstPage;
        firstPage = nullptr;
    } else {
        if (knownRows == countLater)
            m_rows = firstPage->size();
        m_pages.insert(0, firstPage);
    }
    // Paged by the order's columns when the list ends in "order by <column> [asc|desc], …",
    // the last of them identifies rows, and the result carries them all.
    m_keys.clear();
    if (ok)
        findKeys();
    m_firstKey = m_keys.isEmpty() || !firstPage || firstPage->size() == 0 ? KeyValues() : keyOf(*firstPage, 0);
    m_lastKey.clear();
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
    m_lastKey.clear();
    m_lastKeyRead = false;
    // A list of many pages learns where each page starts, for jumps.
    if (!m_keys.isEmpty() && m_rows > 8 * pageSize)
        readPositions();
}

void PagedSqlModel::readPositions()
{
    m_positionsPending = true;
    const int generation = m_generation;
    // Started once the window has shown what it was asked for, so that the keys are not read
    // while the shown rows still are.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != m_generation)
            return;
        BackgroundRead::everyNthRow(keyed(orderOf(true), keyList()), pageSize, this, [this, generation](const Result<QVariantList> &firstKeys) {
            if (generation != m_generation)
                return;
            m_positionsPending = false;
            if (firstKeys) {
                m_positions.clear();
                m_positions.reserve(firstKeys->size());
                for (const QVariant &key : firstKeys.value())
                    m_positions.append(key.toList());
            }
            emit positionsReady();
        });
    });
}

bool PagedSqlModel::read(const SqlStatement &statement, Page &page, bool reversed, QSqlRecord *columns, QString *error)
{
    page = Page();
    page.reversed = reversed;
    const QSqlDatabase db = Session::db();
    auto query = std::make_shared<QSqlQuery>(db);
    // A driver that holds the whole result and knows its size keeps it, and a row becomes
    // values when shown; another one is read forward only, each row as it comes (forward-only
    // from the start: switched on after exec() it leaves the records read afterwards without
    // their values). A statement with bound values is read at once too: the server's driver
    // releases a prepared statement only when its query goes, which a kept page would put off.
    const bool kept = statement.values.isEmpty() && db.driver() && db.driver()->hasFeature(QSqlDriver::QuerySize);
    query->setForwardOnly(!kept);
    // A page read by a key written into the text has nothing to bind, and runs at once.
    if (!statement.exec(*query)) {
        if (error)
            *error = query->lastError().text();
        return false;
    }
    if (columns)
        *columns = query->record();
    if (kept) {
        page.rows.resize(qMax(0, query->size()));
        page.result = std::move(query);
        return true;
    }
    const int count = query->record().count();
    while (query->next()) {
        Row row(count);
        for (int i = 0; i < count; ++i)
            row[i] = query->value(i);
        page.rows.append(std::move(row));
    }
    if (reversed)
        std::reverse(page.rows.begin(), page.rows.end());
    return true;
}

const PagedSqlModel::Row &PagedSqlModel::rowOf(Page &page, int at) const
{
    Row &row = page.rows[at];
    if (row.isEmpty() && page.result && page.result->seek(page.reversed ? page.size() - 1 - at : at)) {
        const int count = m_columns.count();
        row.resize(count);
        for (int i = 0; i < count; ++i)
            row[i] = page.result->value(i);
    }
    return row;
}

PagedSqlModel::KeyValues PagedSqlModel::keyOf(Page &page, int at) const
{
    const Row &row = rowOf(page, at);
    KeyValues values;
    for (const KeyPart &k : m_keys)
        values << row.value(k.index);
    return values;
}

std::optional<PagedSqlModel::KeyValues> PagedSqlModel::firstRow(const SqlStatement &statement)
{
    QSqlQuery query(Session::db());
    query.setForwardOnly(true);
    if (!statement.exec(query) || !query.next())
        return std::nullopt;
    KeyValues values;
    for (int i = 0; i < query.record().count(); ++i)
        values << query.value(i);
    return values;
}

QString PagedSqlModel::literal(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
    // A day is a day on both engines; a moment or a fraction could come back from the driver
    // other than the database holds it, and is not written into a boundary.
    case QMetaType::QDate: return SqlStatement::literal(Session::db().driver(), value);
    default: return QString();
    }
}

SqlStatement PagedSqlModel::keyed(const QString &tail, const QString &columns) const
{
    const SqlStatement base = unordered(m_statement);
    SqlStatement paged = base;
    paged.sql = QStringLiteral("select ") + columns + QStringLiteral(" from (") + base.sql + QStringLiteral(") keyset_rows ") + tail;
    return paged;
}

QString PagedSqlModel::keyList() const
{
    QStringList columns;
    for (const KeyPart &k : m_keys)
        columns << QStringLiteral("keyset_rows.") + k.column;
    return columns.join(QStringLiteral(", "));
}

QString PagedSqlModel::orderOf(bool along) const
{
    QStringList columns;
    for (const KeyPart &k : m_keys)
        columns << QStringLiteral("keyset_rows.") + k.column + (k.descending == along ? QStringLiteral(" desc") : QStringLiteral(" asc"));
    return QStringLiteral("order by ") + columns.join(QStringLiteral(", "));
}

QString PagedSqlModel::condition(const KeyValues &values, Relation relation) const
{
    if (values.size() != m_keys.size() || m_keys.isEmpty())
        return QString();
    QStringList literals;
    for (const QVariant &v : values) {
        literals << literal(v);
        if (literals.last().isEmpty())
            return QString();
    }
    // The comparison that steps along the list from a column ascending (or descending).
    const auto beyond = [relation](bool descending, bool orEqual) {
        const bool greater = (relation == Relation::Before) == descending;
        return QString(greater ? QStringLiteral(" >") : QStringLiteral(" <")) + (orEqual ? QStringLiteral("= ") : QStringLiteral(" "));
    };
    const bool inclusive = relation == Relation::From;
    const bool oneWay = std::all_of(m_keys.cbegin(), m_keys.cend(), [&](const KeyPart &k) { return k.descending == m_keys.first().descending; });
    // One direction: a row value, which both engines compare column by column and find in an
    // index on the columns. A row holding a null is in no comparison's answer: a page that
    // meets one comes out short and is read by OFFSET.
    if (oneWay) {
        if (m_keys.size() == 1)
            return keyList() + beyond(m_keys.first().descending, inclusive) + literals.first();
        return QLatin1Char('(') + keyList() + QLatin1Char(')') + beyond(m_keys.first().descending, inclusive) + QLatin1Char('(')
            + literals.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // Mixed directions: beyond in the first column, or equal there and beyond in the next, …
    QStringList alternatives;
    QStringList equal;
    for (int i = 0; i < m_keys.size(); ++i) {
        const QString column = QStringLiteral("keyset_rows.") + m_keys.at(i).column;
        alternatives << QLatin1Char('(') + (equal + QStringList{column + beyond(m_keys.at(i).descending, inclusive && i == m_keys.size() - 1) + literals.at(i)})
                                               .join(QStringLiteral(" and "))
                + QLatin1Char(')');
        equal << column + QStringLiteral(" = ") + literals.at(i);
    }
    return QLatin1Char('(') + alternatives.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

PagedSqlModel::KeyValues PagedSqlModel::keyAt(qint64 row) const
{
    if (m_keys.size() != 1)
        return {};
    // Consecutive whole numbers (a list nobody deleted from): the key is found by arithmetic.
    if (!m_lastKeyRead) {
        m_lastKeyRead = true;
        m_lastKey = firstRow(keyed(orderOf(false) + QStringLiteral(" limit 1"), keyList())).value_or(KeyValues());
    }
    if (m_firstKey.size() != 1 || m_lastKey.size() != 1)
        return {};
    bool firstOk = false, lastOk = false;
    const qint64 first = m_firstKey.first().toLongLong(&firstOk);
    const qint64 last = m_lastKey.first().toLongLong(&lastOk);
    if (firstOk && lastOk && isWholeNumber(m_firstKey.first()) && isWholeNumber(m_lastKey.first()) && qAbs(last - first) + 1 == m_rows)
        return {QVariant(first + (last >= first ? row : -row))};
    return {};
}

PagedSqlModel::KeyValues PagedSqlModel::steppedKeyAt(qint64 row) const
{
    // Only the key columns are read while stepping over the rows before it, from the nearer
    // end, so that the database walks an index instead of whole rows.
    const bool fromEnd = row * 2 >= m_rows;
    return firstRow(keyed(orderOf(!fromEnd) + QStringLiteral(" limit 1 offset %1").arg(fromEnd ? m_rows - 1 - row : row), keyList()))
        .value_or(KeyValues());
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

std::optional<PagedSqlModel::Page> PagedSqlModel::readByKey(int pageIndex, int expected) const
{
    if (m_keys.isEmpty() || expected <= 0)
        return std::nullopt;
    Page *above = m_pages.object(pageIndex - 1);
    Page *below = m_pages.object(pageIndex + 1);
    const qint64 firstRow = qint64(pageIndex) * pageSize;
    const qint64 rowsAfter = m_rows - firstRow - expected;
    Page rows;
    // A boundary value shared by rows (a null, or rows changed since the count) would lose
    // or repeat rows: a page that does not come out whole is read by OFFSET instead.
    const auto readAlong = [&](const QString &where, bool along) {
        const QString tail = (where.isEmpty() ? QString() : QStringLiteral("where ") + where + QLatin1Char(' ')) + orderOf(along)
            + QStringLiteral(" limit %1").arg(expected);
        return read(keyed(tail), rows, !along) && rows.size() == expected;
    };
    QString boundary;
    if (above && above->size() == pageSize && !(boundary = condition(keyOf(*above, pageSize - 1), Relation::After)).isEmpty()) {
        if (readAlong(boundary, true))
            return rows;
    } else if (below && below->size() > 0 && !(boundary = condition(keyOf(*below, 0), Relation::Before)).isEmpty()) {
        if (readAlong(boundary, false))
            return rows;
    } else if (firstRow == 0) {
        if (readAlong(QString(), true))
            return rows;
    } else if (rowsAfter == 0) {
        if (readAlong(QString(), false))
            return rows;
    } else {
        // A jump: the key of the page's first row, then the page onwards from it; a page that
        // does not begin with its known first key (rows changed since) is found anew.
        if (pageIndex < m_positions.size() && !(boundary = condition(m_positions.at(pageIndex), Relation::From)).isEmpty()
            && readAlong(boundary, true) && keyOf(rows, 0) == m_positions.at(pageIndex))
            return rows;
        const KeyValues computed = keyAt(firstRow);
        if (!(boundary = condition(computed, Relation::From)).isEmpty() && readAlong(boundary, true)
            && keyOf(rows, 0).value(0).toLongLong() == computed.value(0).toLongLong())
            return rows;
        if (!(boundary = condition(steppedKeyAt(firstRow), Relation::From)).isEmpty() && readAlong(boundary, true))
            return rows;
    }
    return std::nullopt;
}

PagedSqlModel::Page *PagedSqlModel::page(int pageIndex) const
{
    if (Page *cached = m_pages.object(pageIndex))
        return cached;
    const int expected = int(qBound(qint64(0), m_rows - qint64(pageIndex) * pageSize, qint64(pageSize)));
    auto *rows = new Page;
    if (std::optional<Page> keyed = readByKey(pageIndex, expected)) {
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
    Page *rows = page(row / pageSize);
    const int at = row % pageSize;
    if (at >= rows->size())
        return QSqlRecord();
    QSqlRecord record = m_columns;
    const Row &values = rowOf(*rows, at);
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
    Page *rows = page(row / pageSize);
    const int at = row % pageSize;
    return at < rows->size() ? rowOf(*rows, at).value(index.column()) : QVariant();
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
    // One title serves both roles: headerData shows it for DisplayRole even when it was set with
    // EditRole.
    m_titles.insert(section, value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}
