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

// What "扣除" proposes for a deposit: the fines of its contract's violations not yet dealt
// with, at most what was paid, and their dates and places as the reason.
struct DeductionProposal
{
    Money amount;   // the fines, capped at the deposit
    Money fines;    // the fines as they add up
    QString reason; // "yyyy-MM-dd hh:mm 地点" of each, joined by "；"
    int violations = 0; // how many were counted
    bool capped() const { return fines > amount; }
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

// The proposal for the contract's deposit; nothing when it has no deposit or no violation
// waits to be dealt with (the form then keeps proposing the whole deposit).
Result<std::optional<DeductionProposal>> deductionproposal(const QString &contractNumber);

// Days a deposit is held before, without a violation, it is marked "可退还" (SYS PFDAYS; 30
// when missing or unreadable).
int refundableDays();
int defaultRefundableDays();

// The list of deposits with, for each, the number of its violations (违章数) and the sum of
// their fines (罚款合计), and "可退还" (column 退还提示) on an open deposit held longer than
// days (paid on or before today minus days) with no violation; one statement.
QString listStatement(const QDate &today, int days);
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
