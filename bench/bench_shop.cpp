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
#include "logindlg.h"
#include "shellcommands.h"
#include "uisetup.h"
#endif

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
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



using Bench::median;
using Bench::scalar;

// The statements the grid runs to show its first screen: the figures, then the first page.
QStringList firstScreenStatements(const DataGrid *grid)
{
    QStringList items{QStringLiteral("count(*)")};
    for (const GridFooter &f : grid->footers())
        if (f.kind == GridFooter::Sum)
            items << Session::bast().nullsum(f.sumColumn.isEmpty() ? f.column : f.sumColumn);
    const QString sql = grid->statement().sql;
    return {QStringLiteral("select ") + items.join(QStringLiteral(", ")) + QStringLiteral(" from (")
                + PagedSqlModel::unordered(grid->statement()).sql + QStringLiteral(") footer_rows"),
            sql + QStringLiteral(" limit %1 offset 0").arg(PagedSqlModel::pageSize)};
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
            const QString name = QStringLiteral("list %1 (%2 rows)").arg(caption).arg(grid->totalRows());
            // The first screen's reading (count, footers, first page) beside its floor; then
            // the whole opening, the form built and painted, apart.
            timer.restart();
            grid->reload();
            result(name + QStringLiteral(" first screen"), timer.nsecsElapsed() / 1e6);
            floorOf(name + QStringLiteral(" first screen"), firstScreenStatements(grid));
            result(name + QStringLiteral(" first screen, form built and painted"), first);
            const PagedSqlModel *model = grid->model();
            const QString unordered = PagedSqlModel::unordered(grid->statement()).sql;
            const QString key = model->keyColumn();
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
                // The keyset floor: the page read from its first key, known beforehand.
                const QString orderKey = key.isEmpty() ? QStringLiteral("1") : key;
                const QVariant from = model->record(move.row - move.row % PagedSqlModel::pageSize).value(orderKey);
                const QString literal = from.metaType().id() == QMetaType::QString
                    ? QLatin1Char('\'') + from.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'')
                    : from.toString();
                if (!key.isEmpty())
                    floorOf(name + QLatin1Char(' ') + move.what,
                            {QStringLiteral("select * from (%1) k where k.%2 >= %3 order by k.%2 limit %4")
                                 .arg(unordered, key, literal)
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
        const QString plate = PlateList::split(pick.value(0).toString()).value(0);
        const QDateTime start = SqlRead::dateTime(pick.value(1));
        const QDateTime back = SqlRead::dateTime(pick.value(2));
        for (const auto &[what, moment] : {std::pair{QStringLiteral("rented"), start.addSecs(3600)},
                                           std::pair{QStringLiteral("idle"), back.addSecs(60)}}) {
            const QString name = QStringLiteral("violation box: contract of a vehicle at a moment (%1, %2% of history)")
                                     .arg(what)
                                     .arg(int(at * 100));
            QList<double> times;
            for (int i = 0; i < 20; ++i) {
                QElapsedTimer timer;
                timer.start();
                const Result<std::optional<RentalPeriod>> found = ViolationOwners::rentalAt(plate, moment);
                times << timer.nsecsElapsed() / 1e6;
                if (!found)
                    std::fprintf(stderr, "%s\n", qPrintable(found.cause()));
            }
            result(name, median(times));
            floorOf(name, {withValues(ViolationOwners::rentalAtStatement(plate, moment))});
        }
    }
}

void carstate()
{
    SqlStatement list;
    list.sql = QStringLiteral("select * from 车辆档案 order by 车辆编号");
    QList<double> times;
    int reset = 0;
    for (int i = 0; i < 5; ++i) {
        // Each run is rolled back with the outer guard, which is never committed.
        Transaction undone(QStringLiteral("checkcarstate"));
        QElapsedTimer timer;
        timer.start();
        reset = CarStateCheck::run(list).value();
        times << timer.nsecsElapsed() / 1e6;
    }
    result(QStringLiteral("checkcarstate (%1 put back)").arg(reset), *std::min_element(times.begin(), times.end()));
    // The same result by set-based statements through the client: the program's own, and
    // the plain one; the best is the floor.
    const QString name = QStringLiteral("checkcarstate (%1 put back)").arg(reset);
    floorOf(name, {QStringLiteral("begin"), CarStateCheck::statement(list).sql, QStringLiteral("rollback")});
    const bool file = Session::bast().engine() == Engine::Embedded;
    const QString contains = file ? QStringLiteral("instr(%1, %2) > 0") : QStringLiteral("strpos(%1, %2) > 0");
    const QString begin = QStringLiteral("begin");
    const QString rollback = QStringLiteral("rollback");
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
    for (const auto &[name, value] : named)
        if (!name.isEmpty())
            sql.replace(name, text(value));
    return sql;
}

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
        QString amount, table, date, filter;
    };
    const QString yes = b.trueLiteral();
    const QString no = b.falseLiteral();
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
        if (period) {
            SqlStatement range;
            range.sql = period->condition(sum.date, range);
            conditions << inlined(range);
        }
        statements << QStringLiteral("select ") + b.nullsum(sum.amount) + QStringLiteral(" from ") + sum.table
                + (conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")));
    }
    return statements;
}

