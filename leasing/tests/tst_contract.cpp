/*
 * Checks the printed contract, receipt and voucher, the two settings forms behind them, and the
 * registration of the leasing commands. Forms are driven through their child widgets, while
 * ScriptedMessages and ScriptedForms record what would have been shown and supply the replies, so
 * no dialog waits for a user. Results are read back from the database, the settings file, or the
 * ReportDocument, whose pages hold items with a role, a text and a rectangle. Order matters inside
 * the tests: steps that rename a table or delete the settings file come at the end, because later
 * reads would fail.
 */
#include "commands.h"
#include "contractfooterdlg.h"
#include "contractreport.h"
#include "datefield.h"
#include "formservice.h"
#include "inifile.h"
#include "rentalentrydlg.h"
#include "leasingcommands.h"
#include "leasingfixture.h"
#include "messages.h"
#include "receiptreport.h"
#include "report/reportpreview.h"
#include "reportgeometry.h"
#include "violationdepositsettingsdlg.h"
#include "violationdeposits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// Qt runs a slot that has a matching _data function once per row added there, so the tests using
// EngineDb::addRows() repeat for the rows it supplies. receiptHalves brings its own table of
// amounts, and commands has no data function and runs once.
class TestContract : public QObject
{
    Q_OBJECT

private slots:
    void footerForm_data() { EngineDb::addRows(); }
    void footerForm();
    void contractReport_data() { EngineDb::addRows(); }
    void contractReport();
    void printedAfterStore_data() { EngineDb::addRows(); }
    void printedAfterStore();
    void receiptHalves_data();
    void receiptHalves();
    void voucher_data() { EngineDb::addRows(); }
    void voucher();
    void longValuesPrintWhole_data() { EngineDb::addRows(); }
    void longValuesPrintWhole();
    void depositSetting_data() { EngineDb::addRows(); }
    void depositSetting();
    void commands();
};

namespace {


// Builds one fixed contract, so that the expected clause texts can be written out literally: two
// plates, 2024-05-01 08:30 to 2024-05-03 20:00, rent 700, deposit 3000. The drivers are left
// unset, which is the case that prints 无. The caller chooses the footer, either read from the
// database or filled by hand.
ContractSheet sheetOf(const ContractFooter &footer)
{
    ContractSheet sheet;
    sheet.contractNumber = QStringLiteral("2024050100012");
    sheet.renter = QStringLiteral("王一");
    sheet.plates = {QStringLiteral("京A1"), QStringLiteral("京A2")};
    sheet.start = QDateTime(QDate(2024, 5, 1), QTime(8, 30));
    sheet.end = QDateTime(QDate(2024, 5, 3), QTime(20, 0));
    sheet.rent = QStringLiteral("700");
    sheet.deposit = QStringLiteral("3000");
    sheet.footer = footer;
    return sheet;
}

// The value printed right of a label, in order of the label's appearances.
QStringList valuesAfter(const ReportDocument &document, const QString &label)
{
    // Relies on a value standing directly after its label in the page's item list. The result has
    // one entry per appearance, so comparing the whole list also checks how often a label is
    // printed: 地    址： gives 北京市 and then an empty string, one for each party. The bound i + 1
    // keeps the lookup inside the page, so a label that ends a page adds nothing.
    QStringList values;
    for (const ReportPage &page : document.pages)
        for (int i = 0; i + 1 < page.items.size(); ++i)
            if (page.items.at(i).role == QStringLiteral("label") && page.items.at(i).text == label)
                values << page.items.at(i + 1).text;
    return values;
}

} // namespace

