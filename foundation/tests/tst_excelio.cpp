/*
 * Exports statements, models and tree widgets to .xlsx through TExcelIo, then reads each file back
 * to check its cells, types, borders and widths. ScriptedMessages collects what the user would be
 * told, and OpenedFiles sends the files to a temporary folder and records what would be opened.
 * The database tests run with an engine column, so that SQLite and PostgreSQL must give the same
 * sheet. Many tests use the one shared exporter, whose save and visible settings outlast an
 * export, so a test that changes them has to set them back.
 */
#include "enginedb.h"
#include "xlsxsheet.h"
#include "excelio.h"
#include "messages.h"
#include "progressdlg.h"
#include "session.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {


// The border expected around table cells, as line style and colour; the title's font is checked
// for the same colour value.
const QString thinRed = QStringLiteral("thin:FFC80000");

// Turns a zero-based column into its sheet letters. The letters have no zero digit, hence the c -
// 1 in both steps: column 25 starts as c = 26 and gives Z, column 26 starts as 27 and gives A,
// then c = 1 gives another A, so AA.
QString columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

// Records what the exporter opens instead of starting a program.
struct OpenedFiles
{
    QStringList files;
    // What the opener reports back; false plays a desktop that has no program for the file.
    bool answer = true;
    // Removed together with this object, so a test has to read its sheets while the object is
    // still in scope.
    QTemporaryDir folder;
    // The opener captures this object's address, so the object must stay where it is until the
    // destructor takes the opener away.
    OpenedFiles()
    {
        TExcelIo::setExportFolder(folder.path());
        TExcelIo::setOpener([this](const QString &file) {
            files << file;
            return answer;
        });
    }
    // The setters are static and outlive a test. The save-name asker is reset here too, because
    // tests install ones that refer to their own local variables.
    ~OpenedFiles()
    {
        TExcelIo::setOpener({});
        TExcelIo::setSaveNameAsker({});
        TExcelIo::setExportFolder({});
    }
};

// Three customers: one complete, one without a remark, which has to become an empty cell, and one
// that customers() filters out. Dates go through dateValue so that they are stored in the form the
// current engine expects.
void addCustomers(const EngineDb &db)
{
    const TBast &bast = Session::bast();
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名, 生日, 备注) values ('00012', '张三', ?, '常客')"),
            {bast.dateValue(QDate(1990, 1, 2))});
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名, 生日) values ('00013', '欧阳诸葛长名', ?)"),
            {bast.dateValue(QDate(1985, 12, 31))});
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values ('00014', 'nobody')"));
}

// The information that follows every export.
QString toldWhere(const QString &file)
{
    return QStringLiteral("数据已导出到文件：\n") + QDir::toNativeSeparators(file);
}

// Follows toldWhere() when the file was written but the opener returned false.
const QString noProgram = QStringLiteral("\n本机没有可以打开该文件的程序，请用电子表格软件打开它。");
// Told when exporttospreadsheet cannot write its file; exportlistview has a different text for
// that case.
const QString officeMissing = QStringLiteral("你的操作系统没有安装OFFICE,没法进行导出数据到EXCEL");

// Selects two of the three customers added above. ID comes first, so hiding it moves every other
// column one to the left: the customer number is in column A with ID hidden and in column B
// otherwise. The bound name shows that values reach the database along with the statement.
SqlStatement customers()
{
    SqlStatement statement;
    statement.sql = QStringLiteral("select ID, 客户编号, 姓名, 生日, 备注 from 客户档案 where 姓名 <> :n order by 客户编号");
    statement.bind(QStringLiteral(":n"), QStringLiteral("nobody"));
    return statement;
}

} // namespace

