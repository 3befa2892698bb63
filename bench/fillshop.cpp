// Fills a fresh database of either engine with a shop of five years' history, for measuring the
// program at a size a real shop reaches. Every table is filled by one set-based statement
// (numbers from a recursive CTE on the file, generate_series on the server), so the large shop
// takes minutes, not hours. The same seed and size give the same rows.
//
//   fillshop --file shop.db [--size large|small] [--seed N] [--until yyyy-MM-dd]
//   fillshop --server host:port --catalog name [--user u --password p] [--size …]
#include "connection.h"
#include "provision.h"
#include "session.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

// Row counts for one shop, the defaults being the large one. Some counts depend on each other:
// open must not exceed vehicles or rentals, or the open rentals would share vehicles, and vehicles
// must exceed open + 410 for any vehicle to be left waiting.
struct Shop
{
    qint64 vehicles = 2000;
    qint64 customers = 200000;
    qint64 members = 20000;
    qint64 drivers = 300;
    qint64 rentals = 1000000;
    qint64 bookings = 50000;
    qint64 cancelled = 20000;
    qint64 registers = 500000;
    qint64 policies = 10000;
    qint64 extras = 50000;
    qint64 open = 1200; // the newest rentals, still out
};

// Any other name gives the large shop; main has already turned unknown names away. Vehicles and
// drivers stay at 2,000 and 300 in every size, and only the small shop lowers the number of open
// rentals.
Shop shopOfSize(const QString &size)
{
    Shop s;
    if (size == QLatin1String("small")) {
        s.customers = 200;
        s.members = 20;
        s.rentals = 1000;
        s.bookings = 50;
        s.cancelled = 20;
        s.registers = 500;
        s.policies = 10;
        s.extras = 50;
        s.open = 100;
    } else if (size == QLatin1String("medium")) {
        // A tenth of the large shop over the same five years: what a day holds grows tenfold
        // from here to the large one.
        for (qint64 *n : {&s.customers, &s.members, &s.rentals, &s.bookings, &s.cancelled, &s.registers, &s.policies, &s.extras})
            *n /= 10;
    }
    return s;
}

// SQL pieces that differ between the engines.
class Dialect
{
public:
    // first is day 0 of the history: every day expression built here is an offset from it, and may
    // be negative.
    Dialect(Engine kind, const QDate &first, qint64 seed) : m_file(kind == Engine::Embedded), m_first(first), m_seed(seed) {}

