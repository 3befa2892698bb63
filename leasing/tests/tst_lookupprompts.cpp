#include "leasingfixture.h"
#include "lookupprompts.h"
#include "messages.h"
#include "pickerbase.h"

#include <QTest>

class TestLookupPrompts : public QObject
{
    Q_OBJECT

private slots:
    void findcustomer_data() { EngineDb::addRows(); }
    void findcustomer();
    void addcarbyplate_data() { EngineDb::addRows(); }
    void addcarbyplate();
    void filterClause();
};

void TestLookupPrompts::findcustomer()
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

void TestLookupPrompts::addcarbyplate()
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

void TestLookupPrompts::filterClause()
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

QTEST_MAIN(TestLookupPrompts)
#include "tst_lookupprompts.moc"
