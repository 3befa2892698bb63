// Opens a list of a million rentals on each engine and reports how long the grid takes to
// show its first rows with SQL footers, and to jump to the last row.
#include "datagrid.h"
#include "enginedb.h"
#include "session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTableView>
#include <cstdio>

// One insert-select fills the table, so the rows are made inside the database and none crosses the
// connection. The varying columns follow from the row number i: i = 12345 gives contract
// 2026000012345, customer 02345, plate A345/ and rent total 345.
static void fill(EngineDb &db, int rows)
{
    const QString insert = QStringLiteral(
        "insert into 车辆出租 (合同号, 客户编号, 车牌号, 客户类型, 租赁模式, 租金总计, 押金, 状态, 登记日期) ");
    // Both queries have to yield the same rows for the engines to be comparable. arg() fills the
    // lowest-numbered marker, here %1, and leaves %09d and %05d alone, which it takes for markers
    // 9 and 5; a second arg() on this text would spoil them. With a count below 1 the recursive
    // query still yields row 1, while generate_series yields none.
    if (db.kind() == Engine::Embedded)
        db.exec(insert + QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                        "select printf('2026%09d', i), printf('%05d', i % 5000), 'A' || (i % 2000) || '/', '普通', '日租', "
                                        "i % 500, 1000, '已结算', '2026-01-01' from n").arg(rows));
    else
        db.exec(insert + QStringLiteral("select '2026' || lpad(i::text, 9, '0'), lpad((i % 5000)::text, 5, '0'), 'A' || (i % 2000) || '/', "
                                        "'普通', '日租', i % 500, 1000, '已结算', DATE '2026-01-01' from generate_series(1, %1) i").arg(rows));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        if (engine == EngineDb::postgres() && qEnvironmentVariableIsEmpty("DOVUVEZI_TEST_PG"))
            continue;
        EngineDb db(engine);
        if (!db.ok()) {
            std::printf("%s: %s\n", qPrintable(engine), qPrintable(db.error()));
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        fill(db, rows);
        // restart() returns the time since the last start and begins anew, so each stage is
        // charged with whatever ran since the stage before it.
        const qint64 filled = timer.restart();
        {
            DataGrid plain;
            plain.setStatement(QStringLiteral("select * from 车辆出租 order by ID"));
            std::printf("  grid without footers, not shown: %lld ms\n", timer.restart());
            SqlStatement count;
            count.sql = QStringLiteral("select count(*) from (select * from 车辆出租) x");
            count.run(Session::db());
            std::printf("  count only: %lld ms\n", timer.restart());
        }
        DataGrid grid;
        grid.setFooters({{QStringLiteral("合同号"), GridFooter::Count, QStringLiteral("共%1份")},
                         {QStringLiteral("租金总计"), GridFooter::Sum, QStringLiteral("%1元"), 0}});
        grid.resize(1200, 800);
        grid.show();
        grid.setStatement(QStringLiteral("select * from 车辆出租 order by ID"));
        app.processEvents();
        const qint64 opened = timer.restart();
        grid.view()->scrollToBottom();
        // Scrolling just moves the view; the rows are painted when the events are handled, so this
        // belongs inside the timing.
        app.processEvents();
        const qint64 last = timer.restart();
        std::printf("%s: %d rows inserted in %lld ms; list opened in %lld ms (%s, %s); last page shown in %lld ms\n",
                    qPrintable(engine), rows, filled, opened, qPrintable(grid.footerText(QStringLiteral("合同号"))),
                    qPrintable(grid.footerText(QStringLiteral("租金总计"))), last);
    }
    return 0;
}
