/*
 * Exercises reports from layout to output: lists and records built from queries, fields placed by
 * hand, barcodes, the saved PDF and the preview dialog. Most tests build a ReportDocument with
 * ReportBuilder or ReportComposer and inspect its pages by role, kind and text, so a layout is
 * checked without drawing it. Output is checked by saving a PDF and reading it back with the
 * external program pdftotext. The preview tests act inside the dialog through a ScriptedForms
 * callback, and the one that replaces the export folder and the file name question clears both
 * again.
 */
#include "enginedb.h"
#include "excelio.h"
#include "reportgeometry.h"
#include "formservice.h"
#include "messages.h"
#include "report/barcode.h"
#include "report/report.h"
#include "report/reportbuilder.h"
#include "report/reportpreview.h"
#include "report/reportrenderer.h"
#include "session.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QScreen>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The text of a PDF as pdftotext reads it. Qt's PDF writer names a glyph that the font shares
// between a radical and an ideograph (车 and ⻋) by the radical, so the radicals are read back
// as the characters they stand for.
QString pdfText(const QString &file)
{
    QProcess pdftotext;
    // The last argument, a dash, sends the text to standard output, from where it is read below,
    // instead of into a file beside the PDF.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    // The result of the wait is not looked at. If the program cannot start or takes longer than
    // thirty seconds, the text is empty or cut short, and the caller's search for its words fails.
    pdftotext.waitForFinished(30000);
    QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Compatibility normalization turns a Kangxi radical into one ordinary character, so it can be
    // replaced in place without changing the length of the text.
    for (QChar &c : text)
        if (c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF) // Kangxi radicals
            c = QString(c).normalized(QString::NormalizationForm_KC).at(0);
    // These radicals lie outside the range handled above and are translated by position: the
    // character at index i of the first string becomes the one at index i of the second. Both
    // strings must keep the same length and order, so a new radical needs its partner at the same
    // place.
    static const QString radicals = QStringLiteral("⻄⻅⻆⻈⻉⻋⻏⻐⻓⻔⻗⻘⻙⻚⻛⻜⻝⻠⻡⻢⻣⻤⻥⻦⻧⻨⻩⻪⻬⻮⻰⻳");
    static const QString ideographs = QStringLiteral("西见角讠贝车阝钅长门雨青韦页风飞食饣首马骨鬼鱼鸟卤麦黄黾齐齿龙龟");
    for (int i = 0; i < radicals.size(); ++i)
        text.replace(radicals.at(i), ideographs.at(i));
    return text;
}

// Every item lies on its page, and nothing of the content runs into the footer.
void checkInsidePages(const ReportDocument &document)
{
    const QRectF page(QPointF(0, 0), document.pageSizeMm());
    // The footer's band is the 6 mm above the bottom margin. On a page 297 mm high with a bottom
    // margin of 12 mm, content has to end at 279 mm.
    const double footerTop = page.height() - document.margins.bottom() - 6;
    for (const ReportPage &p : document.pages)
        for (const ReportItem &item : p.items) {
            // A rectangle with negative width or height would have its edges swapped; normalizing
            // puts left before right and top before bottom, so the comparisons hold.
            const QRectF rect = item.rect.normalized();
            // A failed check here marks the running test as failed but returns only from this
            // helper, so the caller goes on with its next statement. The message names the item by
            // role and text.
            QVERIFY2(rect.left() >= 0 && rect.top() >= 0 && rect.right() <= page.width() && rect.bottom() <= page.height(),
                     qPrintable(item.role + item.text));
            // The footer itself lies in the band and is exempt. The 0.01 mm absorbs rounding in
            // the layout arithmetic.
            if (item.role != QLatin1String("pageFooter"))
                QVERIFY2(item.rect.normalized().bottom() <= footerTop + 0.01, qPrintable(item.role + item.text));
        }
}

// Adds the plates 京A001, 京A002 and so on, padded to three digits so that sorting them as text
// gives numeric order up to 999. The deposit is 1000.5 plus the running number, which gives sums
// that can be worked out by hand. Only the first car has a remark, 5 characters repeated 12 times,
// so a single row is forced to wrap.
void addVehicles(const EngineDb &db, int count)
{
    for (int i = 1; i <= count; ++i)
        db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 租车押金, 下次验车, 备注) values (?, ?, ?, ?)"),
                {QStringLiteral("京A%1").arg(i, 3, 10, QLatin1Char('0')), 1000.5 + i, Session::bast().dateValue(QDate(2025, 3, 1)),
                 i == 1 ? QStringLiteral("备注很长，") .repeated(12) : QString()});
}

} // namespace

