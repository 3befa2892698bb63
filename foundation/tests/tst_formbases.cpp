/*
 * Exercises the grid, the paged model and the base forms against a database, mostly by comparing
 * what they show with figures worked out by hand or read by plain SQL. A database test opens its
 * engine with ENGINE_DB, fills tables through db.exec or addDrivers, drives a grid, model or form,
 * and then looks at the widget, the stored rows or both. Long lists are counted and positioned in
 * the background, so those tests set up a QSignalSpy first and then wait for the signal. Form
 * tests answer message boxes and dialogs through ScriptedMessages and ScriptedForms, which must
 * exist before the command that would open one.
 */
#include "datefield.h"
#include "excelio.h"
#include "formservice.h"
#include "report/reportpreview.h"
#include "searchesdlg.h"
#include "xlsxsheet.h"
#include "enginedb.h"
#include "entryform.h"
#include "listform.h"
#include "messages.h"
#include "registerform.h"
#include "session.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QPushButton>
#include "rowwriter.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A small entry form over 司机档案: two required fields, one optional date.
class DriverLikeEntry : public EntryForm
{
public:
    // The addRequired calls run name, date, phone, while the layout runs name, phone, date.
    // entryChecksInOrderAndStores leaves name and date empty together and expects the name's
    // message first, so the name has to stay registered ahead of the date.
    DriverLikeEntry() : EntryForm(QStringLiteral("司机档案"), QStringLiteral("ID"))
    {
        name = new QLineEdit(this);
        phone = new QLineEdit(this);
        hired = new DateField(this);
        // The column names given here decide where a field's value is stored.
        // overlongTextRefusedBeforeStore also expects 联系电话 at the start of the message about that
        // field, so renaming a column changes what the operator reads.
        binder().bind(QStringLiteral("姓名"), name);
        binder().bind(QStringLiteral("联系电话"), phone);
        binder().bind(QStringLiteral("聘用日期"), hired);
        addRequired(name, QStringLiteral("请您填写司机姓名！"));
        addRequired(hired, QStringLiteral("请您填写聘用日期！"));
        addRequired(phone, QStringLiteral("请您填写联系电话！"));
        m_firstField = name;
        auto *layout = new QVBoxLayout(this);
        for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(phone), static_cast<QWidget *>(hired), buttonBar()})
            layout->addWidget(w);
    }
    // Public so that tests can type into the fields directly. The form is their parent and deletes
    // them.
    QLineEdit *name;
    QLineEdit *phone;
    DateField *hired;
};

// The driver list with its entry form.
class DriverList : public ListForm
{
public:
    DriverList();

protected:
    // An invalid key asks for a new row and a valid one for the row to edit; nothing else picks
    // the mode. Both cases give a DriverLikeEntry, which is what allows storedRowBecomesCurrent to
    // cast the dialog straight to that type.
    QDialog *createEntryForm(const QVariant &key) override
    {
        auto *form = new DriverLikeEntry;
        form->setMode(key.isValid() ? QStringLiteral("edit") : QStringLiteral("append"), key);
        return form;
    }
};

// Used whole by the list tests, while tests on a bare DataGrid borrow the footers alone and pass a
// statement of their own.
ListForm::Description driverList()
{
    ListForm::Description d;
    d.caption = QStringLiteral("司机管理");
    d.table = QStringLiteral("司机档案");
    d.statement = QStringLiteral("select * from 司机档案 order by ID");
    d.hiddenColumns = {QStringLiteral("ID")};
    // The figure replaces %1, so 200 counted rows show as 总计:200人 and a sum of 300 as 300次. Tests
    // compare these texts literally; a changed template means changed expectations in many of
    // them.
    d.footers = {{QStringLiteral("姓名"), GridFooter::Count, QStringLiteral("总计:%1人")},
                 {QStringLiteral("违章次数"), GridFooter::Sum, QStringLiteral("%1次")}};
    return d;
}

DriverList::DriverList() { setDescription(driverList()); }

// A single statement makes all the rows: the recursive query counts i upwards while i < count, so
// a count of 3 gives driver1, driver2 and driver3. On a fresh table ID follows i, and tests lean
// on that, expecting driver256 at row 255 in ID order. Phone, hire date and 违章次数 are not filled in
// here; a test that needs them sets them itself.
void addDrivers(const EngineDb &db, int count)
{
    db.exec(QStringLiteral("insert into 司机档案 (姓名, 证件号码) with recursive n(i) as (select 1 union all select i + 1 from n "
                           "where i < ?) select 'driver' || i, '110101199001011234' from n"),
            {count});
}

} // namespace

// Qt Test calls the slot named like a test plus _data first and runs the test once for each row it
// adds, here the rows from EngineDb::addRows. The pairing goes by name, so the order in which the
// two are declared does not matter. commandsAreButtonsWithTiles has no such slot: it needs no
// database and runs once.
class TestFormBases : public QObject
{
    Q_OBJECT

private slots:
    void footersComeFromSql_data() { EngineDb::addRows(); }
    void footersComeFromSql();
    void longListFiguresFollowFirstPage_data() { EngineDb::addRows(); }
    void longListFiguresFollowFirstPage();
    void reloadCountsBesideFirstPage_data() { EngineDb::addRows(); }
    void reloadCountsBesideFirstPage();
    void oneStoredRowMovesTheFigures_data() { EngineDb::addRows(); }
    void oneStoredRowMovesTheFigures();
    void rowsPastFirstPageHaveValues_data() { EngineDb::addRows(); }
    void rowsPastFirstPageHaveValues();
    void pagesInAnyOrderMatchTheList_data() { EngineDb::addRows(); }
    void jumpsReadTheirPage();
    void jumpsReadTheirPage_data() { EngineDb::addRows(); }
    void pagesByTwoColumnsMatchOffset();
    void pagesByTwoColumnsMatchOffset_data() { EngineDb::addRows(); }
    void pagesInAnyOrderMatchTheList();
    void entryChecksInOrderAndStores_data() { EngineDb::addRows(); }
    void entryChecksInOrderAndStores();
    void refusedStoreKeepsInput_data() { EngineDb::addRows(); }
    void refusedStoreKeepsInput();
    void overlongTextRefusedBeforeStore_data() { EngineDb::addRows(); }
    void overlongTextRefusedBeforeStore();
    void listGatesAndDeletes_data() { EngineDb::addRows(); }
    void listGatesAndDeletes();
    void storedRowBecomesCurrent_data() { EngineDb::addRows(); }
    void storedRowBecomesCurrent();
    void columnsFitRowsInView_data() { EngineDb::addRows(); }
    void columnsFitRowsInView();
    void registerPageStates_data() { EngineDb::addRows(); }
    void registerPageStates();
    void commandsAreButtonsWithTiles();
    void findExportPrintWhatIsShown_data() { EngineDb::addRows(); }
    void findExportPrintWhatIsShown();
};

