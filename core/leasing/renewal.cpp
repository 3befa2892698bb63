/*
 * Quotes the rent of an extra period and moves a running rental's agreed return later. renewrental
 * does not quote: it takes the charge from its caller, who must have worked it out from the return
 * in the loaded record. It reads the rental under the counter lock, checks state, changes and date
 * in that order, then updates the row under conditions that repeat the state and the old return.
 */
#include "renewal.h"
#include "operationlog.h"
#include "helpers.h"
#include "lookups.h"
#include "session.h"
#include "transaction.h"

#include <QSqlQuery>

namespace Renewal {

Result<QStringList> renewableNumbers() { return openContractNumbers(); }

QString refusalFor(const RentalRecord &rental)
{
    // Any state other than these two passes here, but the update in renewrental still accepts only
    // "未结算" and "部分结算".
    if (rental.state == QStringLiteral("已结算"))
        return settledText();
    if (rental.state == QStringLiteral("挂帐"))
        return onAccountText();
    return {};
}

Money quoterenewal(const QStringList &plates, const QString &mode, const QDateTime &from, const QDateTime &to)
{
    Money charge;
    // An end before the agreed one is no renewal (renewrental refuses it): nothing to charge.
    if (!from.isValid() || !to.isValid() || to < from)
        return charge;
    // Each plate's rent is brought to whole yuan before it is added, so the total can differ from
    // rounding the sum once.
    for (const QString &plate : plates)
        charge += wholeYuan(quoterent(plate, mode, from, to));
    return charge;
}

Outcome renewrental(const QString &contractNumber, const QDateTime &newEndAsTyped, Money charge, const std::optional<RentalRecord> &loaded)
{
    const QString number = contractNumber.trimmed();
    // Converted once at the start, so that the comparison, the stored value and the log all use
    // the same time.
    const QDateTime newEnd = wholeSecond(newEndAsTyped);
    const TBast &bast = Session::bast();
    return Transaction::run(failedText(), [&](Transaction &t) {
        t.lockCounter();
        const Result<std::optional<RentalRecord>> found = findRental(number);
        if (!found)
            t.refuse(failedText(), found.cause());
        if (!found.value())
            t.refuse(notFoundText());
        const RentalRecord &rental = *found.value();
        if (const QString refusal = refusalFor(rental); !refusal.isEmpty())
            t.refuse(refusal);
        if (loaded && !rental.unchangedSince(*loaded))
            t.refuse(changedText());
        // An end equal to the agreed one is let through, and the charge is added even then.
        if (rental.end > newEnd)
            t.refuse(earlyText());
        // The conditions hold the row as read: another workstation settling or renewing it in
        // between leaves this renewal undone instead of stacking two charges on one period.
        QSqlQuery &update = t.prepare(QStringLiteral(
            "update 车辆出租 set 还车时间 = :end, 租金总计 = coalesce(租金总计, 0) + :charge "
            "where 合同号 = :number and (状态 = :open or 状态 = :part) and 还车时间 = :end2"));
        update.bindValue(QStringLiteral(":end"), bast.dateTimeValue(newEnd));
        update.bindValue(QStringLiteral(":charge"), charge.toVariant());
        update.bindValue(QStringLiteral(":number"), number);
        update.bindValue(QStringLiteral(":open"), QStringLiteral("未结算"));
        update.bindValue(QStringLiteral(":part"), QStringLiteral("部分结算"));
        update.bindValue(QStringLiteral(":end2"), bast.dateTimeValue(rental.end));
        t.exec(update);
        if (update.numRowsAffected() < 1)
            t.refuse(changedText());
        // The new total is worked out from the record as read: 500 with a charge of 200 is logged
        // as 500 to 700, while the statement adds the charge to the stored column itself.
        OperationLog::append(t, QStringLiteral("车辆续租"), number,
                             OperationLog::Content()
                                 .change(QStringLiteral("还车时间"), rental.end, newEnd)
                                 .change(QStringLiteral("租金总计"), rental.rentTotal.exactText(), (rental.rentTotal + charge).exactText())
                                 .add(QStringLiteral("续租租金"), charge.exactText()));
    });
}

} // namespace Renewal
