#include "sandbox/src/sandbox_api.h"

#include "sandbox/src/demo_data.h"
#include "sandbox/src/jwt_signer.h"
#include "sandbox/src/sandbox_crypto.h"
#include "vando_core/src/json/json_limits.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace vando::sandbox {

namespace api_detail {

constexpr int kMaxFailedLogins = 5;
constexpr int kLockMinutes = 15;
constexpr int kMfaSeconds = 5 * 60;
constexpr int kMaxMfaAttempts = 5;
constexpr int kPublicSessionSeconds = 30 * 60;
constexpr int kMaxPageSize = 1000;
constexpr int kDefaultPageSize = 20;

const char *const kInvalidCredentials = "Invalid username or password";
const char *const kInvalidRefresh = "Invalid or expired refresh token";

QString iso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

std::string isoStd(const QDateTime &time)
{
    return iso(time).toStdString();
}

Json toJsonList(const QStringList &texts)
{
    Json out = Json::array();
    for (const QString &text : texts)
        out.push_back(text.toStdString());
    return out;
}

// Set by an administrator; the account cannot sign in anywhere until reactivated.
bool isSuspended(const StoredUser &user)
{
    const auto it = user.profile.find("account_suspended");
    return it != user.profile.end() && it->is_boolean() && it->get<bool>();
}

std::optional<StoredMembership> membershipFor(const SandboxStore &store, const QString &userId,
                                              const QString &tenantId)
{
    for (const StoredMembership &m : store.memberships(userId))
        if (m.tenantId == tenantId)
            return m;
    return std::nullopt;
}

bool isValidName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_-]{0,63}$"));
    return pattern.match(name).hasMatch();
}

bool isValidField(const QString &field)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)*$"));
    return field.size() <= 128 && pattern.match(field).hasMatch();
}

bool containsText(const Json &value, const QString &needle)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()).contains(needle, Qt::CaseInsensitive);
    if (value.is_object() || value.is_array())
        return std::any_of(value.begin(), value.end(),
                           [&](const Json &item) { return containsText(item, needle); });
    return false;
}

// The fields the server keeps; a client's values for them are ignored.
bool isServerField(const std::string &key)
{
    return key == "id" || key == "created_at" || key == "updated_at" || key == "deleted_at";
}

Json withoutServerFields(const Json &body)
{
    Json out = Json::object();
    for (auto it = body.begin(); it != body.end(); ++it)
        if (!isServerField(it.key()))
            out[it.key()] = it.value();
    return out;
}

std::optional<int> wholeNumber(const QUrlQuery &query, const QString &key, bool *present)
{
    *present = query.hasQueryItem(key);
    if (!*present)
        return std::nullopt;
    bool ok = false;
    const int value = query.queryItemValue(key).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace api_detail

using namespace api_detail;

QByteArray SandboxRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

SandboxReply SandboxReply::error(int status, const QString &message)
{
    return {status, Json{{"message", message.toStdString()}}};
}

SandboxApi::SandboxApi(SandboxStore &store, const JwtSigner &signer, const SandboxOptions &options)
    : m_store(store), m_signer(signer), m_options(options)
{
    registerAllHandlers(m_handlers);
}

QDateTime SandboxApi::now() const
{
    return m_options.clock ? m_options.clock().toUTC() : QDateTime::currentDateTimeUtc();
}

SandboxReply SandboxApi::handle(const SandboxRequest &request)
{
    if (request.body.size() > kMaxBodyBytes)
        return SandboxReply::error(413, QStringLiteral("The request body is too large"));
    try {
        if (request.path == QLatin1String("/health") || request.path == QLatin1String("/health/")) {
            if (request.method != "GET" && request.method != "HEAD")
                return SandboxReply::error(405, QStringLiteral("Method not allowed"));
            return {200, Json{{"status", "ok"}}};
        }
        static const QString base = QStringLiteral("/api/v1/");
        if (!request.path.startsWith(base))
            return SandboxReply::error(404, QStringLiteral("Not found"));
        QStringList segments;
        const QStringList raw = request.path.mid(base.size()).split(QLatin1Char('/'));
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A trailing slash names the same resource; an empty segment inside the path does not.
            if (raw[i].isEmpty() && i == raw.size() - 1)
                continue;
            if (raw[i].isEmpty())
                return SandboxReply::error(404, QStringLiteral("Not found"));
            segments << QUrl::fromPercentEncoding(raw[i].toUtf8());
        }
        if (segments.isEmpty())
            return SandboxReply::error(404, QStringLiteral("Not found"));
        return route(request, segments);
    } catch (const StoreError &e) {
        qWarning("vando_sandbox: %s", e.what());
        return SandboxReply::error(500, QStringLiteral("The sandbox could not complete the request"));
    }
}

