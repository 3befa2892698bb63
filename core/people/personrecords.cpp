/*
 * Keeps customers and members, and the rentals and bookings that name them, in step. A renter is
 * named by number together with renter type, so deleting, renumbering or converting a person
 * checks or rewrites those rows in the same transaction. Those three writes take the counter lock
 * first, and whoever issues a number then takes the serial lock. A number given up is handed to
 * IssuedNumbers, which nextpersonnumber asks before it proposes the next one.
 */
#include "personrecords.h"
#include "error.h"
#include "issuednumbers.h"
#include "operationlog.h"
#include "recordstore.h"
#include "session.h"
#include "transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Reads one count; a failure of the database throws a Refusal with message.
qlonglong countOf(const QString &sql, const QList<QPair<QString, QVariant>> &values, const QString &message)
{
    QSqlQuery query(Session::db());
    query.prepare(sql);
    for (const auto &v : values)
        query.bindValue(v.first, v.second);
    // A count yields one row even when nothing matches, so a missing row is treated as a failure
    // like a failed exec.
    if (!query.exec() || !query.next())
        throw Refusal{message, query.lastError().text()};
    return query.value(0).toLongLong();
}

// The table name is joined into the statement because an identifier cannot be bound; callers pass
// fixed names only. The type is matched too, as customer 00003 and member 00003 are different
// renters.
bool namedBy(const QString &table, const QString &renterType, const QString &number)
{
    return countOf(QStringLiteral("select count(*) from ") + table
                       + QStringLiteral(" where 客户编号 = :number and 客户类型 = :type"),
                   {{QStringLiteral(":number"), number}, {QStringLiteral(":type"), renterType}},
                   PersonRecords::deleteFailedText())
        > 0;
}

} // namespace

// Rentals are asked first, so a person with both is reported as Rentals. No lock is held, so the
// answer may be out of date at once; remove asks again inside its own transaction.
Result<PersonRecords::DeletionBlock> PersonRecords::deletionBlock(const QString &number) const
{
    try {
        if (namedBy(QStringLiteral("车辆出租"), m_kind.renterType, number))
            return DeletionBlock::Rentals;
        if (namedBy(QStringLiteral("车辆预租"), m_kind.renterType, number))
            return DeletionBlock::Bookings;
        return DeletionBlock::None;
    } catch (const Refusal &r) {
        return Outcome::refused(r.message, r.cause);
    }
}

// Only reads and reserves nothing: two callers can get the same number unless they hold the serial
// lock. If the greatest stored number is 00007 but 00009 was deleted earlier, the first step
// proposes 00008 and pastNumber moves it beyond 00009. The connection is a parameter so that a
// transaction can read through its own.
Result<QString> nextpersonnumber(const QSqlDatabase &db, const PersonKind &kind)
{
    const Result<QString> next = Session::bast().nextnumber(db, kind.table, kind.numberColumn, 5);
    if (!next)
        return next;
    const Result<QString> last = IssuedNumbers::last(db, kind.table);
    if (!last)
        return last;
    return IssuedNumbers::pastNumber(next.value(), last.value(), 5);
}

// Taken without a lock, so this is a proposal to show; another workstation may store the same
// number first.
Result<QString> PersonRecords::nextNumber() const
{
    return nextpersonnumber(Session::db(), m_kind);
}

namespace {

// The number of the person with this ID, read inside t; refused when the row is gone.
QString numberIn(Transaction &t, const PersonKind &kind, const QVariant &id)
{
    QSqlQuery &query = t.prepare(QStringLiteral("select ") + kind.numberColumn + QStringLiteral(" from ") + kind.table
                                 + QStringLiteral(" where ID = :id"));
    query.bindValue(QStringLiteral(":id"), id);
    t.exec(query);
    if (!query.next())
        t.refuse(t.failureMessage(), QStringLiteral("no such row"));
    const QString number = query.value(0).toString();
    // Ends the result set before the transaction runs its next statement.
    query.finish();
    return number;
}

// Asks the same as namedBy, but through the transaction, so that the answer still holds when the
// delete that depends on it runs.
bool namedIn(Transaction &t, const QString &table, const QString &renterType, const QString &number)
{
    QSqlQuery &query = t.prepare(QStringLiteral("select count(*) from ") + table
                                 + QStringLiteral(" where 客户编号 = :number and 客户类型 = :type"));
    query.bindValue(QStringLiteral(":number"), number);
    query.bindValue(QStringLiteral(":type"), renterType);
    t.exec(query);
    const bool named = query.next() && query.value(0).toLongLong() > 0;
    query.finish();
    return named;
}

} // namespace