    // INSERT … SELECT over n = 0…count-1; `select` names n.
    QString perNumber(const QString &insert, qint64 count, const QString &select, const QString &where = {}) const
    {
        // Place markers are filled in the short literals before the pieces are joined, so arg()
        // never scans the caller's SQL here. The callers write modulo with a space after the sign
        // (n % 5), because arg() would read %5 as a place marker.
        const QString filter = where.isEmpty() ? QString() : QStringLiteral(" where ") + where;
        if (m_file)
            return QStringLiteral("with recursive s(n) as (select 0 union all select n + 1 from s where n < %1) ")
                       .arg(count - 1)
                + insert + QStringLiteral(" select ") + select + QStringLiteral(" from s") + filter;
        // Starting the series at 0::bigint makes n 64 bits wide, so products such as n * days
        // cannot overflow a 32-bit integer. The count must be at least 1 for the engines to agree:
        // with 0 the recursive form still yields the row n = 0, while this series yields none.
        return insert + QStringLiteral(" select ") + select
            + QStringLiteral(" from generate_series(0::bigint, %1) as s(n)").arg(count - 1) + filter;
    }
    // x as a text of at least w digits.
    QString pad(const QString &x, int w) const
    {
        // The format is joined from pieces because its %05 would look like a place marker to
        // arg(). For the same reason a padded text should not go through a chain of arg() calls;
        // pass several of them in one call.
        if (m_file)
            return QStringLiteral("printf('%0") + QString::number(w) + QStringLiteral("d', ") + x + QLatin1Char(')');
        // lpad cuts a text longer than the width, where printf lets it grow, hence the length
        // test. With width 5, 42 becomes 00042 and 123456 stays whole on both engines; a bare lpad
        // would give 12345 and make numbers collide.
        return QStringLiteral("(case when length((%1)::text) >= %2 then (%1)::text else lpad((%1)::text, %2, '0') end)")
            .arg(x)
            .arg(w);
    }
    // A repeatable pseudo-random number 0…m-1 for n under the seed.
    QString hash(const QString &n, qint64 salt, qint64 m) const
    {
        // Seed and salt only set the offset, so another salt gives a column its own start in the
        // sequence. With seed 1 and salt 1 the offset is 112648, so n = 0 and m = 90000 give
        // 22648. The remainder takes the sign of its left side, so the range holds only while n
        // and the offset are not negative.
        return QStringLiteral("(((%1) * 2654435761 + %2) %  %3)").arg(n).arg((m_seed * 7919 + salt * 104729) % 1000003).arg(m);
    }
    // The day `days` after the first day of the history, as a date value and as yyyyMMdd.
    QString day(const QString &days) const
    {
        // The brackets are needed because || binds tighter than arithmetic in SQLite; without them
        // ' days' would attach to the last operand alone.
        if (m_file)
            return QStringLiteral("date('%1', (%2) || ' days')").arg(first(), days);
        // PostgreSQL adds an integer to a date but not a bigint, and n is a bigint, hence the
        // cast.
        return QStringLiteral("(DATE '%1' + (%2)::int)").arg(first(), days);
    }
    QString dayText(const QString &days) const
    {
        // SQLite's date() already returns text as yyyy-MM-dd; the server's date value has to be
        // formatted to match it.
        return m_file ? day(days) : QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(day(days));
    }
    QString compactDay(const QString &days) const
    {
        if (m_file)
            return QStringLiteral("strftime('%Y%m%d', '%1', (%2) || ' days')").arg(first(), days);
        return QStringLiteral("to_char(%1, 'YYYYMMDD')").arg(day(days));
    }
    QString stamp(const QString &days, const QString &hours) const
    {
        if (m_file)
            return QStringLiteral("datetime('%1', (%2) || ' days', (%3) || ' hours')").arg(first(), days, hours);
        return QStringLiteral("(TIMESTAMP '%1' + (%2) * interval '1 day' + (%3) * interval '1 hour')").arg(first(), days, hours);
    }
    QString yes(const QString &condition) const
    {
        // SQLite gets 1 or 0, while PostgreSQL gets the boolean itself, since it does not assign
        // an integer to a boolean column.
        return m_file ? QStringLiteral("(case when %1 then 1 else 0 end)").arg(condition) : QStringLiteral("(%1)").arg(condition);
    }
    // k counts from 0, so the first vehicle is 京A00000. Every table that names a vehicle builds
    // its plate here, which is what makes the rows match.
    QString plate(const QString &k) const { return QStringLiteral("('京A' || %1)").arg(pad(k, 5)); }

private:
    QString first() const { return m_first.toString(QStringLiteral("yyyy-MM-dd")); }
    bool m_file;
    QDate m_first;
    qint64 m_seed;
};

// Runs one statement or ends the program with exit code 2. Inside fill's transaction that leaves
// everything uncommitted, so a failed run does not leave a half-filled shop. The message starts
// with a line break to get off the progress line, and long SQL is cut to 300 characters.
void exec(const QString &sql)
{
    QSqlQuery query(Session::db());
    if (!query.exec(sql)) {
        std::fprintf(stderr, "\n%s\n%s\n", qPrintable(sql.left(300)), qPrintable(query.lastError().text()));
        std::exit(2);
    }
}

// Draws one progress line on stderr, which keeps stdout for the closing summary.
class Progress
{
public:
    explicit Progress(int steps) : m_steps(steps) { m_timer.start(); }
    void step(const char *what)
    {
        ++m_done;
        const int width = 40;
        // Integer arithmetic: step 4 of 16 fills 10 of the 40 places and shows 25%. The step count
        // must not be zero.
        const int filled = width * m_done / m_steps;
        // The carriage return redraws the same line. The first star takes that many marks from the
        // fixed string, the second pads the rest with blanks.
        std::fprintf(stderr, "\r[%.*s%*s] %3d%% %6.1f s  %-24s", filled, "########################################",
                     width - filled, "", 100 * m_done / m_steps, m_timer.elapsed() / 1000.0, what);
        std::fflush(stderr);
    }
    qint64 elapsed() const { return m_timer.elapsed(); }

private:
    int m_steps;
    int m_done = 0;
    QElapsedTimer m_timer;
};