void TestContract::footerForm()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    {
        // The form is built anew for each stage, because a fresh instance shows what was really
        // stored and not what the previous one still holds in its fields.
        Tfrmcontract form;
        QCOMPARE(form.windowTitle(), QStringLiteral("合同落款设置"));
        QVERIFY(child<QPlainTextEdit>(&form, "lessor")->toPlainText().isEmpty());
        child<QPlainTextEdit>(&form, "lessor")->setPlainText(QStringLiteral("岚拓汽车租赁公司"));
        // Changing a field is enough to put the form into editing; the edit button need not be
        // clicked first.
        QVERIFY(form.isEditing());
        child<QLineEdit>(&form, "phone")->setText(QStringLiteral("010-12345678"));
        child<QPushButton>(&form, "saveButton")->click();
        QCOMPARE(messages.lastText(), QStringLiteral("数据修改成功！"));
        QVERIFY(!form.isEditing());
    }
    QCOMPARE(rowCount(db, QStringLiteral("租赁合同")), 1);
    {
        Tfrmcontract form;
        QCOMPARE(child<QPlainTextEdit>(&form, "lessor")->toPlainText(), QStringLiteral("岚拓汽车租赁公司"));
        // 修改 rereads the row, dropping what was typed.
        child<QLineEdit>(&form, "fax")->setText(QStringLiteral("999"));
        child<QPushButton>(&form, "editButton")->click();
        QVERIFY(child<QLineEdit>(&form, "fax")->text().isEmpty());
        // Typed after the reread, so it survives and is stored, while the phone number from the
        // first save has to come through this second save unchanged.
        child<QLineEdit>(&form, "representative")->setText(QStringLiteral("周七"));
        QVERIFY(form.savefooter());
    }
    // Still one row, now with both changes.
    QCOMPARE(rowCount(db, QStringLiteral("租赁合同")), 1);
    const ContractFooter footer = ContractFooter::read();
    QCOMPARE(footer.phone, QStringLiteral("010-12345678"));
    QCOMPARE(footer.representative, QStringLiteral("周七"));
    // A refused store keeps the input and says so.
    db.exec(QStringLiteral("alter table 租赁合同 rename to 租赁合同_x"));
    // This form is built with its table already renamed, so it must still open and take input
    // before the store is refused.
    Tfrmcontract form;
    child<QLineEdit>(&form, "postcode")->setText(QStringLiteral("100000"));
    QVERIFY(!form.savefooter());
    QCOMPARE(messages.lastText(), QStringLiteral("数据库发生异常，造成存储失败！"));
    QCOMPARE(child<QLineEdit>(&form, "postcode")->text(), QStringLiteral("100000"));
}

void TestContract::contractReport()
{
    ENGINE_DB(db);
    // Without a footer row the lessor's fields print empty.
    ReportDocument bare = ::contractReport(sheetOf(ContractFooter::read()));
    // This is a list with one empty string, not an empty list: the label is still printed once and
    // has an empty value item after it.
    QCOMPARE(valuesAfter(bare, QStringLiteral("出租方：")), QStringList{QString()});

    db.exec(QStringLiteral("insert into 租赁合同 (出租方, 地址, 邮编, 电话, 传真, 授权代表) values (?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("岚拓公司"), QStringLiteral("北京市"), QStringLiteral("100000"), QStringLiteral("010-1"),
             QStringLiteral("010-2"), QStringLiteral("周七")});
    // The leading :: is needed because inside the class the slot contractReport hides the free
    // function of the same name.
    const ReportDocument doc = ::contractReport(sheetOf(ContractFooter::read()));
    QCOMPARE(doc.fontFamily, ReportFonts::song());
    QCOMPARE(doc.pages.size(), 1);
    const QList<ReportItem> codes = doc.pages.first().ofKind(ReportItem::Barcode);
    // The count rules out a second barcode and also protects the calls of first() below from an
    // empty list.
    QCOMPARE(codes.size(), 1);
    QCOMPARE(codes.first().text, QStringLiteral("2024050100012"));
    QCOMPARE(codes.first().barcode, BarcodeType::Code128);
    const QStringList texts = doc.texts();
    QCOMPARE(texts.first(), QStringLiteral("车辆租赁合同"));
    // Saved as PDF under its own number, not a name the next contract would overwrite.
    QCOMPARE(doc.subject, QStringLiteral("2024050100012"));
    QCOMPARE(valuesAfter(doc, QStringLiteral("出租方：")), QStringList{QStringLiteral("岚拓公司")});
    QCOMPARE(valuesAfter(doc, QStringLiteral("承租方：")), QStringList{QStringLiteral("王一")});
    // The clauses are addressed by position from here on, so their number is pinned first: index 0
    // names the vehicles, 1 the period, 2 the drivers and 3 the money.
    const QStringList clauses = doc.pages.first().texts(QStringLiteral("clause"));
    QCOMPARE(clauses.size(), 6);
    QVERIFY(clauses.at(0).contains(QStringLiteral("车牌号为：京A1/京A2的车辆")));
    QVERIFY(clauses.at(1).contains(QStringLiteral("自2024-05-01 08:30起，到2024-05-03 20:00止。")));
    QVERIFY(clauses.at(2).endsWith(QStringLiteral("提供司机：无")));
    QVERIFY(clauses.at(3).contains(QStringLiteral("租金双方商议为700元，承租方首期交纳抵押金3000元。")));
    // The footer: the lessor's column filled in, the lessee's left blank.
    QCOMPARE(valuesAfter(doc, QStringLiteral("出 租 方：")), QStringList{QStringLiteral("岚拓公司")});
    // The extra parentheses keep QCOMPARE from taking the comma inside the braces as a separator
    // of macro arguments. The first value belongs to the lessor, the second to the lessee.
    QCOMPARE(valuesAfter(doc, QStringLiteral("地    址：")), (QStringList{QStringLiteral("北京市"), QString()}));
    QCOMPARE(valuesAfter(doc, QStringLiteral("授权代表：")), (QStringList{QStringLiteral("周七"), QString()}));
    QCOMPARE(valuesAfter(doc, QStringLiteral("承 租 方：")), QStringList{QString()});
    // Just the count is compared, one signing date for each party.
    QCOMPARE(valuesAfter(doc, QStringLiteral("签订日期：")).size(), 2);
    ReportGeometry::checkTextsFit(doc);

    ContractSheet withDrivers = sheetOf(ContractFooter::read());
    // Names arrive with a / after each of them, and the clause has to drop the last one: 张三/李四/ is
    // printed as 张三/李四. A lone / holds no name at all and therefore reads 无, the same as an unset
    // list.
    withDrivers.drivers = QStringLiteral("张三/李四/");
    QVERIFY(contractClauses(withDrivers).at(2).endsWith(QStringLiteral("提供司机：张三/李四")));
    withDrivers.drivers = QStringLiteral("/");
    QVERIFY(contractClauses(withDrivers).at(2).endsWith(QStringLiteral("提供司机：无")));
}