// The slots run in the order declared, so a missing font is reported before the tests whose
// results depend on measured text.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void fontsInstalled();
    void listReportFlowsOverPages_data() { EngineDb::addRows(); }
    void listReportFlowsOverPages();
    void listReportOptions_data() { EngineDb::addRows(); }
    void listReportOptions();
    void valueTexts();
    void barcodes_data();
    void barcodes();
    void blocksPairsAndPictures();
    void recordReport_data() { EngineDb::addRows(); }
    void recordReport();
    void pairsFitTheirValues_data();
    void pairsFitTheirValues();
    void fixedFieldsShrinkOrWrap();
    void pdfHoldsTheText();
    void previewShowsEveryPage();
    void previewOpensReadable();
};

void TestReport::fontsInstalled()
{
    // Were one of these families absent, Qt would quietly take another font, and the widths, line
    // breaks and page counts expected further down would shift.
    const QStringList families = QFontDatabase::families();
    QVERIFY(families.contains(ReportFonts::sans()));
    QVERIFY(families.contains(ReportFonts::song()));
    QVERIFY(families.contains(ReportFonts::kai()));
}

void TestReport::listReportFlowsOverPages()
{
    ENGINE_DB(db);
    addVehicles(db, 60);
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("select 车牌号, 租车押金, 下次验车, 备注 from 车辆档案 order by 车牌号"), Session::db());
    // A column names a field of the query. The deposit also gets its own heading, two decimals and
    // a sum; the others are headed by their field name.
    const ReportDocument report = ReportBuilder::listReport(
        QStringLiteral("车辆档案"), &model,
        {{QStringLiteral("车牌号")}, {QStringLiteral("租车押金"), QStringLiteral("押金"), 2, true}, {QStringLiteral("下次验车")},
         {QStringLiteral("备注")}});

    // The number of pages is left open because it depends on row heights; what matters is that the
    // list runs over at least one page break. The title belongs to the first page alone.
    QVERIFY(report.pages.size() >= 2);
    QCOMPARE(report.pages.first().texts(QStringLiteral("title")), QStringList{QStringLiteral("车辆档案")});
    QVERIFY(report.pages.last().texts(QStringLiteral("title")).isEmpty());
    const QString date = QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList plates;
    for (int i = 0; i < report.pages.size(); ++i) {
        const ReportPage &page = report.pages.at(i);
        QCOMPARE(page.texts(QStringLiteral("pageHeader")), QStringList{date});
        QCOMPARE(page.texts(QStringLiteral("pageFooter")), QStringList{QStringLiteral("第%1页").arg(i + 1)});
        // The headings start every page again.
        QCOMPARE(page.texts(QStringLiteral("heading")),
                 (QStringList{QStringLiteral("车牌号"), QStringLiteral("押金"), QStringLiteral("下次验车"), QStringLiteral("备注")}));
        // Cells come row by row with four to a row, so indexes 0, 4, 8 and so on are the plates.
        const QStringList cells = page.texts(QStringLiteral("cell"));
        for (int c = 0; c < cells.size(); c += 4)
            plates << cells.at(c);
        if (i == 0) {
            // The first car has 1000.5 + 1 = 1001.5, written with two decimals.
            QCOMPARE(cells.at(1), QStringLiteral("1001.50"));
            QCOMPARE(cells.at(2), QStringLiteral("2025-03-01"));
        }
    }
    // Collected over the pages, the count reveals a row lost or printed twice at a page break; the
    // first and last plate confirm the order.
    QCOMPARE(plates.size(), 60);
    QCOMPARE(plates.first(), QStringLiteral("京A001"));
    QCOMPARE(plates.last(), QStringLiteral("京A060"));
    // Sum of 1000.5 + i for i = 1..60.
    QCOMPARE(report.pages.last().texts(QStringLiteral("sum")),
             (QStringList{QStringLiteral("合计"), QStringLiteral("61860.00"), QString(), QString()}));
    // The long remark wraps: its row is taller than the others.
    const QList<ReportItem> cells = report.pages.first().withRole(QStringLiteral("cell"));
    // Index 3 is the remark of the first row and index 7 the empty remark of the second. The
    // difference of 3 mm makes sure that extra lines, not rounding, cause the height.
    QVERIFY(cells.at(3).rect.height() > cells.at(7).rect.height() + 3);
    // The mask leaves only the horizontal flag in question, so a vertical alignment set as well
    // does not disturb the comparison.
    QCOMPARE(cells.at(1).style.alignment & Qt::AlignRight, Qt::AlignRight);
    checkInsidePages(report);
}

