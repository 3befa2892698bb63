#include "rentaldeletion.h"
#include "bast.h"
#include "helpers.h"
#include "money.h"
#include "session.h"
#include "transaction.h"

#include <QSqlQuery>

namespace RentalDeletion {

QString refusalFor(const QString &state, const QDateTime &actualReturn)
{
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
        QSqlQuery &read = t.prepare(QStringLiteral("select 状态, 车牌号, 租车时间, 实际还车时间, 租金总计, 实收金额, 续交金额 "
                                                   "from 车辆出租 where 合同号 = :n"));
        read.bindValue(QStringLiteral(":n"), number);
        t.exec(read);
        if (!read.next())
            t.refuse(notFoundText());
        const QString state = read.value(0).toString();
        const QStringList plates = PlateList::split(read.value(1).toString());
        const QDateTime start = SqlRead::dateTime(read.value(2));
        const QDateTime returned = SqlRead::dateTime(read.value(3));
        const Money rentTotal = Money::fromVariant(read.value(4));
        const Money received = Money::fromVariant(read.value(5));
        // Return on account writes 续交金额 (0) and ranks the amount due; a rental settled at
        // return leaves it empty and ranks what was received.
        const bool viaAccount = !read.value(6).isNull();
        read.finish();
        if (const QString refusal = refusalFor(state, returned); !refusal.isEmpty())
            t.refuse(refusal);

        if (!plates.isEmpty()) {
            // The same figures settlement computed, so the rows lose exactly what they gained.
            const double hours = hoursbetween(start, returned);
            const Money total = viaAccount ? rentTotal : received;
            const Money share = Money::fromDouble(total.toDouble() / plates.size());
            QSqlQuery &ranking = t.prepare(QStringLiteral("update 租赁排名 set 出租次数 = 出租次数 - 1, 时长 = 时长 - :hours, "
                                                          "租金 = 租金 - :share where 车牌号 = :plate and 记录日期 = :day"));
            for (const QString &plate : plates) {
                ranking.bindValue(QStringLiteral(":hours"), hours);
                ranking.bindValue(QStringLiteral(":share"), share.toVariant());
                ranking.bindValue(QStringLiteral(":plate"), plate);
                ranking.bindValue(QStringLiteral(":day"), returned.date().toString(QStringLiteral("yyyy-MM-dd")));
                t.exec(ranking);
            }
        }

        QSqlQuery &installments = t.prepare(QStringLiteral("delete from 分期结算 where 关联合同 = :n"));
        installments.bindValue(QStringLiteral(":n"), number);
        t.exec(installments);
        QSqlQuery &rental = t.prepare(QStringLiteral("delete from 车辆出租 where 合同号 = :n"));
        rental.bindValue(QStringLiteral(":n"), number);
        t.exec(rental);
        if (rental.numRowsAffected() < 1)
            t.refuse(notFoundText());
    });
}

} // namespace RentalDeletion