void TestContract::printedAfterStore()
{
    ENGINE_DB(db);
    // At 100 a day, the two days set below give the rent of 200 that the fourth clause is checked
    // for at the end.
    addVehicle(db, TestVehicle(QStringLiteral("京A1")).withDaily(100));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    ScriptedMessages messages;
    Tfrmleasecar form;
    child<QLineEdit>(&form, "customerNumber")->setText(QStringLiteral("00001"));
    form.lookupcustomer();
    // Mode and period are set before the vehicle is added, because the rent is worked out from
    // them.
    child<QComboBox>(&form, "rentMode")->setCurrentText(QStringLiteral("日租"));
    const QDateTime start(QDate::currentDate(), QTime(9, 0));
    child<DateTimeField>(&form, "startTime")->setValue(start);
    child<DateTimeField>(&form, "endTime")->setValue(start.addDays(2));
    form.addrentalcar(QStringLiteral("京A1"));
    QVERIFY(form.rentcars());

    QList<ReportDocument> printed;
    // From here on dialogs go to this handler, which copies the document out of a print preview
    // and reports the dialog as accepted. The cast skips dialogs of other kinds, so the size of
    // printed counts previews alone.
    ScriptedForms forms([&](QDialog *dialog) {
        if (auto *preview = qobject_cast<ReportPreview *>(dialog))
            printed << preview->document();
        return int(QDialog::Accepted);
    });
    child<QPushButton>(&form, "printButton")->click();
    // A footer saved meanwhile is on the second print of the same contract.
    {
        Tfrmcontract footer;
        child<QPlainTextEdit>(&footer, "lessor")->setPlainText(QStringLiteral("新出租方"));
        QVERIFY(footer.savefooter());
    }
    // The second print comes from the same, already stored rental. The lessor differs between the
    // two documents, so the footer must be read for each print and not kept from the first one.
    form.printcontract();
    QCOMPARE(printed.size(), 2);
    for (const ReportDocument &doc : printed)
        QCOMPARE(doc.pages.first().ofKind(ReportItem::Barcode).first().text, form.contractNumber());
    QCOMPARE(valuesAfter(printed.at(0), QStringLiteral("出租方：")), QStringList{QString()});
    QCOMPARE(valuesAfter(printed.at(1), QStringLiteral("出租方：")), QStringList{QStringLiteral("新出租方")});
    // The renter is named at the top; his column of the footer stays blank for his signature.
    QCOMPARE(valuesAfter(printed.at(1), QStringLiteral("承租方：")), QStringList{QStringLiteral("王一")});
    QCOMPARE(valuesAfter(printed.at(1), QStringLiteral("承 租 方：")), QStringList{QString()});
    QVERIFY(printed.at(1).pages.first().texts(QStringLiteral("clause")).at(3).contains(QStringLiteral("商议为200元")));
}

