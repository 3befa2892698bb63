/*
 * Turns the rows of a search dialog's condition list into one select statement with bound values.
 * discoverItems probes the request's tables and gives each offered column a kind through kindOf;
 * that kind later decides which operators fit and how a typed value is parsed. The rows live in
 * m_conditions, which the add, remove and set methods edit without judging the values. Checking
 * happens only when statement or statementFromRows asks rowCondition for each row's SQL piece, and
 * a single bad row stops the whole statement. wrap then puts the joined pieces behind the
 * request's select and join condition.
 */
#include "querybuilder.h"
#include "bast.h"
#include "schema.h"

#include <QDate>
#include <QHash>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

const QString dateFormat = QStringLiteral("yyyy-MM-dd");
const QString likeWord = QStringLiteral("近似");

// Gives an empty string for a word not in the table. 近似 is one of those, so rowCondition has to
// deal with it before it asks here.
QString sqlOperator(const QString &word)
{
    static const QHash<QString, QString> operators{
        {QStringLiteral("等于"), QStringLiteral("=")},   {QStringLiteral("大于"), QStringLiteral(">")},
        {QStringLiteral("小于"), QStringLiteral("<")},   {QStringLiteral("大于等于"), QStringLiteral(">=")},
        {QStringLiteral("小于等于"), QStringLiteral("<=")}, {QStringLiteral("不等于"), QStringLiteral("<>")}};
    return operators.value(word);
}

QString tableOfTables(const QString &entry)
{
    // "车辆出租 a" names the table 车辆出租.
    return entry.trimmed().section(QLatin1Char(' '), 0, 0);
}

} // namespace

// The list starts with one empty row because addcondition and removecondition call first() without
// testing for an empty list. The dialect is kept by address, not copied.
QueryBuilder::QueryBuilder(const SearchRequest &request, const QList<QueryItem> &items, const TBast &dialect)
    : m_request(request), m_items(items), m_dialect(&dialect), m_conditions(1)
{
}

QueryItem::Kind QueryBuilder::kindOf(const QString &expression, const QString &tables, const QSqlField &field,
                                     const TBast &dialect)
{
    // The file returns untyped values, so the schema's description decides where it knows the
    // column; computed items fall back to what the driver reports.
    QString table;
    // A prefix is split off at the first dot: "车辆.车号" looks for 车号 in 车辆 only. Without a prefix
    // the tables of the request are candidates in their listed order, and the first one whose
    // described columns include the name decides.
    QString column = expression.trimmed();
    if (column.contains(QLatin1Char('.'))) {
        table = column.section(QLatin1Char('.'), 0, 0).trimmed();
        column = column.section(QLatin1Char('.'), 1).trimmed();
    }
    QStringList candidates;
    if (!table.isEmpty())
        candidates << table;
    else
        for (const QString &entry : tables.split(QLatin1Char(',')))
            candidates << tableOfTables(entry);
    for (const QString &name : std::as_const(candidates)) {
        const Schema::Table *described = Schema::table(name);
        if (!described)
            continue;
        for (const Schema::Column &c : described->columns) {
            if (c.name.compare(column, Qt::CaseInsensitive) != 0)
                continue;
            // Whole numbers, keys, decimals and money all end in the default branch as Number.
            // FixedText is never answered here; it can only come from the driver's description
            // further down.
            switch (c.kind) {
            case Schema::Kind::Text:
            case Schema::Kind::Memo: return QueryItem::Text;
            case Schema::Kind::YesNo: return QueryItem::YesNo;
            case Schema::Kind::Date:
            case Schema::Kind::DateTime: return QueryItem::Date;
            default: return QueryItem::Number;
            }
        }
    }
    // Reached when no candidate table is described or none has the column, which is the usual case
    // for a computed item such as a sum.
    switch (field.metaType().id()) {
    case QMetaType::Bool: return QueryItem::YesNo;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return QueryItem::Date;
    default:
        if (SqlRead::isNumericType(field.metaType().id()))
            return QueryItem::Number;
    }
    return dialect.isFixedLengthText(field) ? QueryItem::FixedText : QueryItem::Text;
}

