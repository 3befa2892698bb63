/*
 * Reads a stored rental for editing and writes the given changes back over it. readmodification
 * adds the return time, remark and guarantor to what findRental delivers; savemodification turns
 * the given inputs into a list of columns and values and applies it in one transaction. The order
 * there matters: lock and checks first, then the old ranking share and the freeing of the old
 * vehicles, then the row, the plates, the odometers and the new vehicle marks, and last the
 * ranking share again. The code after a t.refuse relies on it leaving the transaction body.
 */
#include "modification.h"
#include "operationlog.h"
#include "bookedvehicles.h"
#include "helpers.h"
#include "lookups.h"
#include "rentedvehicles.h"
#include "session.h"
#include "sqlstatement.h"
#include "transaction.h"

#include <QPair>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace Modification {

QString loadRefusal(const QString &state, bool maymodify)
{
    // Only the settled state depends on the right: "已结算" without it gives the text, while "挂帐"
    // without it gives an empty one, which means the rental may be loaded.
    return !maymodify && state.trimmed() == QStringLiteral("已结算") ? settledText() : QString();
}

bool vehiclesOut(const QString &state)
{
    const QString s = state.trimmed();
    // "挂帐", "已结算" and an empty state all give false, and savemodification then neither frees nor
    // marks a vehicle.
    return s == QStringLiteral("未结算") || s == QStringLiteral("部分结算");
}

Result<std::optional<ModifiableRental>> readmodification(const QString &number)
{
    const Result<std::optional<RentalRecord>> found = findRental(number);
    // The failure is tested before the missing value: a database error becomes a refusal, an
    // unknown number a successful result that holds nothing.
    if (!found)
        return Outcome::refused(readFailedText(), found.cause());
    if (!found.value())
        return std::optional<ModifiableRental>();
    ModifiableRental r;
    // Fills only the inherited part; the fields ModifiableRental adds keep their defaults until
    // the second query below.
    static_cast<RentalRecord &>(r) = *found.value();
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 实际还车时间, 备注, 担保人, 证件, 证件号码, 联系电话, 所属单位 from 车辆出租 where 合同号 = :n"));
    query.bindValue(QStringLiteral(":n"), r.number);
    if (!query.exec())
        return Outcome::refused(readFailedText(), query.lastError().text());
    // When this second read finds no row, the rental is still returned, with an invalid return
    // time and empty texts.
    if (query.next()) {
        r.actualReturn = SqlRead::dateTime(query.value(0));
        r.remark = query.value(1).toString();
        r.guarantorName = query.value(2).toString().trimmed();
        r.guarantorDocument = query.value(3).toString().trimmed();
        r.guarantorDocumentNumber = query.value(4).toString().trimmed();
        r.guarantorPhone = query.value(5).toString().trimmed();
        r.guarantorEmployer = query.value(6).toString().trimmed();
    }
    return std::optional<ModifiableRental>(r);
}

namespace {

// The columns written and their values, in statement order.
struct Assignments
{
    // Both lists grow together in add, and savemodification pairs them by index, so neither may be
    // changed alone.
    QStringList columns;
    QVariantList values;

