#pragma once

#include "personkind.h"

#include <QString>
#include <QVariant>

// The writes and reads behind the customer and member lists, on the shared connection.
// Failures of the database throw FoundationError.
class PersonRecords
{
public:
    explicit PersonRecords(const PersonKind &kind) : m_kind(kind) {}

    enum class DeletionBlock { None, Rentals, Bookings };
    // Whether a rental (any state) or a booking still names this person: same number and the
    // kind's renter type, so that a member with the same digits does not count for a customer.
    DeletionBlock deletionBlock(const QString &number) const;

    // The proposal for a new number: the greatest number plus one, five digits.
    QString nextNumber() const;

    // Puts the person on the blacklist (never cleared).
    void blacklist(const QVariant &id) const;

private:
    const PersonKind &m_kind;
};

// Makes the walk-in customer with this ID a member, all in one transaction: a member row
// under the next member number with the customer's data (not 联系手机, 照片路径 or 黑名单),
// the customer's rentals and bookings (客户类型 "普通" with his number) moved to "会员" and
// the new number, and the customer row deleted. Returns the new member number; on failure
// nothing is changed and FoundationError is thrown.
QString customertomember(const QVariant &customerId);
