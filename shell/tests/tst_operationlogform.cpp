// The log form and 用车记录, offscreen on both engines: the day at the counter in order, the
// filters, 校验 on a whole and on a tampered log, a contract opened from its row, and who had a
// vehicle at a moment.
#include "datagrid.h"
#include "enginedb.h"
#include "formservice.h"
#include "messages.h"
#include "operationlogdlg.h"
#include "prelease.h"
#include "rentalhubdlg.h"
#include "rentals.h"
#include "session.h"
#include "settlement.h"
#include "vehicles.h"
#include "vehicleusedlg.h"

#include <QAction>
#include <QApplication>
#include <QTableWidget>
#include <QTest>

namespace {

// A day at the counter: a vehicle registered, rented, returned and settled, then booked.
struct Day
{
    // Both stay empty when the vehicle is refused, so an empty number tells a test that the day
    // did not take place.
    QString rental;
    QString booking;
};

// The customer goes in by plain SQL and leaves no log row; the four steps through the program
// leave one each, so the order here fixes the log: ID 1 the registration, 2 the rental, 3 the
// settlement, 4 the booking. Tests below rely on these numbers.
Day counterDay(const EngineDb &db)
{
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名, 联系电话) values ('00001', '张三', '13800000000')"));
    Day day;
    if (!VehicleRegister::add({{QStringLiteral("车牌号"), QStringLiteral("京A1")}, {QStringLiteral("日租价格"), 200}}).ok())
        return day;
    RentalInput in;
    in.customerNumber = QStringLiteral("00001");
    in.mode = QStringLiteral("日租");
    // Yesterday, so that the start and the return lie in the past whatever the hour of the run.
    // The car leaves at 10:10 and is back 1800 seconds later, at 10:40, though it was let until
    // 10:10 today.
    in.start = QDateTime(QDate::currentDate().addDays(-1), QTime(10, 10));
    in.end = in.start.addDays(1);
    in.rent = Money::fromDouble(200);
    in.registerDate = QDate::currentDate();
    in.vehicles << RentalVehicle{QStringLiteral("京A1"), QVariant()};
    day.rental = RentalStore().store(in).value();
    SettlementInput s;
    s.contractNumber = day.rental;
    s.returnTime = in.start.addSecs(1800);
    s.amountDue = Money::fromDouble(200);
    s.received = Money::fromDouble(200);
    s.vehicles << ReturnedVehicle{QStringLiteral("京A1"), QVariant()};
    Settlement::settlerental(s);
    BookingInput b;
    b.customerNumber = QStringLiteral("00001");
    b.mode = QStringLiteral("日租");
    // Two days ahead, clear of the rental's agreed end, so the two periods of the one vehicle do
    // not overlap.
    b.start = QDateTime(QDate::currentDate().addDays(2), QTime(9, 0));
    b.end = b.start.addDays(1);
    b.plates << QStringLiteral("京A1");
    day.booking = BookingStore().bookvehicles(b).value();
    return day;
}

// Reads the cells in the order shown, so comparing the list checks the order and the number of
// rows as well as the values. An empty grid gives an empty list.
QStringList column(const DataGrid *grid, const QString &name)
{
    QStringList values;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        values << grid->value(row, name).toString();
    return values;
}

} // namespace

class TestOperationLogForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot's _data partner first and then runs the slot once for each row it
    // added, here one for each engine.
    void logShowsTheDayInOrder_data() { EngineDb::addRows(); }
    void logShowsTheDayInOrder();
    void verifyNamesTheBrokenRow_data() { EngineDb::addRows(); }
    void verifyNamesTheBrokenRow();
    void contractOpensInTheRentalQuery_data() { EngineDb::addRows(); }
    void contractOpensInTheRentalQuery();
    void vehicleUsesAnswerForAMoment_data() { EngineDb::addRows(); }
    void vehicleUsesAnswerForAMoment();

private:
    ScriptedMessages m_messages;
};