// Writes the whole history in one transaction, one set-based statement after another. The tables
// agree because they are computed from the same expressions of n, not because rows are read back,
// so a change to one of the shared fragments must suit every statement using it. Two statements do
// read earlier rows and must stay behind them: 出租车辆 copies from 车辆出租, and 违章归属 from 违章登记.
void fill(const Shop &s, const Dialect &d, Engine kind)
{
    // Days run from 0 to 1825. main sets the first day 1,825 days before the last one, so the two
    // numbers must change together.
    const int days = 1826;
    const QString V = QString::number(s.vehicles);
    // In the large shop vehicles 0 to 1199 are out on open rentals, 1200 to 1599 booked, 1600 to
    // 1609 marked as out without a rental, and 1610 to 1999 waiting.
    const QString open = QString::number(s.open);
    Progress progress(16);
    // One transaction spares a commit for each statement and makes the fill all or nothing.
    exec(QStringLiteral("begin"));

    // Vehicles: the first `open` are out with the newest rentals, the next 400 are booked, ten
    // more claim to be out without a rental (the status check puts them back), the rest wait.
    exec(d.perNumber(QStringLiteral("insert into 车辆档案 (车牌号, 行驶证号, 发动机号, 车型, 车名, 颜色, 出厂日期, 里程, 燃油类型, "
                                    "登记日期, 租车押金, 时租价格, 日租价格, 月租价格, 年租价格, 日限里程, 超里程罚金, 状态)"),
                     s.vehicles,
                     d.plate(QStringLiteral("n")) + QStringLiteral(", 'XS' || n, 'FD' || n, case when n % 5 = 0 then '面包车' else '轿车' end, "
                                                                   "case n % 4 when 0 then '桑塔纳' when 1 then '捷达' when 2 then '帕萨特' else '宝来' end, "
                                                                   "case n % 3 when 0 then '白' when 1 then '黑' else '银' end, ")
                         + d.day(QStringLiteral("-(n % 900)")) + QStringLiteral(", 10000 + ") + d.hash(QStringLiteral("n"), 1, 90000)
                         + QStringLiteral(", '汽油', ") + d.day(QStringLiteral("0")) + QStringLiteral(", 3000, 30, 200 + n % 5 * 50, 4500, 50000, 300, 1, ")
                         + QStringLiteral("case when n < %1 then '租出' when n < %1 + 400 then '预租' when n < %1 + 410 then '租出' else '待租' end")
                               .arg(open)));
    progress.step("车辆档案");

    // The columns that customers and members share, ending in a comma so that the registration
    // date can follow. All three padded texts go into a single arg() call: on the file they
    // contain %014d and %08d, which a second call in a chain could take for place markers. The
    // remainder keeps the phone number within eight digits.
    const QString person = QStringLiteral(", case when n % 2 = 0 then '男' else '女' end, '身份证', '1101' || %1, "
                                          "'DL' || n, '010-' || %2, '139' || %3, '北京市' || (n % 18) || '区', ")
                               .arg(d.pad(QStringLiteral("n"), 14), d.pad(QStringLiteral("n % 100000000"), 8), d.pad(QStringLiteral("n"), 8));
    // Numbers start at 00001 and grow to six digits past 99999. Registration days rise with n over
    // the whole history: with 200,000 customers the last one, n = 199,999, falls on day 1825.
    exec(d.perNumber(QStringLiteral("insert into 客户档案 (客户编号, 姓名, 性别, 证件, 证件号码, 驾驶证号, 联系电话, 联系手机, 联系地址, 登记日期)"),
                     s.customers,
                     d.pad(QStringLiteral("n + 1"), 5) + QStringLiteral(", '客户' || n") + person
                         + d.day(QStringLiteral("n * %1 / %2").arg(days).arg(s.customers))));
    progress.step("客户档案");
    // Members are numbered from 1 without gaps, which the rentals rely on when they work out a
    // member's number.
    exec(d.perNumber(QStringLiteral("insert into 会员档案 (会员编号, 姓名, 性别, 证件, 证件号码, 驾驶证号, 联系电话, 联系手机, 联系地址, 登记日期, 会员类型)"),
                     s.members,
                     d.pad(QStringLiteral("n + 1"), 5) + QStringLiteral(", '会员' || n") + person
                         + d.day(QStringLiteral("n * %1 / %2").arg(days).arg(s.members))
                         + QStringLiteral(", case when n % 10 = 0 then '金卡' else '普通' end")));
    progress.step("会员档案");
    // One driver is hired a day from day 0. The name is 司机 and n, so other tables can name a
    // driver by n modulo the number of drivers.
    exec(d.perNumber(QStringLiteral("insert into 司机档案 (姓名, 性别, 驾驶证号, 准驾车型, 证件, 证件号码, 联系电话, 聘用日期)"), s.drivers,
                     QStringLiteral("'司机' || n, '男', 'SJ' || n, 'C1', '身份证', '1102' || %1, '010-' || %2, ")
                         .arg(d.pad(QStringLiteral("n"), 14), d.pad(QStringLiteral("n"), 8))
                         + d.day(QStringLiteral("n"))));
    progress.step("司机档案");

    // Rentals, oldest first; rental n rents vehicle (rentals-1-n) mod vehicles, so
    // the newest `open` rentals hold the first vehicles. Every tenth renter is a member.
    const QString N = QString::number(s.rentals);
    // Rental x falls on day x * days / rentals; the day's first rental is the ceiling of
    // day * rentals / days, and the day's contract numbers follow each other from it.
    auto dayFor = [&](const QString &x) { return QStringLiteral("((%1) * %2 / %3)").arg(x).arg(days).arg(N); };
    // Integer division spreads the rentals evenly: a million over 1,826 days makes 547 or 548 a
    // day, and the last one falls on day 1825.
    const QString dayOf = dayFor(QStringLiteral("n"));
    // In the large shop rental 999,999 takes vehicle 0 and rental 998,800 vehicle 1199, so the
    // 1,200 open rentals hold 1,200 different vehicles. Rental 998,799, already closed, is the
    // first to reach the booked ones.
    const QString plateOf = d.plate(QStringLiteral("(%1 - 1 - n) % %2").arg(N, V));
    // Adding days - 1 before dividing rounds up. With a million rentals, day 1 starts at
    // (1,000,000 + 1,825) / 1,826 = 548: rental 547 still falls on day 0, and rental 548 gets
    // serial 00001 of day 1. Serials restart daily without gaps, so the numbers are unique and
    // sort by age. x may be any SQL expression, which lets the installments name their rental's
    // contract.
    auto contractOf = [&](const QString &x) {
        const QString serial = QStringLiteral("(%1) - (%2 * %3 + %4) / %5 + 1").arg(x, dayFor(x), N).arg(days - 1).arg(days);
        return d.compactDay(dayFor(x)) + QStringLiteral(" || ") + d.pad(serial, 5);
    };
    const QString contract = contractOf(QStringLiteral("n"));
    // These fragments are pasted into larger conditions, so wrap them in brackets wherever they
    // are negated.
    const QString isOpen = QStringLiteral("n >= %1 - %2").arg(N, open);
    // Open rentals can match this too; the state below tests isOpen first, and the other uses
    // exclude them where it matters.
    const QString onAccount = QStringLiteral("n % 97 = 5");
    const QString installments = QStringLiteral("n % 31 = 7");
    // Rent for one day, from 100 to 999; the total is this times lengthDays.
    const QString rent = QStringLiteral("(100 + %1)").arg(d.hash(QStringLiteral("n"), 2, 900));
    const QString state = QStringLiteral("case when %1 then (case when n % 6 = 0 then '部分结算' else '未结算' end) "
                                         "when %2 then '挂帐' else '已结算' end")
                              .arg(isOpen, onAccount);
    // One to seven days. Planned return, actual return, total rent and the ranking row all use it.
    const QString lengthDays = QStringLiteral("(1 + n % 7)");
    // Rental 10 of the large shop with seed 1: n % 10 = 0 makes the renter member 00002, the daily
    // rent is 100 + 187 = 287, and 1 + 10 % 7 = 4 days make 1148, received in full since it is
    // settled. It leaves at 8 o'clock and comes back at 9, an hour late like every closed rental.
    // Open rentals have no actual return time, and every sixth of them has paid one day's rent.
    // The plate column ends in a slash, which the next statement strips.
    exec(d.perNumber(QStringLiteral("insert into 车辆出租 (合同号, 客户编号, 车牌号, 客户类型, 租赁类型, 租赁模式, 租车时间, 还车时间, 司机, "
                                    "押金, 租金总计, 经手人, 登记日期, 操作员, 状态, 实际还车时间, 抹零金额, 实收金额, 续交金额, 分期结算)"),
                     s.rentals,
                     contract + QStringLiteral(", case when n % 10 = 0 then %1 else %2 end, ")
                                    .arg(d.pad(QStringLiteral("(n / 10) % %1 + 1").arg(s.members), 5),
                                         d.pad(QStringLiteral("1 + ") + d.hash(QStringLiteral("n"), 3, s.customers), 5))
                         + plateOf + QStringLiteral(" || '/', case when n % 10 = 0 then '会员' else '普通' end, '单车', '日租', ")
                         + d.stamp(dayOf, QStringLiteral("8 + n % 10")) + QStringLiteral(", ")
                         + d.stamp(dayOf + QStringLiteral(" + ") + lengthDays, QStringLiteral("8 + n % 10"))
                         + QStringLiteral(", case when n % 50 = 0 then '司机' || (n % %1) || '/' else null end, 3000, ").arg(s.drivers)
                         + rent + QStringLiteral(" * ") + lengthDays + QStringLiteral(", '经手人' || (n % 8), ") + d.day(dayOf)
                         + QStringLiteral(", '系统管理员', ") + state + QStringLiteral(", case when %1 then null else ").arg(isOpen)
                         + d.stamp(dayOf + QStringLiteral(" + ") + lengthDays, QStringLiteral("9 + n % 10"))
                         + QStringLiteral(" end, 0, case when %1 then (case when n % 6 = 0 then %2 else 0 end) when %3 then 0 else %2 * %4 end, 0, ")
                               .arg(isOpen, rent, onAccount, lengthDays)
                         + d.yes(QStringLiteral("%1 and not (%2) and not (%3)").arg(installments, isOpen, onAccount))));
    progress.step("车辆出租");
    // Each rental's one vehicle, as storing a rental records it.
    exec(QStringLiteral("insert into 出租车辆 (合同号, 车牌号) select 合同号, substr(车牌号, 1, length(车牌号) - 1) from 车辆出租"));

    // Two installment rows of each rental settled in installments, a violation deposit for
    // every nineteenth settled rental (most of them dealt with), and one ranking row per
    // settled vehicle and day as settlement writes them.
    const QString settled = QStringLiteral("not (%1) and not (%2)").arg(isOpen, onAccount);
    // Row pairs map to the rentals flagged as paid in installments: rows 0 and 1 give rental 7,
    // rows 2 and 3 give rental 38, always n % 31 = 7.
    const QString rentalN = QStringLiteral("((n / 2) * 31 + 7)");
    // The count is twice the number of such rentals, rounded up: a million rentals give 32,258,
    // the last being 999,974. The filter repeats the open and on-account tests with the rental's
    // number in place of n, so it must follow any change to isOpen or onAccount. The payments fall
    // 1 and 8 days after the rental's day.
    exec(d.perNumber(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额)"), 2 * ((s.rentals - 7 + 30) / 31),
                     contractOf(rentalN) + QStringLiteral(", ") + d.day(dayFor(rentalN) + QStringLiteral(" + 1 + 7 * (n % 2)"))
                         + QStringLiteral(", 100 + n % 500"),
                     QStringLiteral("%1 < %2 and not (%1 >= %2 - %3) and not (%1 % 97 = 5)").arg(rentalN, N, open)));
    progress.step("分期结算");
    // All but the newest 20,000 rentals count as dealt with. In the large shop those cover about
    // 36 days, so a handling date 30 days after the rental still lies within the history. The
    // number is fixed, so in the small shop every deposit is still open.
    exec(d.perNumber(QStringLiteral("insert into 违章押金 (合同编号, 交纳日期, 交纳金额, 扣除金额, 已处理, 经办人, 处理日期, 扣除原因)"), s.rentals,
                     contract + QStringLiteral(", ") + d.day(dayOf + QStringLiteral(" + 1")) + QStringLiteral(", 2000, case when n % 5 = 0 then 200 else 0 end, ")
                         + d.yes(QStringLiteral("n < %1 - 20000").arg(N)) + QStringLiteral(", '经手人' || (n % 8), case when n < %1 - 20000 then ").arg(N)
                         + d.day(dayOf + QStringLiteral(" + 30")) + QStringLiteral(" else null end, case when n % 5 = 0 then '违章罚款' else null end"),
                     QStringLiteral("n % 19 = 3 and ") + settled));
    progress.step("违章押金");
    // A violation during each of those rentals, the day after it began, kept with its contract
    // (the contract number rides in the remark until the link is made).
    exec(d.perNumber(QStringLiteral("insert into 违章登记 (车牌号, 违章日期, 违章时间, 违章地点, 原因, 责任人, 罚款金额, 处理结果, 登记日期, 操作员, 备注)"),
                     s.rentals,
                     plateOf + QStringLiteral(", ") + d.day(dayOf + QStringLiteral(" + 1")) + QStringLiteral(", '10:30', '二环路', '闯红灯', '司机1', 200, ")
                         + QStringLiteral("case when n < %1 - 20000 then '已处理' else null end, ").arg(N) + d.day(dayOf + QStringLiteral(" + 20"))
                         + QStringLiteral(", '系统管理员', ") + contract,
                     QStringLiteral("n % 19 = 3 and ") + settled));
    // The database assigns 登记编号, so the link can only be made by reading the rows back. The reason
    // 闯红灯 selects them; the violations added further down use 超速 and carry no contract in their
    // remark.
    exec(QStringLiteral("insert into 违章归属 (登记编号, 合同号) select 登记编号, 备注 from 违章登记 where 原因 = '闯红灯'"));
    // One row for each settled rental, dated on its planned return day. Rental 10 above gives 4
    // days, so 96 hours and 1148 in rent.
    exec(d.perNumber(QStringLiteral("insert into 租赁排名 (车牌号, 记录日期, 出租次数, 时长, 租金)"), s.rentals,
                     plateOf + QStringLiteral(", ") + d.dayText(dayOf + QStringLiteral(" + ") + lengthDays) + QStringLiteral(", 1, 24 * ")
                         + lengthDays + QStringLiteral(", ") + rent + QStringLiteral(" * ") + lengthDays,
                     settled));
    progress.step("租赁排名");

    // Open bookings over the last year on the booked vehicles; cancelled ones over five years.
    const qint64 bookingDays = 365;
    // Rounded up, so it is at least 1 and all bookings fit into the year: 50,000 make 137 a day,
    // and the last one falls on day 1461 + 364 = 1825.
    const qint64 bookingsPerDay = (s.bookings + bookingDays - 1) / bookingDays;
    const QString bookingDay = QStringLiteral("(%1 + n / %2)").arg(days - bookingDays).arg(bookingsPerDay);
    // The serial restarts at 00001 whenever n / bookingsPerDay moves to the next day, so numbers
    // do not repeat within the table.
    const QString bookingNumber = d.compactDay(bookingDay) + QStringLiteral(" || ") + d.pad(QStringLiteral("n % %1 + 1").arg(bookingsPerDay), 5);
    // The 400 vehicles after the open ones, the same range that the vehicle statement marks 预租;
    // change both together.
    const QString bookedPlate = d.plate(QStringLiteral("%1 + n % 400").arg(open));
    // Pickup is 30 days after the booking day and return 33, so the bookings of the last month
    // begin after the history ends.
    exec(d.perNumber(QStringLiteral("insert into 车辆预租 (合同号, 客户编号, 车牌号, 客户类型, 租赁类型, 租赁模式, 租车时间, 还车时间, 押金, 经手人, 登记日期, 操作员)"),
                     s.bookings,
                     bookingNumber
                         + QStringLiteral(", ") + d.pad(QStringLiteral("1 + ") + d.hash(QStringLiteral("n"), 4, s.customers), 5) + QStringLiteral(", ")
                         + bookedPlate + QStringLiteral(" || '/', '普通', '单车', '日租', ")
                         + d.stamp(bookingDay + QStringLiteral(" + 30"), QStringLiteral("9")) + QStringLiteral(", ")
                         + d.stamp(bookingDay + QStringLiteral(" + 33"), QStringLiteral("9")) + QStringLiteral(", 3000, '经手人' || (n % 8), ")
                         + d.day(bookingDay) + QStringLiteral(", '系统管理员'")));
    // Each booking's one vehicle, as storing a booking records it.
    exec(d.perNumber(QStringLiteral("insert into 预租车辆 (合同号, 车牌号)"), s.bookings, bookingNumber + QStringLiteral(", ") + bookedPlate));
    progress.step("车辆预租");
    // Rounded up as for the bookings: 20,000 over 1,826 days make 11 a day, and the last falls on
    // day 1818.
    const qint64 cancelledPerDay = (s.cancelled + days - 1) / days;
    const QString cancelledDay = QStringLiteral("(n / %1)").arg(cancelledPerDay);
    // The leading C sets these numbers apart from those of live bookings.
    exec(d.perNumber(QStringLiteral("insert into 预租撤消 (合同号, 客户编号, 车牌号, 客户类型, 租赁类型, 租赁模式, 租车时间, 还车时间, 押金, 经手人, 撤消日期, 操作员)"),
                     s.cancelled,
                     QStringLiteral("'C' || ") + d.compactDay(cancelledDay) + QStringLiteral(" || ")
                         + d.pad(QStringLiteral("n % %1 + 1").arg(cancelledPerDay), 5) + QStringLiteral(", ")
                         + d.pad(QStringLiteral("1 + ") + d.hash(QStringLiteral("n"), 5, s.customers), 5) + QStringLiteral(", ")
                         + d.plate(QStringLiteral("n % %1").arg(V)) + QStringLiteral(" || '/', '普通', '单车', '日租', ")
                         + d.stamp(cancelledDay + QStringLiteral(" + 10"), QStringLiteral("9")) + QStringLiteral(", ")
                         + d.stamp(cancelledDay + QStringLiteral(" + 12"), QStringLiteral("9")) + QStringLiteral(", 3000, '经手人' || (n % 8), ")
                         + d.day(cancelledDay) + QStringLiteral(", '系统管理员'")));
    progress.step("预租撤消");

    // The registers share the vehicles and five years: fuel 40 %, servicing and repair 20 %
    // each, violations 12 %, accidents 8 %.
    const qint64 r = s.registers;
    // Pass the same count as the statement's perNumber: a smaller one would run past the last day,
    // a larger one would stop short of it.
    auto registerDay = [&](qint64 count) { return QStringLiteral("(n * %1 / %2)").arg(days).arg(count); };
    const QString regPlate = d.plate(QStringLiteral("n % %1").arg(V));
    // Quantity and cost repeat the same expression so that they agree: n = 10 gives 30 units at
    // 7.5, which is 225.
    exec(d.perNumber(QStringLiteral("insert into 加油登记 (车牌号, 加油日期, 燃油类型, 油料单价, 加油量, 总费用, 负责人, 登记日期, 操作员)"), r * 40 / 100,
                     regPlate + QStringLiteral(", ") + d.day(registerDay(r * 40 / 100)) + QStringLiteral(", '汽油', 7.5, 20 + n % 40, 7.5 * (20 + n % 40), '司机' || (n % %1), ").arg(s.drivers)
                         + d.day(registerDay(r * 40 / 100)) + QStringLiteral(", '系统管理员'")));
    exec(d.perNumber(QStringLiteral("insert into 车辆保养 (车牌号, 保养日期, 保养地点, 保养项目, 更换部件, 费用, 负责人, 登记日期, 操作员)"), r * 20 / 100,
                     regPlate + QStringLiteral(", ") + d.day(registerDay(r * 20 / 100)) + QStringLiteral(", '保养站' || (n % 5), '常规保养', '机油', 300 + n % 200, '司机' || (n % %1), ").arg(s.drivers)
                         + d.day(registerDay(r * 20 / 100)) + QStringLiteral(", '系统管理员'")));
    progress.step("加油、保养");
    // The total is the sum of its parts: 200 + n % 300 for material, 100 for labour and nothing
    // else make 300 + n % 300.
    exec(d.perNumber(QStringLiteral("insert into 维修登记 (车牌号, 维修日期, 维修厂, 维修内容, 材料费, 修理费, 其他费用, 总费用, 负责人, 登记日期, 操作员)"), r * 20 / 100,
                     regPlate + QStringLiteral(", ") + d.day(registerDay(r * 20 / 100)) + QStringLiteral(", '修理厂' || (n % 7), '更换刹车片', 200 + n % 300, 100, 0, 300 + n % 300, '司机' || (n % %1), ").arg(s.drivers)
                         + d.day(registerDay(r * 20 / 100)) + QStringLiteral(", '系统管理员'")));
    exec(d.perNumber(QStringLiteral("insert into 违章登记 (车牌号, 违章日期, 违章时间, 违章地点, 原因, 责任人, 罚款金额, 处理结果, 登记日期, 操作员)"), r * 12 / 100,
                     regPlate + QStringLiteral(", ") + d.day(registerDay(r * 12 / 100)) + QStringLiteral(", '10:30', '长安街', '超速', '司机' || (n % %1), 200, '已处理', ").arg(s.drivers)
                         + d.day(registerDay(r * 12 / 100)) + QStringLiteral(", '系统管理员'")));
    // The loss equals the damage, as the other costs are 0, and the uncovered part is the loss
    // less 1,500 from the insurance: n = 10 gives 2010 and 510.
    exec(d.perNumber(QStringLiteral("insert into 事故登记 (车牌号, 事发日期, 事发时间, 事发地点, 肇事人, 事故描述, 车损费, 赔偿金, 罚款金额, 其他费用, 损失总额, 保险赔偿, 保外差额, 处理结果, 登记日期, 操作员)"), r * 8 / 100,
                     regPlate + QStringLiteral(", ") + d.day(registerDay(r * 8 / 100)) + QStringLiteral(", '15:00', '三环路', '司机' || (n % %1), '追尾', 2000 + n % 3000, 0, 0, 0, 2000 + n % 3000, 1500, 500 + n % 3000, '已结案', ").arg(s.drivers)
                         + d.day(registerDay(r * 8 / 100)) + QStringLiteral(", '系统管理员'")));
    progress.step("维修、违章、事故");

    // In the large shop a vehicle's next policy comes 2,000 rows later, which is about 365 days,
    // so its policies follow on year by year. The row numbers keep their parity, so it stays with
    // one kind of insurance.
    exec(d.perNumber(QStringLiteral("insert into 车辆保险 (上保车辆, 保单号, 保险类型, 投保金额, 交纳保金, 投保日期, 停保日期)"), s.policies,
                     d.plate(QStringLiteral("n % %1").arg(V)) + QStringLiteral(", 'BD' || ") + d.pad(QStringLiteral("n"), 8)
                         + QStringLiteral(", case when n % 2 = 0 then '交强险' else '商业险' end, 100000, 3000 + n % 2000, ")
                         + d.day(registerDay(s.policies)) + QStringLiteral(", ") + d.day(registerDay(s.policies) + QStringLiteral(" + 365"))));
    progress.step("车辆保险");
    exec(d.perNumber(QStringLiteral("insert into 额外收支 (日期, 收支类型, 金额, 经手人, 备注, 涉及车辆)"), s.extras,
                     d.day(registerDay(s.extras)) + QStringLiteral(", case when n % 3 = 0 then '收入' else '支出' end, 50 + n % 950, "
                                                                   "'经手人' || (n % 8), '日常收支', ")
                         + d.plate(QStringLiteral("n % %1").arg(V))));
    progress.step("额外收支");
    // The commit has to come before the vacuum, which PostgreSQL refuses to run inside a
    // transaction block.
    exec(QStringLiteral("commit"));
    // A shop's server has been through autovacuum many times: its statistics are kept and its
    // tables are marked all-visible, which lets a key index answer without visiting the rows.
    // The file is never analyzed by the program, so it is left without statistics, as a
    // shop's file would be.
    if (kind == Engine::Server)
        exec(QStringLiteral("vacuum analyze"));
    progress.step("完成");
    // Ends the progress line, which is redrawn without a line break.
    std::fprintf(stderr, "\n");
}

} // namespace

