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
        result = values.first();
        for (int i = 1; i < values.size(); ++i)
            result -= values.at(i);
        break;
    }
    return float(result);
}

QString format(float amount) { return QString::number(double(amount), 'f', 2); }

} // namespace EventAmounts

void EventCounters::count(QSqlDatabase db, const EventRegister &event, const QString &plate, const QString &person)
{
    if (event.vehicleCounter.isEmpty())
        return;
    // The counter columns are the register's own names, never the operator's.
    QSqlQuery vehicle(db);
    vehicle.prepare(QStringLiteral("update 车辆档案 set %1 = coalesce(%1, 0) + 1 where 车牌号 = :plate").arg(event.vehicleCounter));
    vehicle.bindValue(QStringLiteral(":plate"), plate);
    execOrThrow(vehicle);
    QSqlQuery driver(db);
    driver.prepare(QStringLiteral("update 司机档案 set %1 = coalesce(%1, 0) + 1 "
                                  "where ID = (select min(ID) from 司机档案 where 姓名 = :name)")
                       .arg(event.driverCounter));
    driver.bindValue(QStringLiteral(":name"), person);
    execOrThrow(driver);
}
