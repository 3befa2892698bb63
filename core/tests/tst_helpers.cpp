/*
 * Checks the helpers for amounts in words, hours between two times, plate lists, display width and
 * contract remarks. Qt Test runs each slot ending in _data before its namesake and then calls the
 * namesake once per row, with QFETCH reading the columns by name. The text and time helpers work
 * on literal rows alone. The remark test takes its rows from EngineDb::addRows and opens a
 * database, because it writes through the helper and reads the table back.
 */
#include "enginedb.h"
#include "helpers.h"
#include "rentals.h"

#include <QTest>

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
    void rentalRemark_data() { EngineDb::addRows(); }
    void rentalRemark();
};

// Zeros keep their place word instead of being merged: 1005 reads 壹仟零佰零拾伍圆. After 圆 the decimals
// take 角, 分 and 厘 in turn, and digits past the third follow bare, so 12.34567 ends in 伍厘陆柒.
void TestHelpers::capitalamount_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    QTest::newRow("decimals") << 123.45 << QStringLiteral("壹佰贰拾叁圆肆角伍分");
    QTest::newRow("hundred keeps its zeros") << 100.0 << QStringLiteral("壹佰零拾零圆");
    QTest::newRow("inner zeros") << 1005.0 << QStringLiteral("壹仟零佰零拾伍圆");
    QTest::newRow("half") << 0.5 << QStringLiteral("零圆伍角");
    QTest::newRow("ten thousands") << 20000.0 << QStringLiteral("贰万零仟零佰零拾零圆");
    QTest::newRow("zero") << 0.0 << QStringLiteral("零圆");
    QTest::newRow("ten point one") << 10.1 << QStringLiteral("壹拾零圆壹角");
    QTest::newRow("third decimal") << 1.005 << QStringLiteral("壹圆零角零分伍厘");
    QTest::newRow("fourth decimal has no word") << 1.0005 << QStringLiteral("壹圆零角零分零厘伍");
    QTest::newRow("digits beyond the thousandths") << 12.34567 << QStringLiteral("壹拾贰圆叁角肆分伍厘陆柒");
    QTest::newRow("short form") << 1234.5 << QStringLiteral("壹仟贰佰叁拾肆圆伍角");
    QTest::newRow("hundredths") << 0.05 << QStringLiteral("零圆零角伍分");
    // In binary the sum is 0.30000000000000004. Cut to fifteen significant digits it is 0.3, so
    // just 叁角 may follow; printing more digits would add a tail of zeros and a 4.
    QTest::newRow("fifteen significant digits") << 0.1 + 0.2 << QStringLiteral("零圆叁角");
    QTest::newRow("hundred million") << 100000000.0 << QStringLiteral("壹亿零仟零佰零拾零万零仟零佰零拾零圆");
    // Thirteen digits, 1 2345 6789 0123: the leading 1 has no place word of its own and takes 仟,
    // the same word as the 2 after it.
    QTest::newRow("beyond the table takes the word before")
        << 1234567890123.0 << QStringLiteral("壹仟贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零仟壹佰贰拾叁圆");
    QTest::newRow("tiny amount") << 0.00001 << QStringLiteral("零圆零角零分零厘零壹");
    QTest::newRow("negative") << -5.0 << QStringLiteral("负伍圆");
}

void TestHelpers::capitalamount()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    // The leading :: picks the free function; the bare name would find this slot, which takes no
    // argument.
    QCOMPARE(::capitalamount(amount), words);
}

void TestHelpers::hoursbetween_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<double>("hours");
    const QDate day(2024, 5, 1);
    QTest::newRow("same day") << QDateTime(day, QTime(8, 0)) << QDateTime(day, QTime(20, 30)) << 12.5;
    // The order of the two times doesn't matter: the result is the distance, not a negative
    // number.
    QTest::newRow("swapped") << QDateTime(day, QTime(20, 30)) << QDateTime(day, QTime(8, 0)) << 12.5;
    QTest::newRow("over days") << QDateTime(day, QTime(10, 0)) << QDateTime(day.addDays(2), QTime(10, 15)) << 48.25;
    QTest::newRow("no rounding") << QDateTime(day, QTime(10, 0)) << QDateTime(day, QTime(10, 20)) << 1.0 / 3.0;
    QTest::newRow("equal") << QDateTime(day, QTime(9, 0)) << QDateTime(day, QTime(9, 0)) << 0.0;
    // 2024 is a leap year, so 29 February lies between and the span is two days, 48 hours.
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

// "joined" is the stored form, with a slash after each entry; "shown" drops the last slash. Input
// may lack the closing slash or carry blanks, and join still gives the stored form.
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
    QTest::newRow("without slash") << QStringLiteral("京B1") << QStringList{QStringLiteral("京B1")} << QStringLiteral("京B1/")
                                   << QStringLiteral("京B1");
    QTest::newRow("blanks trimmed") << QStringLiteral(" A / B/") << QStringList{QStringLiteral("A"), QStringLiteral("B")}
                                    << QStringLiteral("A/B/") << QStringLiteral("A/B");
    QTest::newRow("names") << QStringLiteral("王师傅/") << QStringList{QStringLiteral("王师傅")} << QStringLiteral("王师傅/")
                           << QStringLiteral("王师傅");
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
    // 京 counts 2 and the six ASCII characters 1 each, which makes 8.
    QCOMPARE(displayWidth(QStringLiteral("京A12345")), 8);
    QCOMPARE(displayWidth(QStringLiteral("客户，编号")), 10);
}

void TestHelpers::rentalRemark()
{
    ENGINE_DB(db);
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 车牌号) values ('2024050100001', 'A/')"));
    QCOMPARE(getrentalremark(QStringLiteral("2024050100001")), QString());
    // Number and remark are both padded here: the padded number must still find the row, and the
    // remark must be stored without its blanks.
    QVERIFY(setrentalremark(QStringLiteral(" 2024050100001 "), QStringLiteral("  挂帐未付  ")));
    QCOMPARE(getrentalremark(QStringLiteral("2024050100001 ")), QStringLiteral("挂帐未付"));
    // An unknown contract reads as an empty remark, just like a contract without one, so callers
    // can't tell the two apart.
    QCOMPARE(getrentalremark(QStringLiteral("2024050100002")), QString());
    // Another contract is untouched by a remark that finds no row.
    QVERIFY(setrentalremark(QStringLiteral("2024050100002"), QStringLiteral("x")));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆出租 where 备注 = 'x'")).toLongLong(), 0);
}

QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
