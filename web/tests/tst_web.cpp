/*
 * Tests the booking page, mostly by handing WebRequest values straight to WebApp::handle, and once
 * over real HTTP through WebServer. The helpers build requests, and Client fetches a form first so
 * that its posts carry a matching token and cookie. Tests that store something count the rows of
 * the request table afterwards, so a refusal has to leave no trace as well as give the right
 * status. Time is moved by replacing the clock of the WebApp, never by waiting.
 */
#include "enginedb.h"
#include "onlinebookings.h"
#include "session.h"
#include "webapp.h"
#include "webserver.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

using namespace OnlineBookings;

// Qt Test calls each _data slot before the test of the same name and runs that test once per row.
// The flood test has no rows because it works on a RateLimiter alone, without a database.
class TestWeb : public QObject
{
    Q_OBJECT

private slots:
    void everyAnswerForbidsFramingAndSniffing_data() { EngineDb::addRows(); }
    void everyAnswerForbidsFramingAndSniffing();
    void searchShowsKindsAndRatesOnly_data() { EngineDb::addRows(); }
    void searchShowsKindsAndRatesOnly();
    void hostileFieldsStoreNothing_data();
    void hostileFieldsStoreNothing();
    void tokenIsRequired_data();
    void tokenIsRequired();
    void requestsAndLookUpsAreLimited_data() { EngineDb::addRows(); }
    void requestsAndLookUpsAreLimited();
    void floodOfAddressesStaysBounded();
    void databaseFaultIsNotShown_data() { EngineDb::addRows(); }
    void databaseFaultIsNotShown();
    void requestAndLookUpOverHttp_data() { EngineDb::addRows(); }
    void requestAndLookUpOverHttp();
};

namespace {

// Taken once at program start and shared by the tests. Three days ahead keeps the period in the
// future whatever the time of day.
const QDateTime start(QDate::currentDate().addDays(3), QTime(10, 0));

// Two vehicles of different type and name, so that a test can book one and still expect the other
// to be offered.
void addVehicles(const EngineDb &db)
{
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 车型, 车名, 日租价格, 状态) values (?, ?, ?, ?, ?)"),
        {QStringLiteral("京A1"), QStringLiteral("轿车"), QStringLiteral("帕萨特"), 300, QStringLiteral("待租")});
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 车型, 车名, 日租价格, 状态) values (?, ?, ?, ?, ?)"),
        {QStringLiteral("京A2"), QStringLiteral("SUV"), QStringLiteral("途观"), 450, QStringLiteral("待租")});
}

// A complete, acceptable request for the first vehicle. The token has to stay the first entry:
// tokenIsRequired leaves it out with mid(1).
QList<std::pair<QString, QString>> requestFields(const QString &token)
{
    return {{QStringLiteral("csrf"), token}, {QStringLiteral("start"), timeText(start)},
        {QStringLiteral("end"), timeText(start.addDays(2))}, {QStringLiteral("type"), QStringLiteral("轿车")},
        {QStringLiteral("model"), QStringLiteral("帕萨特")}, {QStringLiteral("name"), QStringLiteral("李四")},
        {QStringLiteral("mobile"), QStringLiteral("13912345678")}, {QStringLiteral("idno"), QStringLiteral("110101199003074477")},
        {QStringLiteral("remark"), QStringLiteral("无")}};
}

// Every request built here comes from the same address, so the rate limits count them together
// unless a test changes the address.
WebRequest get(const QString &path, const QByteArray &query = {}, const QByteArray &cookie = {})
{
    WebRequest r;
    r.method = "GET";
    r.path = path;
    r.query = query;
    r.cookie = cookie;
    r.address = QStringLiteral("203.0.113.7");
    return r;
}

// Starts from get() to share its address, then sets the content type that WebApp::readPost insists
// on.
WebRequest post(const QString &path, const QList<std::pair<QString, QString>> &fields, const QByteArray &cookie)
{
    WebRequest r = get(path, {}, cookie);
    r.method = "POST";
    r.contentType = "application/x-www-form-urlencoded";
    r.body = encodeForm(fields);
    return r;
}

// The token a form page hands out, and the cookie that goes with it.
QString tokenOf(const WebAnswer &answer)
{
    return QRegularExpression(QStringLiteral("name=\"csrf\" value=\"([^\"]+)\""))
        .match(QString::fromUtf8(answer.body))
        .captured(1);
}
// Keeps only the name=value part before the first semicolon, as a browser does when it sends the
// cookie back without its attributes.
QByteArray cookieOf(const WebAnswer &answer) { return answer.header("Set-Cookie").split(';').first(); }