// Checks that footers and row selection cover the whole result of the statement, not just the rows
// fetched so far. With i % 3 as the value, the filter >= 1 keeps 200 of 300 rows, and their sum is
// 100 * 1 + 100 * 2 = 300.
void TestFormBases::footersComeFromSql()
{
    ENGINE_DB(db);
    for (int i = 0; i < 300; ++i)
        db.exec(QStringLiteral("insert into 司机档案 (姓名, 违章次数) values (?, ?)"), {QStringLiteral("司机%1").arg(i), i % 3});
    DataGrid grid;
    grid.setFooters(driverList().footers);
    QVERIFY(grid.setStatement(QStringLiteral("select * from 司机档案 where 违章次数 >= ? order by ID"), {1}));
    // The model fetches lazily; the footer counts every row the statement gives.
    QCOMPARE(grid.totalRows(), 200LL);
    QCOMPARE(grid.footerText(QStringLiteral("姓名")), QStringLiteral("总计:200人"));
    QCOMPARE(grid.footerText(QStringLiteral("违章次数")), QStringLiteral("300次"));
    // 298 % 3 is 1, so this row passes the filter and must show 1. It lies far down the list,
    // beyond what a first fetch needs to have read.
    QVERIFY(grid.selectRow(QStringLiteral("姓名"), QStringLiteral("司机298")));
    QCOMPARE(grid.currentValue(QStringLiteral("违章次数")).toInt(), 1);
    // Rows past the first page are reached from a hint and the last row from anywhere.
    QVERIFY(grid.selectRow(QStringLiteral("姓名"), QStringLiteral("司机4"), 199));
    // The filter drops 司机0 and 司机3, leaving 司机1, 司机2, 司机4 as the first rows, so 司机4 is row 2. The
    // hint of 199 points at the other end of the list and must not stop the search from finding
    // it.
    QCOMPARE(grid.currentRow(), 2);
    QVERIFY(grid.selectRow(QStringLiteral("姓名"), QStringLiteral("司机299"), 0));
    QCOMPARE(grid.currentRow(), 199);
    // 司机3 exists in the table but has 3 % 3 = 0 and is filtered out, so a search through the grid
    // must fail. A statement the database refuses makes setStatement return false and leaves the
    // reason in lastError().
    QVERIFY(!grid.selectRow(QStringLiteral("姓名"), QStringLiteral("司机3")));
    QVERIFY(!grid.setStatement(QStringLiteral("select * from 不存在")));
    QVERIFY(!grid.lastError().isEmpty());
}

// Follows a list long enough to be counted in the background: the first page comes at once, then
// the figures, then the page positions. Of IDs 1 to 9000 the second filter keeps the 6000 not
// divisible by 3, whose remainders add up to 3000 * 1 + 3000 * 2 = 9000.
void TestFormBases::longListFiguresFollowFirstPage()
{
    ENGINE_DB(db);
    addDrivers(db, 9000);
    db.exec(QStringLiteral("update 司机档案 set 违章次数 = ID % 3"));
    DataGrid grid;
    grid.setFooters(driverList().footers);
    // Connected before the first statement, so that the count at the end of the test covers both
    // statements and would reveal a signal sent for the replaced one.
    QSignalSpy ready(&grid, &DataGrid::figuresReady);
    // A statement replaced before its figures came: only the last one's are shown.
    QVERIFY(grid.setStatement(QStringLiteral("select * from 司机档案 where 违章次数 >= ? order by ID"), {0}));
    QVERIFY(grid.figuresPending());
    QVERIFY(grid.setStatement(QStringLiteral("select * from 司机档案 where 违章次数 >= ? order by ID"), {1}));
    // The first page is there before the list is counted; the new row at its end is selected
    // once the count tells where the end is.
    QVERIFY(grid.figuresPending());
    QCOMPARE(grid.value(0, QStringLiteral("姓名")).toString(), QStringLiteral("driver1"));
    // While the count is pending the footer is empty; it shows neither a partial figure nor one
    // from the statement before.
    QCOMPARE(grid.footerText(QStringLiteral("姓名")), QString());
    // The call returns false because the row cannot be reached yet, but the grid keeps the wish
    // and carries it out when the figures arrive. 8999 % 3 is 2, so driver8999 is the last row of
    // the filtered list, row 5999.
    QVERIFY(!grid.selectRow(QStringLiteral("姓名"), QStringLiteral("driver8999")));
    QVERIFY(ready.wait(10000));
    QVERIFY(!grid.figuresPending());
    QCOMPARE(grid.totalRows(), 6000LL);
    QCOMPARE(grid.model()->rowCount(), 6000);
    QCOMPARE(grid.footerText(QStringLiteral("姓名")), QStringLiteral("总计:6000人"));
    QCOMPARE(grid.footerText(QStringLiteral("违章次数")), QStringLiteral("9000次"));
    QCOMPARE(grid.currentRow(), 5999);
    QCOMPARE(grid.currentValue(QStringLiteral("姓名")).toString(), QStringLiteral("driver8999"));
    // Counted, the list learns where each page starts; a jump anywhere reads the right rows
    // (the keys skip every third number, so no arithmetic finds them).
    QSignalSpy positions(grid.model(), &PagedSqlModel::positionsReady);
    // Nothing has run the event loop since the figures arrived, so the positions are still
    // outstanding and the spy made just above cannot have missed their signal.
    QVERIFY(grid.model()->positionsPending());
    QVERIFY(positions.wait(10000));
    // The kept IDs run 1, 2, 4, 5, 7, 8, two to every three numbers. Row 3000 is therefore 1500 *
    // 3 + 1 = 4501 and row 4097 is 2048 * 3 + 2 = 6146. Jumping back and forth keeps a page just
    // read from leading to the next one asked for.
    for (const int row : {3000, 4097, 1280, 5998})
        QCOMPARE(grid.value(row, QStringLiteral("ID")).toLongLong(), row / 2 * 3 + (row % 2 == 0 ? 1 : 2));
    // Every figure signalled came from the statement shown; none of the replaced one's.
    QTest::qWait(50);
    // The wait before this gives the event loop time to deliver a late signal; without it a count
    // still on its way for the first statement would go unnoticed.
    QCOMPARE(ready.count(), 1);
    // A list of a few thousand rows has its figures at once.
    QVERIFY(grid.setStatement(QStringLiteral("select * from 司机档案 where 违章次数 = ? order by ID"), {2}));
    // A remainder of 2 matches 3000 rows, few enough to be counted within setStatement, so no
    // signal has to be awaited here.
    QVERIFY(!grid.figuresPending());
    QCOMPARE(grid.footerText(QStringLiteral("姓名")), QStringLiteral("总计:3000人"));
}

