/*
 * Builds the ranking statements for vehicles, members and walk-in customers and reads their
 * results into one common row type. Vehicles are ranked from pre-settled rows, people directly
 * from the rentals through one shared builder. The statements differ in column layout, so rows
 * must be given the subject that its statement was built for.
 */
#include "rankings.h"
#include "session.h"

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
    // The false makes the bounds "yyyy-MM-dd" texts, which sort in the same order as the dates
    // they name.
    if (period)
        where += QStringLiteral(" and ") + period->condition(QStringLiteral("记录日期"), s, false);
    if (!plate.trimmed().isEmpty()) {
        where += QStringLiteral(" and 车牌号 = :plate");
        s.bind(QStringLiteral(":plate"), plate.trimmed());
    }
    // A vehicle can have several settled rows, which the grouping adds up. Equal rental counts are
    // ordered by plate.
    s.sql = QStringLiteral("select 车牌号, %1 as 租赁次数, %2 as 租赁时长, %3 as 租金总计 from 租赁排名")
                .arg(b.nullsum(QStringLiteral("出租次数")), b.nullsum(QStringLiteral("时长")), b.nullsum(QStringLiteral("租金")))
            + where + QStringLiteral(" group by 车牌号 order by 2 desc, 1");
    return s;
}

namespace {

// Members and walk-ins share this select and differ in the people table, the number column and how
// empty sums are treated. The join is an inner one, so a person without a matching rental does not
// appear.
SqlStatement rankpeople(const Period &period, Order order, bool members)
{
    const TBast &b = Session::bast();
    SqlStatement s;
    const QString people = members ? QStringLiteral("会员档案") : QStringLiteral("客户档案");
    const QString number = members ? QStringLiteral("会员档案.会员编号") : QStringLiteral("车辆出租.客户编号");
    const QString joinNumber = members ? QStringLiteral("会员档案.会员编号") : QStringLiteral("客户档案.客户编号");
    const QString count = members ? b.nullcount(QStringLiteral("车辆出租.合同号")) : QStringLiteral("count(车辆出租.合同号)");
    const QString amount = members ? b.nullsum(QStringLiteral("车辆出租.实收金额")) : QStringLiteral("sum(车辆出租.实收金额)");
    // Both kinds of customer keep their number in 车辆出租.客户编号, so the kind must be tested too.
    // Otherwise a member and a walk-in with the same number would be credited with each other's
    // rentals.
    QString where = QStringLiteral(" where 车辆出租.客户编号 = ") + joinNumber + QStringLiteral(" and 车辆出租.客户类型 = :kind");
    s.bind(QStringLiteral(":kind"), members ? QStringLiteral("会员") : QStringLiteral("普通"));
    if (period)
        where += QStringLiteral(" and ") + period->condition(QStringLiteral("车辆出租.登记日期"), s);
    const QString numberCaption = members ? QStringLiteral("会员编号") : QStringLiteral("客户编号");
    // The number breaks ties, so that the pages of a long list follow one another.
    s.sql = QStringLiteral("select %1 as %2, %3.姓名 as 姓名, %4 as 租车次数总计, %5 as 消费金额总计 from %3, 车辆出租")
                .arg(number, numberCaption, people, count, amount)
            + where + QStringLiteral(" group by %1, %2.姓名 order by %3 desc nulls last, 1").arg(number, people,
                                                                                     order == Order::ByCount ? QStringLiteral("3")
                                                                                                             : QStringLiteral("4"));
    return s;
}

} // namespace

SqlStatement rankmembers(const Period &period, Order order) { return rankpeople(period, order, true); }

SqlStatement rankwalkins(const Period &period, Order order) { return rankpeople(period, order, false); }

Result<QList<Row>> rows(Subject subject, const SqlStatement &statement, int limit)
{
    bool ok = false;
    QSqlQuery query = statement.run(Session::db(), &ok);
    if (!ok)
        return Outcome::refused(readFailedText(), query.lastError().text());
    QList<Row> result;
    // The limit is tested before next(), so no row is fetched beyond it: with a limit of 3 the
    // loop stops once three rows are held, and a limit of 0 reads none. A negative limit reads
    // all.
    while ((limit < 0 || result.size() < limit) && query.next()) {
        Row r;
        r.key = query.value(0).toString();
        // Vehicle statements give plate, count, hours, amount; people statements give number,
        // name, count, amount.
        if (subject == Subject::Vehicles) {
            r.count = query.value(1).toLongLong();
            r.hours = query.value(2).toDouble();
            // Kept as a QVariant so that null stays distinct from an amount of 0.
            r.amount = query.value(3);
        } else {
            r.name = query.value(1).toString();
            r.count = query.value(2).toLongLong();
            r.amount = query.value(3);
        }
        result << r;
    }
    if (query.lastError().isValid())
        return Outcome::refused(readFailedText(), query.lastError().text());
    return result;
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
