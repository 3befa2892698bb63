/*
 * Fills a database with a few hand-made rows per test, runs the account figures, rankings, vehicle
 * costs and other-money store on them and compares the answers with sums worked out by hand. Qt
 * Test calls the slots one by one; apart from the week test, which needs no database, each opens
 * its own through ENGINE_DB, so no rows pass from one test to the next. The small helpers write
 * rentals, vehicles and dates in the form the engine keeps. Expected numbers depend on the exact
 * rows inserted earlier in the same test, so a changed fixture row means working its sums out
 * again.
 */
#include "accounts.h"
#include "carcosts.h"
#include "enginedb.h"
#include "othermoney.h"
#include "rankings.h"
#include "schema.h"
#include "session.h"
#include "statperiod.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTest>

// The statistics' operations on small fixtures, on both engines.
class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row that one adds. The two names must change together, or the test loses its rows.
    void weekStart_data();
    void weekStart();
    // The database tests take their rows, one for each engine, from EngineDb::addRows, so the same
    // body and the same expected numbers must hold on both.
    void accountFigures_data() { EngineDb::addRows(); }
    void accountFigures();
    void failingSumRefusesRun_data() { EngineDb::addRows(); }
    void failingSumRefusesRun();
    void vehicleRankingKeepsShortRentals_data() { EngineDb::addRows(); }
    void vehicleRankingKeepsShortRentals();
    void weeklyRankingBounds_data() { EngineDb::addRows(); }
    void weeklyRankingBounds();
    void memberAndWalkinAmounts_data() { EngineDb::addRows(); }
    void memberAndWalkinAmounts();
    // Has a data function of its own, since here the engine is combined with the subject, the
    // order and the period.
    void keptRankingMatchesItsStatement_data();
    void keptRankingMatchesItsStatement();
    void plannerStatistics_data() { EngineDb::addRows(); }
    void plannerStatistics();
    void carCostsOrderAndTotals_data() { EngineDb::addRows(); }
    void carCostsOrderAndTotals();
    void otherMoneyStore_data() { EngineDb::addRows(); }
    void otherMoneyStore();
};

namespace {

// Dates go through the session's engine, so that a bound value has the form the column holds on
// that engine. A default QDate is passed for a row without a date.
QVariant day(const QDate &d) { return Session::bast().dateValue(d); }
QVariant moment(const QDateTime &t) { return Session::bast().dateTimeValue(t); }
// Expected amounts are made from text, so 870.6 is read digit by digit and never passes through a
// binary double. The text must be plain ASCII, as it is read as Latin-1.
Money yuan(const char *text) { return Money::fromText(QString::fromLatin1(text)); }

// Writes one rental row, settled unless a state is given. kind is the 客户类型 ("会员" or "普通"), which
// decides whether customer is a member's number or a walk-in's; the same number may exist as both.
void addRental(const EngineDb &db, const QString &number, const QString &kind, const QString &customer, const QVariant &registered,
               const QVariant &returned, const QVariant &received, double deposit, bool installments,
               const QString &state = QStringLiteral("已结算"))
{
    // The values follow the columns, with the customer before the kind, the reverse of the
    // parameters. The rent total is a fixed 1000, so a figure summing it instead of the money
    // received is noticed: rental A of the account test would bring 1000 instead of 800.
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 客户编号, 客户类型, 车牌号, 押金, 租金总计, 登记日期, 实际还车时间, 实收金额, "
                           "分期结算, 状态) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, customer, kind, QStringLiteral("京A1/"), deposit, 1000.0, registered, returned, received, installments, state});
}

// A null that still has the type double, for a rental with nothing received. 0.0 would not do in
// its place: the walk-in ranking tells "no amount" from an amount of zero.
QVariant noMoney() { return QVariant(QMetaType::fromType<double>()); }

void addVehicle(const EngineDb &db, const QString &plate)
{
    // Only the plate and the state are filled; the vehicle lookup and the cost ranking need no
    // more than the plate's presence in the register.
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态) values (?, ?)"), {plate, QStringLiteral("待租")});
}

} // namespace

// Five days around one week, each under two default locales, which makes ten rows. start is a
// Sunday in each of them, and the test's check of the weekday name relies on that.
void TestStatistics::weekStart_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("start");
    // Whether the row runs under the C locale or the Chinese one; the expected start is the same
    // for both.
    QTest::addColumn<bool>("cLocale");
    // 2024-05-05 is a Sunday.
    for (bool c : {false, true}) {
        // Keeps the row names apart between the two rounds, so a failure tells which locale it
        // came from.
        const char *suffix = c ? " C locale" : "";
        // A Sunday opens its own week: nothing is subtracted.
        QTest::newRow(qPrintable(QStringLiteral("Sunday%1").arg(QLatin1String(suffix)))) << QDate(2024, 5, 5) << QDate(2024, 5, 5) << c;
        QTest::newRow(qPrintable(QStringLiteral("Monday%1").arg(QLatin1String(suffix)))) << QDate(2024, 5, 6) << QDate(2024, 5, 5) << c;
        QTest::newRow(qPrintable(QStringLiteral("Wednesday%1").arg(QLatin1String(suffix)))) << QDate(2024, 5, 8) << QDate(2024, 5, 5) << c;
        // The longest step back, six days from 05-11 to 05-05.
        QTest::newRow(qPrintable(QStringLiteral("Saturday%1").arg(QLatin1String(suffix)))) << QDate(2024, 5, 11) << QDate(2024, 5, 5) << c;
        // One day after that Saturday a new week begins, so the start jumps from 05-05 to 05-12.
        QTest::newRow(qPrintable(QStringLiteral("next Sunday%1").arg(QLatin1String(suffix)))) << QDate(2024, 5, 12) << QDate(2024, 5, 12) << c;
    }
}