// Checks how reload() chooses between counting at once and counting in the background. The choice
// follows the size found by the count before, not the size the list has now, which the reload
// cannot know yet.
void TestFormBases::reloadCountsBesideFirstPage()
{
    ENGINE_DB(db);
    addDrivers(db, 9000);
    DataGrid grid;
    grid.setFooters(driverList().footers);
    QSignalSpy ready(&grid, &DataGrid::figuresReady);
    QVERIFY(grid.setStatement(QStringLiteral("select * from 司机档案 order by ID")));
    QVERIFY(ready.wait(10000));
    QCOMPARE(grid.totalRows(), 9000LL);
    // Counted long, the list is counted again while its first page is read; what the count
    // finds is shown, also when the list has become short meanwhile.
    for (const auto &[removed, rows] : {std::pair{QStringLiteral("ID > 8000"), 8000}, std::pair{QStringLiteral("ID > 100"), 100}}) {
        db.exec(QStringLiteral("delete from 司机档案 where ") + removed);
        QVERIFY(grid.reload());
        QVERIFY(grid.figuresPending());
        QVERIFY(ready.wait(10000));
        QCOMPARE(grid.totalRows(), qlonglong(rows));
        QCOMPARE(grid.model()->rowCount(), rows);
        QCOMPARE(grid.footerText(QStringLiteral("姓名")), QStringLiteral("总计:%1人").arg(rows));
    }
    // Counted short, it is counted at once again; a refused reload shows no figures later.
    QVERIFY(grid.reload());
    QVERIFY(!grid.figuresPending());
    QCOMPARE(grid.footerText(QStringLiteral("姓名")), QStringLiteral("总计:100人"));
    // Every insert doubles the table: this one makes 200 of 100 rows, and the six in the loop make
    // 200 * 64 = 12800. The grid last counted 100 rows, so it has to cope with a list that grew
    // long behind its back.
    db.exec(QStringLiteral("insert into 司机档案 (姓名, 证件号码) select 姓名, 证件号码 from 司机档案"));
    for (int i = 0; i < 6; ++i)
        db.exec(QStringLiteral("insert into 司机档案 (姓名, 证件号码) select 姓名, 证件号码 from 司机档案"));
    QVERIFY(grid.reload());
    QVERIFY(ready.wait(10000));
    QCOMPARE(grid.totalRows(), 12800LL);
    // The number of signals is noted before the refused statement and compared after a pause, so a
    // figure arriving late for the list no longer shown would be caught. The refusal also empties
    // the grid: its total drops from 12800 to 0.
    const int signalled = ready.count();
    QVERIFY(!grid.setStatement(QStringLiteral("select * from 不存在 order by ID")));
    QVERIFY(!grid.figuresPending());
    QTest::qWait(100);
    QCOMPARE(ready.count(), signalled);
    QCOMPARE(grid.totalRows(), 0LL);
}

// Checks that storing one row adjusts total, count and sum by that row's difference instead of
// counting the list again. The protocol is remember() before the store, then the store, then
// reloadTouched(); lastReloadAdjusted() tells whether the short way was taken. Each result is
// compared with a full count by a second grid.
void TestFormBases::oneStoredRowMovesTheFigures()
{
    ENGINE_DB(db);
    addDrivers(db, 9000);
    db.exec(QStringLiteral("update 司机档案 set 违章次数 = ID % 3"));
    const QString filtered = QStringLiteral("select * from 司机档案 where 违章次数 >= 1 order by ID");
    DataGrid grid;
    grid.setFooters(driverList().footers);
    QSignalSpy ready(&grid, &DataGrid::figuresReady);
    QVERIFY(grid.setStatement(filtered));
    QVERIFY(ready.wait(10000));
    // What a full count of the list shows now.
    const auto recounted = [&] {
        DataGrid full;
        full.setFooters(driverList().footers);
        QSignalSpy counted(&full, &DataGrid::figuresReady);
        full.setStatement(filtered);
        if (full.figuresPending())
            counted.wait(10000);
        return QStringList{QString::number(full.totalRows()), full.footerText(QStringLiteral("姓名")),
                           full.footerText(QStringLiteral("违章次数"))};
    };
    const auto shown = [&] {
        return QStringList{QString::number(grid.totalRows()), grid.footerText(QStringLiteral("姓名")),
                           grid.footerText(QStringLiteral("违章次数"))};
    };
    const QString key = QStringLiteral("ID");
    // One row stored as a form stores it: noted before (unless new), then the list follows.
    const auto store = [&](const QVariant &row, const QString &sql, bool added = false) {
        if (!added)
            grid.remember(key, row);
        db.exec(sql, {row});
        return grid.reloadTouched(key, row, added) && grid.lastReloadAdjusted() && shown() == recounted();
    };
    // Added inside the filter.
    db.exec(QStringLiteral("insert into 司机档案 (姓名, 证件号码, 违章次数) values ('added', '1', 7)"));
    // The key is known only after the insert, so the row is already stored when store() runs. The
    // update handed over changes nothing; it is there because store() always executes a statement
    // with the key.
    const QVariant added = db.scalar(QStringLiteral("select ID from 司机档案 where 姓名 = 'added'"));
    QVERIFY(store(added, QStringLiteral("update 司机档案 set 姓名 = 姓名 where ID = ?"), true));
    QCOMPARE(grid.totalRows(), 6001LL);
    // Changed so that it leaves the filter, and one that stays in it with another sum.
    QVERIFY(store(2, QStringLiteral("update 司机档案 set 违章次数 = 0 where ID = ?")));
    QCOMPARE(grid.totalRows(), 6000LL);
    QCOMPARE(grid.value(0, QStringLiteral("ID")).toLongLong(), 1LL);
    QCOMPARE(grid.value(1, QStringLiteral("ID")).toLongLong(), 4LL);
    QVERIFY(store(added, QStringLiteral("update 司机档案 set 违章次数 = 20 where ID = ?")));
    // Stored twice by one form: the second store starts from the first one's row.
    db.exec(QStringLiteral("update 司机档案 set 违章次数 = 30 where ID = ?"), {added});
    QVERIFY(grid.reloadTouched(key, added));
    QVERIFY(grid.lastReloadAdjusted());
    QCOMPARE(shown(), recounted());
    // A row outside the filter brought into it, then deleted.
    QVERIFY(store(3, QStringLiteral("update 司机档案 set 违章次数 = 5 where ID = ?")));
    QVERIFY(store(3, QStringLiteral("delete from 司机档案 where ID = ?")));
    QCOMPARE(grid.totalRows(), 6000LL);
    // A row not noted before its store is counted with the whole list again.
    db.exec(QStringLiteral("update 司机档案 set 违章次数 = 9 where ID = 5"));
    QVERIFY(grid.reloadTouched(key, 5));
    QVERIFY(!grid.lastReloadAdjusted());
    QVERIFY(grid.figuresPending());
    QVERIFY(ready.wait(10000));
    QCOMPARE(shown(), recounted());
    // So is one noted under another statement.
    grid.remember(key, 6);
    QVERIFY(grid.setStatement(filtered));
    QVERIFY(grid.reloadTouched(key, 6));
    QVERIFY(!grid.lastReloadAdjusted());
}