// A visitor with a form open. The constructor sends no cookie, so the app issues a fresh token,
// and the form field and the cookie hold the same value. The app is held by reference and has to
// outlive the client.
struct Client
{
    WebApp &app;
    QString token;
    QByteArray cookie;

    explicit Client(WebApp &a) : app(a)
    {
        const WebAnswer form = app.handle(get(QStringLiteral("/lookup")));
        token = tokenOf(form);
        cookie = cookieOf(form);
    }
    WebAnswer send(const QString &path, const QList<std::pair<QString, QString>> &fields)
    {
        return app.handle(post(path, fields, cookie));
    }
    WebAnswer request(const QList<std::pair<QString, QString>> &fields) { return send(QStringLiteral("/request"), fields); }
};

// Gives an empty string when the page shows no twelve-digit number, as on a refusal.
QString numberIn(const WebAnswer &answer)
{
    return QRegularExpression(QStringLiteral("id=\"requestNumber\">([0-9]{12})<"))
        .match(QString::fromUtf8(answer.body))
        .captured(1);
}

qlonglong requestRows(const EngineDb &db) { return db.scalar(QStringLiteral("select count(*) from 网上预订")).toLongLong(); }

} // namespace

// Collects one answer from each kind of path through the app: pages, a search with an unreadable
// time, the style sheet, an unknown path, a refused token and a stored request. The headers are
// added in WebApp::handle after dispatching, so a branch that returned early would still have to
// show them here.
void TestWeb::everyAnswerForbidsFramingAndSniffing()
{
    ENGINE_DB(db);
    addVehicles(db);
    WebApp app({});
    Client client(app);
    const QList<WebAnswer> answers{
        app.handle(get(QStringLiteral("/"))),
        app.handle(get(QStringLiteral("/"), "start=x")),
        app.handle(get(QStringLiteral("/style.css"))),
        app.handle(get(QStringLiteral("/admin"))),
        app.handle(get(QStringLiteral("/lookup"))),
        client.request(requestFields(QStringLiteral("wrong"))),
        client.request(requestFields(client.token)),
    };
    for (const WebAnswer &a : answers) {
        QCOMPARE(a.header("X-Frame-Options"), QByteArray("DENY"));
        QCOMPARE(a.header("X-Content-Type-Options"), QByteArray("nosniff"));
        QVERIFY(a.header("Content-Security-Policy").contains("frame-ancestors 'none'"));
    }
    // The positions follow the list above: 3 is /admin, 6 is the request with the client's own
    // token. Reordering the list breaks these two checks.
    QCOMPARE(answers.at(3).status, 404);
    QCOMPARE(answers.at(6).status, 200);
    // The token cookie is out of reach of scripts and of other sites.
    QVERIFY(app.handle(get(QStringLiteral("/lookup"))).header("Set-Cookie").contains("HttpOnly; SameSite=Strict"));
}

// Books the SUV for the first day and searches for two days from the same start, so the overlap is
// only partial and must still take the vehicle out of the result.
void TestWeb::searchShowsKindsAndRatesOnly()
{
    ENGINE_DB(db);
    addVehicles(db);
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values ('00001', '王秘密')"));
    // The booking is written to two tables under one contract number, with the plate followed by a
    // slash here and bare in the second insert.
    db.exec(
        QStringLiteral("insert into 车辆预租 (合同号, 客户编号, 车牌号, 客户类型, 租车时间, 还车时间) values (?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("2027010100001"), QStringLiteral("00001"), QStringLiteral("京A2/"), QStringLiteral("普通"),
            Session::bast().dateTimeValue(start), Session::bast().dateTimeValue(start.addDays(1))});
    db.exec(QStringLiteral("insert into 预租车辆 (合同号, 车牌号) values ('2027010100001', '京A2')"));
    WebApp app({});
    const QByteArray query
        = encodeForm({{QStringLiteral("start"), timeText(start)}, {QStringLiteral("end"), timeText(start.addDays(2))}});
    const WebAnswer answer = app.handle(get(QStringLiteral("/"), query));
    const QString page = QString::fromUtf8(answer.body);
    QCOMPARE(answer.status, 200);
    QVERIFY(page.contains(QStringLiteral("帕萨特")));
    // The rate was stored as the integer 300; the page prints it with two decimals.
    QVERIFY(page.contains(QStringLiteral("300.00 元/天")));
    // The booked SUV is not offered, and nothing of its booking shows.
    QVERIFY(!page.contains(QStringLiteral("途观")));
    // Plates, the customer's name and the contract number all exist in the database at this point,
    // so finding one of them would mean that the page gives away more than types, names, counts
    // and rates.
    for (const QString &secret :
        {QStringLiteral("京A1"), QStringLiteral("京A2"), QStringLiteral("王秘密"), QStringLiteral("2027010100001")})
        QVERIFY2(!page.contains(secret), qPrintable(secret));
}

