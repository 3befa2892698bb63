/*
 * Writes rows by SQL through EngineDb and reads single values back. A test describes a vehicle
 * with TestVehicle and hands it to addVehicle; fleet does so for a ready set. Bookings and rentals
 * take their plates as one text, such as 京A1/京B2/, and also write a row per vehicle to a second
 * table. Their dates are converted by Session::bast(), so the EngineDb must exist first. Adding a
 * rental leaves the vehicle's status alone: the test sets it.
 */
#pragma once

// Rows the counter tests put straight into the database: vehicles, renters, drivers, bookings
// and rentals, with only the columns a test cares about. Shared by the core's tests and the
// forms' tests; it needs no window.

#include "enginedb.h"
#include "otherworkstation.h"
#include "helpers.h"
#include "session.h"

#include <QDateTime>
#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// Everything but the plate has a default. The with methods return the object itself, so they can
// be chained on a temporary inside the call to addVehicle.
struct TestVehicle
{
    QString plate;
    QString type = QStringLiteral("轿车");
    QString name = QStringLiteral("桑塔纳");
    QString color = QStringLiteral("白色");
    // This and the next two are QVariant so that a test can store null, which a double cannot
    // hold.
    QVariant mileage = 10000.0;
    QVariant dailyLimit = 200.0;
    QVariant penaltyRate = 0.5;
    double deposit = 2000;
    double hourly = 30;
    double daily = 200;
    double monthly = 150;
    double yearly = 100;
    QString status = QStringLiteral("待租");

    TestVehicle(const QString &p) : plate(p) {}
    TestVehicle &withDaily(double d) { daily = d; return *this; }
    TestVehicle &withDeposit(double d) { deposit = d; return *this; }
    TestVehicle &withStatus(const QString &s) { status = s; return *this; }
    TestVehicle &withMileage(const QVariant &m, const QVariant &limit, const QVariant &rate)
    {
        mileage = m;
        dailyLimit = limit;
        penaltyRate = rate;
        return *this;
    }
};

inline void addVehicle(const EngineDb &db, const TestVehicle &v)
{
    // Values are bound by position: a new column needs the same place in the column list and in
    // the values, and one more question mark. A null QVariant is replaced by a null of type
    // double, so that the parameter keeps a numeric type.
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 车型, 车名, 颜色, 里程, 日限里程, 超里程罚金, 租车押金, 时租价格, 日租价格, "
                           "月租价格, 年租价格, 状态) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {v.plate, v.type, v.name, v.color, v.mileage.isNull() ? QVariant(QMetaType(QMetaType::Double)) : v.mileage,
             v.dailyLimit.isNull() ? QVariant(QMetaType(QMetaType::Double)) : v.dailyLimit,
             v.penaltyRate.isNull() ? QVariant(QMetaType(QMetaType::Double)) : v.penaltyRate, v.deposit, v.hourly, v.daily,
             v.monthly, v.yearly, v.status});
}

// A walk-in customer (member = false) or a member.
inline void addRenter(const EngineDb &db, bool member, const QString &number, const QString &name, bool blacklisted = false)
{
    // Table and column names cannot be bound as values, so they are put into the text. The two
    // registers are separate tables, so a member and a walk-in customer may share a number.
    const QString table = member ? QStringLiteral("会员档案") : QStringLiteral("客户档案");
    const QString column = member ? QStringLiteral("会员编号") : QStringLiteral("客户编号");
    db.exec(QStringLiteral("insert into %1 (%2, 姓名, 性别, 证件, 证件号码, 联系电话, 电子信箱, 黑名单) values (?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(table, column),
            {number, name, QStringLiteral("男"), QStringLiteral("身份证"), QStringLiteral("110101199001011234"),
             QStringLiteral("13800000000"), QStringLiteral("a@b.cn"), blacklisted});
}

inline QString vehicleStatus(const EngineDb &db, const QString &plate)
{
    return db.scalar(QStringLiteral("select 状态 from 车辆档案 where 车牌号 = ?"), {plate}).toString();
}

// A null mileage comes back as 0, so the two cannot be told apart here.
inline double vehicleMileage(const EngineDb &db, const QString &plate)
{
    return db.scalar(QStringLiteral("select 里程 from 车辆档案 where 车牌号 = ?"), {plate}).toDouble();
}

inline qlonglong rowCount(const EngineDb &db, const QString &table)
{
    return db.scalar(QStringLiteral("select count(*) from ") + table).toLongLong();
}

inline void addBooking(const EngineDb &db, const QString &number, const QString &customer, const QString &plates,
                       const QString &mode, const QDateTime &start, const QDateTime &end, double deposit,
                       const QString &leaseType = QStringLiteral("多车租赁"), const QString &kind = QStringLiteral("普通"))
{
    // The values follow the column list, not the parameters: kind and leaseType come before mode.
    // The registration day is today, whatever start is.
    db.exec(QStringLiteral("insert into 车辆预租 (合同号, 客户编号, 车牌号, 客户类型, 租赁类型, 租赁模式, 租车时间, 还车时间, 司机, 押金, "
                           "经手人, 登记日期, 操作员) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, customer, plates, kind, leaseType, mode, Session::bast().dateTimeValue(start),
             Session::bast().dateTimeValue(end), QStringLiteral("张三/"), deposit, QStringLiteral("李四"),
             Session::bast().dateValue(QDate::currentDate()), QStringLiteral("测试员")});
    // Its vehicles, as storing a booking records them.
    QStringList recorded;
    // A plate named twice still gets one row here, while 车牌号 above keeps the text as given.
    for (const QString &plate : PlateList::split(plates))
        if (!recorded.contains(plate)) {
            recorded << plate;
            db.exec(QStringLiteral("insert into 预租车辆 (合同号, 车牌号) values (?, ?)"), {number, plate});
        }
}

// Three vehicles at different prices and the walk-in customer 00001.
inline void fleet(const EngineDb &db)
{
    // The prices differ so that a sum shows which vehicles were counted: the first and third give
    // 250 a day, all three 430.
    addVehicle(db, TestVehicle(QStringLiteral("京A10001")).withDaily(100).withDeposit(1000));
    addVehicle(db, TestVehicle(QStringLiteral("京A10002")).withDaily(180).withDeposit(2000));
    addVehicle(db, TestVehicle(QStringLiteral("京B20001")).withDaily(150).withDeposit(1500));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
}

// An open rental, as rental entry stores it.
inline void addRental(const EngineDb &db, const QString &number, const QString &customer, const QString &plates,
                      const QDateTime &start, const QDateTime &end, double rent, double deposit = 500,
                      const QString &state = QStringLiteral("未结算"))
{
    // Deposit is bound before rent, though the parameters have rent first; both are doubles, so a
    // swap would compile. The registration day is the start day, unlike a booking's.
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 客户编号, 车牌号, 客户类型, 租赁类型, 租赁模式, 租车时间, 还车时间, 司机, 押金, "
                           "租金总计, 经手人, 登记日期, 操作员, 状态) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, customer, plates, QStringLiteral("普通"), QStringLiteral("多车租赁"), QStringLiteral("日租"),
             Session::bast().dateTimeValue(start), Session::bast().dateTimeValue(end), QString(), deposit, rent,
             QStringLiteral("李四"), Session::bast().dateValue(start.date()), QStringLiteral("测试员"), state});
    // Its vehicles, as storing a rental records them.
    QStringList recorded;
    for (const QString &plate : PlateList::split(plates))
        if (!recorded.contains(plate)) {
            recorded << plate;
            db.exec(QStringLiteral("insert into 出租车辆 (合同号, 车牌号) values (?, ?)"), {number, plate});
        }
}
