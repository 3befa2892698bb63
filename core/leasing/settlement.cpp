/*
 * Closes a rental contract when its vehicles come back, either paid at once or put on account, and
 * supplies the figures for that step. finish() does the work in one transaction: it takes the
 * lock, rereads the contract, checks it, writes the contract row, then the payment, vehicles,
 * conditions, ranking, deposit and log. The ranking is computed from the contract row after its
 * update, so that step cannot move ahead of it. The free functions work out unpaid rent, mileage
 * allowance, penalty and write-off from contract and register data.
 */
#include "settlement.h"
#include "operationlog.h"
#include "bookedvehicles.h"
#include "helpers.h"
#include "inifile.h"
#include "lookups.h"
#include "session.h"
#include "transaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

Result<std::optional<RentalRecord>> findRental(const QString &number)
{
    QSqlQuery query(Session::db());
    // The shared columns come first so that read() finds them at 0 to 9; the rental's own columns
    // therefore start at index 10 and follow the order of this text.
    query.prepare(QStringLiteral("select ") + RentalTerms::columns()
                  + QStringLiteral(", 租金总计, 实收金额, 分期结算, 状态, 经手人, 操作员, 登记日期 from 车辆出租 where 合同号 = :n"));
    query.bindValue(QStringLiteral(":n"), number.trimmed());
    if (!query.exec())
        return Outcome::refused(Settlement::failedText(), query.lastError().text());
    // A contract that does not exist is a successful answer holding nothing, which lets finish()
    // tell it from a failed read.
    if (!query.next())
        return std::optional<RentalRecord>();
    RentalRecord r;
    r.read(query);
    r.rentTotal = Money::fromVariant(query.value(10));
    r.received = query.value(11).isNull() ? QVariant() : QVariant(query.value(11).toDouble());
    r.installments = SqlRead::yes(query.value(12));
    r.state = query.value(13).toString().trimmed();
    r.handler = query.value(14).toString().trimmed();
    r.operatorName = query.value(15).toString().trimmed();
    r.registerDate = SqlRead::date(query.value(16));
    return std::optional<RentalRecord>(r);
}

std::optional<RentalRecord> readRental(const QString &number)
{
    // A refused read and a missing contract both come out as nothing here; use findRental() where
    // the difference matters.
    const Result<std::optional<RentalRecord>> found = findRental(number);
    return found ? found.value() : std::nullopt;
}

Result<QStringList> openContractNumbers()
{
    QStringList numbers;
    QSqlQuery query(Session::db());
    // These are the same two states finish() accepts, so a contract that is settled or on account
    // drops out of the list.
    query.prepare(QStringLiteral("select 合同号 from 车辆出租 where 状态 = :open or 状态 = :part order by 合同号"));
    query.bindValue(QStringLiteral(":open"), QStringLiteral("未结算"));
    query.bindValue(QStringLiteral(":part"), QStringLiteral("部分结算"));
    if (!query.exec())
        return Outcome::refused(numbersFailedText(), query.lastError().text());
    while (query.next())
        numbers << query.value(0).toString().trimmed();
    return numbers;
}

Money unpaidRent(const RentalRecord &rental)
{
    // With a rent of 900 and 300 received, 600 is unpaid; with nothing recorded as received, the
    // whole 900 is.
    return rental.received.isNull() ? rental.rentTotal : rental.rentTotal - Money::fromVariant(rental.received);
}

// Days are counted to the agreed end or to now, whichever is earlier, so a late return earns no
// extra allowance. From Monday 08:00, with the end on Thursday 08:00 and now Wednesday 20:00, 60
// hours give 2 days. Anything under a full day, even a start still ahead, counts as 1.
int allowancedays(const QDateTime &start, const QDateTime &end, const QDateTime &now)
{
    const QDateTime until = end < now ? end : now;
    const qint64 days = start.secsTo(until) / 86400; // whole days, the fraction dropped
    return days <= 0 ? 1 : static_cast<int>(days);
}

// A contract that is missing or cannot be read gets the minimum of one day instead of an error.
int allowancedays(const QString &contractNumber)
{
    const std::optional<RentalRecord> rental = readRental(contractNumber);
    if (!rental)
        return 1;
    return allowancedays(rental->start, rental->end, QDateTime::currentDateTime());
}