void TestFormBases::rowsPastFirstPageHaveValues()
{
    ENGINE_DB(db);
    addDrivers(db, 600);
    DataGrid grid;
    QVERIFY(grid.setStatement(QStringLiteral("select ID, 姓名 from 司机档案 order by ID")));
    // With 256 rows to a page these are the first and last rows of the first two pages, the first
    // row of the third and the last row of the list: where an error of one would show. ID starts
    // at 1 and rows at 0, hence row + 1.
    for (int row : {0, 255, 256, 511, 512, 599})
        QCOMPARE(grid.value(row, QStringLiteral("姓名")).toString(), QStringLiteral("driver%1").arg(row + 1));
    // The same value through the model's index, the way a view asks for it. Column 1 is 姓名, since
    // the statement selects ID first.
    QCOMPARE(grid.model()->index(300, 1).data().toString(), QStringLiteral("driver301"));
}

// Compares the model, page by page, with one plain run of the same statement. The names are all
// different, so even the list ordered by 姓名 has a single correct order to compare with.
void TestFormBases::pagesInAnyOrderMatchTheList()
{
    ENGINE_DB(db);
    addDrivers(db, 1000);
    // Keyed by a unique order column (both directions), and by OFFSET for a column with ties.
    const QList<QPair<QString, QString>> lists{{QStringLiteral("select ID, 姓名 from 司机档案 order by ID"), QStringLiteral("ID")},
                                               {QStringLiteral("select ID, 姓名 from 司机档案 where ID > 5 order by ID desc"), QStringLiteral("ID")},
                                               {QStringLiteral("select ID, 姓名 from 司机档案 order by 姓名"), QString()}};
    for (const auto &[sql, key] : lists) {
        QStringList expected;
        QSqlQuery all(db.db());
        QVERIFY(all.exec(sql));
        while (all.next())
            expected << all.value(0).toString() + all.value(1).toString();
        PagedSqlModel model;
        SqlStatement statement;
        statement.sql = sql;
        QVERIFY(model.setStatement(statement));
        // An empty key column means the model found no column to page by and reads with OFFSET.
        // This pins down which way is taken, since both ways would otherwise show the same rows.
        QCOMPARE(model.keyColumn(), key);
        QCOMPARE(model.rowCount(), expected.size());
        // The last page first, then upwards, a jump, and onwards from it both ways.
        const int pages = (expected.size() + PagedSqlModel::pageSize - 1) / PagedSqlModel::pageSize;
        // 1000 rows in pages of 256 make four pages, visited as 3, 2, 1, 2, 0. That covers a start
        // from the far end, steps downwards and upwards, and a page read a second time. The inner
        // bound stops at the list's end, as the last page is not full.
        for (int page : {pages - 1, pages - 2, 1, 2, 0}) {
            for (int row = page * PagedSqlModel::pageSize; row < qMin(expected.size(), (page + 1) * PagedSqlModel::pageSize); ++row) {
                const QSqlRecord r = model.record(row);
                QCOMPARE(r.value(0).toString() + r.value(1).toString(), expected.at(row));
            }
        }
    }
}

// Jumps straight into the middle of a list where no page nearby has been read. Where the keys are
// consecutive a row's key can be reckoned from its number; with holes that gives the wrong row, so
// the last two lists check that holes are noticed.
void TestFormBases::jumpsReadTheirPage()
{
    ENGINE_DB(db);
    addDrivers(db, 2100);
    // Consecutive keys both ways; keys with holes, from deletions and from a filter.
    const QStringList lists{QStringLiteral("select ID, 姓名 from 司机档案 order by ID"),
                            QStringLiteral("select ID, 姓名 from 司机档案 order by ID desc"),
                            QStringLiteral("select ID, 姓名 from 司机档案 where ID <> 700 and ID <> 1900 order by ID"),
                            QStringLiteral("select ID, 姓名 from 司机档案 where ID > 40 and ID < 1990 and ID <> 1000 order by ID desc")};
    for (const QString &sql : lists) {
        QStringList expected;
        QSqlQuery all(db.db());
        QVERIFY(all.exec(sql));
        while (all.next())
            expected << all.value(0).toString() + all.value(1).toString();
        const int pages = (expected.size() + PagedSqlModel::pageSize - 1) / PagedSqlModel::pageSize;
        // Each jump in a fresh model, so that no page read before leads to it; then the pages
        // around it, read from its edges.
        for (int jump : {2, pages / 2, pages - 3}) {
            PagedSqlModel model;
            SqlStatement statement;
            statement.sql = sql;
            QVERIFY(model.setStatement(statement));
            QCOMPARE(model.keyColumn(), QStringLiteral("ID"));
            for (int page : {jump, jump + 1, jump - 1, pages - 1}) {
                for (int row = page * PagedSqlModel::pageSize; row < qMin(expected.size(), (page + 1) * PagedSqlModel::pageSize);
                     ++row) {
                    const QSqlRecord r = model.record(row);
                    QCOMPARE(r.value(0).toString() + r.value(1).toString(), expected.at(row));
                }
            }
        }
    }
}