void TestReport::listReportOptions()
{
    ENGINE_DB(db);
    addVehicles(db, 3);
    db.exec(QStringLiteral("insert into 违章押金 (合同编号, 交纳金额, 已处理) values ('2024050100001', 200, ?)"), {true});
    db.exec(QStringLiteral("insert into 违章押金 (合同编号, 交纳金额, 已处理) values ('2024050100002', 300, ?)"), {false});
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("select 合同编号, 交纳金额, 已处理 from 违章押金 order by 合同编号"), Session::db());
    ListReportOptions options;
    options.dateLabel = QStringLiteral("打印时间：");
    // With the footer switched off the page must hold no item of that role, while the page header
    // still appears, now with the other label.
    options.pageFooter = false;
    ReportColumn done{QStringLiteral("已处理")};
    // The flag turns the stored truth value into 是 or 否; the two rows inserted above cover one
    // case each.
    done.yesNo = true;
    const ReportDocument report = ReportBuilder::listReport(
        QStringLiteral("违章押金明细"), &model, {{QStringLiteral("合同编号")}, {QStringLiteral("交纳金额"), {}, 0}, done}, options);
    QCOMPARE(report.pages.size(), 1);
    QVERIFY(report.pages.first().withRole(QStringLiteral("pageFooter")).isEmpty());
    QVERIFY(report.pages.first().texts(QStringLiteral("pageHeader")).first().startsWith(QStringLiteral("打印时间：")));
    QCOMPARE(report.pages.first().texts(QStringLiteral("cell")),
             (QStringList{QStringLiteral("2024050100001"), QStringLiteral("200"), QStringLiteral("是"),
                          QStringLiteral("2024050100002"), QStringLiteral("300"), QStringLiteral("否")}));
    // No column asked for a sum, so the whole sum row is left out rather than printed empty.
    QVERIFY(report.pages.first().withRole(QStringLiteral("sum")).isEmpty());

    // Every column by default; more than eight turn the page.
    model.setQuery(QStringLiteral("select * from 车辆档案"), Session::db());
    const ReportDocument wide = ReportBuilder::listReport(QStringLiteral("车辆"), &model);
    QCOMPARE(wide.orientation, QPageLayout::Landscape);
    // Without a column list the headings follow the query, so the expected number is taken from
    // the model and stays right when the table gains a column.
    QCOMPARE(wide.pages.first().withRole(QStringLiteral("heading")).size(), model.columnCount());
    checkInsidePages(wide);
}

void TestReport::valueTexts()
{
    QCOMPARE(ReportBuilder::text(QVariant()), QString());
    QCOMPARE(ReportBuilder::text(QDate(2024, 5, 1)), QStringLiteral("2024-05-01"));
    QCOMPARE(ReportBuilder::text(QDateTime(QDate(2024, 5, 1), QTime(9, 5, 30))), QStringLiteral("2024-05-01 09:05"));
    // A text that has the form of a date and time is treated like a real one and loses its seconds
    // too.
    QCOMPARE(ReportBuilder::text(QStringLiteral("2024-05-01 09:05:30")), QStringLiteral("2024-05-01 09:05"));
    QCOMPARE(ReportBuilder::text(1234.5, 2), QStringLiteral("1234.50"));
    // With a number of decimals given, a numeric text is converted and rounded: 1234.56 becomes
    // 1234.6.
    QCOMPARE(ReportBuilder::text(QStringLiteral("1234.56"), 1), QStringLiteral("1234.6"));
    QCOMPARE(ReportBuilder::text(12.0), QStringLiteral("12"));
    // With no decimals given, a text of digits is left alone. Read as a number, 00012 would lose
    // its leading zeros and no longer be the same identifier.
    QCOMPARE(ReportBuilder::text(QStringLiteral("00012")), QStringLiteral("00012"));
    QCOMPARE(ReportBuilder::text(1, -1, true), QStringLiteral("是"));
    // A real boolean becomes 是 or 否 without the flag, whereas the 1 in the line before needs it.
    QCOMPARE(ReportBuilder::text(false), QStringLiteral("否"));
}

