// Measures the program on a filled shop (see fillshop.cpp). Each measurement prints
//   RESULT <tab> name <tab> milliseconds
// and, where the floor is the same work done by the database's own client, a line
//   FLOOR <tab> name <tab> statements separated by the unit separator (0x1f)
// which scripts/bench.sh runs through sqlite3 or psql beside it.
//
//   bench_shop lists|statistics|carstate|violations|counter|export|startup|bare|bare-text [--file db | --server h:p --catalog c]
//              [--rows n] [--home dir]
#include "accounts.h"
#include "carcosts.h"
#include "commands.h"
#include "benchcounter.h"
#include "benchsupport.h"
#include "localzone.h"
#include "connection.h"
#include "datagrid.h"
#include "listform.h"
#include "registerform.h"
#include "excelio.h"
#include "formservice.h"
#include "helpers.h"
#include "messages.h"
#include "rankings.h"
#include "session.h"
#include "statperiod.h"
#include "transaction.h"
#include "vehicles.h"
#include "violationowners.h"
#ifdef BENCH_WITH_FORMS
#include "datefield.h"
#include "logindlg.h"
#include "accountdlg.h"
#include "rankingform.h"
#include "shellcommands.h"
#include "uisetup.h"
#endif

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

using Bench::connectTo;
using Bench::floorOf;
using Bench::result;

// The list forms, by the caption of their command (a form that opens without a list is noted).
const QStringList listCommands{
    QStringLiteral("车辆入库"), QStringLiteral("车辆保险"), QStringLiteral("车辆保养"), QStringLiteral("车辆加油"),
    QStringLiteral("车辆维修"), QStringLiteral("违章登记"), QStringLiteral("事故登记"), QStringLiteral("司机档案"),
    QStringLiteral("客户档案"), QStringLiteral("会员档案"),
    QStringLiteral("预租管理"), QStringLiteral("预租撤消查询"), QStringLiteral("分期管理"), QStringLiteral("违章押金"),
    QStringLiteral("租出明细查询"), QStringLiteral("额外收支查询"), QStringLiteral("额外收支"), QStringLiteral("操作日志")};



// Until the window is mapped and exposed on the display (at once offscreen), then painted.
void untilMapped(QApplication &app, QWidget &window)
{
    QElapsedTimer waited;
    waited.start();
    while ((!window.windowHandle() || !window.windowHandle()->isExposed()) && waited.elapsed() < 10000)
        app.processEvents(QEventLoop::WaitForMoreEvents, 5);
    app.processEvents();
}

using Bench::median;
using Bench::scalar;

// The statements the grid runs to show its first screen: the figures, then the first page.
QStringList firstScreenStatements(const DataGrid *grid)
{
    // The count comes first whatever the footers are, so footers of kind Count add nothing below;
    // Sum footers each add one item, taken from sumColumn or, where that is empty, from the column
    // the footer stands under.
    QStringList items{QStringLiteral("count(*)")};
    for (const GridFooter &f : grid->footers())
        if (f.kind == GridFooter::Sum)
            items << Session::bast().nullsum(f.sumColumn.isEmpty() ? f.column : f.sumColumn);
    // Only the text of the statement is used and its values are dropped, so the grid must hold a
    // statement without bound values; lists() checks this before calling.
    const QString sql = grid->statement().sql;
    // The figures need no order, so they are taken over the unordered statement. In the second
    // text arg() binds to the limit clause alone, so a % inside the grid's own statement is not
    // mistaken for a marker.
    return {QStringLiteral("select ") + items.join(QStringLiteral(", ")) + QStringLiteral(" from (")
                + PagedSqlModel::unordered(grid->statement()).sql + QStringLiteral(") footer_rows"),
            sql + QStringLiteral(" limit %1 offset 0").arg(PagedSqlModel::pageSize)};
}

