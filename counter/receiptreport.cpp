/*
 * Turns a settled rental into a printed receipt, and a rental on account into a voucher. Both go
 * through a plain sheet of texts first: receiptHalves() and voucherSheet() decide what is said,
 * while receiptReport() and voucherReport() only lay it out with a ReportComposer. Only
 * voucherSheet() looks up rental data, and it can refuse; the layout functions work from the sheet
 * they are given. The preview functions build the report and show it.
 */
#include "receiptreport.h"
#include "formparts.h"
#include "helpers.h"
#include "lookups.h"
#include "money.h"
#include "onaccount.h"
#include "report/conditionprint.h"
#include "report/reportpreview.h"
#include "settlement.h"

#include <QHash>
#include <QtMath>

namespace {

// Fills one half from the sheet; only the purpose and the amount differ between the halves. The
// words are worked out from the same amount text that is printed in figures, so the two cannot
// disagree. The purpose follows the plate list directly, as in the plates and then 租金.
ReceiptHalf half(const ReceiptSheet &sheet, const QString &what, const QString &amount)
{
    ReceiptHalf h;
    h.dateLine = sheet.date.toString(QStringLiteral("yyyy年MM月dd日"));
    h.number = sheet.contractNumber;
    h.receivedOf = PlateList::shown(sheet.plates) + what;
    h.amount = amount;
    h.capitals = capitalamount(Money::fromText(amount).toDouble()) + QStringLiteral("整");
    h.receiver = sheet.operatorName;
    return h;
}

// A text written top to bottom, one character a line.
QString vertical(const QString &text) { return text.split(QString(), Qt::SkipEmptyParts).join(QLatin1Char('\n')); }

// The word 收据 in a starburst frame, drawn with lines so that it needs no picture file.
void receiptStamp(ReportBlock &block, const QPointF &centre)
{
    const int points = 18;
    const double outer = 15.5;
    const double inner = 11.5;
    QPointF previous;
    // The outline has 36 corners, 10 degrees apart, starting straight up because of the quarter
    // turn taken off the angle. Even corners lie on the outer radius and odd ones on the inner,
    // which makes the 18 spikes. The loop runs to 36 inclusive so that the last line returns to
    // corner 0 and closes the star; corner 0 itself only sets the starting point.
    for (int i = 0; i <= 2 * points; ++i) {
        const double angle = M_PI * i / points - M_PI / 2;
        const double radius = i % 2 == 0 ? outer : inner;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i > 0)
            block.line(previous, point, 0.4);
        previous = point;
    }
    block.text(QRectF(centre.x() - 10, centre.y() - 5, 20, 10), QStringLiteral("收据"),
               ReportTextStyle::of(16, true, Qt::AlignCenter), ReportItem::NoFrame, QStringLiteral("stamp"));
}

// The underlined value after a label: as high as the value needs when it wraps.
double valueHeight(const QString &text, const ReportTextStyle &style, double width)
{
    ReportTextStyle wrapped = style;
    wrapped.wrap = true;
    // The height never falls below the 9 of a one-line label, and 2 is added to keep the underline
    // off the text. A measured 5 gives 9, and a measured 14 gives 16.
    return qMax(9.0, ReportComposer::textHeight(text, wrapped, ReportFonts::kai(), width) + 2);
}