void TestReport::barcodes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("encoded");
    // Code 39's check character is the sum of the character values modulo 43: 15 is F.
    QTest::newRow("code 39") << int(BarcodeType::Code39) << QStringLiteral("2024050100001") << QStringLiteral("*2024050100001F*");
    // For Code 128 the encoded text is the bare payload; nothing is added to it for start, stop or
    // check symbols.
    QTest::newRow("code 128") << int(BarcodeType::Code128) << QStringLiteral("2024050100001") << QStringLiteral("2024050100001");
}

void TestReport::barcodes()
{
    QFETCH(int, type);
    QFETCH(QString, payload);
    QFETCH(QString, encoded);
    const BarcodeSymbol symbol = BarcodeSymbol::encode(payload, BarcodeType(type));
    QVERIFY2(symbol.ok, qPrintable(symbol.error));
    QCOMPARE(symbol.encodedText, encoded);
    // Quiet zones of ten narrow bars on either side.
    double narrow = symbol.size.width();
    double first = symbol.size.width();
    double last = 0;
    for (const QRectF &bar : symbol.bars) {
        narrow = qMin(narrow, bar.width());
        first = qMin(first, bar.left());
        last = qMax(last, bar.right());
    }
    // If the thinnest bar were 0.25 wide, at least 2.5 would have to stay free on each side, less
    // the small tolerance.
    QVERIFY(first >= 10 * narrow - 0.01);
    QVERIFY(symbol.size.width() - last >= 10 * narrow - 0.01);

    // A barcode item carries its payload, which is printed under the bars.
    ReportBlock block;
    block.barcode(QRectF(0, 0, 60, 15), payload, BarcodeType(type));
    // The number under the bars is part of the barcode item, not a text item of its own, so the
    // block holds one item.
    QCOMPARE(block.items.size(), 1);
    QCOMPARE(block.items.first().kind, ReportItem::Barcode);
    QCOMPARE(block.items.first().text, payload);
    // The block is as high as its contents reach: the field starts at 0 and is 15 high.
    QCOMPARE(block.height, 15.0);

    // Neither code can represent Chinese characters, so encoding has to report failure instead of
    // giving a symbol.
    QVERIFY(!BarcodeSymbol::encode(QStringLiteral("合同"), BarcodeType(type)).ok);
}

void TestReport::blocksPairsAndPictures()
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("car.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(photo));

    ReportComposer composer(QStringLiteral("挂帐凭证"));
    composer.setFontFamily(ReportFonts::song());
    composer.addTitle(QStringLiteral("挂帐凭证"));
    const double afterTitle = composer.cursor();
    // The 2 after the remark makes it span both columns of the grid. Its 150 characters cannot fit
    // on one line there, so its row has to grow.
    composer.addPairs({{QStringLiteral("合同号"), QStringLiteral("2024050100001")},
                       {QStringLiteral("租赁模式"), QStringLiteral("日租")},
                       {QStringLiteral("备   注"), QStringLiteral("很长的备注").repeated(30), 2}},
                      2, 20, ReportTextStyle::of(10), true);
    QVERIFY(composer.cursor() > afterTitle + 12);
    ReportBlock block;
    QVERIFY(block.picture(QRectF(0, 0, 30, 20), photo));
    // A missing file and an empty path both make picture() return false and leave no item behind,
    // which is why the page is expected to hold exactly one picture below.
    QVERIFY(!block.picture(QRectF(40, 0, 30, 20), dir.filePath(QStringLiteral("missing.png"))));
    QVERIFY(!block.picture(QRectF(80, 0, 30, 20), QString()));
    block.barcode(QRectF(120, 0, 50, 15), QStringLiteral("2024050100001"), BarcodeType::Code128);
    composer.addBlock(block);
    // A long paragraph wraps and pushes what follows down.
    const double beforeText = composer.cursor();
    composer.addText(QStringLiteral("为明确双方权益和义务，经出租方与承租方协商，同意签订租车合同。").repeated(6));
    // The yardstick is the height of a single character at the same font, so the paragraph must
    // take more than two such lines.
    QVERIFY(composer.cursor() - beforeText > 2 * ReportComposer::textHeight(QStringLiteral("x"), {}, ReportFonts::song(), 100));
    const ReportDocument report = composer.finish();

    QCOMPARE(report.fontFamily, ReportFonts::song());
    const ReportPage &page = report.pages.first();
    QCOMPARE(page.texts(QStringLiteral("label")),
             (QStringList{QStringLiteral("合同号"), QStringLiteral("租赁模式"), QStringLiteral("备   注")}));
    QCOMPARE(page.texts(QStringLiteral("value")).first(), QStringLiteral("2024050100001"));
    // Values keep the order in which the pairs were given: contract number at 0, rental mode at 1,
    // remark at 2.
    const QList<ReportItem> values = page.withRole(QStringLiteral("value"));
    // The spanning remark takes the whole width and wraps into a taller row.
    QVERIFY(values.at(2).rect.width() > values.at(0).rect.width() * 1.9);
    QVERIFY(values.at(2).rect.height() > values.at(0).rect.height());
    QCOMPARE(values.at(0).frame, int(ReportItem::FrameAll));
    QCOMPARE(page.ofKind(ReportItem::Picture).size(), 1);
    QCOMPARE(page.ofKind(ReportItem::Picture).first().text, photo);
    QCOMPARE(page.ofKind(ReportItem::Barcode).size(), 1);
    checkInsidePages(report);
}

