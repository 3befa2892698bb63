// Measures the availability board and the profit per vehicle on a filled shop (see
// fillshop.cpp), in the lines bench_shop prints:
//   RESULT <tab> name <tab> milliseconds
//   FLOOR  <tab> name <tab> statements separated by the unit separator (0x1f)
// the floor being the same statements run by the database's own client (scripts/bench.sh).
//
//   bench_extras board|profit|web [--file db | --server h:p --catalog c] [--day yyyy-MM-dd]
#include "availability.h"
#include "benchsupport.h"
#include "localzone.h"
#include "onlinebookings.h"
#include "connection.h"
#include "profitdlg.h"
#include "availabilityboarddlg.h"
#include "session.h"
#include "vehicleprofit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using Bench::connectTo;
using Bench::floorOf;
using Bench::result;


// The statement with its values written in, for the database's own client.
QString inlined(const SqlStatement &statement)
{
    // Works on a copy: the names in the text give way to literals one by one, while the statement
    // keeps its bound values for other users.
    QString sql = statement.sql;
    // Longest names first, so that :to1 does not eat into :to10.
    QList<QPair<QString, QVariant>> values = statement.values;
    std::sort(values.begin(), values.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &[name, value] : values) {
        QString literal;
        if (value.isNull())
            literal = QStringLiteral("null");
        else if (value.typeId() == QMetaType::QDate)
            literal = QLatin1Char('\'') + value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
        else if (value.typeId() == QMetaType::QDateTime)
            literal = QLatin1Char('\'') + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\'');
        else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double)
            literal = value.toString();
        else
            literal = QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        // The word boundary ends the match where the name ends: :to is not found inside :to1,
        // because o and 1 are both word characters. The name is escaped so that it matches as
        // plain text, and a name used twice in the statement is replaced in both places.
        sql.replace(QRegularExpression(QRegularExpression::escape(name) + QStringLiteral("\\b")), literal);
    }
    return sql;
}

// Overload for statements that still carry bound values. It writes each one out as text and leaves
// the printing of the FLOOR line to the shared function, which takes finished texts.
void floorOf(const QString &name, const QList<SqlStatement> &statements)
{
    QStringList texts;
    for (const SqlStatement &s : statements)
        texts << inlined(s);
    Bench::floorOf(name, texts);
}

// The best of n runs, in milliseconds.
double best(int n, const std::function<void()> &run)
{
    // Minus one marks that no run has been timed yet, so the first run is taken whatever it took.
    // Runs of 8, 5 and 6 ms give 5; with n at zero the mark itself is returned.
    double fastest = -1;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        // Nanoseconds divided by a million keep the fraction of a millisecond: 1,500,000 ns
        // becomes 1.5.
        const double ms = t.nsecsElapsed() / 1e6;
        if (fastest < 0 || ms < fastest)
            fastest = ms;
    }
    return fastest;
}


// With no values to write in, inlined() returns such a statement's text unchanged.
SqlStatement plain(const QString &sql) { return SqlStatement{sql, {}}; }

void board(const QDate &today)
{
    // This untimed read gives the vehicle count for the names and ends the measurement early when
    // the register cannot be read. The timed runs below read the vehicles again.
    const Result<QList<Availability::Vehicle>> vehicles = Availability::vehicles();
    if (!vehicles) {
        std::fprintf(stderr, "vehicles: %s\n", qPrintable(vehicles.cause()));
        return;
    }
    const QString size = QStringLiteral("%1 vehicles x 31 days").arg(vehicles->size());
    // Windows: from today (what the board opens on), inside the last month of the history, and
    // a year back.
    const QList<QPair<QString, QDate>> windows{{QStringLiteral("from today"), today},
        {QStringLiteral("a month back"), today.addDays(-30)}, {QStringLiteral("a year back"), today.addDays(-365)}};
    // The floor's counterpart of the vehicle read, written out by hand, whereas the window
    // statement comes from Availability itself. A change to the columns or order of that read has
    // to be repeated here, or the two sides no longer do the same work.
    const SqlStatement listStatement
        = plain(QStringLiteral("select 车牌号, 车型, 车名, 颜色, 状态 from 车辆档案 order by 车型, 车名, 车牌号"));
    for (const auto &[what, first] : windows) {
        const QString name = QStringLiteral("board %1, window %2").arg(size, what);
        qsizetype occupations = 0;
        // Each run reads the vehicles as well as building the schedule, which is why the floor
        // below holds two statements. The present moment is fixed at noon of the chosen day, so
        // the hour of the run does not change the input.
        const double ms = best(5, [&] {
            const Result<QList<Availability::Vehicle>> v = Availability::vehicles();
            const Result<Availability::Board> b = Availability::schedule(v.value(), first, 31, QDateTime(today, QTime(12, 0)));
            if (!b)
                std::fprintf(stderr, "board: %s\n", qPrintable(b.cause()));
        });
        // Times the read of the occupations alone, so that its share of the whole board can be
        // told from the rest.
        const double readMs = best(5, [&] {
            const Result<QList<Availability::Occupation>> read = Availability::occupations(first, 31);
            // Minus one in the NOTE line means the read failed, while zero means an empty window.
            occupations = read ? read->size() : -1;
        });
        result(QStringLiteral("board window read, %1").arg(what), readMs);
        result(name, ms);
        floorOf(name, {listStatement, Availability::windowStatement(first, 31)});
        // The width of qsizetype depends on the platform, so it is cast to match %lld.
        std::printf("NOTE\t%s: %lld rentals, bookings and register entries in the window\n", qPrintable(name),
            static_cast<long long>(occupations));
    }
    // The form as the operator opens it, and a week on.
    const double open = best(3, [] {
        // The form lives inside the run, so its construction, first painting and destruction all
        // count towards the time.
        Tfrmschedule form;
        form.show();
        QApplication::processEvents();
    });
    result(QStringLiteral("board form opened (%1, today's window)").arg(size), open);
    // The form is handed no day, so its floor uses the current date even when --day names another
    // one.
    floorOf(QStringLiteral("board form opened (%1, today's window)").arg(size),
        {listStatement, Availability::windowStatement(QDate::currentDate(), 31)});
    // One form serves all three runs and is opened before the timing starts. Each run shifts on
    // from where the last one left it, so the three do not repeat the same step.
    Tfrmschedule form;
    form.show();
    QApplication::processEvents();
    const double week = best(3, [&form] {
        form.shift(7);
        QApplication::processEvents();
    });
    result(QStringLiteral("board form, a week on"), week);
}

