#include "rankings.h"
#include "session.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Rankings {

SqlStatement rankcars(const Period &period, const QString &plate)
{
    const TBast &b = Session::bast();
    SqlStatement s;
    // A row counts while it holds a rental; short rentals keep their row.
    QString where = QStringLiteral(" where 出租次数 > 0");
    if (period)
        where += QStringLiteral(" and ") + period->condition(QStringLiteral("记录日期"), s, false);
    if (!plate.trimmed().isEmpty()) {
        where += QStringLiteral(" and 车牌号 = :plate");
        s.bind(QStringLiteral(":plate"), plate.trimmed());
    }
    // Ordered by the result's own column names, so that a kept ranking numbers its rows in
    // the same order (KeptRanking).
    s.sql = QStringLiteral("select 车牌号, %1 as 租赁次数, %2 as 租赁时长, %3 as 租金总计 from 租赁排名")
                .arg(b.nullsum(QStringLiteral("出租次数")), b.nullsum(QStringLiteral("时长")), b.nullsum(QStringLiteral("租金")))
            + where + QStringLiteral(" group by 车牌号 order by 租赁次数 desc, 车牌号");
    return s;
}

namespace {

SqlStatement rankpeople(const Period &period, Order order, bool members)
{
    const TBast &b = Session::bast();
    SqlStatement s;
    const QString people = members ? QStringLiteral("会员档案") : QStringLiteral("客户档案");
    const QString numberCaption = members ? QStringLiteral("会员编号") : QStringLiteral("客户编号");
    const QString count = members ? b.nullcount(QStringLiteral("合同号")) : QStringLiteral("count(合同号)");
    const QString amount = members ? b.nullsum(QStringLiteral("实收金额")) : QStringLiteral("sum(实收金额)");
    QString where = QStringLiteral(" where 客户类型 = :kind");
    s.bind(QStringLiteral(":kind"), members ? QStringLiteral("会员") : QStringLiteral("普通"));
    if (period) {
        // The file's planner cannot tell how many rentals a range of days holds and takes the
        // day's index for any range; over more than half a year the renter's index (kind,
        // number, day) is cheaper: it holds the rentals of the kind in the grouping's order,
        // where the day's index looks every rental of the range up one by one.
        const bool wide = b.engine() == Engine::Embedded && period->first.daysTo(period->last) > 183;
        where += QStringLiteral(" and ") + period->condition(wide ? QStringLiteral("+登记日期") : QStringLiteral("登记日期"), s);
    }
    // The rentals are summed per renter first and the names joined to the sums after, so that
    // the names are looked up once per person instead of once per rental; a number is unique
    // in its register, so no person counts twice. The number breaks ties, so that the pages of
    // a long list follow one another.
    s.sql = QStringLiteral("select ranked.客户编号 as %1, %2.姓名 as 姓名, ranked.租车次数总计 as 租车次数总计, "
                           "ranked.消费金额总计 as 消费金额总计 from (select 客户编号, %3 as 租车次数总计, %4 as 消费金额总计 "
                           "from 车辆出租")
                .arg(numberCaption, people, count, amount)
            + where
            + QStringLiteral(" group by 客户编号) ranked join %1 on %1.%2 = ranked.客户编号 order by %3 desc nulls last, %2")
                  .arg(people, numberCaption,
                       order == Order::ByCount ? QStringLiteral("租车次数总计") : QStringLiteral("消费金额总计"));
    return s;
}

} // namespace

SqlStatement rankmembers(const Period &period, Order order) { return rankpeople(period, order, true); }

SqlStatement rankwalkins(const Period &period, Order order) { return rankpeople(period, order, false); }

Row rowOf(Subject subject, const QSqlRecord &record)
{
    Row r;
    r.key = record.value(0).toString();
    if (subject == Subject::Vehicles) {
        r.count = record.value(1).toLongLong();
        r.hours = record.value(2).toDouble();
        r.amount = record.value(3);
    } else {
        r.name = record.value(1).toString();
        r.count = record.value(2).toLongLong();
        r.amount = record.value(3);
    }
    return r;
}

Result<QList<Row>> rows(Subject subject, const SqlStatement &statement, int limit)
{
    bool ok = false;
    QSqlQuery query = statement.run(Session::db(), &ok);
    if (!ok)
        return Outcome::refused(readFailedText(), query.lastError().text());
    QList<Row> result;
    while ((limit < 0 || result.size() < limit) && query.next())
        result << rowOf(subject, query.record());
    if (query.lastError().isValid())
        return Outcome::refused(readFailedText(), query.lastError().text());
    return result;
}

