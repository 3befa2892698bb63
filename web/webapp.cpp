/*
 * Answers the requests of the public booking page: search for free vehicles, request form, stored
 * request and look-up. handle() is the entry; it resets the token state, lets dispatch() choose a
 * page by path and method, and adds the security headers to whatever comes back. Forms carry a
 * signed token that is also set as a cookie, and readPost() demands both before a post is acted
 * on. m_token and m_tokenFresh belong to the request being answered, so requests have to be
 * handled one at a time. Limits per address and a short cache hold down the load on the database.
 */
#include "webapp.h"

#include <QLoggingCategory>
#include <QUrl>
#include <sodium.h>

Q_LOGGING_CATEGORY(webLog, "dovuvezi.web")

using namespace OnlineBookings;

namespace {

// Escapes the angle brackets, the ampersand and the double quote but not the single quote, so
// attributes built in this file have to stay in double quotes.
QString esc(const QString &text) { return text.toHtmlEscaped(); }

QString shownTime(const QDateTime &t) { return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString(); }

// Encodes the fields for the URL first and then escapes the whole for HTML, since the ampersands
// between fields stand inside an attribute. The result is ready for an href and must not be
// escaped again.
QString link(const QString &path, const QList<std::pair<QString, QString>> &fields)
{
    return esc(path + QLatin1Char('?') + QString::fromLatin1(encodeForm(fields)));
}

// In seconds, counted from the issue of the token. Using a token does not extend it.
const qint64 tokenLifetime = 2 * 3600;
const int nonceBytes = 16;

// Writes the lowest byte last, filling from index 7 down: 258 becomes six zero bytes, then 1 and
// 2. The fixed width of eight bytes keeps the parts of a token at known offsets.
QByteArray bigEndian(qint64 value)
{
    QByteArray out(8, '\0');
    for (int i = 7; i >= 0; --i) {
        out[i] = char(value & 0xff);
        value >>= 8;
    }
    return out;
}

// The reverse of bigEndian. The cast to quint8 matters where char is signed: a byte of 0xff would
// otherwise be widened to -1 and overwrite the higher bits.
qint64 fromBigEndian(const QByteArray &bytes)
{
    qint64 value = 0;
    for (const char c : bytes)
        value = (value << 8) | quint8(c);
    return value;
}

// Signs the data with HMAC-SHA-256. The function is given no key length, so the secret must hold
// crypto_auth_hmacsha256_KEYBYTES bytes, as the constructor arranges.
QByteArray mac(const QByteArray &secret, const QByteArray &data)
{
    QByteArray out(crypto_auth_hmacsha256_BYTES, '\0');
    crypto_auth_hmacsha256(reinterpret_cast<unsigned char *>(out.data()),
        reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()),
        reinterpret_cast<const unsigned char *>(secret.constData()));
    return out;
}

// Splits the Cookie header at semicolons and takes the first item that begins with the name and an
// equals sign; the sign keeps a longer name with the same beginning from matching. An absent
// cookie gives an empty string, which tokenValid refuses.
QString cookieValue(const QByteArray &header, const QString &name)
{
    for (const QByteArray &part : header.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.startsWith(name.toLatin1() + '='))
            return QString::fromLatin1(item.mid(name.size() + 1));
    }
    return {};
}

