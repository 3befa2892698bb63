#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include "outcome.h"
#include "report/report.h"
#include "vehiclecondition.h"

class QWidget;

// What a settlement receipt shows: the rent received and, when taken, the violation deposit.
struct ReceiptSheet
{
    QString contractNumber;
    QString plates;   // the rental's plate list
    QString received; // amount received, as shown
    bool depositTaken = false;
    QString deposit;  // violation deposit, as shown
    QString operatorName;
    QDate date;
    QList<Condition::VehicleCondition> conditions; // at return; none when not recorded
};

// One half of the receipt: what was received and the amount in words.
struct ReceiptHalf
{
    QString dateLine;  // "2024年05月01日"
    QString number;    // after "字"
    QString receivedOf; // after "今 收 到"
    QString amount;    // after "交    来" ￥…元 and after the last "￥"
    QString capitals;  // amount in capitals followed by "整"
    QString receiver;  // 收款人
};

// The rent half, and the deposit half only when the deposit was taken.
QList<ReceiptHalf> receiptHalves(const ReceiptSheet &sheet);

// What the on-account voucher shows: lines of four label and value pairs, the first two under
// "租赁信息" (the rental), the last two under "客户信息" (its renter); an empty label leaves a
// slot blank.
struct VoucherSheet
{
    using Pair = QPair<QString, QString>;
    QString contractNumber;
    QDate printDate;
    QList<QList<Pair>> lines;
    // The value printed after a label, empty when the voucher has no such label.
    QString value(const QString &label) const;
};

// The voucher of a rental on account, read from the rental row and its renter; a rental that
// cannot be read or is gone is refused with what failed, never an empty voucher. "拖欠租金" is
// what is owed beyond the deposit; a larger deposit prints as "应退金额", the amount paid back.
Result<VoucherSheet> voucherSheet(const QString &contractNumber);
inline QString voucherFailedText() { return QStringLiteral("数据库发生异常，租赁信息读取失败，无法打印挂帐凭证！"); }
inline QString voucherMissingText() { return QStringLiteral("该租赁合同已不存在，无法打印挂帐凭证！"); }

// The receipt as a report in a regular script typeface: the rent half, and under a line the
// deposit half when the deposit was taken; then the vehicles' condition at return when recorded.
ReportDocument receiptReport(const ReceiptSheet &sheet);
// The on-account voucher: title, the contract number as a Code 128 barcode, the two columns.
ReportDocument voucherReport(const VoucherSheet &sheet);

void previewReceipt(const ReceiptSheet &sheet, QWidget *parent);
void previewVoucher(const VoucherSheet &sheet, QWidget *parent);
