/*
 * Keeps the vehicle register 车辆档案 and the rules for its column 状态, which decides whether a vehicle
 * may be edited or deleted. New vehicles are stored as free, and an ordinary change never writes
 * the state. Beyond that the state is written by setlistcarstatus(), for plates the caller names,
 * and by CarStateCheck, which frees vehicles that no open rental or booking holds. Both take the
 * counter lock first, as does the store used for adding, changing and deleting, so these writes
 * follow one another.
 */
#include "vehicles.h"
#include "operationlog.h"
#include "helpers.h"
#include "inifile.h"
#include "recordstore.h"
#include "transaction.h"
#include "session.h"
#include "sqlstatement.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Returns a condition in SQL, not an answer: the arguments are column expressions and the dialect
// writes the test.
QString containsText(const QString &haystack, const QString &needle) { return Session::bast().containsText(haystack, needle); }

} // namespace

Result<QString> VehicleRegister::statusOf(const QVariant &vehicleId)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 状态 from 车辆档案 where 车辆编号 = :id"));
    query.bindValue(QStringLiteral(":id"), vehicleId);
    if (!query.exec())
        return Outcome::refused(readFailedText(), query.lastError().text());
    // A vehicle that is gone gives an empty state and no failure, and both refusal functions let
    // an empty state pass.
    return query.next() ? query.value(0).toString() : QString();
}

// Judges only the text it is given, and empty means allowed. change() does not call it, so a
// caller that has to refuse an edit asks first.
QString VehicleRegister::editRefusal(const QString &status)
{
    if (status == VehicleStatus::rented())
        return QStringLiteral("该车处于租出状态，暂时无法修改！");
    if (status == VehicleStatus::booked())
        return QStringLiteral("该车处于预租状态，暂时无法修改！");
    return QString();
}

// Also supplies the words when the deletion guard of vehicleStore() stops a removal.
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
Outcome plateRefusal(const Outcome &refused, const QVariantMap &values, const QVariant &exceptId)
{
    // Asked only after the store has failed, so the unique plate stays the judge and no gap opens
    // between a check and the write. exceptId keeps a vehicle from being blamed for its own plate.
    const QString plate = values.value(QStringLiteral("车牌号")).toString().trimmed();
    const Result<bool> taken = plate.isEmpty() ? Result<bool>(false) : VehicleRegister::plateTaken(plate, exceptId);
    // When this lookup fails too, the first refusal is returned unchanged.
    if (taken && taken.value())
        return Outcome::refused(VehicleRegister::plateTakenText(plate), refused.cause());
    return refused;
}

// Leaves out the state and the key, so a form holding an old "待租" cannot overwrite a "租出" stored
// since.
RecordStore::Values storedValues(const QVariantMap &values)
{
    RecordStore::Values stored;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.key() != QStringLiteral("状态") && it.key() != VehicleRegister::keyColumn())
            stored.append({it.key(), it.value()});
    return stored;
}

RecordStore vehicleStore()
{
    // The guard's coalesce matters for a vehicle without a state: null not in (...) is null, not
    // true, and such a vehicle could not be deleted.
    return RecordStore(VehicleRegister::table(), VehicleRegister::keyColumn())
        .storeFailedText(VehicleRegister::storeFailedText())
        // Deleting a vehicle and renting it out change the same status: one after the other.
        .counterLocked()
        .guardDeletion(QStringLiteral("coalesce(状态, '') not in (:rented, :booked)"),
                       {{QStringLiteral("rented"), VehicleStatus::rented()}, {QStringLiteral("booked"), VehicleStatus::booked()}},
                       [](Transaction &t, const QVariant &id) {
                           // Read through the same transaction as the deletion, so the words fit
                           // the state that stopped it.
                           const Result<QString> status = VehicleRegister::statusOf(t, id);
                           return status ? VehicleRegister::deleteRefusal(status.value()) : QString();
                       });
}

} // namespace

Result<QVariant> VehicleRegister::add(const QVariantMap &values)
{
    RecordStore::Values stored = storedValues(values);
    // storedValues() has removed any state the caller passed, so the column is given exactly once,
    // as free.
    stored.append({QStringLiteral("状态"), VehicleStatus::free()});
    const Result<QVariant> added = vehicleStore().add(stored);
    if (!added)
        return plateRefusal(added, values, QVariant());
    return added;
}

Outcome VehicleRegister::change(const QVariant &vehicleId, const QVariantMap &values)
{
    const Outcome changed = vehicleStore().change(vehicleId, storedValues(values));
    // The vehicle's own id is passed on, so only another vehicle with the plate turns the failure
    // into the plate text.
    return changed ? changed : plateRefusal(changed, values, vehicleId);
}

Outcome VehicleRegister::remove(const QVariant &vehicleId) { return vehicleStore().remove(vehicleId); }

// The overload for use within a transaction. It checks no failure itself and relies on t.exec() to
// deal with one.
Result<QString> VehicleRegister::statusOf(Transaction &t, const QVariant &vehicleId)
{
    QSqlQuery &query = t.prepare(QStringLiteral("select 状态 from 车辆档案 where 车辆编号 = :id"));
    query.bindValue(QStringLiteral(":id"), vehicleId);
    t.exec(query);
    return query.next() ? query.value(0).toString() : QString();
}

