/*
 * Reads and changes the stored customers and members through SQL on the session's database. The
 * PersonKind supplies the table, the number column and the renter type, so the same methods serve
 * both kinds. Rentals and bookings refer to a person by number and renter type together, which is
 * why both values appear wherever those tables are searched or updated. customertomember()
 * combines several such steps in one transaction and undoes them all if one fails.
 */
#include "personrecords.h"
#include "inifile.h"
#include "session.h"

#include <QSqlError>
#include <QSqlQuery>
#include <list>

namespace {

// The table name is joined into the text because SQL cannot bind a name; it must therefore be a
// fixed name from the code, while the values are bound. A count of 2 gives true, a count of 0
// false.
bool namedBy(const QString &table, const QString &renterType, const QString &number)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select count(*) from ") + table
                  + QStringLiteral(" where 客户编号 = :number and 客户类型 = :type"));
    query.bindValue(QStringLiteral(":number"), number);
    query.bindValue(QStringLiteral(":type"), renterType);
    execOrThrow(query);
    return query.next() && query.value(0).toLongLong() > 0;
}

} // namespace

// Rentals are asked first, so a person with both a rental and a booking is reported as Rentals.
PersonRecords::DeletionBlock PersonRecords::deletionBlock(const QString &number) const
{
    if (namedBy(QStringLiteral("车辆出租"), m_kind.renterType, number))
        return DeletionBlock::Rentals;
    if (namedBy(QStringLiteral("车辆预租"), m_kind.renterType, number))
        return DeletionBlock::Bookings;
    return DeletionBlock::None;
}

QString PersonRecords::nextNumber() const { return Session::bast().nextnumber(m_kind.table, m_kind.numberColumn, 5); }

void PersonRecords::blacklist(const QVariant &id) const
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("update ") + m_kind.table + QStringLiteral(" set 黑名单 = :yes where ID = :id"));
    query.bindValue(QStringLiteral(":yes"), true);
    query.bindValue(QStringLiteral(":id"), id);
    execOrThrow(query);
    // An update that matches no row is not an SQL error, so a person deleted in the meantime is
    // noticed only by this count.
    if (query.numRowsAffected() == 0)
        throw FoundationError(QStringLiteral("no such row"));
}

QString customertomember(const QVariant &customerId)
{
    const PersonKind &customer = PersonKind::customer();
    const PersonKind &member = PersonKind::member();
    QSqlDatabase db = Session::db();
    // The statements outlive the transaction: the server frees them only after the rollback.
    std::list<QSqlQuery> statements;
    // A std::list keeps its elements in place as it grows, so the references handed out earlier
    // stay valid when the next statement is added.
    const auto statement = [&]() -> QSqlQuery & { return statements.emplace_back(db); };
    // Stands outside the try block: if no transaction began, there is nothing to roll back.
    if (!db.transaction())
        throw FoundationError(db.lastError().text());
    try {
        QSqlQuery &query = statement();
        query.prepare(QStringLiteral("select 客户编号 from 客户档案 where ID = :id"));
        query.bindValue(QStringLiteral(":id"), customerId);
        execOrThrow(query);
        if (!query.next())
            throw FoundationError(QStringLiteral("no such customer"));
        const QString customerNumber = query.value(0).toString();
        query.finish();

        const QString memberNumber = PersonRecords(member).nextNumber();

        // The row is copied inside the database. The two column lists must keep the same order,
        // with :number standing in the place of 会员编号.
        QSqlQuery &insert = statement();
        insert.prepare(QStringLiteral("insert into 会员档案 (会员编号, 姓名, 性别, 生日, 证件, 证件号码, 驾驶证号, 联系电话, "
                                      "电子信箱, 联系地址, 邮编, 登记日期, 备注) "
                                      "select :number, 姓名, 性别, 生日, 证件, 证件号码, 驾驶证号, 联系电话, 电子信箱, "
                                      "联系地址, 邮编, 登记日期, 备注 from 客户档案 where ID = :id"));
        insert.bindValue(QStringLiteral(":number"), memberNumber);
        insert.bindValue(QStringLiteral(":id"), customerId);
        execOrThrow(insert);

        // Only this customer's rows move; a member's rows with the same digits stay as they are.
        for (const QString &table : {QStringLiteral("车辆出租"), QStringLiteral("车辆预租")}) {
            QSqlQuery &move = statement();
            move.prepare(QStringLiteral("update ") + table
                         + QStringLiteral(" set 客户类型 = :memberType, 客户编号 = :memberNumber "
                                          "where 客户类型 = :customerType and 客户编号 = :customerNumber"));
            // If customer 00012 becomes member 00030, a rental under 普通 and 00012 changes to 会员
            // and 00030, while one under 会员 and 00012 does not match.
            move.bindValue(QStringLiteral(":memberType"), member.renterType);
            move.bindValue(QStringLiteral(":memberNumber"), memberNumber);
            move.bindValue(QStringLiteral(":customerType"), customer.renterType);
            move.bindValue(QStringLiteral(":customerNumber"), customerNumber);
            execOrThrow(move);
        }

        // Deleted last, because the insert above still reads this row.
        QSqlQuery &remove = statement();
        remove.prepare(QStringLiteral("delete from 客户档案 where ID = :id"));
        remove.bindValue(QStringLiteral(":id"), customerId);
        execOrThrow(remove);

        // A failed commit is thrown inside the try block, so it also ends in the rollback.
        if (!db.commit())
            throw FoundationError(db.lastError().text());
        return memberNumber;
    } catch (const FoundationError &) {
        db.rollback();
        throw;
    }
}
