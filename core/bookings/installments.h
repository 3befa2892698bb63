#pragma once

#include "money.h"
#include "outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// Payments of a rental's rent in parts before it is settled (分期结算). Every payment is one
// row linked to the contract by 关联合同; the contract's 实收金额 is the sum of its rows.

// What the payment form shows beside a contract.
struct InstallmentFigures
{
    int count = 0; // 付款次数
    Money paid; // 已结金额
    Money balance; // 应付余款: the rent minus what was paid; negative when paid beyond it
};

// An amount typed by the operator: a number, neither empty nor anything else.
Result<Money> typedAmount(const QString &text, const QString &refusal);

namespace Installments {

// The contracts a payment can be taken on: "未结算" and "部分结算", in number order. A rental
// on account was returned already and is paid off in on-account settlement instead.
// A failed read is refused.
Result<QStringList> payableContractNumbers();

// The figures of a contract whose rent total is rentTotal.
Result<InstallmentFigures> figures(const QString &contractNumber, Money rentTotal);

// Records a payment: one row dated day, 实收金额 raised by amount, the contract marked as paid
// in installments and "部分结算". The state is read again in the transaction: a settled
// contract or one on account is refused.
Outcome payinstallment(const QString &contractNumber, const QDate &day, Money amount);

// Why a payment of a contract in this state can be neither changed nor deleted: the contract
// was settled or returned on account, and its amounts and rankings were worked out from what
// was paid. Empty when it can.
QString closedRefusal(const QString &state, bool deleting);

// Changes one payment (not of a settled contract or one on account); the contract's 实收金额
// becomes the sum of its payments.
Outcome editinstallment(const QVariant &id, const QDate &day, Money amount);

// Deletes one payment (not of a settled contract or one on account); 实收金额 becomes the sum
// of the payments left. The installment mark stays.
Outcome deleteinstallment(const QVariant &id);

// The state of the contract a payment belongs to; empty when there is none.
Result<QString> contractStateOf(const QVariant &id);

// The joined list of all payments, the latest first.
QString listStatement();
// The query dialog's tables, fields and join condition for the list.
QString searchTables();
QString searchFields();
QString searchJoin();

QString notFoundText();
QString settledText();
QString editSettledText();
QString deleteSettledText();
QString editOnAccountText();
QString deleteOnAccountText();
QString failedText();

} // namespace Installments