// Crosses two engines, eight fields and four payloads. That makes 64 combinations, less the empty
// remark on each engine, so 62 rows.
void TestWeb::hostileFieldsStoreNothing_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    const QStringList fields{QStringLiteral("name"), QStringLiteral("mobile"), QStringLiteral("idno"), QStringLiteral("type"),
        QStringLiteral("model"), QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("remark")};
    const QList<std::pair<QString, QString>> payloads{
        {QStringLiteral("SQL"), QStringLiteral("x'); DELETE FROM 网上预订; --")},
        {QStringLiteral("HTML"), QStringLiteral("<img src=x onerror=alert(1)>")},
        {QStringLiteral("oversize"), QString(1000, QLatin1Char('9'))},
        {QStringLiteral("empty"), QString()},
    };
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (const QString &field : fields)
            for (const auto &[kind, value] : payloads) {
                if (kind == QLatin1String("empty") && field == QLatin1String("remark"))
                    continue; // the one optional field
                QTest::addRow("%s %s %s", qPrintable(engine), qPrintable(field), qPrintable(kind)) << engine << field << value;
            }
}

// Spoils exactly one field of an otherwise good request, so the refusal can only come from that
// field.
void TestWeb::hostileFieldsStoreNothing()
{
    ENGINE_DB(db);
    addVehicles(db);
    QFETCH(QString, field);
    QFETCH(QString, value);
    WebApp app({});
    Client client(app);
    QList<std::pair<QString, QString>> fields = requestFields(client.token);
    // The binding is by reference, so the assignment changes the list itself.
    for (auto &[name, v] : fields)
        if (name == field)
            v = value;
    const WebAnswer answer = client.request(fields);
    const QString page = QString::fromUtf8(answer.body);
    // A status of 500 or above would mean that the value got past the checks and failed further
    // in, so only the 4xx range counts as a refusal.
    QVERIFY2(answer.status >= 400 && answer.status < 500, qPrintable(QString::number(answer.status)));
    QVERIFY(page.contains(QStringLiteral("id=\"message\"")));
    QVERIFY(!page.contains(QStringLiteral("<img")));
    // Stricter than escaping: the submitted text must not be echoed at all, in upper or lower
    // case.
    QVERIFY(!page.contains(QStringLiteral("DELETE"), Qt::CaseInsensitive));
    QCOMPARE(requestRows(db), 0);
}

// Six faults on two engines give twelve rows. Each fault name is matched by a branch in the test,
// and the last one falls to the final else.
void TestWeb::tokenIsRequired_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("fault");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (const char *fault : {"missing", "forged", "other cookie", "no cookie", "expired", "not a form"})
            QTest::addRow("%s %s", qPrintable(engine), fault) << engine << QString::fromLatin1(fault);
}

