/*
 * Removes a finished rental together with what depends on it. One transaction reads the row,
 * judges it with refusalFor, takes the rental's share out of the rankings, and deletes the
 * installments, the row and the recorded plates. The ranking share is worked out from the stored
 * row, so that step has to come before the row is deleted.
 */
#include "rentaldeletion.h"
#include "operationlog.h"
#include "bast.h"
#include "helpers.h"
#include "rentedvehicles.h"
#include "settlement.h"
#include "session.h"
#include "transaction.h"

#include <QSqlQuery>

namespace RentalDeletion {

QString refusalFor(const QString &state, const QDateTime &actualReturn)
{
    // Only these two states are refused by name; any other is judged by the return time alone.
    const QString s = state.trimmed();
    if (s == QStringLiteral("未结算"))
        return notSettledText();
    if (s == QStringLiteral("挂帐"))
        return onAccountText();
    if (!actualReturn.isValid())
        return notReturnedText();
    return {};
}

Outcome deleterental(const QString &contractNumber)
{
    const QString number = contractNumber.trimmed();
    return Transaction::run(failedText(), [&](Transaction &t) {
        t.lockCounter();
        QSqlQuery &read = t.prepare(QStringLiteral("select 状态, 实际还车时间, 客户编号, 车牌号, 租车时间, 还车时间, 租金总计, 实收金额 "
                                                   "from 车辆出租 where 合同号 = :n"));
        read.bindValue(QStringLiteral(":n"), number);
        t.exec(read);
        if (!read.next())
            t.refuse(notFoundText());
        const QString state = read.value(0).toString();
        const QDateTime returned = SqlRead::dateTime(read.value(1));
        // Collected now because the log entry is written after the row is gone; it is then the
        // record of what was deleted.
        OperationLog::Content content;
        content.add(QStringLiteral("客户编号"), read.value(2).toString())
            .add(QStringLiteral("车牌号"), PlateList::shown(read.value(3).toString()))
            .add(QStringLiteral("租车时间"), SqlRead::dateTime(read.value(4)))
            .add(QStringLiteral("还车时间"), SqlRead::dateTime(read.value(5)))
            .add(QStringLiteral("租金总计"), Money::fromVariant(read.value(6)).exactText())
            .add(QStringLiteral("实收金额"), Money::fromVariant(read.value(7)).exactText())
            .add(QStringLiteral("状态"), state);
        // All values have been copied out by now, so the read can be closed before the deletes
        // run.
        read.finish();
        if (const QString refusal = refusalFor(state, returned); !refusal.isEmpty())
            t.refuse(refusal);

        // Worked out as settlement worked it out, from the row as stored (a modification since
        // moved it with the row), so the rows lose exactly what they gained.
        if (const std::optional<RankedRental> ranked = RankedRental::of(t, number))
            ranked->takeBack(t);

        // Rows that refer to the contract go before the contract's own row.
        QSqlQuery &installments = t.prepare(QStringLiteral("delete from 分期结算 where 关联合同 = :n"));
        installments.bindValue(QStringLiteral(":n"), number);
        t.exec(installments);
        QSqlQuery &rental = t.prepare(QStringLiteral("delete from 车辆出租 where 合同号 = :n"));
        rental.bindValue(QStringLiteral(":n"), number);
        t.exec(rental);
        // Refusing here also undoes the ranking and installment changes already made in this
        // transaction.
        if (rental.numRowsAffected() < 1)
            t.refuse(notFoundText());
        // Drops the plates that RentedVehicles::record noted when the rental was stored or
        // modified.
        RentedVehicles::forget(t, number);
        OperationLog::append(t, QStringLiteral("删除租赁"), number, content);
    });
}

} // namespace RentalDeletion
