#pragma once

#include "outcome.h"

#include <QDateTime>
#include <QString>

// Deleting a finished rental from the rented-vehicle query: its share of the vehicles' ranking
// rows, its installment rows and the rental row go together, in one transaction. Vehicle
// statuses and the contract's violation deposit are left alone.
namespace RentalDeletion {

// Why the rental cannot be deleted: not settled, on account, or its vehicles not back yet
// (no actual return time). Empty when it can.
QString refusalFor(const QString &state, const QDateTime &actualReturn);

// Takes back from each vehicle's ranking row of the return day exactly what settlement added
// for this rental (one rental, its hours, its share of the money), deletes the 分期结算 rows
// of the contract and the rental row.
Outcome deleterental(const QString &contractNumber);

inline QString notSettledText() { return QStringLiteral("该业务尚未结算,无法删除！"); }
inline QString onAccountText() { return QStringLiteral("该业务处于挂帐状态,无法删除！"); }
inline QString notReturnedText() { return QStringLiteral("该业务的车辆尚未归还,无法删除！"); }
inline QString notFoundText() { return QStringLiteral("没有查询到拥有该编号的租车合同，请您核对合同号是否输入正确！"); }
inline QString failedText() { return QStringLiteral("数据库发生异常，删除失败！"); }

} // namespace RentalDeletion