// Qt Test runs each slot once for every row its _data function adds, and once if it has none. The
// database slots therefore repeat per engine, while listView and progressWindow run a single time.
class TestExcelIo : public QObject
{
    Q_OBJECT

private slots:
    void titleHeadingsAndCells_data() { EngineDb::addRows(); }
    void titleHeadingsAndCells();
    void numbersAndModelRerun_data() { EngineDb::addRows(); }
    void numbersAndModelRerun();
    void bordersReachTheLastColumn_data();
    void bordersReachTheLastColumn();
    void manyRowsInOrder_data() { EngineDb::addRows(); }
    void manyRowsInOrder();
    void failures_data() { EngineDb::addRows(); }
    void failures();
    void saveAs_data() { EngineDb::addRows(); }
    void saveAs();
    void listView();
    void yesNoAndTimesAlike_data();
    void yesNoAndTimesAlike();
    void whereTheFileIs_data();
    void whereTheFileIs();
    void progressWindow();
    void progressShownWhileExporting_data() { EngineDb::addRows(); }
    void progressShownWhileExporting();
};

void TestExcelIo::titleHeadingsAndCells()
{
    ENGINE_DB(db);
    addCustomers(db);
    ScriptedMessages messages;
    OpenedFiles opened;
    TExcelIo &io = TExcelIo::shared();
    // Written in lower case although the statement says ID: the match must ignore case.
    io.setDonotShowFields({QStringLiteral("id")});
    // The spaces around the title must be gone both in the file name and in cell A1.
    QVERIFY(io.exporttospreadsheet(QStringLiteral(" 客户档案一览表 "), customers()));
    QCOMPARE(messages.texts(), QStringList{toldWhere(io.lastFile())});
    QCOMPARE(messages.lastKind(), Messages::Information);
    QCOMPARE(opened.files, QStringList{io.lastFile()});
    QVERIFY(io.lastFile().startsWith(opened.folder.path() + QStringLiteral("/客户档案一览表_")));
    // Title and hidden fields hold for one export only; otherwise the next caller of the shared
    // exporter would inherit them.
    QVERIFY(io.Caption().isEmpty());
    QVERIFY(io.DonotShowFields().isEmpty());

    const Sheet sheet = readSheet(io.lastFile());
    QCOMPARE(sheet.value(QStringLiteral("A1")), QStringLiteral("客户档案一览表"));
    QVERIFY(sheet.bold(QStringLiteral("A1")));
    QCOMPARE(sheet.cell(QStringLiteral("A1")).value(QStringLiteral("size")).toDouble(), 20.0);
    QCOMPARE(sheet.cell(QStringLiteral("A1")).value(QStringLiteral("color")).toString(), QStringLiteral("FFC80000"));
    QCOMPARE(sheet.border(QStringLiteral("A1")), QString());
    // With a title the sheet has the title in row 1, nothing in row 2, headings in row 3 and data
    // from row 4.
    QVERIFY(!sheet.has(QStringLiteral("A2")));
    // The hidden key is gone and the other columns moved left.
    const QStringList headings{QStringLiteral("客户编号"), QStringLiteral("姓名"), QStringLiteral("生日"), QStringLiteral("备注")};
    for (int c = 0; c < headings.size(); ++c) {
        const QString ref = columnName(c) + QStringLiteral("3");
        QCOMPARE(sheet.value(ref), headings.at(c));
        QVERIFY(sheet.bold(ref));
    }
    QVERIFY(!sheet.has(QStringLiteral("E3")));
    // 00012 stays a text; the row of "nobody" is not selected by the bound value.
    QCOMPARE(sheet.type(QStringLiteral("A4")), QStringLiteral("text"));
    QCOMPARE(sheet.value(QStringLiteral("A4")), QStringLiteral("00012"));
    QCOMPARE(sheet.value(QStringLiteral("B5")), QStringLiteral("欧阳诸葛长名"));
    QCOMPARE(sheet.value(QStringLiteral("C5")), QStringLiteral("1985-12-31"));
    QVERIFY(!sheet.bold(QStringLiteral("A4")));
    QVERIFY(!sheet.has(QStringLiteral("A6")));
    // Every cell of the table has its border, the empty remark too.
    QCOMPARE(sheet.type(QStringLiteral("D5")), QStringLiteral("blank"));
    // Row 3 holds the headings, rows 4 and 5 the two customers.
    for (int row = 3; row <= 5; ++row)
        for (int c = 0; c < 4; ++c)
            QCOMPARE(sheet.border(columnName(c) + QString::number(row)), thinRed);
    // Widths follow the contents, a Chinese character counting double.
    QVERIFY(sheet.width(2) >= 12);
    // The longest name has six Chinese characters, so 12 units; the heading of column 1 has four,
    // so 8, which normally leaves it narrower.
    QVERIFY(sheet.width(2) > sheet.width(1) || sheet.width(1) >= 12);
    // Heading and remark both have two Chinese characters, so at least 4 units, but far fewer than
    // the names need.
    QVERIFY(sheet.width(4) >= 4 && sheet.width(4) < sheet.width(2));

    // A second export without a title has its headings in row 1.
    QVERIFY(io.exporttospreadsheet(QString(), customers()));
    const Sheet second = readSheet(io.lastFile());
    // The server folds the unquoted ID to lower case.
    QCOMPARE(second.value(QStringLiteral("A1")).toUpper(), QStringLiteral("ID"));
    QVERIFY(second.bold(QStringLiteral("A1")));
    QCOMPARE(second.border(QStringLiteral("A1")), thinRed);
    QCOMPARE(second.value(QStringLiteral("B1")), QStringLiteral("客户编号"));
    QCOMPARE(second.value(QStringLiteral("B2")), QStringLiteral("00012"));
    // The key is a number cell, unlike the customer number beside it, whose leading zeros need
    // text.
    QCOMPARE(second.type(QStringLiteral("A2")), QStringLiteral("n"));
    QCOMPARE(opened.files.size(), 2);
}