// Pages through lists ordered by a date that many rows share, with the id as tie-breaker. A page
// boundary inside one day can only be found by comparing both columns, each in its own direction,
// and rows without a date have to keep the place the engine gives them.
void TestFormBases::pagesByTwoColumnsMatchOffset()
{
    ENGINE_DB(db);
    // Sixteen pages of money rows over seven days, so that a day is shared by hundreds of rows
    // and page boundaries fall inside a day; every 37th row has no day.
    const int count = 4000;
    // A hundred rows per statement means 300 bound values each time, in 40 statements; far fewer
    // round trips than row by row, without one huge statement.
    const int chunk = 100;
    for (int first = 0; first < count; first += chunk) {
        QStringList rows;
        QVariantList values;
        for (int i = first; i < first + chunk; ++i) {
            rows << QStringLiteral("(?, ?, ?)");
            // The empty date is a null QVariant that still carries the type QDate, so the driver
            // binds a null date. The other rows get one of the seven days from 2024-01-01 to
            // 2024-01-07.
            values << (i % 37 == 0 ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(QDate(2024, 1, 1).addDays(i % 7)))
                   << QStringLiteral("收入") << i % 10;
        }
        db.exec(QStringLiteral("insert into 额外收支 (日期, 收支类型, 金额) values ") + rows.join(QLatin1Char(',')), values);
    }
    // Both directions, mixed directions, the key renamed by the select list, columns named
    // through the statement's name for the table, and a day alone (rows share it: read by OFFSET).
    const QList<QPair<QString, QString>> lists{
        {QStringLiteral("select id, 日期, 金额 from 额外收支 order by 日期 desc, id desc"), QStringLiteral("日期, id")},
        {QStringLiteral("select id, 日期, 金额 from 额外收支 where 金额 > 2 order by 日期, id"), QStringLiteral("日期, id")},
        {QStringLiteral("select id, 日期, 金额 from 额外收支 order by 日期 desc, id"), QStringLiteral("日期, id")},
        {QStringLiteral("select 额外收支.id as idkey, 日期, 金额 from 额外收支 order by 日期 desc, 额外收支.id desc"),
         QStringLiteral("日期, idkey")},
        {QStringLiteral("select m.id, m.日期, m.金额 from 额外收支 m order by m.日期 desc, m.id desc"), QStringLiteral("日期, id")},
        {QStringLiteral("select id, 日期 from 额外收支 order by 日期 desc"), QString()}};
    for (const auto &[sql, key] : lists) {
        // What OFFSET reads, page by page, is what every way through the pages must show.
        QStringList expected;
        // Read in pages rather than by one query, because the last list leaves the order within a
        // day open and an engine may break ties differently without a limit. The loop ends at the
        // first page that adds nothing: for 4000 rows that is offset 4096.
        for (int offset = 0;; offset += PagedSqlModel::pageSize) {
            QSqlQuery page(db.db());
            QVERIFY(page.exec(sql + QStringLiteral(" limit %1 offset %2").arg(PagedSqlModel::pageSize).arg(offset)));
            const qsizetype before = expected.size();
            while (page.next())
                expected << page.value(0).toString();
            if (expected.size() == before)
                break;
        }
        const int pages = int((expected.size() + PagedSqlModel::pageSize - 1) / PagedSqlModel::pageSize);
        // Guards the jumps further down: they need distinct pages with room around them. The
        // shortest list, 金额 > 2, keeps 2800 rows, which is 11 pages.
        QVERIFY(pages > 8);
        SqlStatement statement;
        statement.sql = sql;
        // Reports by bool because QVERIFY cannot return from a lambda with a result. The warning
        // names the statement and the first row that differs, which the caller's check alone would
        // not tell. Comparing the first column is enough, as it holds the unique id in all the
        // lists.
        const auto pageMatches = [&](const PagedSqlModel &model, int page) {
            for (int row = page * PagedSqlModel::pageSize; row < qMin(int(expected.size()), (page + 1) * PagedSqlModel::pageSize); ++row)
                if (model.record(row).value(0).toString() != expected.at(row)) {
                    qWarning("%s: row %d is %s, not %s", qPrintable(sql), row, qPrintable(model.record(row).value(0).toString()),
                             qPrintable(expected.at(row)));
                    return false;
                }
            return true;
        };
        // Every boundary downwards, then every boundary upwards from the last page.
        PagedSqlModel down;
        QVERIFY(down.setStatement(statement));
        // The key names the columns as the result calls them: the renamed id appears as idkey, and
        // the prefix m. is gone. For the day alone it is empty, so that list goes by OFFSET
        // throughout.
        QCOMPARE(down.keyColumn(), key);
        QCOMPARE(down.rowCount(), int(expected.size()));
        for (int page = 0; page < pages; ++page)
            QVERIFY(pageMatches(down, page));
        PagedSqlModel up;
        QVERIFY(up.setStatement(statement));
        for (int page = pages - 1; page >= 0; --page)
            QVERIFY(pageMatches(up, page));
        // Jumps, each in a fresh model: by the keys stepped over, and by the first keys of the
        // pages read in the background once the list is counted.
        for (const bool positions : {false, true}) {
            for (const int jump : {pages - 1, pages - 2, pages / 2, 3}) {
                PagedSqlModel model;
                QVERIFY(model.setStatement(statement));
                if (positions) {
                    QSignalSpy ready(&model, &PagedSqlModel::positionsReady);
                    // Setting the count to the value it already has looks idle, but it tells the
                    // model that the list is counted and so starts the background read of the
                    // pages' first keys. A list without a key has no such read, and waiting for
                    // its signal would fail.
                    model.setRowCount(model.rowCount());
                    if (!key.isEmpty())
                        QVERIFY(ready.wait(10000));
                }
                // The first jump goes to the last page, so the page after it is clamped to the
                // last one. The smallest jump is 3, which keeps jump - 1 inside the list.
                for (const int page : {jump, jump - 1, qMin(jump + 1, pages - 1)})
                    QVERIFY2(pageMatches(model, page), qPrintable(QStringLiteral("page %1 after a jump to %2").arg(page).arg(jump)));
            }
        }
    }
}