Result<PersonRecords::DeletionBlock> PersonRecords::remove(const QVariant &id) const
{
    // Set from inside the transaction and read after it. A block is an answer, not a refusal: the
    // work returns normally with nothing deleted, and the outcome is still good.
    DeletionBlock block = DeletionBlock::None;
    const Outcome outcome = Transaction::run(deleteFailedText(), [&](Transaction &t) {
        // In turn with the stores that check their renter.
        t.lockCounter();
        // Read from the row under the lock instead of taken from the caller, whose list may show a
        // number changed since.
        const QString number = numberIn(t, m_kind, id);
        if (namedIn(t, QStringLiteral("车辆出租"), m_kind.renterType, number))
            block = DeletionBlock::Rentals;
        else if (namedIn(t, QStringLiteral("车辆预租"), m_kind.renterType, number))
            block = DeletionBlock::Bookings;
        if (block != DeletionBlock::None)
            return;
        RecordStore(m_kind.table, QStringLiteral("ID")).remove(t, id);
        // In the same transaction as the delete, so the number is recorded as given up exactly
        // when the row goes.
        IssuedNumbers::keepHighest(t, m_kind.table, number);
    });
    if (!outcome)
        return outcome;
    return block;
}

Outcome PersonRecords::change(const QVariant &id, const RecordStore::Values &values) const
{
    return Transaction::run(QStringLiteral("数据库发生异常，存储失败！"), [&](Transaction &t) {
        t.lockCounter(); // his rentals and bookings may follow a new number
        const QString before = numberIn(t, m_kind, id);
        RecordStore(m_kind.table, QStringLiteral("ID")).change(t, id, values);
        // Read back from the row, because values may leave the number out, and what counts for the
        // rentals is what the table now holds.
        const QString after = numberIn(t, m_kind, id);
        if (after == before)
            return;
        // Only the old number is recorded; the new one is in the table, where nextnumber sees it.
        IssuedNumbers::keepHighest(t, m_kind.table, before);
        // Customer 00003 renumbered to 00012 takes along the rows with his type and 00003; those
        // of member 00003 do not match the type and stay.
        for (const QString &table : {QStringLiteral("车辆出租"), QStringLiteral("车辆预租")}) {
            QSqlQuery &move = t.prepare(QStringLiteral("update ") + table
                                        + QStringLiteral(" set 客户编号 = :after where 客户类型 = :type and 客户编号 = :before"));
            move.bindValue(QStringLiteral(":after"), after);
            move.bindValue(QStringLiteral(":type"), m_kind.renterType);
            move.bindValue(QStringLiteral(":before"), before);
            t.exec(move);
        }
    });
}

Result<QString> PersonRecords::blacklistedHolder(const QString &documentNumber)
{
    const QString wanted = documentNumber.trimmed();
    // Without this, a blank entry would match blacklisted people stored with a blank document
    // number.
    if (wanted.isEmpty())
        return QString();
    // Customers are searched before members and the lowest ID comes first, so when several people
    // hold the document only the first one found is named.
    for (const PersonKind *kind : {&PersonKind::customer(), &PersonKind::member()}) {
        QSqlQuery query(Session::db());
        query.prepare(QStringLiteral("select ") + kind->numberColumn + QStringLiteral(", 姓名 from ") + kind->table
                      + QStringLiteral(" where 黑名单 = :yes and trim(证件号码) = :document order by ID"));
        query.bindValue(QStringLiteral(":yes"), true);
        query.bindValue(QStringLiteral(":document"), wanted);
        if (!query.exec())
            return Outcome::refused(failedText(), query.lastError().text());
        if (query.next())
            return kind->word + QLatin1Char('[') + query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString()
                + QLatin1Char(']');
    }
    return QString();
}

