/*
 * Checks how a rent is quoted from prices and a period, how prices and deposit are read by plate,
 * and how typed plate text is split. The arithmetic runs on prices held in memory; the database
 * test then stores vehicles and quotes one fixed period from them. Each test function takes its
 * rows from the slot of the same name ending in _data.
 */
#include "leasingrows.h"
#include "lookups.h"

#include <QTest>

class TestLookups : public QObject
{
    Q_OBJECT

private slots:
    void quoteArithmetic_data();
    void quoteArithmetic();
    void quoterentReadsPrices_data() { EngineDb::addRows(); }
    void quoterentReadsPrices();
    void typedPlates_data();
    void typedPlates();
};

namespace {

const QDateTime t0(QDate(2024, 5, 1), QTime(8, 0));

}

void TestLookups::quoteArithmetic_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("shown"); // whole yuan as the form shows it

    // Whole hours and days.
    QTest::newRow("one hour hourly") << "时租" << 60 << 30.0 << 30.0;
    // A daily price is charged by the hour as 1/24 of a day: 240 / 24 = 10.
    QTest::newRow("one hour daily") << "日租" << 60 << 240.0 << 10.0;
    QTest::newRow("two and a half days") << "日租" << 3600 << 100.0 << 250.0;
    QTest::newRow("monthly price per day") << "月租" << 2 * 1440 << 80.0 << 160.0;
    // 1440 + 720 minutes are 1.5 days, and the yearly price counts per day: 1.5 × 50 = 75.
    QTest::newRow("yearly price per day") << "年租" << 1440 + 720 << 50.0 << 75.0;
    // Fractions are charged as they run, no minimum and no rounding up of a started hour.
    QTest::newRow("ninety minutes hourly") << "时租" << 90 << 25.0 << 38.0; // 37.5 rounds away from zero
    QTest::newRow("ten minutes hourly") << "时租" << 10 << 30.0 << 5.0;
    // Single precision decides the halves: 13/60 h × 30 is 6.5 in single, 6.4999… in double.
    QTest::newRow("hourly half in single precision") << "时租" << 13 << 30.0 << 7.0;
    // 189 min at 240/day is 31.4999981 in single, 31.5 in double.
    QTest::newRow("daily below half in single precision") << "日租" << 189 << 240.0 << 31.0;
    // 104 / 1440 × 270 is exactly 19.5, so a quote just below the half would show 19 instead of
    // 20.
    QTest::newRow("daily half in single precision") << "日租" << 104 << 270.0 << 20.0;
    // An end before the start quotes a negative rent.
    QTest::newRow("negative period") << "日租" << -720 << 100.0 << -50.0;
    QTest::newRow("negative half away from zero") << "时租" << -90 << 25.0 << -38.0;
    QTest::newRow("unknown mode") << "周租" << 1440 << 100.0 << 0.0;
}

void TestLookups::quoteArithmetic()
{
    QFETCH(QString, mode);
    QFETCH(int, minutes);
    QFETCH(double, price);
    QFETCH(double, shown);
    RatePrices prices;
    // All four prices are equal, so a row tests only how its mode turns minutes into units;
    // quoterentReadsPrices uses different prices to show that the right one is picked.
    prices.hourly = prices.daily = prices.monthly = prices.yearly = static_cast<float>(price);
    const float quote = quoteFromPrices(prices, mode, t0, t0.addSecs(minutes * 60));
    QCOMPARE(wholeYuan(quote), Money::fromDouble(shown));
}

void TestLookups::quoterentReadsPrices()
{
    ENGINE_DB(db);
    TestVehicle v(QStringLiteral("京A10001"));
    v.hourly = 30;
    v.daily = 180;
    v.monthly = 120;
    v.yearly = 90;
    addVehicle(db, v);
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 租车押金) values (?, ?)"), {QStringLiteral("京A10002"), QVariant()});
    const QDateTime end = t0.addSecs(36 * 3600); // a day and a half
    // Four different prices over the same 36 hours tell the modes apart: 36 × 30 = 1080, then 1.5
    // days at 180, 120 and 90 give 270, 180 and 135.
    QCOMPARE(quoterent(QStringLiteral("京A10001"), QStringLiteral("时租"), t0, end), 1080.0f);
    QCOMPARE(quoterent(QStringLiteral("京A10001"), QStringLiteral("日租"), t0, end), 270.0f);
    QCOMPARE(quoterent(QStringLiteral("京A10001"), QStringLiteral("月租"), t0, end), 180.0f);
    QCOMPARE(quoterent(QStringLiteral("京A10001"), QStringLiteral("年租"), t0, end), 135.0f);
    // Null prices count as 0, an unknown plate quotes 0.
    QCOMPARE(quoterent(QStringLiteral("京A10002"), QStringLiteral("日租"), t0, end), 0.0f);
    QCOMPARE(quoterent(QStringLiteral("京X99999"), QStringLiteral("日租"), t0, end), 0.0f);
    QCOMPARE(cardeposit(QStringLiteral("京A10001")), 2000.0);
    QCOMPARE(cardeposit(QStringLiteral("京A10002")), 0.0);
}

void TestLookups::typedPlates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("plates");
    QTest::newRow("no separator is one plate") << "京A1" << QStringList{"京A1"};
    QTest::newRow("plate list") << "京A1/京A2/" << QStringList{"京A1", "京A2"};
    QTest::newRow("no separator at the end reads the first only") << "京A1/京A2" << QStringList{"京A1"};
    QTest::newRow("one with separator") << "京A1/" << QStringList{"京A1"};
}

void TestLookups::typedPlates()
{
    QFETCH(QString, text);
    QFETCH(QStringList, plates);
    // The leading :: is needed: inside the class, typedPlates names the test slot, which hides the
    // function under test.
    QCOMPARE(::typedPlates(text), plates);
}

// The Q_OBJECT class is declared in this .cpp, so its moc output has to be included below it.
QTEST_MAIN(TestLookups)
#include "tst_lookups.moc"