void TestContract::receiptHalves_data()
{
    QTest::addColumn<bool>("depositTaken");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("capitals");
    // The capitals spell each digit with its place, zeros included: 100 becomes 壹佰, 零拾, 零圆 and
    // 1005 becomes 壹仟, 零佰, 零拾, 伍圆, each closed by 整.
    QTest::newRow("rent only") << false << QStringLiteral("100") << QStringLiteral("壹佰零拾零圆整");
    // The received 1005 is spelled out whole in the first half. The deposit of 500 is not
    // subtracted from it and has the second half to itself.
    QTest::newRow("with deposit") << true << QStringLiteral("1005") << QStringLiteral("壹仟零佰零拾伍圆整");
}

void TestContract::receiptHalves()
{
    QFETCH(bool, depositTaken);
    QFETCH(QString, received);
    QFETCH(QString, capitals);
    ReceiptSheet sheet;
    sheet.contractNumber = QStringLiteral("2024050100001");
    // The separator at the end of the list must not reach the paper: 京A1/ has to come out as 京A1租金
    // and, for the deposit, as 京A1违章押金.
    sheet.plates = QStringLiteral("京A1/");
    sheet.received = received;
    sheet.depositTaken = depositTaken;
    sheet.deposit = QStringLiteral("500");
    sheet.operatorName = QStringLiteral("小王");
    sheet.date = QDate(2024, 5, 3);
    // receiptHalves() gives the values and receiptReport() below lays out the same sheet, so one
    // input checks both. The :: reaches the free function past the slot of the same name.
    const QList<ReceiptHalf> halves = ::receiptHalves(sheet);
    QCOMPARE(halves.size(), depositTaken ? 2 : 1);
    QCOMPARE(halves.first().dateLine, QStringLiteral("2024年05月03日"));
    QCOMPARE(halves.first().receivedOf, QStringLiteral("京A1租金"));
    QCOMPARE(halves.first().capitals, capitals);
    const ReportDocument doc = receiptReport(sheet);
    QCOMPARE(doc.fontFamily, ReportFonts::kai());
    // The separating line and the lower half only when the deposit was taken.
    QCOMPARE(doc.pages.first().texts(QStringLiteral("stamp")).size(), depositTaken ? 2 : 1);
    QCOMPARE(doc.texts().contains(QStringLiteral("京A1违章押金")), depositTaken);
    ReportGeometry::checkTextsFit(doc);
    // Guarded because a receipt without deposit has a single half, and at(1) would be out of
    // range.
    if (depositTaken) {
        QCOMPARE(halves.at(1).capitals, QStringLiteral("伍佰零拾零圆整"));
        QCOMPARE(halves.at(1).amount, QStringLiteral("500"));
    }
}