// Runs the request's own select with its join condition, because the result's columns are what
// gets described; the row itself is never read. A refused query gives an empty list, which looks
// the same to the caller as a request with nothing to offer.
QList<QueryItem> QueryBuilder::discoverItems(const SearchRequest &request, const QSqlDatabase &db, const TBast &dialect)
{
    QList<QueryItem> items;
    const QString where = request.joinCondition.trimmed().isEmpty() ? QString()
                                                                    : QStringLiteral(" where ") + request.joinCondition;
    const QString select = request.fieldmode == 1 ? request.fields : QStringLiteral("*");
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select ") + select + QStringLiteral(" from ") + request.tables + where
                    + QStringLiteral(" limit 1")))
        return items;
    const QSqlRecord record = query.record();
    if (request.fieldmode == 1) {
        const QStringList selected = splitItems(request.fields);
        // Item i is matched with result column i by position, so each select item must yield
        // exactly one column. The second bound keeps the loop inside the record when there are
        // fewer columns than items.
        for (int i = 0; i < selected.size() && i < record.count(); ++i) {
            QueryItem item;
            item.expression = expressionOf(selected.at(i));
            item.name = displayName(selected.at(i));
            item.kind = kindOf(item.expression, request.tables, record.field(i), dialect);
            items << item;
        }
    } else {
        // In this mode fields lists what to leave out. Both sides are lowered before comparing, so
        // "Remark, Flag" hides the columns remark and FLAG.
        QStringList left;
        for (const QString &f : request.fields.split(QLatin1Char(',')))
            left << f.trimmed().toLower();
        for (int i = 0; i < record.count(); ++i) {
            const QString name = record.fieldName(i);
            if (left.contains(name.toLower()))
                continue;
            items << QueryItem{name, name, kindOf(name, request.tables, record.field(i), dialect)};
        }
    }
    // Compares the display name, so an item selected as "a.id" goes too, while "a.id as 编号" stays
    // under its alias. Only these two spellings match; "Id" is kept.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const QueryItem &i) { return i.name == QLatin1String("id") || i.name == QLatin1String("ID"); }),
                items.end());
    return items;
}

QString QueryBuilder::displayName(const QString &selectItem)
{
    const QString item = selectItem.trimmed();
    // The last " as " is taken, so one inside the expression does not cut it short: "cast(x as
    // int) as n" is shown as n. The 4 below is the length of " as " with both blanks.
    const int as = item.lastIndexOf(QStringLiteral(" as "), -1, Qt::CaseInsensitive);
    if (as >= 0)
        return item.mid(as + 4).trimmed();
    const int dot = item.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        return item.mid(dot + 1).trimmed();
    return item;
}

// Cuts at the same " as " as displayName, so the two results are the two halves of one select
// item. A where clause cannot use the alias in standard SQL, hence conditions need this half.
QString QueryBuilder::expressionOf(const QString &selectItem)
{
    const QString item = selectItem.trimmed();
    const int as = item.lastIndexOf(QStringLiteral(" as "), -1, Qt::CaseInsensitive);
    return as >= 0 ? item.left(as).trimmed() : item;
}

// Tracks the bracket depth so that commas between function arguments do not split. "车号, round(a,
// 2) as b" gives two items: the first comma is met at depth 0, the second at depth 1 and is kept
// as text.
QStringList QueryBuilder::splitItems(const QString &fields)
{
    QStringList items;
    QString current;
    int depth = 0;
    for (const QChar c : fields) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            items << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // The last item has no comma after it and is added here. Empty items left by doubled or
    // leading commas are removed afterwards, which keeps the positions in step with the result
    // columns in discoverItems.
    if (!current.trimmed().isEmpty())
        items << current.trimmed();
    items.removeAll(QString());
    return items;
}

// The words offered must be ones rowCondition accepts for the same kind: 近似 is refused there for
// everything but Text. A yes/no value has no order, so only equal and unequal are offered.
QStringList QueryBuilder::operatorsFor(QueryItem::Kind kind)
{
    const QStringList compare{QStringLiteral("等于"), QStringLiteral("大于"), QStringLiteral("小于"),
                              QStringLiteral("大于等于"), QStringLiteral("小于等于"), QStringLiteral("不等于")};
    switch (kind) {
    case QueryItem::Text: return QStringList{likeWord} + compare;
    case QueryItem::YesNo: return {QStringLiteral("等于"), QStringLiteral("不等于")};
    default: return compare;
    }
}

// When two items share a display name, the first one answers. The pointer leads into m_items, so
// it must not be kept longer than the builder.
const QueryItem *QueryBuilder::item(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const QueryItem &i : m_items)
        if (i.name == name)
            return &i;
    return nullptr;
}

QueryCondition QueryBuilder::condition(int row) const
{
    return row >= 0 && row < m_conditions.size() ? m_conditions.at(row) : QueryCondition();
}

QueryItem::Kind QueryBuilder::kind(int row) const
{
    const QueryItem *i = item(condition(row).item);
    return i ? i->kind : QueryItem::Text;
}

