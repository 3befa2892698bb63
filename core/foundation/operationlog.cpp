#include "operationlog.h"
#include "inifile.h"
#include "money.h"
#include "schema.h"
#include "session.h"
#include "transaction.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <functional>
#include <sodium.h>

namespace OperationLog {

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

void addField(QByteArray &message, const QString &field)
{
    const QByteArray utf8 = field.toUtf8();
    message += QByteArray::number(utf8.size());
    message += ':';
    message += utf8;
}

// The database's current local time, to the second.
QString nowExpression(Engine engine)
{
    return engine == Engine::Embedded ? QStringLiteral("datetime('now','localtime')") : QStringLiteral("localtimestamp(0)");
}

} // namespace

QString table() { return QStringLiteral("操作日志"); }

namespace {

// The hash over the fields as text, the time already in kTimeFormat.
QString digestOf(const Row &row, const QString &time, const QString &previous)
{
    QByteArray message;
    message.reserve(256 + row.content.size() * 3);
    addField(message, QString::number(row.id));
    addField(message, time);
    addField(message, row.operatorName);
    addField(message, row.workstation);
    addField(message, row.operation);
    addField(message, row.object);
    addField(message, row.content);
    addField(message, previous);
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(message.constData()),
        static_cast<unsigned long long>(message.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(hash), sizeof hash).toHex());
}

// The time of a stored row as it was hashed: the file keeps it as that very text, the server
// hands back a date-time.
QString storedTime(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    return value.toDateTime().toString(kTimeFormat);
}

} // namespace

QString digest(const Row &row, const QString &previous) { return digestOf(row, row.time.toString(kTimeFormat), previous); }

namespace {

const QString kInsertSql = QStringLiteral("insert into 操作日志 (ID, 时间, 操作员, 工作站, 操作, 对象, 内容, 哈希) "
                                          "values (?, ?, ?, ?, ?, ?, ?, ?)");

QString lastRowSql(Engine engine)
{
    return QStringLiteral("select %1, ID, 哈希 from 操作日志 order by ID desc limit 1").arg(nowExpression(engine));
}

// The end of the chain as a new row continues it: its number, the hash it follows, and the
// database's clock as the row is hashed and stored (the file hands it back as that very text).
struct ChainEnd
{
    qint64 nextId = 1;
    QString previous;
    QString time;
};

// Reads the end of the chain from a statement that has run: false when the log is empty.
bool readEnd(QSqlQuery &last, ChainEnd &end)
{
    if (!last.next())
        return false;
    end.nextId = last.value(1).toLongLong() + 1;
    end.previous = last.value(2).toString();
    end.time = storedTime(last.value(0));
    last.finish();
    return true;
}

void bindRow(QSqlQuery &insert, const Row &row, const QString &time, const QString &hash)
{
    insert.bindValue(0, row.id);
    insert.bindValue(1, time);
    insert.bindValue(2, row.operatorName);
    insert.bindValue(3, row.workstation);
    insert.bindValue(4, row.operation);
    insert.bindValue(5, row.object);
    insert.bindValue(6, row.content);
    insert.bindValue(7, hash);
}

// The embedded file spends most of a row's cost preparing its two statements, so they are kept
// prepared as a child of the connection's driver and go with the connection. They run inside
// the writing transaction and are reset before it ends. A kept statement that fails (the file
// was closed and opened again under it) is dropped and the row written by statements of the
// transaction, which refuse the operation if the database does: keeping them never refuses.
class KeptStatements : public QObject
{
public:
    explicit KeptStatements(const QSqlDatabase &db) : QObject(db.driver()), last(db), insert(db)
    {
        ready = last.prepare(lastRowSql(Engine::Embedded)) && insert.prepare(kInsertSql);
    }
    static KeptStatements *of(const QSqlDatabase &db)
    {
        QSqlDriver *driver = db.driver();
        if (!driver)
            return nullptr;
        if (auto *kept = driver->findChild<KeptStatements *>(QString(), Qt::FindDirectChildrenOnly))
            return kept;
        auto *kept = new KeptStatements(db);
        if (kept->ready)
            return kept;
        delete kept;
        return nullptr;
    }

    QSqlQuery last;
    QSqlQuery insert;
    bool ready = false;
};

// Writes the row through the kept statements of the file; false when they failed and were
// dropped, nothing written.
bool appendKept(KeptStatements *kept, Row row, const std::function<QString(const Row &, const QString &, const QString &)> &hash)
{
    ChainEnd end;
    if (!kept->last.exec()) {
        delete kept;
        return false;
    }
    if (!readEnd(kept->last, end)) {
        kept->last.finish();
        return false; // the first row asks for the clock alone, below
    }
    row.id = end.nextId;
    bindRow(kept->insert, row, end.time, hash(row, end.time, end.previous));
    const bool written = kept->insert.exec();
    kept->insert.finish();
    if (!written)
        delete kept;
    return written;
}

} // namespace