void TestContract::voucher()
{
    ENGINE_DB(db);
    addRenter(db, true, QStringLiteral("M0001"), QStringLiteral("会员甲"));
    const QDateTime start(QDate(2024, 5, 1), QTime(9, 0));
    // A rent of 1100 less the 500 leaves the 600.0 expected under 拖欠租金.
    addRental(db, QStringLiteral("2024050100004"), QStringLiteral("M0001"), QStringLiteral("京A1/京A2/"), start,
              start.addDays(2), 1100, 500, QStringLiteral("挂帐"));
    // Sets the rental's customer type to match the renter, who was added as a member; the sheet
    // has to show this type along with the member's name.
    db.exec(QStringLiteral("update 车辆出租 set 客户类型 = ? where 合同号 = ?"), {QStringLiteral("会员"), QStringLiteral("2024050100004")});
    const Result<VoucherSheet> read = voucherSheet(QStringLiteral("2024050100004"));
    QVERIFY(read.ok());
    const VoucherSheet &sheet = read.value();
    QCOMPARE(sheet.value(QStringLiteral("合同号")), QStringLiteral("2024050100004"));
    QCOMPARE(sheet.value(QStringLiteral("客户类型")), QStringLiteral("会员"));
    // The value is looked up by the caption exactly as written, so the three spaces inside it
    // belong to the key.
    QCOMPARE(sheet.value(QStringLiteral("姓   名")), QStringLiteral("会员甲"));
    QCOMPARE(sheet.value(QStringLiteral("电子邮箱")), QStringLiteral("a@b.cn"));
    QCOMPARE(sheet.value(QStringLiteral("拖欠租金")), QStringLiteral("600.0"));
    QCOMPARE(sheet.value(QStringLiteral("租车时间")), QStringLiteral("2024-05-01 09:00"));
    QCOMPARE(sheet.value(QStringLiteral("预租车辆")), QStringLiteral("京A1/京A2"));
    QCOMPARE(sheet.value(QStringLiteral("操作员")), QStringLiteral("测试员"));
    for (const auto &line : sheet.lines)
        QCOMPARE(line.size(), 4);
    const ReportDocument doc = voucherReport(sheet);
    // Just the beginning is compared, since the date after it changes with the day the test runs.
    QVERIFY(doc.pages.first().texts(QStringLiteral("pageHeader")).first().startsWith(QStringLiteral("打印日期：")));
    QCOMPARE(doc.pages.first().ofKind(ReportItem::Barcode).first().text, QStringLiteral("2024050100004"));

    // A deposit beyond the rent is paid back: printed as such, never as a debt below 0.
    addRental(db, QStringLiteral("2024050100005"), QStringLiteral("M0001"), QStringLiteral("京A1/"), start, start.addDays(1), 400, 1100,
              QStringLiteral("挂帐"));
    // Here 400 less 1100 is -700, so the amount moves to 应退金额 as 700.00 without a sign, and 拖欠租金
    // stays empty.
    const Result<VoucherSheet> refund = voucherSheet(QStringLiteral("2024050100005"));
    QVERIFY(refund.ok());
    QCOMPARE(refund.value().value(QStringLiteral("应退金额")), QStringLiteral("700.00"));
    QVERIFY(refund.value().value(QStringLiteral("拖欠租金")).isEmpty());
    QVERIFY(voucherReport(refund.value()).texts().contains(QStringLiteral("应退金额")));

    // A rental that is gone or cannot be read prints no empty voucher: it says what failed.
    QCOMPARE(voucherSheet(QStringLiteral("2099010100001")).message(), voucherMissingText());
    // Renaming the table makes the read itself fail. The rental asked for next did exist, so its
    // message has to differ from the one for a number that is simply absent.
    db.exec(QStringLiteral("alter table 车辆出租 rename to 车辆出租_x"));
    QCOMPARE(voucherSheet(QStringLiteral("2024050100004")).message(), voucherFailedText());
}

