/*
 * Composes the printable rental contract from a ContractSheet that the caller has filled
 * completely, so nothing here reads the form or the database. The composer takes its parts in
 * print order: heading with barcode, parties, numbered clauses, signature columns and the
 * vehicles' condition. finish() then yields the document that previewContract() shows. Amounts
 * arrive as text and are printed unchanged, so rounding is settled before the sheet gets here.
 */
#include "contractreport.h"
#include "formparts.h"
#include "helpers.h"
#include "report/conditionprint.h"
#include "report/reportpreview.h"

QStringList contractClauses(const ContractSheet &sheet)
{
    // The braces build the list in print order, and each number is part of its text, so inserting
    // or moving a clause means renumbering by hand. A driver list that splits into no names prints
    // "无", which keeps clause 3 from ending in a blank.
    return {
        QStringLiteral("1、出租方根据承租方的需求，同意将车牌号为：") + PlateList::shown(sheet.plates)
            + QStringLiteral("的车辆租赁给承租方使用。承租方按出租方提供的车辆交验单原件检查车辆，确认附件与原件记录一致，同意按"
                             "本合同条款租用车辆。"),
        QStringLiteral("2、双方预定租赁车辆的租赁期限自") + LeasingText::minute(sheet.start) + QStringLiteral("起，到") + LeasingText::minute(sheet.end)
            + QStringLiteral("止。承租方必须在双方约定租赁期限内交还所租车辆。"),
        QStringLiteral("3、应承租方需求，出租方为其提供司机：")
            + (PlateList::split(sheet.drivers).isEmpty() ? QStringLiteral("无") : PlateList::shown(sheet.drivers)),
        QStringLiteral("4、本合同租赁车辆的租金双方商议为") + sheet.rent + QStringLiteral("元，承租方首期交纳抵押金") + sheet.deposit
            + QStringLiteral("元。首期抵押金一次付清本合同。到期时，承租方完好将车辆交还出租方，且核定无拖欠租金、不需要按本合同加收租金及其他赔偿金的"
                             "情况下，出租方将押金退还承租方；如果承租方需要继续租用车辆，需在原租赁合同期满前三天，将车辆开到出"
                             "租方检查，办理续租手续。"),
        QStringLiteral("5、其它未尽事项，由双方协商，另订附件。"),
        QStringLiteral("6、本合同从签署之日起生效，至承租方还车结算后截止。合同正本一式2份，出租方与承租方各执一份，合同签"
                       "字盖章后生效。"),
    };
}

ReportDocument contractReport(const ContractSheet &sheet)
{
    ReportComposer composer(QStringLiteral("车辆租赁合同"));
    composer.setSubject(sheet.contractNumber);
    composer.setFontFamily(ReportFonts::song());
    composer.setPageHeader(QString());
    const double width = composer.contentWidth();
    const ReportTextStyle body = ReportTextStyle::of(11);

    ReportBlock head;
    // The label and barcode share the right edge: the label runs from width - 66 to width - 44,
    // where the 44 wide barcode begins. The title spans the full width from 6 to 18, so the block
    // height of 21 covers it and the 17 high barcode.
    head.text(QRectF(0, 6, width, 12), QStringLiteral("车辆租赁合同"), ReportTextStyle::of(20, true, Qt::AlignCenter),
              ReportItem::NoFrame, QStringLiteral("title"));
    head.text(QRectF(width - 66, 0, 22, 8), QStringLiteral("合同编号："), ReportTextStyle::of(10), ReportItem::NoFrame,
              QStringLiteral("label"));
    head.barcode(QRectF(width - 44, 0, 44, 17), sheet.contractNumber, BarcodeType::Code128, 8);
    head.height = 21;
    composer.addBlock(head);
    composer.addSpace(4);

    composer.addPairs({{QStringLiteral("出租方："), sheet.footer.lessor}, {QStringLiteral("承租方："), sheet.renter}}, 1, 20, body);
    composer.addSpace(3);
    composer.addText(QStringLiteral("为明确双方权益和义务，经出租方与承租方协商，同意签订租车合同，具体条款如下："), body);
    for (const QString &clause : contractClauses(sheet)) {
        composer.addSpace(1.5);
        composer.addText(clause, body, QStringLiteral("clause"));
    }
    composer.addSpace(12);

    // The lessor's column is filled in, the lessee's is left for handwriting (his signature).
    const QString signingDate = QStringLiteral("        年    月    日");
    const ContractFooter &f = sheet.footer;
    // Pairs alternate between lessor and lessee, so each printed line needs two entries. Leaving
    // one out would shift the later entries into the other party's column.
    composer.addPairs({{QStringLiteral("出 租 方："), f.lessor}, {QStringLiteral("承 租 方："), QString()},
                       {QStringLiteral("地    址："), f.address}, {QStringLiteral("地    址："), QString()},
                       {QStringLiteral("邮    编："), f.postcode}, {QStringLiteral("邮    编："), QString()},
                       {QStringLiteral("电    话："), f.phone}, {QStringLiteral("电    话："), QString()},
                       {QStringLiteral("传    真："), f.fax}, {QStringLiteral("传    真："), QString()},
                       {QStringLiteral("授权代表："), f.representative}, {QStringLiteral("授权代表："), QString()},
                       {QStringLiteral("签订日期："), signingDate}, {QStringLiteral("签订日期："), signingDate},
                       {QStringLiteral("章    印："), QString()}, {QStringLiteral("章    印："), QString()}},
                      2, 24, body);
    // The hand-over condition follows the contract's own signatures and therefore brings two
    // signature captions of its own.
    ConditionPrint::add(composer, QStringLiteral("车辆交接车况"), sheet.conditions, false,
        {QStringLiteral("交车人签字："), QStringLiteral("承租方签字：")});
    return composer.finish();
}

void previewContract(const ContractSheet &sheet, QWidget *parent) { ReportPreview::preview(contractReport(sheet), parent); }