// Takes one form through two refusals, a store and the clearing for the next entry, then a second
// form through an edit of the same row. A refused save must leave the form usable, as each step
// goes on from the input left by the one before.
void TestFormBases::entryChecksInOrderAndStores()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    DriverLikeEntry form;
    form.setMode(QStringLiteral("append"));
    form.show();
    QVERIFY(form.saveContinueButton()->isVisible());
    QCOMPARE(form.saveExitButton()->text(), QStringLiteral("保存退出"));
    form.hired->clearValue();
    form.phone->setText(QStringLiteral("123"));
    // Blanks alone count as empty, so the name is refused although the field holds text. The date
    // is empty as well, and the name's message must win.
    form.name->setText(QStringLiteral("   "));
    QVERIFY(!form.save(true));
    QCOMPARE(messages.lastText(), QStringLiteral("请您填写司机姓名！"));
    QCOMPARE(messages.lastKind(), Messages::Warning);
    form.name->setText(QStringLiteral(" 李四 "));
    QVERIFY(!form.save(true));
    QCOMPARE(messages.lastText(), QStringLiteral("请您填写聘用日期！"));
    // focusWidget() gives the child last asked to take the focus inside the form, so this holds
    // even if the test's window is not the active one.
    QCOMPARE(form.focusWidget(), form.hired);
    form.hired->setValue(QDate(2025, 1, 2));
    QSignalSpy stored(&form, &EntryForm::stored);
    // With true the form stays open for another entry and clears its fields; false, used further
    // down, is the save that finishes. The name was typed with blanks around it and is stored
    // without them.
    QVERIFY(form.save(true));
    QCOMPARE(stored.count(), 1);
    QCOMPARE(form.name->text(), QString()); // ready for the next driver
    QCOMPARE(db.scalar(QStringLiteral("select 姓名 from 司机档案")).toString(), QStringLiteral("李四"));
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 聘用日期 from 司机档案"))), QDate(2025, 1, 2));

    const QVariant key = db.scalar(QStringLiteral("select ID from 司机档案"));
    DriverLikeEntry edit;
    edit.setMode(QStringLiteral("edit"), key);
    edit.show();
    QVERIFY(!edit.saveContinueButton()->isVisible());
    QCOMPARE(edit.saveExitButton()->text(), QStringLiteral("保存"));
    QCOMPARE(edit.cancelButton()->text(), QStringLiteral("取消"));
    QCOMPARE(edit.name->text(), QStringLiteral("李四"));
    edit.phone->setText(QStringLiteral("456"));
    QVERIFY(edit.save(false));
    QCOMPARE(messages.lastText(), QStringLiteral("数据修改成功！"));
    QCOMPARE(db.scalar(QStringLiteral("select 联系电话 from 司机档案")).toString(), QStringLiteral("456"));
    // The edit must update the row found by its key. A count of 2 would mean that it had been
    // inserted as a new driver instead.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 司机档案")).toLongLong(), 1LL);
}

void TestFormBases::refusedStoreKeepsInput()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    DriverLikeEntry form;
    form.setMode(QStringLiteral("append"));
    form.name->setText(QStringLiteral("王五"));
    form.phone->setText(QStringLiteral("1"));
    form.hired->setValue(QDate(2025, 1, 2));
    // Dropped after the form is filled in, so that all checks pass and the failure comes from the
    // store itself.
    db.exec(QStringLiteral("drop table 司机档案"));
    QVERIFY(!form.save(false));
    QCOMPARE(messages.lastText(), QStringLiteral("数据库发生异常，造成存储失败！"));
    QCOMPARE(messages.lastKind(), Messages::Error);
    QCOMPARE(form.name->text(), QStringLiteral("王五"));
    // 0 is QDialog::Rejected, the value before any accept(). A failed store must not accept the
    // dialog, or a list would take the row as saved and the typed text would be lost.
    QCOMPARE(form.result(), 0);
}

void TestFormBases::overlongTextRefusedBeforeStore()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    DriverLikeEntry form;
    form.setMode(QStringLiteral("append"));
    form.name->setText(QStringLiteral("王五"));
    // One character over the limit of 255. All required fields are filled, so the length is the
    // one thing left to object to, and the count of 0 shows that nothing reached the table.
    form.phone->setText(QString(RowWriter::textLimit + 1, QLatin1Char('1')));
    form.hired->setValue(QDate(2025, 1, 2));
    QVERIFY(!form.save(false));
    QCOMPARE(messages.lastText(), QStringLiteral("联系电话的内容太长，最多只能有255个字，请您删减后再存储！"));
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 司机档案")).toInt(), 0);
    // Exactly at the limit it is stored, on the server as in the file.
    form.phone->setText(QString(RowWriter::textLimit, QChar(u'电')));
    QVERIFY(form.save(false));
    QCOMPARE(db.scalar(QStringLiteral("select 联系电话 from 司机档案")).toString().size(), RowWriter::textLimit);
}

// Covers the right to modify, the empty list and the confirmation of a delete. The operator is
// shared by the whole process, so the flag is set before each list is built and stays as it was
// last set.
void TestFormBases::listGatesAndDeletes()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    Session::currentOperator().maymodify = false;
    {
        ListForm list;
        list.setDescription(driverList());
        QVERIFY(!list.action(ListForm::Edit)->isEnabled());
        QVERIFY(!list.action(ListForm::Delete)->isEnabled());
    }
    Session::currentOperator().maymodify = true;
    ListForm list;
    list.setDescription(driverList());
    list.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以删除的对象！"));
    db.exec(QStringLiteral("insert into 司机档案 (姓名) values ('甲')"));
    db.exec(QStringLiteral("insert into 司机档案 (姓名) values ('乙')"));
    // The rows were inserted behind the list's back; until it reloads it would still take itself
    // for empty.
    list.reload();
    QVERIFY(list.grid()->selectRow(QStringLiteral("姓名"), QStringLiteral("乙")));
    // Each delete asks once, and the scripted answer stands in for the operator. No leaves both
    // rows; yes removes 乙, the selected one, so the single name left in the table is 甲. The footer
    // shows that the list reloaded by itself.
    messages.answers = {false};
    list.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("您确信要删除此条记录吗？"));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 司机档案")).toLongLong(), 2LL);
    messages.answers = {true};
    list.action(ListForm::Delete)->trigger();
    QCOMPARE(db.scalar(QStringLiteral("select 姓名 from 司机档案")).toString(), QStringLiteral("甲"));
    QCOMPARE(list.grid()->footerText(QStringLiteral("姓名")), QStringLiteral("总计:1人"));
}