// Exports from a model whose query has a bound value, and checks that numeric columns arrive as
// number cells. Only the first car has the bound state, so the sheet must end after one data row.
void TestExcelIo::numbersAndModelRerun()
{
    ENGINE_DB(db);
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 里程, 租车押金, 违规次数, 状态) values ('京A1', 12345.5, 3000, 2, '租出')"));
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 里程, 租车押金, 状态) values ('京A2', 10, 1000.25, '待租')"));
    ScriptedMessages messages;
    OpenedFiles opened;
    QSqlQueryModel model;
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 车牌号, 里程, 租车押金, 违规次数 from 车辆档案 where 状态 = :s order by 车牌号"));
    query.bindValue(QStringLiteral(":s"), QStringLiteral("租出"));
    QVERIFY(query.exec());
    // The move hands the executed query, with its bound value, over to the model; the local query
    // must not be used afterwards.
    model.setQuery(std::move(query));
    QCOMPARE(model.rowCount(), 1);

    TExcelIo &io = TExcelIo::shared();
    QVERIFY(io.exporttospreadsheet(QStringLiteral("车辆"), &model));
    QCOMPARE(messages.texts(), QStringList{toldWhere(io.lastFile())});
    const Sheet sheet = readSheet(io.lastFile());
    QCOMPARE(sheet.value(QStringLiteral("A4")), QStringLiteral("京A1"));
    // The second car is in another state and must not appear.
    QVERIFY(!sheet.has(QStringLiteral("A5")));
    QCOMPARE(sheet.type(QStringLiteral("B4")), QStringLiteral("n"));
    QCOMPARE(sheet.value(QStringLiteral("B4")).toDouble(), 12345.5);
    QCOMPARE(sheet.type(QStringLiteral("C4")), QStringLiteral("n"));
    QCOMPARE(sheet.value(QStringLiteral("C4")).toDouble(), 3000.0);
    QCOMPARE(sheet.value(QStringLiteral("D4")).toDouble(), 2.0);
}

// 26 and 27 columns lie on either side of the step from one-letter to two-letter column names,
// where a border range is easily cut short.
void TestExcelIo::bordersReachTheLastColumn_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("columns");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (int columns : {26, 27})
            QTest::addRow("%s %d", qPrintable(engine), columns) << engine << columns;
}

