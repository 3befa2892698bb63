#include "leasingfixture.h"
#include "lookupprompts.h"
#include "messages.h"
#include "pickerbase.h"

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
    void findcustomer_data() { EngineDb::addRows(); }
    void findcustomer();
    void addcarbyplate_data() { EngineDb::addRows(); }
    void addcarbyplate();
    void filterClause();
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
    QTest::newRow("one hour daily") << "日租" << 60 << 240.0 << 10.0;
    QTest::newRow("two and a half days") << "日租" << 3600 << 100.0 << 250.0;
    QTest::newRow("monthly price per day") << "月租" << 2 * 1440 << 80.0 << 160.0;
    QTest::newRow("yearly price per day") << "年租" << 1440 + 720 << 50.0 << 75.0;
    // Fractions are charged as they run, no minimum and no rounding up of a started hour.
    QTest::newRow("ninety minutes hourly") << "时租" << 90 << 25.0 << 38.0; // 37.5 rounds away from zero
    QTest::newRow("ten minutes hourly") << "时租" << 10 << 30.0 << 5.0;
    // Single precision decides the halves: 13/60 h × 30 is 6.5 in single, 6.4999… in double.
    QTest::newRow("hourly half in single precision") << "时租" << 13 << 30.0 << 7.0;
    // 189 min at 240/day is 31.4999981 in single, 31.5 in double.
    QTest::newRow("daily below half in single precision") << "日租" << 189 << 240.0 << 31.0;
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
    QCOMPARE(::typedPlates(text), plates);
}

void TestLookups::findcustomer()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    addRenter(db, false, QStringLiteral("00011"), QStringLiteral("王一"));
    addRenter(db, false, QStringLiteral("00012"), QStringLiteral("王二"));
    addRenter(db, false, QStringLiteral("00020"), QStringLiteral("赵黑"), true);
    addRenter(db, true, QStringLiteral("M0011"), QStringLiteral("会员甲"));

    // One row by containment fills the box.
    CustomerLookup one = ::findcustomer(QStringLiteral("0011"), false, false);
    QVERIFY(one.settled);
    QVERIFY(one.row);
    QCOMPARE(one.row->name, QStringLiteral("王一"));
    QVERIFY(messages.shown.isEmpty());

    // Several rows: not settled, no message, so that the picker can show them.
    CustomerLookup several = ::findcustomer(QStringLiteral("001"), false, false);
    QVERIFY(!several.settled);
    QVERIFY(!several.row);
    QVERIFY(messages.shown.isEmpty());

    // Exact asks for equality.
    QVERIFY(::findcustomer(QStringLiteral("00012"), true, false).row);
    CustomerLookup none = ::findcustomer(QStringLiteral("0001"), true, false);
    QVERIFY(none.settled);
    QVERIFY(!none.row);
    QCOMPARE(messages.lastText(), QStringLiteral("没有符合该编号的客户存在，请您核准客户编号是否填写正确！"));

    // Blacklisted: told, not settled.
    CustomerLookup black = ::findcustomer(QStringLiteral("00020"), false, false);
    QVERIFY(!black.settled);
    QCOMPARE(messages.lastText(), QStringLiteral("该客户已被列入黑名单！"));

    // Members live in their own table, looked up case-blind by containment.
    QVERIFY(::findcustomer(QStringLiteral("m001"), false, true).row);
    messages.clear();
    QVERIFY(::findcustomer(QStringLiteral("00011"), false, true).settled);
    QCOMPARE(messages.lastText(), QStringLiteral("没有符合该编号的会员存在，请您核准会员编号是否填写正确！"));

    // An empty number does nothing.
    messages.clear();
    QVERIFY(!::findcustomer(QStringLiteral("  "), false, false).settled);
    QVERIFY(messages.shown.isEmpty());
}

