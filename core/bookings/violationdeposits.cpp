/*
 * Reads, settles, deletes and lists violation deposits, finding them by contract number in 违章押金.
 * Refunding and deducting share process(), which checks the row, marks it processed and logs the
 * change in one transaction. The lookups run on the session's connection outside any transaction,
 * so a deposit they return may have changed since, and process() and the deletion guard test the
 * stored row again. deductionproposal() combines the deposit with the contract's violations into a
 * suggestion and stores nothing; deductdeposit() does the storing.
 */
#include "violationdeposits.h"
#include "inifile.h"
#include "operationlog.h"
#include "violationowners.h"
#include "lookups.h"
#include "session.h"
#include "recordstore.h"
#include "transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Marks the open deposit of the contract processed; refuses a processed or missing one and
// a deduction above what was paid.
Outcome process(const QString &contractNumber, const QDate &day, std::optional<Money> deduction, const QString &reason)
{
    using namespace ViolationDeposits;
    const QString number = contractNumber.trimmed();
    const TBast &bast = Session::bast();
    return Transaction::run(failedText(), [&](Transaction &t) {
        // Taken before the read, so that other writers using the same lock wait and the checks
        // below still hold when the update runs.
        t.lockCounter();
        QSqlQuery &read = t.prepare(QStringLiteral("select 交纳金额, 已处理 from 违章押金 where 合同编号 = :n"));
        read.bindValue(QStringLiteral(":n"), number);
        t.exec(read);
        // The lambda relies on refuse() to leave it, because the checks that follow read the
        // current row.
        if (!read.next())
            t.refuse(notFoundText());
        if (SqlRead::yes(read.value(1)))
            t.refuse(processedText());
        // The whole deposit may be kept: of 500 paid, a deduction of 500 passes and one of 501 is
        // refused.
        if (deduction && *deduction > Money::fromVariant(read.value(0)))
            t.refuse(deductionTooHighText());

        // The open flag is tested again in the update itself, so a deposit can be processed once
        // at most. Without a deduction the two deduction columns are not named and keep what they
        // hold.
        QSqlQuery &update = t.prepare(QStringLiteral("update 违章押金 set 处理日期 = :day, 已处理 = :done")
            + (deduction ? QStringLiteral(", 扣除金额 = :amount, 扣除原因 = :reason") : QString())
            + QStringLiteral(" where 合同编号 = :n and 已处理 = :open"));
        update.bindValue(QStringLiteral(":day"), bast.dateValue(day));
        update.bindValue(QStringLiteral(":done"), bast.boolValue(true));
        // These placeholders exist only in the deduction form of the statement, so the binding
        // follows the same condition.
        if (deduction) {
            update.bindValue(QStringLiteral(":amount"), deduction->toVariant());
            update.bindValue(QStringLiteral(":reason"), reason.trimmed());
        }
        update.bindValue(QStringLiteral(":n"), number);
        update.bindValue(QStringLiteral(":open"), bast.boolValue(false));
        t.exec(update);
        // Another workstation processed it between the read and here.
        if (update.numRowsAffected() < 1)
            t.refuse(processedText());
        // The entry is appended through t, so it is kept or rolled back together with the update.
        OperationLog::Content content;
        content.add(QStringLiteral("处理日期"), day);
        if (deduction)
            content.add(QStringLiteral("扣除金额"), deduction->exactText()).add(QStringLiteral("扣除原因"), reason);
        else
            content.note(QStringLiteral("不扣除押金"));
        OperationLog::append(t, QStringLiteral("押金扣除"), number, content);
    });
}

} // namespace