SandboxReply SandboxApi::route(const SandboxRequest &request, const QStringList &segments)
{
    const QByteArray &method = request.method;
    const QString path = segments.join(QLatin1Char('/'));
    const bool hasBody = method == "POST" || method == "PUT" || method == "PATCH";
    Json body = Json::object();
    // A file upload is no JSON: its handler reads the parts itself.
    const bool isMultipart = request.header("Content-Type").toLower().startsWith("multipart/form-data");
    if (hasBody && !isMultipart && !request.body.trimmed().isEmpty()) {
        bool tooDeep = false;
        body = json::parseBounded<Json>(request.body.constData(),
                                        request.body.constData() + request.body.size(), &tooDeep);
        if (tooDeep)
            return SandboxReply::error(400, QStringLiteral("The JSON body is nested too deeply"));
        if (body.is_discarded())
            return SandboxReply::error(400, QStringLiteral("Malformed JSON body"));
    }
    auto methodNotAllowed = [] { return SandboxReply::error(405, QStringLiteral("Method not allowed")); };
    auto objectBody = [&]() -> std::optional<SandboxReply> {
        if (!body.is_object())
            return SandboxReply::error(400, QStringLiteral("The body must be a JSON object"));
        return std::nullopt;
    };

    // Endpoints open without a session.
    if (path == QLatin1String("public/session"))
        return method == "POST" ? publicSession() : methodNotAllowed();
    if (path == QLatin1String("auth/settings/preferences"))
        return method == "GET" ? preferences() : methodNotAllowed();
    if (path == QLatin1String("auth/user/login") || path == QLatin1String("auth/mfa/verify")
        || path == QLatin1String("auth/user/refresh") || path == QLatin1String("auth/user/logout")) {
        if (method != "POST")
            return methodNotAllowed();
        if (auto bad = objectBody())
            return *bad;
        if (path == QLatin1String("auth/user/login"))
            return login(body);
        if (path == QLatin1String("auth/mfa/verify"))
            return verifyMfa(body);
        if (path == QLatin1String("auth/user/refresh"))
            return refresh(body);
        return logout(body);
    }
    // A signed-in handler adds to what generic records answer for its path: a method it does not
    // take falls through to them (a party's list stays generic while its creation is handled), and
    // is refused only where generic records have nothing either.
    bool handlerPathMatched = false;
    const auto runHandler = [&](const HandlerTable::Match &match,
                                const Session *caller) -> std::optional<SandboxReply> {
        if (!match.route) {
            handlerPathMatched |= match.pathMatched;
            return std::nullopt;
        }
        HandlerContext context{request, match.params, body, caller, m_store, m_signer, now()};
        if (caller) {
            const QString tenantId = caller->tenantId;
            context.replay = [this, tenantId](const QByteArray &m, const QString &p, const Json &b, const QString &userId) {
                return replayAs(m, p, b, userId, tenantId);
            };
        }
        return match.route->handler(context);
    };
    const HandlerTable::Match publicMatch = m_handlers.match(method, segments, true);
    if (!publicMatch.route && publicMatch.pathMatched)
        return methodNotAllowed();
    if (auto reply = runHandler(publicMatch, nullptr))
        return *reply;

    SandboxReply refusal;
    const auto session = authenticate(request, &refusal);
    if (!session)
        return refusal;
    if (!m_replaying && (method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE")) {
        for (const SandboxWriteGate &gate : m_handlers.writeGates()) {
            HandlerContext context{request, {}, body, &*session, m_store, m_signer, now()};
            const QString tenantId = session->tenantId;
            context.replay = [this, tenantId](const QByteArray &m, const QString &p, const Json &b, const QString &userId) {
                return replayAs(m, p, b, userId, tenantId);
            };
            if (auto reply = gate(context, segments))
                return *reply;
        }
    }
    if (auto reply = runHandler(m_handlers.match(method, segments, false), &*session))
        return *reply;

    if (path == QLatin1String("auth/me/permissions"))
        return method == "GET" ? permissions(*session, request.query) : methodNotAllowed();
    if (path == QLatin1String("auth/tenant-profile"))
        return method == "GET" ? tenantProfile(*session) : methodNotAllowed();
    if (path == QLatin1String("auth/me"))
        return method == "GET" ? me(*session) : methodNotAllowed();
    if (path == QLatin1String("users/me")) {
        if (method == "GET")
            return me(*session);
        if (method == "PUT" || method == "PATCH") {
            if (auto bad = objectBody())
                return *bad;
            return updateMe(*session, body);
        }
        return methodNotAllowed();
    }
    if (path == QLatin1String("hrm/employees/me"))
        return method == "GET" ? employeesMe(*session) : methodNotAllowed();
    if (segments[0] == QLatin1String("auth") || segments[0] == QLatin1String("public"))
        return handlerPathMatched ? methodNotAllowed() : SandboxReply::error(404, QStringLiteral("Not found"));

    if (segments.size() < 2 || segments.size() > 3 || !isValidName(segments[0])
        || !isValidName(segments[1]))
        return handlerPathMatched ? methodNotAllowed() : SandboxReply::error(404, QStringLiteral("Not found"));
    if ((method == "POST" || method == "PUT" || method == "PATCH"))
        if (auto bad = objectBody())
            return *bad;
    return records(*session, method, segments[0], segments[1],
                   segments.size() == 3 ? std::optional<QString>(segments[2]) : std::nullopt, body,
                   request.query);
}

std::optional<SandboxSession> SandboxApi::sessionForToken(const QByteArray &token) const
{
    if (token.isEmpty())
        return std::nullopt;
    SandboxRequest request;
    request.headers.append({"Authorization", "Bearer " + token});
    SandboxReply refusal;
    return authenticate(request, &refusal);
}

std::optional<SandboxApi::Session> SandboxApi::authenticate(const SandboxRequest &request,
                                                            SandboxReply *refusal) const
{
    // The application sends its token in "X-User-Token"; other HTTP tools send the standard
    // "Authorization". Both carry "Bearer <token>".
    QByteArray credential = request.header("Authorization").trimmed();
    if (credential.isEmpty())
        credential = request.header("X-User-Token").trimmed();
    if (credential.isEmpty()) {
        *refusal = SandboxReply::error(401, QStringLiteral("Authentication required"));
        return std::nullopt;
    }
    const SandboxReply expired =
        SandboxReply::error(401, QStringLiteral("Your session has expired. Please sign in again."));
    if (!credential.toLower().startsWith("bearer ")) {
        *refusal = expired;
        return std::nullopt;
    }
    const auto claims = m_signer.verify(credential.mid(7).trimmed(), now());
    if (!claims || claims->value("typ", "") != "access") {
        *refusal = expired;
        return std::nullopt;
    }
    const QString userId = jsonText(*claims, "sub");
    const QString tenantId = jsonText(*claims, "tenant_id");
    auto user = m_store.userById(userId);
    const auto membership = user ? membershipFor(m_store, userId, tenantId) : std::nullopt;
    // Suspending an account revokes the sessions it already holds.
    if (!membership || isSuspended(*user)) {
        *refusal = expired;
        return std::nullopt;
    }
    const QByteArray tenantHeader = request.header("X-Tenant-ID").trimmed();
    if (!tenantHeader.isEmpty() && QString::fromUtf8(tenantHeader) != tenantId) {
        *refusal = SandboxReply::error(403, QStringLiteral("The workspace header does not match the session"));
        return std::nullopt;
    }
    return Session{std::move(*user), tenantId, membership->roles};
}

SandboxReply SandboxApi::login(const Json &body)
{
    const QString username = jsonText(body, "username").trimmed().toLower();
    const QString password = jsonText(body, "password");
    const QString tenantOverride = jsonText(body, "tenant_id").trimmed();
    if (username.isEmpty() || password.isEmpty())
        return SandboxReply::error(400, QStringLiteral("Username and password are required"));

    const QDateTime time = now();
    const auto user = m_store.userByName(username);
    if (!user) {
        crypto::burnVerification(password);
        return SandboxReply::error(401, QString::fromLatin1(kInvalidCredentials));
    }
    const bool lockActive = user->lockedUntil && *user->lockedUntil > time;
    if (lockActive) {
        SandboxReply reply = SandboxReply::error(
            423, QStringLiteral("Too many failed sign-in attempts. Try again later."));
        reply.body["locked_until"] = isoStd(*user->lockedUntil);
        return reply;
    }
    if (!crypto::verifySecret(password, user->passwordHash)) {
        // An expired lock starts a fresh count.
        const int failures = (user->lockedUntil ? 0 : user->failedLogins) + 1;
        if (failures >= kMaxFailedLogins) {
            const QDateTime until = time.addSecs(kLockMinutes * 60);
            m_store.setLoginFailures(user->id, 0, until);
            SandboxReply reply = SandboxReply::error(
                423, QStringLiteral("Too many failed sign-in attempts. Try again later."));
            reply.body["locked_until"] = isoStd(until);
            return reply;
        }
        m_store.setLoginFailures(user->id, failures, std::nullopt);
        return SandboxReply::error(401, QString::fromLatin1(kInvalidCredentials));
    }
    if (user->failedLogins != 0 || user->lockedUntil)
        m_store.setLoginFailures(user->id, 0, std::nullopt);
    if (isSuspended(*user))
        return SandboxReply::error(403, QStringLiteral("This account is suspended. Contact your administrator."));

    const QList<StoredMembership> memberships = m_store.memberships(user->id);
    if (memberships.isEmpty())
        return SandboxReply::error(403, QStringLiteral("This account does not belong to any workspace"));
    QString tenantId;
    if (!tenantOverride.isEmpty()) {
        if (!membershipFor(m_store, user->id, tenantOverride))
            return SandboxReply::error(403, QStringLiteral("This account does not belong to that workspace"));
        tenantId = tenantOverride;
    } else if (memberships.size() > 1) {
        Json choices = Json::array();
        for (const StoredMembership &m : memberships) {
            const auto tenant = m_store.tenant(m.tenantId);
            choices.push_back({{"tenant_id", m.tenantId.toStdString()},
                               {"name", tenant ? tenant->name.toStdString() : std::string()},
                               {"slug", tenant ? tenant->slug.toStdString() : std::string()},
                               {"logo_url", tenant ? tenant->logoUrl.toStdString() : std::string()}});
        }
        return {409, Json{{"message", "Choose a workspace to continue"},
                          {"tenant_selection_required", true},
                          {"tenant_memberships", choices}}};
    } else {
        tenantId = memberships.first().tenantId;
    }

    if (!user->mfaCodeHash.isEmpty()) {
        const QByteArray token = crypto::base64Url(crypto::randomBytes(32));
        m_store.insertChallenge(crypto::sha256Hex(token),
                                {user->id, tenantId, time.addSecs(kMfaSeconds), 0});
        return {202, Json{{"message", "Enter the verification code to finish signing in"},
                          {"mfa_required", true},
                          {"mfa_token", token.toStdString()},
                          {"mfa_method", "totp"},
                          {"allowed_methods", Json::array({"totp"})}}};
    }
    return sessionAnswer(*user, tenantId);
}

SandboxReply SandboxApi::verifyMfa(const Json &body)
{
    const QString token = jsonText(body, "mfa_token").trimmed();
    const QString code = jsonText(body, "code").trimmed();
    if (token.isEmpty() || code.isEmpty())
        return SandboxReply::error(400, QStringLiteral("The verification code and token are required"));
    const QByteArray key = crypto::sha256Hex(token.toUtf8());
    const auto challenge = m_store.challenge(key);
    const auto expired = [] {
        return SandboxReply::error(401, QStringLiteral("The verification has expired. Please sign in again."));
    };
    if (!challenge)
        return expired();
    if (challenge->expiresAt <= now()) {
        m_store.deleteChallenge(key);
        return expired();
    }
    const auto user = m_store.userById(challenge->userId);
    if (!user || !membershipFor(m_store, user->id, challenge->tenantId)) {
        m_store.deleteChallenge(key);
        return expired();
    }
    if (!crypto::verifySecret(code, user->mfaCodeHash)) {
        // A pending sign-in allows a few tries; after that the password is asked again.
        if (challenge->attempts + 1 >= kMaxMfaAttempts)
            m_store.deleteChallenge(key);
        else
            m_store.setChallengeAttempts(key, challenge->attempts + 1);
        return SandboxReply::error(401, QStringLiteral("Invalid verification code"));
    }
    m_store.deleteChallenge(key);
    return sessionAnswer(*user, challenge->tenantId);
}

SandboxReply SandboxApi::replayAs(const QByteArray &method, const QString &path, const Json &body, const QString &userId,
                                  const QString &tenantId)
{
    const qint64 issued = now().toSecsSinceEpoch();
    const QByteArray token = m_signer.sign({{"sub", userId.toStdString()},
                                            {"tenant_id", tenantId.toStdString()},
                                            {"typ", "access"},
                                            {"jti", crypto::randomBytes(16).toHex().toStdString()},
                                            {"iat", issued},
                                            {"exp", issued + 60}});
    SandboxRequest request;
    request.method = method;
    request.path = QStringLiteral("/api/v1/") + path;
    request.headers.append({QByteArray("Authorization"), QByteArray("Bearer ") + token});
    if (method != "DELETE")
        request.body = QByteArray::fromStdString(body.dump());
    const bool wasReplaying = m_replaying;
    m_replaying = true;
    SandboxReply reply = handle(request);
    m_replaying = wasReplaying;
    return reply;
}

SandboxReply SandboxApi::sessionAnswer(const StoredUser &user, const QString &tenantId)
{
    const auto membership = membershipFor(m_store, user.id, tenantId);
    const auto tenant = m_store.tenant(tenantId);
    const QStringList roles = membership ? membership->roles : QStringList();
    const QDateTime time = now();
    const qint64 issued = time.toSecsSinceEpoch();

    // Every token carries its own id, so two sessions opened in the same second differ.
    const QByteArray access = m_signer.sign({{"sub", user.id.toStdString()},
                                             {"tenant_id", tenantId.toStdString()},
                                             {"typ", "access"},
                                             {"jti", crypto::randomBytes(16).toHex().toStdString()},
                                             {"iat", issued},
                                             {"exp", issued + m_options.accessTokenSeconds}});
    const QString jti = QString::fromLatin1(crypto::randomBytes(16).toHex());
    const QByteArray refreshToken = m_signer.sign({{"sub", user.id.toStdString()},
                                                   {"tenant_id", tenantId.toStdString()},
                                                   {"typ", "refresh"},
                                                   {"jti", jti.toStdString()},
                                                   {"iat", issued},
                                                   {"exp", issued + m_options.refreshTokenSeconds}});
    m_store.insertRefreshToken(jti, user.id, time.addSecs(m_options.refreshTokenSeconds));

    return {200, Json{{"access_token", access.toStdString()},
                      {"refresh_token", refreshToken.toStdString()},
                      {"token_type", "Bearer"},
                      {"expires_in", m_options.accessTokenSeconds},
                      {"tenant_id", tenantId.toStdString()},
                      {"tenant_name", tenant ? tenant->name.toStdString() : std::string()},
                      {"tenant_logo_url", tenant ? tenant->logoUrl.toStdString() : std::string()},
                      {"user", user.profile},
                      {"roles", toJsonList(roles)},
                      {"permissions", toJsonList(permissionsForRoles(roles))}}};
}

SandboxReply SandboxApi::refresh(const Json &body)
{
    const QByteArray token = jsonText(body, "refresh_token").trimmed().toUtf8();
    if (token.isEmpty())
        return SandboxReply::error(400, QStringLiteral("A refresh token is required"));
    const QDateTime time = now();
    const auto claims = m_signer.verify(token, time);
    if (!claims || claims->value("typ", "") != "refresh")
        return SandboxReply::error(401, QString::fromLatin1(kInvalidRefresh));
    const QString jti = jsonText(*claims, "jti");
    if (jti.isEmpty() || !m_store.consumeRefreshToken(jti, time))
        return SandboxReply::error(401, QString::fromLatin1(kInvalidRefresh));
    const auto user = m_store.userById(jsonText(*claims, "sub"));
    const QString tenantId = jsonText(*claims, "tenant_id");
    if (!user || !membershipFor(m_store, user->id, tenantId) || isSuspended(*user))
        return SandboxReply::error(401, QString::fromLatin1(kInvalidRefresh));
    const SandboxReply full = sessionAnswer(*user, tenantId);
    return {200, Json{{"access_token", full.body["access_token"]},
                      {"refresh_token", full.body["refresh_token"]},
                      {"token_type", "Bearer"},
                      {"expires_in", m_options.accessTokenSeconds},
                      {"tenant_id", tenantId.toStdString()}}};
}

SandboxReply SandboxApi::logout(const Json &body)
{
    // Holding the refresh token is what entitles a caller to spend it, so sign-out needs no
    // access token: it also works after the access token has run out.
    const QByteArray token = jsonText(body, "refresh_token").trimmed().toUtf8();
    if (!token.isEmpty())
        if (const auto claims = m_signer.verify(token, now());
            claims && claims->value("typ", "") == "refresh")
            m_store.consumeRefreshToken(jsonText(*claims, "jti"), now());
    return {200, Json{{"message", "Signed out"}}};
}

SandboxReply SandboxApi::publicSession()
{
    const QByteArray token = crypto::base64Url(crypto::randomBytes(24));
    return {200, Json{{"session_token", token.toStdString()},
                      {"expires_at", isoStd(now().addSecs(kPublicSessionSeconds))}}};
}

SandboxReply SandboxApi::preferences() const
{
    return {200, Json{{"data", {{"deployment_mode", m_options.deploymentMode.toStdString()}}}}};
}

SandboxReply SandboxApi::permissions(const Session &session, const QUrlQuery &query) const
{
    if (query.hasQueryItem(QStringLiteral("role"))) {
        const QString role = query.queryItemValue(QStringLiteral("role"), QUrl::FullyDecoded);
        if (!session.roles.contains(role))
            return SandboxReply::error(400, QStringLiteral("This role is not assigned to the account"));
        return {200, Json{{"role", role.toStdString()},
                          {"permissions", toJsonList(permissionsForRole(role))}}};
    }
    return {200, Json{{"roles", toJsonList(session.roles)},
                      {"permissions", toJsonList(permissionsForRoles(session.roles))}}};
}

SandboxReply SandboxApi::tenantProfile(const Session &session) const
{
    const auto tenant = m_store.tenant(session.tenantId);
    if (!tenant)
        return SandboxReply::error(404, QStringLiteral("Workspace not found"));
    Json profile{{"id", tenant->id.toStdString()},
                 {"tenant_id", tenant->id.toStdString()},
                 {"name", tenant->name.toStdString()},
                 {"slug", tenant->slug.toStdString()},
                 {"logo_url", tenant->logoUrl.toStdString()}};
    if (tenant->profile.is_object())
        profile.update(tenant->profile);
    return {200, profile};
}

SandboxReply SandboxApi::me(const Session &session) const
{
    Json account = session.user.profile;
    const auto tenant = m_store.tenant(session.tenantId);
    account["tenant_id"] = session.tenantId.toStdString();
    account["tenant_name"] = tenant ? tenant->name.toStdString() : std::string();
    account["roles"] = toJsonList(session.roles);
    return {200, Json{{"data", account}}};
}

SandboxReply SandboxApi::updateMe(const Session &session, const Json &body)
{
    Json profile = session.user.profile;
    if (body.contains("preferred_language")) {
        const Json &language = body["preferred_language"];
        if (!language.is_string() || language.get<std::string>().empty()
            || language.get<std::string>().size() > 16)
            return SandboxReply::error(400, QStringLiteral("preferred_language must be a language tag"));
        profile["preferred_language"] = language;
    }
    m_store.setUserProfile(session.user.id, profile);
    Session updated = session;
    updated.user.profile = profile;
    return me(updated);
}

SandboxReply SandboxApi::employeesMe(const Session &session) const
{
    const QList<Json> linked = m_store.recordsWhere(session.tenantId, QStringLiteral("hrm"),
                                                    QStringLiteral("employees"),
                                                    QStringLiteral("$.user_id"), session.user.id);
    if (linked.isEmpty())
        return SandboxReply::error(404, QStringLiteral("No employee record is linked to this account"));
    if (linked.size() == 1)
        return {200, Json{{"data", linked.first()}}};
    Json employees = Json::array();
    for (const Json &employee : linked)
        employees.push_back(employee);
    return {300, Json{{"message", "Several employee records are linked to this account; choose one"},
                      {"employees", employees}}};
}

SandboxReply SandboxApi::records(const Session &session, const QByteArray &method,
                                 const QString &module, const QString &resource,
                                 const std::optional<QString> &id, const Json &body,
                                 const QUrlQuery &query)
{
    const QString &tenant = session.tenantId;
    const std::string time = isoStd(now());
    const auto notFound = [] { return SandboxReply::error(404, QStringLiteral("Record not found")); };

    if (!id) {
        if (method == "GET")
            return listRecords(session, module, resource, query);
        if (method != "POST")
            return SandboxReply::error(405, QStringLiteral("Method not allowed"));
        const QString newId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Json doc{{"id", newId.toStdString()}};
        doc.update(withoutServerFields(body));
        doc["created_at"] = time;
        doc["updated_at"] = time;
        m_store.insertRecord(tenant, module, resource, newId, doc);
        return {201, Json{{"data", doc}}};
    }

    const auto existing = m_store.record(tenant, module, resource, *id);
    if (!existing)
        return notFound();
    if (method == "GET")
        return {200, Json{{"data", *existing}}};
    if (method == "PUT" || method == "PATCH") {
        Json doc;
        if (method == "PUT") {
            doc = Json{{"id", id->toStdString()}};
            doc.update(withoutServerFields(body));
            doc["created_at"] = existing->value("created_at", time);
        } else {
            doc = *existing;
            doc.merge_patch(withoutServerFields(body));
        }
        doc["updated_at"] = time;
        if (!m_store.replaceRecord(tenant, module, resource, *id, doc))
            return notFound();
        return {200, Json{{"data", doc}}};
    }
    if (method == "DELETE") {
        Json doc = *existing;
        doc["deleted_at"] = time;
        if (!m_store.softDeleteRecord(tenant, module, resource, *id, doc, QString::fromStdString(time)))
            return notFound();
        return {200, Json{{"message", "Record deleted"}, {"id", id->toStdString()}}};
    }
    return SandboxReply::error(405, QStringLiteral("Method not allowed"));
}

SandboxReply SandboxApi::listRecords(const Session &session, const QString &module,
                                     const QString &resource, const QUrlQuery &query) const
{
    // "name", "-name" (descending), and the application's sort codes "name_asc" / "name_desc";
    // "created" and "updated" stand for the server's time stamps. A plain field takes its
    // direction from "order" ("asc" or "desc"), as the dashboards' recent lists send it.
    std::optional<QString> sortPath;
    bool descending = false;
    QString sort = query.queryItemValue(QStringLiteral("sort"), QUrl::FullyDecoded).trimmed();
    const QString order = query.queryItemValue(QStringLiteral("order"), QUrl::FullyDecoded).trimmed().toLower();
    if (!order.isEmpty() && order != QLatin1String("asc") && order != QLatin1String("desc"))
        return SandboxReply::error(400, QStringLiteral("order must be asc or desc"));
    if (!sort.isEmpty()) {
        descending = order == QLatin1String("desc");
        if (sort.startsWith(QLatin1Char('-'))) {
            descending = true;
            sort = sort.mid(1);
        } else if (sort.endsWith(QLatin1String("_desc"))) {
            descending = true;
            sort.chop(5);
        } else if (sort.endsWith(QLatin1String("_asc"))) {
            descending = false;
            sort.chop(4);
        }
        if (sort == QLatin1String("created") || sort == QLatin1String("updated"))
            sort += QLatin1String("_at");
        if (!isValidField(sort))
            return SandboxReply::error(400, QStringLiteral("Unknown sort field"));
        sortPath = QStringLiteral("$.") + sort;
    }

    bool hasLimit = false, hasOffset = false, hasPage = false;
    // "page_size" is what pickers send for the same thing.
    const QString limitName = query.hasQueryItem(QStringLiteral("limit")) || !query.hasQueryItem(QStringLiteral("page_size"))
        ? QStringLiteral("limit")
        : QStringLiteral("page_size");
    const auto limit = wholeNumber(query, limitName, &hasLimit);
    const auto offset = wholeNumber(query, QStringLiteral("offset"), &hasOffset);
    const auto page = wholeNumber(query, QStringLiteral("page"), &hasPage);
    if ((hasLimit && (!limit || *limit < 1)) || (hasOffset && (!offset || *offset < 0))
        || (hasPage && (!page || *page < 1)))
        return SandboxReply::error(400, QStringLiteral("limit, offset and page must be positive whole numbers"));
    std::optional<int> pageSize;
    if (hasLimit)
        pageSize = std::min(*limit, kMaxPageSize);
    else if (hasPage)
        pageSize = kDefaultPageSize;
    qint64 start = 0;
    if (hasOffset)
        start = *offset;
    else if (hasPage)
        start = qint64(*page - 1) * *pageSize;

    // "q" is the pickers' name for the same search.
    QString search = query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded).trimmed();
    if (search.isEmpty())
        search = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
    QList<Json> rows = m_store.records(session.tenantId, module, resource, sortPath, descending);
    if (!search.isEmpty())
        rows.removeIf([&](const Json &row) { return !containsText(row, search); });
    // A parent's id narrows a dependent choice list ("terms?institution_id=…"); a row that does
    // not name that parent at all stays listed.
    for (const auto &item : query.queryItems(QUrl::FullyDecoded)) {
        const QString &name = item.first;
        const QString &value = item.second;
        if (!name.endsWith(QLatin1String("_id")) || !isValidField(name) || value.isEmpty())
            continue;
        const std::string key = name.toStdString();
        // A record asked for by its source belongs to that source only: one without a source is
        // no answer.
        const bool strict = name == QLatin1String("source_id");
        rows.removeIf([&](const Json &row) {
            const auto it = row.find(key);
            if (it == row.end() || it->is_null())
                return strict;
            const QString text = it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString::fromStdString(it->dump());
            return text != value;
        });
    }

    const qint64 total = rows.size();
    Json data = Json::array();
    const qint64 end = pageSize ? std::min(total, start + *pageSize) : total;
    for (qint64 i = start; i < end; ++i)
        data.push_back(rows[i]);
    Json answer{{"data", data}, {"total", total}, {"offset", start}};
    answer["limit"] = pageSize ? Json(*pageSize) : Json(nullptr);
    answer["page"] = pageSize ? start / *pageSize + 1 : 1;
    return {200, answer};
}

} // namespace vando::sandbox