void append(Transaction &t, const QString &operation, const QString &object, const QString &content, const QString &operatorName)
{
#ifdef DOVUVEZI_UNLOGGED_FOR_BENCH
    // The core built for measuring what the log costs, never the program's.
    return;
#endif
    t.lockCounter();
    const TBast &bast = Session::bast();
    Row row;
    row.operatorName = operatorName.isEmpty() ? Session::operatorName() : operatorName;
    row.workstation = QSysInfo::machineHostName();
    row.operation = operation;
    row.object = object.trimmed();
    row.content = content;
    if (bast.engine() == Engine::Embedded) {
        if (KeptStatements *kept = KeptStatements::of(t.db()); kept && appendKept(kept, row, digestOf))
            return;
    }
    // The last row by its key: one index lookup whatever the length of the log; only the very
    // first row asks for the clock alone.
    ChainEnd end;
    if (!readEnd(t.exec(lastRowSql(bast.engine())), end)) {
        QSqlQuery &clock = t.exec(QStringLiteral("select ") + nowExpression(bast.engine()));
        if (!clock.next())
            t.refuse(t.failureMessage(), QStringLiteral("the database gave no time for the operation log"));
        end.time = storedTime(clock.value(0));
        clock.finish();
    }
    row.id = end.nextId;
    const QString hash = digestOf(row, end.time, end.previous);
    if (bast.engine() == Engine::Server) {
        // The server driver runs a bound statement as PREPARE, EXECUTE and DEALLOCATE, three
        // round trips, formatting the values into the EXECUTE itself. The row is written with
        // the same formatting of the driver's in one statement: a third of the log's cost.
        const QSqlDriver *driver = t.db().driver();
        const auto literal = [driver](const QVariant &value) { return SqlStatement::literal(driver, value); };
        t.exec(QStringLiteral("insert into 操作日志 (ID, 时间, 操作员, 工作站, 操作, 对象, 内容, 哈希) "
                              "values (%1, CAST(%2 AS timestamp(0)), %3, %4, %5, %6, %7, %8)")
                   .arg(QString::number(row.id), literal(end.time), literal(row.operatorName), literal(row.workstation),
                       literal(row.operation), literal(row.object), literal(row.content), literal(hash)));
        return;
    }
    QSqlQuery &insert = t.prepare(kInsertSql);
    bindRow(insert, row, end.time, hash);
    t.exec(insert);
}

Outcome record(const QString &operation, const QString &object, const QString &content, const QString &operatorName)
{
    return record(Session::db(), operation, object, content, operatorName);
}

Outcome record(
    const QSqlDatabase &db, const QString &operation, const QString &object, const QString &content, const QString &operatorName)
{
    return Transaction::run(QStringLiteral("数据库发生异常，操作日志写入失败！"), db,
        [&](Transaction &t) { append(t, operation, object, content, operatorName); });
}

Outcome writeSettings(TIniIo &ini, const QString &caption, const QString &section, const QList<QPair<QString, QString>> &values)
{
    Content content;
    for (const auto &[key, value] : values) {
        // The reader answers "NULL" for a key the file does not hold: it was empty until now.
        const Result<QString> before = ini.readString(section, key);
        content.change(key, before && before.value() != QStringLiteral("NULL") ? before.value() : QString(), value);
    }
    const Outcome written = ini.writeStrings(section, values);
    if (!written)
        return written;
    // The settings are written whatever becomes of their row: the database may be elsewhere.
    if (!content.isEmpty() && Session::db().isOpen())
        record(caption, section, content);
    return Outcome();
}

QString ChainCheck::text() const
{
    switch (fault) {
    case None:
        return QStringLiteral("操作日志校验通过，共%1条记录，没有被改动的痕迹。").arg(rows);
    case Altered:
        return QStringLiteral("操作日志校验失败：第%1号记录被改动过，或是在本系统之外写入的。").arg(brokenId);
    case Missing:
        return QStringLiteral("操作日志校验失败：第%1号记录已被删除。").arg(brokenId);
    }
    return {};
}

Result<ChainCheck> verify() { return verify(Session::db()); }