void TestReport::recordReport()
{
    ENGINE_DB(db);
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("a.png"));
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(photo));
    // Odd numbers point to the saved photo and even ones to a file that does not exist, which
    // leaves 6 of the 12 records with a picture.
    for (int i = 1; i <= 12; ++i)
        db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 车型, 里程, 图片路径) values (?, '轿车', ?, ?)"),
                {QStringLiteral("京B%1").arg(i), 100.0 * i, i % 2 ? photo : dir.filePath(QStringLiteral("none.png"))});
    QSqlQueryModel model;
    // Sorting by plate as text would put 京B10 before 京B2, so the records are ordered by 车辆编号
    // instead.
    model.setQuery(QStringLiteral("select * from 车辆档案 order by 车辆编号"), Session::db());
    const ReportDocument report = ReportBuilder::recordReport(
        QStringLiteral("车辆档案"), &model,
        {{QStringLiteral("车牌号"), QStringLiteral("车牌号")}, {QStringLiteral("车   型"), QStringLiteral("车型")},
         {QStringLiteral("里   程"), QStringLiteral("里程"), 1}},
        2, QStringLiteral("图片路径"), QStringLiteral("车辆照片"));
    QVERIFY(report.pages.size() >= 2);
    int pictures = 0;
    QStringList values;
    for (const ReportPage &page : report.pages) {
        pictures += page.ofKind(ReportItem::Picture).size();
        values += page.texts(QStringLiteral("value"));
        // A record has three labels, so labels divided by three is the number of records on the
        // page. The caption has to appear for each of them, including those without a picture, and
        // on the same page as the labels.
        QCOMPARE(page.texts(QStringLiteral("pictureCaption")).size(), page.texts(QStringLiteral("label")).size() / 3);
    }
    QCOMPARE(pictures, 6);
    QCOMPARE(values.mid(0, 3), (QStringList{QStringLiteral("京B1"), QStringLiteral("轿车"), QStringLiteral("100.0")}));
    // 12 records with 3 values each make 36.
    QCOMPARE(values.size(), 36);
    checkInsidePages(report);
}

namespace {
// How a value is expected to end up in its cell: on one line at the given size, on several lines
// at that size, at a smaller size with its words whole, or broken inside a word. The data table
// carries it as an int, which needs no registration as a meta type.
enum Outcome { FullSize, Wrapped, Smaller, BrokenInWords };
}

void TestReport::pairsFitTheirValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("widest");
    QTest::addColumn<int>("outcome");
    // The second text is the widest one the column must have room for at full size; an empty one
    // makes no such demand.
    QTest::newRow("identity number") << QStringLiteral("11010519491231002X") << ReportWidest::idNumber() << int(FullSize);
    QTest::newRow("phone with extension") << QStringLiteral("0755-83456789-888") << ReportWidest::phone() << int(FullSize);
    // Chinese text may break between characters, so these 38 characters wrap and do not have to
    // shrink.
    QTest::newRow("long address") << QStringLiteral("广东省深圳市南山区科技园南区高新南一道").repeated(2) << QString()
                                  << int(Wrapped);
    // An address like this has no blank to break at but is short enough to fit on one line at a
    // smaller size.
    QTest::newRow("long e-mail") << QStringLiteral("zhangsanfeng@example.com.cn") << QString() << int(Smaller);
    // 300 digits in a row are too long for a line even at the smallest size accepted below, 5
    // points, so breaking inside the word is what remains.
    QTest::newRow("unbroken") << QString(300, QLatin1Char('8')) << QString() << int(BrokenInWords);
}