Result<bool> VehicleRegister::plateTaken(const QString &plate, const QVariant &exceptId)
{
    QSqlQuery query(Session::db());
    // The condition is added only for a valid id. Compared with a null id, 车辆编号 <> null is true
    // for no row, and every plate would look free.
    query.prepare(QStringLiteral("select count(*) from 车辆档案 where 车牌号 = :plate")
                  + (exceptId.isValid() ? QStringLiteral(" and 车辆编号 <> :id") : QString()));
    query.bindValue(QStringLiteral(":plate"), plate.trimmed());
    if (exceptId.isValid())
        query.bindValue(QStringLiteral(":id"), exceptId);
    if (!query.exec() || !query.next())
        return Outcome::refused(readFailedText(), query.lastError().text());
    return query.value(0).toLongLong() > 0;
}

QString VehicleRegister::plateTakenText(const QString &plate)
{
    return QStringLiteral("车牌号为[") + plate.trimmed() + QStringLiteral("]的车辆已经存在，请您查验车牌号是否输入正确！");
}

Result<QSqlRecord> VehicleRegister::findByPlate(const QString &plate)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select * from 车辆档案 where 车牌号 = :plate"));
    query.bindValue(QStringLiteral(":plate"), plate.trimmed());
    if (!query.exec())
        return Outcome::refused(readFailedText(), query.lastError().text());
    if (!query.next())
        return QSqlRecord();
    // Copied before the second next(), which moves the query off this row. A second match gives an
    // empty record, just like no match, so the caller never gets one of several vehicles by
    // chance.
    QSqlRecord vehicle = query.record();
    return query.next() ? QSqlRecord() : vehicle;
}

Result<bool> VehicleRegister::plateExists(const QString &plate)
{
    // An empty optional means the read failed; it becomes a refusal and is not taken for a missing
    // plate.
    const std::optional<bool> present = valuepresent(Session::db(), table(), QStringLiteral("车牌号"), plate);
    if (!present)
        return Outcome::refused(readFailedText());
    return *present;
}

QString VehicleRegister::unknownPlateText(const QString &plate)
{
    return QStringLiteral("车辆档案里尚未发现车牌号为[") + plate + QStringLiteral("]的车辆，请您查验车牌号是否输入正确")
        + QStringLiteral("，若尚未对此车进行档案录入，请您先在车辆档案管理中对该车进行录入！");
}

// Wraps the caller's list in an update. The list has to yield the column 车辆编号, and any order or
// filter it has may stay.
SqlStatement CarStateCheck::statement(const SqlStatement &list)
{
    // The open plate lists are few even when the rentals are many: each distinct list is read
    // once (the status index finds the open ones), and only the listed vehicles that claim to
    // be rented out or booked are matched against that small set, their plates lowered once.
    SqlStatement check = list;
    // Copying the list keeps its bound values, which still fit because its text goes in exactly
    // once. arg() applies to the last literal alone, so a percent sign in the list's text is left
    // untouched.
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

Result<int> CarStateCheck::run(const SqlStatement &list)
{
    // Lives outside the lambda because the transaction hands back only an Outcome.
    int reset = 0;
    const Outcome done = Transaction::run(QStringLiteral("数据库发生异常，校验失败！"), [&](Transaction &t) {
        // Puts back only what no rental or booking holds: one after the counter's writes.
        t.lockCounter();
        QSqlQuery &query = t.statement();
        // Prepared from the SqlStatement and not from bare text, as the list may carry values of
        // its own.
        if (!statement(list).prepare(query))
            t.refuse(t.failureMessage(), query.lastError().text());
        t.exec(query);
        // Counts the vehicles changed, not those looked at; when nothing was stale no log entry is
        // written.
        reset = query.numRowsAffected();
        if (reset > 0)
            OperationLog::append(t, QStringLiteral("车辆状态校验"), QString(),
                                 QStringLiteral("%1辆车的状态改为待租").arg(reset));
    });
    if (!done)
        return done;
    return reset;
}

Result<QStringList> allplates()
{
    QStringList plates;
    QSqlQuery query(Session::db());
    // Has to be set before exec(). The rows are read once from first to last, so the driver need
    // not keep them for going back.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select 车牌号 from 车辆档案 order by 车牌号")))
        return Outcome::refused(VehicleRegister::readFailedText(), query.lastError().text());
    while (query.next())
        plates << query.value(0).toString();
    return plates;
}

Outcome setlistcarstatus(const QStringList &vehicleList, const QString &status)
{
    QStringList placeholders;
    // Each plate gets its own placeholder, so three plates give ":p0,:p1,:p2" and the plates
    // themselves are bound, never joined into the text.
    for (int i = 0; i < vehicleList.size(); ++i)
        placeholders << QStringLiteral(":p%1").arg(i);
    // An empty list succeeds without a transaction or a log entry; "in ()" would not be valid SQL
    // on every engine.
    if (placeholders.isEmpty())
        return Outcome();
    return Transaction::run(QStringLiteral("车辆状态更新失败!"), [&](Transaction &t) {
        t.lockCounter();
        QSqlQuery &query = t.prepare(QStringLiteral("update 车辆档案 set 状态 = :status where 车牌号 in (")
                                     + placeholders.join(QLatin1Char(',')) + QLatin1Char(')'));
        query.bindValue(QStringLiteral(":status"), status);
        for (int i = 0; i < vehicleList.size(); ++i)
            query.bindValue(placeholders.at(i), vehicleList.at(i).trimmed());
        t.exec(query);
        // Logs the plates as given. A plate that matches no vehicle changes nothing and is not
        // reported.
        OperationLog::append(t, QStringLiteral("车辆状态"), PlateList::shown(vehicleList),
                             OperationLog::Content().add(QStringLiteral("状态"), status));
    });
}
