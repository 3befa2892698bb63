/*
 * Checks each vehicle's rent, costs, rented days and profit against figures worked by hand. The
 * premiumShare test is pure date arithmetic and needs no database, while the other two run once
 * per engine, store their own rows and read them back through VehicleProfit::rows. handWorkedMonth
 * goes through four stages on one database: May, all history, a payoff, then a contract of three
 * vehicles. The later stages build on what the earlier ones wrote, so their order matters. At each
 * stage the summed rent must equal the rent of Accounts::accountstatistics for the same period.
 */
#include "accounts.h"
#include "enginedb.h"
#include "onaccount.h"
#include "profitshop.h"
#include "session.h"
#include "settlement.h"
#include "vehicleprofit.h"

#include <QTest>

// Profit per vehicle: every term worked by hand on a small shop, on both engines.
class TestVehicleProfit : public QObject
{
    Q_OBJECT

private slots:
    void premiumShare_data();
    void premiumShare();
    // Qt Test finds this slot by its name, the test's name plus _data, and runs the test once per
    // row added here. Renaming one without the other would leave the test without its engine rows.
    void handWorkedMonth_data() { EngineDb::addRows(); }
    void handWorkedMonth();
    void leastProfitableMarked_data() { EngineDb::addRows(); }
    void leastProfitableMarked();
};

namespace {

// Expected amounts are given as decimal text, so a figure such as 533.3334 never passes through a
// double on its way into Money.
Money yuan(const char *text) { return Money::fromText(QString::fromLatin1(text)); }

// Looks a vehicle up by plate, so checks of single figures don't depend on the sort order. The
// pointer leads into the given list and is valid only while that list lives unchanged; an absent
// plate gives null.
const VehicleProfit::Row *rowOf(const QList<VehicleProfit::Row> &rows, const QString &plate)
{
    for (const VehicleProfit::Row &r : rows)
        if (r.plate == plate)
            return &r;
    return nullptr;
}

} // namespace

// Each row is a policy with a premium of 365 and the share of it that falls in May 2024. The stop
// day is exclusive throughout: cover runs up to the day before it.
void TestVehicleProfit::premiumShare_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("until");
    QTest::addColumn<QString>("share");
    QTest::newRow("within") << QDate(2024, 5, 3) << QDate(2024, 5, 10) << QStringLiteral("365");
    // Cover is 30 days, 17 May to 15 June, of which the 15 days from 17 to 31 May count: 365 × 15
    // ÷ 30 = 182.5.
    QTest::newRow("half in") << QDate(2024, 5, 17) << QDate(2024, 6, 16) << QStringLiteral("182.5");
    // 2024 has 366 days, so a premium of 365 is not one yuan a day: 365 × 31 ÷ 366 = 30.91530…,
    // rounded to 30.9153.
    QTest::newRow("a leap year, 31 days in") << QDate(2024, 1, 1) << QDate(2025, 1, 1) << QStringLiteral("30.9153");
    // The last covered day is 30 April. Counting the stop day as cover would wrongly give May a
    // share.
    QTest::newRow("stops on the first day") << QDate(2024, 4, 1) << QDate(2024, 5, 1) << QStringLiteral("0");
    QTest::newRow("begins after") << QDate(2024, 6, 1) << QDate(2024, 7, 1) << QStringLiteral("0");
    QTest::newRow("no stop, begins inside") << QDate(2024, 5, 31) << QDate() << QStringLiteral("365");
    // A stop before the start counts as no stop at all, so the premium belongs whole to its first
    // day, here 30 April and thus outside May. The row above has its first day on 31 May and
    // counts whole.
    QTest::newRow("stop before start, begins before") << QDate(2024, 4, 30) << QDate(2024, 4, 1) << QStringLiteral("0");
}

void TestVehicleProfit::premiumShare()
{
    QFETCH(QDate, from);
    QFETCH(QDate, until);
    QFETCH(QString, share);
    // Both sides are written out to four decimals, the precision to which the share is rounded.
    QCOMPARE(VehicleProfit::premiumShare(yuan("365"), from, until, may).toString(4), Money::fromText(share).toString(4));
    // All history takes the whole premium.
    QCOMPARE(VehicleProfit::premiumShare(yuan("365"), from, until, std::nullopt), yuan("365"));
}

