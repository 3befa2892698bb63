/*
 * Exercises deposit handling against a real database on each engine: refunding, deducting, the
 * limits of a deduction and the amount proposed from a contract's violations. Each test opens its
 * database through ENGINE_DB and seeds it with twoDeposits, which supplies the contracts first and
 * second. It then calls ViolationDeposits and reads the deposit row back with depositValue, so the
 * stored columns are checked as well as the returned message. The order within processedOnce
 * matters, because its later calls rely on deposits closed by the earlier ones.
 */
#include "bookingsrows.h"
#include "depositrows.h"
#include "violationdeposits.h"

#include <QTest>

class TestDeposits : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs the test once
    // for each row added there.
    void processedOnce_data() { EngineDb::addRows(); }
    void processedOnce();
    void deductionLimits_data();
    void deductionLimits();
    void deductionProposal_data();
    void deductionProposal();
};

void TestDeposits::processedOnce()
{
    ENGINE_DB(db);
    twoDeposits(db);
    // The lists are compared in order, so second has to be listed before first.
    QCOMPARE(ViolationDeposits::openDepositNumbers().value(), (QStringList{second, first}));

    // A refund closes the deposit with a deduction of 0 and stores the date passed in, not
    // today's.
    QVERIFY(ViolationDeposits::refunddeposit(first, QDate(2024, 6, 1)).ok());
    QVERIFY(SqlRead::yes(depositValue(db, QStringLiteral("已处理"), first)));
    QCOMPARE(depositValue(db, QStringLiteral("扣除金额"), first).toDouble(), 0.0);
    QCOMPARE(SqlRead::date(depositValue(db, QStringLiteral("处理日期"), first)), QDate(2024, 6, 1));
    QCOMPARE(ViolationDeposits::openDepositNumbers().value(), QStringList{second});

    // A refunded deposit is not deducted or refunded again.
    QCOMPARE(ViolationDeposits::deductdeposit(first, QDate(2024, 6, 2), Money::fromDouble(100), QStringLiteral("超速")).message(),
        ViolationDeposits::processedText());
    QCOMPARE(ViolationDeposits::refunddeposit(first, QDate(2024, 6, 2)).message(), ViolationDeposits::processedText());
    // The refused calls carried 100 and 2 June. If either had written before checking the
    // processed mark, the amount or the date would differ here.
    QCOMPARE(depositValue(db, QStringLiteral("扣除金额"), first).toDouble(), 0.0);
    QCOMPARE(SqlRead::date(depositValue(db, QStringLiteral("处理日期"), first)), QDate(2024, 6, 1));

    QVERIFY(ViolationDeposits::deductdeposit(second, QDate(2024, 6, 3), Money::fromDouble(200), QStringLiteral("闯红灯")).ok());
    QCOMPARE(depositValue(db, QStringLiteral("扣除金额"), second).toDouble(), 200.0);
    QCOMPARE(depositValue(db, QStringLiteral("扣除原因"), second).toString(), QStringLiteral("闯红灯"));
    QVERIFY(SqlRead::yes(depositValue(db, QStringLiteral("已处理"), second)));
    // This repeat has another amount and an empty reason, so the reason read below would be blank
    // if the refused call had stored anything.
    QCOMPARE(ViolationDeposits::deductdeposit(second, QDate(2024, 6, 4), Money::fromDouble(50), {}).message(),
        ViolationDeposits::processedText());
    QCOMPARE(depositValue(db, QStringLiteral("扣除原因"), second).toString(), QStringLiteral("闯红灯"));
    QCOMPARE(ViolationDeposits::refunddeposit(QStringLiteral("2099010100001"), QDate::currentDate()).message(),
        ViolationDeposits::notFoundText());
}

// The rows sit on both sides of the limits of a 500 deposit: 500.00 is taken and 500.01 refused,
// 0.5 is taken and 0 refused.
void TestDeposits::deductionLimits_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("refusal");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toLatin1();
        QTest::newRow(e + " all of it") << engine << 500.0 << QString();
        QTest::newRow(e + " a part") << engine << 0.5 << QString();
        QTest::newRow(e + " beyond") << engine << 500.01 << ViolationDeposits::deductionTooHighText();
        QTest::newRow(e + " nothing") << engine << 0.0 << QStringLiteral("扣除状态下,金额不能为0!");
    }
}