Result<ChainCheck> verify(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select ID, 时间, 操作员, 工作站, 操作, 对象, 内容, 哈希 from 操作日志 order by ID")))
        return Outcome::refused(QStringLiteral("操作日志读取失败！"), query.lastError().text());
    ChainCheck check;
    QString previous;
    qint64 expected = 1;
    while (query.next()) {
        Row row;
        row.id = query.value(0).toLongLong();
        const QString time = storedTime(query.value(1));
        row.operatorName = query.value(2).toString();
        row.workstation = query.value(3).toString();
        row.operation = query.value(4).toString();
        row.object = query.value(5).toString();
        row.content = query.value(6).toString();
        const QString stored = query.value(7).toString();
        ++check.rows;
        // A gap in the numbers is a row taken out; a row put in by hand, or changed, no longer
        // hashes to what it holds.
        if (row.id > expected) {
            check.fault = ChainCheck::Missing;
            check.brokenId = expected;
            return check;
        }
        if (row.id != expected || stored != digestOf(row, time, previous)) {
            check.fault = ChainCheck::Altered;
            check.brokenId = row.id;
            return check;
        }
        previous = stored;
        ++expected;
    }
    if (query.lastError().isValid())
        return Outcome::refused(QStringLiteral("操作日志读取失败！"), query.lastError().text());
    return check;
}

SqlStatement listStatement(const Filter &filter)
{
    const TBast &bast = Session::bast();
    SqlStatement statement;
    QStringList conditions;
    // Half-open ranges on the indexed time: the whole last day counts.
    if (filter.from.isValid()) {
        conditions << QStringLiteral("时间 >= :from");
        statement.bind(QStringLiteral(":from"), bast.dateTimeValue(filter.from.startOfDay()));
    }
    if (filter.to.isValid()) {
        conditions << QStringLiteral("时间 < :to");
        statement.bind(QStringLiteral(":to"), bast.dateTimeValue(filter.to.addDays(1).startOfDay()));
    }
    if (!filter.operatorName.trimmed().isEmpty()) {
        conditions << QStringLiteral("操作员 = :operator");
        statement.bind(QStringLiteral(":operator"), filter.operatorName.trimmed());
    }
    if (!filter.operation.trimmed().isEmpty()) {
        conditions << QStringLiteral("操作 = :operation");
        statement.bind(QStringLiteral(":operation"), filter.operation.trimmed());
    }
    if (!filter.object.trimmed().isEmpty()) {
        conditions << bast.containsCondition(QStringLiteral("对象"), QStringLiteral(":object"));
        statement.bind(QStringLiteral(":object"), bast.containsValue(filter.object.trimmed()));
    }
    statement.sql = QStringLiteral("select ID, 时间, 操作员, 工作站, 操作, 对象, 内容 from 操作日志")
        + (conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")))
        + QStringLiteral(" order by ID");
    return statement;
}

namespace {

Result<QStringList> distinctOf(const QString &column)
{
    QSqlQuery query(Session::db());
    // From the newest rows only: a long log is not read through to offer a choice.
    if (!query.exec(QStringLiteral("select distinct %1 from (select %1 from 操作日志 order by ID desc limit 20000) recent "
                                   "where %1 is not null order by %1")
                        .arg(column)))
        return Outcome::refused(QStringLiteral("操作日志读取失败！"), query.lastError().text());
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

} // namespace

Result<QStringList> operatorNames() { return distinctOf(QStringLiteral("操作员")); }
Result<QStringList> operations() { return distinctOf(QStringLiteral("操作")); }

ObjectKind objectKind(const QString &operation)
{
    static const QStringList contracts{QStringLiteral("车辆出租"), QStringLiteral("还车结算"), QStringLiteral("还车挂帐"), QStringLiteral("挂帐结算"),
        QStringLiteral("车辆续租"), QStringLiteral("租赁修改"), QStringLiteral("删除租赁"), QStringLiteral("分期结算"),
        QStringLiteral("分期管理-修改"), QStringLiteral("分期管理-删除"), QStringLiteral("押金扣除"),
        QStringLiteral("违章押金-删除"), QStringLiteral("租赁备注")};
    static const QStringList bookings{
        QStringLiteral("车辆预租"), QStringLiteral("预租取消"), QStringLiteral("预租撤消查询-删除")};
    if (contracts.contains(operation))
        return ObjectKind::Contract;
    if (bookings.contains(operation))
        return ObjectKind::Booking;
    return ObjectKind::Other;
}

Result<QList<Row>> ofObject(const QString &object, ObjectKind kind)
{
    QSqlQuery query(Session::db());
    query.prepare(
        QStringLiteral("select ID, 时间, 操作员, 工作站, 操作, 对象, 内容 from 操作日志 where 对象 = :object order by ID"));
    query.bindValue(QStringLiteral(":object"), object.trimmed());
    if (!query.exec())
        return Outcome::refused(QStringLiteral("操作日志读取失败！"), query.lastError().text());
    QList<Row> rows;
    while (query.next())
        if (objectKind(query.value(4).toString()) == kind)
            rows << Row{query.value(0).toLongLong(), SqlRead::dateTime(query.value(1)), query.value(2).toString(),
                query.value(3).toString(), query.value(4).toString(), query.value(5).toString(), query.value(6).toString()};
    return rows;
}

QString valueText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(kTimeFormat);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromDouble(value.toDouble()).exactText();
    default:
        break;
    }
    if (SqlRead::isNumericType(value.metaType().id()))
        return QString::number(value.toLongLong());
    return value.toString().trimmed();
}

