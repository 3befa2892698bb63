/*
 * Records, changes and deletes part payments of a rental and keeps the contract's 实收金额 in line
 * with them. The three writing methods share one path: check the arguments, open a transaction,
 * read the contract's state, refuse a closed contract, write the payment row, adjust the contract
 * and log. payinstallment adds its amount to the stored figure, while editinstallment and
 * deleteinstallment sum the remaining rows anew through receivedFromPayments. The other methods
 * read outside a transaction or return texts and SQL fragments for the list and the query dialog.
 */
#include "installments.h"
#include "operationlog.h"
#include "settlement.h"
#include "session.h"
#include "transaction.h"

#include <QPair>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace {

// These values are stored in 状态 and compared exactly, so a changed spelling here would no longer
// match existing rows. Values read from the database are trimmed before they are compared.
const QString open = QStringLiteral("未结算");
const QString part = QStringLiteral("部分结算");
const QString settled = QStringLiteral("已结算");
const QString onAccount = QStringLiteral("挂帐");

// Sets the contract's 实收金额 to the sum of its payments.
void receivedFromPayments(Transaction &t, const QString &number)
{
    // Runs after the payment row was changed or deleted, in the same transaction, so that the
    // subquery sees the new rows. With payments of 200 and 300, changing the second to 250 gives
    // 450. A plain SQL sum over no rows is null, which matters once the last payment is deleted;
    // hence nullsum.
    QSqlQuery &update = t.prepare(QStringLiteral("update 车辆出租 set 实收金额 = (select ")
        + Session::bast().nullsum(QStringLiteral("结算金额"))
        + QStringLiteral(" from 分期结算 where 关联合同 = :inner) where 合同号 = :outer"));
    update.bindValue(QStringLiteral(":inner"), number);
    update.bindValue(QStringLiteral(":outer"), number);
    t.exec(update);
}

// The contract and its state for a payment row; refuses when the row is gone.
QPair<QString, QString> contractOfPayment(Transaction &t, const QVariant &id)
{
    // The left join keeps a payment whose contract row is missing: its state then reads as empty,
    // which closedRefusal lets through. An inner join would report such a payment as gone.
    QSqlQuery &read = t.prepare(QStringLiteral("select 分期结算.关联合同, 车辆出租.状态 from 分期结算 left join 车辆出租 "
                                               "on 车辆出租.合同号 = 分期结算.关联合同 where 分期结算.id = :id"));
    read.bindValue(QStringLiteral(":id"), id);
    t.exec(read);
    if (!read.next())
        t.refuse(QStringLiteral("该分期结算记录已经不存在，请刷新后重试！"));
    return {read.value(0).toString().trimmed(), read.value(1).toString().trimmed()};
}

} // namespace

Result<Money> typedAmount(const QString &text, const QString &refusal)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // toDouble also takes "inf", "nan" and exponents beyond any sum of money.
    if (trimmed.isEmpty() || !ok || !std::isfinite(value) || std::abs(value) >= 1e12)
        return Outcome::refused(refusal);
    return Money::fromDouble(value);
}