void TestDeposits::deductionLimits()
{
    ENGINE_DB(db);
    QFETCH(double, amount);
    QFETCH(QString, refusal);
    twoDeposits(db);
    // A call that succeeds has an empty message, so one comparison covers the accepted and the
    // refused rows.
    QCOMPARE(ViolationDeposits::deductdeposit(first, QDate::currentDate(), Money::fromDouble(amount), {}).message(), refusal);
    QCOMPARE(SqlRead::yes(depositValue(db, QStringLiteral("已处理"), first)), refusal.isEmpty());
    // A refused deduction leaves the stored amount at 0, not at the amount that was tried.
    QCOMPARE(depositValue(db, QStringLiteral("扣除金额"), first).toDouble(), refusal.isEmpty() ? amount : 0.0);
}

void TestDeposits::deductionProposal_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QList<double>>("fines");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<double>("amount"); // -1: nothing proposed
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("reason");
    // Each violation contributes its time and place, joined by a full-width semicolon in order of
    // time.
    const QString both = QStringLiteral("2025-06-01 10:01 长安街；2025-06-02 10:02 三环路");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toLatin1();
        // An outcome of 未处理 counts as open just like an empty one, so both fines are summed: 150 +
        // 100.5 = 250.5.
        QTest::newRow(e + " below the deposit") << engine << QList<double>{150, 100.5} << QStringList{QString(), QStringLiteral("未处理")}
                                                << 250.5 << 250.5 << both;
        QTest::newRow(e + " equal to the deposit") << engine << QList<double>{300, 200} << QStringList{QString(), QString()} << 500.0
                                                   << 500.0 << both;
        // The fines come to 700 but the deposit holds 500, so the amount is cut to 500 while the
        // total stays 700.
        QTest::newRow(e + " above the deposit") << engine << QList<double>{400, 300} << QStringList{QString(), QString()} << 500.0
                                                << 700.0 << both;
        // The paid fine of 150 drops out of the amount, the total and the reason alike.
        QTest::newRow(e + " one already dealt with") << engine << QList<double>{150, 100} << QStringList{QStringLiteral("已缴纳"), QString()}
                                                     << 100.0 << 100.0 << QStringLiteral("2025-06-02 10:02 三环路");
        QTest::newRow(e + " all dealt with") << engine << QList<double>{150} << QStringList{QStringLiteral("已处理")} << -1.0 << 0.0
                                             << QString();
        QTest::newRow(e + " no violation") << engine << QList<double>{} << QStringList{} << -1.0 << 0.0 << QString();
    }
}

void TestDeposits::deductionProposal()
{
    ENGINE_DB(db);
    QFETCH(QList<double>, fines);
    QFETCH(QStringList, outcomes);
    QFETCH(double, amount);
    QFETCH(double, total);
    QFETCH(QString, reason);
    twoDeposits(db);
    const QStringList places{QStringLiteral("长安街"), QStringLiteral("三环路")};
    for (int i = 0; i < fines.size(); ++i)
        addViolation(db, first, i + 1, fines.at(i), outcomes.at(i), places.at(i));
    // The other contract's violation is not this deposit's.
    addViolation(db, second, 9, 80, QString(), QStringLiteral("二环路"));
    const Result<std::optional<DeductionProposal>> proposal = ViolationDeposits::deductionproposal(first);
    QVERIFY2(proposal.ok(), qPrintable(proposal.cause()));
    // Having nothing to propose is a successful result holding an empty optional, not an error;
    // the rows mark it with -1.
    QCOMPARE(proposal.value().has_value(), amount >= 0);
    // The checks below dereference the optional, so the rows without a proposal must stop here.
    if (!proposal.value())
        return;
    QCOMPARE(proposal.value()->amount.toDouble(), amount);
    QCOMPARE(proposal.value()->fines.toDouble(), total);
    // Strictly greater: fines of 500 against a deposit of 500 are not capped, fines of 700 are.
    QCOMPARE(proposal.value()->capped(), total > amount);
    QCOMPARE(proposal.value()->reason, reason);
    // What is proposed is accepted as it stands.
    QVERIFY(ViolationDeposits::deductdeposit(first, QDate::currentDate(), proposal.value()->amount, proposal.value()->reason).ok());
    QCOMPARE(depositValue(db, QStringLiteral("扣除原因"), first).toString(), reason);
}

// QTEST_MAIN supplies main(). The moc output is included below because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_MAIN(TestDeposits)
#include "tst_deposits.moc"