void TestVehicleProfit::handWorkedMonth()
{
    ENGINE_DB(db);
    handShop(db);
    const Result<QList<VehicleProfit::Row>> rows = VehicleProfit::rows(may);
    QVERIFY2(rows.ok(), qPrintable(rows.cause()));
    QCOMPARE(rows->size(), 4);

    const VehicleProfit::Row *a1 = rowOf(rows.value(), QStringLiteral("京A1"));
    const VehicleProfit::Row *b2 = rowOf(rows.value(), QStringLiteral("京B2"));
    const VehicleProfit::Row *c3 = rowOf(rows.value(), QStringLiteral("京C3"));
    const VehicleProfit::Row *d4 = rowOf(rows.value(), QStringLiteral("京D4"));
    // The plates must all be found before the checks below dereference the pointers.
    QVERIFY(a1 && b2 && c3 && d4);
    // The two-vehicle contract shared equally; B2's installment of May on its payment day.
    QCOMPARE(a1->rent, yuan("500"));
    // The installment counts by its payment day, whereas the rented days below come from rentals
    // returned in the period. The two can therefore belong to different months.
    QCOMPARE(b2->rent, yuan("700"));
    QCOMPARE(a1->rentedDays(), 2.0);
    QCOMPARE(b2->rentedDays(), 2.0);
    // On account: rented a day, nothing received yet.
    QCOMPARE(c3->rent, Money());
    QCOMPARE(c3->rentedDays(), 1.0);
    QCOMPARE(d4->rent, yuan("135"));
    // An eighth of a day is three hours, which still earns rent but is too short for a profit per
    // day, as checked further down.
    QCOMPARE(d4->rentedDays(), 0.125);
    QCOMPARE(a1->fuel, yuan("100.5"));
    QCOMPARE(a1->fines, yuan("200"));
    // May takes 300 of this policy's cost, and all history takes 600, so half of the premium falls
    // in the month.
    QCOMPARE(a1->insurance, yuan("300"));
    QCOMPARE(b2->servicing, yuan("50"));
    QCOMPARE(b2->accidents, yuan("500"));
    QCOMPARE(b2->insurance, Money());
    QCOMPARE(c3->repair, yuan("80"));
    QCOMPARE(c3->insurance, yuan("100"));
    QCOMPARE(c3->accidents, Money());
    QCOMPARE(c3->extra, Money());
    QCOMPARE(d4->extra, yuan("40"));
    QCOMPARE(d4->accidents, Money());

    // A1 has 500 rent less 100.5 fuel, 200 fines and 300 insurance, which leaves -100.5. Over 2
    // rented days that is -50.25 a day.
    QCOMPARE(a1->profit(), yuan("-100.5"));
    QCOMPARE(b2->profit(), yuan("150"));
    QCOMPARE(c3->profit(), yuan("-180"));
    QCOMPARE(d4->profit(), yuan("95"));
    QCOMPARE(a1->profitPerDay().value(), yuan("-50.25"));
    QCOMPARE(b2->profitPerDay().value(), yuan("75"));
    QCOMPARE(c3->profitPerDay().value(), yuan("-180"));
    // D4 made a profit of 95, but under one rented day the result is empty rather than 95 ÷ 0.125
    // = 760.
    QVERIFY(!d4->profitPerDay());

    QStringList order;
    for (const VehicleProfit::Row &r : rows.value())
        order << r.plate;
    // Most profitable first: 150, 95, -100.5, -180.
    QCOMPARE(
        order, (QStringList{QStringLiteral("京B2"), QStringLiteral("京D4"), QStringLiteral("京A1"), QStringLiteral("京C3")}));

    // The list's rent is the accounts' 租金总计 of the same days.
    const auto totalOf = [](const QList<VehicleProfit::Row> &list) {
        // Adds the rows up through Totals, so the sums also check that its add carries over rent
        // and each cost field.
        VehicleProfit::Totals totals;
        for (const VehicleProfit::Row &r : list)
            totals.add(r);
        return totals.sum;
    };
    const VehicleProfit::Row sum = totalOf(rows.value());
    QCOMPARE(sum.rent, yuan("1335"));
    // The vehicles cost 600.5, 550, 180 and 40, in plate order.
    QCOMPARE(sum.costs(), yuan("1370.5"));
    QCOMPARE(sum.profit(), yuan("-35.5"));
    QCOMPARE(sum.rent, Accounts::accountstatistics(may).value().rent);

    // All history adds the April contract and installment, June's fuel and accident, and whole
    // premiums.
    Result<QList<VehicleProfit::Row>> all = VehicleProfit::rows(std::nullopt);
    QVERIFY(all.ok());
    QCOMPARE(rowOf(all.value(), QStringLiteral("京A1"))->rent, yuan("1277"));
    QCOMPARE(rowOf(all.value(), QStringLiteral("京A1"))->fuel, yuan("199.5"));
    QCOMPARE(rowOf(all.value(), QStringLiteral("京A1"))->insurance, yuan("600"));
    QCOMPARE(rowOf(all.value(), QStringLiteral("京B2"))->rent, yuan("800"));
    // The 2 days of May plus 40 days from outside it.
    QCOMPARE(rowOf(all.value(), QStringLiteral("京B2"))->rentedDays(), 42.0);
    // May had no share of this premium, yet without a period it counts whole, whatever its cover
    // dates.
    QCOMPARE(rowOf(all.value(), QStringLiteral("京B2"))->insurance, yuan("365"));
    QCOMPARE(rowOf(all.value(), QStringLiteral("京C3"))->accidents, yuan("900"));
    QCOMPARE(rowOf(all.value(), QStringLiteral("京C3"))->extra, yuan("70"));
    QCOMPARE(totalOf(all.value()).rent, Accounts::accountstatistics(std::nullopt).value().rent);

    // C3 paid off with 280 of the 300 due, 20 written off: it earned what was received, as the
    // accounts say.
    AccountPayoff payoff;
    payoff.contractNumber = QStringLiteral("2024052000001");
    payoff.continued = QStringLiteral("280");
    payoff.writeOff = QStringLiteral("20");
    payoff.received = QStringLiteral("280");
    const Outcome paid = OnAccount::payoffaccount(payoff);
    QVERIFY2(paid.ok(), qPrintable(paid.message() + paid.cause()));
    const Result<QList<VehicleProfit::Row>> after = VehicleProfit::rows(may);
    QVERIFY(after.ok());
    QCOMPARE(rowOf(after.value(), QStringLiteral("京C3"))->rent, yuan("280"));
    // The 1335 of May before the payoff plus the 280 received. The 20 written off appear nowhere
    // as rent.
    QCOMPARE(totalOf(after.value()).rent, yuan("1615"));
    QCOMPARE(totalOf(after.value()).rent, Accounts::accountstatistics(may).value().rent);

    // Three vehicles on one contract share 100 to the ten-thousandth, adding up to it.
    addReturnedRental(db, QStringLiteral("2024052800001"), QStringLiteral("京A1/京B2/京D4/"),
        QDateTime(QDate(2024, 5, 28), QTime(9, 0)), 24, 100.0, false);
    const Result<QList<VehicleProfit::Row>> shared = VehicleProfit::rows(may);
    QVERIFY(shared.ok());
    // 100 ÷ 3 leaves one ten-thousandth over, which goes to the first plate of the contract: A1
    // gets 33.3334 on top of its 500, B2 and D4 get 33.3333 each.
    QCOMPARE(rowOf(shared.value(), QStringLiteral("京A1"))->rent, yuan("533.3334"));
    QCOMPARE(rowOf(shared.value(), QStringLiteral("京B2"))->rent, yuan("733.3333"));
    QCOMPARE(rowOf(shared.value(), QStringLiteral("京D4"))->rent, yuan("168.3333"));
    QCOMPARE(totalOf(shared.value()).rent, Accounts::accountstatistics(may).value().rent);
}

