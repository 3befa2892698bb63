/*
 * Derives statements and money columns from an event register's description and works out its
 * totals. The arithmetic runs in double and is narrowed to float at the end.
 */
#include "eventregister.h"
#include "bast.h"
#include "schema.h"

#include <QSqlQuery>

QString EventRegister::statement() const
{
    return QStringLiteral("select * from ") + table + QStringLiteral(" order by ") + keyColumn();
}

QStringList EventRegister::moneyColumns() const
{
    QStringList money;
    // A table the schema does not know yields an empty list, so no column is treated as money.
    if (const Schema::Table *t = Schema::table(table))
        for (const Schema::Column &c : t->columns)
            if (c.kind == Schema::Kind::Money && gridColumns.contains(c.name))
                money << c.name;
    return money;
}

namespace EventAmounts {

std::optional<float> compute(EventComputation::Operation operation, const QStringList &texts)
{
    QList<double> values;
    for (const QString &text : texts) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        // One blank or unreadable text voids the whole total instead of counting as zero.
        if (!ok)
            return std::nullopt;
        values << v;
    }
    if (values.isEmpty())
        return std::nullopt;
    double result = 0;
    switch (operation) {
    case EventComputation::Product:
        result = 1;
        for (double v : values)
            result *= v;
        break;
    case EventComputation::Sum:
        for (double v : values)
            result += v;
        break;
    case EventComputation::Difference:
        // The first value is the one reduced: 500, 120 and 30 give 350.
        result = values.first();
        for (int i = 1; i < values.size(); ++i)
            result -= values.at(i);
        break;
    }
    // Float holds about seven digits, so 16777217 becomes 16777216 and is shown as 16777216.00.
    return float(result);
}

QString format(float amount) { return QString::number(double(amount), 'f', 2); }

} // namespace EventAmounts