    void add(const QString &column, const QVariant &value)
    {
        columns << column;
        values << value;
    }
    void addText(const QString &column, const QString &text)
    {
        // A text of blanks counts as not given and leaves the stored column alone.
        if (!text.trimmed().isEmpty())
            add(column, text.trimmed());
    }
};

Assignments assignmentsOf(const ModificationInput &in)
{
    const TBast &bast = Session::bast();
    Assignments a;
    a.addText(QStringLiteral("租赁模式"), in.mode);
    a.addText(QStringLiteral("司机"), in.drivers);
    if (in.start.isValid())
        a.add(QStringLiteral("租车时间"), bast.dateTimeValue(in.start));
    if (in.end.isValid())
        a.add(QStringLiteral("还车时间"), bast.dateTimeValue(in.end));
    // An amount of 0 is present and therefore written; only a missing optional keeps the stored
    // amount.
    if (in.deposit)
        a.add(QStringLiteral("押金"), in.deposit->toVariant());
    if (in.rentTotal)
        a.add(QStringLiteral("租金总计"), in.rentTotal->toVariant());
    if (in.received)
        a.add(QStringLiteral("实收金额"), in.received->toVariant());
    if (in.actualReturn.isValid())
        a.add(QStringLiteral("实际还车时间"), bast.dateTimeValue(in.actualReturn));
    a.addText(QStringLiteral("备注"), in.remark);
    // Type and number go together, because the number only identifies a renter within the table
    // that the type selects.
    if (in.renterGiven && !in.customerNumber.trimmed().isEmpty()) {
        a.add(QStringLiteral("客户类型"), RenterTable::kindText(in.member));
        a.add(QStringLiteral("客户编号"), in.customerNumber.trimmed());
    }
    if (!in.vehicles.isEmpty()) {
        QStringList plates;
        for (const RentalVehicle &v : in.vehicles)
            plates << v.plate.trimmed();
        // One plate is stored as "单车租赁" whatever was chosen. With in.single false, one plate gives
        // "单车租赁" and two give "多车租赁".
        const bool single = in.single || plates.size() == 1;
        a.add(QStringLiteral("租赁类型"), single ? QStringLiteral("单车租赁") : QStringLiteral("多车租赁"));
        a.add(QStringLiteral("车牌号"), PlateList::join(plates));
    }
    a.addText(QStringLiteral("担保人"), in.guarantorName);
    a.addText(QStringLiteral("证件"), in.guarantorDocument);
    a.addText(QStringLiteral("证件号码"), in.guarantorDocumentNumber);
    a.addText(QStringLiteral("联系电话"), in.guarantorPhone);
    a.addText(QStringLiteral("所属单位"), in.guarantorEmployer);
    return a;
}

QString amountRefusal(const ModificationInput &input)
{
    // Holds pointers into input, so the list must not outlive it. The captions are the words shown
    // to the operator, not the column names.
    const QList<QPair<const std::optional<Money> *, QString>> amounts{
        {&input.deposit, QStringLiteral("押金总计")}, {&input.rentTotal, QStringLiteral("租金总计")}, {&input.received, QStringLiteral("实收租金")}};
    // The first star reaches the optional, the second the amount, so a missing amount is skipped.
    // An amount of 0 passes, and the first negative one ends the search.
    for (const auto &[amount, caption] : amounts)
        if (*amount && **amount < Money())
            return negativeText(caption);
    return {};
}

} // namespace

