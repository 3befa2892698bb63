/*
 * Totals five kinds of cost per vehicle in a single select and reads the answer into rows.
 * sumcarcosts turns the list of sources into one grouped subquery per cost table and left-joins
 * them to the vehicle register; rows runs that statement and reads its columns by position. The
 * order of the sources therefore decides the select columns, the sort priority and which Row field
 * a sum lands in, so the three have to change together. The remaining helpers turn amounts and
 * periods into display text.
 */
#include "carcosts.h"
#include "session.h"

#include <QSqlError>
#include <QSqlQuery>

namespace CarCosts {

void Totals::add(const Row &row)
{
    fuel += row.fuel;
    servicing += row.servicing;
    repair += row.repair;
    insurance += row.insurance;
    extra += row.extra;
}

namespace {

// key is the column that holds the plate, which the insurance and extra tables name differently
// from the others; caption becomes the column name in the result.
struct Source
{
    QString alias;
    QString caption;
    QString amount;
    QString table;
    QString key;
    QString dateColumn;
};

const QList<Source> &sources()
{
    static const QList<Source> all{
        {QStringLiteral("f"), QStringLiteral("加油费用"), QStringLiteral("总费用"), QStringLiteral("加油登记"), QStringLiteral("车牌号"), QStringLiteral("加油日期")},
        {QStringLiteral("s"), QStringLiteral("保养费用"), QStringLiteral("费用"), QStringLiteral("车辆保养"), QStringLiteral("车牌号"), QStringLiteral("保养日期")},
        {QStringLiteral("r"), QStringLiteral("维修费用"), QStringLiteral("总费用"), QStringLiteral("维修登记"), QStringLiteral("车牌号"), QStringLiteral("维修日期")},
        {QStringLiteral("i"), QStringLiteral("保险费用"), QStringLiteral("交纳保金"), QStringLiteral("车辆保险"), QStringLiteral("上保车辆"), QStringLiteral("投保日期")},
        {QStringLiteral("e"), QStringLiteral("额外支出"), QStringLiteral("金额"), QStringLiteral("额外收支"), QStringLiteral("涉及车辆"), QStringLiteral("日期")}};
    return all;
}

} // namespace

Money summedMoney(const QVariant &value)
{
    // Text is parsed as a decimal first, so it does not pass through a floating-point number. Text
    // that does not parse takes the same path as the other types.
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const Money m = Money::fromText(value.toString(), &ok);
        if (ok)
            return m;
    }
    return Money::fromVariant(value);
}

SqlStatement sumcarcosts(const Period &period, const QString &plate)
{
    const TBast &b = Session::bast();
    SqlStatement s;
    QStringList columns{QStringLiteral("v.车牌号 as carnum")};
    QStringList joins;
    QStringList anyCost;
    for (const Source &src : sources()) {
        const QString sum = b.nullsum(src.amount);
        QStringList where;
        // This table holds income as well as expenses, so the kind has to be tested or income
        // would count as cost.
        if (src.table == QStringLiteral("额外收支")) {
            where << QStringLiteral("收支类型 = :kind");
            s.bind(QStringLiteral(":kind"), QStringLiteral("支出"));
        }
        // The condition numbers its placeholders by the values already bound, so it must be built
        // against this same statement.
        if (period)
            where << period->condition(src.dateColumn, s);
        // Each table is summed before it is joined. Joined raw, two refuellings and three repairs
        // of one vehicle would give six rows and inflate both sums. A vehicle whose sum is 0 or
        // less has no row in the subquery, so its amount arrives as null and goes through
        // nullzero.
        joins << QStringLiteral(" left join (select %1 as k, %2 as amount from %3%4 group by %1 having %2 > 0) %5 on %5.k = v.车牌号")
                     .arg(src.key, sum, src.table,
                          where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and ")), src.alias);
        const QString value = b.nullzero(src.alias + QStringLiteral(".amount"));
        columns << value + QStringLiteral(" as ") + src.caption;
        anyCost << value + QStringLiteral(" > 0");
    }
    // The brackets are needed because "and" binds tighter than "or": without them the plate
    // condition below would restrict just the last cost.
    QString where = QStringLiteral(" where (") + anyCost.join(QStringLiteral(" or ")) + QLatin1Char(')');
    if (!plate.trimmed().isEmpty()) {
        where += QStringLiteral(" and v.车牌号 = :plate");
        s.bind(QStringLiteral(":plate"), plate.trimmed());
    }
    s.sql = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from 车辆档案 v") + joins.join(QString())
            + where + QStringLiteral(" order by 2 desc, 3 desc, 4 desc, 5 desc, 6 desc, 1");
    return s;
}

Result<QList<Row>> rows(const SqlStatement &statement)
{
    bool ok = false;
    QSqlQuery query = statement.run(Session::db(), &ok);
    if (!ok)
        return Outcome::refused(failedText(), query.lastError().text());
    QList<Row> result;
    while (query.next())
        result << Row{query.value(0).toString(), summedMoney(query.value(1)), summedMoney(query.value(2)), summedMoney(query.value(3)),
                      summedMoney(query.value(4)), summedMoney(query.value(5))};
    // next() also returns false on an error, so this check keeps a partly read list from passing
    // as complete.
    if (query.lastError().isValid())
        return Outcome::refused(failedText(), query.lastError().text());
    return result;
}

QString shortText(Money amount)
{
    QString text = amount.toString(4);
    // Zeros are cut only behind a decimal point: "80.0000" becomes "80." and then "80", while a
    // plain "80" would keep its zero.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString rangeText(const Period &period)
{
    if (!period)
        return QStringLiteral("所有历史记录");
    return StatPeriod::dayText(period->first) + QStringLiteral("至") + StatPeriod::dayText(period->last);
}

} // namespace CarCosts
