/*
 * Checks the shared form helpers for number lookup, plate lists and vehicle status against a real
 * database, once for each row EngineDb::addRows adds. Each test fills the tables with plain SQL,
 * calls the helpers, then reads the outcome from their return values, a widget or db.scalar. Where
 * a helper may speak to the user, a ScriptedMessages object records what was shown.
 */
#include "enginedb.h"
#include "formhelpers.h"
#include "sqlstatement.h"
#include "helpers.h"
#include "rentals.h"
#include "vehicles.h"
#include "messages.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

class TestFormHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first and runs its partner once per row, so a new
    // test needs both.
    void numberfreeAndValueabsent_data() { EngineDb::addRows(); }
    void numberfreeAndValueabsent();
    void plates_data() { EngineDb::addRows(); }
    void plates();
    void rentalCarStatus_data() { EngineDb::addRows(); }
    void rentalCarStatus();
};

void TestFormHelpers::numberfreeAndValueabsent()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values ('00012', '张三')"));
    db.exec(QStringLiteral("insert into 会员档案 (会员编号, 姓名) values ('00007', '李四')"));

    QVERIFY(numberfree(QStringLiteral("00013"), NumberKind::Customer));
    // 00012 exists only as a customer number, so it is still free as a member number: the two
    // kinds are looked up apart.
    QVERIFY(numberfree(QStringLiteral("00012"), NumberKind::Member));
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(!numberfree(QStringLiteral("00012"), NumberKind::Customer));
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(messages.lastText(), QStringLiteral("该编号已存在,系统将重新生成一个编号,请您重新保存数据!"));
    QVERIFY(!numberfree(QStringLiteral("00007"), NumberKind::Member));
    QCOMPARE(messages.shown.size(), 2);

    // Blanks around the table name and the value do not matter, but the match is on the whole
    // value: 张 does not find 张三.
    QVERIFY(!valueabsent(QStringLiteral(" 客户档案 "), QStringLiteral("姓名"), QStringLiteral(" 张三 ")));
    QVERIFY(valueabsent(QStringLiteral("客户档案"), QStringLiteral("姓名"), QStringLiteral("张")));
    QVERIFY(valueabsent(QStringLiteral("会员档案"), QStringLiteral("会员编号"), QStringLiteral("00012")));
    // A value that looks like SQL stays a value.
    QVERIFY(valueabsent(QStringLiteral("客户档案"), QStringLiteral("姓名"), QStringLiteral("' or '1'='1")));
}

void TestFormHelpers::plates()
{
    ENGINE_DB(db);
    for (const QString &plate : {QStringLiteral("京C3"), QStringLiteral("京A1"), QStringLiteral("京B2")})
        db.exec(QStringLiteral("insert into 车辆档案 (车牌号) values (?)"), {plate});
    QComboBox box;
    // An entry from an earlier filling must be gone afterwards. The plates went in as C3, A1, B2,
    // so the sorted list cannot come from insertion order.
    box.addItem(QStringLiteral("旧的"));
    fillplates(&box);
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    QCOMPARE(items, (QStringList{QStringLiteral("京A1"), QStringLiteral("京B2"), QStringLiteral("京C3")}));

    QVERIFY(setlistcarstatus({QStringLiteral(" 京A1 "), QStringLiteral("京C3")}, QStringLiteral("租出")).ok());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案 where 状态 = '租出'")).toLongLong(), 2);
    QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆档案 where 车牌号 = '京B2'")).toString(), QStringLiteral("待租"));
}

void TestFormHelpers::rentalCarStatus()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    for (const QString &plate : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB")})
        db.exec(QStringLiteral("insert into 车辆档案 (车牌号) values (?)"), {plate});
    // One contract holds several plates, each closed by a slash: A/B/ means A and B. The car AB is
    // there to catch a lookup that matches parts or drops the slashes.
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 车牌号) values ('2024050100001', 'A/B/')"));

    QVERIFY(setrentalcarstatus(QStringLiteral(" 2024050100001 "), QStringLiteral("租出")).ok());
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆档案 where 车牌号 = 'A'")).toString(), QStringLiteral("租出"));
    QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆档案 where 车牌号 = 'B'")).toString(), QStringLiteral("租出"));
    QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆档案 where 车牌号 = 'AB'")).toString(), QStringLiteral("待租"));

    const Outcome missing = setrentalcarstatus(QStringLiteral("2024050199999"), QStringLiteral("待租"));
    QVERIFY(!missing.ok());
    QCOMPARE(missing.message(), QStringLiteral("车辆状态更新失败!"));
    // Still the two cars from the first call: an unknown contract changes no status.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案 where 状态 = '租出'")).toLongLong(), 2);
}

QTEST_MAIN(TestFormHelpers)
#include "tst_formhelpers.moc"