// Checks the options, creates the database, opens it as the session's connection and fills it. Bad
// options, a failed creation and a failed opening exit with 1, a failed statement with 2.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fills a fresh database with a large shop."));
    parser.addHelpOption();
    parser.addOptions({{QStringLiteral("file"), QStringLiteral("new embedded database file"), QStringLiteral("path")},
                       {QStringLiteral("server"), QStringLiteral("PostgreSQL server host:port"), QStringLiteral("host")},
                       {QStringLiteral("catalog"), QStringLiteral("new catalog on the server"), QStringLiteral("name")},
                       {QStringLiteral("user"), QStringLiteral("server user"), QStringLiteral("user"), QStringLiteral("postgres")},
                       {QStringLiteral("password"), QStringLiteral("server password"), QStringLiteral("password")},
                       {QStringLiteral("size"), QStringLiteral("large (1,000,000 rentals), medium (100,000) or small (1,000)"), QStringLiteral("size"),
                        QStringLiteral("large")},
                       {QStringLiteral("seed"), QStringLiteral("seed of the generated values"), QStringLiteral("n"), QStringLiteral("1")},
                       {QStringLiteral("until"), QStringLiteral("last day of the history"), QStringLiteral("yyyy-MM-dd"),
                        QStringLiteral("2026-12-01")}});
    parser.process(app);
    const QString size = parser.value(QStringLiteral("size"));
    // showHelp ends the program, so nothing below runs with an unknown size or an invalid date.
    if (size != QLatin1String("large") && size != QLatin1String("medium") && size != QLatin1String("small"))
        parser.showHelp(1);
    const QDate until = QDate::fromString(parser.value(QStringLiteral("until")), QStringLiteral("yyyy-MM-dd"));
    if (!until.isValid())
        parser.showHelp(1);

    ConnectionSettings settings;
    QString catalog;
    try {
        // With both --file and --server given, the file wins.
        if (parser.isSet(QStringLiteral("file"))) {
            settings.kind = Engine::Embedded;
            settings.databaseFile = parser.value(QStringLiteral("file"));
            Provision::createEmbeddedDatabase(settings.databaseFile, QStringLiteral("123"));
        } else if (parser.isSet(QStringLiteral("server")) && parser.isSet(QStringLiteral("catalog"))) {
            settings.kind = Engine::Server;
            settings.server = parser.value(QStringLiteral("server"));
            settings.user = parser.value(QStringLiteral("user"));
            settings.password = parser.value(QStringLiteral("password"));
            catalog = parser.value(QStringLiteral("catalog"));
            Provision::createServerDatabase(settings, catalog, QStringLiteral("123"));
        } else {
            parser.showHelp(1);
        }
    } catch (const FoundationError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    // open reports failure by its text; an empty one means the connection stands. The catalog
    // stays empty for a file.
    const QString error = Connection::open(Session::connectionName(), settings, catalog);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Session::setEngine(settings.kind);
    const Shop shop = shopOfSize(size);
    // Day 1825 from here is the --until day. Returns, bookings and policies can still reach past
    // it.
    const QDate first = until.addDays(-1825);
    QElapsedTimer timer;
    timer.start();
    // A seed that is not a number becomes 0, which is accepted like any other.
    fill(shop, Dialect(settings.kind, first, parser.value(QStringLiteral("seed")).toLongLong()), settings.kind);
    std::printf("%s shop (%lld rentals, %s…%s) filled in %.1f s\n", qPrintable(size), shop.rentals,
                qPrintable(first.toString(Qt::ISODate)), qPrintable(until.toString(Qt::ISODate)), timer.elapsed() / 1000.0);
    return 0;
}