// An unknown plate or a failed query leaves the three terms null, which penaltyFor() takes as no
// penalty.
MileageTerms mileageTerms(const QString &plate)
{
    MileageTerms terms;
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 里程, 日限里程, 超里程罚金 from 车辆档案 where 车牌号 = :p"));
    query.bindValue(QStringLiteral(":p"), plate.trimmed());
    if (query.exec() && query.next()) {
        // The select order decides which field each column lands in: odometer, daily limit, rate.
        // Null stays null rather than 0, because a limit of 0 would charge every kilometre driven.
        for (int i = 0; i < 3; ++i) {
            const QVariant v = query.value(i).isNull() ? QVariant() : QVariant(query.value(i).toDouble());
            (i == 0 ? terms.odometer : i == 1 ? terms.dailyLimit : terms.rate) = v;
        }
    }
    return terms;
}

// With the odometer at 10000, a daily limit of 200, 3 days and a rate of 0.5, a reading of 10800
// means 800 driven against 600 allowed, and the 200 over cost 100. A term that is null, or a
// reading of 0 or less, gives no penalty, and neither does a reading below the register's
// odometer, since the distance comes out negative.
Money penaltyFor(const MileageTerms &terms, double reading, int days)
{
    if (terms.odometer.isNull() || terms.dailyLimit.isNull() || terms.rate.isNull() || reading <= 0)
        return Money();
    const double allowance = terms.dailyLimit.toDouble() * days;
    const double driven = reading - terms.odometer.toDouble();
    if (driven <= allowance)
        return Money();
    return wholeYuan((driven - allowance) * terms.rate.toDouble());
}

Money mileagepenalty(const QString &plate, double reading, int days)
{
    return penaltyFor(mileageTerms(plate), reading, days);
}

// The shortfall that is let go: 503 due and 500 received give 3. Paying the exact amount or more
// gives zero, so the result does not turn negative.
Money writeOff(Money due, Money received)
{
    if (received >= due)
        return Money();
    return wholeYuan((due - received).toDouble());
}

// Compares what the settlement's amounts and vehicles rest on. Drivers, mode, lease type and
// deposit are left out, so a change to those alone does not refuse the return. The plates compare
// as a list, so a different order counts as a change.
bool RentalRecord::unchangedSince(const RentalRecord &loaded) const
{
    return state.trimmed() == loaded.state.trimmed() && plates == loaded.plates && customerKind == loaded.customerKind
        && customerNumber == loaded.customerNumber && start == loaded.start && end == loaded.end
        && rentTotal == loaded.rentTotal && Money::fromVariant(received) == Money::fromVariant(loaded.received);
}

// Both statements are prepared once here and reused for each vehicle recorded.
RankingRecorder::RankingRecorder(Transaction &t) : m_update(t.statement()), m_insert(t.statement())
{
    // A statement the database refuses to prepare fails when run, as a failed ranking.
    m_update.prepare(QStringLiteral("update 租赁排名 set 出租次数 = 出租次数 + 1, 时长 = 时长 + :hours, 租金 = 租金 + :share "
                                    "where 车牌号 = :plate and 记录日期 = :day"));
    m_insert.prepare(QStringLiteral("insert into 租赁排名 (车牌号, 记录日期, 出租次数, 时长, 租金) values (:plate, :day, 1, :hours, :share)"));
}

// Keeps one row per vehicle and day by trying the update first and inserting when it matched
// nothing. A plate's first return of a day inserts a count of 1; a second return that day adds its
// hours and share and makes it 2. The two statements use the same placeholder names, which is what
// lets one loop bind both.
void RankingRecorder::recordranking(const QString &plate, const QDate &day, double hours, Money share)
{
    // takeBack() looks the row up by this same text form of the day; the two formats have to stay
    // alike.
    const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd"));
    for (QSqlQuery *query : {&m_update, &m_insert}) {
        query->bindValue(QStringLiteral(":hours"), hours);
        query->bindValue(QStringLiteral(":share"), share.toVariant());
        query->bindValue(QStringLiteral(":plate"), plate.trimmed());
        query->bindValue(QStringLiteral(":day"), dayText);
    }
    if (!m_update.exec())
        throw Refusal{Settlement::rankingFailedText(), m_update.lastError().text()};
    if (m_update.numRowsAffected() > 0)
        return;
    if (!m_insert.exec())
        throw Refusal{Settlement::rankingFailedText(), m_insert.lastError().text()};
}