// Served as a file of its own because the Content-Security-Policy set in handle() admits styles
// from this site only, not inline ones. On narrow screens the table head is hidden and each cell
// shows its data-label instead, so the cells written in searchPage need that attribute.
const char *styleSheet = R"css(*{box-sizing:border-box}
body{margin:0;font-family:"Noto Sans CJK SC","PingFang SC","Microsoft YaHei",sans-serif;background:#f3f5f8;color:#1d2733;line-height:1.6}
header{background:#1f5fa8;color:#fff;padding:12px 16px}
header h1{margin:0;font-size:1.25rem}
nav{display:flex;gap:16px;margin-top:4px}
nav a{color:#dfeaff;text-decoration:none}
main{max-width:960px;margin:0 auto;padding:16px}
section{background:#fff;border-radius:8px;padding:16px;margin-bottom:16px;box-shadow:0 1px 3px rgba(0,0,0,.08)}
h2{margin-top:0;font-size:1.1rem}
form .grid{display:grid;grid-template-columns:repeat(auto-fit,minmax(200px,1fr));gap:12px}
label{display:block;margin-top:6px;font-size:.9rem;color:#4a5663}
input,select,textarea{width:100%;padding:8px;font-size:1rem;border:1px solid #b8c2cc;border-radius:4px;background:#fff}
textarea{min-height:4em}
button,.button{display:inline-block;margin-top:12px;padding:9px 20px;font-size:1rem;border:0;border-radius:4px;background:#1f5fa8;color:#fff;text-decoration:none;cursor:pointer}
table{width:100%;border-collapse:collapse}
th,td{text-align:left;padding:8px;border-bottom:1px solid #e3e7ec}
th{background:#eef2f7}
.message{padding:10px 12px;border-radius:4px;background:#fdecea;color:#8a1c12}
.done{background:#e8f5e9;color:#1b5e20}
.number{font-size:1.4rem;font-weight:bold;letter-spacing:1px}
dl{display:grid;grid-template-columns:7em 1fr;gap:4px 12px;margin:0 0 12px}
dd{margin:0}
dt{color:#4a5663}
@media (max-width:600px){
 main{padding:8px}
 table,thead,tbody,tr,td{display:block}
 thead{display:none}
 tr{border:1px solid #e3e7ec;border-radius:6px;margin-bottom:10px;padding:6px}
 td{border:0;padding:3px 6px}
 td[data-label]::before{content:attr(data-label)"：";color:#4a5663}
}
)css";

} // namespace

// Compares names without regard to case, as HTTP does. The first match wins, and a missing header
// gives an empty value.
QByteArray WebAnswer::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Keeps the times of the admitted tries of each address and admits a new one while fewer than the
// limit lie in the window. With a limit of 2 and a window of 60, tries at 0 and 30 pass, one at 59
// is refused, and one at 60 passes because the first has run out. A refused try is not recorded,
// so persisting does not prolong the wait.
bool RateLimiter::allow(const QString &address, qint64 now)
{
    // A limit of zero or less admits everything and stores nothing.
    if (m_limit <= 0)
        return true;
    // Only an address not yet held can make the table grow, so known ones skip the rebuild.
    if (!m_tries.contains(address) && m_tries.size() >= maxAddresses) {
        // Full: the addresses with a try in the window are kept, up to nine tenths, so that
        // each rebuild frees room for many (under a flood of addresses, arbitrary ones go).
        QHash<QString, QList<qint64>> kept;
        kept.reserve(maxAddresses);
        for (auto it = m_tries.begin(); it != m_tries.end() && kept.size() < maxAddresses * 9 / 10; ++it)
            if (!it->isEmpty() && it->constLast() > now - m_window)
                kept.insert(it.key(), std::move(*it));
        // After the swap at most nine tenths remain, so adding the new address stays within
        // maxAddresses. An address that was dropped starts again with no tries.
        m_tries.swap(kept);
    }
    // Creates an empty list for a new address. Times are appended in order, so the oldest stands
    // first and the loop can stop at the first one still in the window.
    QList<qint64> &tries = m_tries[address];
    while (!tries.isEmpty() && tries.constFirst() <= now - m_window)
        tries.removeFirst();
    if (int(tries.size()) >= m_limit)
        return false;
    tries.append(now);
    return true;
}

// The three limiters count independently: requests and look-ups over an hour, searches over a
// minute.
WebApp::WebApp(const Settings &settings)
    : m_settings(settings),
      m_requests(settings.requestsPerHour, 3600),
      m_lookups(settings.lookupsPerHour, 3600),
      m_searches(settings.searchesPerMinute, 60)
{
    // sodium_init returns 1 when the library is already running, so only a negative value is an
    // error and several WebApp objects can live in one process.
    if (sodium_init() < 0)
        qFatal("libsodium cannot start");
    // The secret is random and kept only in memory, so tokens issued before a restart, or by
    // another WebApp, are no longer accepted.
    m_secret.resize(crypto_auth_hmacsha256_KEYBYTES);
    randombytes_buf(m_secret.data(), size_t(m_secret.size()));
}

WebAnswer WebApp::handle(const WebRequest &request)
{
    // Cleared first, because page() would otherwise send the token of the previous visitor to this
    // one.
    m_token.clear();
    m_tokenFresh = false;
    WebAnswer answer;
    try {
        answer = dispatch(request);
    } catch (...) {
        qCWarning(webLog) << "unexpected failure answering" << request.path;
        answer = failure(request, 500, QStringLiteral("系统繁忙，请稍后再试。"));
    }
    // Added after the try block so that errors and the style sheet get them as well. The policy
    // allows only this site's style sheet and forms posting back to it, so a script or inline
    // style added to a page would not work without changing it. no-store keeps pages with tokens
    // and booking data out of caches.
    answer.headers << qMakePair(QByteArray("X-Frame-Options"), QByteArray("DENY"))
                   << qMakePair(QByteArray("X-Content-Type-Options"), QByteArray("nosniff"))
                   << qMakePair(QByteArray("Content-Security-Policy"),
                          QByteArray("default-src 'none'; style-src 'self'; form-action 'self'; frame-ancestors 'none'; "
                                     "base-uri 'none'"))
                   << qMakePair(QByteArray("Referrer-Policy"), QByteArray("no-referrer"))
                   << qMakePair(QByteArray("Cache-Control"), QByteArray("no-store"));
    return answer;
}

// Matches paths exactly and treats HEAD like GET.
WebAnswer WebApp::dispatch(const WebRequest &request)
{
    const bool get = request.method == "GET" || request.method == "HEAD";
    const bool post = request.method == "POST";
    if (request.path == QLatin1String("/style.css") && get) {
        WebAnswer css;
        css.contentType = "text/css; charset=utf-8";
        css.body = styleSheet;
        return css;
    }
    if (request.path == QLatin1String("/") && get)
        return searchPage(request);
    if (request.path == QLatin1String("/request") && get)
        return requestForm(request);
    if (request.path == QLatin1String("/request") && post)
        return storeRequest(request);
    if (request.path == QLatin1String("/lookup") && get)
        return lookupForm(request);
    if (request.path == QLatin1String("/lookup") && post)
        return lookupRequest(request);
    // Only reached when no route fitted: a known path was asked with the wrong method and gets
    // 405, for instance POST to /, while /admin gets 404.
    const bool known = request.path == QLatin1String("/") || request.path == QLatin1String("/request")
        || request.path == QLatin1String("/lookup") || request.path == QLatin1String("/style.css");
    if (known)
        return failure(request, 405, QStringLiteral("不支持该操作。"));
    return failure(request, 404, QStringLiteral("页面不存在。"));
}

// Reuses the token in the visitor's cookie while it is valid, so that forms open in several tabs
// all match the one cookie. Otherwise it issues a new one and sets fresh, which makes page() send
// the cookie.
QString WebApp::tokenFor(const WebRequest &request, bool *fresh)
{
    const QString held = cookieValue(request.cookie, tokenCookieName());
    if (tokenValid(held)) {
        *fresh = false;
        return held;
    }
    // A token is 16 random bytes, 8 bytes of issue time and a 32-byte signature over both. The
    // signature has to be computed last, over all that precedes it.
    QByteArray data(nonceBytes, '\0');
    randombytes_buf(data.data(), size_t(data.size()));
    data += bigEndian(clock().toSecsSinceEpoch());
    data += mac(m_secret, data);
    *fresh = true;
    // The URL-safe alphabet without padding needs no escaping in a cookie: the 56 bytes become 75
    // characters.
    return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Checks a token by itself, without any stored list: length, then signature, then age.
bool WebApp::tokenValid(const QString &token) const
{
    // Bounds the work before decoding; a real token is 75 characters long.
    if (token.isEmpty() || token.size() > 128)
        return false;
    const QByteArray data
        = QByteArray::fromBase64(token.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // The exact length has to hold before the parts are read by offset, as the comparison below
    // reads a full signature from behind the signed part.
    if (data.size() != nonceBytes + 8 + crypto_auth_hmacsha256_BYTES)
        return false;
    const QByteArray signedPart = data.left(nonceBytes + 8);
    const QByteArray expected = mac(m_secret, signedPart);
    // sodium_memcmp takes the same time wherever the first difference lies, so the timing does not
    // tell how much of a signature was right.
    if (sodium_memcmp(expected.constData(), data.constData() + signedPart.size(), size_t(expected.size())) != 0)
        return false;
    // The time is read only after the signature has been confirmed, so it is the one written by
    // tokenFor.
    const qint64 issued = fromBigEndian(data.mid(nonceBytes, 8));
    const qint64 now = clock().toSecsSinceEpoch();
    // Allows an issue time up to 60 seconds ahead, in case the clock was set back a little. With a
    // lifetime of 7200 seconds a token passes at an age of 7199 and fails at 7200.
    return issued <= now + 60 && now - issued < tokenLifetime;
}

// Common gate of both post handlers. On true the fields are filled; on false refusal holds the
// finished answer and the caller returns it. The cheap checks of size and type come before
// parsing, and the token comes last because it is one of the parsed fields.
bool WebApp::readPost(const WebRequest &request, FormFields &fields, WebAnswer &refusal)
{
    if (request.body.size() > FormLimits().maxBytes) {
        refusal = failure(request, 413, QStringLiteral("提交的内容过长。"));
        return false;
    }
    // Compares only the beginning, since a charset may follow the type.
    if (!request.contentType.startsWith("application/x-www-form-urlencoded")) {
        refusal = failure(request, 415, QStringLiteral("提交的内容无法识别。"));
        return false;
    }
    QString error;
    if (!parseForm(request.body, fields, &error)) {
        refusal = failure(request, 400, error);
        return false;
    }
    const QString cookie = cookieValue(request.cookie, tokenCookieName());
    const QString token = fields.value(QStringLiteral("csrf"));
    // Both halves are needed. The signature alone would accept a token issued to someone else, and
    // equality alone would accept any made-up pair, including two empty values.
    if (!tokenValid(token) || token != cookie) {
        refusal = failure(request, 403, QStringLiteral("页面已过期，请返回重新填写后再提交。"));
        return false;
    }
    return true;
}

// Wraps content in the common frame. The content is inserted as it stands, so callers have to
// escape each value they put into it; only the title is escaped here.
WebAnswer WebApp::page(int status, const QString &title, const QString &content) const
{
    WebAnswer answer;
    answer.status = status;
    QString html
        = QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                         "<title>%1 - 网上预订</title><link rel=\"stylesheet\" href=\"/style.css\"></head><body>"
                         "<header><h1>网上预订车辆</h1><nav><a href=\"/\">查询空闲车辆</a><a href=\"/lookup\">查询我的预订</a>"
                         "</nav></header><main>")
              .arg(esc(title));
    // Appended rather than passed through arg(), so percent signs in the content are not taken for
    // placeholders.
    html += content;
    html += QStringLiteral("</main></body></html>");
    answer.body = html.toUtf8();
    // A visitor who already holds a valid token gets no new cookie.
    if (m_tokenFresh)
        setTokenCookie(answer);
    return answer;
}

void WebApp::setTokenCookie(WebAnswer &answer) const
{
    QByteArray cookie = tokenCookieName().toLatin1() + '=' + m_token.toLatin1() + "; Path=/; HttpOnly; SameSite=Strict";
    // Only on request, because a browser does not send a Secure cookie over plain HTTP and every
    // post would then fail the token check.
    if (m_settings.secureCookie)
        cookie += "; Secure";
    answer.headers << qMakePair(QByteArray("Set-Cookie"), cookie);
}

// Escapes the message itself, so callers pass plain text.
WebAnswer WebApp::failure(const WebRequest &request, int status, const QString &message)
{
    const QString content = QStringLiteral("<section><h2>无法完成</h2><p class=\"message\" id=\"message\">%1</p>"
                                           "<a class=\"button\" href=\"/\">返回首页</a></section>")
                                .arg(esc(message));
    return page(status, QStringLiteral("无法完成"), content);
}

// For faults of the system rather than of the customer: message and cause go to the log, the page
// shows only a general text.
WebAnswer WebApp::busy(const WebRequest &request, const Outcome &outcome)
{
    qCWarning(webLog) << outcome.message() << outcome.cause();
    return failure(request, 503, QStringLiteral("系统繁忙，请稍后再试。"));
}

Result<QList<FreeKind>> WebApp::cachedFreeKinds(
    const QDateTime &start, const QDateTime &end, const QString &type, const QString &name)
{
    // Many customers ask the same periods at once: an answer is reused for a few seconds.
    const qint64 now = clock().toSecsSinceEpoch();
    // All four search values form the key, so two searches share an answer only if period, type
    // and name agree. An answer stored at second 100 is used up to 109 and fetched anew at 110.
    const QString key = timeText(start) + QLatin1Char('|') + timeText(end) + QLatin1Char('|') + type + QLatin1Char('|') + name;
    if (const auto it = m_cache.constFind(key); it != m_cache.constEnd() && now - it->at < 10)
        return it->kinds;
    const Result<QList<FreeKind>> kinds = freeKinds(start, end, type, name);
    // Failures are not stored, so the next search tries the database again.
    if (!kinds)
        return kinds;
    // Stale entries are replaced only when the same search returns, so the whole cache is emptied
    // once it holds more than 500.
    if (m_cache.size() > 500)
        m_cache.clear();
    m_cache.insert(key, Cached{now, kinds.value()});
    return kinds;
}

// Shows the search form and, once a period was given, the free vehicles by type and name. A faulty
// search still gets the form with its values, so the customer can correct it; only then come the
// limit and the database search.
WebAnswer WebApp::searchPage(const WebRequest &request)
{
    FormFields fields;
    QString error;
    if (!parseForm(request.query, fields, &error))
        return failure(request, 400, error);
    const Result<QStringList> types = vehicleTypes();
    if (!types)
        return busy(request, types);
    const QDateTime now = clock();
    // A single time is enough to count as a search, so a missing second one is reported as a fault
    // instead of being replaced by the default.
    const bool asked = fields.contains(QStringLiteral("start")) || fields.contains(QStringLiteral("end"));
    const QString type = fields.value(QStringLiteral("type")).trimmed();
    const QString model = fields.value(QStringLiteral("model")).trimmed();
    QDateTime start = parseTime(fields.value(QStringLiteral("start")).trimmed());
    QDateTime end = parseTime(fields.value(QStringLiteral("end")).trimmed());
    QString fault;
    // The first fault found is the one shown; later checks run only while there is none.
    if (asked)
        fault = periodFault(start, end, now);
    if (fault.isEmpty() && (type.size() > 50 || model.size() > 50))
        fault = QStringLiteral("车型或车名过长。");
    // An empty type means all types. Others have to be in the list just read.
    if (fault.isEmpty() && !type.isEmpty() && !types->contains(type))
        fault = QStringLiteral("所选车型不存在，请重新选择。");
    // Keeps the current hour and drops the minutes: opened at 14:25 on the 3rd, the form proposes
    // 14:00 on the 4th to 14:00 on the 5th.
    if (!asked) {
        // The next full hour from tomorrow for a day.
        start = QDateTime(now.date().addDays(1), QTime(now.time().hour(), 0));
        end = start.addDays(1);
    }

    QString options = QStringLiteral("<option value=\"\">全部车型</option>");
    for (const QString &t : types.value())
        options += QStringLiteral("<option value=\"%1\"%2>%1</option>")
                       .arg(esc(t), t == type ? QStringLiteral(" selected") : QString());
    // The four values go in with a single arg() call, which replaces them in one pass; with
    // chained calls a %2 typed as the model would be taken for a placeholder.
    QString content
        = QStringLiteral("<section><h2>查询空闲车辆</h2><form method=\"get\" action=\"/\" id=\"search\"><div class=\"grid\">"
                         "<div><label for=\"start\">取车时间</label><input type=\"datetime-local\" id=\"start\" name=\"start\" "
                         "value=\"%1\" required></div>"
                         "<div><label for=\"end\">还车时间</label><input type=\"datetime-local\" id=\"end\" name=\"end\" "
                         "value=\"%2\" required></div>"
                         "<div><label for=\"type\">车型</label><select id=\"type\" name=\"type\">%3</select></div>"
                         "<div><label for=\"model\">车名</label><input id=\"model\" name=\"model\" maxlength=\"50\" value=\"%4\" "
                         "placeholder=\"可不填\"></div>"
                         "</div><button type=\"submit\" id=\"searchButton\">查询空闲车辆</button></form></section>")
              .arg(esc(timeText(start)), esc(timeText(end)), options, esc(model));
    int status = 200;
    if (!fault.isEmpty()) {
        status = 400;
        content += QStringLiteral("<section><p class=\"message\" id=\"message\">%1</p></section>").arg(esc(fault));
    } else if (asked) {
        // Opening the empty form or sending a faulty search costs nothing; a search answered from
        // the cache does count.
        if (!m_searches.allow(request.address, now.toSecsSinceEpoch()))
            return failure(request, 429, QStringLiteral("查询过于频繁，请稍后再试。"));
        const Result<QList<FreeKind>> kinds = cachedFreeKinds(start, end, type, model);
        if (!kinds)
            return busy(request, kinds);
        content += QStringLiteral("<section><h2>%1 至 %2 可预订的车型</h2>").arg(esc(shownTime(start)), esc(shownTime(end)));
        if (kinds->isEmpty()) {
            content
                += QStringLiteral("<p class=\"message\" id=\"message\">所选时间内没有符合条件的空闲车辆，请更换时间或车型。</p>");
        } else {
            content
                += QStringLiteral("<table id=\"kinds\"><thead><tr><th>车型</th><th>车名</th><th>空闲数量</th><th>日租价格</th>"
                                  "<th></th></tr></thead><tbody>");
            // The link has to be among the last values filled in. It carries percent escapes, and
            // an escaped colon, %3A, would look like the placeholder %3 to a later arg().
            for (const FreeKind &k : kinds.value())
                content += QStringLiteral("<tr><td data-label=\"车型\">%1</td><td data-label=\"车名\">%2</td>"
                                          "<td data-label=\"空闲数量\">%3</td><td data-label=\"日租价格\">%4 元/天</td>"
                                          "<td><a class=\"button book\" href=\"%5\">预订</a></td></tr>")
                               .arg(esc(k.type), esc(k.name))
                               .arg(k.free)
                               .arg(esc(k.dayRate.toString(2)),
                                   link(QStringLiteral("/request"),
                                       {{QStringLiteral("start"), timeText(start)}, {QStringLiteral("end"), timeText(end)},
                                           {QStringLiteral("type"), k.type}, {QStringLiteral("model"), k.name}}));
            content += QStringLiteral("</tbody></table>");
        }
        content += QStringLiteral("</section>");
    }
    return page(status, QStringLiteral("查询空闲车辆"), content);
}

// Checks period and kind again, although the link came from searchPage, because the query can be
// edited or the link opened after its start time has passed.
WebAnswer WebApp::requestForm(const WebRequest &request)
{
    FormFields fields;
    QString error;
    if (!parseForm(request.query, fields, &error))
        return failure(request, 400, error);
    const QDateTime start = parseTime(fields.value(QStringLiteral("start")));
    const QDateTime end = parseTime(fields.value(QStringLiteral("end")));
    if (const QString fault = periodFault(start, end, clock()); !fault.isEmpty())
        return failure(request, 400, fault);
    const QString type = fields.value(QStringLiteral("type")).trimmed();
    const QString model = fields.value(QStringLiteral("model")).trimmed();
    if (type.isEmpty() || type.size() > 50 || model.isEmpty() || model.size() > 50)
        return failure(request, 400, QStringLiteral("请选择车型。"));
    // Has to come before page(), which decides by m_tokenFresh whether to send the cookie.
    m_token = tokenFor(request, &m_tokenFresh);
    const QString hidden = QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">");
    QString content = QStringLiteral("<section><h2>填写预订申请</h2><dl><dt>车型</dt><dd id=\"chosenKind\">%1 %2</dd>"
                                     "<dt>取车时间</dt><dd>%3</dd><dt>还车时间</dt><dd>%4</dd></dl>"
                                     "<form method=\"post\" action=\"/request\" id=\"requestForm\">")
                          .arg(esc(type), esc(model), esc(shownTime(start)), esc(shownTime(end)));
    // The chosen period and kind travel through the browser as hidden fields, so storeRequest has
    // to read and check them like typed ones.
    content += hidden.arg(QStringLiteral("csrf"), esc(m_token)) + hidden.arg(QStringLiteral("start"), esc(timeText(start)))
        + hidden.arg(QStringLiteral("end"), esc(timeText(end))) + hidden.arg(QStringLiteral("type"), esc(type))
        + hidden.arg(QStringLiteral("model"), esc(model));
    // The maxlength and required attributes only help the customer while typing; the fields are
    // checked again on the server when posted.
    content += QStringLiteral(
        "<div class=\"grid\">"
        "<div><label for=\"name\">姓名</label><input id=\"name\" name=\"name\" maxlength=\"%1\" required "
        "autocomplete=\"name\"></div>"
        "<div><label for=\"mobile\">手机号码</label><input id=\"mobile\" name=\"mobile\" inputmode=\"numeric\" "
        "maxlength=\"11\" required autocomplete=\"tel\"></div>"
        "<div><label for=\"idno\">证件号码（居民身份证）</label><input id=\"idno\" name=\"idno\" maxlength=\"18\" "
        "required></div></div>"
        "<label for=\"remark\">备注</label><textarea id=\"remark\" name=\"remark\" maxlength=\"%2\"></textarea>"
        "<button type=\"submit\" id=\"submitRequest\">提交预订申请</button></form>"
        "<p>提交后门店会尽快确认，确认结果可凭预订号和手机号码查询。</p></section>")
                   .arg(maxNameLength())
                   .arg(maxRemarkLength());
    return page(200, QStringLiteral("填写预订申请"), content);
}

// Passes a post through token, field checks, limit and storing, in that order, and stops at the
// first refusal.
WebAnswer WebApp::storeRequest(const WebRequest &request)
{
    FormFields fields;
    WebAnswer refusal;
    if (!readPost(request, fields, refusal))
        return refusal;
    // One reading of the clock serves the checks, the limiter and the storing, so they cannot
    // disagree about a period that is just beginning.
    const QDateTime now = clock();
    const Result<RequestInput> input = readRequest(fields, now);
    if (!input)
        return failure(request, 400, input.message());
    // Only requests that pass the checks count: a customer correcting a typo is not held back.
    if (!m_requests.allow(request.address, now.toSecsSinceEpoch()))
        return failure(request, 429, QStringLiteral("提交过于频繁，请一小时后再试，或致电门店预订。"));
    const Result<QString> number = submit(input.value(), now);
    if (!number) {
        // An empty cause marks a refusal meant for the customer, shown as 409 with its own
        // message. With a cause it is a system fault, which busy() logs and hides.
        if (number.cause().isEmpty())
            return failure(request, 409, number.message());
        return busy(request, number);
    }
    const QString content
        = QStringLiteral("<section><h2>预订申请已提交</h2><p class=\"message done\">您的预订号：<span class=\"number\" "
                         "id=\"requestNumber\">%1</span></p><p>请记下预订号。门店确认后，可凭预订号和手机号码查询结果。</p>"
                         "<a class=\"button\" id=\"toLookup\" href=\"/lookup\">查询我的预订</a></section>")
              .arg(esc(number.value()));
    return page(200, QStringLiteral("预订申请已提交"), content);
}

// Uses the same token as the request form, so a customer can have both pages open with one cookie.
WebAnswer WebApp::lookupForm(const WebRequest &request)
{
    m_token = tokenFor(request, &m_tokenFresh);
    const QString content
        = QStringLiteral("<section><h2>查询我的预订</h2><form method=\"post\" action=\"/lookup\" id=\"lookupForm\">"
                         "<input type=\"hidden\" name=\"csrf\" value=\"%1\"><div class=\"grid\">"
                         "<div><label for=\"number\">预订号</label><input id=\"number\" name=\"number\" "
                         "inputmode=\"numeric\" maxlength=\"12\" required></div>"
                         "<div><label for=\"mobile\">手机号码</label><input id=\"mobile\" name=\"mobile\" "
                         "inputmode=\"numeric\" maxlength=\"11\" required></div></div>"
                         "<button type=\"submit\" id=\"lookupButton\">查询</button></form></section>")
              .arg(esc(m_token));
    return page(200, QStringLiteral("查询我的预订"), content);
}

// Shows a request to whoever knows both its number and the mobile number given with it.
WebAnswer WebApp::lookupRequest(const WebRequest &request)
{
    FormFields fields;
    WebAnswer refusal;
    if (!readPost(request, fields, refusal))
        return refusal;
    // Every look-up counts, found or not: numbers cannot be tried through.
    if (!m_lookups.allow(request.address, clock().toSecsSinceEpoch()))
        return failure(request, 429, QStringLiteral("查询过于频繁，请稍后再试。"));
    // Three outcomes are told apart: a failed result is a system fault, a result without a request
    // is a 404, and otherwise the request is shown. The 404 text is the same for a wrong number
    // and a wrong mobile, so it does not reveal which numbers exist.
    const Result<std::optional<Request>> found
        = lookup(fields.value(QStringLiteral("number")).trimmed(), fields.value(QStringLiteral("mobile")).trimmed());
    if (!found)
        return busy(request, found);
    if (!found->has_value())
        return failure(request, 404, QStringLiteral("没有找到该预订，请核对预订号和手机号码。"));
    const Request &r = found.value().value();
    // All seven placeholders are filled from stored values in one call, so a percent sign in a
    // vehicle name stays text.
    QString rows = QStringLiteral("<dt>预订号</dt><dd>%1</dd><dt>状态</dt><dd id=\"state\">%2</dd><dt>车型</dt><dd>%3 %4</dd>"
                                  "<dt>取车时间</dt><dd>%5</dd><dt>还车时间</dt><dd>%6</dd><dt>提交时间</dt><dd>%7</dd>")
                       .arg(esc(r.number), esc(r.state), esc(r.type), esc(r.vehicleName), esc(shownTime(r.start)),
                           esc(shownTime(r.end)), esc(shownTime(r.submitted)));
    // The booking number and the reason for refusal are shown only in the state they belong to.
    if (r.state == confirmedState())
        rows += QStringLiteral("<dt>预租编号</dt><dd id=\"bookingNumber\">%1</dd>").arg(esc(r.bookingNumber));
    if (r.state == refusedState())
        rows += QStringLiteral("<dt>拒绝原因</dt><dd id=\"refusal\">%1</dd>").arg(esc(r.refusal));
    // Stays empty for a refused request, whose reason is already among the rows.
    QString note;
    if (r.state == pendingState())
        note = QStringLiteral("<p>门店尚未确认，请稍后再查询。</p>");
    else if (r.state == confirmedState())
        note = QStringLiteral("<p>预订已确认，请按时到店取车，取车时请携带身份证。</p>");
    // rows and note are already HTML and are not escaped again; they go in with one call for the
    // same reason as the values above.
    return page(
        200, QStringLiteral("我的预订"), QStringLiteral("<section><h2>我的预订</h2><dl>%1</dl>%2</section>").arg(rows, note));
}