void TestContract::longValuesPrintWhole()
{
    ENGINE_DB(db);
    // The longest valid values: a contract number whose day ran past 99999, an 18-character
    // identity number, a phone number with extension; and texts longer than any field.
    const QString number = QStringLiteral("20240501123456");
    const QString id = QStringLiteral("44030519800203123X");
    const QString phone = QStringLiteral("0755-83456789-888");
    // Twelve plates from 粤B10001 to 粤B10012, seven characters each, make a list of 96 characters
    // together with their separators.
    QStringList plates;
    for (int i = 1; i <= 12; ++i)
        plates << QStringLiteral("粤B%1").arg(10000 + i);
    const QString plateList = plates.join(QLatin1Char('/')) + QLatin1Char('/');
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("阿卜杜热合曼·买买提明"));
    // The update has no where clause, so it would also overwrite other customers if some were
    // added before it.
    db.exec(QStringLiteral("update 客户档案 set 证件号码 = ?, 联系电话 = ?, 电子信箱 = ?"),
            {id, phone, QStringLiteral("zhang.sanfeng.customer.service@example.com.cn")});
    const QDateTime start(QDate(2024, 5, 1), QTime(9, 0));
    // Thirty days after 2024-05-01 09:00 is 2024-05-31 09:00, one of the texts looked for below.
    addRental(db, number, QStringLiteral("00001"), plateList, start, start.addDays(30), 123456.5, 99999, QStringLiteral("挂帐"));

    const ReportDocument voucher = voucherReport(voucherSheet(number).value());
    ReportGeometry::checkTextsFit(voucher);
    for (const QString &whole : {number, id, phone, QStringLiteral("2024-05-31 09:00")}) {
        // A value that was cut off would not be found here. QVERIFY2 then names it and keeps
        // first() off an empty list, and the point size shows that the value was not shrunk to
        // fit.
        const QList<ReportItem> items = ReportGeometry::itemsWithText(voucher, whole);
        QVERIFY2(!items.isEmpty(), qPrintable(whole));
        QCOMPARE(items.first().style.pointSize, 10.0);
    }
    // The heads stand over their two columns each.
    const QList<ReportItem> heads = voucher.pages.first().withRole(QStringLiteral("heading"));
    const QList<ReportItem> labels = voucher.pages.first().withRole(QStringLiteral("label"));
    // Labels 0 and 1 lie under the first heading, so label 2 opens the columns of the second one
    // and must share its left edge.
    QCOMPARE(heads.at(1).rect.left(), labels.at(2).rect.left());

    ReceiptSheet sheet;
    sheet.contractNumber = number;
    sheet.plates = plateList;
    sheet.received = QStringLiteral("123456.5");
    sheet.depositTaken = true;
    sheet.deposit = QStringLiteral("99999");
    sheet.operatorName = QStringLiteral("欧阳小明");
    sheet.date = QDate(2024, 5, 31);
    const ReportDocument receipt = receiptReport(sheet);
    ReportGeometry::checkTextsFit(receipt);
    const QList<ReportItem> numbers = receipt.pages.first().withRole(QStringLiteral("number"));
    // The deposit is taken, so the receipt has two halves and the contract number stands once in
    // each.
    QCOMPARE(numbers.size(), 2);
    QCOMPARE(numbers.first().style.pointSize, 12.0);
    // The plate list wraps at full size and moves what follows down.
    const ReportItem receivedOf = receipt.pages.first().withRole(QStringLiteral("receivedOf")).first();
    QCOMPARE(receivedOf.style.pointSize, 12.0);
    QVERIFY(receivedOf.rect.height() > 9);
    QVERIFY(receipt.pages.first().withRole(QStringLiteral("amount")).first().rect.top() >= receivedOf.rect.bottom());

    // The footer is filled by hand and not read from 租赁合同, so the layout can be tried with long
    // lessor data without storing a row.
    ContractFooter footer;
    footer.lessor = QStringLiteral("深圳市岚拓汽车租赁服务有限公司南山科技园营业部");
    footer.address = QStringLiteral("广东省深圳市南山区粤海街道科技园南区高新南一道").repeated(2);
    footer.postcode = QStringLiteral("518057");
    footer.phone = phone;
    footer.fax = phone;
    footer.representative = QStringLiteral("阿卜杜热合曼·买买提明");
    ContractSheet contract = sheetOf(footer);
    contract.contractNumber = number;
    contract.plates = plates;
    contract.drivers = QStringLiteral("张三/李四/王五/赵六/");
    ReportGeometry::checkTextsFit(::contractReport(contract));
}