void TestFormBases::storedRowBecomesCurrent()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    addDrivers(db, 300); // more than one page of the grid
    DriverList list;
    QCOMPARE(list.grid()->currentRow(), 0);
    QString stored;
    // Called for each entry form the list opens, in place of the operator. It reads the name
    // through a reference, so changing stored between two commands changes what is typed. Phone
    // and date are filled in every time because both are required and addDrivers sets neither. The
    // result is passed back so that the list learns whether the row was saved.
    ScriptedForms forms([&stored](QDialog *dialog) {
        auto *entry = static_cast<DriverLikeEntry *>(dialog);
        entry->name->setText(stored);
        entry->phone->setText(QStringLiteral("139"));
        entry->hired->setValue(QDate(2025, 1, 2));
        entry->saveExitButton()->click();
        return entry->result();
    });
    // 保存退出 of a new driver: the list shows him as the current row.
    stored = QStringLiteral("新司机");
    list.action(ListForm::Add)->trigger();
    QCOMPARE(list.grid()->totalRows(), 301LL);
    QCOMPARE(list.grid()->currentValue(QStringLiteral("姓名")).toString(), stored);
    // The new driver gets the highest ID and the list is ordered by ID, so he is the last of 301
    // rows, on a page the grid had no need to read before. Being current and being selected are
    // checked separately, as Qt keeps them apart.
    QCOMPARE(list.grid()->currentRow(), 300);
    QVERIFY(list.grid()->view()->selectionModel()->isRowSelected(300, QModelIndex()));

    // A changed driver stays the current row where he stood.
    QVERIFY(list.grid()->selectRow(QStringLiteral("姓名"), QStringLiteral("driver150")));
    stored = QStringLiteral("改过的司机");
    list.action(ListForm::Edit)->trigger();
    // driver150 has ID 150 and so row 149. The name is changed, so the list can only find him
    // again by his key.
    QCOMPARE(list.grid()->currentRow(), 149);
    QCOMPARE(list.grid()->currentValue(QStringLiteral("姓名")).toString(), stored);
}

void TestFormBases::columnsFitRowsInView()
{
    ENGINE_DB(db);
    addDrivers(db, 600);
    const QString longName = QStringLiteral("一个很长很长很长很长很长很长很长很长很长很长很长很长的名字");
    db.exec(QStringLiteral("update 司机档案 set 姓名 = ? where 姓名 = 'driver500'"), {longName});
    DataGrid grid;
    // The height decides the test: 300 pixels show a small part of 600 rows, so the long name at
    // row 499 is out of view at first.
    grid.resize(900, 300);
    QVERIFY(grid.setStatement(QStringLiteral("select ID, 姓名, 证件号码 from 司机档案 order by ID")));
    grid.show();
    // Column widths depend on which rows are visible, so the window has to be on screen before
    // they are measured.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QFontMetrics metrics(grid.view()->font());
    // An identity number is shown whole, not cut short with "…".
    const int number = grid.columnOf(QStringLiteral("证件号码"));
    QVERIFY(grid.view()->columnWidth(number) > metrics.horizontalAdvance(QStringLiteral("110101199001011234")));
    // Only the rows on screen are measured: the long name far down the list is not read.
    const int name = grid.columnOf(QStringLiteral("姓名"));
    QVERIFY(grid.view()->columnWidth(name) < metrics.horizontalAdvance(longName));
    QVERIFY(grid.view()->columnWidth(name) >= metrics.horizontalAdvance(QStringLiteral("driver10")));
    // Footers wider than their columns' values: each column makes room for its footer, which
    // stays within it instead of running into the next one.
    grid.setFooters({{QStringLiteral("ID"), GridFooter::Count, QStringLiteral("总计: %1条记录")},
                     {QStringLiteral("姓名"), GridFooter::Sum, QStringLiteral("总计: %1元"), 2, QStringLiteral("ID")},
                     {QStringLiteral("证件号码"), GridFooter::Count, QStringLiteral("%1")}});
    QCOMPARE(grid.footerText(QStringLiteral("ID")), QStringLiteral("总计: 600条记录"));
    QVERIFY(grid.footerText(QStringLiteral("姓名")).endsWith(QStringLiteral(".00元")));
    // Starts at -1 so that a first footer at x = 0 passes. right() is the last pixel inside a
    // footer, so a neighbour that begins directly after it is still greater, while an overlap of a
    // single pixel fails.
    int previousRight = -1;
    for (const char *column : {"ID", "姓名", "证件号码"}) {
        const QLabel *footer = grid.findChild<QLabel *>(QStringLiteral("footer_") + QString::fromUtf8(column));
        QVERIFY(footer && footer->isVisible());
        const int c = grid.columnOf(QString::fromUtf8(column));
        QVERIFY2(footer->width() >= footer->sizeHint().width(), column);
        QCOMPARE(footer->width(), grid.view()->columnWidth(c));
        QVERIFY2(footer->x() > previousRight, column);
        previousRight = footer->geometry().right();
    }
    // Once that row is selected and in view, the grid makes room for it.
    QVERIFY(grid.selectRow(QStringLiteral("姓名"), longName));
    QCOMPARE(grid.currentRow(), 499);
    QVERIFY(grid.view()->columnWidth(name) > metrics.horizontalAdvance(longName));
}

// Walks a register page through its two states. Browsing has the inputs disabled and Save off; Add
// or Edit leads to editing, and Save or Cancel leads back. The steps build on one another, each
// starting from the rows and the current row the last one left.
void TestFormBases::registerPageStates()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    RegisterForm form;
    auto *page = new RegisterPage(QStringLiteral("车辆燃油"), QStringLiteral("ID"), QStringLiteral("select * from 车辆燃油 order by ID"));
    auto *word = new QLineEdit(page);
    page->binder().bind(QStringLiteral("燃油"), word);
    page->addInput(word);
    form.addPage(page, QStringLiteral("燃油"));
    page->reload();
    QVERIFY(form.isBrowsing());
    QVERIFY(!word->isEnabled());
    QVERIFY(!form.action(RegisterForm::Save)->isEnabled());

    form.action(RegisterForm::Add)->trigger();
    QVERIFY(!form.isBrowsing());
    QVERIFY(word->isEnabled());
    word->setText(QStringLiteral("柴油"));
    form.action(RegisterForm::Cancel)->trigger();
    // Cancel must drop the typed text without storing it. The table is therefore still empty, and
    // the Edit that follows is refused with a message while the form stays in browsing.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆燃油")).toLongLong(), 0LL);

    form.action(RegisterForm::Edit)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以修改的对象！"));
    QVERIFY(form.isBrowsing());

    form.action(RegisterForm::Add)->trigger();
    word->setText(QStringLiteral("93号汽油"));
    form.action(RegisterForm::Save)->trigger();
    QVERIFY(form.isBrowsing());
    form.action(RegisterForm::Add)->trigger();
    word->setText(QStringLiteral("柴油"));
    form.action(RegisterForm::Save)->trigger();
    QCOMPARE(page->grid()->value(0, QStringLiteral("燃油")).toString(), QStringLiteral("93号汽油"));
    QCOMPARE(page->grid()->value(1, QStringLiteral("燃油")).toString(), QStringLiteral("柴油"));
    QCOMPARE(word->text(), QStringLiteral("柴油")); // the stored row is current

    // Edit and the Delete after it act on the current row, which is the one stored last. So 柴油
    // becomes 0号柴油, is the sole match for 0%, and is then deleted, leaving 93号汽油.
    form.action(RegisterForm::Edit)->trigger();
    word->setText(QStringLiteral("0号柴油"));
    form.action(RegisterForm::Save)->trigger();
    QCOMPARE(db.scalar(QStringLiteral("select 燃油 from 车辆燃油 where 燃油 like '0%'")).toString(), QStringLiteral("0号柴油"));

    messages.answers = {true};
    form.action(RegisterForm::Delete)->trigger();
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆燃油")).toLongLong(), 1LL);
}