void TestWeb::tokenIsRequired()
{
    ENGINE_DB(db);
    addVehicles(db);
    QFETCH(QString, fault);
    QDateTime clock = QDateTime::currentDateTime();
    WebApp app({});
    // The lambda holds the local clock by reference, so changing that variable moves the time of
    // the app. It is set before the clients are made, so that their tokens are stamped from the
    // same clock.
    app.clock = [&clock] { return clock; };
    Client client(app);
    Client other(app);
    QList<std::pair<QString, QString>> fields = requestFields(client.token);
    // The request is good at first; each branch below then spoils one thing about it.
    WebRequest r = post(QStringLiteral("/request"), fields, client.cookie);
    // Four of the faults end in the token check of readPost. A forged token has its first ten
    // characters replaced, which lie in the random part, so its signature no longer fits. With the
    // cookie of the other client both values are validly signed but differ. Three hours exceed the
    // two-hour lifetime. The multipart type is refused earlier, by its content type.
    if (fault == QLatin1String("missing"))
        r.body = encodeForm(fields.mid(1));
    else if (fault == QLatin1String("forged"))
        r.body.replace(client.token.left(10).toLatin1(), "AAAAAAAAAA");
    else if (fault == QLatin1String("other cookie"))
        r.cookie = other.cookie;
    else if (fault == QLatin1String("no cookie"))
        r.cookie.clear();
    else if (fault == QLatin1String("expired"))
        clock = clock.addSecs(3 * 3600);
    else
        r.contentType = "multipart/form-data";
    const WebAnswer answer = app.handle(r);
    // 415 belongs to the row with the wrong content type, 403 to the others.
    QVERIFY2(answer.status == 403 || answer.status == 415, qPrintable(QString::number(answer.status)));
    QCOMPARE(requestRows(db), 0);
    // The same client with its own token is served.
    if (fault != QLatin1String("expired")) {
        QCOMPARE(client.request(fields).status, 200);
        QCOMPARE(requestRows(db), 1);
    }
}

// Uses small limits, three requests and four look-ups an hour, and checks them one after the
// other. The two are counted apart, so using up the requests leaves the look-ups untouched.
void TestWeb::requestsAndLookUpsAreLimited()
{
    ENGINE_DB(db);
    addVehicles(db);
    WebApp::Settings settings;
    settings.requestsPerHour = 3;
    settings.lookupsPerHour = 4;
    QDateTime clock = QDateTime::currentDateTime();
    WebApp app(settings);
    app.clock = [&clock] { return clock; };
    Client client(app);
    QString number;
    for (int i = 0; i < 3; ++i) {
        const WebAnswer answer = client.request(requestFields(client.token));
        QCOMPARE(answer.status, 200);
        number = numberIn(answer);
    }
    // The token is still valid and the fields are good, so only the limit can refuse this one.
    const WebAnswer fourth = client.request(requestFields(client.token));
    QCOMPARE(fourth.status, 429);
    QVERIFY(QString::fromUtf8(fourth.body).contains(QStringLiteral("提交过于频繁")));
    QCOMPARE(requestRows(db), 3);
    // Another address is not held back.
    WebRequest elsewhere = post(QStringLiteral("/request"), requestFields(client.token), client.cookie);
    elsewhere.address = QStringLiteral("198.51.100.1");
    QCOMPARE(app.handle(elsewhere).status, 200);

    // Look-ups count found and not found alike.
    const auto look = [&](const QString &mobile) {
        return client.send(QStringLiteral("/lookup"),
            {{QStringLiteral("csrf"), client.token}, {QStringLiteral("number"), number}, {QStringLiteral("mobile"), mobile}});
    };
    // Two hits and two misses use up the four look-ups, so the fifth is refused although its
    // number and mobile are right. The clock then moves 3601 seconds, past the one-hour window but
    // within the token's two hours, so the same client can go on.
    QCOMPARE(look(QStringLiteral("13912345678")).status, 200);
    QCOMPARE(look(QStringLiteral("13900000000")).status, 404);
    QCOMPARE(look(QStringLiteral("13900000001")).status, 404);
    QCOMPARE(look(QStringLiteral("13912345678")).status, 200);
    QCOMPARE(look(QStringLiteral("13912345678")).status, 429);
    // An hour later the address is served again.
    clock = clock.addSecs(3601);
    QCOMPARE(look(QStringLiteral("13912345678")).status, 200);
    QCOMPARE(client.request(requestFields(client.token)).status, 200);
}

// Checks that the limiter's memory stays capped while new addresses keep arriving, and that they
// are still admitted when it is full.
void TestWeb::floodOfAddressesStaysBounded()
{
    RateLimiter limiter(2, 3600);
    // Times are passed in as plain seconds. The tries at 0 and 1 use up the limit of 2. At 3601
    // the cut-off is 3601 - 3600 = 1, so both have run out and the last check passes whether or
    // not the flood pushed the address out.
    QVERIFY(limiter.allow(QStringLiteral("192.0.2.1"), 0));
    QVERIFY(limiter.allow(QStringLiteral("192.0.2.1"), 1));
    QVERIFY(!limiter.allow(QStringLiteral("192.0.2.1"), 2));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3 * RateLimiter::maxAddresses; ++i) {
        // Every address is new, and time advances by one second per thousand tries.
        QVERIFY(limiter.allow(QStringLiteral("flood-%1").arg(i), 10 + i / 1000));
        QVERIFY(limiter.addresses() <= RateLimiter::maxAddresses);
    }
    // A generous bound in milliseconds. It would catch a limiter that rebuilt its table for each
    // new address once full.
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    // Once its window has passed, the first address is served again.
    QVERIFY(limiter.allow(QStringLiteral("192.0.2.1"), 3601));
}

