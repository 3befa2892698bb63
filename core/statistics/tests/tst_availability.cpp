#include "availability.h"
#include "leasingrows.h"

#include <QTest>

using Availability::State;

// The availability board: the state of each vehicle's days at the window's edges, on both
// engines.
class TestAvailability : public QObject
{
    Q_OBJECT

private slots:
    void cellsAtEdges_data() { EngineDb::addRows(); }
    void cellsAtEdges();
    void overdueOnAccountAndWorkshop_data() { EngineDb::addRows(); }
    void overdueOnAccountAndWorkshop();
};

namespace {

const QDate D(2024, 5, 10);
QDateTime at(int dayOffset, int hour, int minute = 0) { return QDateTime(D.addDays(dayOffset), QTime(hour, minute)); }

// A rental as return leaves it: returned at `returned`, in `state`.
void addReturnedRental(const EngineDb &db, const QString &number, const QString &plates, const QDateTime &start,
    const QDateTime &due, const QDateTime &returned, const QString &state)
{
    addRental(db, number, QStringLiteral("00001"), plates, start, due, 600, 500, state);
    db.exec(QStringLiteral("update 车辆出租 set 实际还车时间 = ? where 合同号 = ?"),
        {Session::bast().dateTimeValue(returned), number});
}

Availability::Board boardOf(const QDate &first, int days, const QDateTime &now)
{
    const Result<QList<Availability::Vehicle>> vehicles = Availability::vehicles();
    if (!vehicles)
        qFatal("%s", qPrintable(vehicles.cause()));
    const Result<Availability::Board> board = Availability::schedule(vehicles.value(), first, days, now);
    if (!board)
        qFatal("%s", qPrintable(board.cause()));
    return board.value();
}

int rowOf(const Availability::Board &board, const QString &plate)
{
    for (int i = 0; i < board.vehicles.size(); ++i)
        if (board.vehicles.at(i).plate == plate)
            return i;
    return -1;
}

QList<State> statesOf(const Availability::Board &board, const QString &plate)
{
    QList<State> states;
    const int row = rowOf(board, plate);
    for (int d = 0; d < board.days; ++d)
        states << board.cell(row, d).state;
    return states;
}

} // namespace

void TestAvailability::cellsAtEdges()
{
    ENGINE_DB(db);
    for (const char *plate : {"京A1", "京A2", "京A3", "京A4"})
        addVehicle(db, TestVehicle(QString::fromUtf8(plate)));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("张三"));
    // 京A1: returned at 08:00 on D, booked from 14:00 that day to 09:00 two days on.
    addReturnedRental(db, QStringLiteral("2024050800001"), QStringLiteral("京A1/京A2/"), at(-2, 10), at(0, 8), at(0, 8),
        QStringLiteral("已结算"));
    addBooking(db, QStringLiteral("2024050100001"), QStringLiteral("00001"), QStringLiteral("京A1/"), QStringLiteral("日租"),
        at(0, 14), at(2, 9), 300);
    // 京A3: out, due back at midnight ending D (that day stays free), now is D-1 noon.
    addRental(db, QStringLiteral("2024050800002"), QStringLiteral("00001"), QStringLiteral("京A3/"), at(-2, 9), at(0, 0), 400);
    // Before and after the window: a rental returned the evening before it, a booking after it.
    addReturnedRental(db, QStringLiteral("2024050100002"), QStringLiteral("京A4/"), at(-9, 9), at(-4, 23, 59), at(-4, 23, 59),
        QStringLiteral("已结算"));
    addBooking(db, QStringLiteral("2024050100003"), QStringLiteral("00001"), QStringLiteral("京A4/"), QStringLiteral("日租"),
        at(4, 0), at(6, 0), 300);

    // The window D-3 … D+3, seen at noon on D-1.
    const Availability::Board board = boardOf(D.addDays(-3), 7, at(-1, 12));
    QCOMPARE(board.vehicles.size(), 4);
    QCOMPARE(statesOf(board, QStringLiteral("京A1")),
        (QList<State>{State::Free, State::Rented, State::Rented, State::Rented, State::Booked, State::Booked, State::Free}));
    // The handover day shows the rental and the booking beside it.
    const Availability::Cell &handover = board.cell(rowOf(board, QStringLiteral("京A1")), 3);
    QCOMPARE(handover.rental, QStringLiteral("2024050800001"));
    QCOMPARE(handover.renter, QStringLiteral("张三"));
    QCOMPARE(handover.booking, QStringLiteral("2024050100001"));
    QCOMPARE(handover.notes.size(), 2);
    QVERIFY(!handover.returnDue); // returned already
    QCOMPARE(Availability::cellText(handover), QStringLiteral("租/预"));
    // The booking's last day ends at 09:00; the day after is free.
    QCOMPARE(board.cell(rowOf(board, QStringLiteral("京A1")), 5).booking, QStringLiteral("2024050100001"));
    // The second vehicle of the contract shares its days.
    QCOMPARE(statesOf(board, QStringLiteral("京A2")),
        (QList<State>{State::Free, State::Rented, State::Rented, State::Rented, State::Free, State::Free, State::Free}));
    // Due at midnight: the last day held is the one before, marked as the return day.
    QCOMPARE(statesOf(board, QStringLiteral("京A3")),
        (QList<State>{State::Free, State::Rented, State::Rented, State::Free, State::Free, State::Free, State::Free}));
    QVERIFY(board.cell(rowOf(board, QStringLiteral("京A3")), 2).returnDue);
    QVERIFY(!board.cell(rowOf(board, QStringLiteral("京A3")), 1).returnDue);
    QCOMPARE(Availability::cellText(board.cell(rowOf(board, QStringLiteral("京A3")), 2)), QStringLiteral("租还"));
    // Neither the rental before the window nor the booking after it reaches in.
    QCOMPARE(statesOf(board, QStringLiteral("京A4")), QList<State>(7, State::Free));
    // A window one day later holds the booking's first day.
    QCOMPARE(boardOf(D.addDays(-2), 7, at(-1, 12)).cell(3, 6).state, State::Booked);
}

