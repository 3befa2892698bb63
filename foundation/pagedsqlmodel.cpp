#include "pagedsqlmodel.h"
#include "session.h"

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
    endResetModel();
    return ok;
}

const QVector<QSqlRecord> *PagedSqlModel::page(int pageIndex) const
{
    if (const QVector<QSqlRecord> *cached = m_pages.object(pageIndex))
        return cached;
    SqlStatement paged = m_statement;
    paged.sql += QStringLiteral(" limit %1 offset %2").arg(pageSize).arg(qint64(pageIndex) * pageSize);
    // Forward-only from the start: switched on after exec() it leaves the records read
    // afterwards without their values.
    QSqlQuery query(Session::db());
    query.setForwardOnly(true);
    auto *rows = new QVector<QSqlRecord>;
    if (paged.prepare(query) && query.exec()) {
        while (query.next())
            rows->append(query.record());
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
