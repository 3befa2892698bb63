#pragma once

#include "outcome.h"
#include "settlement.h"

#include <QString>
#include <QStringList>
#include <optional>

// Paying off a rental that was returned on account ("挂帐"): the amounts received later are
// written into the rental, which becomes "已结算".

// What the pay-off form proposes for a rental on account, each amount as stored (not rounded).
struct AccountProposal
{
    QString continued; // 续付金额: what is still owed beyond the deposit (see outstanding()), or,
                       // when the deposit is larger, the amount to pay back
    bool refund = false; // the deposit exceeds what is owed: continued is to be paid back (应退金额)
    QString writeOff; // 抹零金额
    QString received; // 实收金额: the whole rent, or what installments brought in when that is more
};

// What the operator pays off, the amounts as typed.
struct AccountPayoff
{
    QString contractNumber;
    QString continued;
    QString writeOff;
    QString received;
    QString remark; // replaces the rental's remark; empty empties it
    bool refund = false; // continued is paid back to the renter: 续交金额 is stored below 0
};

namespace OnAccount {

enum class Field { None, Continued, WriteOff, Received };

// Numbers of all rentals on account, in number order; a failed read is refused.
Result<QStringList> accountContractNumbers();
// The rental on account with this number; nothing when there is none or it is not on account.
Result<std::optional<RentalRecord>> findAccount(const QString &number);
// What the renter still owes beyond his deposit: 租金总计 − 实收金额 − 押金. Below 0 when the
// deposit is larger: that much is paid back to him.
Money outstanding(const RentalRecord &rental);
AccountProposal propose(const RentalRecord &rental);
// The text of an amount to pay back: two decimals ("700.00"), more only when stored so.
QString refundText(Money amount);
inline QString refundCaption() { return QStringLiteral("应退金额"); }

// The rental's remark; a failed read is refused, never an empty remark (the pay-off writes what
// the form shows).
Result<QString> accountRemark(const QString &number);

// The first amount that is not a number (empty counts as none) or is below 0; Field::None when
// every one is good.
Field invalidField(const AccountPayoff &payoff);
// What the operator is told about that field.
QString invalidText(Field field);

// Writes the amounts and the remark and settles the rental, in one transaction. A rental paid
// in installments gets what was received beyond its installments as one more installment dated
// today (none when nothing more was received), so that its installments stay its whole payment
// history; less than they brought in is refused. Refused, with nothing written, when an amount
// is not a number or the rental is no longer on account.
Outcome payoffaccount(const AccountPayoff &payoff);

QString notFoundText();
QString payoffFailedText();
QString failedText();
QString remarkFailedText();

} // namespace OnAccount