void TestOperationLogForm::logShowsTheDayInOrder()
{
    ENGINE_DB(db);
    const Day day = counterDay(db);
    QVERIFY(!day.rental.isEmpty() && !day.booking.isEmpty());
    // A row of yesterday is left out of the day's list.
    db.exec(QStringLiteral("update 操作日志 set 时间 = ? where ID = 1"),
        {Session::bast().dateTimeValue(QDateTime(QDate::currentDate().addDays(-1), QTime(18, 0)))});
    // The form has its rows as soon as it is built, without a reload, so row 1 has to be moved to
    // yesterday before this.
    Tfrmoplog form;
    QVERIFY(!form.action(ListForm::Add)->isVisible() && !form.action(ListForm::Delete)->isVisible());
    QCOMPARE(column(form.grid(), QStringLiteral("操作")),
        (QStringList{QStringLiteral("车辆出租"), QStringLiteral("还车结算"), QStringLiteral("车辆预租")}));
    QCOMPARE(column(form.grid(), QStringLiteral("对象")), (QStringList{day.rental, day.rental, day.booking}));
    QCOMPARE(form.grid()->footerText(QStringLiteral("操作")), QStringLiteral("总计: 3条"));
    // Either is accepted: the grid has no such column, for which columnOf() is negative, or it has
    // one and hides it.
    QVERIFY(form.grid()->columnOf(QStringLiteral("哈希")) < 0
        || form.grid()->view()->isColumnHidden(form.grid()->columnOf(QStringLiteral("哈希"))));

    // By operation, by object, and every row.
    OperationLog::Filter byOperation = form.filter();
    // This filter starts from the form's own and so keeps the day's dates. byObject below starts
    // from an empty one without dates, which is why it reaches yesterday's row.
    byOperation.operation = QStringLiteral("还车结算");
    form.setFilter(byOperation);
    form.reload();
    QCOMPARE(column(form.grid(), QStringLiteral("对象")), QStringList{day.rental});
    OperationLog::Filter byObject;
    // Part of the plate in lower case finds 京A1. Just the registration has the plate as its
    // object; the other rows have a contract or booking number there.
    byObject.object = QStringLiteral("a1");
    form.setFilter(byObject);
    form.reload();
    QCOMPARE(column(form.grid(), QStringLiteral("操作")), QStringList{QStringLiteral("车辆入库-添加")});
    // Copied from the filter now in the form, which has no dates, so nothing but the operator's
    // name can leave the grid empty.
    OperationLog::Filter byOperator = form.filter();
    byOperator.object.clear();
    byOperator.operatorName = QStringLiteral("别人");
    form.setFilter(byOperator);
    form.reload();
    QVERIFY(form.grid()->isEmpty());
    // Refresh drops the filter and the day's limit together, so yesterday's registration is back
    // as the first of the 4 rows.
    form.action(ListForm::Refresh)->trigger();
    QCOMPARE(form.grid()->totalRows(), 4);
    QCOMPARE(column(form.grid(), QStringLiteral("操作")).first(), QStringLiteral("车辆入库-添加"));
}

void TestOperationLogForm::verifyNamesTheBrokenRow()
{
    ENGINE_DB(db);
    counterDay(db);
    Tfrmoplog form;
    QAction *verify = form.findChild<QAction *>(QStringLiteral("actVerify"));
    QVERIFY(verify);
    m_messages.clear();
    verify->trigger();
    QCOMPARE(m_messages.lastKind(), Messages::Information);
    QCOMPARE(m_messages.lastText(), QStringLiteral("操作日志校验通过，共4条记录，没有被改动的痕迹。"));

    // Written past the log's own code, as a change from outside would be. Row 3 is the settlement,
    // whose text holds the 200 received; were the wording different, replace() would change
    // nothing and the check would pass.
    db.exec(QStringLiteral("update 操作日志 set 内容 = replace(内容, '实收：200', '实收：20') where ID = 3"));
    verify->trigger();
    QCOMPARE(m_messages.lastKind(), Messages::Error);
    QCOMPARE(m_messages.lastText(), QStringLiteral("操作日志校验失败：第3号记录被改动过，或是在本系统之外写入的。"));
    // The failed check also moves the grid to the row it names.
    QCOMPARE(form.grid()->currentValue(QStringLiteral("ID")).toLongLong(), 3);
}