// The name is not looked up; a row with an unknown item adds no condition to the statement.
// Filling row 1 replaces the whole row, so an operator or value set while it had no item is lost.
void QueryBuilder::addcondition(const QString &itemName)
{
    QueryCondition added{QString(), itemName, QStringLiteral("等于"), QString()};
    if (m_conditions.first().item.isEmpty()) {
        m_conditions.first() = added;
        return;
    }
    added.connector = QStringLiteral("并且");
    m_conditions << added;
}

// Keeps the list from ever becoming empty, and does not keep the order: removing row 2 of A, B, C,
// D leaves A, D, C. A typed expression that meant D by [4] has to say [2] afterwards.
void QueryBuilder::removecondition(int row)
{
    if (row < 0 || row >= m_conditions.size())
        return;
    if (m_conditions.size() == 1) {
        m_conditions.first() = QueryCondition();
        return;
    }
    m_conditions[row] = m_conditions.last();
    m_conditions.removeLast();
    // If row 1 was removed, the row moved into its place brought its own connector along, and the
    // first row must have none.
    m_conditions.first().connector.clear();
}

void QueryBuilder::clear() { m_conditions = QList<QueryCondition>(1); }

// False covers a refused call as well as an unchanged word, so it means only that nothing needs
// refreshing. The word is not compared with connectors().
bool QueryBuilder::setConnector(int row, const QString &word)
{
    if (row <= 0 || row >= m_conditions.size() || word.isEmpty() || m_conditions.at(row).connector == word)
        return false;
    m_conditions[row].connector = word;
    return true;
}

// The word is not checked against the row's kind. An operator that does not fit shows up later,
// when rowCondition refuses the row.
bool QueryBuilder::setOperator(int row, const QString &word)
{
    if (row < 0 || row >= m_conditions.size() || word.isEmpty() || m_conditions.at(row).op == word)
        return false;
    m_conditions[row].op = word;
    return true;
}

// The value is compared after trimming, so adding blanks around it is no change. Whether it is a
// proper date or number is decided only when the statement is built.
bool QueryBuilder::setValue(int row, const QString &value)
{
    const QString trimmed = value.trimmed();
    if (row < 0 || row >= m_conditions.size() || m_conditions.at(row).value == trimmed)
        return false;
    m_conditions[row].value = trimmed;
    return true;
}

// References count from 1 while rows count from 0, hence row + 1. Three rows give for instance
// "[1] 并且 [2] 或者 [3]", which statement can read back.
QString QueryBuilder::expression() const
{
    QString text = QStringLiteral("[1]");
    for (int row = 1; row < m_conditions.size(); ++row)
        text += QLatin1Char(' ') + m_conditions.at(row).connector + QStringLiteral(" [") + QString::number(row + 1)
            + QLatin1Char(']');
    return text;
}

// Has three outcomes. True with text is a finished condition, true with empty text means the row
// has no known item and is passed over, and false means the row cannot be expressed and the caller
// must give up. The row must be in range, as it is read with at().
bool QueryBuilder::rowCondition(int row, QString *condition, SqlStatement *values) const
{
    condition->clear();
    const QueryCondition &c = m_conditions.at(row);
    const QueryItem *i = item(c.item);
    if (!i)
        return true;
    // Numbered after the values already collected instead of after the row, because a typed
    // expression may name a row twice or out of order. With two values held, the next placeholder
    // is :c3.
    const QString placeholder = QStringLiteral(":c%1").arg(values->values.size() + 1);
    const TBast &dialect = *m_dialect;

    // Handled ahead of the operator table because the dialect shapes both halves: the condition
    // text and the value that is matched against it.
    if (c.op == likeWord) {
        if (i->kind != QueryItem::Text)
            return false;
        *condition = dialect.containsCondition(i->expression, placeholder);
        values->bind(placeholder, dialect.containsValue(c.value));
        return true;
    }
    const QString op = sqlOperator(c.op);
    if (op.isEmpty())
        return false;
    switch (i->kind) {
    case QueryItem::Text:
    case QueryItem::FixedText:
        *condition = i->expression + QLatin1Char(' ') + op + QLatin1Char(' ') + placeholder;
        values->bind(placeholder, c.value);
        return true;
    // Only 是 counts as yes; any other value, an empty one included, is compared as no.
    case QueryItem::YesNo:
        *condition = i->expression + QLatin1Char(' ') + op + QLatin1Char(' ') + placeholder;
        values->bind(placeholder, dialect.boolValue(c.value == QStringLiteral("是")));
        return true;
    case QueryItem::Date: {
        // Compared by day, so that a date-time matches on its day.
        const QDate day = QDate::fromString(c.value, dateFormat);
        // An empty or mistyped day refuses the row instead of comparing with a null date.
        if (!day.isValid())
            return false;
        *condition = dialect.dayOf(i->expression) + QLatin1Char(' ') + op + QLatin1Char(' ') + placeholder;
        values->bind(placeholder, dialect.dateValue(day));
        return true;
    }
    case QueryItem::Number: {
        bool ok = false;
        const double number = c.value.toDouble(&ok);
        if (!ok)
            return false;
        *condition = i->expression + QLatin1Char(' ') + op + QLatin1Char(' ') + placeholder;
        values->bind(placeholder, number);
        return true;
    }
    }
    return false;
}