// Needs no rows: both forms are built without a description or page, and their bars must be
// complete even then.
void TestFormBases::commandsAreButtonsWithTiles()
{
    ListForm list;
    QAction *own = list.addCommand(QStringLiteral("校验状态"), QStringLiteral("actCheck"));
    list.setCommandCaption(ListForm::Refresh, QStringLiteral("显示全部"));
    RegisterForm form;
    QList<QImage> tiles;
    // findChild gives null if the register form has no bar of that object name, and a null here
    // would crash the loop, so the pointer is verified before anything else.
    for (QToolBar *bar : {list.toolBar(), form.findChild<QToolBar *>(QStringLiteral("toolBar"))}) {
        QVERIFY(bar);
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(bar->iconSize(), QSize(32, 32));
        for (QAction *action : bar->actions()) {
            if (action->isSeparator())
                continue;
            // Every command a tile above its caption, as on the main window's bars.
            QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));
            auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
            QVERIFY2(button, qPrintable(action->text()));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            tiles << action->icon().pixmap(32, 32).toImage();
        }
    }
    QVERIFY(list.toolBar()->actions().contains(own));
    // 添加, 删除 and 退出 are told apart at a glance.
    const QImage add = list.action(ListForm::Add)->icon().pixmap(32, 32).toImage();
    // QIcon has no comparison, so the icons are drawn at the bar's size of 32 by 32 and compared
    // as images.
    QVERIFY(add != list.action(ListForm::Delete)->icon().pixmap(32, 32).toImage());
    QVERIFY(add != list.action(ListForm::Exit)->icon().pixmap(32, 32).toImage());
    QVERIFY(list.action(ListForm::Refresh)->icon().pixmap(32, 32).toImage()
            != form.action(RegisterForm::Cancel)->icon().pixmap(32, 32).toImage());
    // Separators were skipped, so this counts commands: nine on the list's bar, 校验状态 among them,
    // and six on the register's.
    QCOMPARE(tiles.size(), 9 + 6);
}

// Checks that export and print work on the rows a search has left, not on the whole table. The
// search keeps two of four drivers with 2 violations each, hence the footer 4次.
void TestFormBases::findExportPrintWhatIsShown()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    for (const char *name : {"张一", "李二", "张三", "王四"})
        db.exec(QStringLiteral("insert into 司机档案 (姓名, 违章次数) values (?, 2)"), {QString::fromUtf8(name)});
    ListForm::Description description = driverList();
    description.excelTitle = QStringLiteral("司机档案一览表");
    description.excelHidden = {QStringLiteral("ID")};
    description.printTitle = QStringLiteral("司机档案");
    ListForm list;
    list.setDescription(description);

    // 查找: a 近似 condition on 姓名 leaves the two 张, in list order, with their footers.
    {
        // Plays the operator in the search dialog: one condition, then its operator and value by
        // index 0, then the search. For any other dialog it returns 0, as if cancelled. The block
        // ends the script's life before the later commands open dialogs of their own.
        ScriptedForms forms([](QDialog *dialog) {
            auto *search = qobject_cast<Tfrmsearches *>(dialog);
            if (!search)
                return 0;
            search->addcondition(QStringLiteral("姓名"));
            search->setOperator(0, QStringLiteral("近似"));
            search->setValue(0, QStringLiteral("张"));
            search->runsearch();
            return search->result();
        });
        list.action(ListForm::Find)->trigger();
    }
    QCOMPARE(list.grid()->totalRows(), 2LL);
    QCOMPARE(list.grid()->value(0, QStringLiteral("姓名")).toString(), QStringLiteral("张一"));
    QCOMPARE(list.grid()->value(1, QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
    QCOMPARE(list.grid()->footerText(QStringLiteral("违章次数")), QStringLiteral("4次"));

    // EXCEL exports the found rows, not the whole table.
    QTemporaryDir folder;
    TExcelIo::setExportFolder(folder.path());
    QStringList opened;
    // Records the file instead of opening it in another program, and reports success.
    TExcelIo::setOpener([&opened](const QString &file) { opened << file; return true; });
    list.action(ListForm::Excel)->trigger();
    QCOMPARE(opened.size(), 1);
    const Sheet sheet = readSheet(opened.first());
    QCOMPARE(sheet.value(QStringLiteral("A1")), QStringLiteral("司机档案一览表"));
    // The title stands in row 1, the headings in row 3 and the data from row 4, so A4 holds 张一 and
    // A5 张三. An empty A6 proves that the export stopped after the found rows.
    QCOMPARE(sheet.value(QStringLiteral("A3")), QStringLiteral("姓名")); // ID left out
    QCOMPARE(sheet.value(QStringLiteral("A5")), QStringLiteral("张三"));
    QVERIFY(!sheet.has(QStringLiteral("A6")));
    // The opener is kept beyond this function and refers to the local list opened, so it has to be
    // taken off before that list goes away.
    TExcelIo::setOpener({});

    // 打印 previews the same rows under the list's title.
    ReportDocument printed;
    {
        ScriptedForms forms([&printed](QDialog *dialog) {
            if (auto *preview = qobject_cast<ReportPreview *>(dialog))
                printed = preview->document();
            return 0;
        });
        list.action(ListForm::Print)->trigger();
    }
    QVERIFY(!printed.pages.isEmpty());
    QStringList texts;
    for (const ReportItem &item : printed.pages.first().items)
        texts << item.text;
    QVERIFY(texts.contains(QStringLiteral("司机档案")));
    QVERIFY(texts.contains(QStringLiteral("张三")));
    QVERIFY(!texts.contains(QStringLiteral("李二")));
}

// QTEST_MAIN creates the application object that the widgets need before any test runs. The moc
// output is included because a class with Q_OBJECT declared in a source file gets its meta-object
// code that way, and it must come after the class.
QTEST_MAIN(TestFormBases)
#include "tst_formbases.moc"
