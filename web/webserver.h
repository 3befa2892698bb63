#pragma once

#include "webapp.h"

#include <QAbstractHttpServer>
#include <QHostAddress>

// The booking page on Qt HttpServer: hands each request to the page and writes its answer.
// Behind a reverse proxy (trustedProxy) the client is the last address the proxy put in
// X-Forwarded-For, so that the limits count customers, not the proxy.
class WebServer : public QAbstractHttpServer
{
public:
    WebServer(WebApp &app, const QHostAddress &trustedProxy = {}, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    WebApp &m_app;
    QHostAddress m_trustedProxy;
};
