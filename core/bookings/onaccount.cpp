/*
 * Settles rentals that were returned on account. findAccount supplies the rental, and propose
 * turns it into the texts of the pay-off form. payoffaccount takes the edited texts back, checks
 * them with invalidField and writes amounts, remark and the settled state in one transaction. For
 * a rental paid in installments it also adds a closing payment row, so that the rows in 分期结算 add
 * up to the stored 实收金额.
 */
#include "onaccount.h"
#include "operationlog.h"
#include "installments.h"
#include "session.h"
#include "transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString onAccount = QStringLiteral("挂帐");

} // namespace

namespace OnAccount {

QString notFoundText() { return QStringLiteral("没有查询到拥有该编号的挂帐租车合同，请您核对合同号是否输入正确！"); }
QString payoffFailedText() { return QStringLiteral("结算失败！重新输入合同号！"); }
QString failedText() { return QStringLiteral("数据库发生异常导致操作失败！"); }
QString remarkFailedText() { return QStringLiteral("数据库发生异常，备注读取失败！"); }

Result<QStringList> accountContractNumbers()
{
    QStringList numbers;
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 合同号 from 车辆出租 where 状态 = :state order by 合同号"));
    query.bindValue(QStringLiteral(":state"), onAccount);
    if (!query.exec())
        return Outcome::refused(numbersFailedText(), query.lastError().text());
    while (query.next())
        numbers << query.value(0).toString().trimmed();
    return numbers;
}

Result<std::optional<RentalRecord>> findAccount(const QString &number)
{
    // Tells two cases apart: a failed read is a refusal that keeps its cause, while a missing
    // rental or one in another state is a success holding nothing.
    const Result<std::optional<RentalRecord>> found = findRental(number);
    if (!found)
        return Outcome::refused(failedText(), found.cause());
    if (!found.value() || found.value()->state != onAccount)
        return std::optional<RentalRecord>();
    return found;
}

Money outstanding(const RentalRecord &rental)
{
    // Rent 1000, received 300 and deposit 500 leave 200 to pay. With nothing received and a
    // deposit of 1700 the result is −700, which propose turns into a refund.
    return rental.rentTotal - Money::fromVariant(rental.received) - rental.deposit;
}

QString refundText(Money amount)
{
    // Rounds, reads the text back and compares, so the short form is used only when nothing is
    // lost: 700 becomes "700.00", whereas 700.125 does not survive two decimals and keeps its
    // exact text.
    const QString twoDecimals = amount.toString(2);
    return Money::fromText(twoDecimals) == amount ? twoDecimals : amount.exactText();
}

AccountProposal propose(const RentalRecord &rental)
{
    AccountProposal p;
    // With rent 1000, 300 received and a deposit of 500 the form gets 200 as continued and 1000 as
    // received. A refund is proposed as a positive amount beside the flag, because invalidField
    // accepts nothing below 0.
    const Money owed = outstanding(rental);
    p.refund = owed < Money();
    p.continued = p.refund ? refundText(-owed) : owed.exactText();
    p.writeOff = QStringLiteral("0");
    // Installments already paid are never proposed away.
    const Money paid = Money::fromVariant(rental.received);
    // The larger of rent and payments is taken: 1200 paid on a rent of 1000 proposes 1200.
    // Proposing the rent there would make payoffaccount refuse, as it would be less than the
    // installments brought in.
    p.received = (paid > rental.rentTotal ? paid : rental.rentTotal).exactText();
    return p;
}

Result<QString> accountRemark(const QString &number)
{
    // The state is not looked at, and a number without a rental gives an empty remark instead of a
    // refusal.
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 备注 from 车辆出租 where 合同号 = :n"));
    query.bindValue(QStringLiteral(":n"), number.trimmed());
    if (!query.exec())
        return Outcome::refused(remarkFailedText(), query.lastError().text());
    return query.next() ? query.value(0).toString().trimmed() : QString();
}

Field invalidField(const AccountPayoff &payoff)
{
    // The order of this list decides which field is reported when several are wrong. The refusal
    // text passed to typedAmount stays empty because only success or failure is used; invalidText
    // supplies the wording.
    const QList<QPair<Field, QString>> amounts{
        {Field::Continued, payoff.continued}, {Field::WriteOff, payoff.writeOff}, {Field::Received, payoff.received}};
    for (const auto &[field, text] : amounts) {
        // Nothing is owed, written off or received below 0: what is paid back is a refund.
        const Result<Money> amount = typedAmount(text, {});
        if (!amount || amount.value() < Money())
            return field;
    }
    return Field::None;
}

QString invalidText(Field field)
{
    switch (field) {
    case Field::Continued:
        return QStringLiteral("续付金额必须是数字，请您重新输入！");
    case Field::WriteOff:
        return QStringLiteral("抹零金额必须是数字，请您重新输入！");
    case Field::Received:
        return QStringLiteral("实收金额必须是数字，请您重新输入！");
    case Field::None:
        break;
    }
    return {};
}

Outcome payoffaccount(const AccountPayoff &payoff)
{
    const Field invalid = invalidField(payoff);
    if (invalid != Field::None)
        return Outcome::refused(invalidText(invalid));
    // Taking value() without a test is allowed here only because invalidField has just parsed the
    // same three texts. The check has to stay ahead of these lines.
    const Money typedContinued = typedAmount(payoff.continued, {}).value();
    // The sign comes from the flag and not from the typed text: a refund typed as 700 is stored in
    // 续交金额 as −700.
    const Money continued = payoff.refund ? -typedContinued : typedContinued;
    const Money writeOff = typedAmount(payoff.writeOff, {}).value();
    const Money received = typedAmount(payoff.received, {}).value();
    const QString number = payoff.contractNumber.trimmed();
    const TBast &bast = Session::bast();
    return Transaction::run(failedText(), [&](Transaction &t) {
        t.lockCounter();
        QSqlQuery &read = t.prepare(QStringLiteral("select 状态, 分期结算 from 车辆出租 where 合同号 = :n"));
        read.bindValue(QStringLiteral(":n"), number);
        t.exec(read);
        // A blank number is refused even if a row without a number exists, since the test comes
        // before next().
        if (number.isEmpty() || !read.next())
            t.refuse(payoffFailedText());
        // Another workstation may have paid it off since it was shown here.
        if (read.value(0).toString().trimmed() != onAccount)
            t.refuse(notFoundText());
        const bool installments = SqlRead::yes(read.value(1));

        // The state is part of the condition again, so a rental settled after the read above
        // matches no row and is refused instead of being overwritten.
        QSqlQuery &update = t.prepare(QStringLiteral("update 车辆出租 set 续交金额 = :continued, 抹零金额 = :writeoff, "
                                                     "实收金额 = :received, 状态 = :settled, 备注 = :remark "
                                                     "where 合同号 = :n and 状态 = :account"));
        update.bindValue(QStringLiteral(":continued"), continued.toVariant());
        update.bindValue(QStringLiteral(":writeoff"), writeOff.toVariant());
        update.bindValue(QStringLiteral(":received"), received.toVariant());
        update.bindValue(QStringLiteral(":settled"), QStringLiteral("已结算"));
        update.bindValue(QStringLiteral(":remark"), payoff.remark.trimmed());
        update.bindValue(QStringLiteral(":n"), number);
        update.bindValue(QStringLiteral(":account"), onAccount);
        t.exec(update);
        if (update.numRowsAffected() < 1)
            t.refuse(notFoundText());

        // Follows the 分期结算 mark, not the presence of rows. deleteinstallment leaves the mark in
        // place, so a marked rental can have no payments left; the sum is then 0 and the whole
        // amount received becomes today's row.
        if (installments) {
            // 实收金额 is everything received for the contract; today's row is what was paid
            // now, beyond the installments before, so that the rows add up to 实收金额.
            QSqlQuery &before = t.prepare(QStringLiteral("select coalesce(sum(结算金额), 0) from 分期结算 where 关联合同 = :n"));
            before.bindValue(QStringLiteral(":n"), number);
            t.exec(before);
            const Money paidBefore = before.next() ? Money::fromVariant(before.value(0)) : Money();
            // With 300 paid before, 1000 received adds a row of 700, exactly 300 adds none, and
            // 250 is refused. The refusal comes after the update and ends the transaction, so the
            // settled state is not kept either.
            if (received < paidBefore)
                t.refuse(QStringLiteral("实收金额不能少于已经分期付款的%1元，请您重新填写！").arg(paidBefore.toString(2)));
            if (received > paidBefore) {
                QSqlQuery &insert
                    = t.prepare(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values (:n, :day, :amount)"));
                insert.bindValue(QStringLiteral(":n"), number);
                insert.bindValue(QStringLiteral(":day"), bast.dateValue(QDate::currentDate()));
                insert.bindValue(QStringLiteral(":amount"), (received - paidBefore).toVariant());
                t.exec(insert);
            }
        }
        // The log gets the amount as typed, under 退款 or 续交金额, so a refund appears there as a
        // positive number although the rental holds it below 0.
        OperationLog::append(t, QStringLiteral("挂帐结算"), number,
                             OperationLog::Content()
                                 .add(payoff.refund ? QStringLiteral("退款") : QStringLiteral("续交金额"), typedContinued.exactText())
                                 .add(QStringLiteral("抹零金额"), writeOff.exactText())
                                 .add(QStringLiteral("实收金额"), received.exactText())
                                 .change(QStringLiteral("状态"), onAccount, QStringLiteral("已结算")));
    });
}

} // namespace OnAccount
