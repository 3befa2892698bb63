/*
 * Checks helper functions against fixed results: amounts in Chinese capital numerals, hours
 * between two times, slash-separated plate lists, and lookups and updates in the database. The
 * pure functions take their cases from the _data methods here, while the database tests take their
 * rows from EngineDb::addRows() and work on the db handle that ENGINE_DB sets up. A database test
 * inserts its own records first and then calls the helpers. Where a helper changes a car's status,
 * plain SQL reads the table back, so the stored result is checked as well as the returned one.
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

// Qt Test runs the private slots in declaration order and pairs a slot with the one of the same
// name ending in _data. The test then runs once per row, so a body has to hold for whatever rows
// its _data slot adds.
class TestHelpers : public QObject
{
    Q_OBJECT

private slots:
    void capitalamount_data();
    void capitalamount();
    void hoursbetween_data();
    void hoursbetween();
    void plateLists_data();
    void plateLists();
    void numberfreeAndValueabsent_data() { EngineDb::addRows(); }
    void numberfreeAndValueabsent();
    void plates_data() { EngineDb::addRows(); }
    void plates();
    void rentalCarStatus_data() { EngineDb::addRows(); }
    void rentalCarStatus();
    void rentalRemark_data() { EngineDb::addRows(); }
    void rentalRemark();
};

void TestHelpers::capitalamount_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    QTest::newRow("decimals") << 123.45 << QStringLiteral("壹佰贰拾叁圆肆角伍分");
    // Zeros are not collapsed: each digit keeps its place word, so 100 reads 1-佰, 0-拾, 0-圆.
    QTest::newRow("hundred keeps its zeros") << 100.0 << QStringLiteral("壹佰零拾零圆");
    QTest::newRow("inner zeros") << 1005.0 << QStringLiteral("壹仟零佰零拾伍圆");
    QTest::newRow("half") << 0.5 << QStringLiteral("零圆伍角");
    QTest::newRow("ten thousands") << 20000.0 << QStringLiteral("贰万零仟零佰零拾零圆");
    QTest::newRow("zero") << 0.0 << QStringLiteral("零圆");
    QTest::newRow("ten point one") << 10.1 << QStringLiteral("壹拾零圆壹角");
    // The third decimal takes 厘, and the empty places before it are still written as 零角零分.
    QTest::newRow("third decimal") << 1.005 << QStringLiteral("壹圆零角零分伍厘");
    // Place words end at 厘, so the 5 in the fourth decimal follows bare after 零厘.
    QTest::newRow("fourth decimal has no word") << 1.0005 << QStringLiteral("壹圆零角零分零厘伍");
    QTest::newRow("digits beyond the thousandths") << 12.34567 << QStringLiteral("壹拾贰圆叁角肆分伍厘陆柒");
    QTest::newRow("short form") << 1234.5 << QStringLiteral("壹仟贰佰叁拾肆圆伍角");
    QTest::newRow("hundredths") << 0.05 << QStringLiteral("零圆零角伍分");
    // In binary, 0.1 + 0.2 is slightly more than 0.3. Cut to fifteen significant digits it is 0.3
    // again, so no stray digits follow 叁角.
    QTest::newRow("fifteen significant digits") << 0.1 + 0.2 << QStringLiteral("零圆叁角");
    QTest::newRow("hundred million") << 100000000.0 << QStringLiteral("壹亿零仟零佰零拾零万零仟零佰零拾零圆");
    // The number has thirteen digits. The second one already uses the highest place word, 仟 before
    // 亿, and the leading 1 repeats it, which gives 壹仟贰仟.
    QTest::newRow("beyond the table takes the word before")
        << 1234567890123.0 << QStringLiteral("壹仟贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零仟壹佰贰拾叁圆");
    // The digits must come from plain decimal notation; a form such as 1e-05 would not yield the
    // four zeros before the final 壹.
    QTest::newRow("tiny amount") << 0.00001 << QStringLiteral("零圆零角零分零厘零壹");
    QTest::newRow("negative") << -5.0 << QStringLiteral("负伍圆");
}

void TestHelpers::capitalamount()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    // The :: is needed because the slot has the same name, and an unqualified call would find the
    // slot instead of the helper.
    QCOMPARE(::capitalamount(amount), words);
}

void TestHelpers::hoursbetween_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<double>("hours");
    const QDate day(2024, 5, 1);
    QTest::newRow("same day") << QDateTime(day, QTime(8, 0)) << QDateTime(day, QTime(20, 30)) << 12.5;
    // The order of the arguments does not matter: the result is the distance, never a negative
    // number.
    QTest::newRow("swapped") << QDateTime(day, QTime(20, 30)) << QDateTime(day, QTime(8, 0)) << 12.5;
    QTest::newRow("over days") << QDateTime(day, QTime(10, 0)) << QDateTime(day.addDays(2), QTime(10, 15)) << 48.25;
    // Twenty minutes stay a third of an hour. QCOMPARE compares doubles with a relative tolerance,
    // so the last bits need not agree.
    QTest::newRow("no rounding") << QDateTime(day, QTime(10, 0)) << QDateTime(day, QTime(10, 20)) << 1.0 / 3.0;
    QTest::newRow("equal") << QDateTime(day, QTime(9, 0)) << QDateTime(day, QTime(9, 0)) << 0.0;
    // 2024 is a leap year, so 29 February lies between the two dates and the result is 48 hours,
    // not 24.
    QTest::newRow("month end") << QDateTime(QDate(2024, 2, 28), QTime(12, 0)) << QDateTime(QDate(2024, 3, 1), QTime(12, 0))
                               << 48.0;
}

void TestHelpers::hoursbetween()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(double, hours);
    QCOMPARE(::hoursbetween(start, end), hours);
}

void TestHelpers::plateLists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("plates");
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one") << QStringLiteral("京A12345/") << QStringList{QStringLiteral("京A12345")} << QStringLiteral("京A12345/")
                         << QStringLiteral("京A12345");
    QTest::newRow("two") << QStringLiteral("A/B/") << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QStringLiteral("A/B/")
                         << QStringLiteral("A/B");
    // split accepts a list without the final slash, while join writes one after each plate, so
    // splitting and joining brings a list into the stored form.
    QTest::newRow("without slash") << QStringLiteral("京B1") << QStringList{QStringLiteral("京B1")} << QStringLiteral("京B1/")
                                   << QStringLiteral("京B1");
    QTest::newRow("blanks trimmed") << QStringLiteral(" A / B/") << QStringList{QStringLiteral("A"), QStringLiteral("B")}
                                    << QStringLiteral("A/B/") << QStringLiteral("A/B");
    QTest::newRow("names") << QStringLiteral("王师傅/") << QStringList{QStringLiteral("王师傅")} << QStringLiteral("王师傅/")
                           << QStringLiteral("王师傅");
    // An empty text gives no plates at all, not one empty plate, and joining no plates gives no
    // lone slash.
    QTest::newRow("empty") << QString() << QStringList{} << QString() << QString();
}

void TestHelpers::plateLists()
{
    QFETCH(QString, list);
    QFETCH(QStringList, plates);
    QFETCH(QString, joined);
    QFETCH(QString, shown);
    QCOMPARE(PlateList::split(list), plates);
    QCOMPARE(PlateList::join(plates), joined);
    QCOMPARE(PlateList::shown(list), shown);
    QCOMPARE(PlateList::shown(plates), shown);
    // Chinese characters and full-width punctuation count double.
    QCOMPARE(displayWidth(QStringLiteral("abc")), 3);
    // 京 counts 2 and the six characters after it 1 each, which makes 8.
    QCOMPARE(displayWidth(QStringLiteral("京A12345")), 8);
    QCOMPARE(displayWidth(QStringLiteral("客户，编号")), 10);
}

void TestHelpers::numberfreeAndValueabsent()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values ('00012', '张三')"));
    db.exec(QStringLiteral("insert into 会员档案 (会员编号, 姓名) values ('00007', '李四')"));

    QVERIFY(numberfree(QStringLiteral("00013"), NumberKind::Customer));
    // The same number is taken as a customer number but free as a member number, because the kind
    // decides where it is looked up.
    QVERIFY(numberfree(QStringLiteral("00012"), NumberKind::Member));
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(!numberfree(QStringLiteral("00012"), NumberKind::Customer));
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(messages.lastText(), QStringLiteral("该编号已存在,系统将重新生成一个编号,请您重新保存数据!"));
    QVERIFY(!numberfree(QStringLiteral("00007"), NumberKind::Member));
    // Two taken numbers gave two messages; the calls that found a free number added none.
    QCOMPARE(messages.shown.size(), 2);

    // Blanks around the table name and the value are ignored. The value has to match as a whole,
    // which is why a part of the stored name counts as absent in the next check.
    QVERIFY(!valueabsent(QStringLiteral(" 客户档案 "), QStringLiteral("姓名"), QStringLiteral(" 张三 ")));
    QVERIFY(valueabsent(QStringLiteral("客户档案"), QStringLiteral("姓名"), QStringLiteral("张")));
    QVERIFY(valueabsent(QStringLiteral("会员档案"), QStringLiteral("会员编号"), QStringLiteral("00012")));
    // A value that looks like SQL stays a value.
    QVERIFY(valueabsent(QStringLiteral("客户档案"), QStringLiteral("姓名"), QStringLiteral("' or '1'='1")));
}

void TestHelpers::plates()
{
    ENGINE_DB(db);
    // The plates go in unsorted, so the order compared below must come from fillplates itself. The
    // old entry put into the box has to be gone as well.
    for (const QString &plate : {QStringLiteral("京C3"), QStringLiteral("京A1"), QStringLiteral("京B2")})
        db.exec(QStringLiteral("insert into 车辆档案 (车牌号) values (?)"), {plate});
    QComboBox box;
    box.addItem(QStringLiteral("旧的"));
    fillplates(&box);
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    QCOMPARE(items, (QStringList{QStringLiteral("京A1"), QStringLiteral("京B2"), QStringLiteral("京C3")}));

    QVERIFY(setlistcarstatus({QStringLiteral(" 京A1 "), QStringLiteral("京C3")}, QStringLiteral("租出")).ok());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案 where 状态 = '租出'")).toLongLong(), 2);
    // The insert named no 状态, so 待租 is what a new car has before anything sets it.
    QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆档案 where 车牌号 = '京B2'")).toString(), QStringLiteral("待租"));
}

void TestHelpers::rentalCarStatus()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    // AB is a plate that contains both others. It must keep its status, which shows that the
    // contract's list is matched by whole plates and not by parts of the text.
    for (const QString &plate : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB")})
        db.exec(QStringLiteral("insert into 车辆档案 (车牌号) values (?)"), {plate});
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 车牌号) values ('2024050100001', 'A/B/')"));

    QVERIFY(setrentalcarstatus(QStringLiteral(" 2024050100001 "), QStringLiteral("租出")).ok());
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆档案 where 车牌号 = 'A'")).toString(), QStringLiteral("租出"));
    QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆档案 where 车牌号 = 'B'")).toString(), QStringLiteral("租出"));
    QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆档案 where 车牌号 = 'AB'")).toString(), QStringLiteral("待租"));

    // An unknown contract is reported through the returned Outcome, and the count below shows that
    // the cars already rented out stay as they were.
    const Outcome missing = setrentalcarstatus(QStringLiteral("2024050199999"), QStringLiteral("待租"));
    QVERIFY(!missing.ok());
    QCOMPARE(missing.message(), QStringLiteral("车辆状态更新失败!"));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案 where 状态 = '租出'")).toLongLong(), 2);
}

void TestHelpers::rentalRemark()
{
    ENGINE_DB(db);
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 车牌号) values ('2024050100001', 'A/')"));
    QCOMPARE(getrentalremark(QStringLiteral("2024050100001")), QString());
    // Contract number and remark are both trimmed on writing, and the number is trimmed again on
    // reading, as the trailing blank in the next line shows.
    QVERIFY(setrentalremark(QStringLiteral(" 2024050100001 "), QStringLiteral("  挂帐未付  ")));
    QCOMPARE(getrentalremark(QStringLiteral("2024050100001 ")), QStringLiteral("挂帐未付"));
    QCOMPARE(getrentalremark(QStringLiteral("2024050100002")), QString());
    // Another contract is untouched by a remark that finds no row.
    QVERIFY(setrentalremark(QStringLiteral("2024050100002"), QStringLiteral("x")));
    // The call above returns true although no contract matched, so its result does not tell
    // whether a row was written; the count does.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆出租 where 备注 = 'x'")).toLongLong(), 0);
}

// The combo box needs an application object, which this macro creates. The moc file is included
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