void TestExcelIo::bordersReachTheLastColumn()
{
    ENGINE_DB(db);
    QFETCH(int, columns);
    db.exec(QStringLiteral("insert into 车辆类型 (类型) values ('轿车')"));
    QStringList items;
    // Repeats one column under the aliases c1, c2 and so on, which gives a table of any width from
    // a single stored row.
    for (int c = 1; c <= columns; ++c)
        items << QStringLiteral("类型 as c%1").arg(c);
    ScriptedMessages messages;
    OpenedFiles opened;
    TExcelIo &io = TExcelIo::shared();
    QVERIFY(io.exporttospreadsheet(QStringLiteral("宽表"),
                                   SqlStatement{QStringLiteral("select ") + items.join(QLatin1Char(',')) + QStringLiteral(" from 车辆类型"), {}}));
    const Sheet sheet = readSheet(io.lastFile());
    const QString last = columnName(columns - 1);
    // Checks the helper itself first, since the cell names below depend on it.
    QCOMPARE(last, columns == 26 ? QStringLiteral("Z") : QStringLiteral("AA"));
    QCOMPARE(sheet.border(last + QStringLiteral("3")), thinRed);
    QCOMPARE(sheet.border(last + QStringLiteral("4")), thinRed);
    QCOMPARE(sheet.value(last + QStringLiteral("4")), QStringLiteral("轿车"));
    // One column further, AA or AB, neither the heading row nor the data row may have a cell.
    QVERIFY(!sheet.has(columnName(columns) + QStringLiteral("3")));
    QVERIFY(!sheet.has(columnName(columns) + QStringLiteral("4")));
}

// Enough rows that the cells reach the writer in several batches: every row arrives, in order,
// each cell in its kind, and the widths count the widest value of the whole list.
void TestExcelIo::manyRowsInOrder()
{
    ENGINE_DB(db);
    Q_UNUSED(db);
    ScriptedMessages messages;
    OpenedFiles opened;
    TExcelIo &io = TExcelIo::shared();
    // The recursive query produces 7000 rows without filling a table. Only row 6999 has a remark,
    // so the widest value of that column comes almost at the end, and the others are null.
    QVERIFY(io.exporttospreadsheet(
        QStringLiteral("长表"),
        SqlStatement{QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 7000) "
                                    "select i as 序号, 'r' || i as 名称, case when i = 6999 then '很长的一行文字' end as 备注 "
                                    "from n order by i"),
                     {}}));
    const Sheet sheet = readSheet(io.lastFile());
    QCOMPARE(sheet.value(QStringLiteral("A4")), QStringLiteral("1"));
    QCOMPARE(sheet.type(QStringLiteral("A4")), QStringLiteral("n"));
    QCOMPARE(sheet.value(QStringLiteral("B4")), QStringLiteral("r1"));
    // Samples neighbouring rows inside the list and at its end, where a lost, repeated or swapped
    // row would shift the numbers.
    for (int i : {2730, 2731, 2732, 5461, 5462, 6999, 7000}) {
        // Title, empty row and headings come first, so item i stands in row i + 3: item 7000 in
        // row 7003.
        const QString row = QString::number(i + 3);
        QCOMPARE(sheet.value(QStringLiteral("A") + row), QString::number(i));
        QCOMPARE(sheet.value(QStringLiteral("B") + row), QStringLiteral("r%1").arg(i));
    }
    QCOMPARE(sheet.value(QStringLiteral("C7002")), QStringLiteral("很长的一行文字"));
    // The last item has no remark, yet its cell keeps the border.
    QCOMPARE(sheet.border(QStringLiteral("C7003")), thinRed);
    QVERIFY(!sheet.has(QStringLiteral("A7004")));
    // Seven Chinese characters and the margin of two, found in the last batch.
    QVERIFY(sheet.width(3) >= 16 && sheet.width(3) < 17);
    // The longest name, such as r7000, has five characters; with the margin of two that makes 7.
    QVERIFY(sheet.width(2) >= 7 && sheet.width(2) < 8);
}