// The table is dropped after the client has its token, so the request passes the form checks and
// fails only when it is to be stored.
void TestWeb::databaseFaultIsNotShown()
{
    ENGINE_DB(db);
    addVehicles(db);
    WebApp app({});
    Client client(app);
    db.exec(QStringLiteral("drop table 网上预订"));
    const WebAnswer answer = client.request(requestFields(client.token));
    const QString page = QString::fromUtf8(answer.body);
    QCOMPARE(answer.status, 503);
    QVERIFY(page.contains(QStringLiteral("系统繁忙，请稍后再试。")));
    // The first entry carries a space and a bracket because the bare words 网上预订 stand in the title
    // and heading of each page.
    for (const char *leak : {"网上预订 (", "insert", "table", "QSQLITE", "QPSQL", "ERROR", "no such"})
        QVERIFY2(!page.contains(QString::fromUtf8(leak), Qt::CaseInsensitive), leak);
}

// Goes through the whole exchange a browser would make: open the form, post the request, then look
// it up with the number received.
void TestWeb::requestAndLookUpOverHttp()
{
    ENGINE_DB(db);
    addVehicles(db);
    WebApp app({});
    WebServer server(app);
    // Port 0 lets the system choose a free port, which listen() returns, so parallel runs do not
    // collide.
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    QVERIFY(port != 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QNetworkAccessManager net;
    // Server and client share this thread, so the nested loop has to run for the server to answer
    // at all. The finished check avoids waiting for a signal that has already been sent. A reply
    // is marked for deletion here and has to be read before the next wait, whose loop may delete
    // it.
    const auto wait = [](QNetworkReply *reply) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        reply->deleteLater();
        return reply;
    };
    QNetworkReply *form = wait(net.get(QNetworkRequest(QUrl(base + QStringLiteral("/request?")
        + QString::fromLatin1(
            encodeForm({{QStringLiteral("start"), timeText(start)}, {QStringLiteral("end"), timeText(start.addDays(2))},
                {QStringLiteral("type"), QStringLiteral("轿车")}, {QStringLiteral("model"), QStringLiteral("帕萨特")}}))))));
    QCOMPARE(form->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(form->rawHeader("X-Frame-Options"), QByteArray("DENY"));
    const QString html = QString::fromUtf8(form->readAll());
    const QString token = QRegularExpression(QStringLiteral("name=\"csrf\" value=\"([^\"]+)\"")).match(html).captured(1);
    QVERIFY(!token.isEmpty());
    // The cookie jar of the manager carries the token cookie back.
    QNetworkRequest send(QUrl(base + QStringLiteral("/request")));
    send.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    QNetworkReply *stored = wait(net.post(send, encodeForm(requestFields(token))));
    QCOMPARE(stored->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QString number = QRegularExpression(QStringLiteral("id=\"requestNumber\">([0-9]{12})<"))
                               .match(QString::fromUtf8(stored->readAll()))
                               .captured(1);
    QVERIFY(!number.isEmpty());
    // Reads the row directly, so the check does not depend on the look-up page tested next.
    QCOMPARE(db.scalar(QStringLiteral("select 状态 from 网上预订 where 预订号 = ?"), {number}).toString(), pendingState());

    QNetworkRequest ask(QUrl(base + QStringLiteral("/lookup")));
    ask.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    // The token of the request form is used again: posting does not use it up, and it is valid for
    // both forms while the cookie matches.
    QNetworkReply *seen = wait(net.post(ask,
        encodeForm({{QStringLiteral("csrf"), token}, {QStringLiteral("number"), number},
            {QStringLiteral("mobile"), QStringLiteral("13912345678")}})));
    QCOMPARE(seen->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(QString::fromUtf8(seen->readAll()).contains(QStringLiteral("待确认")));
}

QTEST_MAIN(TestWeb)
#include "tst_web.moc"