QString columnText(const QString &tableName, const QString &column, const QVariant &value)
{
    Schema::Kind kind = Schema::Kind::Memo;
    if (const Schema::Table *table = Schema::table(tableName))
        for (const Schema::Column &c : table->columns)
            if (c.name == column)
                kind = c.kind;
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return kind == Schema::Kind::YesNo ? valueText(false) : QString();
    switch (kind) {
    case Schema::Kind::Date:
        return valueText(SqlRead::date(value));
    case Schema::Kind::DateTime:
        return valueText(SqlRead::dateTime(value));
    case Schema::Kind::YesNo:
        return valueText(SqlRead::yes(value));
    case Schema::Kind::Money:
    case Schema::Kind::Number:
        return Money::fromDouble(value.toString().trimmed().toDouble()).exactText();
    default:
        return value.toString().trimmed();
    }
}

Content &Content::add(const QString &name, const QVariant &value)
{
    m_items << name + QStringLiteral("：") + valueText(value);
    return *this;
}

Content &Content::change(const QString &name, const QVariant &before, const QVariant &after)
{
    const QString was = valueText(before);
    const QString now = valueText(after);
    if (was != now)
        m_items << name + QStringLiteral("：") + was + QStringLiteral(" → ") + now;
    return *this;
}

Content &Content::note(const QString &text)
{
    m_items << text;
    return *this;
}

QString Content::text() const { return m_items.join(QStringLiteral("；")); }

RegisterNames registerNames(const QString &table)
{
    static const QHash<QString, RegisterNames> names{
        {QStringLiteral("车辆档案"), {QStringLiteral("车辆入库"), QStringLiteral("车牌号")}},
        {QStringLiteral("客户档案"), {QStringLiteral("客户档案"), QStringLiteral("客户编号")}},
        {QStringLiteral("会员档案"), {QStringLiteral("会员档案"), QStringLiteral("会员编号")}},
        {QStringLiteral("司机档案"), {QStringLiteral("司机档案"), QStringLiteral("姓名")}},
        {QStringLiteral("担保人"), {QStringLiteral("担保人"), QStringLiteral("姓名")}},
        {QStringLiteral("车辆保险"), {QStringLiteral("车辆保险"), QStringLiteral("上保车辆")}},
        {QStringLiteral("加油登记"), {QStringLiteral("车辆加油"), QStringLiteral("车牌号")}},
        {QStringLiteral("车辆保养"), {QStringLiteral("车辆保养"), QStringLiteral("车牌号")}},
        {QStringLiteral("维修登记"), {QStringLiteral("车辆维修"), QStringLiteral("车牌号")}},
        {QStringLiteral("违章登记"), {QStringLiteral("违章登记"), QStringLiteral("车牌号")}},
        {QStringLiteral("事故登记"), {QStringLiteral("事故登记"), QStringLiteral("车牌号")}},
        {QStringLiteral("车辆类型"), {QStringLiteral("基本设置"), QStringLiteral("类型")}},
        {QStringLiteral("车辆名称"), {QStringLiteral("基本设置"), QStringLiteral("名称")}},
        {QStringLiteral("车辆颜色"), {QStringLiteral("基本设置"), QStringLiteral("颜色")}},
        {QStringLiteral("车辆燃油"), {QStringLiteral("基本设置"), QStringLiteral("燃油")}},
        {QStringLiteral("车辆编号"), {QStringLiteral("基本设置"), QStringLiteral("编号")}},
        {QStringLiteral("违章押金"), {QStringLiteral("违章押金"), QStringLiteral("合同编号")}},
        {QStringLiteral("预租撤消"), {QStringLiteral("预租撤消查询"), QStringLiteral("合同号")}},
        {QStringLiteral("额外收支"), {QStringLiteral("额外收支"), QStringLiteral("涉及车辆")}},
        {QStringLiteral("收支预制"), {QStringLiteral("收支预制"), QStringLiteral("收支备注信息")}},
        {QStringLiteral("违章"), {QStringLiteral("扣除原因"), QStringLiteral("违章")}},
    };
    return names.value(table, RegisterNames{table, QString()});
}

} // namespace OperationLog