namespace ViolationDeposits {

QString notFoundText() { return QStringLiteral("合同编号不存在,请检查是否输入正确!"); }
// Answers two cases in process(): the read found the deposit processed, or the update no longer
// found it open.
QString processedText() { return QStringLiteral("当前违章押金记录已处理!"); }
QString deductionTooHighText() { return QStringLiteral("扣除金额不能大于交纳的违章押金金额!"); }
QString failedText() { return QStringLiteral("数据库发生异常导致操作失败！"); }

QString numbersFailedText() { return QStringLiteral("数据库发生异常，违章押金合同编号读取失败！"); }
QString reasonsFailedText() { return QStringLiteral("数据库发生异常，扣除原因读取失败！"); }

Result<QStringList> openDepositNumbers()
{
    QStringList numbers;
    QSqlQuery query(Session::db());
    // Sorting the text backwards gives the latest contract first because the number opens with its
    // date: 2025030600001 comes before 2025030100001.
    query.prepare(QStringLiteral("select 合同编号 from 违章押金 where 已处理 = :open order by 合同编号 desc"));
    query.bindValue(QStringLiteral(":open"), Session::bast().boolValue(false));
    if (!query.exec())
        return Outcome::refused(numbersFailedText(), query.lastError().text());
    while (query.next())
        numbers << query.value(0).toString().trimmed();
    return numbers;
}

Result<std::optional<ViolationDeposit>> findDeposit(const QString &contractNumber)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 合同编号, 交纳日期, 交纳金额, 扣除金额, 已处理 from 违章押金 where 合同编号 = :n"));
    query.bindValue(QStringLiteral(":n"), contractNumber.trimmed());
    if (!query.exec())
        return Outcome::refused(failedText(), query.lastError().text());
    // No row is a successful result holding nothing, which deductionproposal() tells apart from a
    // failed read.
    if (!query.next())
        return std::optional<ViolationDeposit>();
    ViolationDeposit d;
    d.contractNumber = query.value(0).toString().trimmed();
    d.paidOn = SqlRead::date(query.value(1));
    d.paid = Money::fromVariant(query.value(2));
    d.deducted = Money::fromVariant(query.value(3));
    d.processed = SqlRead::yes(query.value(4));
    return std::optional<ViolationDeposit>(d);
}

// Works in two steps: the rental gives the customer's number and type, and the type decides which
// register readRenter() searches for that number.
std::optional<DepositRenter> depositRenter(const QString &contractNumber)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 客户编号, 客户类型 from 车辆出租 where 合同号 = :n"));
    query.bindValue(QStringLiteral(":n"), contractNumber.trimmed());
    // A failed read and a missing rental both end as nothing, so the caller cannot tell them
    // apart.
    if (!query.exec() || !query.next())
        return std::nullopt;
    const QString kind = query.value(1).toString().trimmed();
    // Anything but a walk-in customer is looked up among the members.
    const std::optional<RenterRow> renter = readRenter(kind != QStringLiteral("普通"), query.value(0).toString().trimmed());
    if (!renter)
        return std::nullopt;
    return DepositRenter{renter->name, renter->sex, kind};
}

// The missing deduction is what makes process() leave the deduction columns alone and log that
// nothing was kept.
Outcome refunddeposit(const QString &contractNumber, const QDate &day) { return process(contractNumber, day, std::nullopt, {}); }

Outcome deductdeposit(const QString &contractNumber, const QDate &day, Money amount, const QString &reason)
{
    // Only the lower limit can be checked without the database; the upper one needs the stored
    // payment and is checked inside process().
    if (amount <= Money())
        return Outcome::refused(QStringLiteral("扣除状态下,金额不能为0!"));
    return process(contractNumber, day, amount, reason);
}

Result<QStringList> reasons()
{
    QStringList list;
    QSqlQuery query(Session::db());
    if (!query.exec(QStringLiteral("select 违章 from 违章 order by 违章")))
        return Outcome::refused(reasonsFailedText(), query.lastError().text());
    while (query.next())
        list << query.value(0).toString().trimmed();
    return list;
}

Outcome savereasons(const QStringList &loaded, const QStringList &edited)
{
    // The table and its word column are both called 违章, hence the same argument twice.
    return WordListChanges::between(loaded, edited)
        .apply(QStringLiteral("违章"), QStringLiteral("违章"), QStringLiteral("数据库发生异常，存储失败！"));
}

Outcome removeDeposit(const QVariant &id, bool processed)
{
    // The flag the operator saw becomes a condition of the deletion. If the row was open on screen
    // and has been processed since, the condition fails and the text below is the answer.
    return RecordStore(QStringLiteral("违章押金"), QStringLiteral("id"))
        .deleteFailedText(QStringLiteral("数据库发生异常，删除失败！"))
        .counterLocked()
        .guardDeletion(QStringLiteral("已处理 = :processed"), {{QStringLiteral("processed"), processed}},
                       [](Transaction &, const QVariant &) {
                           return QStringLiteral("该违章押金记录已被其他工作站处理，请刷新后再操作！");
                       })
        .remove(id);
}

