#pragma once

#include "money.h"
#include "outcome.h"
#include "settlement.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Renewal moves the agreed return of a running rental later and adds the rent of the extra
// period to its total. Only a rental whose vehicles are still out can be renewed: a settled one
// and one returned on account (its vehicles are back, the days after would be charged for
// nothing) are refused alike.
namespace Renewal {

// Contract numbers of the rentals that can be renewed ("未结算" and "部分结算"), in number order.
// A failed read is refused.
Result<QStringList> renewableNumbers();

// Why the rental cannot be renewed (its state), or an empty text when it can.
QString refusalFor(const RentalRecord &rental);

// The rent of the extra period: for every plate in order, quoterent(plate, mode, from, to)
// in whole yuan, summed. An invalid period quotes 0.
Money quoterenewal(const QStringList &plates, const QString &mode, const QDateTime &from, const QDateTime &to);

// Moves the rental's 还车时间 to newEnd and adds charge to its 租金总计, in one statement that
// also checks, on the row as it is now, that the rental is still running and that newEnd is
// not before its agreed return. State, deposit and vehicles are left alone. loaded is the rental
// as the form read it, the charge quoted from its return: a rental another workstation renewed,
// settled or modified since is refused (changedText) instead of charging one period twice.
Outcome renewrental(const QString &contractNumber, const QDateTime &newEnd, Money charge,
                    const std::optional<RentalRecord> &loaded = std::nullopt);

inline QString notFoundText() { return QStringLiteral("没有查询到拥有该编号的租车合同，请您核对合同号是否输入正确！"); }
inline QString settledText() { return QStringLiteral("该合同号所属的租赁合同已经结算，无法续租！"); }
inline QString onAccountText() { return QStringLiteral("该合同号所属的租赁合同已经还车挂帐，无法续租！"); }
inline QString earlyText() { return QStringLiteral("您输入的日期在合同到期之前，此日期无需续租，请您重新输入！"); }
inline QString changedText() { return QStringLiteral("该合同刚被其他操作员续租或结算，请您重新读取后再续租！"); }
inline QString failedText() { return QStringLiteral("数据库发生异常，造成该操作失败！"); }

} // namespace Renewal