Outcome savemodification(const ModificationInput &input)
{
    const QString number = input.contractNumber.trimmed();
    // Needs no database, so it runs before the transaction and its lock are taken.
    if (const QString refusal = amountRefusal(input); !refusal.isEmpty())
        return Outcome::refused(refusal);
    return Transaction::run(failedText(), [&](Transaction &t) {
        // Taken before the first read, so another transaction that takes the same lock cannot
        // change the rental between the checks and the writes below.
        t.lockCounter();
        // Without a loaded record there is nothing to compare with, and changes made by others
        // since are not noticed.
        if (input.loaded) {
            const Result<std::optional<RentalRecord>> now = findRental(number);
            if (!now)
                t.refuse(failedText(), now.cause());
            if (!now.value())
                t.refuse(notFoundText(number));
            if (!now.value()->unchangedSince(*input.loaded))
                t.refuse(changedText());
        }
        QSqlQuery &read = t.prepare(QStringLiteral("select 状态, 车牌号, 租车时间, 还车时间, 实际还车时间 from 车辆出租 "
                                                   "where 合同号 = :n"));
        read.bindValue(QStringLiteral(":n"), number);
        t.exec(read);
        if (!read.next())
            t.refuse(notFoundText(number));
        // The state as stored now decides, not the one shown when the rental was loaded.
        const bool out = vehiclesOut(read.value(0).toString());
        const QStringList stored = PlateList::split(read.value(1).toString());
        // The period as it will be stored: what is given, else what is kept.
        const QDateTime start = input.start.isValid() ? input.start : SqlRead::dateTime(read.value(2));
        const QDateTime end = input.end.isValid() ? input.end : SqlRead::dateTime(read.value(3));
        const QDateTime returned = input.actualReturn.isValid() ? input.actualReturn : SqlRead::dateTime(read.value(4));
        read.finish();
        // The stored vehicles are freed further down. With nothing listed, none would be marked
        // again and a running rental would be left without a vehicle.
        if (out && input.vehicles.isEmpty())
            t.refuse(noVehicleText());
        // Equal times are refused too, and a missing end skips the check. Moving only the end to
        // 10:00 is refused when the stored start is 12:00 that day.
        if (start.isValid() && end.isValid() && !(end > start))
            t.refuse(RentalStore::periodText());
        // Unlike the agreed end, an actual return at the very moment of the start is accepted.
        if (start.isValid() && returned.isValid() && returned < start)
            t.refuse(returnBeforeStartText());

        // A finished rental's share of the rankings follows what it is worked out from.
        const std::optional<RankedRental> rankedBefore = RankedRental::of(t, number);

        // Must come before the marking below, which refuses a vehicle that is still "租出". With A
        // and B stored and B and C listed, A and B are freed, then B and C are marked.
        if (out)
            BookedVehicles::putBack(t, stored);

        const Assignments a = assignmentsOf(input);
        OperationLog::Content content;
        // With nothing given, the set list would be empty and the statement invalid, so the row is
        // left alone and the log entry carries no changes.
        if (!a.columns.isEmpty()) {
            QSqlQuery &before = t.prepare(QStringLiteral("select ") + a.columns.join(QStringLiteral(", "))
                                          + QStringLiteral(" from 车辆出租 where 合同号 = :number"));
            before.bindValue(QStringLiteral(":number"), number);
            t.exec(before);
            // The select uses the same column list, so value i of the old row belongs to value i
            // about to be written. Both pass through columnText and are logged in the same form.
            if (before.next())
                for (int i = 0; i < a.columns.size(); ++i) {
                    const QString &column = a.columns.at(i);
                    content.change(column, OperationLog::columnText(QStringLiteral("车辆出租"), column, before.value(i)),
                                   OperationLog::columnText(QStringLiteral("车辆出租"), column, a.values.at(i)));
                }
            before.finish();
            QStringList sets;
            // The placeholders are numbered by position: 押金 and 备注 become "押金 = :v0, 备注 = :v1",
            // and the binding loop below counts the same way.
            for (int i = 0; i < a.columns.size(); ++i)
                sets << a.columns.at(i) + QStringLiteral(" = :v%1").arg(i);
            QSqlQuery &update = t.prepare(QStringLiteral("update 车辆出租 set ") + sets.join(QStringLiteral(", "))
                                          + QStringLiteral(" where 合同号 = :number"));
            for (int i = 0; i < a.values.size(); ++i)
                update.bindValue(QStringLiteral(":v%1").arg(i), a.values.at(i));
            update.bindValue(QStringLiteral(":number"), number);
            t.exec(update);
            if (update.numRowsAffected() < 1)
                t.refuse(notFoundText(number));
        }
        // Keeps the recorded plates in step with the 车牌号 column, which assignmentsOf also writes
        // only when vehicles are listed.
        if (!input.vehicles.isEmpty()) {
            QStringList plates;
            for (const RentalVehicle &v : input.vehicles)
                plates << v.plate.trimmed();
            RentedVehicles::record(t, number, plates);
        }

        // Runs for every state, and a plate that matches no vehicle changes nothing here without
        // being refused.
        QSqlQuery &mileage = t.prepare(QStringLiteral("update 车辆档案 set 里程 = :mileage where 车牌号 = :plate"));
        for (const RentalVehicle &v : input.vehicles) {
            if (v.mileage.isNull())
                continue;
            mileage.bindValue(QStringLiteral(":mileage"), v.mileage.toDouble());
            mileage.bindValue(QStringLiteral(":plate"), v.plate.trimmed());
            t.exec(mileage);
        }

        if (out) {
            // A vehicle that another contract holds is not taken from it.
            QSqlQuery &rent = t.prepare(QStringLiteral("update 车辆档案 set 状态 = :rented where 车牌号 = :plate "
                                                       "and coalesce(状态, '') <> :rented2"));
            // A plate listed twice would find its vehicle already "租出" on the second pass and be
            // refused as rented, so repeats are skipped.
            QStringList marked;
            for (const RentalVehicle &v : input.vehicles) {
                if (marked.contains(v.plate.trimmed()))
                    continue;
                marked << v.plate.trimmed();
                rent.bindValue(QStringLiteral(":rented"), QStringLiteral("租出"));
                rent.bindValue(QStringLiteral(":rented2"), QStringLiteral("租出"));
                rent.bindValue(QStringLiteral(":plate"), v.plate.trimmed());
                t.exec(rent);
                // No changed row means the vehicle is rented or does not exist; the lookup picks
                // the text. A failed lookup counts as not existing.
                if (rent.numRowsAffected() < 1)
                    t.refuse(valuepresent(t.db(), QStringLiteral("车辆档案"), QStringLiteral("车牌号"), v.plate).value_or(false)
                                 ? RentalStore::rentedText()
                                 : QStringLiteral("没有符合该牌号的车辆存在，请您核准车牌号是否填写正确！"));
            }
        }

        // Worked out from the row as updated above. Equal shares leave the ranking rows untouched;
        // otherwise the old share is taken out before the new one goes in.
        const std::optional<RankedRental> rankedAfter = RankedRental::of(t, number);
        if (rankedBefore != rankedAfter) {
            if (rankedBefore)
                rankedBefore->takeBack(t);
            if (rankedAfter)
                rankedAfter->add(t);
        }
        // Written in the same transaction, so a refused modification leaves no log entry.
        OperationLog::append(t, QStringLiteral("租赁修改"), number, content);
    });
}

} // namespace Modification