Result<std::optional<DeductionProposal>> deductionproposal(const QString &contractNumber)
{
    const Result<std::optional<ViolationDeposit>> deposit = findDeposit(contractNumber);
    if (!deposit)
        return Outcome(deposit);
    if (!deposit.value())
        return std::optional<DeductionProposal>();
    const Result<QList<OwnedViolation>> owned = ViolationOwners::ofContract(contractNumber);
    if (!owned)
        return Outcome(owned);
    DeductionProposal proposal;
    QStringList reasons;
    for (const OwnedViolation &v : owned.value()) {
        // Violations already dealt with add neither to the sum nor to the reason.
        if (!v.unprocessed())
            continue;
        ++proposal.violations;
        proposal.fines += v.fine;
        QStringList what{v.day.toString(QStringLiteral("yyyy-MM-dd")), v.time, v.place};
        // A missing time or place would otherwise leave a doubled or trailing blank: a day and a
        // place alone give "2025-03-01 中山路".
        what.removeAll(QString());
        reasons << what.join(QLatin1Char(' '));
    }
    // Decided by the count and not by the sum, so violations without a fine still make a proposal,
    // with amount 0.
    if (proposal.violations == 0)
        return std::optional<DeductionProposal>();
    // Fines of 800 on a deposit of 500 propose 500 and capped() is true; fines of 300 propose 300
    // and it is false.
    proposal.amount = std::min(proposal.fines, deposit.value()->paid);
    // The reason is one text column: as many as fit, then how many more there are.
    const int room = 255;
    // Tries all reasons first and drops one from the end each round. The suffix names the total,
    // not the rest: three reasons of 120 characters make 362, too long; two make 241, and with
    // "等3起违章" 246, which fits. With none shown the suffix alone is taken whatever its length, so
    // the loop always sets a reason.
    for (qsizetype shown = reasons.size(); shown >= 0; --shown) {
        QString text = reasons.mid(0, shown).join(QStringLiteral("；"));
        if (shown < reasons.size())
            text += QStringLiteral("等%1起违章").arg(reasons.size());
        if (text.size() <= room || shown == 0) {
            proposal.reason = text;
            break;
        }
    }
    return std::optional<DeductionProposal>(proposal);
}

int defaultRefundableDays() { return 30; }

int refundableDays()
{
    // 0 is a valid setting and makes a deposit paid today refundable at once; a negative number
    // falls back to the default like an unreadable one.
    const Result<int> days = Session::ini().readInteger(QStringLiteral("SYS"), QStringLiteral("PFDAYS"));
    return days.ok() && days.value() >= 0 ? days.value() : defaultRefundableDays();
}

QString listStatement(const QDate &today, int days)
{
    // The limit and the flag are constants of the statement, written by the dialect: a list's
    // statement is text that its grid pages, counts and exports alike.
    const TBast &bast = Session::bast();
    // The limit day itself counts: today 2025-03-31 with 30 days gives 2025-03-01, and a deposit
    // paid that day is marked.
    const QString limit = QLatin1Char('\'') + today.addDays(-days).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    // Each deposit's violations are counted and summed for its own row, from the contract's
    // few entries in 违章归属: the first page reads 256 deposits' violations, not every
    // violation of the history grouped first. Whether there is none is a count as well: the
    // server would answer "not exists" from a table of every contract's violations built first.
    const QString violations = QStringLiteral("from 违章归属 a join 违章登记 g on g.登记编号 = a.登记编号 where a.合同号 = d.合同编号");
    // All three values go in with one arg() call, which fills each %3 and does not search the
    // inserted text for further markers. The coalesce turns the null sum of a deposit without
    // violations into 0.
    return QStringLiteral(
               "select d.id, d.合同编号, d.交纳日期, d.处理日期, d.交纳金额, d.扣除金额, d.已处理, "
               "(select count(*) %3) as 违章数, (select coalesce(sum(g.罚款金额), 0) %3) as 罚款合计, "
               "case when d.已处理 = %1 and (select count(*) %3) = 0 and d.交纳日期 <= %2 then '可退还' else '' end as 退还提示, "
               "d.扣除原因, d.经办人 from 违章押金 d order by d.合同编号 desc")
        .arg(bast.falseLiteral(), limit, violations);
}

} // namespace ViolationDeposits
