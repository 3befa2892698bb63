#pragma once

// A small shop whose profit per vehicle is worked by hand: its rows, shared by the profit
// tests of the core and of the form.

#include "enginedb.h"
#include "money.h"
#include "session.h"
#include "settlement.h"
#include "statperiod.h"

#include <QTest>

inline QVariant day(const QDate &d) { return Session::bast().dateValue(d); }
inline QVariant moment(const QDateTime &t) { return Session::bast().dateTimeValue(t); }
const DayRange may{QDate(2024, 5, 1), QDate(2024, 5, 31)};

inline void addVehicle(const EngineDb &db, const QString &plate, const QString &status = QStringLiteral("待租"))
{
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 车型, 车名, 状态) values (?, ?, ?, ?)"),
        {plate, QStringLiteral("轿车"), QStringLiteral("桑塔纳"), status});
}

inline void addOpenRental(const EngineDb &db, const QString &number, const QString &plates, const QDateTime &start)
{
    db.exec(
        QStringLiteral(
            "insert into 车辆出租 (合同号, 客户编号, 车牌号, 客户类型, 租赁类型, 租赁模式, 租车时间, 还车时间, 押金, 租金总计, "
            "登记日期, 状态) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {number, QStringLiteral("00001"), plates, QStringLiteral("普通"), QStringLiteral("多车租赁"), QStringLiteral("日租"),
            moment(start), moment(start.addDays(2)), 500.0, 1000.0, day(start.date()), QStringLiteral("未结算")});
}

// Returns the rental at `returned`, settled (received = due) or on account.
inline void returnRental(const QString &number, const QStringList &plates, const QDateTime &returned, double due, bool onAccount)
{
    SettlementInput in;
    in.contractNumber = number;
    in.returnTime = returned;
    in.amountDue = Money::fromDouble(due);
    in.received = onAccount ? Money() : Money::fromDouble(due);
    in.operatorName = QStringLiteral("测试员");
    for (const QString &plate : plates)
        in.vehicles << ReturnedVehicle{plate, QVariant()};
    const Outcome done = onAccount ? Settlement::returnonaccount(in) : Settlement::settlerental(in);
    QVERIFY2(done.ok(), qPrintable(done.message() + done.cause()));
}

inline void cost(const EngineDb &db, const QString &table, const QString &amount, const QString &dateColumn, const QString &plate,
    double value, const QDate &when)
{
    db.exec(QStringLiteral("insert into %1 (车牌号, %2, %3) values (?, ?, ?)").arg(table, amount, dateColumn),
        {plate, value, day(when)});
}

inline void policy(const EngineDb &db, const QString &plate, double premium, const QDate &from, const QDate &until)
{
    db.exec(QStringLiteral("insert into 车辆保险 (上保车辆, 交纳保金, 投保日期, 停保日期) values (?, ?, ?, ?)"),
        {plate, premium, day(from), until.isValid() ? day(until) : QVariant(QMetaType::fromType<QString>())});
}

// A rental returned at `returned` after `hours`, with received (nothing when null) and the
// installment flag, written as return leaves it.
inline void addReturnedRental(const EngineDb &db, const QString &number, const QString &plates, const QDateTime &returned, double hours,
    const QVariant &received, bool installments)
{
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 客户编号, 车牌号, 客户类型, 租车时间, 还车时间, 实际还车时间, 实收金额, 分期结算, "
                           "登记日期, 状态) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {number, QStringLiteral("00001"), plates, QStringLiteral("普通"), moment(returned.addSecs(qint64(-hours * 3600))),
            moment(returned), moment(returned), received, installments, day(returned.date()), QStringLiteral("已结算")});
}

