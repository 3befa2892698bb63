#pragma once

#include "outcome.h"
#include "personkind.h"
#include "recordstore.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

class Transaction;

// The writes and reads behind the customer and member lists, on the shared connection. A
// failure of the database is a refused outcome with the operator's words.
class PersonRecords
{
public:
    explicit PersonRecords(const PersonKind &kind) : m_kind(kind) {}

    enum class DeletionBlock { None, Rentals, Bookings };
    // Whether a rental (any state) or a booking still names this person: same number and the
    // kind's renter type, so that a member with the same digits does not count for a customer.
    Result<DeletionBlock> deletionBlock(const QString &number) const;

    // The proposal for a new number: the greatest number plus one, five digits, and past every
    // number given up before (nextpersonnumber).
    Result<QString> nextNumber() const;

    // Deletes the person with this ID unless a rental or booking names him; the check and the
    // delete are one transaction under the counter lock, so no rental or booking can slip in
    // between, and his number is never proposed again. Answers the block that stopped it (None
    // when deleted).
    Result<DeletionBlock> remove(const QVariant &id) const;

    // Stores a change of the person with this ID (his column values); when it gives him a new
    // number, his rentals and bookings follow it in the same transaction (they name their
    // renter by number), under the counter lock, and the old number is never proposed again.
    // Refused when he was deleted meanwhile.
    Outcome change(const QVariant &id, const RecordStore::Values &values) const;

    // Puts the person on the blacklist, or takes him off it.
    Outcome blacklist(const QVariant &id) const { return setBlacklisted(id, true); }
    Outcome lift(const QVariant &id) const { return setBlacklisted(id, false); }

    // A blacklisted customer or member holding this document number, as "客户[00003 张三]";
    // empty when there is none.
    static Result<QString> blacklistedHolder(const QString &documentNumber);

    static QString deleteFailedText() { return QStringLiteral("数据库发生异常，删除失败！"); }
    static QString failedText() { return QStringLiteral("数据库发生异常，操作失败！"); }
    static QString convertFailedText() { return QStringLiteral("数据库发生异常，转为会员失败！"); }

private:
    Outcome setBlacklisted(const QVariant &id, bool blacklisted) const;

    const PersonKind &m_kind;
};

// The next number of the kind: the greatest plus one, five digits, and past the greatest number
// a deleted, renumbered or converted person gave up (kept in 编号记录 under the table's name),
// so that a number is never issued again. Throws FoundationError when a read fails or the
// greatest number is not decimal.
Result<QString> nextpersonnumber(const QSqlDatabase &db, const PersonKind &kind);

// A walk-in customer known to the counter before he is stored: added with the write that needs
// him (a booking confirmed from a web request), so that a write refused or abandoned leaves no
// customer and spends no number.
struct NewCustomer
{
    QString name;
    QString sex;
    QDate birth;
    QString document;
    QString documentNumber;
    QString mobile;
    QString remark;
};

// Inside t: the walk-in customer holding the document number, or else the customer added under
// the next number, with his log row. The caller holds the counter lock; the number's serial
// lock is taken after it (as every writer of person numbers does), so that workstations adding
// at once take numbers in turn and never wait on each other crosswise. Answers the number.
QString addwalkin(Transaction &t, const NewCustomer &customer);

// Whether a customer (客户档案.客户编号) or member (会员档案.会员编号) holds the number.
Result<bool> numbertaken(const QString &number, NumberKind kind);

// Makes the walk-in customer with this ID a member, all in one transaction: a member row
// under the next member number with all the customer's data (a blacklisted customer stays
// blacklisted as a member),
// the customer's rentals and bookings (客户类型 "普通" with his number) moved to "会员" and
// the new number, and the customer row deleted; the customer number is never issued again.
// Answers the new member number; when refused nothing is changed.
Result<QString> customertomember(const QVariant &customerId);