// Three ways an export can fail: no connection, no rows, and a file that cannot be written. Each
// returns false with its own message and opens nothing.
void TestExcelIo::failures()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    OpenedFiles opened;
    {
        // Without a connection nothing is run.
        TExcelIo io;
        // Set only to show that a refused export clears the title too.
        io.setCaption(QStringLiteral("x"));
        QVERIFY(!io.exporttospreadsheet(QString(), SqlStatement{QStringLiteral("select * from 客户档案"), {}}));
        QCOMPARE(messages.lastText(), QStringLiteral("请先设置好数据源,或是直接使用带有数据源参数的方式的"));
        QVERIFY(io.Caption().isEmpty());
    }
    // The shared exporter has a connection, so this attempt gets as far as finding the table
    // empty. No file may be left behind.
    TExcelIo &io = TExcelIo::shared();
    io.setDonotShowFields({QStringLiteral("ID")});
    QVERIFY(!io.exporttospreadsheet(QStringLiteral("客户档案一览表"), SqlStatement{QStringLiteral("select * from 客户档案"), {}}));
    QCOMPARE(messages.lastText(), QStringLiteral("当前数据为空,没有可以导出的对象!"));
    QVERIFY(io.Caption().isEmpty());
    QVERIFY(io.DonotShowFields().isEmpty());
    QVERIFY(QDir(opened.folder.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(opened.files.isEmpty());

    // A folder that cannot be written to: the system's words, and nothing is opened.
    addCustomers(db);
    // /proc takes no new folders, not even from root, so writing fails whatever account runs the
    // test.
    TExcelIo::setExportFolder(QStringLiteral("/proc/no-such-folder"));
    // Drops the two earlier messages, so that the comparison below proves this failure is told
    // exactly once.
    messages.clear();
    QVERIFY(!io.exporttospreadsheet(QStringLiteral("客户档案一览表"), customers()));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("你的操作系统没有安装OFFICE,没法进行导出数据到EXCEL")});
    QVERIFY(opened.files.isEmpty());
}

// Checks the two settings that change where a file goes and whether it is opened: a name chosen by
// the user, and an export that stays out of sight.
void TestExcelIo::saveAs()
{
    ENGINE_DB(db);
    addCustomers(db);
    ScriptedMessages messages;
    OpenedFiles opened;
    QTemporaryDir target;
    QString suggested;
    const QString chosen = target.filePath(QStringLiteral("客户.xlsx"));
    // Stands in for the save dialog: it keeps the suggested name and answers with a fixed one. It
    // refers to local variables and is taken away when opened is destroyed.
    TExcelIo::setSaveNameAsker([&](const QString &suggestion) {
        suggested = suggestion;
        return chosen;
    });
    TExcelIo &io = TExcelIo::shared();
    io.setSave(true);
    QVERIFY(io.exporttospreadsheet(QStringLiteral("客户档案一览表"), customers()));
    // Put back at once, so that the next export goes to the export folder again without asking.
    io.setSave(false);
    QVERIFY(suggested.endsWith(QStringLiteral(".xlsx")));
    QCOMPARE(io.lastFile(), chosen);
    QCOMPARE(opened.files, QStringList{chosen});
    // ID is not hidden here, so the first customer's number is in B4, not A4.
    QCOMPARE(readSheet(chosen).value(QStringLiteral("B4")), QStringLiteral("00012"));

    // Not visible: written, not opened.
    io.setVisible(false);
    QVERIFY(io.exporttospreadsheet(QStringLiteral("客户档案一览表"), customers()));
    io.setVisible(true);
    // Still the one file from the first export.
    QCOMPARE(opened.files.size(), 1);
    QVERIFY(QFile::exists(io.lastFile()));
}

