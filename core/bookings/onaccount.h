#pragma once

#include "outcome.h"
#include "settlement.h"

#include <QString>
#include <QStringList>
#include <optional>

// Paying off a rental that was returned on account ("挂帐"): the amounts received later are
// written into the rental, which becomes "已结算".

// What the pay-off form proposes for a rental on account.
struct AccountProposal
{
    QString continued; // 续付金额: the rent less the deposit already paid
    QString writeOff; // 抹零金额
    QString received; // 实收金额: the whole rent
};

// What the operator pays off, the amounts as typed.
struct AccountPayoff
{
    QString contractNumber;
    QString continued;
    QString writeOff;
    QString received;
    QString remark; // replaces the rental's remark; empty empties it
};

namespace OnAccount {

enum class Field { None, Continued, WriteOff, Received };

// Numbers of all rentals on account, in number order.
QStringList accountContractNumbers();
// The rental on account with this number; nothing when there is none or it is not on account.
Result<std::optional<RentalRecord>> findAccount(const QString &number);
AccountProposal propose(const RentalRecord &rental);

// The first amount that is not a number (empty counts as none) or, written off or received, is
// below 0; Field::None when every one is good.
Field invalidField(const AccountPayoff &payoff);
// What the operator is told about that field.
QString invalidText(Field field);

// Writes the amounts and the remark and settles the rental, in one transaction. A rental paid
// in installments gets the amount received as one more installment dated today, so that its
// installments stay its whole payment history. Refused, with nothing written, when an amount
// is not a number or the rental is no longer on account.
Outcome payoffaccount(const AccountPayoff &payoff);

QString notFoundText();
QString payoffFailedText();
QString failedText();

} // namespace OnAccount