// Reads the text once from left to right and translates the pieces it knows. "([1] 或者 [3]) 并且
// x[2]" becomes "( first or third ) and second", the x being skipped. Values are bound in the
// order of the references, not of the rows.
std::optional<SqlStatement> QueryBuilder::statement(const QString &expression) const
{
    // Only row references, parentheses and the connector words carry meaning; the rest of what
    // was typed is left out, so nothing typed reaches the statement as SQL.
    SqlStatement values;
    QStringList parts;
    int depth = 0;
    for (int i = 0; i < expression.size(); ++i) {
        const QChar c = expression.at(i);
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            // Testing at each bracket refuses ")(" as well, where the counts agree but the order
            // is wrong. Brackets still open at the end are caught after the loop.
            depth += c == QLatin1Char('(') ? 1 : -1;
            if (depth < 0)
                return std::nullopt;
            parts << QString(c);
        } else if (c == QLatin1Char('[')) {
            // An unclosed "[" drops only that one character, and scanning goes on behind it. The
            // same holds for a reference that is not a number, so a connector word inside such
            // brackets is still read.
            const int close = expression.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                continue;
            bool ok = false;
            const int number = expression.mid(i + 1, close - i - 1).toInt(&ok);
            if (!ok)
                continue;
            // Moves to the closing bracket, and the loop's own step then passes it. It has to come
            // before the range test, so that a number outside the list is skipped as a whole.
            i = close;
            if (number < 1 || number > m_conditions.size())
                continue;
            QString condition;
            if (!rowCondition(number - 1, &condition, &values))
                return std::nullopt;
            if (!condition.isEmpty())
                parts << condition;
        } else if (expression.mid(i, 2) == QStringLiteral("并且")) {
            parts << QStringLiteral("and");
            // Both connector words are two characters long; the loop steps over one and this over
            // the other.
            ++i;
        } else if (expression.mid(i, 2) == QStringLiteral("或者")) {
            parts << QStringLiteral("or");
            ++i;
        }
    }
    if (depth != 0)
        return std::nullopt;
    return wrap(parts.join(QLatin1Char(' ')), values);
}

// Adds no parentheses, so SQL's precedence applies: A 或者 B 并且 C selects A or (B and C). Other
// groupings need a typed expression.
std::optional<SqlStatement> QueryBuilder::statementFromRows() const
{
    SqlStatement values;
    QStringList parts;
    for (int row = 0; row < m_conditions.size(); ++row) {
        QString condition;
        if (!rowCondition(row, &condition, &values))
            return std::nullopt;
        if (condition.isEmpty())
            continue;
        // A connector is written only once a condition stands before it. If row 1 has no item and
        // row 2 carries 或者, the result is row 2's condition alone. Any word but 或者 counts as
        // "and".
        if (!parts.isEmpty())
            parts << (m_conditions.at(row).connector == QStringLiteral("或者") ? QStringLiteral("or") : QStringLiteral("and"));
        parts << condition;
    }
    return wrap(parts.join(QLatin1Char(' ')), values);
}

// Starts from a copy of the collected values, so the placeholders in condition keep their
// bindings. The parentheses around condition are needed because "and" binds tighter: without them
// "join and x or y" would return rows that meet y but not the join.
SqlStatement QueryBuilder::wrap(const QString &condition, const SqlStatement &values) const
{
    SqlStatement statement = values;
    const QString join = m_request.joinCondition.trimmed();
    if (m_request.fieldmode == 1) {
        statement.sql = QStringLiteral("select ") + m_request.fields + QStringLiteral(" from ") + m_request.tables;
        if (!condition.isEmpty())
            statement.sql += QStringLiteral(" where ") + (join.isEmpty() ? QString() : join + QStringLiteral(" and "))
                + QLatin1Char('(') + condition + QLatin1Char(')');
        else if (!join.isEmpty())
            statement.sql += QStringLiteral(" where ") + join;
    } else {
        statement.sql = QStringLiteral("select * from ") + m_request.tables;
        if (!condition.isEmpty())
            statement.sql += QStringLiteral(" where ") + condition;
    }
    return statement;
}