// Covers the tree widget export, which needs no database, hence the exporter without a connection.
// Unlike the statement export it puts headings in row 1 even when a title is given, and draws no
// borders.
void TestExcelIo::listView()
{
    ScriptedMessages messages;
    OpenedFiles opened;
    TExcelIo io;
    QTreeWidget tree;
    tree.setHeaderLabels({QStringLiteral("车牌号"), QStringLiteral("保险费"), QStringLiteral("备注")});
    // A tree with headings but no items counts as empty and is refused with a warning.
    QVERIFY(!io.exportlistview(&tree));
    QCOMPARE(messages.lastText(), QStringLiteral("暂无要导出的数据!"));
    QCOMPARE(messages.lastKind(), Messages::Warning);

    // Passing the tree as parent both adds the item and gives the tree ownership, so nothing has
    // to be deleted.
    new QTreeWidgetItem(&tree, {QStringLiteral("京A1"), QStringLiteral("1234.5"), QStringLiteral("x")});
    new QTreeWidgetItem(&tree, {QStringLiteral("京B2"), QStringLiteral("007"), QString()});
    QVERIFY(io.exportlistview(&tree, QStringLiteral("车辆费用统计")));
    QCOMPARE(opened.files, QStringList{io.lastFile()});
    const Sheet sheet = readSheet(io.lastFile());
    QCOMPARE(sheet.value(QStringLiteral("A1")), QStringLiteral("车牌号"));
    QCOMPARE(sheet.value(QStringLiteral("C1")), QStringLiteral("备注"));
    QCOMPARE(sheet.value(QStringLiteral("A2")), QStringLiteral("京A1"));
    // The tree holds only strings, so the cell type is decided from the text: 1234.5 becomes a
    // number, while 007 stays text because a number would lose its zeros.
    QCOMPARE(sheet.type(QStringLiteral("B2")), QStringLiteral("n"));
    QCOMPARE(sheet.value(QStringLiteral("B2")).toDouble(), 1234.5);
    QCOMPARE(sheet.type(QStringLiteral("B3")), QStringLiteral("text"));
    QCOMPARE(sheet.value(QStringLiteral("B3")), QStringLiteral("007"));
    QCOMPARE(sheet.border(QStringLiteral("A2")), QString());

    QCOMPARE(messages.lastText(), toldWhere(io.lastFile()));
    QCOMPARE(messages.lastKind(), Messages::Information);
    QCOMPARE(messages.shown.last().caption, QStringLiteral("提示"));

    // Written but opened by nothing: still told where the file is.
    opened.answer = false;
    QVERIFY(io.exportlistview(&tree));
    QVERIFY(QFile::exists(io.lastFile()));
    QCOMPARE(messages.lastText(), toldWhere(io.lastFile()) + noProgram);
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(messages.shown.last().caption, QStringLiteral("提示"));

    // A file that cannot be written: the list view's own words.
    TExcelIo::setExportFolder(QStringLiteral("/proc/no-such-folder"));
    messages.clear();
    QVERIFY(!io.exportlistview(&tree));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您的系统没有安装OFFICE，不能进行Excel导出！")});
    QCOMPARE(messages.shown.last().caption, QStringLiteral("提示"));
}

// Both statements return the same four columns in the same order, once with bare names and once
// with table prefixes, so the yes/no columns have to be recognised in either spelling.
void TestExcelIo::yesNoAndTimesAlike_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("sql");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray name = engine.toUtf8();
        QTest::addRow("%s: unqualified columns", name.constData())
            << engine << QStringLiteral("select 合同号, 分期结算, 租车时间, 黑名单 from 车辆出租, 客户档案 "
                                        "where 客户档案.客户编号 = 车辆出租.客户编号 order by 合同号");
        QTest::addRow("%s: qualified columns of a join", name.constData())
            << engine << QStringLiteral("select 车辆出租.合同号, 车辆出租.分期结算, 车辆出租.租车时间, 客户档案.黑名单 "
                                        "from 车辆出租 join 客户档案 on 客户档案.客户编号 = 车辆出租.客户编号 "
                                        "order by 车辆出租.合同号");
    }
}