// The small shop worked by hand for May 2024, rent counted as the account statistics count it:
//  京A1+京B2 one contract, 1000 received, 48 h  → 500 rent each, 2 rented days each
//  京B2 a contract in installments: 100 paid 04-20, 200 paid 05-25, returned in June → 200 in May
//  京C3 on account, 300 due, 24 h              → nothing received yet, 1 day
//  京D4 three hours, 135 received              → 135, under a day: no profit per day
//  an April contract of 京A1                    → not in May
//  京A1 fuel 100.5, fine 200, policy 600 over 05-17…06-16 (30 days, 15 in May) → 300
//  京B2 servicing 50, accident loss 2000 less payout 1500 → 500; a policy that stopped on 05-01
//  京C3 repair 80, a policy of 100 without a stop day, begun 05-02 → 100; a June accident
//  京D4 extra expense 40 (its extra income of 500 costs nothing), an accident whose payout of
//       300 is above its loss of 100 → 0
inline void handShop(const EngineDb &db)
{
    for (const QString &plate : {QStringLiteral("京A1"), QStringLiteral("京B2"), QStringLiteral("京C3"), QStringLiteral("京D4")})
        addVehicle(db, plate, QStringLiteral("租出"));
    addOpenRental(db, QStringLiteral("2024051000001"), QStringLiteral("京A1/京B2/"), QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    returnRental(QStringLiteral("2024051000001"), {QStringLiteral("京A1"), QStringLiteral("京B2")},
        QDateTime(QDate(2024, 5, 12), QTime(9, 0)), 1000, false);
    addOpenRental(db, QStringLiteral("2024052000001"), QStringLiteral("京C3/"), QDateTime(QDate(2024, 5, 20), QTime(8, 0)));
    returnRental(
        QStringLiteral("2024052000001"), {QStringLiteral("京C3")}, QDateTime(QDate(2024, 5, 21), QTime(8, 0)), 300, true);
    addOpenRental(db, QStringLiteral("2024042800001"), QStringLiteral("京A1/"), QDateTime(QDate(2024, 4, 28), QTime(9, 0)));
    returnRental(
        QStringLiteral("2024042800001"), {QStringLiteral("京A1")}, QDateTime(QDate(2024, 4, 30), QTime(9, 0)), 777, false);
    addOpenRental(db, QStringLiteral("2024051500001"), QStringLiteral("京D4/"), QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
    returnRental(
        QStringLiteral("2024051500001"), {QStringLiteral("京D4")}, QDateTime(QDate(2024, 5, 15), QTime(12, 0)), 135, false);
    addReturnedRental(db, QStringLiteral("2024041900001"), QStringLiteral("京B2/"), QDateTime(QDate(2024, 6, 2), QTime(9, 0)),
        24 * 40, 300.0, true);
    for (const auto &[when, amount] : {std::pair{QDate(2024, 4, 20), 100.0}, std::pair{QDate(2024, 5, 25), 200.0}})
        db.exec(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values (?, ?, ?)"),
            {QStringLiteral("2024041900001"), day(when), amount});

    cost(db, QStringLiteral("加油登记"), QStringLiteral("总费用"), QStringLiteral("加油日期"), QStringLiteral("京A1"), 100.5,
        QDate(2024, 5, 3));
    cost(db, QStringLiteral("加油登记"), QStringLiteral("总费用"), QStringLiteral("加油日期"), QStringLiteral("京A1"), 99,
        QDate(2024, 6, 1));
    cost(db, QStringLiteral("违章登记"), QStringLiteral("罚款金额"), QStringLiteral("违章日期"), QStringLiteral("京A1"), 200,
        QDate(2024, 5, 6));
    cost(db, QStringLiteral("车辆保养"), QStringLiteral("费用"), QStringLiteral("保养日期"), QStringLiteral("京B2"), 50,
        QDate(2024, 5, 31));
    cost(db, QStringLiteral("维修登记"), QStringLiteral("总费用"), QStringLiteral("维修日期"), QStringLiteral("京C3"), 80,
        QDate(2024, 5, 5));
    const auto accident = [&db](const QString &plate, const QDate &when, double loss, double payout) {
        db.exec(QStringLiteral("insert into 事故登记 (车牌号, 事发日期, 损失总额, 保险赔偿) values (?, ?, ?, ?)"),
            {plate, day(when), loss, payout});
    };
    accident(QStringLiteral("京B2"), QDate(2024, 5, 7), 2000, 1500);
    accident(QStringLiteral("京C3"), QDate(2024, 6, 1), 900, 0);
    accident(QStringLiteral("京D4"), QDate(2024, 5, 9), 100, 300);
    const auto extra = [&db](const QString &kind, double amount, const QString &plate, const QDate &when) {
        db.exec(QStringLiteral("insert into 额外收支 (日期, 收支类型, 金额, 涉及车辆) values (?, ?, ?, ?)"),
            {day(when), kind, amount, plate});
    };
    extra(QStringLiteral("支出"), 40, QStringLiteral("京D4"), QDate(2024, 5, 8));
    extra(QStringLiteral("收入"), 500, QStringLiteral("京D4"), QDate(2024, 5, 8));
    extra(QStringLiteral("支出"), 70, QStringLiteral("京C3"), QDate(2024, 6, 8));
    policy(db, QStringLiteral("京A1"), 600, QDate(2024, 5, 17), QDate(2024, 6, 16));
    policy(db, QStringLiteral("京B2"), 365, QDate(2024, 4, 1), QDate(2024, 5, 1));
    policy(db, QStringLiteral("京C3"), 100, QDate(2024, 5, 2), QDate());
}
