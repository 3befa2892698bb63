/*
 * Tests the list of bookings and the list of cancelled bookings against the database that every
 * test gets through ENGINE_DB. Rows go in first, through the fixture's helpers or the two below,
 * and then the list is built, since it loads its rows as it is constructed. From there the checks
 * read the grid, its footers, the details panel and the report made from the grid's own statement.
 * Message boxes and dialogs are answered by ScriptedMessages and ScriptedForms, which have to
 * exist before the action that would open one.
 */
#include "../../leasing/tests/leasingfixture.h"
#include "cancelledbookingsdlg.h"
#include "bookingentrydlg.h"
#include "bookinglistdlg.h"
#include "bookingqueries.h"
#include "datagrid.h"
#include "formservice.h"
#include "messages.h"
#include "report/reportbuilder.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QSqlQueryModel>
#include <QTableWidget>
#include <QTest>

// Qt Test calls a slot named x_data just before x, and x then runs once for each row it added. A
// new test that is to run on the same rows needs its own _data slot.
class TestBookingQueries : public QObject
{
    Q_OBJECT

private slots:
    void bookingListShowsNewestFirst_data() { EngineDb::addRows(); }
    void bookingListShowsNewestFirst();
    void detailsFollowTheCurrentRow_data() { EngineDb::addRows(); }
    void detailsFollowTheCurrentRow();
    void pureQueryOffersNoBooking_data() { EngineDb::addRows(); }
    void pureQueryOffersNoBooking();
    void listFollowsABookingInEntryOrder_data() { EngineDb::addRows(); }
    void listFollowsABookingInEntryOrder();
    void cancellationNeedsRows_data() { EngineDb::addRows(); }
    void cancellationNeedsRows();
    void cancelledListDeletes_data() { EngineDb::addRows(); }
    void cancelledListDeletes();
    void deletingNeedsTheRight_data() { EngineDb::addRows(); }
    void deletingNeedsTheRight();
};

namespace {

// Pick-up time shared by the bookings and the cancelled rows; return times are counted from it in
// whole days.
const QDateTime start(QDate(2026, 12, 20), QTime(9, 0));

// Renters go in before the bookings that carry their numbers. The two bookings differ in customer,
// plate count and deposit, so a check can tell which of them the list or the panel is showing.
void twoBookings(const EngineDb &db)
{
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addRenter(db, true, QStringLiteral("00002"), QStringLiteral("会员甲"));
    // Entered in the order 3, 1: the list shows the greater number first.
    addBooking(db, QStringLiteral("2026121400003"), QStringLiteral("00001"), QStringLiteral("京A10001/京A10002/京A10003/"),
               QStringLiteral("日租"), start, start.addDays(2), 1500.5);
    addBooking(db, QStringLiteral("2026121400001"), QStringLiteral("00002"), QStringLiteral("京A10001/"), QStringLiteral("月租"), start,
               start.addDays(40), 200, QStringLiteral("单车租赁"), QStringLiteral("会员"));
}

// The thirteen values are bound by position, so their order has to match the column list. Renter
// 00001 is named here but not added; a test that reads customer details adds it first.
void addCancelled(const EngineDb &db, const QString &number, double deposit)
{
    db.exec(QStringLiteral("insert into 预租撤消 (合同号, 客户编号, 车牌号, 客户类型, 租赁类型, 租赁模式, 租车时间, 还车时间, 司机, 押金, "
                           "经手人, 撤消日期, 操作员) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, QStringLiteral("00001"), QStringLiteral("京A10001/"), QStringLiteral("普通"), QStringLiteral("单车租赁"),
             QStringLiteral("日租"), Session::bast().dateTimeValue(start), Session::bast().dateTimeValue(start.addDays(1)), QString(),
             deposit, QStringLiteral("李四"), Session::bast().dateValue(QDate(2026, 12, 10)), QStringLiteral("测试员")});
}

} // namespace

void TestBookingQueries::bookingListShowsNewestFirst()
{
    ENGINE_DB(db);
    twoBookings(db);
    Tfrmbleasefind list(nullptr, Tfrmbleasefind::Manage);
    QCOMPARE(list.windowTitle(), QStringLiteral("车辆预租管理"));
    QCOMPARE(list.grid()->totalRows(), 2);
    QCOMPARE(list.grid()->value(0, QStringLiteral("合同号")).toString(), QStringLiteral("2026121400003"));
    QCOMPARE(list.grid()->footerText(QStringLiteral("合同号")), QStringLiteral("总计: 2条"));
    // 1500.5 + 200 = 1700.5, printed with two decimals.
    QCOMPARE(list.grid()->footerText(QStringLiteral("押金")), QStringLiteral("总计: 1700.50元"));
    QVERIFY(list.findChild<QAction *>(QStringLiteral("actBook"))->isVisible());
    QVERIFY(list.findChild<QAction *>(QStringLiteral("actCancelBooking"))->isVisible());
    QCOMPARE(list.action(ListForm::Refresh)->text(), QStringLiteral("显示全部"));
    // New bookings are made through actBook in this list, so the general Add action stays hidden.
    QVERIFY(!list.action(ListForm::Add)->isVisible());

    // The report is fed by running the grid's statement again, so it prints what the list selects.
    // bookingBlocksReport gets a bare pointer: rows stays the owner and has to live through the
    // call.
    std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(list.grid()->statement());
    const ReportDocument report = bookingBlocksReport(QStringLiteral("车辆预租报表"), rows.get(), QStringLiteral("登记日期"),
                                                      QStringLiteral("预租信息"));
    const QStringList texts = report.texts();
    QVERIFY(texts.contains(QStringLiteral("车辆预租报表")));
    QVERIFY(texts.contains(QStringLiteral("王一")));
    QVERIFY(texts.contains(QStringLiteral("会员甲")));
    // The plate list prints without its trailing "/".
    QVERIFY(texts.contains(QStringLiteral("京A10001/京A10002/京A10003")));
}

