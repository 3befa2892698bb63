#pragma once

#include "money.h"
#include "outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// Violation deposits (违章押金): taken at settlement, one row a contract, later refunded in
// full or reduced by a deduction for traffic violations, once.

struct ViolationDeposit
{
    QString contractNumber; // 合同编号
    QDate paidOn; // 交纳日期
    Money paid; // 交纳金额
    Money deducted; // 扣除金额
    bool processed = false; // 已处理
};

// The renter of the deposit's rental, as the processing form shows him.
struct DepositRenter
{
    QString name;
    QString sex;
    QString kind; // 客户类型
};

namespace ViolationDeposits {

// Numbers of the deposits not yet processed, the latest contract first; a failed read is refused.
Result<QStringList> openDepositNumbers();
// The deposit of the contract; nothing when there is none.
Result<std::optional<ViolationDeposit>> findDeposit(const QString &contractNumber);
// The renter of the contract's rental; nothing when the rental or its renter is gone.
std::optional<DepositRenter> depositRenter(const QString &contractNumber);

// Gives the whole deposit back: processed on day, nothing deducted.
Outcome refunddeposit(const QString &contractNumber, const QDate &day);
// Keeps amount (above 0, at most what was paid) for the reason given (may be empty).
Outcome deductdeposit(const QString &contractNumber, const QDate &day, Money amount, const QString &reason);

// The deduction reasons, in their order; a failed read is refused (reasonsFailedText), never
// an empty list that the reason editor would then save over the stored ones.
Result<QStringList> reasons();
// Stores what an editor changed in the reasons it loaded: the reasons it removed are deleted
// and the new ones added (blank entries left out), in one transaction; reasons another
// workstation added meanwhile stay.
Outcome savereasons(const QStringList &loaded, const QStringList &edited);

QString listStatement();
// Deletes the deposit row with this id while it is still processed (or not) as the operator
// saw it; refused with words when another workstation processed or deleted it meanwhile.
Outcome removeDeposit(const QVariant &id, bool processed);

QString notFoundText();
QString processedText();
QString deductionTooHighText();
QString failedText();
QString numbersFailedText();
QString reasonsFailedText();

} // namespace ViolationDeposits
