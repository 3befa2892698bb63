#include "pagedsqlmodel.h"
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
    if (knownRows < 0) {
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
    m_error.clear();
    m_statement = statement;
    m_rows = static_cast<int>(knownRows);
    m_pages.clear();
    m_titles.clear();
    // The first page also tells the columns, even of an empty result.
    SqlStatement first = statement;
    first.sql += QStringLiteral(" limit %1 offset 0").arg(pageSize);
    QSqlQuery query = first.run(Session::db(), &ok);
    m_columns = ok ? query.record() : QSqlRecord();
    if (ok) {
        auto *rows = new QVector<QSqlRecord>;
        while (query.next())
            rows->append(query.record());
        m_pages.insert(0, rows);
    }
    // Paged by the order column when the list ends in "order by <column> [asc|desc]", that
    // column identifies rows, and the result carries it.
    m_key.clear();
    m_descending = false;
    static const QRegularExpression singleOrder(
        QStringLiteral("\\s+order\\s+by\\s+(?:[\\w]+\\.)?([\\w]+)(?:\\s+(asc|desc))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch order = singleOrder.match(statement.sql);
    if (ok && order.hasMatch() && identifiesRows(order.captured(1))) {
        for (int i = 0; i < m_columns.count(); ++i)
            if (m_columns.fieldName(i).compare(order.captured(1), Qt::CaseInsensitive) == 0)
                m_key = order.captured(1);
        m_descending = order.captured(2).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
    }
    endResetModel();
    return ok;
}

bool PagedSqlModel::read(const SqlStatement &statement, QVector<QSqlRecord> &rows) const
{
    // Forward-only from the start: switched on after exec() it leaves the records read
    // afterwards without their values.
    QSqlQuery query(Session::db());
    query.setForwardOnly(true);
    if (!statement.prepare(query) || !query.exec())
        return false;
    while (query.next())
        rows.append(query.record());
    return true;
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

std::optional<QVector<QSqlRecord>> PagedSqlModel::readByKey(int pageIndex, int expected) const
{
    if (m_key.isEmpty())
        return std::nullopt;
    const SqlStatement base = unordered(m_statement);
    const QString key = QStringLiteral("keyset_rows.") + m_key;
    // The list's own direction, and the opposite one for reading upwards.
    const QString along = m_descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
    const QString against = m_descending ? QStringLiteral(" asc") : QStringLiteral(" desc");
    SqlStatement paged = base;
    paged.sql = QStringLiteral("select * from (") + base.sql + QStringLiteral(") keyset_rows");
    bool reversed = false;
    const QVector<QSqlRecord> *before = m_pages.object(pageIndex - 1);
    const QVector<QSqlRecord> *after = m_pages.object(pageIndex + 1);
    QString boundary;
    if (before && before->size() == pageSize && !(boundary = literal(before->last().value(m_key))).isEmpty()) {
        paged.sql += QStringLiteral(" where ") + key + (m_descending ? QStringLiteral(" < ") : QStringLiteral(" > ")) + boundary
            + QStringLiteral(" order by ") + key + along + QStringLiteral(" limit %1").arg(expected);
    } else if (after && !after->isEmpty() && !(boundary = literal(after->first().value(m_key))).isEmpty()) {
        paged.sql += QStringLiteral(" where ") + key + (m_descending ? QStringLiteral(" > ") : QStringLiteral(" < ")) + boundary
            + QStringLiteral(" order by ") + key + against + QStringLiteral(" limit %1").arg(expected);
        reversed = true;
    } else if (qint64(pageIndex) * pageSize * 2 >= m_rows) {
        // Counted from the end: the rows after this page are stepped over instead.
        const qint64 after = qMax<qint64>(0, m_rows - qint64(pageIndex + 1) * pageSize);
        paged.sql += QStringLiteral(" order by ") + key + against + QStringLiteral(" limit %1 offset %2").arg(expected).arg(after);
        reversed = true;
    } else {
        return std::nullopt;
    }
    QVector<QSqlRecord> rows;
    // A boundary value shared by rows (a null, or rows changed since the count) would lose
    // or repeat rows: such a page is read by OFFSET instead.
    if (!read(paged, rows) || rows.size() != expected)
        return std::nullopt;
    if (reversed)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

const QVector<QSqlRecord> *PagedSqlModel::page(int pageIndex) const
{
    if (const QVector<QSqlRecord> *cached = m_pages.object(pageIndex))
        return cached;
    const int expected = int(qBound(qint64(0), m_rows - qint64(pageIndex) * pageSize, qint64(pageSize)));
    auto *rows = new QVector<QSqlRecord>;
    if (std::optional<QVector<QSqlRecord>> keyed = readByKey(pageIndex, expected)) {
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
    const QVector<QSqlRecord> *rows = page(row / pageSize);
    const int at = row % pageSize;
    return at < rows->size() ? rows->at(at) : QSqlRecord();
}

int PagedSqlModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int PagedSqlModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns.count(); }

QVariant PagedSqlModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return record(index.row()).value(index.column());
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