void TestStatistics::weekStart()
{
    QFETCH(QDate, today);
    QFETCH(QDate, start);
    QFETCH(bool, cLocale);
    // A default-constructed QLocale takes the current default, so it must be made before
    // setDefault is called below.
    const QLocale before;
    if (cLocale)
        QLocale::setDefault(QLocale::c());
    else
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // The start must come from the date alone. A calculation going through a weekday's name would
    // give different answers in the two locales.
    QCOMPARE(StatPeriod::weekformat(today), start);
    QCOMPARE(StatPeriod::thisWeek(today).first, start);
    // The week ends at the given day, not on its Saturday: for Monday 05-06 the range is 05-05 to
    // 05-06.
    QCOMPARE(StatPeriod::thisWeek(today).last, today);
    // The names stay Chinese under the C locale too, where QLocale's own day names are English.
    QCOMPARE(StatPeriod::weekdayName(start), QStringLiteral("星期日"));
    QCOMPARE(StatPeriod::weekdayName(QDate(2024, 5, 6)), QStringLiteral("星期一"));
    QLocale::setDefault(before);
}

// One set of rows is read for today, for a span of four days, for all history and for yesterday,
// then once more after a booking is removed. Each row is there to be counted in some of the
// figures and left out of others.
void TestStatistics::accountFigures()
{
    ENGINE_DB(db);
    // Taken once and used for the rows and the periods alike, so both speak of the same day.
    const QDate today = QDate::currentDate();
    // A time in the middle of the day: the return time column holds a moment, and the period of
    // today has to take in the whole day, not only its midnight.
    const QDateTime noon(today, QTime(12, 0));
    // A rental returned and settled today, not in installments.
    addRental(db, QStringLiteral("A"), QStringLiteral("普通"), QStringLiteral("00001"), day(today), moment(noon), 800.0, 1000, false);
    // A rental paid in installments of 300, 200 and 100 and settled today; its own 实收金额 never counts.
    addRental(db, QStringLiteral("B"), QStringLiteral("普通"), QStringLiteral("00001"), day(today.addDays(-3)), moment(noon), 600.0, 500,
              true);
    // Offsets in days from today with the amount paid. Only the last falls on today, so today's
    // rent takes 100 of the 600, while a span from three days ago takes all of it.
    const QList<QPair<int, double>> installments{{-2, 300.0}, {-1, 200.0}, {0, 100.0}};
    for (const auto &[offset, amount] : installments)
        db.exec(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values (?, ?, ?)"),
                {QStringLiteral("B"), day(today.addDays(offset)), amount});
    // A rental without dates: all history only.
    addRental(db, QStringLiteral("C"), QStringLiteral("普通"), QStringLiteral("00001"), day(QDate()), moment(QDateTime()), 0.0, 50, false,
              QStringLiteral("未结算"));
    // A rental returned on account today with a deposit of 300: nothing received yet, the
    // deposit taken and not given back.
    addRental(db, QStringLiteral("D"), QStringLiteral("普通"), QStringLiteral("00001"), day(today), moment(noon), 0.0, 300, false,
              QStringLiteral("挂帐"));
    // An open booking with a deposit of 500 registered today.
    db.exec(QStringLiteral("insert into 车辆预租 (合同号, 押金, 登记日期) values (?, ?, ?)"), {QStringLiteral("Y1"), 500.0, day(today)});
    // A violation deposit of 500 paid today, 200 deducted, processed today.
    db.exec(QStringLiteral("insert into 违章押金 (合同编号, 交纳日期, 交纳金额, 扣除金额, 已处理, 处理日期) values (?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("A"), day(today), 500.0, 200.0, true, day(today)});
    // A violation deposit of 400 paid today, not processed: neither deducted nor given back.
    db.exec(QStringLiteral("insert into 违章押金 (合同编号, 交纳日期, 交纳金额, 扣除金额, 已处理) values (?, ?, ?, ?, ?)"),
            {QStringLiteral("D"), day(today), 400.0, 0.0, false});
    // Expense and income share one table and are both stored as positive amounts; 收支类型 alone tells
    // which figure a row belongs to.
    db.exec(QStringLiteral("insert into 额外收支 (日期, 收支类型, 金额) values (?, ?, ?)"), {day(today), QStringLiteral("支出"), 120.5});
    db.exec(QStringLiteral("insert into 额外收支 (日期, 收支类型, 金额) values (?, ?, ?)"), {day(today), QStringLiteral("收入"), 80.25});
    db.exec(QStringLiteral("insert into 加油登记 (车牌号, 总费用, 登记日期) values (?, ?, ?)"), {QStringLiteral("京A1"), 100.1, day(today)});
    // Yesterday's fuel is large on purpose: counted by mistake, it would turn today's 100.1 into
    // 1100.1.
    db.exec(QStringLiteral("insert into 加油登记 (车牌号, 总费用, 登记日期) values (?, ?, ?)"),
            {QStringLiteral("京A1"), 1000.0, day(today.addDays(-1))});
    // Fuel without a date belongs to no period and is seen only when no period is given.
    db.exec(QStringLiteral("insert into 加油登记 (车牌号, 总费用, 登记日期) values (?, ?, ?)"), {QStringLiteral("京A1"), 7.0, day(QDate())});
    db.exec(QStringLiteral("insert into 维修登记 (车牌号, 总费用, 登记日期) values (?, ?, ?)"), {QStringLiteral("京A1"), 200.0, day(today)});
    db.exec(QStringLiteral("insert into 车辆保养 (车牌号, 费用, 登记日期) values (?, ?, ?)"), {QStringLiteral("京A1"), 50.0, day(today)});
    // Insurance has column names of its own: the vehicle is in 上保车辆 and the day in 投保日期, where the
    // other cost tables here use 车牌号 and 登记日期.
    db.exec(QStringLiteral("insert into 车辆保险 (上保车辆, 交纳保金, 投保日期) values (?, ?, ?)"), {QStringLiteral("京A1"), 300.0, day(today)});
    db.exec(QStringLiteral("insert into 违章登记 (车牌号, 罚款金额, 登记日期) values (?, ?, ?)"), {QStringLiteral("京A1"), 40.0, day(today)});
    // For an accident the figure is 保外差额, the one amount filled in here.
    db.exec(QStringLiteral("insert into 事故登记 (车牌号, 保外差额, 登记日期) values (?, ?, ?)"), {QStringLiteral("京A1"), 60.0, day(today)});

    // The first reading, of today only; f is compared figure by figure and its profit is used
    // again at the end of the test.
    const Result<AccountFigures> todays = Accounts::accountstatistics(StatPeriod::today(today));
    QVERIFY2(todays.ok(), qPrintable(todays.cause()));
    const AccountFigures &f = todays.value();
    QCOMPARE(f.rent, yuan("900"));           // 800 returned today + the installment of 100 paid today
    // 1000 of A and 300 of D, both registered today. B was registered three days ago and C has no
    // date, so their deposits stay out, although B was returned today.
    QCOMPARE(f.rentalDeposit, yuan("1300"));
    QCOMPARE(f.bookingDeposit, yuan("500"));
    // 500 + 400: a deposit counts on the day it is paid, whether or not it has been processed.
    QCOMPARE(f.violationDeposit, yuan("900"));
    // 1300 from rentals + 500 from the booking + 900 for violations.
    QCOMPARE(f.deposits, yuan("2700"));
    QCOMPARE(f.deducted, yuan("200"));
    // In numbers 300 + 1000 of A + 500 of B. The return day decides here, so B counts although its
    // deposit was taken earlier; the unprocessed 400 does not.
    QCOMPARE(f.refunded, yuan("1800"));      // 500 − 200 + deposits of the two rentals settled today, not on account
    QCOMPARE(f.extraExpense, yuan("120.5"));
    QCOMPARE(f.extraIncome, yuan("80.25"));
    QCOMPARE(f.fuel, yuan("100.1"));
    QCOMPARE(f.repair, yuan("200"));
    QCOMPARE(f.servicing, yuan("50"));
    QCOMPARE(f.insurance, yuan("300"));
    QCOMPARE(f.fines, yuan("40"));
    QCOMPARE(f.accidents, yuan("60"));
    // 900 rent + 2700 deposits + 80.25 extra income.
    QCOMPARE(f.income, yuan("3680.25"));     // deposits included
    // 120.5 + 100.1 + 200 + 50 + 300 + 40 + 60. The refunded 1800 is not among the expenses.
    QCOMPARE(f.expense, yuan("870.6"));
    // 900 + 80.25 − 870.6. Deposits are left out on both sides, so the profit is not income less
    // expense, which would be 2809.65.
    QCOMPARE(f.profit, yuan("109.65"));
    QCOMPARE(f.profit, f.rent + f.extraIncome - f.expense);
    // The pairs of label and amount in the order the chart draws them; the labels of both ends are
    // checked so that a changed order is noticed.
    QCOMPARE(f.chartOrder().size(), 18);
    QCOMPARE(f.chartOrder().first().first, QStringLiteral("租金总计"));
    QCOMPARE(f.chartOrder().last().first, QStringLiteral("返还押金"));

    // The three installments by their payment dates.
    const Result<AccountFigures> span = Accounts::accountstatistics(DayRange{today.addDays(-3), today});
    QVERIFY(span.ok());
    // 800 of A + 300 + 200 + 100 of B's installments. Were B's own 600 added as well, the sum
    // would be 2000.
    QCOMPARE(span->rent, yuan("1400"));

    // All history: the undated rows count here only.
    const Result<AccountFigures> all = Accounts::accountstatistics(std::nullopt);
    QVERIFY(all.ok());
    QCOMPARE(all->rent, yuan("1400"));
    // 1000 of A, 500 of B, 50 of the undated C and 300 of D.
    QCOMPARE(all->rentalDeposit, yuan("1850"));
    // 100.1 of today + 1000 of yesterday + 7 without a date.
    QCOMPARE(all->fuel, yuan("1107.1"));
    const Result<AccountFigures> yesterday = Accounts::accountstatistics(StatPeriod::today(today.addDays(-1)));
    QVERIFY(yesterday.ok());
    QCOMPARE(yesterday->fuel, yuan("1000"));
    // No rental was registered yesterday: B is from three days ago. A sum over no rows must come
    // out as zero and not as a failure.
    QCOMPARE(yesterday->rentalDeposit, Money());

    // The booking cancelled: its deposit is gone, the profit stays.
    db.exec(QStringLiteral("delete from 车辆预租 where 合同号 = ?"), {QStringLiteral("Y1")});
    const Result<AccountFigures> cancelled = Accounts::accountstatistics(StatPeriod::today(today));
    QVERIFY(cancelled.ok());
    QCOMPARE(cancelled->bookingDeposit, Money());
    // 2700 less the booking's 500; the income falls by the same 500.
    QCOMPARE(cancelled->deposits, yuan("2200"));
    QCOMPARE(cancelled->income, yuan("3180.25"));
    // The profit never held the deposit, so removing the booking must leave it as it was.
    QCOMPARE(cancelled->profit, f.profit);
}

// Figures are given whole or not at all: when one of the sums can't be read, the run is refused,
// even though the other sums would still succeed.
void TestStatistics::failingSumRefusesRun()
{
    ENGINE_DB(db);
    db.exec(QStringLiteral("insert into 加油登记 (车牌号, 总费用, 登记日期) values (?, ?, ?)"),
            {QStringLiteral("京A1"), 100.0, day(QDate::currentDate())});
    // The same call works before the table is dropped, so the refusal below can come only from the
    // missing table.
    QVERIFY(Accounts::accountstatistics(std::nullopt).ok());
    db.exec(QStringLiteral("drop table 事故登记"));
    const Result<AccountFigures> run = Accounts::accountstatistics(std::nullopt);
    QVERIFY(!run.ok());
    // The message is the general text for the user, while the cause names the table that failed.
    QCOMPARE(run.message(), Accounts::failedText());
    QVERIFY(run.cause().contains(QStringLiteral("事故登记")));
}

// Vehicles are ranked from the rows of 租赁排名, which hold one day's rentals of a vehicle each. A
// rental of less than an hour must count like any other, and a row with no rental must be passed
// over but stay in the table.
void TestStatistics::vehicleRankingKeepsShortRentals()
{
    ENGINE_DB(db);
    const QString today = StatPeriod::dayText(QDate::currentDate());
    // The day goes in as "yyyy-MM-dd" text, not through the engine's date value as in the other
    // tables.
    const auto rank = [&](const QString &plate, const QString &dayText, int count, double hours, double rent) {
        db.exec(QStringLiteral("insert into 租赁排名 (车牌号, 记录日期, 出租次数, 时长, 租金) values (?, ?, ?, ?, ?)"),
                {plate, dayText, count, hours, rent});
    };
    rank(QStringLiteral("京A1"), today, 1, 0.5, 30);   // a 30-minute rental
    rank(QStringLiteral("京B2"), today, 2, 30, 400);
    rank(QStringLiteral("京C3"), today, 0, 0, 0);      // holds no rental
    rank(QStringLiteral("京A1"), QStringLiteral("2020-01-01"), 2, 48, 200);

    // Reading twice shows that ranking changes nothing in the table: the second round must find
    // the same two vehicles, and the row count after the loop must still be 4.
    for (int run = 0; run < 2; ++run) {
        const Result<QList<Rankings::Row>> rows =
            Rankings::rows(Rankings::Subject::Vehicles, Rankings::rankcars(StatPeriod::today(QDate::currentDate())));
        QVERIFY(rows.ok());
        QCOMPARE(rows->size(), 2);
        // B2 leads with two rentals against one. C3 has a row for today but no rental in it, so it
        // doesn't appear.
        QCOMPARE(rows->at(0).key, QStringLiteral("京B2"));
        QCOMPARE(rows->at(1).key, QStringLiteral("京A1"));
        QCOMPARE(rows->at(1).count, 1);
        QCOMPARE(rows->at(1).hours, 0.5);
        QCOMPARE(Money::fromVariant(rows->at(1).amount), yuan("30"));
    }
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 租赁排名")).toLongLong(), 4);

    const Result<QList<Rankings::Row>> all = Rankings::rows(Rankings::Subject::Vehicles, Rankings::rankcars(std::nullopt));
    QVERIFY(all.ok());
    QCOMPARE(all->size(), 2);
    // Over all history the order turns round: A1 has 1 + 2 = 3 rentals and 0.5 + 48 = 48.5 hours,
    // B2 still only 2.
    QCOMPARE(all->at(0).key, QStringLiteral("京A1"));
    QCOMPARE(all->at(0).count, 3);
    QCOMPARE(all->at(0).hours, 48.5);

    // Blanks around the plate are dropped before it is compared, so " 京B2 " finds 京B2.
    const Result<QList<Rankings::Row>> one =
        Rankings::rows(Rankings::Subject::Vehicles, Rankings::rankcars(std::nullopt, QStringLiteral(" 京B2 ")));
    QVERIFY(one.ok());
    QCOMPARE(one->size(), 1);
    QCOMPARE(one->at(0).key, QStringLiteral("京B2"));
    // The limit cuts the list to the first row of the same ranking, which otherwise has two.
    const Result<QList<Rankings::Row>> top = Rankings::rows(Rankings::Subject::Vehicles, Rankings::rankcars(std::nullopt), 1);
    QCOMPARE(top->size(), 1);

    // The register is a table apart from the ranking: B2 has been ranked all along but is only now
    // a known vehicle.
    addVehicle(db, QStringLiteral("京B2"));
    QVERIFY(Rankings::vehicleExists(QStringLiteral("京B2")).value());
    QVERIFY(!Rankings::vehicleExists(QStringLiteral("京Z9")).value());
}

// One rental on each of four days around the start of a week, so the count tells exactly which
// days a period took in.
void TestStatistics::weeklyRankingBounds()
{
    ENGINE_DB(db);
    // The week of Wednesday 2024-05-08 runs from Sunday 2024-05-05.
    for (const QString &d : {QStringLiteral("2024-05-04"), QStringLiteral("2024-05-05"), QStringLiteral("2024-05-08"),
                             QStringLiteral("2024-05-09")})
        db.exec(QStringLiteral("insert into 租赁排名 (车牌号, 记录日期, 出租次数, 时长, 租金) values (?, ?, ?, ?, ?)"),
                {QStringLiteral("京A1"), d, 1, 5.0, 10.0});
    // A failed or empty ranking gives 0. None of the counts expected below is 0, so either case
    // fails the comparison.
    const auto countIn = [&](const DayRange &range) {
        const Result<QList<Rankings::Row>> rows = Rankings::rows(Rankings::Subject::Vehicles, Rankings::rankcars(range));
        return rows.ok() && !rows->isEmpty() ? rows->first().count : 0;
    };
    // Thursday 05-09 lies in the same calendar week but after the given day, and Saturday 05-04
    // belongs to the week before.
    QCOMPARE(countIn(StatPeriod::thisWeek(QDate(2024, 5, 8))), 2);  // Sunday and Wednesday
    QCOMPARE(countIn(StatPeriod::thisWeek(QDate(2024, 5, 5))), 1);  // a Sunday: that day only
    QCOMPARE(countIn(StatPeriod::thisWeek(QDate(2024, 5, 4))), 1);  // a Saturday: the week from 04-28
    // The month from 05-01 to 05-09 holds all four days.
    QCOMPARE(countIn(StatPeriod::thisMonth(QDate(2024, 5, 9))), 4);
}

// Members and walk-in customers are given the same numbers here, so a ranking that ignored 客户类型
// would mix them: walk-in 00001 would have three rentals instead of one.
void TestStatistics::memberAndWalkinAmounts()
{
    ENGINE_DB(db);
    db.exec(QStringLiteral("insert into 会员档案 (会员编号, 姓名) values (?, ?)"), {QStringLiteral("00001"), QStringLiteral("会员甲")});
    db.exec(QStringLiteral("insert into 会员档案 (会员编号, 姓名) values (?, ?)"), {QStringLiteral("00002"), QStringLiteral("会员乙")});
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values (?, ?)"), {QStringLiteral("00001"), QStringLiteral("散客甲")});
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values (?, ?)"), {QStringLiteral("00002"), QStringLiteral("散客乙")});
    // Used as the registration day. The return time stays empty in all these rentals, so the
    // ranking's period can only be going by the registration.
    const QVariant today = day(QDate::currentDate());
    // Member 00001: two rentals never settled; member 00002: one settled for 300.
    addRental(db, QStringLiteral("M1"), QStringLiteral("会员"), QStringLiteral("00001"), today, moment(QDateTime()), noMoney(), 0, false,
              QStringLiteral("未结算"));
    addRental(db, QStringLiteral("M2"), QStringLiteral("会员"), QStringLiteral("00001"), today, moment(QDateTime()), noMoney(), 0, false,
              QStringLiteral("未结算"));
    addRental(db, QStringLiteral("M3"), QStringLiteral("会员"), QStringLiteral("00002"), today, moment(QDateTime()), 300.0, 0, false);
    // Walk-in 00001: one rental never settled; walk-in 00002: two for 100 and 50, one of them long ago.
    addRental(db, QStringLiteral("W1"), QStringLiteral("普通"), QStringLiteral("00001"), today, moment(QDateTime()), noMoney(), 0, false,
              QStringLiteral("未结算"));
    addRental(db, QStringLiteral("W2"), QStringLiteral("普通"), QStringLiteral("00002"), today, moment(QDateTime()), 100.0, 0, false);
    addRental(db, QStringLiteral("W3"), QStringLiteral("普通"), QStringLiteral("00002"), day(QDate(2020, 1, 1)), moment(QDateTime()), 50.0,
              0, false);

    Result<QList<Rankings::Row>> members =
        Rankings::rows(Rankings::Subject::Members, Rankings::rankmembers(std::nullopt, Rankings::Order::ByCount));
    QVERIFY2(members.ok(), qPrintable(members.cause()));
    QCOMPARE(members->size(), 2);
    QCOMPARE(members->at(0).key, QStringLiteral("00001"));
    QCOMPARE(members->at(0).name, QStringLiteral("会员甲"));
    QCOMPARE(members->at(0).count, 2);
    // A member with nothing received shows a real 0, where a walk-in customer in the same position
    // shows no amount at all.
    QVERIFY(!members->at(0).amount.isNull());
    QCOMPARE(Money::fromVariant(members->at(0).amount), Money());
    members = Rankings::rows(Rankings::Subject::Members, Rankings::rankmembers(std::nullopt, Rankings::Order::ByAmount));
    // By amount 300 comes before 0, although 00001 has more rentals.
    QCOMPARE(members->at(0).key, QStringLiteral("00002"));

    Result<QList<Rankings::Row>> walkins =
        Rankings::rows(Rankings::Subject::Walkins, Rankings::rankwalkins(std::nullopt, Rankings::Order::ByCount));
    QVERIFY2(walkins.ok(), qPrintable(walkins.cause()));
    QCOMPARE(walkins->size(), 2);
    QCOMPARE(walkins->at(0).key, QStringLiteral("00002"));
    QCOMPARE(walkins->at(0).count, 2);
    QCOMPARE(Money::fromVariant(walkins->at(0).amount), yuan("150"));
    QCOMPARE(walkins->at(1).name, QStringLiteral("散客甲"));
    // The sum over nothing but nulls stays null and must reach the row as such.
    QVERIFY(walkins->at(1).amount.isNull());

    // Today only: the rental of 2020 drops out.
    walkins = Rankings::rows(Rankings::Subject::Walkins,
                             Rankings::rankwalkins(StatPeriod::today(QDate::currentDate()), Rankings::Order::ByAmount));
    QVERIFY(walkins.ok());
    // W3 of 2020 is out of the period, which leaves one rental and its 100 out of two with 150.
    QCOMPARE(walkins->at(0).count, 1);
    QCOMPARE(Money::fromVariant(walkins->at(0).amount), yuan("100"));
}

// Crosses each engine with two kinds of renter, two orders and three periods and adds one row for
// vehicles: 2 × (2 × 2 × 3 + 1) = 26 rows.
void TestStatistics::keptRankingMatchesItsStatement_data()
{
    QTest::addColumn<QString>("engine");
    // Enumerators travel as int and are cast back in the test, which spares declaring them as
    // metatypes.
    QTest::addColumn<int>("subject");
    QTest::addColumn<int>("order");
    // The period: all history, today, or the year up to today (the file finds so long a range
    // through the renter's index).
    QTest::addColumn<int>("span");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        for (const auto &[name, subject] : {std::pair{"walk-ins", Rankings::Subject::Walkins}, std::pair{"members", Rankings::Subject::Members}})
            for (const auto &[orderName, order] : {std::pair{"count", Rankings::Order::ByCount}, std::pair{"amount", Rankings::Order::ByAmount}})
                for (const auto &[spanName, span] : {std::pair{"", 0}, std::pair{" today", 1}, std::pair{" a year", 2}})
                    QTest::addRow("%s %s by %s%s", qPrintable(engine), name, orderName, spanName)
                        << engine << int(subject) << int(order) << span;
        // Vehicles have a single order, so the order given here is not used, and they run over all
        // history only.
        QTest::addRow("%s vehicles", qPrintable(engine)) << engine << int(Rankings::Subject::Vehicles) << 0 << 0;
    }
}

// Ranks once directly and once through KeptRanking, then compares row by row. The expected values
// are those of the direct ranking, so the test is about both ways agreeing, ties included.
void TestStatistics::keptRankingMatchesItsStatement()
{
    ENGINE_DB(db);
    QFETCH(int, subject);
    QFETCH(int, order);
    QFETCH(int, span);
    const auto kind = Rankings::Subject(subject);
    const QVariant now = day(QDate::currentDate());
    for (int i = 1; i <= 6; ++i) {
        // Padded to five digits, so 1 becomes "00001"; the rentals below pad the same way, or they
        // would find no renter in the registers.
        const QString number = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values (?, ?)"), {number, QStringLiteral("散客%1").arg(i)});
        db.exec(QStringLiteral("insert into 会员档案 (会员编号, 姓名) values (?, ?)"), {number, QStringLiteral("会员%1").arg(i)});
    }
    // Counts and amounts that tie and differ, an amount never received (last by amount), a
    // renter in no register (left out), rentals of another day.
    int contract = 0;
    // The counter is shared by both kinds of renter, so the contract numbers run from C1 to C16
    // without repeating.
    const auto rent = [&](const QString &kindText, int person, const QVariant &registered, const QVariant &received) {
        addRental(db, QStringLiteral("C%1").arg(++contract), kindText, QStringLiteral("%1").arg(person, 5, 10, QLatin1Char('0')),
                  registered, moment(QDateTime()), received, 0, false);
    };
    // Renter 1 and renter 3 tie at two rentals over all history, and renters 1 and 5 tie at an
    // amount of 150.
    for (const QString &kindText : {QStringLiteral("普通"), QStringLiteral("会员")}) {
        rent(kindText, 1, now, 100.0);
        rent(kindText, 1, now, 50.0);
        rent(kindText, 2, now, 300.0);
        rent(kindText, 3, now, noMoney());
        rent(kindText, 3, day(QDate(2020, 1, 1)), noMoney());
        rent(kindText, 4, day(QDate(2020, 1, 1)), 80.0);
        rent(kindText, 5, now, 150.0);
        // The largest amount of all belongs to the renter in no register: if it were let through,
        // it would lead the order by amount.
        rent(kindText, 9, now, 999.0);
    }
    QSqlQuery ranking(db.db());
    // A plate with a quote, a backslash and a placeholder's name in it, which the server's
    // kept ranking writes into its statement.
    const QString quoted = QStringLiteral("京D'4\\:plate");
    // A1 and B2 tie at three rentals with different rents; C3 has the most rentals but less rent
    // than either.
    for (const auto &[plate, count, rentTotal] : {std::tuple{QStringLiteral("京A1"), 3, 300.0}, std::tuple{QStringLiteral("京B2"), 3, 200.0},
                                                  std::tuple{QStringLiteral("京C3"), 5, 100.0}, std::tuple{quoted, 1, 40.0}})
        db.exec(QStringLiteral("insert into 租赁排名 (车牌号, 记录日期, 出租次数, 时长, 租金) values (?, ?, ?, ?, ?)"),
                {plate, QDate::currentDate().toString(Qt::ISODate), count, count * 2.5, rentTotal});
    const QDate today = QDate::currentDate();
    // 0 stands for no period. The rentals of 2020 are outside both of the others.
    const Period period = span == 1 ? Period(StatPeriod::today(today)) : span == 2 ? Period(DayRange{today.addYears(-1), today}) : std::nullopt;
    const SqlStatement statement = kind == Rankings::Subject::Vehicles ? Rankings::rankcars(period)
        : kind == Rankings::Subject::Members                          ? Rankings::rankmembers(period, Rankings::Order(order))
                                                                      : Rankings::rankwalkins(period, Rankings::Order(order));
    const Result<QList<Rankings::Row>> direct = Rankings::rows(kind, statement);
    QVERIFY2(direct.ok(), qPrintable(direct.cause()));
    // Guards against comparing two lists too short to show an order. Even the period of today has
    // four renters: 1, 2, 3 and 5.
    QVERIFY(direct->size() >= 3);
    for (const Rankings::Row &r : direct.value())
        QVERIFY(r.key != QStringLiteral("00009"));

    // Another form's kept rows stay its own; keeping again replaces the rows kept before.
    Rankings::KeptRanking other(kind);
    // For vehicles this form keeps one plate and the next first keeps another, so rows shared
    // between the two or left over from before would change the size compared below.
    QVERIFY(other.keep(kind == Rankings::Subject::Vehicles ? Rankings::rankcars(period, QStringLiteral("京A1")) : statement).ok());
    Rankings::KeptRanking kept(kind);
    QVERIFY(kept.keep(kind == Rankings::Subject::Vehicles ? Rankings::rankcars(period, QStringLiteral("京B2")) : statement).ok());
    // Keeping again must replace the rows. For renters the same statement was kept just before, so
    // adding to them would double the list.
    const Result<SqlStatement> read = kept.keep(statement);
    QVERIFY2(read.ok(), qPrintable(read.cause()));
    const Result<QList<Rankings::Row>> keptRows = Rankings::rows(kind, read.value());
    QVERIFY2(keptRows.ok(), qPrintable(keptRows.cause()));
    QCOMPARE(keptRows->size(), direct->size());
    // Compared by position, so rows that tie must also come back in the order the direct ranking
    // gave them.
    for (int i = 0; i < direct->size(); ++i) {
        const Rankings::Row &a = direct->at(i);
        const Rankings::Row &b = keptRows->at(i);
        QCOMPARE(b.key, a.key);
        QCOMPARE(b.name, a.name);
        QCOMPARE(b.count, a.count);
        QCOMPARE(b.hours, a.hours);
        // Whether there is an amount is compared apart from its value: a null must not turn into a
        // zero on its way through the kept table.
        QCOMPARE(b.amount.isNull(), a.amount.isNull());
        QCOMPARE(Money::fromVariant(b.amount), Money::fromVariant(a.amount));
    }
    // Only renters have this period in the data rows, so the choice below needs no case for
    // vehicles.
    if (span == 2) {
        // The rentals of the year are today's: the same ranking, found through the other index.
        const SqlStatement todays = kind == Rankings::Subject::Members ? Rankings::rankmembers(StatPeriod::today(today), Rankings::Order(order))
                                                                       : Rankings::rankwalkins(StatPeriod::today(today), Rankings::Order(order));
        const Result<QList<Rankings::Row>> ofToday = Rankings::rows(kind, todays);
        QVERIFY2(ofToday.ok(), qPrintable(ofToday.cause()));
        QCOMPARE(keptRows->size(), ofToday->size());
        for (int i = 0; i < ofToday->size(); ++i) {
            QCOMPARE(keptRows->at(i).key, ofToday->at(i).key);
            QCOMPARE(keptRows->at(i).count, ofToday->at(i).count);
            QCOMPARE(Money::fromVariant(keptRows->at(i).amount), Money::fromVariant(ofToday->at(i).amount));
        }
    }
    if (kind == Rankings::Subject::Vehicles) {
        // The first form is used again after the second has kept the full ranking, and must still
        // answer its single vehicle.
        QCOMPARE(Rankings::rows(kind, other.keep(Rankings::rankcars(period, QStringLiteral("京A1"))).value())->size(), 1);
        const Result<SqlStatement> one = other.keep(Rankings::rankcars(period, quoted));
        QVERIFY2(one.ok(), qPrintable(one.cause()));
        const Result<QList<Rankings::Row>> oneRow = Rankings::rows(kind, one.value());
        QVERIFY2(oneRow.ok(), qPrintable(oneRow.cause()));
        QCOMPARE(oneRow->size(), 1);
        // The plate must come back character for character, with its quote, backslash and colon.
        QCOMPARE(oneRow->first().key, quoted);
        QCOMPARE(oneRow->first().count, 1);
        QCOMPARE(Money::fromVariant(oneRow->first().amount), yuan("40"));
        // A plate written to widen the condition finds nothing.
        const Result<SqlStatement> none = other.keep(Rankings::rankcars(period, QStringLiteral("京A1' or '1' = '1")));
        QVERIFY2(none.ok(), qPrintable(none.cause()));
        // Compared as one whole value, the text equals no plate; read as part of the condition, it
        // would match all four vehicles.
        QCOMPARE(Rankings::rows(kind, none.value())->size(), 0);
    }
}

// Checks that each engine has statistics for its query planner and, on the file, that they lead to
// the right index.
void TestStatistics::plannerStatistics()
{
    ENGINE_DB(db);
    // Settled rentals over many days: a day's returned deposits are found by the return time,
    // not by walking every settled rental through the state's index.
    const bool file = db.kind() == Engine::Embedded;
    // Spreads the returns over 300 days, which makes 10 rentals a day. The two engines need
    // different syntax for adding days, so the expression is written for each and put into the
    // insert.
    const QString returned = file ? QStringLiteral("datetime('2024-01-01 10:00:00', '+' || (i % 300) || ' days')")
                                  : QStringLiteral("timestamp '2024-01-01 10:00:00' + (i % 300) * interval '1 day'");
    // Of the 3000 rentals every hundredth is unsettled, which leaves 2970 settled. One day's
    // returns are thus 10 rows by the time index but nearly the whole table by the state index.
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 客户编号, 客户类型, 押金, 实际还车时间, 状态) "
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                           "select 'P' || i, '00001', '普通', 10, %1, case when i % 100 = 0 then '未结算' else '已结算' end from n")
                .arg(returned));
    // Run again now that the rows are there: on the file this is the step that has to make the
    // statistics.
    Schema::addLaterAdditions(db.db());
    QSqlQuery query(db.db());
    if (db.kind() == Engine::Embedded) {
        QVERIFY(query.exec(QStringLiteral("select stat from sqlite_stat1 where tbl = '车辆出租'")));
        QVERIFY2(query.next(), "the file's history has no planner statistics after opening");
        QVERIFY(query.exec(QStringLiteral("explain query plan select sum(押金) from 车辆出租 where 状态 = '已结算' "
                                          "and 实际还车时间 >= '2024-01-01' and 实际还车时间 < '2024-01-02'")));
        QString plan;
        // Column 3 of SQLite's query plan is the readable detail, which names the index columns a
        // search uses.
        while (query.next())
            plan += query.value(3).toString();
        // "状态=" in the plan would mean that the search goes through the state's index, past every
        // settled rental.
        QVERIFY2(plan.contains(QStringLiteral("实际还车时间")) && !plan.contains(QStringLiteral("状态=")), qPrintable(plan));
        // Up to date statistics are not made again at the next opening.
        QVERIFY(query.exec(QStringLiteral("update sqlite_stat1 set stat = '2999 1' where tbl = '车辆出租'")));
        Schema::addLaterAdditions(db.db());
        // The mark differs from what an analysis of 3000 rows would write, yet is close enough to
        // count as up to date. Finding it again shows that the second call left the statistics
        // alone.
        QVERIFY(query.exec(QStringLiteral("select count(*) from sqlite_stat1 where stat = '2999 1'")) && query.next());
        QVERIFY(query.value(0).toInt() > 0);
    } else {
        // On the server the analysis is asked for directly; pg_stats then has one row for the
        // analysed column.
        Schema::analyze(db.db());
        QVERIFY(query.exec(QStringLiteral("select count(*) from pg_stats where tablename = '车辆出租' and attname = '状态'")) && query.next());
        QCOMPARE(query.value(0).toInt(), 1);
    }
}