void TestBookingQueries::detailsFollowTheCurrentRow()
{
    ENGINE_DB(db);
    const QString photo = db.home() + QStringLiteral("/car.png");
    // A real file is written, so that the path stored for the first vehicle leads to a picture
    // that can be loaded.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(photo));
    for (const QString plate : {QStringLiteral("京A10001"), QStringLiteral("京A10002"), QStringLiteral("京A10003")})
        addVehicle(db, TestVehicle(plate).withStatus(QStringLiteral("预租")));
    db.exec(QStringLiteral("update 车辆档案 set 图片路径 = ? where 车牌号 = ?"), {photo, QStringLiteral("京A10001")});
    twoBookings(db);
    // Three names, each closed by "/", give three driver rows; the last "/" adds no empty fourth
    // one. The update comes before the list is built, because the panel fills from the first row
    // at once.
    db.exec(QStringLiteral("update 车辆预租 set 司机 = ? where 合同号 = ?"), {QStringLiteral("张三/李四/王五/"), QStringLiteral("2026121400003")});
    Tfrmbleasefind list(nullptr, Tfrmbleasefind::Manage);
    RowDetailsPanel *details = list.details();
    // No row has been selected yet: the list opens on the greater number, whose plate list splits
    // into three rows.
    QCOMPARE(details->vehicles()->rowCount(), 3);
    QCOMPARE(details->vehicles()->item(2, 0)->text(), QStringLiteral("京A10003"));
    QCOMPARE(details->vehicles()->item(0, 4)->text(), QStringLiteral("预租"));
    QCOMPARE(details->drivers()->rowCount(), 3);
    // The picture of the first vehicle appears without a click.
    QCOMPARE(details->photoPath(), photo);
    QCOMPARE(details->customerValue(QStringLiteral("姓    名：")), QStringLiteral("王一"));
    // Clicking a vehicle without a picture hides it.
    emit details->vehicles()->cellClicked(1, 0);
    QVERIFY(details->photoPath().isEmpty());

    // Moving the current row reloads the panel: customer, vehicles and drivers now come from the
    // member's booking with its single plate.
    list.grid()->selectRow(QStringLiteral("合同号"), QStringLiteral("2026121400001"));
    QCOMPARE(details->customerValue(QStringLiteral("姓    名：")), QStringLiteral("会员甲"));
    QCOMPARE(details->customerValue(QStringLiteral("类    型：")), QStringLiteral("会员"));
    QCOMPARE(details->vehicles()->rowCount(), 1);
    QCOMPARE(details->drivers()->rowCount(), 1);
}

void TestBookingQueries::pureQueryOffersNoBooking()
{
    ENGINE_DB(db);
    twoBookings(db);
    Tfrmbleasefind list(nullptr, Tfrmbleasefind::Query);
    QCOMPARE(list.windowTitle(), QStringLiteral("预租车辆查询"));
    // findChild gives null here: in this mode the two actions are missing altogether, not merely
    // hidden as Add is in the manage mode.
    QVERIFY(!list.findChild<QAction *>(QStringLiteral("actBook")));
    QVERIFY(!list.findChild<QAction *>(QStringLiteral("actCancelBooking")));
    QCOMPARE(list.grid()->totalRows(), 2);
}

