// Times the status check of the vehicle register on a large fleet: 2,000 vehicles and a
// million rentals, on the embedded file and on the server named by DOVUVEZI_TEST_PG.
// Usage: bench_carstate [open-rentals] (default 2000 of the million are still open).
#include "enginedb.h"
#include "inifile.h"
#include "session.h"
#include "sqlstatement.h"
#include "transaction.h"
#include "vehicles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

void run(const QString &sql)
{
    QSqlQuery query(Session::db());
    if (!query.exec(sql))
        throw FoundationError(sql.left(80) + QStringLiteral(": ") + query.lastError().text());
}

// A statement that inserts one row per n = 0…last, on the engine in use.
QString perNumber(Engine kind, int last, const QString &insert, const QString &select)
{
    if (kind == Engine::Embedded)
        return QStringLiteral("with recursive s(n) as (select 0 union all select n + 1 from s where n < %1) ").arg(last)
            + insert + QStringLiteral(" select ") + select + QStringLiteral(" from s");
    return insert + QStringLiteral(" select ") + select + QStringLiteral(" from generate_series(0, %1) as s(n)").arg(last);
}

// Vehicle plate number x (an expression) as P00000…P01999.
QString plate(Engine kind, const QString &x)
{
    return kind == Engine::Embedded ? QStringLiteral("('P' || substr('0000' || (%1), -5, 5))").arg(x)
                           : QStringLiteral("('P' || lpad((%1)::text, 5, '0'))").arg(x);
}

// 2,000 vehicles (half rented out, a sixth booked), a million rentals of one vehicle or,
// every tenth, of two, the first `open` of them still open, and 300 bookings.
void fill(Engine kind, int open)
{
    Transaction filling(QStringLiteral("fill failed"));
    run(perNumber(kind, 1999, QStringLiteral("insert into 车辆档案 (车牌号, 行驶证号, 车型, 车名, 颜色, 状态)"),
                  plate(kind, QStringLiteral("n"))
                      + QStringLiteral(", 'X', '轿车', '桑塔纳', '白', case when n % 2 = 0 then '租出' "
                                       "when n % 3 = 0 then '预租' else '待租' end")));
    const QString plates = QStringLiteral("case when n % 10 = 0 then %1 || '/' || %2 || '/' else %1 || '/' end")
                               .arg(plate(kind, QStringLiteral("n % 2000")), plate(kind, QStringLiteral("(n + 7) % 2000")));
    run(perNumber(kind, 999999, QStringLiteral("insert into 车辆出租 (合同号, 车牌号, 状态)"),
                  QStringLiteral("'R' || n, %1, case when n < %2 then '未结算' else '已结算' end").arg(plates).arg(open)));
    run(perNumber(kind, 299, QStringLiteral("insert into 车辆预租 (合同号, 车牌号)"),
                  QStringLiteral("'B' || n, %1 || '/'").arg(plate(kind, QStringLiteral("n * 3 % 2000")))));
    filling.commit();
    // The server keeps statistics by itself (autovacuum); the program never analyzes the file.
    if (kind == Engine::Server)
        run(QStringLiteral("analyze"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int open = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    QTextStream out(stdout);
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        EngineDb db(engine);
        if (!db.ok()) {
            out << engine << ": " << db.error() << Qt::endl;
            return 1;
        }
        try {
            QElapsedTimer timer;
            timer.start();
            fill(db.kind(), open);
            const qint64 filled = timer.elapsed();
            SqlStatement list;
            list.sql = QStringLiteral("select * from 车辆档案 order by 车辆编号");
            timer.restart();
            const int reset = CarStateCheck::run(list).value();
            const qint64 checked = timer.elapsed();
            out << engine << ": 2000 vehicles, 1000000 rentals (" << open << " open), 300 bookings; filled in "
                << filled << " ms; check " << checked << " ms, " << reset << " vehicles put back" << Qt::endl;
        } catch (const FoundationError &e) {
            out << engine << ": " << e.message() << Qt::endl;
            return 1;
        }
    }
    return 0;
}