// Rebuilds a contract's ranking contribution from its stored row, so the figures added at return
// can be worked out again later and subtracted. Nothing comes back when the contract is missing,
// is not finished, has no valid return time or lists no vehicle.
std::optional<RankedRental> RankedRental::of(Transaction &t, const QString &contractNumber)
{
    QSqlQuery &read = t.prepare(QStringLiteral("select 状态, 车牌号, 租车时间, 实际还车时间, 租金总计, 实收金额, 续交金额 "
                                               "from 车辆出租 where 合同号 = :n"));
    read.bindValue(QStringLiteral(":n"), contractNumber.trimmed());
    t.exec(read);
    if (!read.next())
        return std::nullopt;
    const QString state = read.value(0).toString().trimmed();
    RankedRental r;
    r.plates = PlateList::split(read.value(1).toString());
    const QDateTime start = SqlRead::dateTime(read.value(2));
    const QDateTime returned = SqlRead::dateTime(read.value(3));
    const Money rentTotal = Money::fromVariant(read.value(4));
    const Money received = Money::fromVariant(read.value(5));
    // Return on account writes 续交金额 (0) and ranks the rent; a rental settled at return
    // leaves it empty and ranks what was received.
    const bool viaAccount = !read.value(6).isNull();
    // The values are copied out first because finish() ends access to the row; it also releases
    // the cursor before further statements run in this transaction.
    read.finish();
    const bool finished = state == QStringLiteral("已结算") || state == QStringLiteral("挂帐");
    if (!finished || !returned.isValid() || r.plates.isEmpty())
        return std::nullopt;
    r.day = returned.date();
    r.hours = hoursbetween(start, returned);
    // Split evenly over the vehicles: 900 received for three plates ranks 300 for each. The empty
    // list was turned away above, so the division has a divisor.
    r.share = Money::fromDouble((viaAccount ? rentTotal : received).toDouble() / r.plates.size());
    return r;
}

void RankedRental::add(Transaction &t) const
{
    RankingRecorder ranking(t);
    for (const QString &plate : plates)
        ranking.recordranking(plate, day, hours, share);
}

// Mirrors add() plate by plate with the same day, hours and share. A ranking row that no longer
// exists is passed over, and a row whose count falls to 0 stays in the table.
void RankedRental::takeBack(Transaction &t) const
{
    QSqlQuery &ranking = t.prepare(QStringLiteral("update 租赁排名 set 出租次数 = 出租次数 - 1, 时长 = 时长 - :hours, "
                                                  "租金 = 租金 - :share where 车牌号 = :plate and 记录日期 = :day"));
    for (const QString &plate : plates) {
        ranking.bindValue(QStringLiteral(":hours"), hours);
        ranking.bindValue(QStringLiteral(":share"), share.toVariant());
        ranking.bindValue(QStringLiteral(":plate"), plate.trimmed());
        ranking.bindValue(QStringLiteral(":day"), day.toString(QStringLiteral("yyyy-MM-dd")));
        t.exec(ranking);
    }
}

namespace {

// Frees every vehicle of the rental's plate list and writes the typed readings; a vehicle no
// longer in the register is passed over.
void freeVehicles(Transaction &t, const QStringList &plates, const QList<ReturnedVehicle> &vehicles)
{
    BookedVehicles::putBack(t, plates);
    QSqlQuery &mileage = t.prepare(QStringLiteral("update 车辆档案 set 里程 = :mileage where 车牌号 = :plate"));
    for (const ReturnedVehicle &v : vehicles) {
        // No reading typed leaves the register's mileage as it is.
        if (v.mileage.isNull())
            continue;
        mileage.bindValue(QStringLiteral(":mileage"), v.mileage.toDouble());
        mileage.bindValue(QStringLiteral(":plate"), v.plate.trimmed());
        t.exec(mileage);
    }
}

} // namespace