void TestBookingQueries::listFollowsABookingInEntryOrder()
{
    ENGINE_DB(db);
    twoBookings(db);
    Tfrmbleasefind list(nullptr, Tfrmbleasefind::Manage);
    QStringList opened;
    // The handler runs in place of the modal dialog, which would otherwise wait for input. It
    // emits stored() as a saved booking would and then returns Rejected, so the signal alone
    // carries the news. No row with that number is inserted.
    ScriptedForms scripted([&](QDialog *dialog) {
        opened << dialog->objectName();
        if (auto *booking = qobject_cast<Tfrmblease *>(dialog))
            emit booking->stored(QStringLiteral("2026121400004"));
        return int(QDialog::Rejected);
    });
    list.findChild<QAction *>(QStringLiteral("actBook"))->trigger();
    QCOMPARE(opened, QStringList{QStringLiteral("Tfrmblease")});
    // In the order the bookings were made until 显示全部.
    QCOMPARE(list.grid()->value(0, QStringLiteral("合同号")).toString(), QStringLiteral("2026121400003"));
    QCOMPARE(list.grid()->value(1, QStringLiteral("合同号")).toString(), QStringLiteral("2026121400001"));
    list.action(ListForm::Refresh)->trigger();
    // The rows keep their places in both orders, as 3 was entered first and is also the greater
    // number. The statement text is what tells the standard list from the one in entry order.
    QCOMPARE(list.grid()->value(1, QStringLiteral("合同号")).toString(), QStringLiteral("2026121400001"));
    QCOMPARE(list.grid()->statement().sql, BookingLists::bookings());
}

void TestBookingQueries::cancellationNeedsRows()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    QStringList opened;
    ScriptedForms scripted([&](QDialog *dialog) {
        opened << dialog->objectName();
        return int(QDialog::Rejected);
    });
    Tfrmbleasefind list(nullptr, Tfrmbleasefind::Manage);
    // With no rows there is no current booking, and the panel answers with an empty path.
    QVERIFY(list.details()->photoPath().isEmpty());
    // The check for rows comes before the dialog is opened, so the user sees the error and nothing
    // else.
    list.findChild<QAction *>(QStringLiteral("actCancelBooking"))->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以执行操作的数据！"));
    QCOMPARE(messages.lastKind(), Messages::Error);
    QVERIFY(opened.isEmpty());
}

void TestBookingQueries::cancelledListDeletes()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    {
        // Built while the table is empty and destroyed at the end of the block, before the rows go
        // in.
        Tfrmbleasecancelfind empty;
        empty.action(ListForm::Delete)->trigger();
        QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以删除的数据！"));
        // A warning here, whereas cancelling on an empty booking list reports an error.
        QCOMPARE(messages.lastKind(), Messages::Warning);
    }
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addCancelled(db, QStringLiteral("2026121000001"), 100);
    addCancelled(db, QStringLiteral("2026121000002"), 200);
    addCancelled(db, QStringLiteral("2026121000003"), 300);
    Tfrmbleasecancelfind list;
    QCOMPARE(list.windowTitle(), QStringLiteral("预租撤消查询"));
    QCOMPARE(list.grid()->value(0, QStringLiteral("合同号")).toString(), QStringLiteral("2026121000003"));
    // 100 + 200 + 300 = 600.
    QCOMPARE(list.grid()->footerText(QStringLiteral("押金")), QStringLiteral("总计: 600.00元"));
    QCOMPARE(list.details()->customerValue(QStringLiteral("姓    名：")), QStringLiteral("王一"));
    std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(list.grid()->statement());
    // The third argument names the date column to print: 撤消日期 here, 登记日期 for the bookings.
    // addCancelled stores 2026-12-10 in it.
    const ReportDocument report = bookingBlocksReport(QStringLiteral("预租撤消明细"), rows.get(), QStringLiteral("撤消日期"),
                                                      QStringLiteral("预租信息"));
    QVERIFY(report.texts().contains(QStringLiteral("2026-12-10")));

    // No to the question leaves all three rows in place.
    messages.answers = {false};
    list.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("确信要删除次条数据？"));
    QCOMPARE(rowCount(db, QStringLiteral("预租撤消")), 3);
    // The refused attempt left the first row current, so Yes now removes 2026121000003, the
    // greatest number.
    messages.answers = {true};
    list.action(ListForm::Delete)->trigger();
    QCOMPARE(rowCount(db, QStringLiteral("预租撤消")), 2);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 预租撤消 where 合同号 = '2026121000003'")).toLongLong(), 0);
    // After a deletion the list runs in ascending number order.
    QCOMPARE(list.grid()->value(0, QStringLiteral("合同号")).toString(), QStringLiteral("2026121000001"));
    QCOMPARE(list.grid()->value(1, QStringLiteral("合同号")).toString(), QStringLiteral("2026121000002"));
}

void TestBookingQueries::deletingNeedsTheRight()
{
    ENGINE_DB(db);
    addCancelled(db, QStringLiteral("2026121000001"), 100);
    // The right is withdrawn before the list is built, so that the list finds it missing when it
    // sets up its actions.
    Session::currentOperator().maymodify = false;
    ScriptedMessages messages;
    Tfrmbleasecancelfind list;
    QVERIFY(!list.action(ListForm::Delete)->isEnabled());
    // A disabled QAction ignores trigger(), so neither the question nor the deletion follows.
    list.action(ListForm::Delete)->trigger();
    QCOMPARE(rowCount(db, QStringLiteral("预租撤消")), 1);
    QVERIFY(messages.shown.isEmpty());
}

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class, for Q_OBJECT to link.
QTEST_MAIN(TestBookingQueries)
#include "tst_bookingqueries.moc"