void TestReport::pairsFitTheirValues()
{
    QFETCH(QString, value);
    QFETCH(QString, widest);
    QFETCH(int, outcome);
    ReportComposer composer(QStringLiteral("挂帐凭证"));
    composer.setFontFamily(ReportFonts::song());
    composer.setMargins(QMarginsF(10, 12, 10, 12));
    const ReportTextStyle style = ReportTextStyle::of(10);
    // The value under test sits among ordinary ones to show whether it takes room from them. Five
    // pairs over four columns also need more than one row.
    const QList<ReportPair> pairs{
        {QStringLiteral("合同号"), QStringLiteral("20240501000001"), 1, ReportWidest::contractNumber()},
        {QStringLiteral("租车时间"), QStringLiteral("2024-05-01 09:00"), 1, ReportWidest::dateTime()},
        {QStringLiteral("证件号码"), value, 1, widest},
        {QStringLiteral("联系电话"), QStringLiteral("13800000000"), 1, ReportWidest::phone()},
        {QStringLiteral("经手人"), QStringLiteral("王五")},
    };
    // The grid is measured from these pairs in this style and then handed to addPairs. Both calls
    // need the same pairs and style, or the widths would not suit the text set in them.
    const PairGrid grid = composer.pairGrid(pairs, 4, 0, style);
    QCOMPARE(grid.columns(), 4);
    // Column numbers start at 0, so right(3) is the right edge of the last column, which may reach
    // the content width but not pass it.
    QVERIFY(grid.right(3) <= composer.contentWidth() + 0.01);
    composer.addPairs(pairs, grid, style);
    const ReportDocument report = composer.finish();
    ReportGeometry::checkTextsFit(report);

    const QList<ReportItem> found = ReportGeometry::itemsWithText(report, value);
    // Exactly one match means that the value is still one item holding its full text, neither cut
    // nor spread over several items.
    QCOMPARE(found.size(), 1);
    const ReportItem &item = found.first();
    // The height of one digit in the same style and font serves as the line height for the cases
    // below.
    const double lineHeight = ReportComposer::textHeight(QStringLiteral("8"), style, report.fontFamily, 100);
    switch (outcome) {
    case FullSize:
        QCOMPARE(item.style.pointSize, 10.0);
        // Less than two line heights means a single line, with some room for padding.
        QVERIFY(item.rect.height() < 2 * lineHeight);
        // Besides holding this value, the cell must have room for the widest text expected in its
        // column.
        QVERIFY(item.rect.width() >= ReportComposer::textWidth(widest, style, report.fontFamily));
        break;
    case Wrapped:
        QCOMPARE(item.style.pointSize, 10.0);
        QVERIFY(item.rect.height() > 2 * lineHeight);
        break;
    case Smaller:
        QVERIFY(item.style.pointSize < 10);
        QVERIFY(item.style.pointSize >= 5);
        // Shrinking is enough here, so breaking inside words must stay off; the size may go down
        // to 5 points but not below.
        QVERIFY(!item.style.breakWords);
        break;
    case BrokenInWords:
        QVERIFY(item.style.breakWords);
        QVERIFY(item.rect.height() > 3 * lineHeight);
        break;
    }
    // The other columns keep their values at full size.
    QCOMPARE(ReportGeometry::itemsWithText(report, QStringLiteral("2024-05-01 09:00")).first().style.pointSize, 10.0);
    QCOMPARE(ReportGeometry::itemsWithText(report, QStringLiteral("20240501000001")).first().style.pointSize, 10.0);
}