void TestLookups::addcarbyplate()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    addVehicle(db, TestVehicle(QStringLiteral("京A10001")));
    addVehicle(db, TestVehicle(QStringLiteral("京A10002")));
    addVehicle(db, TestVehicle(QStringLiteral("京B20001")).withStatus(QStringLiteral("预租")));
    addVehicle(db, TestVehicle(QStringLiteral("京C30001")).withStatus(QStringLiteral("租出")));

    // A text contained in two plates is not settled: the caller opens the picker.
    CarLookup two = ::addcarbyplate({}, QStringLiteral("京A1000"), true);
    QVERIFY(!two.settled);
    QVERIFY(two.added.isEmpty());

    // A typed wildcard is looked for as it is: "京A1000_" is in no plate.
    CarLookup wildcard = ::addcarbyplate({}, QStringLiteral("京A1000_"), true);
    QVERIFY(wildcard.settled);
    QVERIFY(wildcard.added.isEmpty());
    QCOMPARE(messages.lastText(), QStringLiteral("没有符合该牌号的车辆存在，请您核准车牌号是否填写正确！"));
    messages.clear();

    // Containment with the status check; a listed plate adds nothing and says nothing.
    CarLookup one = ::addcarbyplate({}, QStringLiteral("10001"), true);
    QVERIFY(one.settled);
    QCOMPARE(one.added.size(), 1);
    QCOMPARE(one.added.first().plate, QStringLiteral("京A10001"));
    QCOMPARE(one.added.first().mileage.toDouble(), 10000.0);
    CarLookup again = ::addcarbyplate({QStringLiteral("京A10001")}, QStringLiteral("京A10001"), true);
    QVERIFY(again.settled);
    QVERIFY(again.added.isEmpty());
    QVERIFY(messages.shown.isEmpty());

    // A rented vehicle is refused, the next plate of the list still counts.
    CarLookup rented = ::addcarbyplate({}, QStringLiteral("京C30001/京A10002/"), true);
    QCOMPARE(messages.lastText(), QStringLiteral("该车已经租出，请您选择其他车辆！"));
    QCOMPARE(rented.added.size(), 1);
    QCOMPARE(rented.added.first().plate, QStringLiteral("京A10002"));

    // A booked vehicle needs a Yes.
    messages.clear();
    messages.answers = {false};
    QVERIFY(::addcarbyplate({}, QStringLiteral("京B20001"), true).added.isEmpty());
    QCOMPARE(messages.shown.first().kind, Messages::Confirmation);
    messages.answers = {true};
    QCOMPARE(::addcarbyplate({}, QStringLiteral("京B20001"), true).added.size(), 1);

    // Without the status check the plate must be exact and any status passes.
    messages.clear();
    QCOMPARE(::addcarbyplate({}, QStringLiteral("京C30001"), false).added.size(), 1);
    QVERIFY(messages.shown.isEmpty());
    CarLookup inexact = ::addcarbyplate({}, QStringLiteral("30001"), false);
    QVERIFY(inexact.settled);
    QVERIFY(inexact.added.isEmpty());
    QCOMPARE(messages.lastText(), QStringLiteral("没有符合该牌号的车辆存在，请您核准车牌号是否填写正确！"));
}

void TestLookups::filterClause()
{
    const FilterCondition a{QStringLiteral("a = ?"), 1, true};
    const FilterCondition b{QStringLiteral("b = ?"), 2, true};
    const FilterCondition c{QStringLiteral("c = ?"), 3, true};
    const FilterCondition off{QStringLiteral("x = ?"), 9, false};

    FilterClause all = buildFilter({a, b, c}, {QStringLiteral("或者"), QStringLiteral("并且")});
    QCOMPARE(all.where, QStringLiteral("(((a = ?) or b = ?) and c = ?)"));
    QCOMPARE(all.values, (QVariantList{1, 2, 3}));

    // An empty relation lets the condition replace what precedes it.
    FilterClause replaced = buildFilter({a, b, c}, {QString(), QStringLiteral("并且")});
    QCOMPARE(replaced.where, QStringLiteral("((b = ?) and c = ?)"));
    QCOMPARE(replaced.values, (QVariantList{2, 3}));

    // Inactive conditions are left out; a lone later condition stands alone.
    FilterClause lone = buildFilter({off, off, c}, {QStringLiteral("并且"), QStringLiteral("或者")});
    QCOMPARE(lone.where, QStringLiteral("(c = ?)"));
    QCOMPARE(lone.values, (QVariantList{3}));
    QVERIFY(buildFilter({off, off, off}, {QStringLiteral("并且"), QStringLiteral("并且")}).where.isEmpty());
}

QTEST_MAIN(TestLookups)
#include "tst_lookups.moc"