// The two contracts have opposite values: the first has no instalments and a blacklisted customer,
// the second the reverse. A swapped or constant column therefore shows up at once.
void TestExcelIo::yesNoAndTimesAlike()
{
    ENGINE_DB(db);
    QFETCH(QString, sql);
    const TBast &bast = Session::bast();
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名, 黑名单) values ('00001', '张三', ?)"), {true});
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名, 黑名单) values ('00002', '李四', ?)"), {false});
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 客户编号, 分期结算, 租车时间) values ('2024050100001', '00001', ?, ?)"),
            {false, bast.dateTimeValue(QDateTime(QDate(2024, 5, 1), QTime(9, 5)))});
    // Leaves the rental time out, so the column is null for this contract.
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 客户编号, 分期结算) values ('2024050100002', '00002', ?)"), {true});
    ScriptedMessages messages;
    OpenedFiles opened;
    TExcelIo &io = TExcelIo::shared();
    // No title, so headings are in row 1 and the contracts in rows 2 and 3.
    QVERIFY(io.exporttospreadsheet(QString(), SqlStatement{sql, {}}));
    const Sheet sheet = readSheet(io.lastFile());
    // Truth values on both engines, not the file's 1/0 beside the server's TRUE/FALSE.
    QCOMPARE(sheet.type(QStringLiteral("B2")), QStringLiteral("b"));
    QCOMPARE(sheet.value(QStringLiteral("B2")), QStringLiteral("0"));
    QCOMPARE(sheet.type(QStringLiteral("B3")), QStringLiteral("b"));
    QCOMPARE(sheet.value(QStringLiteral("B3")), QStringLiteral("1"));
    QCOMPARE(sheet.type(QStringLiteral("D2")), QStringLiteral("b"));
    QCOMPARE(sheet.value(QStringLiteral("D2")), QStringLiteral("1"));
    QCOMPARE(sheet.value(QStringLiteral("D3")), QStringLiteral("0"));
    QCOMPARE(sheet.border(QStringLiteral("D3")), thinRed);
    // A date-time reads the same too; a missing one is an empty cell.
    QCOMPARE(sheet.type(QStringLiteral("C2")), QStringLiteral("text"));
    QCOMPARE(sheet.value(QStringLiteral("C2")), QStringLiteral("2024-05-01 09:05:00"));
    QCOMPARE(sheet.type(QStringLiteral("C3")), QStringLiteral("blank"));
    // The contract number consists of digits only but must stay text.
    QCOMPARE(sheet.type(QStringLiteral("A2")), QStringLiteral("text"));
    QCOMPARE(sheet.value(QStringLiteral("A3")), QStringLiteral("2024050100002"));
}

// Lists what the user is told for each outcome, as one letter per message in the order shown. In
// the last case the error about the chosen file comes first, then the information naming the file
// that was written instead.
void TestExcelIo::whereTheFileIs_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("opens");      // what the desktop answers
    QTest::addColumn<QString>("saveAs");  // "" no question, "ok" a writable file, "bad" one that is not
    QTest::addColumn<QStringList>("told"); // kinds of the messages: i, w, e
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray name = engine.toUtf8();
        // Points into name, so it is valid only within this pass of the loop.
        const char *e = name.constData();
        QTest::addRow("%s: opened", e) << engine << true << true << QString() << QStringList{QStringLiteral("i")};
        QTest::addRow("%s: nothing opens .xlsx", e) << engine << true << false << QString() << QStringList{QStringLiteral("w")};
        QTest::addRow("%s: not shown", e) << engine << false << false << QString() << QStringList{QStringLiteral("i")};
        QTest::addRow("%s: saved where chosen", e) << engine << true << true << QStringLiteral("ok")
                                                   << QStringList{QStringLiteral("i")};
        QTest::addRow("%s: chosen file not writable", e)
            << engine << true << true << QStringLiteral("bad") << QStringList{QStringLiteral("e"), QStringLiteral("i")};
    }
}

