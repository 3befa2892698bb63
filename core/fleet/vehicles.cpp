#include "vehicles.h"
#include "inifile.h"
#include "rowwriter.h"
#include "session.h"
#include "sqlstatement.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A writer of the given values; the status and the key are never taken from them.
RowWriter valueWriter(const QVariantMap &values)
{
    RowWriter writer(VehicleRegister::table(), VehicleRegister::keyColumn());
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.key() != QStringLiteral("状态") && it.key() != VehicleRegister::keyColumn())
            writer.set(it.key(), it.value());
    return writer;
}

QString containsText(const QString &haystack, const QString &needle) { return Session::bast().containsText(haystack, needle); }

} // namespace

QString VehicleRegister::statusOf(const QVariant &vehicleId)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 状态 from 车辆档案 where 车辆编号 = :id"));
    query.bindValue(QStringLiteral(":id"), vehicleId);
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString();
}

QString VehicleRegister::editRefusal(const QString &status)
{
    if (status == VehicleStatus::rented())
        return QStringLiteral("该车处于租出状态，暂时无法修改！");
    if (status == VehicleStatus::booked())
        return QStringLiteral("该车处于预租状态，暂时无法修改！");
    return QString();
}

QString VehicleRegister::deleteRefusal(const QString &status)
{
    if (status == VehicleStatus::rented())
        return QStringLiteral("该车处于租出状态，无法删除！");
    if (status == VehicleStatus::booked())
        return QStringLiteral("该车处于预租状态，无法删除！");
    return QString();
}

namespace {

// A refused store whose plate another vehicle holds was refused by the unique plate: say so
// instead of the driver's words, whichever engine refused it.
[[noreturn]] void rethrowRefusal(const FoundationError &refusal, const QVariantMap &values, const QVariant &exceptId)
{
    const QString plate = values.value(QStringLiteral("车牌号")).toString().trimmed();
    if (!plate.isEmpty() && VehicleRegister::plateTaken(plate, exceptId))
        throw PlateTaken(VehicleRegister::plateTakenText(plate));
    throw refusal;
}

} // namespace

QVariant VehicleRegister::add(const QVariantMap &values)
{
    RowWriter writer = valueWriter(values);
    writer.set(QStringLiteral("状态"), VehicleStatus::free());
    try {
        return writer.insert(Session::db());
    } catch (const FoundationError &refusal) {
        rethrowRefusal(refusal, values, QVariant());
    }
}

void VehicleRegister::change(const QVariant &vehicleId, const QVariantMap &values)
{
    try {
        valueWriter(values).update(Session::db(), vehicleId);
    } catch (const FoundationError &refusal) {
        rethrowRefusal(refusal, values, vehicleId);
    }
}

bool VehicleRegister::plateTaken(const QString &plate, const QVariant &exceptId)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select count(*) from 车辆档案 where 车牌号 = :plate")
                  + (exceptId.isValid() ? QStringLiteral(" and 车辆编号 <> :id") : QString()));
    query.bindValue(QStringLiteral(":plate"), plate.trimmed());
    if (exceptId.isValid())
        query.bindValue(QStringLiteral(":id"), exceptId);
    return query.exec() && query.next() && query.value(0).toLongLong() > 0;
}

QString VehicleRegister::plateTakenText(const QString &plate)
{
    return QStringLiteral("车牌号为[") + plate.trimmed() + QStringLiteral("]的车辆已经存在，请您查验车牌号是否输入正确！");
}

QSqlRecord VehicleRegister::findByPlate(const QString &plate)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select * from 车辆档案 where 车牌号 = :plate"));
    query.bindValue(QStringLiteral(":plate"), plate.trimmed());
    if (!query.exec() || !query.next())
        return QSqlRecord();
    QSqlRecord vehicle = query.record();
    return query.next() ? QSqlRecord() : vehicle;
}

bool VehicleRegister::plateExists(const QString &plate)
{
    return valuepresent(Session::db(), table(), QStringLiteral("车牌号"), plate).value_or(false);
}

QString VehicleRegister::unknownPlateText(const QString &plate)
{
    return QStringLiteral("车辆档案里尚未发现车牌号为[") + plate + QStringLiteral("]的车辆，请您查验车牌号是否输入正确")
        + QStringLiteral("，若尚未对此车进行档案录入，请您先在车辆档案管理中对该车进行录入！");
}

SqlStatement CarStateCheck::statement(const SqlStatement &list)
{
    // The open plate lists are few even when the rentals are many: each distinct list is read
    // once (the status index finds the open ones), and only the listed vehicles that claim to
    // be rented out or booked are matched against that small set, their plates lowered once.
    SqlStatement check = list;
    check.sql = QStringLiteral(
                    "with open_rentals as materialized (select distinct lower(车牌号) as plates from 车辆出租 "
                    "where 状态 in ('未结算', '部分结算') and 车牌号 is not null), "
                    "bookings as materialized (select distinct lower(车牌号) as plates from 车辆预租 "
                    "where 车牌号 is not null), "
                    "candidates as materialized (select 车辆编号 as id, 状态 as status, lower(coalesce(车牌号, '')) as plate "
                    "from 车辆档案 where 状态 in ('租出', '预租') and 车辆编号 in (select 车辆编号 from (")
        + list.sql
        + QStringLiteral(") checked_list)) "
                         "update 车辆档案 set 状态 = '待租' where 车辆编号 in (select id from candidates where "
                         "(status = '租出' and not exists (select 1 from open_rentals where %1)) or "
                         "(status = '预租' and not exists (select 1 from bookings where %2)))")
              .arg(containsText(QStringLiteral("open_rentals.plates"), QStringLiteral("candidates.plate")),
                   containsText(QStringLiteral("bookings.plates"), QStringLiteral("candidates.plate")));
    return check;
}

int CarStateCheck::run(const SqlStatement &list)
{
    const SqlStatement check = statement(list);
    QSqlQuery query(Session::db());
    if (!check.prepare(query))
        throw FoundationError(query.lastError().text());
    execOrThrow(query);
    return query.numRowsAffected();
}

QStringList allplates()
{
    QStringList plates;
    QSqlQuery query(Session::db());
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("select 车牌号 from 车辆档案 order by 车牌号")))
        while (query.next())
            plates << query.value(0).toString();
    return plates;
}

bool setlistcarstatus(const QStringList &vehicleList, const QString &status)
{
    QStringList placeholders;
    for (int i = 0; i < vehicleList.size(); ++i)
        placeholders << QStringLiteral(":p%1").arg(i);
    if (placeholders.isEmpty())
        return true;
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("update 车辆档案 set 状态 = :status where 车牌号 in (") + placeholders.join(QLatin1Char(','))
                  + QLatin1Char(')'));
    query.bindValue(QStringLiteral(":status"), status);
    for (int i = 0; i < vehicleList.size(); ++i)
        query.bindValue(placeholders.at(i), vehicleList.at(i).trimmed());
    return query.exec();
}