namespace {

// The columns of a ranking's result, as the kept table declares them: text, a count, and
// numbers; the same declared types on both engines.
QStringList keptColumns(Subject subject)
{
    if (subject == Subject::Vehicles)
        return {QStringLiteral("车牌号 varchar(255)"), QStringLiteral("租赁次数 bigint"), QStringLiteral("租赁时长 double precision"),
                QStringLiteral("租金总计 numeric(19,4)")};
    return {(subject == Subject::Members ? QStringLiteral("会员编号") : QStringLiteral("客户编号")) + QStringLiteral(" varchar(255)"),
            QStringLiteral("姓名 varchar(255)"), QStringLiteral("租车次数总计 bigint"), QStringLiteral("消费金额总计 numeric(19,4)")};
}

} // namespace

KeptRanking::KeptRanking(Subject subject) : m_subject(subject)
{
    // One table per form, so that two ranking forms open at once keep their own rows.
    static int serial = 0;
    m_table = Session::bast().temporaryTable(QStringLiteral("kept_ranking_%1").arg(++serial));
}

KeptRanking::~KeptRanking() { drop(); }

void KeptRanking::drop()
{
    if (!m_made)
        return;
    QSqlQuery query(Session::db());
    query.exec(QStringLiteral("drop table if exists ") + m_table);
    m_made = false;
}

Result<SqlStatement> KeptRanking::keep(const SqlStatement &ranking)
{
    const qsizetype orderAt = ranking.sql.lastIndexOf(QStringLiteral(" order by "));
    if (orderAt < 0)
        return Outcome::refused(readFailedText(), QStringLiteral("a ranking without its order"));
    const QStringList declared = keptColumns(m_subject);
    QStringList names;
    for (const QString &column : declared)
        names << column.section(QLatin1Char(' '), 0, 0);
    drop();
    // Not a Transaction: the rows are this connection's own scratch, and the file's write
    // transaction would hold up every other workstation's writes while the history is grouped.
    // The list reads the rows by 位次, their place in the ranking's order, which needs no sort
    // of its own.
    QSqlQuery query(Session::db());
    const QSqlDriver *driver = Session::db().driver();
    m_made = true;
    if (Session::bast().engine() == Engine::Embedded) {
        // "integer primary key" is the file's row number itself, given in the order the rows
        // come in.
        if (!query.exec(QStringLiteral("create table %1 (位次 integer primary key, %2)")
                            .arg(m_table, declared.join(QStringLiteral(", ")))))
            return Outcome::refused(readFailedText(), query.lastError().text());
        SqlStatement fill = ranking;
        fill.sql = QStringLiteral("insert into %1 (%2) ").arg(m_table, names.join(QStringLiteral(", "))) + ranking.sql;
        bool ok = false;
        query = fill.run(Session::db(), &ok);
        if (!ok)
            return Outcome::refused(readFailedText(), query.lastError().text());
    } else {
        // The server groups for "create table … as" with its parallel workers, which it never
        // does for an insert; such a statement takes no bound values, so the ranking's values
        // are written into its text as the server's driver writes literals.
        const std::optional<QString> grouped = SqlStatement{ranking.sql.left(orderAt), ranking.values}.written(driver);
        if (!grouped)
            return Outcome::refused(readFailedText(), QStringLiteral("a placeholder of the ranking without its value"));
        QStringList columns{
            QStringLiteral("cast(row_number() over (order by %1) as integer) as 位次").arg(ranking.sql.mid(orderAt + 10))};
        for (const QString &column : declared)
            columns << QStringLiteral("cast(%1 as %2) as %1")
                           .arg(column.section(QLatin1Char(' '), 0, 0), column.section(QLatin1Char(' '), 1));
        if (!query.exec(QStringLiteral("create table %1 as select %2 from (%3) ranking_rows")
                            .arg(m_table, columns.join(QStringLiteral(", ")), *grouped)))
            return Outcome::refused(readFailedText(), query.lastError().text());
        if (!query.exec(QStringLiteral("alter table %1 add primary key (位次)").arg(m_table)))
            return Outcome::refused(readFailedText(), query.lastError().text());
    }
    SqlStatement kept;
    kept.sql = QStringLiteral("select %1 from %2 order by 位次").arg(names.join(QStringLiteral(", ")), m_table);
    return kept;
}

Result<bool> vehicleExists(const QString &plate)
{
    // An empty optional means the lookup failed. It is refused rather than returned as false,
    // which would claim that the vehicle is not in the register.
    const std::optional<bool> present = valuepresent(Session::db(), QStringLiteral("车辆档案"), QStringLiteral("车牌号"), plate);
    if (!present)
        return Outcome::refused(readFailedText());
    return *present;
}

} // namespace Rankings