// An empty text means the time is accepted. A return at the very moment of the start passes, and
// with now at 10:00:30 anything up to 10:01:30 does. finish() does not run this check itself, so
// it belongs before the call.
QString Settlement::returnTimeRefusal(const QDateTime &start, const QDateTime &returned, const QDateTime &now)
{
    if (returned < start)
        return QStringLiteral("实际还车时间不能早于租车时间，请您重新输入！");
    // A minute's grace: the time typed now is taken to the minute.
    if (returned > now.addSecs(60))
        return QStringLiteral("实际还车时间不能晚于当前时间，请您重新输入！");
    return {};
}

Outcome Settlement::settlerental(const SettlementInput &input) { return finish(input, false); }

// On account, the amount due stays owed: no payment, write-off or traffic deposit is recorded, and
// the state becomes "挂帐" instead of "已结算".
Outcome Settlement::returnonaccount(const SettlementInput &input) { return finish(input, true); }

// Both ways of closing a contract run through here, with onAccount choosing the amounts, the final
// state and the optional steps. Each t.refuse() abandons the whole return, so later steps can rely
// on the checks before them.
Outcome Settlement::finish(const SettlementInput &input, bool onAccount)
{
    const TBast &bast = Session::bast();
    const QString number = input.contractNumber.trimmed();
    // The ranking's day and hours come from the time as it is stored.
    const QDateTime returnTime = wholeSecond(input.returnTime);
    // Declared outside the transaction because discard() is still needed after a refusal.
    Condition::Writer conditions(input.conditions, Condition::Stage::Back, input.operatorName);
    const Outcome settled = Transaction::run(failedText(), [&](Transaction &t) {
        // The lock comes before the read, so another return that takes it cannot settle the
        // contract between the checks and the update.
        t.lockCounter();
        const Result<std::optional<RentalRecord>> found = findRental(number);
        if (!found)
            t.refuse(found.message(), found.cause());
        const std::optional<RentalRecord> &rental = found.value();
        if (!rental)
            t.refuse(notFoundText());
        // Another workstation may have settled it since it was loaded here.
        if (rental->state != QStringLiteral("未结算") && rental->state != QStringLiteral("部分结算"))
            t.refuse(settledText());
        // The comparison is made only when the caller passes the record it loaded; without one,
        // the state check above has to do.
        if (input.loaded && !rental->unchangedSince(*input.loaded))
            t.refuse(changedText());

        // Zero is accepted. On account the received input is not used, so it is not checked.
        if (!onAccount && input.received < Money())
            t.refuse(negativeReceivedText());
        // What installments brought in before stays received, and the contract keeps its whole
        // rent: the amount due was the rent less that.
        const Money paidBefore = Money::fromVariant(rental->received);
        // If installments brought in 300 and 700 is still due, the stored total is 1000. Receiving
        // 700 now makes the stored received amount 1000 as well; on account it stays at 300.
        const Money rentTotal = input.amountDue + paidBefore;
        const Money received = onAccount ? paidBefore : paidBefore + input.received;
        const bool remark = !input.remark.trimmed().isEmpty();
        // The optional pieces depend on onAccount and remark, and :remark is bound below under the
        // same condition as its clause. Writing 0 to 续交金额 is what RankedRental::of() later
        // recognises as a return on account. A blank remark leaves the stored one untouched.
        QSqlQuery &update = t.prepare(
            QStringLiteral("update 车辆出租 set 租金总计 = :due, 抹零金额 = :writeoff, 实收金额 = :received, 状态 = :state, "
                           "超里程罚金 = :penalty, 实际还车时间 = :returned")
            + (onAccount ? QStringLiteral(", 续交金额 = 0") : QString()) + (remark ? QStringLiteral(", 备注 = :remark") : QString())
            + QStringLiteral(" where 合同号 = :number and (状态 = :open or 状态 = :part)"));
        update.bindValue(QStringLiteral(":due"), rentTotal.toVariant());
        update.bindValue(QStringLiteral(":writeoff"), (onAccount ? Money() : input.writeOff).toVariant());
        update.bindValue(QStringLiteral(":received"), received.toVariant());
        update.bindValue(QStringLiteral(":state"), onAccount ? QStringLiteral("挂帐") : QStringLiteral("已结算"));
        update.bindValue(QStringLiteral(":penalty"), input.penaltyTotal.toVariant());
        update.bindValue(QStringLiteral(":returned"), bast.dateTimeValue(returnTime));
        if (remark)
            update.bindValue(QStringLiteral(":remark"), input.remark.trimmed());
        update.bindValue(QStringLiteral(":number"), number);
        update.bindValue(QStringLiteral(":open"), QStringLiteral("未结算"));
        update.bindValue(QStringLiteral(":part"), QStringLiteral("部分结算"));
        t.exec(update);
        // The where clause repeats the state check, so a contract closed meanwhile by a writer
        // without the lock matches no row and is refused instead of being settled twice.
        if (update.numRowsAffected() < 1)
            t.refuse(settledText());

        // A payment row records money received: none when nothing was received now.
        if (!onAccount && rental->installments && input.received > Money()) {
            QSqlQuery &installment = t.prepare(
                QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values (:number, :day, :amount)"));
            installment.bindValue(QStringLiteral(":number"), number);
            // The payment is dated today, when the money came in, which may differ from the return
            // time typed.
            installment.bindValue(QStringLiteral(":day"), bast.dateValue(QDate::currentDate()));
            installment.bindValue(QStringLiteral(":amount"), input.received.toVariant());
            t.exec(installment);
        }

        // The vehicles to free come from the contract row just read; the input contributes only
        // the odometer readings.
        freeVehicles(t, rental->plates, input.vehicles);
        conditions.write(t, number);

        // Ranked from the row as stored, as deletion will take it back.
        if (const std::optional<RankedRental> ranked = RankedRental::of(t, number))
            ranked->add(t);

        // The traffic deposit gets a row of its own, with nothing deducted and not yet processed.
        // It is not part of the received amount, so it enters neither the rent nor the ranking.
        if (!onAccount && input.takeDeposit) {
            QSqlQuery &deposit = t.prepare(QStringLiteral("insert into 违章押金 (合同编号, 交纳日期, 交纳金额, 扣除金额, 已处理, 经办人) "
                                                          "values (:number, :day, :amount, 0, :processed, :operator)"));
            deposit.bindValue(QStringLiteral(":number"), number);
            deposit.bindValue(QStringLiteral(":day"), bast.dateValue(QDate::currentDate()));
            deposit.bindValue(QStringLiteral(":amount"), input.depositAmount.toVariant());
            deposit.bindValue(QStringLiteral(":processed"), bast.boolValue(false));
            deposit.bindValue(QStringLiteral(":operator"), input.operatorName);
            t.exec(deposit);
        }

        // The log entry is written through the same transaction, so a refused return leaves none
        // behind.
        OperationLog::Content content;
        content.add(QStringLiteral("实际还车时间"), returnTime).add(QStringLiteral("租金总计"), rentTotal.exactText());
        if (onAccount) {
            content.add(QStringLiteral("挂帐金额"), input.amountDue.exactText());
        } else {
            content.add(QStringLiteral("实收"), input.received.exactText()).add(QStringLiteral("抹零金额"), input.writeOff.exactText());
            if (input.takeDeposit)
                content.add(QStringLiteral("违章押金"), input.depositAmount.exactText());
        }
        if (!input.penaltyTotal.isZero())
            content.add(QStringLiteral("超里程罚金"), input.penaltyTotal.exactText());
        // The old state is the one read before the update, so the entry shows whether the contract
        // was open or partly settled.
        content.change(QStringLiteral("状态"), rental->state, onAccount ? QStringLiteral("挂帐") : QStringLiteral("已结算"));
        if (!conditions.empty())
            content.add(QStringLiteral("车况"), conditions.logText());
        OperationLog::append(t, onAccount ? QStringLiteral("还车挂帐") : QStringLiteral("还车结算"), number, content);
    });
    // A rollback covers database rows only; what the writer did beyond them has to be undone
    // separately.
    if (!settled)
        conditions.discard();
    return settled;
}