// The vehicles are ordered by fuel first and by servicing where the fuel is equal, not by their
// total, and the costs come from several tables with column names of their own.
void TestStatistics::carCostsOrderAndTotals()
{
    ENGINE_DB(db);
    for (const QString &plate : {QStringLiteral("京A1"), QStringLiteral("京B2"), QStringLiteral("京C3"), QStringLiteral("京D4")})
        addVehicle(db, plate);
    const QDate d(2024, 5, 10);
    // Table and column names can't be bound, so they are put into the text; the plate, the amount
    // and the day are bound as values.
    const auto cost = [&](const QString &table, const QString &key, const QString &amount, const QString &dateColumn,
                          const QString &plate, double value, const QDate &when) {
        db.exec(QStringLiteral("insert into %1 (%2, %3, %4) values (?, ?, ?)").arg(table, key, amount, dateColumn), {plate, value, day(when)});
    };
    // Equal fuel for A1 and B2; B2 has servicing, so it ranks first.
    cost(QStringLiteral("加油登记"), QStringLiteral("车牌号"), QStringLiteral("总费用"), QStringLiteral("加油日期"), QStringLiteral("京A1"), 100.5, d);
    cost(QStringLiteral("加油登记"), QStringLiteral("车牌号"), QStringLiteral("总费用"), QStringLiteral("加油日期"), QStringLiteral("京B2"), 100.5, d);
    cost(QStringLiteral("车辆保养"), QStringLiteral("车牌号"), QStringLiteral("费用"), QStringLiteral("保养日期"), QStringLiteral("京B2"), 50, d);
    cost(QStringLiteral("维修登记"), QStringLiteral("车牌号"), QStringLiteral("总费用"), QStringLiteral("维修日期"), QStringLiteral("京C3"), 80, d);
    cost(QStringLiteral("车辆保险"), QStringLiteral("上保车辆"), QStringLiteral("交纳保金"), QStringLiteral("投保日期"), QStringLiteral("京A1"), 1200, d);
    // Fuel outside May, and costs of a vehicle no longer in the register.
    cost(QStringLiteral("加油登记"), QStringLiteral("车牌号"), QStringLiteral("总费用"), QStringLiteral("加油日期"), QStringLiteral("京C3"), 999, QDate(2024, 4, 30));
    cost(QStringLiteral("加油登记"), QStringLiteral("车牌号"), QStringLiteral("总费用"), QStringLiteral("加油日期"), QStringLiteral("京X9"), 70, d);
    db.exec(QStringLiteral("insert into 额外收支 (日期, 收支类型, 金额, 涉及车辆) values (?, ?, ?, ?)"),
            {day(d), QStringLiteral("支出"), 20.25, QStringLiteral("京A1")});
    // An income tied to the same vehicle: it must neither add to the vehicle's extra cost of 20.25
    // nor be taken off it.
    db.exec(QStringLiteral("insert into 额外收支 (日期, 收支类型, 金额, 涉及车辆) values (?, ?, ?, ?)"),
            {day(d), QStringLiteral("收入"), 500.0, QStringLiteral("京A1")});

    const Period may = DayRange{QDate(2024, 5, 1), QDate(2024, 5, 31)};
    Result<QList<CarCosts::Row>> rows = CarCosts::rows(CarCosts::sumcarcosts(may));
    QVERIFY2(rows.ok(), qPrintable(rows.cause()));
    // A1, B2 and C3 only: D4 has no costs and X9 is not in the register.
    QCOMPARE(rows->size(), 3);
    // B2 costs 150.5 in all and A1 1320.75, yet B2 leads: fuel is equal at 100.5 and B2 has 50 of
    // servicing.
    QCOMPARE(rows->at(0).plate, QStringLiteral("京B2"));
    QCOMPARE(rows->at(1).plate, QStringLiteral("京A1"));
    QCOMPARE(rows->at(2).plate, QStringLiteral("京C3"));
    QCOMPARE(rows->at(1).insurance, yuan("1200"));
    QCOMPARE(rows->at(1).extra.toString(4), yuan("20.25").toString(4)); // income never reduces it
    // C3's fuel is from 04-30, one day before the period, so it shows zero beside its repair of
    // 80.
    QCOMPARE(rows->at(2).fuel, Money());
    QCOMPARE(rows->at(2).repair, yuan("80"));
    CarCosts::Totals totals;
    for (const CarCosts::Row &r : rows.value())
        totals.add(r);
    // 100.5 twice; the 70 of X9 is not in it, as the totals add up only the rows listed.
    QCOMPARE(totals.fuel, yuan("201"));
    // 150.5 of B2 + 1320.75 of A1 + 80 of C3.
    QCOMPARE(totals.all(), yuan("1551.25"));
    QCOMPARE(CarCosts::shortText(totals.all()), QStringLiteral("1551.25"));
    // The short text drops zeros at the end of the decimals, and the point as well when nothing
    // follows it.
    QCOMPARE(CarCosts::shortText(yuan("1234.5")), QStringLiteral("1234.5"));
    QCOMPARE(CarCosts::shortText(yuan("80")), QStringLiteral("80"));
    QCOMPARE(CarCosts::rangeText(may), QStringLiteral("2024-05-01至2024-05-31"));
    QCOMPARE(CarCosts::rangeText(std::nullopt), QStringLiteral("所有历史记录"));

    // All history brings C3's April fuel first; one vehicle alone.
    rows = CarCosts::rows(CarCosts::sumcarcosts(std::nullopt));
    QVERIFY(rows.ok());
    // 999 of fuel puts C3 ahead once April counts.
    QCOMPARE(rows->first().plate, QStringLiteral("京C3"));
    rows = CarCosts::rows(CarCosts::sumcarcosts(std::nullopt, QStringLiteral("京A1")));
    QCOMPARE(rows->size(), 1);
    rows = CarCosts::rows(CarCosts::sumcarcosts(std::nullopt, QStringLiteral("京D4")));
    QVERIFY(rows.ok());
    // A vehicle without costs gives an empty list and not a failure, so callers have to tell the
    // two apart by ok().
    QVERIFY(rows->isEmpty());
}

