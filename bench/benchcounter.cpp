/*
 * Times the shop's counter work call by call on the shared session connection and prints the
 * median time of each operation. The connection must be open and an operator signed in beforehand,
 * as connectTo does. The database itself supplies the vehicle, customer and contract to work on,
 * and each step feeds the next: the number returned by storing a rental goes into its settlement,
 * the number of a booking into its cancellation. Nothing here rolls the work back. The first
 * refused rental, settlement, booking, cancellation or installment ends the run with a message on
 * stderr, and the medians of its group are not printed.
 */
#include "benchcounter.h"
#include "benchsupport.h"
#include "cancellation.h"
#include "installments.h"
#include "prelease.h"
#include "rentals.h"
#include "session.h"
#include "settlement.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace Bench {

// Sorts its own copy, so the caller's list keeps its order. Seven values give index 3, the fourth
// smallest; an even count gives the upper of the two middle values, not their mean. The empty
// check keeps at() from reading outside the list.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

QVariant scalar(const QString &sql)
{
    QSqlQuery query(Session::db());
    // A statement that yields no row takes the same way out as a refused one. The caller then
    // holds an invalid QVariant, which toString() turns into an empty string.
    if (!query.exec(sql) || !query.next()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(query.lastError().text()));
        return {};
    }
    return query.value(0);
}

void counter()
{
    // Rent a waiting vehicle, settle it; rent it again, return it on account. Each a few times.
    QList<double> rent, settle, onAccount;
    const QString customer = scalar(QStringLiteral("select min(客户编号) from 客户档案")).toString();
    for (int i = 0; i < 7; ++i) {
        const QString plate =
            scalar(QStringLiteral("select 车牌号 from 车辆档案 where 状态 = '待租' order by 车辆编号 desc limit 1")).toString();
        // Both passes use the same plate, so the second rent depends on the first settlement
        // having made the vehicle rentable again. Seven rounds give fourteen rent times but seven
        // of each kind of return.
        for (bool settling : {true, false}) {
            RentalInput input;
            input.customerNumber = customer;
            input.mode = QStringLiteral("日租");
            // Starting two hours back puts the return, made at the current time, after the start
            // and inside the one-day term.
            input.start = QDateTime::currentDateTime().addSecs(-7200);
            input.end = input.start.addDays(1);
            input.deposit = Money::fromUnits(30000000);
            input.rent = Money::fromUnits(2000000);
            input.handler = QStringLiteral("经手人");
            input.registerDate = QDate::currentDate();
            input.operatorName = Session::operatorName();
            input.vehicles = {{plate, QVariant(12345.0)}};
            QElapsedTimer timer;
            timer.start();
            const Result<QString> stored = RentalStore().store(input);
            // Nanoseconds over 1e6 are milliseconds with their fraction: 2,500,000 ns is 2.5. The
            // input is built before the timer starts and is not part of the time.
            rent << timer.nsecsElapsed() / 1e6;
            if (!stored.ok()) {
                std::fprintf(stderr, "rent refused: %s %s\n", qPrintable(stored.message()), qPrintable(stored.cause()));
                return;
            }
            SettlementInput s;
            s.contractNumber = stored.value();
            s.returnTime = QDateTime::currentDateTime();
            s.amountDue = input.rent;
            // Settling pays the whole amount due; returning on account passes a default Money
            // instead.
            s.received = settling ? input.rent : Money();
            s.vehicles = {{plate, QVariant(12400.0)}};
            s.operatorName = Session::operatorName();
            timer.restart();
            const Outcome done = settling ? Settlement::settlerental(s) : Settlement::returnonaccount(s);
            (settling ? settle : onAccount) << timer.nsecsElapsed() / 1e6;
            if (!done.ok()) {
                std::fprintf(stderr, "settlement refused: %s %s\n", qPrintable(done.message()), qPrintable(done.cause()));
                return;
            }
        }
    }
    result(QStringLiteral("rent (RentalStore::store)"), median(rent));
    result(QStringLiteral("settle (settlerental)"), median(settle));
    result(QStringLiteral("return on account (returnonaccount)"), median(onAccount));
    // Book a waiting vehicle and cancel the booking; pay an installment on an open rental.
    QList<double> book, cancel, installment;
    const QString member = scalar(QStringLiteral("select min(会员编号) from 会员档案")).toString();
    // Read once, so all seven installments go to this one contract, which has to stay payable
    // through the whole loop.
    const QString open = scalar(QStringLiteral("select max(合同号) from 车辆出租 where 状态 in ('未结算', '部分结算')")).toString();
    for (int i = 0; i < 7; ++i) {
        const QString plate =
            scalar(QStringLiteral("select 车牌号 from 车辆档案 where 状态 = '待租' order by 车辆编号 desc limit 1")).toString();
        BookingInput input;
        input.customerNumber = member;
        input.member = true;
        input.mode = QStringLiteral("日租");
        input.start = QDateTime::currentDateTime().addDays(1);
        input.end = input.start.addDays(2);
        input.deposit = Money::fromUnits(10000000);
        input.handler = QStringLiteral("经手人");
        input.registerDate = QDate::currentDate();
        input.operatorName = Session::operatorName();
        input.plates = {plate};
        QElapsedTimer timer;
        timer.start();
        const Result<QString> booked = BookingStore().bookvehicles(input);
        book << timer.nsecsElapsed() / 1e6;
        if (!booked.ok()) {
            std::fprintf(stderr, "booking refused: %s %s\n", qPrintable(booked.message()), qPrintable(booked.cause()));
            return;
        }
        timer.restart();
        // Cancelling inside the round keeps the bookings from piling up on the waiting vehicles
        // that the next round picks from.
        const Outcome cancelled = cancelbooking(booked.value(), Session::operatorName());
        cancel << timer.nsecsElapsed() / 1e6;
        if (!cancelled.ok()) {
            std::fprintf(stderr, "cancellation refused: %s %s\n", qPrintable(cancelled.message()), qPrintable(cancelled.cause()));
            return;
        }
        timer.restart();
        const Outcome paid = Installments::payinstallment(open, QDate::currentDate(), Money::fromUnits(10000));
        installment << timer.nsecsElapsed() / 1e6;
        if (!paid.ok()) {
            std::fprintf(stderr, "installment refused: %s %s\n", qPrintable(paid.message()), qPrintable(paid.cause()));
            return;
        }
    }
    result(QStringLiteral("book (bookvehicles)"), median(book));
    result(QStringLiteral("cancel a booking (cancelbooking)"), median(cancel));
    result(QStringLiteral("pay an installment (payinstallment)"), median(installment));
    // The next customer and member numbers, as adding a person draws them.
    QList<double> customerNumber, memberNumber;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        // The number drawn is dropped; only the time of the call counts.
        Session::bast().nextnumber(Session::db(), QStringLiteral("客户档案"), QStringLiteral("客户编号"), 5);
        customerNumber << timer.nsecsElapsed() / 1e6;
        timer.restart();
        Session::bast().nextnumber(Session::db(), QStringLiteral("会员档案"), QStringLiteral("会员编号"), 5);
        memberNumber << timer.nsecsElapsed() / 1e6;
    }
    result(QStringLiteral("next customer number"), median(customerNumber));
    result(QStringLiteral("next member number"), median(memberNumber));
}

} // namespace Bench