void TestAvailability::overdueOnAccountAndWorkshop()
{
    ENGINE_DB(db);
    for (const char *plate : {"京B1", "京B2", "京B3"})
        addVehicle(db, TestVehicle(QString::fromUtf8(plate)));
    // 京B1: out since D-3, due at 18:00 on D-1, still out at noon on D+1.
    addRental(db, QStringLiteral("2024050700001"), QStringLiteral("00001"), QStringLiteral("京B1/"), at(-3, 9), at(-1, 18), 400);
    // 京B2: returned on account; serviced on D+1, repaired on D+2 while booked.
    addReturnedRental(
        db, QStringLiteral("2024050700002"), QStringLiteral("京B2/"), at(-3, 9), at(-1, 9), at(-1, 9), QStringLiteral("挂帐"));
    db.exec(QStringLiteral("insert into 车辆保养 (车牌号, 保养日期, 费用) values (?, ?, ?)"),
        {QStringLiteral("京B2"), Session::bast().dateValue(D.addDays(1)), 100.0});
    db.exec(QStringLiteral("insert into 维修登记 (车牌号, 维修日期, 总费用) values (?, ?, ?)"),
        {QStringLiteral("京B2"), Session::bast().dateValue(D.addDays(2)), 100.0});
    addBooking(db, QStringLiteral("2024050100004"), QStringLiteral("00001"), QStringLiteral("京B2/"), QStringLiteral("日租"),
        at(2, 8), at(3, 8), 300);
    // 京B3: serviced on the window's last day and outside it.
    db.exec(QStringLiteral("insert into 车辆保养 (车牌号, 保养日期, 费用) values (?, ?, ?)"),
        {QStringLiteral("京B3"), Session::bast().dateValue(D.addDays(3)), 100.0});
    db.exec(QStringLiteral("insert into 车辆保养 (车牌号, 保养日期, 费用) values (?, ?, ?)"),
        {QStringLiteral("京B3"), Session::bast().dateValue(D.addDays(4)), 100.0});

    const Availability::Board board = boardOf(D.addDays(-3), 7, at(1, 12));
    // Red from the due day on: still out, it holds the vehicle to the end of the window.
    QCOMPARE(statesOf(board, QStringLiteral("京B1")),
        (QList<State>{
            State::Rented, State::Rented, State::Overdue, State::Overdue, State::Overdue, State::Overdue, State::Overdue}));
    QVERIFY(board.cell(rowOf(board, QStringLiteral("京B1")), 6).notes.constFirst().endsWith(QStringLiteral("已超期")));
    QCOMPARE(board.cell(rowOf(board, QStringLiteral("京B1")), 6).rental, QStringLiteral("2024050700001"));
    // A window wholly after today is held too.
    QCOMPARE(statesOf(boardOf(D.addDays(10), 7, at(1, 12)), QStringLiteral("京B1")), QList<State>(7, State::Overdue));
    QVERIFY(board.cell(rowOf(board, QStringLiteral("京B1")), 2).returnDue);
    QCOMPARE(Availability::cellText(board.cell(rowOf(board, QStringLiteral("京B1")), 3)), QStringLiteral("超"));
    QCOMPARE(statesOf(board, QStringLiteral("京B2")),
        (QList<State>{
            State::OnAccount, State::OnAccount, State::OnAccount, State::Free, State::Workshop, State::Booked, State::Booked}));
    const Availability::Cell &repaired = board.cell(rowOf(board, QStringLiteral("京B2")), 5);
    QVERIFY(repaired.repair);
    QVERIFY(!repaired.servicing);
    QCOMPARE(Availability::cellText(repaired), QStringLiteral("预/修"));
    QCOMPARE(Availability::cellText(board.cell(rowOf(board, QStringLiteral("京B2")), 4)), QStringLiteral("保"));
    QCOMPARE(statesOf(board, QStringLiteral("京B3")),
        (QList<State>{State::Free, State::Free, State::Free, State::Free, State::Free, State::Free, State::Workshop}));

    // Seen before its due time the same rental is plain rented up to its return day.
    const Availability::Board earlier = boardOf(D.addDays(-3), 7, at(-2, 12));
    QCOMPARE(statesOf(earlier, QStringLiteral("京B1")),
        (QList<State>{State::Rented, State::Rented, State::Rented, State::Free, State::Free, State::Free, State::Free}));
}

QTEST_MAIN(TestAvailability)
#include "tst_availability.moc"