// Saves one entry and reads the stored columns back directly, then does the same for the list of
// preset remarks through its own reader.
void TestStatistics::otherMoneyStore()
{
    ENGINE_DB(db);
    OtherMoney::Entry e;
    e.kind = QStringLiteral("支出");
    e.amount = yuan("12.35");
    e.handler = QStringLiteral(" 张三 ");
    e.remark = QStringLiteral("洗车");
    e.vehicle = QStringLiteral("京A1");
    QVERIFY(OtherMoney::saveothermoney(e).ok());
    // No date was set on the entry above, and the row is expected under today's.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 额外收支 where 日期 = ?"), {day(QDate::currentDate())}).toLongLong(), 1);
    // The blanks around the handler's name are gone in the stored row.
    QCOMPARE(db.scalar(QStringLiteral("select 经手人 from 额外收支")).toString(), QStringLiteral("张三"));
    // Compared as Money made from the column's text, so the two engines may hold the number in
    // different types.
    QCOMPARE(Money::fromText(db.scalar(QStringLiteral("select 金额 from 额外收支")).toString()), yuan("12.35"));

    QVERIFY(OtherMoney::savePresetRemarks({}, {QStringLiteral("过路费"), QStringLiteral(" "), QStringLiteral("洗车")}).ok());
    const Result<QStringList> remarks = OtherMoney::presetRemarks();
    QVERIFY(remarks.ok());
    // The blank remark is dropped and the others keep the order in which they were given.
    QCOMPARE(remarks.value(), QStringList({QStringLiteral("过路费"), QStringLiteral("洗车")}));
}

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
