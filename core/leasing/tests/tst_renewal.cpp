/*
 * Tries to renew a daily rental that must not be renewed and checks both the message and the
 * stored row. Each data row combines a database engine with a rental state and a new return date;
 * the test stores one rental in that state and attempts the renewal.
 */
#include "leasingrows.h"
#include "renewal.h"
#include "renewalrows.h"

#include <QSqlQuery>
#include <QTest>

class TestRenewal : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
};

void TestRenewal::refusals_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QDateTime>("newEnd");
    QTest::addColumn<QString>("message");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        // The open state is used here, so only the earlier date can cause the refusal.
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
    // A refused renewal leaves the agreed return and the 600 as they were.
    QCOMPARE(stored(db), qMakePair(agreedEnd, 600.0));
    QCOMPARE(Renewal::renewrental(QStringLiteral("2099010100001"), renewedEnd, Money()).message(), Renewal::notFoundText());
}

QTEST_MAIN(TestRenewal)
#include "tst_renewal.moc"
