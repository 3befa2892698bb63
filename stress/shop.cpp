/*
 * Builds a small rental shop in an embedded or server database and later checks that its tables
 * still agree with each other. create() makes the database, calls open() for the session
 * connection, and fills in vehicles and customers in one transaction; open() alone joins a shop
 * that already exists. violations() reads through that same connection, so one of the two must
 * have run first. It works from the stored rows and collects a readable line for each mismatch,
 * while a failed query stops it with a FoundationError.
 */
#include "shop.h"
#include "bast.h"
#include "error.h"
#include "provision.h"
#include "session.h"
#include "transaction.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace StressShop {

namespace {

// Works on the session connection that open() sets up. The query comes back standing before its
// first row, so callers have to call next() before they read a value.
QSqlQuery run(const QString &sql)
{
    QSqlQuery query(Session::db());
    if (!query.exec(sql))
        throw FoundationError(sql + QStringLiteral(": ") + query.lastError().text());
    return query;
}

// Empty parts are dropped, so an empty plate list gives no plates at all instead of one blank
// plate.
QStringList platesOf(const QString &list) { return list.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

// An open rental still holds its vehicles. 已结算 and 挂帐 are not open; violations() counts their
// vehicles as returned.
bool isOpen(const QString &state) { return state == QStringLiteral("未结算") || state == QStringLiteral("部分结算"); }

} // namespace

void create(const Target &target, int vehicles, int customers)
{
    if (target.settings.kind == Engine::Embedded)
        Provision::createEmbeddedDatabase(target.settings.databaseFile, QStringLiteral("stress-password"));
    else
        Provision::createServerDatabase(target.settings, target.catalog, QStringLiteral("stress-password"));
    // Opening comes before filling: open() sets the session's connection and engine, and the fill
    // asks Session::bast() for its form of false.
    open(target, QStringLiteral("压力测试"));
    const Outcome filled = Transaction::run(QStringLiteral("fill failed"), [&](Transaction &t) {
        // Each vehicle starts as 待租, which is what violations() expects of a vehicle that no
        // rental or booking names.
        QSqlQuery &vehicle = t.prepare(QStringLiteral(
            "insert into 车辆档案 (车牌号, 车型, 车名, 状态, 租车押金, 日租价格, 时租价格, 月租价格, 年租价格, 里程) "
            "values (?, '轿车', '桑塔纳', '待租', 2000, 200, 30, 150, 100, 10000)"));
        for (int i = 0; i < vehicles; ++i) {
            // Numbers are padded to five digits and start at zero: 12 vehicles run from 辽S00000 to
            // 辽S00011, while the customers below start at 00001.
            vehicle.addBindValue(QStringLiteral("辽S%1").arg(i, 5, 10, QLatin1Char('0')));
            t.exec(vehicle);
        }
        QSqlQuery &customer = t.prepare(QStringLiteral("insert into 客户档案 (客户编号, 姓名, 黑名单) values (?, ?, ?)"));
        for (int i = 1; i <= customers; ++i) {
            customer.addBindValue(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
            customer.addBindValue(QStringLiteral("客户%1").arg(i));
            customer.addBindValue(Session::bast().boolValue(false));
            t.exec(customer);
        }
    });
    if (!filled)
        throw FoundationError(filled.cause());
}

void open(const Target &target, const QString &operatorName)
{
    // The error text is empty on success. Engine and operator are set only after that, so a failed
    // open leaves both unchanged.
    const QString error = Connection::open(Session::connectionName(), target.settings,
                                           target.settings.kind == Engine::Embedded ? QStringLiteral("car") : target.catalog);
    if (!error.isEmpty())
        throw FoundationError(error);
    Session::setEngine(target.settings.kind);
    Session::currentOperator().name = operatorName;
    Session::currentOperator().maymodify = true;
}

// The checks are separate queries with no transaction around them here, so their results can be
// compared only while no workstation is writing.
QStringList violations()
{
    QStringList found;
    if (Session::bast().engine() == Engine::Embedded) {
        // SQLite answers a single row reading ok when it finds nothing wrong; otherwise the first
        // row is reported.
        QSqlQuery check = run(QStringLiteral("PRAGMA integrity_check"));
        if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
            found << QStringLiteral("integrity check: ") + check.value(0).toString();
    }

    // Which open rentals and bookings name each vehicle.
    QHash<QString, QStringList> rentedBy;
    QHash<QString, QStringList> bookedBy;
    // Counts vehicles, not contracts: a settled rental of two plates adds 2.
    int returnedVehicles = 0;
    QSqlQuery rentals = run(QStringLiteral("select 合同号, 车牌号, 状态 from 车辆出租"));
    while (rentals.next()) {
        const QStringList plates = platesOf(rentals.value(1).toString());
        const QString state = rentals.value(2).toString();
        if (isOpen(state)) {
            for (const QString &plate : plates)
                rentedBy[plate] << rentals.value(0).toString();
        } else if (state == QStringLiteral("已结算") || state == QStringLiteral("挂帐")) {
            returnedVehicles += plates.size();
        }
    }
    // Pairs are written as contract/plate, so a booking with two plates gives two entries. As
    // sets, the plate lists and the 预租车辆 rows can be subtracted from each other in both
    // directions.
    QSet<QString> bookedPairs;
    QSqlQuery bookings = run(QStringLiteral("select 合同号, 车牌号 from 车辆预租"));
    while (bookings.next())
        for (const QString &plate : platesOf(bookings.value(1).toString())) {
            bookedBy[plate] << bookings.value(0).toString();
            bookedPairs.insert(bookings.value(0).toString() + QLatin1Char('/') + plate);
        }
    // The vehicles recorded per open booking are exactly those its plate list names.
    QSet<QString> recordedPairs;
    QSqlQuery recorded = run(QStringLiteral("select 合同号, 车牌号 from 预租车辆"));
    while (recorded.next()) {
        const QString pair = recorded.value(0).toString() + QLatin1Char('/') + recorded.value(1).toString();
        // Duplicates have to be caught before the insert, because the set would silently swallow
        // the second row.
        if (recordedPairs.contains(pair))
            found << QStringLiteral("booked vehicle %1 recorded twice").arg(pair);
        recordedPairs.insert(pair);
    }
    for (const QString &pair : bookedPairs - recordedPairs)
        found << QStringLiteral("booked vehicle %1 not recorded in 预租车辆").arg(pair);
    for (const QString &pair : recordedPairs - bookedPairs)
        found << QStringLiteral("预租车辆 records %1, which no open booking names").arg(pair);

    QSqlQuery vehicles = run(QStringLiteral("select 车牌号, 状态 from 车辆档案"));
    while (vehicles.next()) {
        const QString plate = vehicles.value(0).toString();
        const QString status = vehicles.value(1).toString();
        const QStringList renters = rentedBy.value(plate);
        if (renters.size() > 1)
            found << QStringLiteral("%1 rented by %2 open rentals: %3").arg(plate).arg(renters.size()).arg(renters.join(QLatin1Char(',')));
        // A rental outranks a booking: a vehicle named by both must read 租出, and 预租 is expected
        // only when no open rental holds it.
        const QString expected = !renters.isEmpty()              ? QStringLiteral("租出")
            : !bookedBy.value(plate).isEmpty() ? QStringLiteral("预租")
                                               : QStringLiteral("待租");
        if (status != expected)
            found << QStringLiteral("%1 is %2, its rentals and bookings say %3").arg(plate, status, expected);
    }

    // Every returned vehicle was counted once in the rankings, no more, no less.
    QSqlQuery ranked = run(QStringLiteral("select coalesce(sum(出租次数), 0) from 租赁排名"));
    ranked.next();
    if (ranked.value(0).toInt() != returnedVehicles)
        found << QStringLiteral("rankings count %1 rentals of vehicles, %2 vehicles came back").arg(ranked.value(0).toInt()).arg(returnedVehicles);

    // Deposits belong to settled rentals only.
    QSqlQuery deposits = run(QStringLiteral("select count(*) from 违章押金 d where not exists (select 1 from 车辆出租 r "
                                            "where r.合同号 = d.合同编号 and r.状态 = '已结算')"));
    deposits.next();
    if (deposits.value(0).toInt() != 0)
        found << QStringLiteral("%1 violation deposits of rentals not settled").arg(deposits.value(0).toInt());

    // Installment contracts received exactly what their payments add up to.
    QSqlQuery paid(Session::db());
    // The yes value is bound because its form comes from Session::bast(). A contract without
    // payments sums to null, which reads as 0, so it must have received 0. Received 100 against
    // payments of 60 and 40 passes; the small tolerance absorbs floating-point rounding.
    paid.prepare(QStringLiteral("select r.合同号, r.实收金额, (select sum(结算金额) from 分期结算 p where p.关联合同 = r.合同号) "
                                "from 车辆出租 r where r.分期结算 = :yes and r.状态 <> '挂帐'"));
    paid.bindValue(QStringLiteral(":yes"), Session::bast().boolValue(true));
    if (!paid.exec())
        throw FoundationError(paid.lastError().text());
    while (paid.next())
        if (qAbs(paid.value(1).toDouble() - paid.value(2).toDouble()) > 0.00001)
            found << QStringLiteral("%1 received %2, its payments add up to %3")
                         .arg(paid.value(0).toString(), paid.value(1).toString(), paid.value(2).toString());

    for (const auto &[table, column] : {std::pair{QStringLiteral("车辆出租"), QStringLiteral("合同号")},
                                        std::pair{QStringLiteral("车辆预租"), QStringLiteral("合同号")}}) {
        // Both %2 places take the column, so this groups by contract number and returns just the
        // numbers stored more than once.
        QSqlQuery twice = run(QStringLiteral("select %2, count(*) from %1 group by %2 having count(*) > 1").arg(table, column));
        while (twice.next())
            found << QStringLiteral("%1 %2 stored %3 times").arg(table, twice.value(0).toString()).arg(twice.value(1).toInt());
    }

    // Every rental and booking names a renter who is kept.
    for (const QString &table : {QStringLiteral("车辆出租"), QStringLiteral("车辆预租")}) {
        // The renter is looked up by kind: 普通 among the customers, 会员 among the members. A row of
        // another kind matches neither and is reported too.
        QSqlQuery orphans = run(QStringLiteral("select 合同号, 客户类型, 客户编号 from %1 r where not exists (select 1 from 客户档案 c "
                                               "where r.客户类型 = '普通' and c.客户编号 = r.客户编号) and not exists (select 1 "
                                               "from 会员档案 m where r.客户类型 = '会员' and m.会员编号 = r.客户编号)")
                                    .arg(table));
        while (orphans.next())
            found << QStringLiteral("%1 %2 names %3 %4, who is not kept")
                         .arg(table, orphans.value(0).toString(), orphans.value(1).toString(), orphans.value(2).toString());
    }
    return found;
}

} // namespace StressShop