namespace Installments {

QString notFoundText() { return QStringLiteral("没有查询到拥有该编号的租车合同，请您核对合同号是否输入正确！"); }
QString settledText() { return QStringLiteral("该合同记录已经全部结算！"); }
QString editSettledText() { return QStringLiteral("该数据所属合同已经还车结算，不能修改！"); }
QString failedText() { return QStringLiteral("数据库发生异常导致操作失败！"); }
QString deleteSettledText() { return QStringLiteral("该数据所属合同已经还车结算，不能删除！"); }
QString editOnAccountText() { return QStringLiteral("该数据所属合同已经还车挂帐，不能修改！"); }
QString deleteOnAccountText() { return QStringLiteral("该数据所属合同已经还车挂帐，不能删除！"); }

// Shared by changing and deleting; deleting selects only the wording. Any state but the two closed
// ones gives an empty text, an empty state included.
QString closedRefusal(const QString &state, bool deleting)
{
    if (state.trimmed() == settled)
        return deleting ? deleteSettledText() : editSettledText();
    if (state.trimmed() == onAccount)
        return deleting ? deleteOnAccountText() : editOnAccountText();
    return {};
}

namespace {

struct Payment
{
    QDate day;
    Money amount;
};

// A payment row as it stands, for the log.
Payment paymentOf(Transaction &t, const QVariant &id)
{
    // Has to run before the row is updated or deleted, or the log would lose the old values.
    // Without a row it gives a default Payment, but both callers have already gone through
    // contractOfPayment, which refuses a missing row.
    QSqlQuery &read = t.prepare(QStringLiteral("select 结算日期, 结算金额 from 分期结算 where id = :id"));
    read.bindValue(QStringLiteral(":id"), id);
    t.exec(read);
    Payment payment;
    if (read.next())
        payment = {SqlRead::date(read.value(0)), Money::fromVariant(read.value(1))};
    // Closes the result set before the caller writes to the same table over this connection.
    read.finish();
    return payment;
}

} // namespace

Result<QStringList> payableContractNumbers() { return openContractNumbers(); }

Result<InstallmentFigures> figures(const QString &contractNumber, Money rentTotal)
{
    // The rent total comes from the caller and is not read here: 1000 with payments of 200 and 300
    // gives a count of 2, 500 paid and a balance of 500.
    const TBast &bast = Session::bast();
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select ") + bast.nullcount(QStringLiteral("id")) + QStringLiteral(", ")
        + bast.nullsum(QStringLiteral("结算金额")) + QStringLiteral(" from 分期结算 where 关联合同 = :n"));
    query.bindValue(QStringLiteral(":n"), contractNumber.trimmed());
    // An aggregate without grouping returns one row even when the contract has no payments, so a
    // missing row counts as a failed read and not as zero payments.
    if (!query.exec() || !query.next())
        return Outcome::refused(failedText(), query.lastError().text());
    InstallmentFigures f;
    f.count = static_cast<int>(query.value(0).toLongLong());
    f.paid = Money::fromVariant(query.value(1));
    f.balance = rentTotal - f.paid;
    return f;
}

