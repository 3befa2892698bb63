#include "enginedb.h"
#include "onlinebookings.h"
#include "prelease.h"
#include "session.h"
#include "transaction.h"
#include "webapp.h"
#include "webserver.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace OnlineBookings;

// The booking page in a real browser (headless Chromium driven by Selenium, both Debian
// packages): the customer searches, is refused for a wrong check digit, requests and looks
// the request up; the counter confirms it through the core, and the look-up shows 已确认 with
// the booking's number. A refused request shows its reason. Screenshots at phone and desktop
// widths are left in the build folder.
class TestWebBrowser : public QObject
{
    Q_OBJECT

private slots:
    void requestConfirmedAtTheCounter_data() { EngineDb::addRows(); }
    void requestConfirmedAtTheCounter();
};

namespace {

// Runs a phase of the browser script while the server answers; its output, or a failure.
QString runBrowser(const QStringList &arguments, bool *ok)
{
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(python, QStringList{QStringLiteral(BROWSER_SCRIPT)} + arguments);
    // The event loop keeps turning, so that the server in this process answers the browser.
    QDeadlineTimer deadline(180000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(50);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    const QString output = QString::fromUtf8(process.readAll());
    *ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return output;
}

QString valueAfter(const QString &output, const QString &key)
{
    return QRegularExpression(QLatin1Char('^') + key + QStringLiteral("=(\\S+)$"), QRegularExpression::MultilineOption)
        .match(output)
        .captured(1);
}

} // namespace

void TestWebBrowser::requestConfirmedAtTheCounter()
{
    ENGINE_DB(db);
    const QList<QVariantList> vehicles{{QStringLiteral("京A1"), QStringLiteral("轿车"), QStringLiteral("帕萨特"), 300},
        {QStringLiteral("京A2"), QStringLiteral("轿车"), QStringLiteral("帕萨特"), 280},
        {QStringLiteral("京B1"), QStringLiteral("SUV"), QStringLiteral("途观"), 450}};
    for (const QVariantList &v : vehicles)
        db.exec(QStringLiteral(
                    "insert into 车辆档案 (车牌号, 车型, 车名, 日租价格, 租车押金, 状态) values (?, ?, ?, ?, 1000, '待租')"),
            v);

    WebApp app({});
    WebServer server(app);
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    QVERIFY(port != 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const QString shots = QStringLiteral(SHOTS_DIR) + QLatin1Char('/') + engine;
    const QDateTime start(QDate::currentDate().addDays(5), QTime(9, 30));

    bool ok = false;
    QString output = runBrowser({QStringLiteral("request"), base, timeText(start), timeText(start.addDays(3)), shots}, &ok);
    QVERIFY2(ok, qPrintable(output));
    const QString number = valueAfter(output, QStringLiteral("NUMBER"));
    QVERIFY2(!number.isEmpty(), qPrintable(output));
    // Only the good request was stored.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 网上预订")).toLongLong(), 1);

    // The counter: the customer by his identity number (added with the booking), a free
    // vehicle of the kind, and the booking stored with the request's confirmation.
    const Request request = OnlineBookings::request(number).value().value();
    QCOMPARE(request.remark, QStringLiteral("下午到店"));
    const Result<Renter> renter = renterFor(request);
    QVERIFY(renter.ok() && renter->toAdd);
    const QStringList plates = freePlates(request.start, request.end, request.type, request.vehicleName).value();
    QCOMPARE(plates.size(), 2);
    BookingInput booking;
    booking.newCustomer = renter->toAdd;
    booking.mode = QStringLiteral("日租");
    booking.start = request.start;
    booking.end = request.end;
    booking.registerDate = QDate::currentDate();
    booking.operatorName = Session::operatorName();
    booking.plates = {plates.first()};
    BookingStore store;
    store.also
        = [&](Transaction &t, const QString &bookingNumber) { markConfirmed(t, number, bookingNumber, Session::operatorName()); };
    const Result<QString> booked = store.bookvehicles(booking);
    QVERIFY2(booked.ok(), qPrintable(booked.message()));

    output = runBrowser(
        {QStringLiteral("lookup"), base, number, QStringLiteral("13712345678"), confirmedState(), booked.value(), shots}, &ok);
    QVERIFY2(ok, qPrintable(output));
    QCOMPARE(valueAfter(output, QStringLiteral("STATE")), confirmedState());

    // A refused request shows its reason.
    RequestInput other;
    other.name = QStringLiteral("钱七");
    other.mobile = QStringLiteral("13612345678");
    other.idNumber = QStringLiteral("11010519491231002X");
    other.type = QStringLiteral("SUV");
    other.vehicleName = QStringLiteral("途观");
    other.start = start;
    other.end = start.addDays(1);
    const QString refusedNumber = submit(other).value();
    QVERIFY(refuse(refusedNumber, QStringLiteral("当天车辆检修"), Session::operatorName()).ok());
    output = runBrowser(
        {QStringLiteral("lookup"), base, refusedNumber, other.mobile, refusedState(), QStringLiteral("当天车辆检修"), shots},
        &ok);
    QVERIFY2(ok, qPrintable(output));
}

QTEST_MAIN(TestWebBrowser)
#include "tst_webbrowser.moc"
