/*
 * Translates each HTTP request into a WebRequest, passes it to the WebApp and writes the WebAnswer
 * back through a responder on the same socket. The app is held by reference, so it must outlive
 * the server.
 */
#include "webserver.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QMetaEnum>

namespace {

QByteArray headerOf(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &[key, value] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

} // namespace

WebServer::WebServer(WebApp &app, const QHostAddress &trustedProxy, QObject *parent)
    : QAbstractHttpServer(parent), m_app(app), m_trustedProxy(trustedProxy)
{ }

bool WebServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    WebRequest in;
    const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    // The enum key Get becomes "GET", the spelling the HEAD test below relies on.
    in.method = QByteArray(methods.valueToKey(int(request.method()))).toUpper();
    in.path = request.url().path();
    in.query = request.url().query(QUrl::FullyEncoded).toLatin1();
    in.cookie = headerOf(request, "Cookie");
    in.contentType = headerOf(request, "Content-Type");
    in.body = request.body();
    QHostAddress client = request.remoteAddress();
    // Tolerant conversion also matches the proxy when a dual-stack socket reports its IPv4 address
    // as IPv4-mapped IPv6.
    if (!m_trustedProxy.isNull() && client.isEqual(m_trustedProxy, QHostAddress::TolerantConversion)) {
        // Splitting an empty header still yields one element, so last() is valid; "a, b" gives b.
        const QList<QByteArray> hops = headerOf(request, "X-Forwarded-For").split(',');
        const QHostAddress forwarded(QString::fromLatin1(hops.last().trimmed()));
        // An entry that doesn't parse leaves the proxy's own address as the client.
        if (!forwarded.isNull())
            client = forwarded;
    }
    in.address = client.toString();
    const WebAnswer answer = m_app.handle(in);
    QHttpServerResponse response(
        answer.contentType, in.method == "HEAD" ? QByteArray() : answer.body, QHttpServerResponse::StatusCode(answer.status));
    for (const auto &[name, value] : answer.headers)
        response.addHeader(name, value);
    response.write(makeResponder(request, socket));
    // True marks the request as handled, so missingHandler isn't called for it.
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