// Lays out one half from top to bottom with y as the running position. Each value is measured
// before it is drawn, and its height plus a gap of 4 moves y on, so a wrapped value pushes down
// all that follows. The star and the date line stand at fixed places above and beside this flow.
ReportBlock halfBlock(const ReceiptHalf &half, double width)
{
    const ReportTextStyle label = ReportTextStyle::of(12);
    ReportTextStyle value = ReportTextStyle::of(12, true);
    value.wrap = true;
    const int underline = ReportItem::FrameBottom;
    const double left = 40;
    ReportBlock block;
    receiptStamp(block, QPointF(18, 30));
    block.text(QRectF(left, 4, 90, 9), half.dateLine, ReportTextStyle::of(12, false, Qt::AlignCenter), ReportItem::NoFrame,
               QStringLiteral("date"));
    block.text(QRectF(width - 50, 4, 8, 9), QStringLiteral("字"), label, ReportItem::NoFrame, QStringLiteral("label"));
    block.text(QRectF(width - 42, 4, 42, 9), half.number, value, underline, QStringLiteral("number"));

    // A long plate list or amount in words takes more lines and moves what follows down.
    const double wide = width - left - 26;
    // With three values of one line each, y goes 20, 33, 46, 59. If the first value needs a height
    // of 16 instead of 9, everything after it sits 7 lower.
    double y = 20;
    double h = valueHeight(half.receivedOf, value, wide);
    block.text(QRectF(left, y, 26, 9), QStringLiteral("今 收 到"), label, ReportItem::NoFrame, QStringLiteral("label"));
    block.text(QRectF(left + 26, y, wide, h), half.receivedOf, value, underline, QStringLiteral("receivedOf"));
    y += h + 4;
    const QString amount = QStringLiteral("￥") + half.amount + QStringLiteral("元");
    h = valueHeight(amount, value, wide);
    block.text(QRectF(left, y, 26, 9), QStringLiteral("交    来"), label, ReportItem::NoFrame, QStringLiteral("label"));
    block.text(QRectF(left + 26, y, wide, h), amount, value, underline, QStringLiteral("amount"));
    y += h + 4;
    // The extra label （大写） takes 22 from this value's width. The height must be measured with the
    // same reduced width that is used for drawing, or the last line of a long amount could run
    // past its box.
    h = valueHeight(half.capitals, value, wide - 22);
    block.text(QRectF(left, y, 26, 9), QStringLiteral("人 民 币"), label, ReportItem::NoFrame, QStringLiteral("label"));
    block.text(QRectF(left + 26, y, 22, 9), QStringLiteral("（大写）"), label, ReportItem::NoFrame, QStringLiteral("label"));
    block.text(QRectF(left + 48, y, wide - 22, h), half.capitals, value, underline, QStringLiteral("capitals"));
    y += h + 4;
    block.text(QRectF(left, y, wide + 26, 10), QStringLiteral("￥") + half.amount, ReportTextStyle::of(14, true),
               ReportItem::NoFrame, QStringLiteral("figure"));
    y += 15;
    block.text(QRectF(left, y, 40, 8), QStringLiteral("收 款 单 位"), label, ReportItem::NoFrame, QStringLiteral("label"));
    block.text(QRectF(left, y + 10, 40, 8), QStringLiteral("公       章"), label, ReportItem::NoFrame, QStringLiteral("label"));
    const ReportTextStyle column = ReportTextStyle::of(12, false, Qt::AlignHCenter | Qt::AlignTop);
    block.text(QRectF(left + 56, y - 2, 8, 24), vertical(QStringLiteral("收款人")), column, ReportItem::NoFrame,
               QStringLiteral("label"));
    block.text(QRectF(left + 66, y - 2, 8, 30), vertical(half.receiver), column, ReportItem::NoFrame,
               QStringLiteral("receiver"));
    block.text(QRectF(left + 90, y - 2, 8, 24), vertical(QStringLiteral("交款人")), column, ReportItem::NoFrame,
               QStringLiteral("label"));
    // The payer's column is left empty but keeps its name and place beside its label.
    block.text(QRectF(left + 100, y - 2, 8, 30), QString(), column, ReportItem::NoFrame, QStringLiteral("payer"));
    // The lowest boxes start at y - 2 and are 30 high, so they end at y + 28; the block's height
    // leaves 4 below them. It has to follow y, because wrapped values make the half taller.
    block.height = y + 32;
    return block;
}