void TestOperationLogForm::contractOpensInTheRentalQuery()
{
    ENGINE_DB(db);
    const Day day = counterDay(db);
    Tfrmoplog form;
    QString opened;
    // The handler stands in for the dialog's run and notes the contract under the cursor and the
    // number of rows. The "/1" expected below means the query was narrowed to that one contract.
    ScriptedForms forms([&](QDialog *dialog) {
        if (auto *query = qobject_cast<Tfrmleasecarfind *>(dialog))
            opened = query->grid()->currentValue(QStringLiteral("合同号")).toString() + QLatin1Char('/')
                + QString::number(query->grid()->totalRows());
        return int(QDialog::Rejected);
    });
    // The number stands on two rows, the rental's and the settlement's; either leads to the same
    // contract.
    QVERIFY(form.grid()->selectRow(QStringLiteral("对象"), day.rental));
    QVERIFY(form.opencontract());
    QCOMPARE(opened, day.rental + QStringLiteral("/1"));
    // A booking's row opens nothing, though bookings are numbered as contracts are.
    opened.clear();
    QVERIFY(form.grid()->selectRow(QStringLiteral("操作"), QStringLiteral("车辆预租")));
    QVERIFY(!form.opencontract());
    QVERIFY(opened.isEmpty());
}

void TestOperationLogForm::vehicleUsesAnswerForAMoment()
{
    ENGINE_DB(db);
    const Day day = counterDay(db);
    Tfrmvehicleuse all(QStringLiteral("京A1"));
    QTableWidget *uses = all.uses();
    QCOMPARE(uses->rowCount(), 2);
    // Newest first: the booking, then the rental, each with the renter and his phone.
    QCOMPARE(uses->item(0, Tfrmvehicleuse::KindColumn)->text(), QStringLiteral("预租"));
    QCOMPARE(uses->item(0, Tfrmvehicleuse::ContractColumn)->text(), day.booking);
    QCOMPARE(uses->item(1, Tfrmvehicleuse::ContractColumn)->text(), day.rental);
    QCOMPARE(uses->item(1, Tfrmvehicleuse::NameColumn)->text(), QStringLiteral("张三"));
    QCOMPARE(uses->item(1, Tfrmvehicleuse::PhoneColumn)->text(), QStringLiteral("13800000000"));
    QCOMPARE(uses->item(1, Tfrmvehicleuse::StateColumn)->text(), QStringLiteral("已结算"));
    // The chosen contract's changes from the log.
    uses->selectRow(1);
    // The rental has two log rows, and the settlement being the second shows them oldest first,
    // unlike the uses above.
    QCOMPARE(all.changes()->rowCount(), 2);
    QCOMPARE(all.changes()->item(1, 3)->text(), QStringLiteral("还车结算"));

    // At a moment inside the rental only the rental answers; after its return, none.
    const QDateTime inside(QDate::currentDate().addDays(-1), QTime(10, 20));
    // Equal ends ask about a single moment: 10:20 lies between the start at 10:10 and the return
    // at 10:40.
    all.setPeriod(inside, inside);
    all.listuses();
    QCOMPARE(uses->rowCount(), 1);
    QCOMPARE(uses->item(0, Tfrmvehicleuse::ContractColumn)->text(), day.rental);
    // 10:50 is after the return but well before the agreed end, so an empty list shows that a use
    // ends with the actual return.
    const QDateTime after(QDate::currentDate().addDays(-1), QTime(10, 50));
    all.setPeriod(after, after);
    all.listuses();
    QCOMPARE(uses->rowCount(), 0);
}

// The macro supplies main() with the application object that widgets need. The moc file is
// included because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestOperationLogForm)
#include "tst_operationlogform.moc"
