/*
 * Starts the booking page as a console service: it reads the command line, opens the database and
 * serves HTTP until the event loop ends. The program folder has to be set on Session before the
 * database is opened, and the database has to be open before the page and the server are built on
 * top of it. A bad command line ends with exit code 2; a database or port that cannot be opened
 * ends with 1.
 */
#include "connection.h"
#include "localzone.h"
#include "session.h"
#include "webapp.h"
#include "webserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>

// dovuvezi-web --home DIR [--listen ADDR:PORT]: the booking page over the program folder's
// database, on loopback unless told otherwise (a TLS reverse proxy faces the internet).
int main(int argc, char *argv[])
{
    LocalZone::pin();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dovuvezi-web"));
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("网上预订服务"));
    parser.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("程序文件夹"), QStringLiteral("DIR"));
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("监听地址，默认 127.0.0.1:8080"),
        QStringLiteral("ADDR:PORT"), QStringLiteral("127.0.0.1:8080"));
    const QCommandLineOption proxy(QStringLiteral("trusted-proxy"),
        QStringLiteral("反向代理的地址：来自它的请求按 X-Forwarded-For 计数"), QStringLiteral("ADDR"));
    const QCommandLineOption secure(QStringLiteral("secure-cookie"), QStringLiteral("经 TLS 代理提供时，令牌 Cookie 加 Secure"));
    const QCommandLineOption requests(QStringLiteral("request-limit"), QStringLiteral("每个地址每小时的预订申请数，默认 10"),
        QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption lookups(QStringLiteral("lookup-limit"), QStringLiteral("每个地址每小时的查询数，默认 30"),
        QStringLiteral("N"), QStringLiteral("30"));
    const QCommandLineOption searches(QStringLiteral("search-limit"), QStringLiteral("每个地址每分钟的空闲车辆查询数，默认 120"),
        QStringLiteral("N"), QStringLiteral("120"));
    parser.addOptions({home, listen, proxy, secure, requests, lookups, searches});
    parser.process(app);
    if (!parser.isSet(home)) {
        err << "dovuvezi-web --home DIR [--listen ADDR:PORT]" << Qt::endl;
        return 2;
    }
    Session::setHome(parser.value(home));

    const QString listenText = parser.value(listen);
    // The last colon splits host from port, so an IPv6 address keeps its own colons: [::1]:8080
    // gives [::1] and 8080, and the brackets are then taken off for QHostAddress.
    const int colon = listenText.lastIndexOf(QLatin1Char(':'));
    QString host = listenText.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool portOk = false;
    const int port = listenText.mid(colon + 1).toInt(&portOk);
    const QHostAddress address(host);
    // Without a colon the index is -1, and with an empty host it is 0; both are refused here, as
    // is port 0.
    if (colon <= 0 || address.isNull() || !portOk || port <= 0 || port > 65535) {
        err << "监听地址有误：" << listenText << Qt::endl;
        return 2;
    }

    const Connection::StartResult started = Connection::connectdatabase();
    if (started.verdict != Connection::Verdict::Connected) {
        err << (started.message.isEmpty() ? QStringLiteral("无法打开数据库") : started.message) << Qt::endl;
        return 1;
    }

    WebApp::Settings settings;
    // A limit of zero or less switches that limiter off, see RateLimiter::allow.
    settings.requestsPerHour = parser.value(requests).toInt();
    settings.lookupsPerHour = parser.value(lookups).toInt();
    settings.searchesPerMinute = parser.value(searches).toInt();
    settings.secureCookie = parser.isSet(secure);
    WebApp page(settings);
    // Without --trusted-proxy the value is empty, which makes a null address.
    WebServer server(page, QHostAddress(parser.value(proxy)));
    // The server answers with the port it listens on, so 0 means failure.
    if (server.listen(address, quint16(port)) == 0) {
        err << "无法监听 " << listenText << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "dovuvezi-web listening on " << listenText << Qt::endl;
    return app.exec();
}