Outcome payinstallment(const QString &contractNumber, const QDate &day, Money amount)
{
    // The number is trimmed once and used for the read, both writes and the log, so that they all
    // name the same contract.
    const QString number = contractNumber.trimmed();
    if (amount <= Money())
        return Outcome::refused(QStringLiteral("请输入结算金额！"));
    return Transaction::run(failedText(), [&](Transaction &t) {
        t.lockCounter();
        QSqlQuery &state = t.prepare(QStringLiteral("select 状态 from 车辆出租 where 合同号 = :n"));
        state.bindValue(QStringLiteral(":n"), number);
        t.exec(state);
        if (!state.next())
            t.refuse(notFoundText());
        const QString current = state.value(0).toString().trimmed();
        if (current == settled)
            t.refuse(settledText());
        // Only the two open states get past this point. Every other value ends here with the
        // on-account text, not just "挂帐" itself.
        if (current != open && current != part)
            t.refuse(QStringLiteral("该合同已经挂帐，挂帐的租金请通过挂帐结算付清！"));

        QSqlQuery &insert
            = t.prepare(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values (:n, :day, :amount)"));
        insert.bindValue(QStringLiteral(":n"), number);
        insert.bindValue(QStringLiteral(":day"), Session::bast().dateValue(day));
        insert.bindValue(QStringLiteral(":amount"), amount.toVariant());
        t.exec(insert);

        // The state condition again: another workstation may settle between the read and here.
        QSqlQuery &update
            = t.prepare(QStringLiteral("update 车辆出租 set 实收金额 = ") + Session::bast().nullzero(QStringLiteral("实收金额"))
                + QStringLiteral(" + :amount, 分期结算 = :flag, 状态 = :part "
                                 "where 合同号 = :n and (状态 = :open or 状态 = :was)"));
        update.bindValue(QStringLiteral(":amount"), amount.toVariant());
        update.bindValue(QStringLiteral(":flag"), Session::bast().boolValue(true));
        update.bindValue(QStringLiteral(":part"), part);
        update.bindValue(QStringLiteral(":n"), number);
        update.bindValue(QStringLiteral(":open"), open);
        update.bindValue(QStringLiteral(":was"), part);
        t.exec(update);
        // No row matched, so the contract left the open states after the read. Refusing here also
        // drops the payment row inserted above, as both belong to one transaction.
        if (update.numRowsAffected() < 1)
            t.refuse(settledText());
        OperationLog::append(t, QStringLiteral("分期结算"), number,
                             OperationLog::Content().add(QStringLiteral("结算日期"), day).add(QStringLiteral("结算金额"), amount.exactText()));
    });
}

Result<QString> contractStateOf(const QVariant &id)
{
    // The answer can be out of date by the time it is used; editinstallment and deleteinstallment
    // read the state again in their own transactions. A payment without a contract and a payment
    // that is gone both give an empty text.
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 车辆出租.状态 from 分期结算 left join 车辆出租 on 车辆出租.合同号 = 分期结算.关联合同 "
                                 "where 分期结算.id = :id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec())
        return Outcome::refused(failedText(), query.lastError().text());
    return query.next() ? query.value(0).toString().trimmed() : QString();
}

Outcome editinstallment(const QVariant &id, const QDate &day, Money amount)
{
    if (!day.isValid())
        return Outcome::refused(QStringLiteral("结算日期不能为空！"));
    if (amount <= Money())
        return Outcome::refused(QStringLiteral("结算金额不能为空或小于等于零！"));
    return Transaction::run(failedText(), [&](Transaction &t) {
        t.lockCounter();
        // Number and state come from the payment's own link, so the caller passes only the row id
        // and cannot name the wrong contract.
        const auto [number, state] = contractOfPayment(t, id);
        if (const QString refusal = closedRefusal(state, false); !refusal.isEmpty())
            t.refuse(refusal);
        const Payment before = paymentOf(t, id);
        QSqlQuery &update = t.prepare(QStringLiteral("update 分期结算 set 结算日期 = :day, 结算金额 = :amount where id = :id"));
        update.bindValue(QStringLiteral(":day"), Session::bast().dateValue(day));
        update.bindValue(QStringLiteral(":amount"), amount.toVariant());
        update.bindValue(QStringLiteral(":id"), id);
        t.exec(update);
        receivedFromPayments(t, number);
        OperationLog::append(t, QStringLiteral("分期管理-修改"), number,
                             OperationLog::Content()
                                 .change(QStringLiteral("结算日期"), before.day, day)
                                 .change(QStringLiteral("结算金额"), before.amount.exactText(), amount.exactText()));
    });
}

Outcome deleteinstallment(const QVariant &id)
{
    return Transaction::run(QStringLiteral("数据库发生异常，删除失败！"), [&](Transaction &t) {
        t.lockCounter();
        // The contract number must be read before the delete, since the row holds the link that
        // receivedFromPayments and the log need afterwards.
        const auto [number, state] = contractOfPayment(t, id);
        if (const QString refusal = closedRefusal(state, true); !refusal.isEmpty())
            t.refuse(refusal);
        const Payment before = paymentOf(t, id);
        QSqlQuery &remove = t.prepare(QStringLiteral("delete from 分期结算 where id = :id"));
        remove.bindValue(QStringLiteral(":id"), id);
        t.exec(remove);
        // Only 实收金额 is corrected. The contract stays "部分结算" even when its last payment is deleted,
        // and payinstallment still accepts it in that state.
        receivedFromPayments(t, number);
        OperationLog::append(t, QStringLiteral("分期管理-删除"), number,
                             OperationLog::Content()
                                 .add(QStringLiteral("结算日期"), before.day)
                                 .add(QStringLiteral("结算金额"), before.amount.exactText()));
    });
}

QString listStatement()
{
    // Payments without a contract row are left out by this join. The id breaks ties between
    // payments of the same day, so the later entry comes first.
    return QStringLiteral(
        "select 分期结算.id as idkey, 合同号, 登记日期, 客户类型, 客户编号, 车牌号, 结算日期, 结算金额 "
        "from 车辆出租, 分期结算 where 车辆出租.合同号 = 分期结算.关联合同 order by 结算日期 desc, 分期结算.id desc");
}

QString searchTables() { return QStringLiteral("车辆出租,分期结算"); }

// Names the same columns in the same order as listStatement, with searchTables and searchJoin
// giving the same join. A column changed in one has to be changed in the other, or search results
// and list differ.
QString searchFields()
{
    return QStringLiteral("分期结算.id as idkey,合同号,登记日期,客户类型,客户编号,车牌号,结算日期,结算金额");
}

QString searchJoin() { return QStringLiteral("车辆出租.合同号=分期结算.关联合同"); }

} // namespace Installments
