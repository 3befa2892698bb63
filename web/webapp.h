#pragma once

#include "onlinebookings.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// What the booking page is asked: the parts of an HTTP request it reads.
struct WebRequest
{
    QByteArray method; // GET, POST, …
    QString path;
    QByteArray query; // the raw query string, %-escaped
    QByteArray cookie; // the Cookie header
    QByteArray contentType;
    QByteArray body;
    QString address; // the client's address, as the limits count it
};

struct WebAnswer
{
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray &name) const;
};

// Counts what one address did in a sliding window; addresses over the limit are refused until
// their oldest entry leaves the window. Keeps at most a bounded number of addresses, forgetting
// those with no try in the window first, so that a flood of addresses cannot exhaust memory.
class RateLimiter
{
public:
    RateLimiter(int limit, qint64 windowSeconds) : m_limit(limit), m_window(windowSeconds) { }
    // Records a try of address at second now; false (nothing recorded) when over the limit.
    // A limit of 0 or less counts nothing.
    bool allow(const QString &address, qint64 now);
    qsizetype addresses() const { return m_tries.size(); }

    static constexpr int maxAddresses = 50000;

private:
    int m_limit;
    qint64 m_window;
    QHash<QString, QList<qint64>> m_tries;
};

// The booking page: the search for free vehicle kinds, the request form and the look-up of a
// request, nothing else. Every answer is a whole page in the page's words; a fault of the
// database is logged, and the customer reads only that the service is busy.
class WebApp
{
public:
    struct Settings
    {
        int requestsPerHour = 10;
        int lookupsPerHour = 30;
        int searchesPerMinute = 120;
        bool secureCookie = false; // served through a TLS proxy: the token cookie says Secure
    };

    explicit WebApp(const Settings &settings);

    WebAnswer handle(const WebRequest &request);

    // The clock of the checks and limits (tests move it).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    static QString tokenCookieName() { return QStringLiteral("dvz_csrf"); }

private:
    WebAnswer dispatch(const WebRequest &request);
    WebAnswer searchPage(const WebRequest &request);
    WebAnswer requestForm(const WebRequest &request);
    WebAnswer storeRequest(const WebRequest &request);
    WebAnswer lookupForm(const WebRequest &request);
    WebAnswer lookupRequest(const WebRequest &request);

    // The token of the client's cookie when it is one of ours and fresh, else a new one.
    QString tokenFor(const WebRequest &request, bool *fresh);
    bool tokenValid(const QString &token) const;
    // The form of a POST with its token checked against the cookie; the refusal page otherwise.
    bool readPost(const WebRequest &request, OnlineBookings::FormFields &fields, WebAnswer &refusal);
    WebAnswer page(int status, const QString &title, const QString &content) const;
    // Sends the page's new token (m_token) as the cookie its form is checked against.
    void setTokenCookie(WebAnswer &answer) const;
    WebAnswer failure(const WebRequest &request, int status, const QString &message);
    WebAnswer busy(const WebRequest &request, const Outcome &outcome);

    Result<QList<OnlineBookings::FreeKind>> cachedFreeKinds(
        const QDateTime &start, const QDateTime &end, const QString &type, const QString &name);

    Settings m_settings;
    QByteArray m_secret;
    RateLimiter m_requests;
    RateLimiter m_lookups;
    RateLimiter m_searches;
    struct Cached
    {
        qint64 at;
        QList<OnlineBookings::FreeKind> kinds;
    };
    QHash<QString, Cached> m_cache;
    QString m_token; // the token of the page being built
    bool m_tokenFresh = false; // … issued for it, so that the page sends its cookie
};
