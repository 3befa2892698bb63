/*
 * Gathers the texts of a rental's receipt and voucher as plain data. A receipt is made from a
 * sheet the caller has already filled, while a voucher is read afresh from the stored rental and
 * its renter by contract number.
 */
#include "receiptreport.h"
#include "helpers.h"
#include "lookups.h"
#include "money.h"
#include "settlement.h"

namespace {

// The figure is shown as given and the capitals come from parsing that same text, so the two
// cannot stem from different amounts.
ReceiptHalf half(const ReceiptSheet &sheet, const QString &what, const QString &amount)
{
    ReceiptHalf h;
    h.dateLine = sheet.date.toString(QStringLiteral("yyyy年MM月dd日"));
    h.number = sheet.contractNumber;
    h.receivedOf = sheet.plates + what;
    h.amount = amount;
    h.capitals = capitalamount(Money::fromText(amount).toDouble()) + QStringLiteral("整");
    h.receiver = sheet.operatorName;
    return h;
}

QString minuteText(const QDateTime &value) { return value.toString(QStringLiteral("yyyy-MM-dd hh:mm")); }

} // namespace

QList<ReceiptHalf> receiptHalves(const ReceiptSheet &sheet)
{
    // The rent half is always first; the deposit half follows only when a deposit was taken.
    QList<ReceiptHalf> halves{half(sheet, QStringLiteral("租金"), sheet.received)};
    if (sheet.depositTaken)
        halves << half(sheet, QStringLiteral("违章押金"), sheet.deposit);
    return halves;
}

QString VoucherSheet::value(const QString &label) const
{
    // The first exact match wins, inner spaces included. An unknown label and an empty value both
    // come back as an empty string.
    for (const QList<Pair> &line : lines)
        for (const Pair &pair : line)
            if (pair.first == label)
                return pair.second;
    return {};
}

VoucherSheet voucherSheet(const QString &contractNumber)
{
    VoucherSheet sheet;
    sheet.contractNumber = contractNumber.trimmed();
    sheet.printDate = QDate::currentDate();
    const std::optional<RentalRecord> rental = readRental(contractNumber);
    // For an unknown contract the lines are still built, from default records.
    const RentalRecord r = rental.value_or(RentalRecord());
    const std::optional<RenterRow> renter = rental ? readRenter(RenterTable::isMemberKind(r.customerKind), r.customerNumber)
                                                   : std::nullopt;
    const RenterRow c = renter.value_or(RenterRow());
    const VoucherSheet::Pair blank;
    // Each line is padded with blanks to four pairs. The owed rent is the total less the deposit:
    // 500 less 300 gives 200, and a deposit above the total gives a negative figure.
    sheet.lines = {
        {{QStringLiteral("合同号"), r.number}, {QStringLiteral("租赁模式"), r.mode},
         {QStringLiteral("客户编号"), r.customerNumber}, {QStringLiteral("客户类型"), r.customerKind}},
        {{QStringLiteral("登记日期"), r.registerDate.toString(QStringLiteral("yyyy-MM-dd"))}, {QStringLiteral("租赁类型"), r.leaseType},
         {QStringLiteral("姓   名"), c.name}, {QStringLiteral("性   别"), c.sex}},
        {{QStringLiteral("租金总计"), r.rentTotal.toString(0)}, {QStringLiteral("租车时间"), minuteText(r.start)},
         {QStringLiteral("证   件"), c.document}, {QStringLiteral("联系电话"), c.phone}},
        {{QStringLiteral("已交押金"), r.deposit.toString(0)}, {QStringLiteral("还车时间"), minuteText(r.end)},
         {QStringLiteral("证件号码"), c.documentNumber}, blank},
        {{QStringLiteral("拖欠租金"), (r.rentTotal - r.deposit).toString(1)}, {QStringLiteral("经手人"), r.handler},
         {QStringLiteral("电子邮箱"), c.email}, blank},
        {{QStringLiteral("预租车辆"), PlateList::join(r.plates)}, {QStringLiteral("操作员"), r.operatorName}, blank, blank},
        {blank, blank, {QStringLiteral("客户签名"), QString()}, blank},
    };
    return sheet;
}

void previewReceipt(const ReceiptSheet &sheet, QWidget *parent)
{
    Q_UNUSED(sheet)
    Q_UNUSED(parent)
}

void previewVoucher(const VoucherSheet &sheet, QWidget *parent)
{
    Q_UNUSED(sheet)
    Q_UNUSED(parent)
}