// The account statistics for the shop's last day, its last month and all history; each ranking
// and the vehicle costs over all history. Each beside the same statements through the client.
void statistics()
{
    const QDate lastDay = SqlRead::date(scalar(QStringLiteral("select max(登记日期) from 车辆出租")));
    const QList<QPair<QString, Period>> periods{{QStringLiteral("a day"), DayRange{lastDay, lastDay}},
                                                {QStringLiteral("a month"), DayRange{QDate(lastDay.year(), lastDay.month(), 1).addMonths(-1),
                                                                             QDate(lastDay.year(), lastDay.month(), 1).addDays(-1)}},
                                                {QStringLiteral("all history"), std::nullopt}};
    for (const auto &[what, period] : periods) {
        const QString name = QStringLiteral("account statistics, ") + what;
        bool ok = true;
        result(name, bestOf(3, [&, &period = period] { ok = Accounts::accountstatistics(period).ok() && ok; }));
        if (!ok)
            std::fprintf(stderr, "%s refused\n", qPrintable(name));
        floorOf(name, accountStatements(period));
    }
    struct Ranking
    {
        QString name;
        Rankings::Subject subject;
        SqlStatement statement;
    };
    const QList<Ranking> rankings{
        {QStringLiteral("ranking of vehicles, all history"), Rankings::Subject::Vehicles, Rankings::rankcars(std::nullopt)},
        {QStringLiteral("ranking of members by count, all history"), Rankings::Subject::Members,
         Rankings::rankmembers(std::nullopt, Rankings::Order::ByCount)},
        {QStringLiteral("ranking of walk-in customers by amount, all history"), Rankings::Subject::Walkins,
         Rankings::rankwalkins(std::nullopt, Rankings::Order::ByAmount)}};
    for (const Ranking &r : rankings) {
        // The form shows every ranked row.
        result(r.name, bestOf(3, [&] {
                   if (!Rankings::rows(r.subject, r.statement).ok())
                       std::fprintf(stderr, "%s refused\n", qPrintable(r.name));
               }));
        floorOf(r.name, {inlined(r.statement)});
    }
    const SqlStatement costs = CarCosts::sumcarcosts(std::nullopt);
    result(QStringLiteral("vehicle costs, all history"), bestOf(3, [&] {
               if (!CarCosts::rows(costs).ok())
                   std::fprintf(stderr, "vehicle costs refused\n");
           }));
    floorOf(QStringLiteral("vehicle costs, all history"), {inlined(costs)});
}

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
    return QStringLiteral("select 合同号, 客户编号, 车牌号, 客户类型, 租赁类型, 租赁模式, 租车时间, 还车时间, 司机, 押金, 租金总计, 经手人, "
                          "登记日期, 操作员, 状态, 实际还车时间, 抹零金额, 实收金额, 续交金额, 分期结算 from 车辆出租 order by ID limit %1")
        .arg(rows);
}

void exportRows(int rows)
{
    QTemporaryDir folder;
    TExcelIo::setExportFolder(folder.path());
    TExcelIo::setOpener([](const QString &) { return true; });
    ScriptedMessages messages;
    TExcelIo io;
    io.setExcelConection(Session::db());
    io.setVisible(false);
    SqlStatement statement;
    statement.sql = exportStatement(rows);
    const long before = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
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
        app.processEvents();
        std::fprintf(stderr, "%8.2f ms  painted\n", sinceStart.nsecsElapsed() / 1e6);
        return 0;
    }
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("what"), QStringLiteral("measurement"));
    parser.addOptions({{QStringLiteral("file"), QStringLiteral("database file"), QStringLiteral("path")},
                       {QStringLiteral("server"), QStringLiteral("host:port"), QStringLiteral("host")},
                       {QStringLiteral("catalog"), QStringLiteral("catalog"), QStringLiteral("name")},
                       {QStringLiteral("user"), QStringLiteral("user"), QStringLiteral("user"), QStringLiteral("postgres")},
                       {QStringLiteral("rows"), QStringLiteral("rows to export"), QStringLiteral("n"), QStringLiteral("100000")},
                       {QStringLiteral("home"), QStringLiteral("program folder"), QStringLiteral("dir")}});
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
        if (login.start() != Connection::Verdict::Connected) {
            std::fprintf(stderr, "not connected\n");
            return 1;
        }
        stage("connected");
        login.show();
        stage("shown");
        app.processEvents();
        stage("painted");
        result(QStringLiteral("start-up to the login window (in process)"), sinceStart.nsecsElapsed() / 1e6);
        return 0;
    }
    if (!connectTo(parser))
        return 1;
    registerAllCommands();
    if (what == QLatin1String("lists")) {
        lists(app);
        return 0;
    }
#else
    if (!connectTo(parser))
        return 1;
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