void profit(const QDate &today)
{
    const QList<QPair<QString, DayRange>> periods{{QStringLiteral("this month"), StatPeriod::thisMonth(today)},
        {QStringLiteral("this year"), VehicleProfit::thisYear(today)}};
    for (const auto &[what, period] : periods) {
        const QString name = QStringLiteral("profit per vehicle, %1").arg(what);
        // Set only by a successful run; if all three fail, the NOTE line reports 0 vehicles.
        qsizetype rows = 0;
        const double ms = best(3, [&] {
            const Result<QList<VehicleProfit::Row>> r = VehicleProfit::rows(period);
            if (!r)
                std::fprintf(stderr, "profit: %s\n", qPrintable(r.cause()));
            else
                rows = r->size();
        });
        result(name, ms);
        // One call of VehicleProfit::rows() is set against these four statements, run under the
        // same name so that the RESULT and FLOOR lines can be paired.
        floorOf(name, {VehicleProfit::sumterms(period), VehicleProfit::returnedRentals(period), VehicleProfit::installments(period),
            VehicleProfit::policies(period)});
        std::printf("NOTE\t%s: %lld vehicles\n", qPrintable(name), static_cast<long long>(rows));
    }
    // Building the dialog, summing and painting are timed together, and no floor is printed for
    // it.
    const double form = best(3, [&] {
        Tfrmprofit dialog;
        dialog.setRange(Tfrmprofit::ThisYear);
        dialog.show();
        dialog.sumprofits();
        QApplication::processEvents();
    });
    result(QStringLiteral("profit form, this year with its chart"), form);
}

// The booking page's answer: the vehicle kinds free over a month, from the register and the
// board's one window statement.
void web(const QDate &today)
{
    const QList<QPair<QString, QDate>> periods{{QStringLiteral("from tomorrow"), today.addDays(1)},
        {QStringLiteral("two months back, inside the history"), today.addDays(-60)}};
    // Unlike the board's list this one also reads 日租价格, so the two texts are not interchangeable.
    const SqlStatement vehicles
        = plain(QStringLiteral("select 车牌号, 车型, 车名, 颜色, 状态, 日租价格 from 车辆档案 order by 车型, 车名, 车牌号"));
    for (const auto &[what, first] : periods) {
        const QDateTime start(first, QTime(10, 0));
        const QDateTime end = start.addDays(30);
        const QString name = QStringLiteral("free kinds for a month, %1").arg(what);
        qsizetype kinds = 0;
        const double ms = best(5, [&] {
            const Result<QList<OnlineBookings::FreeKind>> k = OnlineBookings::freeKinds(start, end);
            if (!k)
                std::fprintf(stderr, "free kinds: %s\n", qPrintable(k.cause()));
            kinds = k ? k->size() : -1;
        });
        result(name, ms);
        // Both end days belong to the window, hence the added one: from 1 March 10:00 to 31 March
        // 10:00 daysTo() gives 30, and the window is 31 days long.
        floorOf(name, {vehicles, Availability::windowStatement(first, int(first.daysTo(end.date())) + 1)});
        std::printf("NOTE\t%s: %lld kinds with a vehicle free\n", qPrintable(name), static_cast<long long>(kinds));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Runs before anything else, ahead of the current date being read and the times built from it.
    LocalZone::pin();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("what"), QStringLiteral("board or profit"));
    parser.addOptions({{QStringLiteral("file"), QStringLiteral("database file"), QStringLiteral("path")},
        {QStringLiteral("server"), QStringLiteral("host:port"), QStringLiteral("host")},
        {QStringLiteral("catalog"), QStringLiteral("catalog"), QStringLiteral("name")},
        {QStringLiteral("user"), QStringLiteral("user"), QStringLiteral("user"), QStringLiteral("postgres")},
        {QStringLiteral("day"), QStringLiteral("the day taken as today"), QStringLiteral("yyyy-MM-dd")}});
    // On an unknown option or --help, process() prints its text and ends the program itself, so
    // the code below sees only known options.
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    // The arguments are tested first, so no connection is tried when the measurement is not named.
    // A failed connection ends with the same usage text.
    if (args.isEmpty() || !connectTo(parser)) {
        std::fprintf(stderr, "usage: bench_extras board|profit|web [--file db | --server h:p --catalog c] [--day yyyy-MM-dd]\n");
        return 1;
    }
    // A missing --day gives empty text, and that or an impossible date such as 2024-13-01 yields
    // an invalid QDate, which falls back to the current day without a message.
    QDate today = QDate::fromString(parser.value(QStringLiteral("day")), QStringLiteral("yyyy-MM-dd"));
    if (!today.isValid())
        today = QDate::currentDate();
    // Only the first word is looked at. An unknown one ends with 1, after the connection has been
    // made.
    if (args.first() == QLatin1String("board"))
        board(today);
    else if (args.first() == QLatin1String("profit"))
        profit(today);
    else if (args.first() == QLatin1String("web"))
        web(today);
    else
        return 1;
    return 0;
}