// Takes no counter lock, since neither the number nor any rental or booking changes.
Outcome PersonRecords::setBlacklisted(const QVariant &id, bool blacklisted) const
{
    return Transaction::run(failedText(), [&](Transaction &t) {
        QSqlQuery &query = t.prepare(QStringLiteral("update ") + m_kind.table + QStringLiteral(" set 黑名单 = :yes where ID = :id"));
        query.bindValue(QStringLiteral(":yes"), blacklisted);
        query.bindValue(QStringLiteral(":id"), id);
        t.exec(query);
        // An update that matches no row is not an error to the database, so the count has to show
        // that the person is gone.
        if (query.numRowsAffected() == 0)
            t.refuse(failedText(), QStringLiteral("no such row"));
        // The log names the person by number, so it is looked up from the ID. It is written in the
        // same transaction, so a failed change leaves no log row.
        OperationLog::append(t, OperationLog::registerNames(m_kind.table).caption
                                    + (blacklisted ? QStringLiteral("-转入黑名单") : QStringLiteral("-解除黑名单")),
                             numberIn(t, m_kind, id), OperationLog::Content().add(QStringLiteral("黑名单"), blacklisted));
    });
}

// Looks only in the table of the given kind: member 00003 does not make customer number 00003
// taken. The answer holds for the moment of the read, as no lock is taken.
Result<bool> numbertaken(const QString &number, NumberKind kind)
{
    try {
        return countOf(kind == NumberKind::Customer ? QStringLiteral("select count(*) from 客户档案 where 客户编号 = :n")
                                                    : QStringLiteral("select count(*) from 会员档案 where 会员编号 = :n"),
                       {{QStringLiteral(":n"), number}}, PersonRecords::failedText())
            > 0;
    } catch (const Refusal &r) {
        return Outcome::refused(r.message, r.cause);
    }
}

Result<QString> customertomember(const QVariant &customerId)
{
    const PersonKind &customer = PersonKind::customer();
    const PersonKind &member = PersonKind::member();
    // Filled inside the transaction, and meaningful only when the outcome is good.
    QString memberNumber;
    const Outcome outcome = Transaction::run(PersonRecords::convertFailedText(), [&](Transaction &t) {
        t.lockCounter(); // the customer's rentals and bookings change hands
        QSqlQuery &query = t.prepare(QStringLiteral("select 客户编号 from 客户档案 where ID = :id"));
        query.bindValue(QStringLiteral(":id"), customerId);
        t.exec(query);
        if (!query.next())
            t.refuse(QStringLiteral("该客户已经不存在，转为会员失败！"));
        const QString customerNumber = query.value(0).toString();
        query.finish();

        // Workstations converting at once take the next member number in turn.
        const QString lock = Session::bast().serialLock(member.table + QLatin1Char('.') + member.numberColumn);
        // An empty statement means there is nothing to run for the lock.
        if (!lock.isEmpty())
            t.exec(lock);
        memberNumber = t.take(nextpersonnumber(t.db(), member));

        // The row is copied inside the database, so this must run before the customer is deleted.
        // If he is already gone the select finds nothing and no error is raised; the row count
        // checked further down tells.
        QSqlQuery &insert = t.prepare(QStringLiteral(
            "insert into 会员档案 (会员编号, 姓名, 性别, 生日, 证件, 证件号码, 驾驶证号, 联系电话, 联系手机, "
            "电子信箱, 联系地址, 邮编, 登记日期, 备注, 照片路径, 黑名单) "
            "select :number, 姓名, 性别, 生日, 证件, 证件号码, 驾驶证号, 联系电话, 联系手机, 电子信箱, "
            "联系地址, 邮编, 登记日期, 备注, 照片路径, 黑名单 from 客户档案 where ID = :id"));
        insert.bindValue(QStringLiteral(":number"), memberNumber);
        insert.bindValue(QStringLiteral(":id"), customerId);
        t.exec(insert);

        // Only this customer's rows move; a member's rows with the same digits stay as they are.
        for (const QString &table : {QStringLiteral("车辆出租"), QStringLiteral("车辆预租")}) {
            QSqlQuery &move = t.prepare(QStringLiteral("update ") + table
                                        + QStringLiteral(" set 客户类型 = :memberType, 客户编号 = :memberNumber "
                                                         "where 客户类型 = :customerType and 客户编号 = :customerNumber"));
            // For example, rows with 普通 and 00003 become 会员 and 00012. Type and number are set in
            // one statement, so no row ever names a mixed pair.
            move.bindValue(QStringLiteral(":memberType"), member.renterType);
            move.bindValue(QStringLiteral(":memberNumber"), memberNumber);
            move.bindValue(QStringLiteral(":customerType"), customer.renterType);
            move.bindValue(QStringLiteral(":customerNumber"), customerNumber);
            t.exec(move);
        }

        // Another workstation may have converted or deleted the customer meanwhile: then
        // nothing was copied, and nothing may be claimed.
        QSqlQuery &remove = t.prepare(QStringLiteral("delete from 客户档案 where ID = :id"));
        remove.bindValue(QStringLiteral(":id"), customerId);
        t.exec(remove);
        // The insert's count is read here, after several more prepares, so a reference from
        // t.prepare must stay valid until the transaction ends. Refusing at this point also takes
        // back the moved rentals and bookings.
        if (remove.numRowsAffected() != 1 || insert.numRowsAffected() != 1)
            t.refuse(QStringLiteral("该客户已经不存在，转为会员失败！"));
        // The customer's old number is the one given up; the member number is now held by the new
        // row.
        IssuedNumbers::keepHighest(t, customer.table, customerNumber);
        OperationLog::append(t, QStringLiteral("客户档案-转为会员"), customerNumber,
                             OperationLog::Content().add(QStringLiteral("会员编号"), memberNumber));
    });
    if (!outcome)
        return outcome;
    return memberNumber;
}