void TestReport::fixedFieldsShrinkOrWrap()
{
    // Fields placed by hand: a single line that is too long shrinks, a field with room for
    // several lines wraps, and a barcode's number stays within its bars.
    ReportComposer composer(QStringLiteral("收据"));
    composer.setFontFamily(ReportFonts::kai());
    const QString number = QStringLiteral("2024050100000001");
    const QString plates = QStringLiteral("京A12345/京B23456/京C34567/京D45678/");
    ReportBlock block;
    block.text(QRectF(0, 0, 20, 6), QStringLiteral("字"), ReportTextStyle::of(12));
    // The field is 6 mm high, enough for one line of 12 points, and the sixteen digits are wider
    // than its 30 mm. Wrapping cannot help, so the size has to give.
    block.text(QRectF(20, 0, 30, 6), number, ReportTextStyle::of(12, true), ReportItem::FrameBottom);
    // With 20 mm of height there is room for several lines, so the plates keep their 12 points and
    // wrap.
    block.text(QRectF(50, 0, 40, 20), plates, ReportTextStyle::of(12, true));
    // The last argument is the size wanted for the number under the bars. At 9 points it would be
    // wider than the 22 mm of the barcode, so a smaller size is expected below.
    block.barcode(QRectF(100, 0, 22, 12), number, BarcodeType::Code128, 9);
    composer.addBlock(block);
    const ReportDocument report = composer.finish();
    ReportGeometry::checkTextsFit(report);

    const ReportItem shrunk = ReportGeometry::itemsWithText(report, number).first();
    QVERIFY(shrunk.style.pointSize < 12);
    QVERIFY(!shrunk.style.wrap);
    const ReportItem wrapped = ReportGeometry::itemsWithText(report, plates).first();
    QCOMPARE(wrapped.style.pointSize, 12.0);
    QVERIFY(wrapped.style.wrap);
    const ReportItem code = report.pages.first().ofKind(ReportItem::Barcode).first();
    QVERIFY(code.style.pointSize < 9);
    // Unchanged where the text fits.
    QCOMPARE(ReportGeometry::itemsWithText(report, QStringLiteral("字")).first().style.pointSize, 12.0);
}

void TestReport::pdfHoldsTheText()
{
    ReportComposer composer(QStringLiteral("车辆租赁合同"));
    composer.addTitle(QStringLiteral("车辆租赁合同"));
    ReportBlock block;
    block.barcode(QRectF(0, 0, 60, 16), QStringLiteral("2024050100001"), BarcodeType::Code128);
    composer.addBlock(block);
    ReportTable table;
    table.columns = {{QStringLiteral("车牌号")}, {QStringLiteral("押金")}};
    // Eighty rows, with the title and barcode before them, give exactly three pages. The count and
    // the search for 第3页 below both rest on this, so a change to row heights or margins moves them
    // together.
    for (int i = 0; i < 80; ++i)
        table.rows << QStringList{QStringLiteral("京C%1").arg(i), QString::number(i)};
    composer.addTable(table);
    const ReportDocument report = composer.finish();
    QCOMPARE(report.pages.size(), 3);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("合同.pdf"));
    QVERIFY(ReportRenderer::savePdf(report, file));
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The signature at the start shows that a PDF was really written, before its text is looked
    // at.
    QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    const QString text = pdfText(file);
    // On failure the first 300 characters of what was read are printed, which tells an empty
    // result from wrongly mapped characters.
    QVERIFY2(text.contains(QStringLiteral("车辆租赁合同")), qPrintable(text.left(300)));
    QVERIFY(text.contains(QStringLiteral("第1页")));
    QVERIFY(text.contains(QStringLiteral("第3页")));
    QVERIFY(text.contains(QStringLiteral("打印日期：")));
    // The contract number was given only to the barcode, so finding it as text shows that the
    // number under the bars is written as characters and not drawn as a shape.
    QVERIFY(text.contains(QStringLiteral("2024050100001")));

    // The folder does not exist and cannot be made under /proc, so savePdf has to return false.
    QVERIFY(!ReportRenderer::savePdf(report, QStringLiteral("/proc/none/x.pdf")));
}

