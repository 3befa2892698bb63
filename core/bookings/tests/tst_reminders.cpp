/*
 * Checks which vehicles count as due for inspection and what confirming an inspection writes to
 * 车辆档案. Both tests add vehicles with chosen dates, ask inspectionduecheck() for the count and
 * dueInspections() for the rows, and expect the two to agree. The confirming test passes those
 * rows back with new dates filled in.
 */
#include "vehiclecheckrows.h"
#include "leasingrows.h"
#include "reminders.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QTest>

class TestReminders : public QObject
{
    Q_OBJECT

private slots:
    void inspectionDueBoundaries_data();
    void inspectionDueBoundaries();
    void confirmWritesDueAndNextDates_data() { EngineDb::addRows(); }
    void confirmWritesDueAndNextDates();
};

void TestReminders::inspectionDueBoundaries_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("std");
    // A vehicle is due when its next inspection is at most "std" days away: with 5, day 5 counts
    // and day 6 does not. Past dates stay due.
    QTest::addColumn<int>("daysAhead"); // the next inspection, counted from today; 999: none
    QTest::addColumn<bool>("due");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8() + ' ';
        QTest::newRow(e + "STD 0, today") << engine << 0 << 0 << true;
        QTest::newRow(e + "STD 0, past") << engine << 0 << -30 << true;
        QTest::newRow(e + "STD 0, tomorrow") << engine << 0 << 1 << false;
        QTest::newRow(e + "STD 5, in five days") << engine << 5 << 5 << true;
        QTest::newRow(e + "STD 5, in six days") << engine << 5 << 6 << false;
        QTest::newRow(e + "no next date") << engine << 5 << 999 << false;
    }
}

void TestReminders::inspectionDueBoundaries()
{
    ENGINE_DB(db);
    QFETCH(int, std);
    QFETCH(int, daysAhead);
    QFETCH(bool, due);
    // 999 is turned into a null date, which must never count as due.
    addInspected(db, QStringLiteral("京C30001"), QVariant(), daysAhead == 999 ? QVariant() : QVariant(today.addDays(daysAhead)));
    const Result<qlonglong> count = inspectionduecheck(std, today);
    QVERIFY(count.ok());
    QCOMPARE(count.value(), due ? 1 : 0);
    const Result<QList<InspectionRow>> rows = dueInspections(std, today);
    QCOMPARE(rows.value().size(), due ? 1 : 0);
}

void TestReminders::confirmWritesDueAndNextDates()
{
    ENGINE_DB(db);
    grantVehicleRight(true);
    const QDate due = today.addDays(-10);
    addInspected(db, QStringLiteral("京C30001"), QDate(2025, 1, 1), due);
    addInspected(db, QStringLiteral("京C30002"), QVariant(), due);
    const QList<InspectionRow> rows = dueInspections(0, today).value();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).last, QDate());

    // A row without its next date refuses them all.
    QList<InspectionRow> ticked = rows;
    // Only the first of the two rows gets a date; the second keeps an invalid one.
    ticked[0].next = today.addYears(1);
    const Outcome refused = confirminspections(ticked);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.message(), ReminderText::needNextDate());
    // The complete row must not be written either, so all rows are checked before the first
    // update.
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 下次验车 from 车辆档案 where 车牌号 = '京C30001'"))), due);

    ticked.removeLast();
    QVERIFY(confirminspections(ticked).ok());
    // The former due date, not the day of confirming, becomes the last inspection.
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 上次验车 from 车辆档案 where 车牌号 = '京C30001'"))), due);
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 下次验车 from 车辆档案 where 车牌号 = '京C30001'"))),
             today.addYears(1));
    QVERIFY(db.scalar(QStringLiteral("select 上次验车 from 车辆档案 where 车牌号 = '京C30002'")).isNull());
    // 京C30001 has moved a year ahead; 京C30002, left out of the confirmation, is the one still due.
    QCOMPARE(inspectionduecheck(0, today).value(), 1);
}

QTEST_MAIN(TestReminders)
#include "tst_reminders.moc"
