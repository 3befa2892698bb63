// The cost of the operation log: the counter operations on the large shop, built once with the
// program's core (every write appends its row, the log holding a million rows) and once with
// the core built without the log (bench_oplog_unlogged); scripts/bench.sh prints them side by
// side. The logged build fills the log to a million rows first; --verify-only times 校验 over it.
//
//   bench_oplog[_unlogged] [--file db | --server h:p --catalog c] [--fill-only | --verify-only]
#include "benchcounter.h"
#include "benchsupport.h"
#include "operationlog.h"
#include "transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {

constexpr qint64 logRows = 1000000;

// Continues the chain to a million rows, in one transaction of statements of many rows each:
// rows as the counter writes them, a minute apart, ending now.
bool fillLog()
{
    const qint64 present = Bench::scalar(QStringLiteral("select count(*) from 操作日志")).toLongLong();
    if (present >= logRows)
        return true;
    QSqlQuery last(Session::db());
    last.exec(QStringLiteral("select ID, 哈希 from 操作日志 order by ID desc limit 1"));
    qint64 id = 0;
    QString previous;
    if (last.next()) {
        id = last.value(0).toLongLong();
        previous = last.value(1).toString();
    }
    last.finish();
    const qint64 missing = logRows - present;
    const QDateTime first = QDateTime::currentDateTime().addSecs(-60 * missing);
    const int perStatement = 400;
    std::fprintf(stderr, "filling the operation log with %lld rows…\n", missing);
    const Outcome filled = Transaction::run(QStringLiteral("fill"), [&](Transaction &t) {
        const QString row = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)");
        QSqlQuery &insert
            = t.prepare(QStringLiteral("insert into 操作日志 (ID, 时间, 操作员, 工作站, 操作, 对象, 内容, 哈希) values ")
                + QStringList(perStatement, row).join(QLatin1Char(',')));
        const QStringList operations{QStringLiteral("车辆出租"), QStringLiteral("还车结算"), QStringLiteral("车辆预租"),
            QStringLiteral("分期结算"), QStringLiteral("车辆入库-修改")};
        for (qint64 done = 0; done < missing; done += perStatement) {
            const qint64 count = std::min<qint64>(perStatement, missing - done);
            QSqlQuery *statement = &insert;
            if (count < perStatement)
                statement
                    = &t.prepare(QStringLiteral("insert into 操作日志 (ID, 时间, 操作员, 工作站, 操作, 对象, 内容, 哈希) values ")
                        + QStringList(count, row).join(QLatin1Char(',')));
            int at = 0;
            for (qint64 i = 0; i < count; ++i) {
                OperationLog::Row r;
                r.id = ++id;
                r.time = first.addSecs(60 * (done + i));
                r.operatorName = QStringLiteral("操作员%1").arg(id % 6);
                r.workstation = QStringLiteral("柜台%1").arg(id % 3);
                r.operation = operations.at(id % operations.size());
                r.object = r.time.toString(QStringLiteral("yyyyMMdd"))
                    + QStringLiteral("%1").arg(id % 100000, 5, 10, QLatin1Char('0'));
                r.content
                    = QStringLiteral("车牌号：京A%1；租金总计：%2").arg(id % 2000, 5, 10, QLatin1Char('0')).arg(200 + id % 300);
                const QString hash = OperationLog::digest(r, previous);
                for (const QVariant &v : {QVariant(r.id), Session::bast().dateTimeValue(r.time), QVariant(r.operatorName),
                         QVariant(r.workstation), QVariant(r.operation), QVariant(r.object), QVariant(r.content), QVariant(hash)})
                    statement->bindValue(at++, v);
                previous = hash;
            }
            t.exec(*statement);
        }
    });
    if (!filled)
        std::fprintf(stderr, "the log could not be filled: %s\n", qPrintable(filled.cause()));
    return filled.ok();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("file"), QStringLiteral("database file"), QStringLiteral("path")},
        {QStringLiteral("server"), QStringLiteral("host:port"), QStringLiteral("host")},
        {QStringLiteral("catalog"), QStringLiteral("catalog"), QStringLiteral("name")},
        {QStringLiteral("user"), QStringLiteral("user"), QStringLiteral("user"), QStringLiteral("postgres")},
        {QStringLiteral("fill-only"), QStringLiteral("fills the log to a million rows and ends")},
        {QStringLiteral("verify-only"), QStringLiteral("times 校验 of the whole log and ends")}});
    parser.process(app);
    if (!Bench::connectTo(parser))
        return 1;
#ifndef DOVUVEZI_UNLOGGED_FOR_BENCH
    if (!fillLog())
        return 1;
    if (parser.isSet(QStringLiteral("fill-only")))
        return 0;
    // Alone in its run: reading the whole log would otherwise weigh on the operations after it.
    if (parser.isSet(QStringLiteral("verify-only"))) {
        QElapsedTimer timer;
        timer.start();
        const Result<OperationLog::ChainCheck> check = OperationLog::verify();
        Bench::result(
            QStringLiteral("校验 of the whole log (%1 rows)").arg(check ? check.value().rows : 0), timer.nsecsElapsed() / 1e6);
        if (!check || !check.value().whole())
            std::fprintf(stderr, "the chain is not whole: %s\n", qPrintable(check ? check.value().text() : check.cause()));
        return 0;
    }
#endif
    Bench::counter();
    return 0;
}
