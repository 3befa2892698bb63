#include "leasingrows.h"
#include "renewal.h"

#include <QSqlQuery>
#include <QTest>

class TestRenewal : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
};

namespace {

const QString contract = QStringLiteral("2024042800001");
const QDateTime start(QDate(2024, 4, 28), QTime(10, 0));
const QDateTime agreedEnd(QDate(2024, 5, 1), QTime(10, 0));
const QDateTime renewedEnd(QDate(2024, 5, 3), QTime(16, 0));

// A 日租 rental of one vehicle at 200 a day, agreed to return on 2024-05-01 10:00.
void dailyRental(const EngineDb &db, const QString &state = QStringLiteral("未结算"))
{
    addVehicle(db, TestVehicle(QStringLiteral("京R1")).withDaily(200).withStatus(QStringLiteral("租出")));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addRental(db, contract, QStringLiteral("00001"), QStringLiteral("京R1/"), start, agreedEnd, 600, 500, state);
}

QPair<QDateTime, double> stored(const EngineDb &db)
{
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("select 还车时间, 租金总计 from 车辆出租 where 合同号 = ?"));
    q.addBindValue(contract);
    if (!q.exec() || !q.next())
        return {};
    return {SqlRead::dateTime(q.value(0)), q.value(1).toDouble()};
}

} // namespace

void TestRenewal::refusals_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QDateTime>("newEnd");
    QTest::addColumn<QString>("message");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        QTest::newRow(e + " a day before the agreed return") << engine << QStringLiteral("未结算") << agreedEnd.addDays(-1)
                                                             << Renewal::earlyText();
        QTest::newRow(e + " settled") << engine << QStringLiteral("已结算") << renewedEnd << Renewal::settledText();
        QTest::newRow(e + " returned on account") << engine << QStringLiteral("挂帐") << renewedEnd << Renewal::onAccountText();
    }
}

void TestRenewal::refusals()
{
    ENGINE_DB(db);
    QFETCH(QString, state);
    QFETCH(QDateTime, newEnd);
    QFETCH(QString, message);
    dailyRental(db, state);
    QCOMPARE(Renewal::renewrental(contract, newEnd, Money::fromDouble(200)).message(), message);
    QCOMPARE(stored(db), qMakePair(agreedEnd, 600.0));
    QCOMPARE(Renewal::renewrental(QStringLiteral("2099010100001"), renewedEnd, Money()).message(), Renewal::notFoundText());
}

QTEST_MAIN(TestRenewal)
#include "tst_renewal.moc"