// Until the grid's count and footers are filled (at once for a short list); the milliseconds
// of timer when they were, as for a short list, before the window paints what waited meanwhile.
double waitForFigures(DataGrid *grid, const QElapsedTimer &timer = QElapsedTimer())
{
    double filled = timer.isValid() ? timer.nsecsElapsed() / 1e6 : 0;
    if (!grid->figuresPending())
        return filled;
    QEventLoop loop;
    QObject::connect(grid, &DataGrid::figuresReady, &loop, [&] {
        if (timer.isValid())
            filled = timer.nsecsElapsed() / 1e6;
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    return filled;
}

// Each list three times: the script takes the best of the figures printed under one name.
[[maybe_unused]] void lists(QApplication &app)
{
    // BENCH_LISTS (captions separated by commas) measures only those lists.
    const QStringList wanted = qEnvironmentVariable("BENCH_LISTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList captions = wanted.isEmpty() ? listCommands : wanted;
    for (const QString &caption : captions + captions + captions) {
        const Commands::Opener open = Commands::find(caption);
        if (!open) {
            std::printf("NOTE\tlist %s: no such command yet\n", qPrintable(caption));
            continue;
        }
        QElapsedTimer timer;
        ScriptedForms forms([&](QDialog *form) {
            form->resize(1280, 800);
            form->show();
            app.processEvents();
            const double first = timer.nsecsElapsed() / 1e6;
            // The log opens on today's rows: its whole length is measured, as 显示全部 shows it.
            if (caption == QStringLiteral("操作日志"))
                if (QAction *all = form->findChild<QAction *>(QStringLiteral("actRefresh")))
                    all->trigger();
            DataGrid *grid = form->findChild<DataGrid *>();
            if (!grid || grid->statement().isEmpty() || !grid->statement().values.isEmpty()) {
                std::printf("NOTE\tlist %s: no list shown on opening\n", qPrintable(caption));
                form->close();
                return 0;
            }
            // The count arrives after the first rows on a long list: the name carries it.
            waitForFigures(grid);
            const QString name = QStringLiteral("list %1 (%2 rows)").arg(caption).arg(grid->totalRows());
            // The first rows as the clerk sees them: from the click to the form painted, beside
            // the first page's statement; then a reload's first rows alone, and its count and
            // footers, each beside its statement.
            result(name + QStringLiteral(" first rows on screen, from the click"), first);
            floorOf(name + QStringLiteral(" first rows on screen, from the click"), firstScreenStatements(grid).mid(1));
            timer.restart();
            grid->reload();
            result(name + QStringLiteral(" reload, first rows"), timer.nsecsElapsed() / 1e6);
            floorOf(name + QStringLiteral(" reload, first rows"), firstScreenStatements(grid).mid(1));
            result(name + QStringLiteral(" reload, count and footers"), waitForFigures(grid, timer));
            floorOf(name + QStringLiteral(" reload, count and footers"), firstScreenStatements(grid).mid(0, 1));
            // The reload after an entry form stored one row: that row's part of the figures read
            // before and after the store (nothing is written here), and the first page.
            QString keyColumn;
            if (const auto *list = qobject_cast<const ListForm *>(form))
                keyColumn = list->description().keyColumn;
            else if (const auto *registerForm = qobject_cast<const RegisterForm *>(form); registerForm && registerForm->activePage())
                keyColumn = registerForm->activePage()->binder().keyColumn();
            if (!keyColumn.isEmpty() && grid->columnOf(keyColumn) >= 0) {
                const QVariant stored = grid->value(0, keyColumn);
                timer.restart();
                grid->remember(keyColumn, stored);
                grid->reloadTouched(keyColumn, stored);
                waitForFigures(grid);
                const QString what = grid->lastReloadAdjusted() ? QStringLiteral(" reload after one row stored, count and footers")
                                                                : QStringLiteral(" reload after one row stored (counted again)");
                result(name + what, timer.nsecsElapsed() / 1e6);
                floorOf(name + what, firstScreenStatements(grid).mid(1));
            }
            const PagedSqlModel *model = grid->model();
            // A long list learns where its pages start in the background while the clerk reads
            // the first ones; the jumps are timed once it knows.
            if (model->positionsPending()) {
                QEventLoop loop;
                QObject::connect(model, &PagedSqlModel::positionsReady, &loop, &QEventLoop::quit);
                QTimer::singleShot(120000, &loop, &QEventLoop::quit);
                loop.exec();
            }
            // The clerk reads on from the first page before he jumps: the moves are timed with
            // the program and the database awake, as the floor's statements follow one another.
            model->record(qMin(model->rowCount() - 1, PagedSqlModel::pageSize));
            const QString unordered = PagedSqlModel::unordered(grid->statement()).sql;
            const QList<PagedSqlModel::Key> keys = model->keys();
            // Last page, then the page above it, then a jump into the middle.
            struct Move
            {
                QString what;
                int row;
            };
            const int rows = model->rowCount();
            const QList<Move> moves{{QStringLiteral("last page"), rows - 1},
                                    {QStringLiteral("page before last"), qMax(0, rows - 1 - PagedSqlModel::pageSize)},
                                    {QStringLiteral("middle page"), rows / 2}};
            for (const Move &move : moves) {
                // The page read, beside its floor; then the list scrolled there and painted,
                // which reads the neighbouring page as well when the rows shown straddle two.
                timer.restart();
                model->record(move.row);
                result(name + QLatin1Char(' ') + move.what, timer.nsecsElapsed() / 1e6);
                timer.restart();
                grid->view()->scrollTo(model->index(move.row, 0), QAbstractItemView::PositionAtCenter);
                app.processEvents();
                result(name + QLatin1Char(' ') + move.what + QStringLiteral(", scrolled and painted"), timer.nsecsElapsed() / 1e6);
                // The keyset floor: the page read from its first row's key, known beforehand, in
                // the list's order (the key's columns compared as one row value).
                const QSqlRecord first = model->record(move.row - move.row % PagedSqlModel::pageSize);
                QStringList columns, values, order;
                for (const PagedSqlModel::Key &k : keys) {
                    const QVariant v = first.value(k.column);
                    columns << QStringLiteral("k.") + k.column;
                    values << SqlStatement::literal(Session::db().driver(), v);
                    order << QStringLiteral("k.") + k.column + (k.descending ? QStringLiteral(" desc") : QString());
                }
                const bool descending = !keys.isEmpty() && keys.first().descending;
                if (!keys.isEmpty())
                    floorOf(name + QLatin1Char(' ') + move.what,
                            {QStringLiteral("select * from (%1) k where (%2) %3 (%4) order by %5 limit %6")
                                 .arg(unordered, columns.join(QStringLiteral(", ")), descending ? QStringLiteral("<=") : QStringLiteral(">="),
                                      values.join(QStringLiteral(", ")), order.join(QStringLiteral(", ")))
                                 .arg(PagedSqlModel::pageSize)});
            }
            form->close();
            return 0;
        });
        timer.start();
        open(nullptr);
    }
}

// A statement with its bound values written in, as the client runs it.
QString withValues(const SqlStatement &statement)
{
    QString sql = statement.sql;
    // Longest names first, so that ":walkin" does not eat into ":walkin2".
    QList<QPair<QString, QVariant>> values = statement.values;
    std::sort(values.begin(), values.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    // Unlike inlined() further down, this quotes every value, numbers included, and has no case
    // for null. It serves the one statement of violations(), which is built from a plate and a
    // moment. Date-times are cut to whole seconds.
    for (const auto &[name, value] : values) {
        QString literal = value.metaType().id() == QMetaType::QDateTime
            ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
            : value.toString();
        sql.replace(name, QLatin1Char('\'') + literal.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
    }
    return sql;
}

// The box of the violation register: which contract had a vehicle at a moment, for moments
// inside settled rentals spread over the history, and for one when the vehicle stood idle.
void violations()
{
    // The highest ID stands for the length of the history. At 0.1 with a highest ID of 250000 the
    // search starts at ID 25000 and takes the first rental from there on that has a return time,
    // so gaps and open rentals are stepped over.
    const qint64 last = scalar(QStringLiteral("select max(ID) from 车辆出租")).toLongLong();
    for (const double at : {0.1, 0.5, 0.9}) {
        QSqlQuery pick(Session::db());
        pick.prepare(QStringLiteral("select 车牌号, 租车时间, 实际还车时间 from 车辆出租 where ID >= :id and 实际还车时间 is not null "
                                    "order by ID limit 1"));
        pick.bindValue(QStringLiteral(":id"), qint64(last * at));
        if (!pick.exec() || !pick.next()) {
            std::fprintf(stderr, "no rental to look for\n");
            return;
        }
        // A rental's plate column can hold several plates; the first is enough here. value(0)
        // yields an empty string instead of failing when the split gives none.
        const QString plate = PlateList::split(pick.value(0).toString()).value(0);
        const QDateTime start = SqlRead::dateTime(pick.value(1));
        const QDateTime back = SqlRead::dateTime(pick.value(2));
        // One moment lies an hour after the start and one a minute after the return. The labels
        // hold as long as the rental lasted longer than an hour and the vehicle did not go out
        // again within that minute.
        for (const auto &[what, moment] : {std::pair{QStringLiteral("rented"), start.addSecs(3600)},
                                           std::pair{QStringLiteral("idle"), back.addSecs(60)}}) {
            const QString name = QStringLiteral("violation box: contract of a vehicle at a moment (%1, %2% of history)")
                                     .arg(what)
                                     .arg(int(at * 100));
            QList<double> times;
            // A single lookup is short, so twenty are timed and the median is reported, which a
            // few slow runs do not move. For twenty values that is the eleventh in order.
            for (int i = 0; i < 20; ++i) {
                QElapsedTimer timer;
                timer.start();
                const Result<std::optional<RentalPeriod>> found = ViolationOwners::rentalAt(plate, moment);
                times << timer.nsecsElapsed() / 1e6;
                if (!found)
                    std::fprintf(stderr, "%s\n", qPrintable(found.cause()));
            }
            result(name, median(times));
            // Built from the same plate and moment as the timed lookups, so that the client
            // answers the same question.
            floorOf(name, {withValues(ViolationOwners::rentalAtStatement(plate, moment))});
        }
    }
}

// Times the check over the whole vehicle list and prints two floors under the same name. The
// vehicles it puts back would be right on the next run, so every run, here and in the client, is
// undone to leave the same work for the one after it.
void carstate()
{
    SqlStatement list;
    list.sql = QStringLiteral("select * from 车辆档案 order by 车辆编号");
    QList<double> times;
    int reset = 0;
    for (int i = 0; i < 5; ++i) {
        // Each run is rolled back with the outer guard, which is never committed.
        Transaction undone(QStringLiteral("checkcarstate"));
        // Started after the transaction is open and read before the guard goes out of scope, so
        // neither the beginning nor the rollback is counted.
        QElapsedTimer timer;
        timer.start();
        // Overwritten by each run; since each one starts from the same data, the last count serves
        // for the name.
        reset = CarStateCheck::run(list).value();
        times << timer.nsecsElapsed() / 1e6;
    }
    result(QStringLiteral("checkcarstate (%1 put back)").arg(reset), *std::min_element(times.begin(), times.end()));
    // The same result by set-based statements through the client: the program's own, and
    // the plain one; the best is the floor.
    const QString name = QStringLiteral("checkcarstate (%1 put back)").arg(reset);
    floorOf(name, {QStringLiteral("begin"), CarStateCheck::statement(list).sql, QStringLiteral("rollback")});
    const bool file = Session::bast().engine() == Engine::Embedded;
    // Both functions take the text first and the part looked for second, and return a position
    // counted from 1, or 0 when it is absent.
    const QString contains = file ? QStringLiteral("instr(%1, %2) > 0") : QStringLiteral("strpos(%1, %2) > 0");
    const QString begin = QStringLiteral("begin");
    const QString rollback = QStringLiteral("rollback");
    // Sets two kinds of vehicle back to 待租: those marked 租出 that no open rental names, and those
    // marked 预租 that no booking names. The plate columns of rentals and bookings can list several
    // vehicles, hence the search within the text instead of equality. The inner selects drop
    // repeated plate texts first, so that fewer have to be searched for each vehicle.
    floorOf(name, {begin,
                   QStringLiteral("update 车辆档案 set 状态 = '待租' where (状态 = '租出' and not exists (select 1 from "
                                  "(select distinct lower(车牌号) as p from 车辆出租 where 状态 in ('未结算', '部分结算')) r "
                                  "where %1)) or (状态 = '预租' and not exists (select 1 from "
                                  "(select distinct lower(车牌号) as p from 车辆预租) b where %2))")
                       .arg(contains.arg(QStringLiteral("r.p"), QStringLiteral("lower(车辆档案.车牌号)")),
                            contains.arg(QStringLiteral("b.p"), QStringLiteral("lower(车辆档案.车牌号)"))),
                   rollback});
}

// A statement with its values written into its text, for the database's own client.
QString inlined(const SqlStatement &statement)
{
    QString sql = statement.sql;
    // Null is tested before the type, since a null date would otherwise become an empty quoted
    // string. Booleans are spelled as the connected engine writes them, numbers stay bare, and
    // what is left is quoted with inner quotes doubled.
    const auto text = [](const QVariant &v) -> QString {
        if (v.isNull())
            return QStringLiteral("null");
        switch (v.metaType().id()) {
        case QMetaType::Bool: return v.toBool() ? Session::bast().trueLiteral() : Session::bast().falseLiteral();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double: return v.toString();
        case QMetaType::QDate: return QLatin1Char('\'') + v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
        case QMetaType::QDateTime:
            return QLatin1Char('\'') + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\'');
        default: return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        }
    };
    // Longer names first, so that ":from1" is not taken for the start of ":from10".
    QList<QPair<QString, QVariant>> named = statement.values;
    std::sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    // An empty name must be skipped: replace() with an empty search text would insert the value
    // between all the characters of the statement.
    for (const auto &[name, value] : named)
        if (!name.isEmpty())
            sql.replace(name, text(value));
    return sql;
}

// Returns the fastest of the runs in milliseconds. The start value is larger than a real run can
// take, so the first run replaces it; with times = 0 it would be returned as it is.
template <typename Run> double bestOf(int times, Run run)
{
    double best = 1e18;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// The account statistics' sums, as Accounts::accountstatistics runs them, for the client.
QStringList accountStatements(const Period &period)
{
    const TBast &b = Session::bast();
    struct Sum
    {
        // date is the column that the period is tested against, and filter is a further condition,
        // left empty where all rows count.
        QString amount, table, date, filter;
    };
    const QString yes = b.trueLiteral();
    const QString no = b.falseLiteral();
    // The same amount can appear under two dates. A rental's deposit is summed by its registration
    // date and, once settled, again by its actual return date: registered in March and returned in
    // April, it falls into the third sum for March and the eighth for April. The first sum leaves
    // out rentals paid by installments, whose payments the second takes from their own table. A
    // change to the sums in Accounts has to be repeated here, or the floor no longer measures the
    // same work.
    const QList<Sum> sums{{QStringLiteral("实收金额"), QStringLiteral("车辆出租"), QStringLiteral("实际还车时间"), QStringLiteral("分期结算 = ") + no},
                          {QStringLiteral("结算金额"), QStringLiteral("分期结算"), QStringLiteral("结算日期"), {}},
                          {QStringLiteral("押金"), QStringLiteral("车辆出租"), QStringLiteral("登记日期"), {}},
                          {QStringLiteral("押金"), QStringLiteral("车辆预租"), QStringLiteral("登记日期"), {}},
                          {QStringLiteral("交纳金额"), QStringLiteral("违章押金"), QStringLiteral("交纳日期"), {}},
                          {QStringLiteral("扣除金额"), QStringLiteral("违章押金"), QStringLiteral("处理日期"), QStringLiteral("已处理 = ") + yes},
                          {QStringLiteral("交纳金额"), QStringLiteral("违章押金"), QStringLiteral("处理日期"), QStringLiteral("已处理 = ") + yes},
                          {QStringLiteral("押金"), QStringLiteral("车辆出租"), QStringLiteral("实际还车时间"), QStringLiteral("状态 = '已结算'")},
                          {QStringLiteral("金额"), QStringLiteral("额外收支"), QStringLiteral("日期"), QStringLiteral("收支类型 = '支出'")},
                          {QStringLiteral("金额"), QStringLiteral("额外收支"), QStringLiteral("日期"), QStringLiteral("收支类型 = '收入'")},
                          {QStringLiteral("总费用"), QStringLiteral("加油登记"), QStringLiteral("登记日期"), {}},
                          {QStringLiteral("总费用"), QStringLiteral("维修登记"), QStringLiteral("登记日期"), {}},
                          {QStringLiteral("费用"), QStringLiteral("车辆保养"), QStringLiteral("登记日期"), {}},
                          {QStringLiteral("交纳保金"), QStringLiteral("车辆保险"), QStringLiteral("投保日期"), {}},
                          {QStringLiteral("罚款金额"), QStringLiteral("违章登记"), QStringLiteral("登记日期"), {}},
                          {QStringLiteral("保外差额"), QStringLiteral("事故登记"), QStringLiteral("登记日期"), {}}};
    QStringList statements;
    for (const Sum &sum : sums) {
        QStringList conditions;
        if (!sum.filter.isEmpty())
            conditions << sum.filter;
        // All history is an empty period and adds no date condition; a sum that has no filter
        // either then gets no where clause at all.
        if (period) {
            SqlStatement range;
            // condition() returns the text of the range and is handed the statement that takes its
            // values. inlined() then writes those values in, so the joined text below has nothing
            // left to bind.
            range.sql = period->condition(sum.date, range);
            conditions << inlined(range);
        }
        statements << QStringLiteral("select ") + b.nullsum(sum.amount) + QStringLiteral(" from ") + sum.table
                + (conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")));
    }
    return statements;
}

// The periods of the account statistics: the shop's last day, its last month, its last whole
// year and all history.
QList<QPair<QString, Period>> accountPeriods()
{
    const QDate lastDay = SqlRead::date(scalar(QStringLiteral("select max(登记日期) from 车辆出租")));
    const QDate month(lastDay.year(), lastDay.month(), 1);
    return {{QStringLiteral("a day"), DayRange{lastDay, lastDay}},
            {QStringLiteral("a month"), DayRange{month.addMonths(-1), month.addDays(-1)}},
            {QStringLiteral("a year"), DayRange{QDate(lastDay.year() - 1, 1, 1), QDate(lastDay.year() - 1, 12, 31)}},
            {QStringLiteral("all history"), std::nullopt}};
}

// The account statistics through the core, where the forms are not built in.
[[maybe_unused]] void accountCalls()
{
    for (const auto &[what, period] : accountPeriods()) {
        const QString name = QStringLiteral("account statistics, ") + what;
        bool ok = true;
        result(name, bestOf(3, [&, &period = period] { ok = Accounts::accountstatistics(period).ok() && ok; }));
        if (!ok)
            std::fprintf(stderr, "%s refused\n", qPrintable(name));
        floorOf(name, accountStatements(period));
    }
}

// The vehicle costs over all history, beside the same statement through the client.
void statistics()
{
    const SqlStatement costs = CarCosts::sumcarcosts(std::nullopt);
    result(QStringLiteral("vehicle costs, all history"), bestOf(3, [&] {
               if (!CarCosts::rows(costs).ok())
                   std::fprintf(stderr, "vehicle costs refused\n");
           }));
    floorOf(QStringLiteral("vehicle costs, all history"), {inlined(costs)});
}

#ifdef BENCH_WITH_FORMS
// The account statistics as the clerk runs them: the history form (账务统计), the period's
// dates chosen, 开始统计 clicked, until the figures and the chart are painted; each three times.
void accountForms(QApplication &app)
{
    ScriptedMessages messages;
    Tfrmaccount form;
    form.show();
    app.processEvents();
    for (const auto &[what, period] : accountPeriods()) {
        if (period) {
            form.findChild<DateField *>(QStringLiteral("startDate"))->setValue(period->first);
            form.findChild<DateField *>(QStringLiteral("endDate"))->setValue(period->last);
        } else {
            form.findChild<DateField *>(QStringLiteral("startDate"))->clearValue();
            form.findChild<DateField *>(QStringLiteral("endDate"))->clearValue();
        }
        const QString name = QStringLiteral("account statistics form, ") + what;
        result(name, bestOf(3, [&] {
                   form.findChild<QPushButton *>(QStringLiteral("startButton"))->click();
                   app.processEvents();
               }));
        floorOf(name, accountStatements(period));
    }
    if (!messages.shown.isEmpty())
        std::fprintf(stderr, "the account form said: %s\n", qPrintable(messages.texts().join(QStringLiteral("; "))));
}

// The people's ranking as it was grouped before: the names joined to every rental first. The
// form's own statement groups the rentals first; the better of the two is the floor.
SqlStatement joinedFirst(const Period &period, Rankings::Order order, bool members)
{
    const TBast &b = Session::bast();
    SqlStatement s;
    const QString people = members ? QStringLiteral("会员档案") : QStringLiteral("客户档案");
    const QString number = members ? QStringLiteral("会员档案.会员编号") : QStringLiteral("车辆出租.客户编号");
    const QString joinNumber = members ? QStringLiteral("会员档案.会员编号") : QStringLiteral("客户档案.客户编号");
    const QString count = members ? b.nullcount(QStringLiteral("车辆出租.合同号")) : QStringLiteral("count(车辆出租.合同号)");
    const QString amount = members ? b.nullsum(QStringLiteral("车辆出租.实收金额")) : QStringLiteral("sum(车辆出租.实收金额)");
    QString where = QStringLiteral(" where 车辆出租.客户编号 = ") + joinNumber + QStringLiteral(" and 车辆出租.客户类型 = :kind");
    s.bind(QStringLiteral(":kind"), members ? QStringLiteral("会员") : QStringLiteral("普通"));
    if (period)
        where += QStringLiteral(" and ") + period->condition(QStringLiteral("车辆出租.登记日期"), s);
    s.sql = QStringLiteral("select %1 as n, %2.姓名 as 姓名, %3 as 租车次数总计, %4 as 消费金额总计 from %2, 车辆出租").arg(number, people, count, amount)
            + where
            + QStringLiteral(" group by %1, %2.姓名 order by %3 desc nulls last, 1")
                  .arg(number, people, order == Rankings::Order::ByCount ? QStringLiteral("3") : QStringLiteral("4"));
    return s;
}

// The rankings as the clerk uses them, each three times: the history form of a people's
// ranking ranks as it opens (all history, by count), then "by amount" is clicked, a year is
// chosen and 开始统计 clicked, and "by count" clicked over that year; the vehicles' history
// form ranks all history on 开始统计. Each until its list, footers and chart are shown and
// painted, beside the best single statement of the same ranking through the client.
void rankingForms(QApplication &app)
{
    const QDate lastDay = SqlRead::date(scalar(QStringLiteral("select max(登记日期) from 车辆出租")));
    const DayRange year{QDate(lastDay.year() - 1, 1, 1), QDate(lastDay.year() - 1, 12, 31)};
    ScriptedMessages messages;
    for (int run = 0; run < 3; ++run) {
        for (const bool members : {false, true}) {
            const QString who = members ? QStringLiteral("members") : QStringLiteral("walk-in customers");
            const auto statement = [&](const Period &period, Rankings::Order order) {
                return members ? Rankings::rankmembers(period, order) : Rankings::rankwalkins(period, order);
            };
            QElapsedTimer timer;
            timer.start();
            std::unique_ptr<RankingForm> form;
            if (members)
                form = std::make_unique<Tfrmviprentstat>();
            else
                form = std::make_unique<Tfrmcusrentstat>();
            form->show();
            app.processEvents(); // ranks as it is shown
            const auto step = [&](const QString &what, const Period &period, Rankings::Order order) {
                const QString name = QStringLiteral("ranking form of %1: %2 (%3 rows)").arg(who, what).arg(form->grid()->totalRows());
                result(name, timer.nsecsElapsed() / 1e6);
                floorOf(name, {inlined(statement(period, order))});
                floorOf(name, {inlined(joinedFirst(period, order, members))});
            };
            step(QStringLiteral("opening, all history by count"), std::nullopt, Rankings::Order::ByCount);
            timer.restart();
            form->findChild<QRadioButton *>(QStringLiteral("byAmountRadio"))->click();
            app.processEvents();
            step(QStringLiteral("by amount, all history"), std::nullopt, Rankings::Order::ByAmount);
            form->findChild<DateField *>(QStringLiteral("startDate"))->setValue(year.first);
            form->findChild<DateField *>(QStringLiteral("endDate"))->setValue(year.last);
            timer.restart();
            form->findChild<QPushButton *>(QStringLiteral("startButton"))->click();
            app.processEvents();
            step(QStringLiteral("a year by amount"), year, Rankings::Order::ByAmount);
            timer.restart();
            form->findChild<QRadioButton *>(QStringLiteral("byCountRadio"))->click();
            app.processEvents();
            step(QStringLiteral("a year by count"), year, Rankings::Order::ByCount);
        }
        QElapsedTimer timer;
        timer.start();
        Tfrmshowgrade vehicles;
        vehicles.show();
        app.processEvents();
        vehicles.findChild<QPushButton *>(QStringLiteral("startButton"))->click();
        app.processEvents();
        const QString name = QStringLiteral("ranking form of vehicles: opening and 开始统计, all history (%1 rows)")
                                 .arg(vehicles.grid()->totalRows());
        result(name, timer.nsecsElapsed() / 1e6);
        floorOf(name, {inlined(Rankings::rankcars(std::nullopt))});
    }
    if (!messages.shown.isEmpty())
        std::fprintf(stderr, "the ranking forms said: %s\n", qPrintable(messages.texts().join(QStringLiteral("; "))));
}
#endif

// The peak resident memory of this process, which Linux gives as VmHWM. Where the file or the line
// is absent the result is -1. The figure does not fall when memory is released, so the difference
// between two readings shows just what went beyond the earlier peak.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The rows the export benchmark writes: 20 columns of the rentals.
QString exportStatement(int rows)
{
    // The order by ID makes repeated runs export the same rows. The limit is an upper bound: a
    // shop with fewer rentals exports what it has, though the printed name still carries the
    // number asked for.
    return QStringLiteral("select 合同号, 客户编号, 车牌号, 客户类型, 租赁类型, 租赁模式, 租车时间, 还车时间, 司机, 押金, 租金总计, 经手人, "
                          "登记日期, 操作员, 状态, 实际还车时间, 抹零金额, 实收金额, 续交金额, 分期结算 from 车辆出租 order by ID limit %1")
        .arg(rows);
}

void exportRows(int rows)
{
    // The exported file goes into this folder, which is deleted with its contents when the
    // function returns.
    QTemporaryDir folder;
    TExcelIo::setExportFolder(folder.path());
    // Replaces the step that opens the finished file with one that reports success, so no
    // spreadsheet program starts during the timing.
    TExcelIo::setOpener([](const QString &) { return true; });
    ScriptedMessages messages;
    TExcelIo io;
    io.setExcelConection(Session::db());
    io.setVisible(false);
    SqlStatement statement;
    statement.sql = exportStatement(rows);
    // Read before the export, so that the MEMORY line can show the peak on both sides of it, in
    // kilobytes.
    const long before = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    // Running the statement and writing the file are timed together. The result is printed before
    // the success is checked, so a failed export still gives a figure, with a message on stderr.
    const bool written = io.exporttospreadsheet(QStringLiteral("出租一览表"), statement);
    result(QStringLiteral("export %1 rows x 20 columns").arg(rows), timer.nsecsElapsed() / 1e6);
    std::printf("MEMORY\texport %d rows\t%ld\t%ld\n", rows, before, peakKilobytes());
    if (!written)
        std::fprintf(stderr, "export failed\n");
}

} // namespace

int main(int argc, char *argv[])
{
    LocalZone::pin();
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_shop lists|statistics|carstate|counter|export|startup|bare|bare-text [options]\n");
        return 1;
    }
    const QString what = QString::fromLatin1(argv[1]);
    if (what == QLatin1String("bare") || what == QLatin1String("bare-text")) {
        // The floor of start-up: a Qt program showing one window; with "bare-text" the window
        // shows one line of Chinese, which makes it load the fonts a Chinese window needs.
        QApplication app(argc, argv);
        QDialog window;
        if (what == QLatin1String("bare-text"))
            (new QLabel(QStringLiteral("岚拓汽车租赁管理系统"), &window))->adjustSize();
        window.show();
        untilMapped(app, window);
        std::fprintf(stderr, "%8.2f ms  mapped\n", sinceStart.nsecsElapsed() / 1e6);
        return 0;
    }
#ifdef BENCH_WITH_FORMS
    // As the program starts (the font configuration is read while the application is made).
    if (what == QLatin1String("startup"))
        UiSetup::readFontsEarly();
#endif
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("what"), QStringLiteral("measurement"));
    parser.addOptions({{QStringLiteral("file"), QStringLiteral("database file"), QStringLiteral("path")},
                       {QStringLiteral("server"), QStringLiteral("host:port"), QStringLiteral("host")},
                       {QStringLiteral("catalog"), QStringLiteral("catalog"), QStringLiteral("name")},
                       {QStringLiteral("user"), QStringLiteral("user"), QStringLiteral("user"), QStringLiteral("postgres")},
                       {QStringLiteral("rows"), QStringLiteral("rows to export"), QStringLiteral("n"), QStringLiteral("100000")},
                       {QStringLiteral("home"), QStringLiteral("program folder"), QStringLiteral("dir")},
                       {QStringLiteral("until-ready"), QStringLiteral("start-up: until a login is possible")}});
    parser.process(app);
#ifdef BENCH_WITH_FORMS
    if (what == QLatin1String("startup")) {
        // As the program starts: the look, the commands, the connection, the login window.
        // Each stage's end is told on stderr, for finding what start-up spends.
        const auto stage = [&](const char *what) {
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::fprintf(stderr, "%8.2f ms (cpu %6.2f ms)  %s\n", sinceStart.nsecsElapsed() / 1e6,
                         cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6, what);
        };
        stage("application");
        UiSetup::apply(app);
        stage("look");
        Session::setHome(parser.value(QStringLiteral("home")));
        registerAllCommands();
        stage("commands");
        TfrmLogin login;
        stage("login window built");
        // The program connects once the window is painted, so the window on the screen does not
        // wait for the connection: without --until-ready the run ends there (as the bare
        // windows' runs do); with it, it goes on until the connection is made and the names are
        // listed, and fails without them.
        const bool untilReady = parser.isSet(QStringLiteral("until-ready"));
        bool ready = false;
        Connection::Verdict verdict = Connection::Verdict::Failed;
        if (untilReady)
            login.startWhenPainted([&](Connection::Verdict v) {
                verdict = v;
                ready = true;
            });
        login.show();
        stage("shown");
        untilMapped(app, login);
        stage("mapped");
        const double mapped = sinceStart.nsecsElapsed() / 1e6;
        if (untilReady) {
            while (!ready)
                app.processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (verdict != Connection::Verdict::Connected) {
                std::fprintf(stderr, "not connected\n");
                return 1;
            }
            stage("connected, names listed");
            result(QStringLiteral("start-up until a login is possible (in process)"), sinceStart.nsecsElapsed() / 1e6);
        }
        result(QStringLiteral("start-up to the login window (in process)"), mapped);
        return 0;
    }
    if (!connectTo(parser))
        return 1;
    registerAllCommands();
    if (what == QLatin1String("lists")) {
        lists(app);
        return 0;
    }
    if (what == QLatin1String("statistics") || what == QLatin1String("accounts"))
        accountForms(app);
    if (what == QLatin1String("accounts"))
        return 0;
    if (what == QLatin1String("statistics"))
        rankingForms(app);
#else
    if (!connectTo(parser))
        return 1;
    if (what == QLatin1String("statistics"))
        accountCalls();
#endif
    if (what == QLatin1String("carstate"))
        carstate();
    else if (what == QLatin1String("violations"))
        violations();
    else if (what == QLatin1String("statistics"))
        statistics();
    else if (what == QLatin1String("counter"))
        Bench::counter();
    else if (what == QLatin1String("export"))
        exportRows(parser.value(QStringLiteral("rows")).toInt());
    else
        return 1;
    return 0;
}