void TestReport::previewShowsEveryPage()
{
    ScriptedMessages messages;
    ReportComposer composer(QStringLiteral("分期结算数据"));
    composer.addTitle(QStringLiteral("分期结算数据"));
    composer.newPage();
    composer.addText(QStringLiteral("第二页"));
    const ReportDocument report = composer.finish();

    QTemporaryDir dir;
    // The name has no extension on purpose: the file is read back at the end with .pdf added, so
    // saving has to append it.
    const QString file = dir.filePath(QStringLiteral("saved"));
    // The documents folder, not there yet.
    const QString documents = dir.filePath(QStringLiteral("文档"));
    TExcelIo::setExportFolder(documents);
    QString proposed;
    // This stands in for the question about the file name: it notes the name suggested and answers
    // with the test's own. It refers to local variables, so it has to be removed before they go
    // out of scope.
    ReportPreview::setPdfNameAsker([&](const QString &suggested) {
        proposed = suggested;
        return file;
    });
    int pages = 0;
    QString caption;
    // The callback acts as the user while preview() is running, so it must be in place before that
    // call. It stores what it sees in the variables above, which are checked once the dialog has
    // closed.
    ScriptedForms forms([&](QDialog *dialog) {
        caption = dialog->windowTitle();
        auto *widget = dialog->findChild<QPrintPreviewWidget *>();
        // The pages are laid out when the preview is updated, so pageCount() is read after it.
        widget->updatePreview();
        pages = widget->pageCount();
        // Saving goes through the dialog's own action, found by its object name, so the question
        // for the name, the extension and the writing are tested together.
        dialog->findChild<QAction *>(QStringLiteral("actSavePdf"))->trigger();
        return int(QDialog::Accepted);
    });
    ReportPreview::preview(report);
    ReportPreview::setPdfNameAsker({});
    // The report's name and the day, in the documents folder, which is made for it.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QCOMPARE(proposed, QDir(documents).filePath(QStringLiteral("分期结算数据_") + today + QStringLiteral(".pdf")));
    QVERIFY(QFileInfo(documents).isDir());
    // A contract's number is part of the name; a name already taken is numbered on.
    ReportDocument contract;
    contract.title = QStringLiteral("车辆租赁合同");
    contract.subject = QStringLiteral("2026121400001");
    const QString first = QStringLiteral("车辆租赁合同_2026121400001_20261214");
    // The date is passed in, so the expected name is fixed and does not depend on the day of the
    // run.
    QCOMPARE(ReportPreview::proposedPdfPath(contract, QDate(2026, 12, 14)), QDir(documents).filePath(first + QStringLiteral(".pdf")));
    // An empty file is enough to occupy the name, and the next proposal then ends in _2.
    QFile taken(QDir(documents).filePath(first + QStringLiteral(".pdf")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    QCOMPARE(ReportPreview::proposedPdfPath(contract, QDate(2026, 12, 14)), QDir(documents).filePath(first + QStringLiteral("_2.pdf")));
    // The export folder outlives this test, and its temporary folder is about to be deleted, so
    // the setting is cleared.
    TExcelIo::setExportFolder(QString());
    QCOMPARE(caption, QStringLiteral("分期结算数据"));
    QCOMPARE(pages, 2);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(pdfText(file + QStringLiteral(".pdf")).contains(QStringLiteral("第二页")));
}

void TestReport::previewOpensReadable()
{
    ReportComposer composer(QStringLiteral("租车合同"));
    composer.addTitle(QStringLiteral("租车合同"));
    composer.addText(QStringLiteral("合同号：2024050100001"));
    QSize size;
    QRect screen;
    // The starting values differ from the expected ones, so the checks below fail if the callback
    // was never run.
    QPrintPreviewWidget::ZoomMode mode = QPrintPreviewWidget::CustomZoom;
    bool fitWidthChecked = false;
    qreal zoom = 0;
    ScriptedForms forms([&](QDialog *dialog) {
        size = dialog->size();
        screen = dialog->screen()->availableGeometry();
        auto *widget = dialog->findChild<QPrintPreviewWidget *>();
        mode = widget->zoomMode();
        fitWidthChecked = dialog->findChild<QAction *>(QStringLiteral("fitWidthAction"))->isChecked();
        dialog->show();
        // Fitting to the width needs the real size of the window, so the zoom is read after it is
        // on screen. If it does not appear in time, zoom stays 0 and the last check fails.
        if (QTest::qWaitForWindowExposed(dialog)) {
            widget->updatePreview();
            zoom = widget->zoomFactor();
        }
        return int(QDialog::Accepted);
    });
    ReportPreview::preview(composer.finish());
    // Most of the screen, not a strip, with the page as wide as the window.
    QVERIFY2(size.width() >= screen.width() * 8 / 10 && size.height() >= screen.height() * 8 / 10,
             qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(size.width()).arg(size.height()).arg(screen.width()).arg(screen.height())));
    QVERIFY(size.width() <= screen.width() && size.height() <= screen.height());
    QCOMPARE(mode, QPrintPreviewWidget::FitToWidth);
    // The checked action has to agree with the zoom mode, or the toolbar would show something
    // other than what the page does.
    QVERIFY(fitWidthChecked);
    QVERIFY2(zoom > 0.5, qPrintable(QString::number(zoom)));
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