// Room for the longest valid value of a voucher's label.
QString widestOf(const QString &label)
{
    // The keys must match the labels in voucherSheet() exactly, including the spaces inside 姓   名.
    // A label not listed here, and the empty label of a blank slot, gives an empty text.
    static const QHash<QString, QString> widest{
        {QStringLiteral("合同号"), ReportWidest::contractNumber()},
        {QStringLiteral("客户编号"), ReportWidest::personNumber()},
        {QStringLiteral("登记日期"), ReportWidest::date()},
        {QStringLiteral("姓   名"), ReportWidest::personName()},
        {QStringLiteral("租车时间"), ReportWidest::dateTime()},
        {QStringLiteral("还车时间"), ReportWidest::dateTime()},
        {QStringLiteral("证件号码"), ReportWidest::idNumber()},
        {QStringLiteral("联系电话"), ReportWidest::phone()},
    };
    return widest.value(label);
}

} // namespace

// The result holds the rent half first and is never empty, even when the received amount is blank.
QList<ReceiptHalf> receiptHalves(const ReceiptSheet &sheet)
{
    QList<ReceiptHalf> halves{half(sheet, QStringLiteral("租金"), sheet.received)};
    if (sheet.depositTaken)
        halves << half(sheet, QStringLiteral("违章押金"), sheet.deposit);
    return halves;
}

// Returns the first match in line order, so a label used twice would hide its later value.
QString VoucherSheet::value(const QString &label) const
{
    for (const QList<Pair> &line : lines)
        for (const Pair &pair : line)
            if (pair.first == label)
                return pair.second;
    return {};
}

// A failed read and a rental that is not there are refused with different texts, and only the
// first carries a cause. Past both checks the record can be used without further tests.
Result<VoucherSheet> voucherSheet(const QString &contractNumber)
{
    const Result<std::optional<RentalRecord>> found = findRental(contractNumber);
    if (!found)
        return Outcome::refused(voucherFailedText(), found.cause());
    if (!found.value())
        return Outcome::refused(voucherMissingText());
    VoucherSheet sheet;
    sheet.contractNumber = contractNumber.trimmed();
    sheet.printDate = QDate::currentDate();
    const RentalRecord &r = *found.value();
    const std::optional<RenterRow> renter = readRenter(RenterTable::isMemberKind(r.customerKind), r.customerNumber);
    // A renter who is not found does not stop the voucher: an empty row stands in, so the name,
    // document and contact slots print without a value.
    const RenterRow c = renter.value_or(RenterRow());
    // What is owed beyond the deposit; a larger deposit is paid back, never a debt below 0.
    const Money owed = OnAccount::outstanding(r);
    // Exactly 0 counts as a debt and prints under 拖欠租金. Below 0 the sign is turned, so an
    // outstanding -200 is handed to the refund text as 200.
    const VoucherSheet::Pair debt = owed < Money() ? VoucherSheet::Pair{OnAccount::refundCaption(), OnAccount::refundText(-owed)}
                                                   : VoucherSheet::Pair{QStringLiteral("拖欠租金"), owed.toString(1)};
    const VoucherSheet::Pair blank;
    // Each line must hold exactly four pairs, with blank filling the unused slots. voucherReport()
    // joins the lines into one list and cuts it into four columns again, so a missing blank would
    // shift every later pair one column to the left.
    sheet.lines = {
        {{QStringLiteral("合同号"), r.number}, {QStringLiteral("租赁模式"), r.mode},
         {QStringLiteral("客户编号"), r.customerNumber}, {QStringLiteral("客户类型"), r.customerKind}},
        {{QStringLiteral("登记日期"), r.registerDate.toString(QStringLiteral("yyyy-MM-dd"))}, {QStringLiteral("租赁类型"), r.leaseType},
         {QStringLiteral("姓   名"), c.name}, {QStringLiteral("性   别"), c.sex}},
        {{QStringLiteral("租金总计"), r.rentTotal.toString(0)}, {QStringLiteral("租车时间"), LeasingText::minute(r.start)},
         {QStringLiteral("证   件"), c.document}, {QStringLiteral("联系电话"), c.phone}},
        {{QStringLiteral("已交押金"), r.deposit.toString(0)}, {QStringLiteral("还车时间"), LeasingText::minute(r.end)},
         {QStringLiteral("证件号码"), c.documentNumber}, blank},
        {debt, {QStringLiteral("经手人"), r.handler},
         {QStringLiteral("电子邮箱"), c.email}, blank},
        {{QStringLiteral("预租车辆"), PlateList::shown(r.plates)}, {QStringLiteral("操作员"), r.operatorName}, blank, blank},
        {blank, blank, {QStringLiteral("客户签名"), QString()}, blank},
    };
    return sheet;
}