// Runs one export per row and checks where the file ended up, whether it was opened, and which
// messages appeared. An unwritable chosen name must not lose the export: the file goes to the
// export folder instead.
void TestExcelIo::whereTheFileIs()
{
    ENGINE_DB(db);
    QFETCH(bool, visible);
    QFETCH(bool, opens);
    QFETCH(QString, saveAs);
    QFETCH(QStringList, told);
    addCustomers(db);
    ScriptedMessages messages;
    OpenedFiles opened;
    opened.answer = opens;
    QTemporaryDir target;
    const QString chosen = saveAs == QLatin1String("bad") ? QStringLiteral("/proc/no-such-folder/客户.xlsx")
                                                          : target.filePath(QStringLiteral("客户.xlsx"));
    // Always installed, but setSave below is on only in the rows that choose a file.
    TExcelIo::setSaveNameAsker([&chosen](const QString &) { return chosen; });
    TExcelIo &io = TExcelIo::shared();
    io.setSave(!saveAs.isEmpty());
    io.setVisible(visible);
    const bool exported = io.exporttospreadsheet(QStringLiteral("客户档案一览表"), customers());
    // Both settings go back before the first check, because a failing QVERIFY leaves the function
    // at once and the shared exporter would keep them.
    io.setSave(false);
    io.setVisible(true);

    // The file was written, so the export counts, whatever opens it.
    QVERIFY(exported);
    if (saveAs == QLatin1String("ok"))
        QCOMPARE(io.lastFile(), chosen);
    else
        QCOMPARE(QFileInfo(io.lastFile()).absolutePath(), QDir(opened.folder.path()).absolutePath());
    QVERIFY(QFile::exists(io.lastFile()));
    QCOMPARE(readSheet(io.lastFile()).value(QStringLiteral("B4")), QStringLiteral("00012"));
    // A hidden export must not reach the opener at all.
    QCOMPARE(opened.files, visible ? QStringList{io.lastFile()} : QStringList{});
    QStringList kinds;
    // The kind's number picks a letter, so 1 gives w; anything from 3 up becomes a question mark
    // and fails the comparison.
    for (const ScriptedMessages::Shown &shown : std::as_const(messages.shown))
        kinds << QString(QLatin1Char("iwe?"[qMin(int(shown.kind), 3)]));
    QCOMPARE(kinds, told);
    // The last word names the file; the system's "no OFFICE" words only for the file not written.
    QCOMPARE(messages.lastText(), toldWhere(io.lastFile()) + (opens || !visible ? QString() : noProgram));
    QCOMPARE(messages.texts().contains(officeMissing), saveAs == QLatin1String("bad"));
    QCOMPARE(messages.shown.last().caption, QStringLiteral("系统提示"));
}

// Checks the progress window by itself: shown on construction, small, centred, on top, and hidden
// by close().
void TestExcelIo::progressWindow()
{
    ProgressWindow progress(QStringLiteral("正在进行数据导出操作,请稍候......"));
    QWidget *window = progress.window();
    QVERIFY(window->isVisible());
    QCOMPARE(window->size(), QSize(300, 140));
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt::Tool consists of several bits, some shared with other window types, so the masked value
    // has to equal it; a non-zero result would prove little.
    QCOMPARE(window->windowFlags() & Qt::Tool, Qt::Tool);
    // Allows 4 pixels, horizontal and vertical together, for rounding and placement.
    QVERIFY((window->geometry().center() - QGuiApplication::primaryScreen()->geometry().center()).manhattanLength() <= 4);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("progressText"))->text(), QStringLiteral("正在进行数据导出操作,请稍候......"));
    progress.setRange(0, 3);
    progress.step();
    // One step plus five would make 6; the value has to stop at the maximum of 3.
    progress.step(5);
    QCOMPARE(progress.value(), 3);
    QCOMPARE(window->findChild<QProgressBar *>(QStringLiteral("progressBar"))->value(), 3);
    progress.close();
    QVERIFY(!window->isVisible());
}

// Watches the progress bar from outside during a real export: a timer reads its maximum while the
// export runs, and the opener looks whether the window is still there.
void TestExcelIo::progressShownWhileExporting()
{
    ENGINE_DB(db);
    addCustomers(db);
    ScriptedMessages messages;
    OpenedFiles opened;
    // The bar runs from 0 to the rows + 1; it is gone by the time the file is opened.
    int maximum = -1;
    // Starts as true so that the test also fails if the opener is never called.
    bool shownAtOpening = true;
    // Replaces the opener that opened installed, so its list of files stays empty here; its
    // destructor removes this one as well.
    TExcelIo::setOpener([&](const QString &) {
        shownAtOpening = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("progressWindow") && w->isVisible())
                shownAtOpening = true;
        return true;
    });
    // With an interval of 0 the timer fires whenever events are processed. If the export never let
    // events through while its window was up, maximum would stay at -1.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("progressWindow") && w->isVisible())
                maximum = w->findChild<QProgressBar *>()->maximum();
    });
    probe.start(0);
    QVERIFY(TExcelIo::shared().exporttospreadsheet(QStringLiteral("客户档案一览表"), customers()));
    // Two customers are exported, so 2 + 1.
    QCOMPARE(maximum, 3);
    QVERIFY(!shownAtOpening);
}

QTEST_MAIN(TestExcelIo)
#include "tst_excelio.moc"
