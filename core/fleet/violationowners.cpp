/*
 * Works out which rental contract a traffic violation belongs to, and stores and reads back that
 * link in 违章归属. The contract lookups build an inner select that picks contract rows, wrap it in
 * periodStatement() to add the renter, and turn each row into a RentalPeriod by column position. A
 * failed read comes back as a refusal carrying readFailedText() and the driver's error, while
 * finding nothing is a success with an empty result. Reads run on Session::db(); keep() and
 * forget() write through the caller's Transaction and leave ending it to the caller.
 */
#include "violationowners.h"
#include "bast.h"
#include "lookups.h"
#include "session.h"
#include "transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <algorithm>

namespace {

// The renter of the picked contract, of either kind; the contract is picked first so that
// only its one renter is looked up.
QString periodStatement(const QString &pick)
{
    // The two join conditions exclude each other, so at most one of c and m is filled and each
    // coalesce takes whichever matched; a null 客户类型 is looked up as a member. The left joins keep
    // the contract row when its renter is gone. The nullif turns an empty 联系电话 into null so that
    // 联系手机 takes its place. periodOf() reads these ten columns by position, so both must change
    // together.
    return QStringLiteral("select r.合同号, r.客户类型, r.客户编号, coalesce(c.姓名, m.姓名), "
                          "coalesce(nullif(coalesce(c.联系电话, m.联系电话), ''), coalesce(c.联系手机, m.联系手机)), "
                          "coalesce(c.证件号码, m.证件号码), r.租车时间, r.还车时间, r.实际还车时间, r.状态 from (")
        + pick
        + QStringLiteral(") r left join 客户档案 c on r.客户类型 = :walkin and c.客户编号 = r.客户编号 "
                         "left join 会员档案 m on coalesce(r.客户类型, '') <> :walkin2 and m.会员编号 = r.客户编号");
}

QString pickColumns()
{
    // The outer select of periodStatement() refers to these seven columns by name, so a
    // hand-written pick, such as the booking one in uses(), has to supply the same names.
    return QStringLiteral("r.合同号, r.客户类型, r.客户编号, r.租车时间, r.还车时间, r.实际还车时间, r.状态");
}

// Fills the two placeholders that periodStatement() adds; call it after prepare() on every query
// built from that text. Both take the same kind text.
void bindWalkIn(QSqlQuery &query)
{
    query.bindValue(QStringLiteral(":walkin"), RenterTable::kindText(false));
    query.bindValue(QStringLiteral(":walkin2"), RenterTable::kindText(false));
}

// The query must stand on a row. A null 实际还车时间 is what returned() later reports as still out.
RentalPeriod periodOf(const QSqlQuery &q)
{
    RentalPeriod p;
    p.contract = q.value(0).toString().trimmed();
    p.renterKind = q.value(1).toString().trimmed();
    p.renterNumber = q.value(2).toString().trimmed();
    p.renterName = q.value(3).toString().trimmed();
    p.phone = q.value(4).toString().trimmed();
    p.documentNumber = q.value(5).toString().trimmed();
    p.start = SqlRead::dateTime(q.value(6));
    p.agreedEnd = SqlRead::dateTime(q.value(7));
    p.actualEnd = SqlRead::dateTime(q.value(8));
    p.state = q.value(9).toString().trimmed();
    return p;
}

// Runs a statement that answers at most one period.
Result<std::optional<RentalPeriod>> onePeriod(QSqlQuery &query)
{
    // The query arrives prepared and bound. No row is a success holding an empty optional, so
    // callers can tell "no contract" from a failed read.
    if (!query.exec())
        return Outcome::refused(ViolationOwners::readFailedText(), query.lastError().text());
    if (!query.next())
        return std::optional<RentalPeriod>();
    return std::optional<RentalPeriod>(periodOf(query));
}

// The minute of the moment: its first and its last second.
QDateTime minuteStart(const QDateTime &moment)
{
    // Drops seconds and below: 10:30:42 becomes 10:30:00 here and 10:30:59 in minuteEnd().
    return QDateTime(moment.date(), QTime(moment.time().hour(), moment.time().minute()));
}
QDateTime minuteEnd(const QDateTime &moment) { return minuteStart(moment).addSecs(59); }

// The vehicle's contract that started last before `before`, or first after `after`.
Result<std::optional<RentalPeriod>> neighbour(const QString &plate, const QDateTime &bound, bool earlier)
{
    // The strict comparison leaves out a contract starting exactly at the bound, which
    // candidates() relies on to avoid offering the covering contract twice. The ID settles equal
    // start times, so the limit of one row gives a repeatable answer.
    const QString pick = QStringLiteral("select ") + pickColumns()
        + QStringLiteral(" from 出租车辆 v join 车辆出租 r on r.合同号 = v.合同号 where v.车牌号 = :plate and r.租车时间 ")
        + (earlier ? QStringLiteral("< :bound order by r.租车时间 desc, r.ID desc")
                   : QStringLiteral("> :bound order by r.租车时间, r.ID"))
        + QStringLiteral(" limit 1");
    QSqlQuery query(Session::db());
    query.prepare(periodStatement(pick));
    query.bindValue(QStringLiteral(":plate"), plate.trimmed());
    query.bindValue(QStringLiteral(":bound"), Session::bast().dateTimeValue(bound));
    bindWalkIn(query);
    return onePeriod(query);
}

// Reads the columns in the order violationColumns() lists them. The key stays a QVariant as the
// database gave it, while the texts are trimmed.
OwnedViolation violationOf(const QSqlQuery &q)
{
    OwnedViolation v;
    v.key = q.value(0);
    v.plate = q.value(1).toString().trimmed();
    v.day = SqlRead::date(q.value(2));
    v.time = q.value(3).toString().trimmed();
    v.place = q.value(4).toString().trimmed();
    v.offence = q.value(5).toString().trimmed();
    v.fine = Money::fromVariant(q.value(6));
    v.outcome = q.value(7).toString().trimmed();
    v.contract = q.value(8).toString().trimmed();
    return v;
}

Result<QList<OwnedViolation>> violations(QSqlQuery &query)
{
    query.setForwardOnly(true);
    if (!query.exec())
        return Outcome::refused(ViolationOwners::readFailedText(), query.lastError().text());
    QList<OwnedViolation> list;
    while (query.next())
        list << violationOf(query);
    return list;
}

// The statement using this list must name 违章登记 as g and 违章归属 as a.
QString violationColumns()
{
    return QStringLiteral("g.登记编号, g.车牌号, g.违章日期, g.违章时间, g.违章地点, g.原因, g.罚款金额, g.处理结果, a.合同号");
}

QString minuteText(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm")); }

} // namespace

// violationOf() trims the outcome, so a null or blank-only 处理结果 counts as unprocessed too.
bool OwnedViolation::unprocessed() const { return outcome.isEmpty() || outcome == QStringLiteral("未处理"); }

namespace ViolationOwners {

// States in words what rentalAtStatement() does in SQL; a change to one needs the same change to
// the other.
QString handOverRule()
{
    return QStringLiteral("交接时刻的违章：合同自租车时间那一分钟起，到实际还车时间那一分钟止（未还车的到现在）；"
                          "同一分钟内一个合同还车、下一个合同租车时，该分钟的违章归接车的合同。");
}
QString notRentedText() { return QStringLiteral("该时段车辆未出租"); }
QString readFailedText() { return QStringLiteral("数据库发生异常，违章所属合同读取失败！"); }

// An invalid day gives an invalid moment, which rentalAt() and candidates() answer with nothing
// found.
QDateTime momentOf(const QDate &day, const QString &time)
{
    const QTime t = QTime::fromString(time.trimmed(), QStringLiteral("hh:mm"));
    return QDateTime(day, t.isValid() ? t : QTime(0, 0));
}

SqlStatement rentalAtStatement(const QString &plate, const QDateTime &moment, const QDateTime &now)
{
    const QDateTime first = minuteStart(moment);
    // A rental still out holds its vehicles until now, not beyond.
    const bool openCounts = first <= now;
    // Compares against the whole minute, so both ends of a rental count whatever their seconds. If
    // A came back at 10:30:20 and B started at 10:30:40, a violation at 10:30 has :first 10:30:00
    // and :last 10:30:59 and matches both; the descending start order picks B. At 10:29, :last is
    // 10:29:59, so B drops out and A is picked. Without the "is null" branch, open rentals fall
    // away, because a null never satisfies >=.
    const QString pick = QStringLiteral("select ") + pickColumns()
        + QStringLiteral(" from 出租车辆 v join 车辆出租 r on r.合同号 = v.合同号 where v.车牌号 = :plate "
                         "and r.租车时间 <= :last and (r.实际还车时间 >= :first")
        + (openCounts ? QStringLiteral(" or r.实际还车时间 is null") : QString())
        + QStringLiteral(") order by r.租车时间 desc, r.ID desc limit 1");
    const TBast &bast = Session::bast();
    SqlStatement statement;
    statement.sql = periodStatement(pick);
    statement.bind(QStringLiteral(":plate"), plate.trimmed());
    statement.bind(QStringLiteral(":last"), bast.dateTimeValue(minuteEnd(moment)));
    statement.bind(QStringLiteral(":first"), bast.dateTimeValue(first));
    statement.bind(QStringLiteral(":walkin"), RenterTable::kindText(false));
    statement.bind(QStringLiteral(":walkin2"), RenterTable::kindText(false));
    return statement;
}

Result<std::optional<RentalPeriod>> rentalAt(const QString &plate, const QDateTime &moment, const QDateTime &now)
{
    // A blank plate or invalid moment is answered as not rented, without asking the database.
    if (plate.trimmed().isEmpty() || !moment.isValid())
        return std::optional<RentalPeriod>();
    QSqlQuery query(Session::db());
    if (!rentalAtStatement(plate, moment, now).prepare(query))
        return Outcome::refused(readFailedText(), query.lastError().text());
    return onePeriod(query);
}

Result<Candidates> candidates(const QString &plate, const QDateTime &moment, const QDateTime &now)
{
    Candidates found;
    const Result<std::optional<RentalPeriod>> at = rentalAt(plate, moment, now);
    if (!at)
        return Outcome(at);
    // rentalAt() answers such input with an empty success, so it is tested again before
    // neighbour(), which has no such test.
    if (plate.trimmed().isEmpty() || !moment.isValid())
        return found;
    found.covering = at.value();
    if (found.covering)
        found.offered << *found.covering;
    // With a covering contract the search goes back from that contract's start, not from the
    // violation: for a rental begun on 1 May and a violation on 3 May, searching before 3 May
    // would find the same rental again.
    const Result<std::optional<RentalPeriod>> before
        = neighbour(plate, found.covering ? found.covering->start : minuteStart(moment), true);
    if (!before)
        return Outcome(before);
    if (before.value())
        found.offered << *before.value();
    // The covering contract started no later than the end of this minute, so the strict comparison
    // cannot return it here.
    const Result<std::optional<RentalPeriod>> after = neighbour(plate, minuteEnd(moment), false);
    if (!after)
        return Outcome(after);
    if (after.value())
        found.offered << *after.value();
    return found;
}

Result<std::optional<RentalPeriod>> rental(const QString &contract)
{
    QSqlQuery query(Session::db());
    query.prepare(
        periodStatement(QStringLiteral("select ") + pickColumns() + QStringLiteral(" from 车辆出租 r where r.合同号 = :n")));
    query.bindValue(QStringLiteral(":n"), contract.trimmed());
    bindWalkIn(query);
    return onePeriod(query);
}

Result<QList<VehicleUse>> uses(const QString &plate, const QDateTime &from, const QDateTime &to)
{
    const TBast &bast = Session::bast();
    QList<VehicleUse> found;
    // The rentals first, then the open bookings: each from its plate index, each row's renter
    // looked up once.
    for (const bool booking : {false, true}) {
        // A booking has no actual return, so null stands in its place and the state is a fixed
        // text; this gives both kinds the column names periodStatement() expects.
        QString pick = booking ? QStringLiteral("select r.合同号, r.客户类型, r.客户编号, r.租车时间, r.还车时间, null as 实际还车时间, "
                                                "'预租' as 状态 from 预租车辆 v join 车辆预租 r on r.合同号 = v.合同号 "
                                                "where v.车牌号 = :plate")
                               : QStringLiteral("select ") + pickColumns()
                + QStringLiteral(" from 出租车辆 v join 车辆出租 r on r.合同号 = v.合同号 where v.车牌号 = :plate");
        // Each limit is added to the text and bound further down under the same validity test; the
        // two must stay paired, or a placeholder and its value no longer match.
        if (to.isValid())
            pick += QStringLiteral(" and r.租车时间 <= :to");
        if (from.isValid())
            pick += booking ? QStringLiteral(" and r.还车时间 >= :from")
                            : QStringLiteral(" and (r.实际还车时间 is null or r.实际还车时间 >= :from)");
        QSqlQuery query(Session::db());
        query.prepare(periodStatement(pick) + QStringLiteral(" order by r.租车时间 desc"));
        query.bindValue(QStringLiteral(":plate"), plate.trimmed());
        if (to.isValid())
            query.bindValue(QStringLiteral(":to"), bast.dateTimeValue(to));
        if (from.isValid())
            query.bindValue(QStringLiteral(":from"), bast.dateTimeValue(from));
        bindWalkIn(query);
        if (!query.exec())
            return Outcome::refused(readFailedText(), query.lastError().text());
        while (query.next())
            found << VehicleUse{booking, periodOf(query)};
    }
    // Merges the two lists, each already newest first. The stable sort keeps a rental ahead of a
    // booking with the same start, since rentals were appended first.
    std::stable_sort(found.begin(), found.end(),
                     [](const VehicleUse &a, const VehicleUse &b) { return a.period.start > b.period.start; });
    return found;
}

Result<QString> idleNote(const QString &plate, const QDate &day)
{
    if (plate.trimmed().isEmpty() || !day.isValid())
        return QString();
    const TBast &bast = Session::bast();
    QStringList parts;
    QSqlQuery query(Session::db());
    // Takes bookings that touch the day at all: one from 22:00 on the 4th to 09:00 on the 5th is
    // noted on both days.
    query.prepare(QStringLiteral("select b.合同号, b.租车时间, b.还车时间 from 预租车辆 v join 车辆预租 b on b.合同号 = v.合同号 "
                                 "where v.车牌号 = :plate and b.租车时间 <= :last and b.还车时间 >= :first order by b.租车时间"));
    query.bindValue(QStringLiteral(":plate"), plate.trimmed());
    query.bindValue(QStringLiteral(":last"), bast.dateTimeValue(QDateTime(day, QTime(23, 59, 59))));
    query.bindValue(QStringLiteral(":first"), bast.dateTimeValue(QDateTime(day, QTime(0, 0))));
    if (!query.exec())
        return Outcome::refused(readFailedText(), query.lastError().text());
    while (query.next())
        parts << QStringLiteral("预租%1（%2 至 %3）")
                     .arg(query.value(0).toString().trimmed(), minuteText(SqlRead::dateTime(query.value(1))),
                         minuteText(SqlRead::dateTime(query.value(2))));
    // Both statements select two text columns and use the same :plate and :day placeholders, so
    // one loop can serve them.
    const QList<std::pair<QString, QString>> events{
        {QStringLiteral("select 保养地点, 保养项目 from 车辆保养 where 车牌号 = :plate and 保养日期 = :day order by 登记编号"),
            QStringLiteral("当日保养")},
        {QStringLiteral("select 维修厂, 维修内容 from 维修登记 where 车牌号 = :plate and 维修日期 = :day order by 登记编号"),
            QStringLiteral("当日维修")}};
    for (const auto &[sql, caption] : events) {
        QSqlQuery event(Session::db());
        event.prepare(sql);
        event.bindValue(QStringLiteral(":plate"), plate.trimmed());
        event.bindValue(QStringLiteral(":day"), bast.dateValue(day));
        if (!event.exec())
            return Outcome::refused(readFailedText(), event.lastError().text());
        while (event.next()) {
            QStringList what{event.value(0).toString().trimmed(), event.value(1).toString().trimmed()};
            // Drops empty parts so that no stray blank is joined in; with both empty the caption
            // stands alone, without the colon.
            what.removeAll(QString());
            parts << caption + (what.isEmpty() ? QString() : QStringLiteral("：") + what.join(QLatin1Char(' ')));
        }
    }
    return parts.join(QStringLiteral("；"));
}

// Three answers must be kept apart: a refusal when the read failed, an empty optional when no row
// exists, and an empty text when the row holds a null contract.
Result<std::optional<QString>> storedOwner(const QVariant &key)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 合同号 from 违章归属 where 登记编号 = :k"));
    query.bindValue(QStringLiteral(":k"), key);
    if (!query.exec())
        return Outcome::refused(readFailedText(), query.lastError().text());
    if (!query.next())
        return std::optional<QString>();
    return std::optional<QString>(query.value(0).toString().trimmed());
}

void keep(Transaction &t, const QVariant &key, const QString &contract)
{
    // Deleting first makes this a replacement, whether or not a contract was kept before.
    forget(t, key);
    QSqlQuery &insert = t.prepare(QStringLiteral("insert into 违章归属 (登记编号, 合同号) values (:k, :n)"));
    insert.bindValue(QStringLiteral(":k"), key);
    // A blank contract is stored as a null of string type, which storedOwner() reads back as an
    // empty text.
    insert.bindValue(QStringLiteral(":n"),
        contract.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(contract.trimmed()));
    t.exec(insert);
}

void forget(Transaction &t, const QVariant &key)
{
    QSqlQuery &remove = t.prepare(QStringLiteral("delete from 违章归属 where 登记编号 = :k"));
    remove.bindValue(QStringLiteral(":k"), key);
    t.exec(remove);
}

Result<QList<OwnedViolation>> ofContract(const QString &contract)
{
    // The inner join lists only violations still present in 违章登记. The time is "hh:mm" text, which
    // sorts in clock order, and 登记编号 settles ties.
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select ") + violationColumns()
        + QStringLiteral(" from 违章归属 a join 违章登记 g on g.登记编号 = a.登记编号 where a.合同号 = :n "
                         "order by g.违章日期, g.违章时间, g.登记编号"));
    query.bindValue(QStringLiteral(":n"), contract.trimmed());
    return violations(query);
}

Result<QList<OwnedViolation>> ofRenter(bool member, const QString &number)
{
    QSqlQuery query(Session::db());
    // Number and kind are matched together because walk-in customers and members are kept in
    // separate tables, so the number alone does not identify a renter. A violation kept with a
    // null contract joins to no rental and is left out.
    query.prepare(QStringLiteral("select ") + violationColumns()
        + QStringLiteral(" from 车辆出租 r join 违章归属 a on a.合同号 = r.合同号 join 违章登记 g on g.登记编号 = a.登记编号 "
                         "where r.客户编号 = :number and r.客户类型 = :kind order by g.违章日期, g.违章时间, g.登记编号"));
    query.bindValue(QStringLiteral(":number"), number.trimmed());
    query.bindValue(QStringLiteral(":kind"), RenterTable::kindText(member));
    return violations(query);
}

} // namespace ViolationOwners
