#include "api_client.h"

#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/api/public_session_client.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/env/app_env.h"
#include "vando_core/src/log/log_categories.h"
#include "vando_core/src/server/server_config.h"

#include <QHttpMultiPart>
#include <QNetworkRequest>

namespace vando {

namespace {

const char kUnreachableMessage[] = "Unable to reach the server. Please try again in a moment.";

bool isRefused(int status)
{
    return status == 401 || status == 403;
}

bool isPublicPath(const QString &path)
{
    return path.startsWith(QLatin1String("/public/")) && !path.startsWith(QLatin1String("/public/session"));
}

QString routePart(const QString &path)
{
    return path.section(QLatin1Char('?'), 0, 0);
}

bool isUnder(const QString &route, const QString &root)
{
    return route == root || (route.startsWith(root) && route.size() > root.size() && route.at(root.size()) == QLatin1Char('/'));
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

QString encodeQuery(const QueryParams &query)
{
    QStringList pairs;
    for (const auto &[key, value] : query)
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=')
                     + QString::fromLatin1(QUrl::toPercentEncoding(value));
    return pairs.join(QLatin1Char('&'));
}

void appendWhenPresent(HeaderList &out, const char *name, const std::optional<QString> &value,
                       const QString &prefix = QString())
{
    if (value && !value->isEmpty())
        out.append({QByteArray(name), (prefix + *value).toUtf8()});
}

// A path with a "." or ".." segment would reach another resource once the network layer removes
// the dot segments: it is answered here and never sent.
const char kInvalidPathMessage[] = "Invalid request path.";

ApiResponse invalidPathResponse()
{
    Json data = Json::object();
    data["code"] = 400;
    data["message"] = kInvalidPathMessage;
    return ApiResponse(400, std::move(data));
}

// An answer made here, in the form the network gives answers.
RawResponse rawOf(const ApiResponse &answer)
{
    RawResponse raw;
    raw.statusCode = answer.statusCode();
    raw.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    raw.body = json::dump(answer.data());
    return raw;
}

RawResponse invalidPathRawResponse()
{
    return rawOf(invalidPathResponse());
}

const char kUnsendableFileNameMessage[] =
    "The file name contains a line break or another control character. Rename the file and try again.";

ApiResponse unsendableFileNameResponse()
{
    Json data = Json::object();
    data["code"] = 400;
    data["message"] = kUnsendableFileNameMessage;
    return ApiResponse(400, std::move(data));
}

ApiResponse unreachableResponse()
{
    Json data = Json::object();
    data["code"] = 503;
    data["message"] = kUnreachableMessage;
    return ApiResponse(503, std::move(data));
}

Json refreshBody(const QString &refreshToken)
{
    Json body = Json::object();
    body["refresh_token"] = refreshToken;
    return body;
}

} // namespace

HeaderList appHeaders()
{
    const AppEnv &env = AppEnv::instance();
    return {{"Content-Type", "application/json"},
            {"Accept", "application/json"},
            {"X-App-ID", env.appId.toUtf8()},
            {"X-App-Version", env.appVersion.toUtf8()}};
}

ApiClient &ApiClient::instance()
{
    // Created on first use and never dropped: requests may still be finishing when the
    // application object goes.
    static ApiClient *client = new ApiClient;
    return *client;
}

void ApiClient::setPaymentReturnUrlProvider(std::function<QString()> provider)
{
    m_paymentReturnUrlProvider = std::move(provider);
}

void ApiClient::setLocaleTagProvider(std::function<QString()> provider)
{
    m_localeTagProvider = std::move(provider);
}

void ApiClient::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

void ApiClient::resetSessionState()
{
    m_renewal = {};
    m_renewals = 0;
    m_syncInProgress = false;
    m_lastSync.reset();
    m_lastRefreshUnreachable = false;
    m_clock = nullptr;
}

QString ApiClient::apiBase() const
{
    return ServerConfig::instance().apiBaseUrl();
}

QCoro::Task<HeaderList> ApiClient::headers(bool auth, std::optional<QString> path)
{
    HeaderList out = appHeaders();
    if (m_localeTagProvider) {
        const QString tag = m_localeTagProvider();
        if (!tag.isEmpty()) {
            out.append({"X-Locale", utf8(tag)});
            out.append({"Accept-Language", utf8(tag)});
        }
    }
    if (path && isPublicPath(*path)) {
        const std::optional<QString> session = co_await PublicSessionClient::instance().ensureToken();
        if (session && !session->isEmpty())
            out.append({"X-Public-Session", utf8(*session)});
    }
    if (!auth)
        co_return out;

    // Each value is read into a local first: no co_await inside a larger expression.
    const std::optional<QString> token = co_await TokenStorage::getToken();
    appendWhenPresent(out, "X-User-Token", token, QStringLiteral("Bearer "));
    const std::optional<QString> tenant = co_await TokenStorage::getTenantId();
    appendWhenPresent(out, "X-Tenant-ID", tenant);
    const std::optional<QString> employee = co_await TokenStorage::getActiveEmployeeId();
    appendWhenPresent(out, "X-Employee-ID", employee);
    const QString route = path ? routePart(*path) : QString();
    if (isUnder(route, QStringLiteral("/healthcare"))) {
        const std::optional<QString> branch = co_await TokenStorage::getActiveHealthcareBranchId();
        appendWhenPresent(out, "X-Healthcare-Branch-ID", branch);
    }
    if (isUnder(route, QStringLiteral("/hotel"))) {
        const std::optional<QString> branch = co_await TokenStorage::getActiveHotelBranchId();
        appendWhenPresent(out, "X-Hotel-Branch-ID", branch);
    }
    co_return out;
}

HttpRequest ApiClient::jsonRequest(const QByteArray &method, const QString &base, const QString &path,
                                   const QueryParams &query, const std::optional<Json> &body, HeaderList headerList)
{
    HttpRequest request;
    request.method = method;
    QUrl url(base + path);
    if (!query.isEmpty())
        url.setQuery(encodeQuery(query), QUrl::StrictMode);
    request.url = url;
    request.headers = std::move(headerList);
    if (body) {
        request.body = json::dump(*body);
        request.hasBody = true;
    }
    return request;
}

QCoro::Task<ApiResponse> ApiClient::get(QString path, QueryParams query, bool auth)
{
    if (!auth)
        co_return co_await publicCall("GET", path, query, std::nullopt);
    co_return co_await sessionCall("GET", path, query, std::nullopt);
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, Json body, bool auth)
{
    Json payload = withPaymentReturnUrl(path, body);
    if (!auth)
        co_return co_await publicCall("POST", path, {}, std::move(payload));
    co_return co_await sessionCall("POST", path, {}, std::move(payload));
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, Json body)
{
    co_return co_await sessionCall("PUT", path, {}, std::move(body));
}

QCoro::Task<ApiResponse> ApiClient::patch(QString path, Json body)
{
    co_return co_await sessionCall("PATCH", path, {}, std::move(body));
}

QCoro::Task<ApiResponse> ApiClient::del(QString path)
{
    co_return co_await sessionCall("DELETE", path, {}, std::nullopt);
}

QCoro::Task<ApiResponse> ApiClient::sessionCall(QByteArray method, QString path, QueryParams query,
                                                std::optional<Json> body)
{
    if (hasDotSegment(path))
        co_return invalidPathResponse();
    // Each attempt builds its request afresh: a repeat after a renewal carries the new token.
    RequestFn run = [this, method, path, query, body]() -> QCoro::Task<RawResponse> {
            HeaderList h = co_await headers(true, path);
            HttpRequest request = jsonRequest(method, apiBase(), path, query, body, std::move(h));
            co_return co_await m_transport.send(std::move(request));
        };
    co_return co_await withRefresh(std::move(run), path);
}

QCoro::Task<RawResponse> ApiClient::getUndecoded(QString path, QueryParams query)
{
    if (hasDotSegment(path))
        co_return invalidPathRawResponse();
    RequestFn run = [this, path, query]() -> QCoro::Task<RawResponse> {
        HeaderList h = co_await headers(true, path);
        HttpRequest request = jsonRequest("GET", apiBase(), path, query, std::nullopt, std::move(h));
        co_return co_await m_transport.send(std::move(request));
    };
    co_return co_await withRefreshRaw(std::move(run), path);
}

QCoro::Task<ApiResponse> ApiClient::publicCall(QByteArray method, QString path, QueryParams query,
                                               std::optional<Json> body)
{
    if (hasDotSegment(path))
        co_return invalidPathResponse();
    HeaderList h = co_await headers(false, path);
    HttpRequest request = jsonRequest(method, apiBase(), path, query, std::move(body), std::move(h));
    const RawResponse answer = co_await m_transport.send(std::move(request));
    co_return ApiResponse::fromRaw(answer);
}

QCoro::Task<ApiResponse> ApiClient::withRefresh(RequestFn request, QString path)
{
    const RawResponse answer = co_await withRefreshRaw(std::move(request), std::move(path));
    co_return ApiResponse::fromRaw(answer);
}

QCoro::Task<RawResponse> ApiClient::withRefreshRaw(RequestFn request, QString path)
{
    const quint64 renewalsBefore = m_renewals;
    RawResponse answer = co_await request();
    if (isRefused(answer.statusCode)) {
        if (isPublicPath(path)) {
            PublicSessionClient::instance().invalidate();
            answer = co_await request();
            if (!isRefused(answer.statusCode))
                co_return answer;
        }
        // A renewal that finished while this call was out already replaced the token it was
        // refused with: repeat with the new one instead of renewing again.
        bool renewed = m_renewals != renewalsBefore;
        if (!renewed)
            renewed = co_await refresh();
        if (renewed) {
            answer = co_await request();
        } else if (m_lastRefreshUnreachable) {
            co_return rawOf(unreachableResponse());
        }
    }
    co_await syncPermissionsIfDue(path);
    co_return answer;
}

QCoro::Task<bool> ApiClient::renewTokens()
{
    const bool renewed = co_await refresh();
    co_return renewed;
}

QCoro::Task<bool> ApiClient::refresh()
{
    // A call refused while another renews waits for that renewal rather than keeping its 401;
    // a renewal of a session that has ended since is not joined.
    const quint64 session = TokenStorage::sessionGeneration();
    if (!m_renewal.isValid() || m_renewal.isDone() || m_renewalSession != session) {
        m_renewalSession = session;
        QCoro::Task<bool> renewing = runRefresh(session);
        m_renewal = SharedTask<bool>::start(std::move(renewing));
    }
    const SharedTask<bool> renewal = m_renewal;
    co_return co_await renewal;
}

QCoro::Task<bool> ApiClient::runRefresh(quint64 session)
{
    m_lastRefreshUnreachable = false;
    try {
        const std::optional<QString> refreshToken = co_await TokenStorage::getRefreshToken();
        if (!refreshToken || refreshToken->isEmpty())
            co_return false;
        HttpRequest request = jsonRequest("POST", apiBase(), QStringLiteral("/auth/user/refresh"), {},
                                                     refreshBody(*refreshToken), appHeaders());
        const RawResponse answer = co_await m_transport.send(std::move(request));
        if (answer.isSuccess()) {
            const std::optional<Json> body = json::parse(QByteArrayView(answer.body));
            if (!body || !body->is_object()) {
                m_lastRefreshUnreachable = true;
                co_return false;
            }
            const Json *data = json::find(*body, "data");
            const Json &tokens = data && data->is_object() ? *data : *body;
            const QString access = json::text(tokens, "access_token");
            const QString renewedRefresh = json::text(tokens, "refresh_token");
            // Tokens answered for a session that was signed out meanwhile are dropped.
            if (!access.isEmpty() && session == TokenStorage::sessionGeneration()) {
                co_await TokenStorage::saveToken(access, session);
                if (!renewedRefresh.isEmpty())
                    co_await TokenStorage::saveRefreshToken(renewedRefresh, session);
                ++m_renewals;
                co_return true;
            }
            co_return false;
        }
        if (answer.statusCode >= 500)
            m_lastRefreshUnreachable = true;
        co_return false;
    } catch (const std::exception &e) {
        qCWarning(vandoNetwork).noquote() << "Token renewal failed:" << e.what();
    } catch (...) {
    }
    m_lastRefreshUnreachable = true;
    co_return false;
}

QCoro::Task<> ApiClient::syncPermissionsIfDue(QString path)
{
    static const QLatin1String excluded[] = {
        QLatin1String("/auth/me/permissions"), QLatin1String("/auth/user/login"),
        QLatin1String("/auth/mfa/verify"),     QLatin1String("/auth/user/refresh"),
        QLatin1String("/auth/user/logout"),
    };
    for (const QLatin1String &prefix : excluded)
        if (path.startsWith(prefix))
            co_return;
    try {
        const quint64 session = TokenStorage::sessionGeneration();
        const std::optional<QString> token = co_await TokenStorage::getToken();
        if (!token || token->isEmpty())
            co_return;
        const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
        if ((m_lastSync && m_lastSync->msecsTo(now) < 60000) || m_syncInProgress)
            co_return;
        // Noted before sending, so that a failed sync also waits its 60 seconds.
        m_lastSync = now;
        m_syncInProgress = true;
        const QString permissionsPath = QStringLiteral("/auth/me/permissions");
        HeaderList h = co_await headers(true, permissionsPath);
        HttpRequest request = jsonRequest("GET", apiBase(), permissionsPath, {}, std::nullopt, std::move(h));
        const RawResponse answer = co_await m_transport.send(std::move(request));
        if (answer.isSuccess()) {
            const QStringList permissions = extractPermissions(ApiResponse::fromRaw(answer).data());
            if (!permissions.isEmpty())
                co_await TokenStorage::savePermissions(permissions, session);
        }
    } catch (...) {
        // The sync only refreshes a stored list; the call that triggered it has its answer.
    }
    m_syncInProgress = false;
}

QStringList ApiClient::extractPermissions(const Json &body)
{
    if (!body.is_object())
        return {};
    const Json &data = json::object(body, "data");
    if (const Json *nested = json::find(data, "permissions"); nested && nested->is_array())
        return json::textList(*nested, true);
    if (const Json *direct = json::find(body, "permissions"); direct && direct->is_array())
        return json::textList(*direct, true);
    return {};
}

QString ApiClient::paymentReturnUrl() const
{
    return m_paymentReturnUrlProvider ? m_paymentReturnUrlProvider() : QString();
}

Json ApiClient::withPaymentReturnUrl(const QString &path, const Json &body) const
{
    const QString route = routePart(path);
    if (!route.endsWith(QLatin1String("/payment-intents")) && !route.endsWith(QLatin1String("/payment-intents/")))
        return body;
    if (const std::optional<QString> existing = json::optText(body, "browser_return_url");
        existing && !existing->trimmed().isEmpty())
        return body;
    if (!m_paymentReturnUrlProvider || !body.is_object())
        return body;
    try {
        const QString url = m_paymentReturnUrlProvider().trimmed();
        if (url.isEmpty())
            return body;
        Json copy = body;
        copy["browser_return_url"] = url;
        return copy;
    } catch (...) {
        return body;
    }
}

QCoro::Task<RawResponse> ApiClient::sendRenewingOnce(RequestFn run)
{
    // A renewal that finished while this call was out already replaced the token it was refused
    // with: repeat with the new one instead of renewing again.
    const quint64 renewalsBefore = m_renewals;
    RawResponse answer = co_await run();
    if (isRefused(answer.statusCode)) {
        bool renewed = m_renewals != renewalsBefore;
        if (!renewed)
            renewed = co_await refresh();
        if (renewed)
            answer = co_await run();
    }
    co_return answer;
}

QCoro::Task<RawResponse> ApiClient::getRaw(QString path)
{
    if (hasDotSegment(path))
        co_return invalidPathRawResponse();
    RequestFn run = [this, path]() -> QCoro::Task<RawResponse> {
        HeaderList h = co_await headers(true);
        HttpRequest request = jsonRequest("GET", apiBase(), path, {}, std::nullopt, std::move(h));
        co_return co_await m_transport.send(std::move(request));
    };
    co_return co_await sendRenewingOnce(std::move(run));
}

QCoro::Task<RawResponse> ApiClient::postRaw(QString path, Json body)
{
    if (hasDotSegment(path))
        co_return invalidPathRawResponse();
    RequestFn run = [this, path, body]() -> QCoro::Task<RawResponse> {
        HeaderList h = co_await headers(true);
        HttpRequest request = jsonRequest("POST", apiBase(), path, {}, body, std::move(h));
        co_return co_await m_transport.send(std::move(request));
    };
    co_return co_await sendRenewingOnce(std::move(run));
}

std::optional<QByteArray> formDataDisposition(const QString &fileName)
{
    QByteArray quoted;
    quoted.reserve(fileName.size() + 2);
    for (const QChar c : fileName)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return std::nullopt;
    for (const char byte : fileName.toUtf8()) {
        if (byte == '"' || byte == '\\')
            quoted += '\\';
        quoted += byte;
    }
    return QByteArray("form-data; name=\"file\"; filename=\"") + quoted + '"';
}

QCoro::Task<ApiResponse> ApiClient::uploadFile(QString path, QByteArray bytes, QString fileName)
{
    if (hasDotSegment(path))
        co_return invalidPathResponse();
    const std::optional<QByteArray> disposition = formDataDisposition(fileName);
    if (!disposition)
        co_return unsendableFileNameResponse();
    RequestFn run = [this, path, bytes, disposition]() -> QCoro::Task<RawResponse> {
        HeaderList h = co_await headers(true);
        h.removeIf([](const auto &header) { return header.first == "Content-Type"; });
        auto multipart = std::make_shared<QHttpMultiPart>(QHttpMultiPart::FormDataType);
        QHttpPart part;
        // Raw, so that the name goes as UTF-8: the typed header would narrow it to Latin-1.
        part.setRawHeader("Content-Disposition", *disposition);
        part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        part.setBody(bytes);
        multipart->append(part);
        HttpRequest request;
        request.method = "POST";
        request.url = QUrl(apiBase() + path);
        request.headers = std::move(h);
        request.multipart = multipart;
        // An upload may take long before the server starts answering: no start limit here.
        request.startLimit = std::chrono::milliseconds::zero();
        co_return co_await m_transport.send(std::move(request));
    };
    const RawResponse answer = co_await sendRenewingOnce(std::move(run));
    co_return ApiResponse::fromRaw(answer);
}

} // namespace vando