ReportDocument receiptReport(const ReceiptSheet &sheet)
{
    ReportComposer composer(QStringLiteral("收据"));
    composer.setSubject(sheet.contractNumber);
    composer.setFontFamily(ReportFonts::kai());
    composer.setPageHeader(QString());
    composer.setPageFooter(false);
    const QList<ReceiptHalf> halves = receiptHalves(sheet);
    for (int i = 0; i < halves.size(); ++i) {
        // The rule and its spaces go only between halves, so a receipt without a deposit has no
        // stray line.
        if (i > 0) {
            composer.addSpace(4);
            composer.addRule(0.3);
            composer.addSpace(4);
        }
        composer.addBlock(halfBlock(halves.at(i), composer.contentWidth()));
    }
    ConditionPrint::add(composer, QStringLiteral("还车车况"), sheet.conditions, true,
        {QStringLiteral("验车人签字："), QStringLiteral("承租方签字：")});
    return composer.finish();
}

ReportDocument voucherReport(const VoucherSheet &sheet)
{
    ReportComposer composer(QStringLiteral("挂帐凭证"));
    composer.setSubject(sheet.contractNumber);
    composer.setFontFamily(ReportFonts::song());
    // Narrow side margins: four columns hold a date and time, an identity number and a phone
    // number with extension at full size.
    composer.setMargins(QMarginsF(10, 12, 10, 12));
    composer.setPageHeader(QStringLiteral("打印日期："), sheet.printDate);
    composer.addTitle(QStringLiteral("挂帐凭证"));
    const double width = composer.contentWidth();
    ReportBlock code;
    // The code is 50 wide and centred: on a content width of 190 it runs from 70 to 120. Its block
    // is 2 higher than the 17 of the code.
    code.barcode(QRectF(width / 2 - 25, 0, 50, 17), sheet.contractNumber, BarcodeType::Code128, 8);
    code.height = 19;
    composer.addBlock(code);
    composer.addSpace(3);

    const ReportTextStyle style = ReportTextStyle::of(10);
    QList<ReportPair> pairs;
    for (const QList<VoucherSheet::Pair> &line : sheet.lines)
        for (const VoucherSheet::Pair &pair : line)
            pairs << ReportPair{pair.first, pair.second, 1, widestOf(pair.first)};
    // The grid is worked out before the heads because they take their edges from it. The same grid
    // is then used for the pairs, which keeps the heads in line with the columns below.
    const PairGrid grid = composer.pairGrid(pairs, 4, 0, style);

    // Each head spans its two columns of pairs.
    ReportBlock heads;
    const ReportTextStyle head = ReportTextStyle::of(12, true, Qt::AlignCenter);
    heads.text(QRectF(0, 0, grid.right(1), 8), QStringLiteral("租赁信息"), head, ReportItem::FrameBottom,
               QStringLiteral("heading"));
    heads.text(QRectF(grid.left.at(2), 0, grid.right(3) - grid.left.at(2), 8), QStringLiteral("客户信息"), head,
               ReportItem::FrameBottom, QStringLiteral("heading"));
    composer.addBlock(heads);
    composer.addSpace(2);
    composer.addPairs(pairs, grid, style);
    return composer.finish();
}

void previewReceipt(const ReceiptSheet &sheet, QWidget *parent) { ReportPreview::preview(receiptReport(sheet), parent); }

void previewVoucher(const VoucherSheet &sheet, QWidget *parent) { ReportPreview::preview(voucherReport(sheet), parent); }