// Runs in the caller's transaction, so the customer, his number and the log row stand or fall with
// the write that needs him.
QString addwalkin(Transaction &t, const NewCustomer &c)
{
    const PersonKind &customer = PersonKind::customer();
    // One added meanwhile for the same document (another request of his confirmed at another
    // workstation) is taken instead of a second row for the same person.
    QSqlQuery &held = t.prepare(QStringLiteral("select 客户编号 from 客户档案 where 证件号码 = :id order by ID"));
    held.bindValue(QStringLiteral(":id"), c.documentNumber.trimmed());
    t.exec(held);
    // The stored customer is used as he is: the name, mobile and remark passed in are not written
    // over his. This path returns before the serial lock, so it spends no number.
    if (held.next()) {
        const QString number = held.value(0).toString().trimmed();
        held.finish();
        return number;
    }
    held.finish();
    const QString lock = Session::bast().serialLock(customer.table + QLatin1Char('.') + customer.numberColumn);
    if (!lock.isEmpty())
        t.exec(lock);
    // Must follow the serial lock; read earlier, two workstations could both get the same number.
    const QString number = t.take(nextpersonnumber(t.db(), customer));
    QSqlQuery &q
        = t.prepare(QStringLiteral("insert into 客户档案 (客户编号, 姓名, 性别, 生日, 证件, 证件号码, 联系手机, 备注, 登记日期) "
                                   "values (:number, :name, :sex, :birth, :document, :id, :mobile, :remark, :day)"));
    const TBast &bast = Session::bast();
    q.bindValue(QStringLiteral(":number"), number);
    q.bindValue(QStringLiteral(":name"), c.name.trimmed());
    q.bindValue(QStringLiteral(":sex"), c.sex);
    q.bindValue(QStringLiteral(":birth"), bast.dateValue(c.birth));
    q.bindValue(QStringLiteral(":document"), c.document);
    q.bindValue(QStringLiteral(":id"), c.documentNumber.trimmed());
    q.bindValue(QStringLiteral(":mobile"), c.mobile.trimmed());
    q.bindValue(QStringLiteral(":remark"), c.remark);
    // The registration day comes from this workstation's clock, not from the database.
    q.bindValue(QStringLiteral(":day"), bast.dateValue(QDate::currentDate()));
    t.exec(q);
    OperationLog::append(t, OperationLog::registerNames(customer.table).caption + QStringLiteral("-添加"), number,
        OperationLog::Content()
            .add(QStringLiteral("姓名"), c.name.trimmed())
            .add(QStringLiteral("证件号码"), c.documentNumber.trimmed())
            .add(QStringLiteral("备注"), c.remark));
    return number;
}