void TestVehicleProfit::leastProfitableMarked()
{
    ENGINE_DB(db);
    // Vehicle n earns n yuan: the ten lowest of 24 are n = 1…10.
    for (int n = 1; n <= 24; ++n) {
        // The number is padded to two digits, giving 京P01 to 京P24, so that no two vehicles share a
        // plate.
        const QString plate = QStringLiteral("京P%1").arg(n, 2, 10, QLatin1Char('0'));
        addVehicle(db, plate);
        addReturnedRental(db, QStringLiteral("20240515%1").arg(n, 5, 10, QLatin1Char('0')), plate + QLatin1Char('/'),
            QDateTime(QDate(2024, 5, 15), QTime(9, 0)), 24, double(n), false);
    }
    const Result<QList<VehicleProfit::Row>> rows = VehicleProfit::rows(may);
    QVERIFY(rows.ok());
    QCOMPARE(rows->size(), 24);
    for (int i = 0; i < 24; ++i) {
        // The list falls from 24 yuan at index 0 to 1 yuan at index 23, so the marked ten sit at
        // indexes 14 to 23 with profits of 10 down to 1. Half the list would be 12, so the cap of
        // half doesn't come into play here.
        QCOMPARE(rows->at(i).profit(), Money::fromDouble(24 - i));
        QCOMPARE(rows->at(i).leastProfitable, i >= 14);
    }
}

QTEST_MAIN(TestVehicleProfit)
#include "tst_vehicleprofit.moc"