void TestContract::depositSetting()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    // The forms write to the same settings, so reading through this reference shows what was
    // stored and not what a form still displays.
    TIniIo &ini = Session::ini();
    {
        // Missing keys: off, and the amount as -1.
        TfrmSet_PF form;
        QCOMPARE(form.windowTitle(), QStringLiteral("设置为违章押金"));
        QVERIFY(!child<QCheckBox>(&form, "pflag")->isChecked());
        QCOMPARE(child<QLineEdit>(&form, "pfm")->text(), QStringLiteral("-1"));
        QVERIFY(!child<QLineEdit>(&form, "pfm")->isEnabled());
        // Ticking the box is what opens the amount for input.
        child<QCheckBox>(&form, "pflag")->setChecked(true);
        QVERIFY(child<QLineEdit>(&form, "pfm")->isEnabled());
        child<QLineEdit>(&form, "pfm")->setText(QStringLiteral("300"));
        // 取消 writes nothing.
        child<QPushButton>(&form, "cancelButton")->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }
    QVERIFY(!ini.readBool(QStringLiteral("SYS"), QStringLiteral("PFLAG")).value());
    {
        TfrmSet_PF form;
        // The days before an untouched deposit is marked refundable: 30 when never set.
        QCOMPARE(child<QLineEdit>(&form, "pfdays")->text(), QStringLiteral("30"));
        child<QCheckBox>(&form, "pflag")->setChecked(true);
        child<QLineEdit>(&form, "pfm")->setText(QStringLiteral("300"));
        // Days that are not a count are refused and nothing is written.
        child<QLineEdit>(&form, "pfdays")->setText(QStringLiteral("abc"));
        child<QPushButton>(&form, "okButton")->click();
        QCOMPARE(messages.lastText(), QStringLiteral("可退还天数必须是不小于0的整数，请您重新输入！"));
        QCOMPARE(form.result(), 0);
        // The box was ticked and the amount of 300 was valid, so a flag that is still off shows
        // that the days are checked before anything is written.
        QVERIFY(!ini.readBool(QStringLiteral("SYS"), QStringLiteral("PFLAG")).value());
        // The refused form is corrected and confirmed without entering the rest again, so the
        // amount of 300 typed earlier must still be there to be stored.
        child<QLineEdit>(&form, "pfdays")->setText(QStringLiteral("45"));
        child<QPushButton>(&form, "okButton")->click();
        QCOMPARE(messages.lastText(), QStringLiteral("设置成功!"));
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }
    QVERIFY(ini.readBool(QStringLiteral("SYS"), QStringLiteral("PFLAG")).value());
    QCOMPARE(ini.readFloat(QStringLiteral("SYS"), QStringLiteral("PFM")).value(), 300.0);
    QCOMPARE(ini.readInteger(QStringLiteral("SYS"), QStringLiteral("PFDAYS")).value(), 45);
    QCOMPARE(ViolationDeposits::refundableDays(), 45);
    {
        // Switched off, the amount is still written.
        TfrmSet_PF form;
        // The number stored as 300.0 is shown without decimals.
        QCOMPARE(child<QLineEdit>(&form, "pfm")->text(), QStringLiteral("300"));
        // The amount is changed before the box is cleared, as a user could not type into the field
        // once it is disabled.
        child<QLineEdit>(&form, "pfm")->setText(QStringLiteral("150"));
        child<QCheckBox>(&form, "pflag")->setChecked(false);
        QVERIFY(!child<QLineEdit>(&form, "pfm")->isEnabled());
        form.savesetting();
    }
    QVERIFY(!ini.readBool(QStringLiteral("SYS"), QStringLiteral("PFLAG")).value());
    QCOMPARE(ini.readFloat(QStringLiteral("SYS"), QStringLiteral("PFM")).value(), 150.0);

    // A configuration that cannot be reached is said, and the form stays open with its input.
    QVERIFY(QFile::remove(ini.IniFilePath()));
    messages.clear();
    TfrmSet_PF form;
    // The form must really be shown, otherwise isVisible() below would be false whether or not the
    // form closed itself. The messages were cleared before, so the one found next comes from
    // opening this form.
    form.show();
    QCOMPARE(messages.texts(), QStringList{TIniIo::missingFileText()});
    child<QCheckBox>(&form, "pflag")->setChecked(true);
    child<QLineEdit>(&form, "pfm")->setText(QStringLiteral("200"));
    child<QPushButton>(&form, "okButton")->click();
    QCOMPARE(messages.lastText(), TIniIo::missingFileText());
    QCOMPARE(messages.lastKind(), Messages::Error);
    QVERIFY(form.isVisible());
    QCOMPARE(child<QLineEdit>(&form, "pfm")->text(), QStringLiteral("200"));
}

void TestContract::commands()
{
    // Has to run before the lookups below, which search the registered captions.
    registerLeasingCommands();
    for (const QString &caption : {QStringLiteral("车辆出租"), QStringLiteral("还车结算"), QStringLiteral("合同设置"),
                                   QStringLiteral("违章押金设置")})
        QVERIFY2(Commands::has(caption), qPrintable(caption));
    // The opener shows its form through the form service; without a configuration (none is
    // set up here) the form says so and opens all the same.
    ScriptedMessages messages;
    QString opened;
    // The handler takes the user's place: it notes the title and answers Rejected, so the form is
    // dismissed without input.
    ScriptedForms forms([&](QDialog *dialog) {
        opened = dialog->windowTitle();
        return int(QDialog::Rejected);
    });
    Commands::find(QStringLiteral("违章押金设置"))(nullptr);
    QCOMPARE(opened, QStringLiteral("设置为违章押金"));
    QCOMPARE(messages.texts(), QStringList{TIniIo::missingFileText()});
}

// QTEST_MAIN supplies main() and the application object that the widgets need. The .moc include
// after it must stay, because a class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestContract)
#include "tst_contract.moc"
