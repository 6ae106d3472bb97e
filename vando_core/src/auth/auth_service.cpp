#include "auth_service.h"

#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/log/log_categories.h"
#include "vando_core/src/tenant/tenant_brand.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"

namespace vando {

namespace {

LoginResult refusal(const ApiResponse &answer, bool withLock)
{
    LoginResult result;
    result.error = answer.message();
    if (withLock) {
        if (const std::optional<QString> locked = json::optText(answer.data(), "locked_until")) {
            const QDateTime at = QDateTime::fromString(*locked, Qt::ISODateWithMs);
            if (at.isValid())
                result.lockedUntil = at.toLocalTime();
        }
    }
    return result;
}

Json loginBody(const QString &username, const QString &password, const std::optional<QString> &tenantId)
{
    Json body = Json::object();
    body["username"] = username;
    body["password"] = password;
    if (tenantId && !tenantId->isEmpty())
        body["tenant_id"] = *tenantId;
    return body;
}

Json mfaBody(const QString &code, const std::optional<QString> &method, const std::optional<QString> &token)
{
    Json body = Json::object();
    body["code"] = code;
    if (token)
        body["mfa_token"] = *token;
    if (method)
        body["method"] = *method;
    return body;
}

Json logoutBody(const std::optional<QString> &token)
{
    Json body = Json::object();
    if (token && !token->isEmpty())
        body["refresh_token"] = *token;
    return body;
}

} // namespace

TenantMembership TenantMembership::fromJson(const Json &value)
{
    return {json::text(value, "tenant_id"), json::text(value, "name"), json::text(value, "slug"),
            json::text(value, "logo_url")};
}

AuthService::AuthService(ApiClient &api) : m_api(api) {}

QCoro::Task<LoginResult> AuthService::login(QString username, QString password, std::optional<QString> tenantId)
{
    const quint64 session = TokenStorage::sessionGeneration();
    Json body = loginBody(username, password, tenantId);
    const ApiResponse answer = co_await m_api.post(QStringLiteral("/auth/user/login"), std::move(body), false);
    const Json &data = answer.data();
    if (answer.statusCode() == 409) {
        const Json *flag = json::find(data, "tenant_selection_required");
        if (flag && flag->is_boolean() && flag->get<bool>()) {
            LoginResult result;
            result.tenantSelectionRequired = true;
            for (const Json &m : json::list(data, "tenant_memberships"))
                result.memberships.append(TenantMembership::fromJson(m));
            co_return result;
        }
    }
    if (answer.statusCode() == 202) {
        LoginResult result;
        result.mfaRequired = true;
        result.mfaMethods = json::textList(json::list(data, "allowed_methods"));
        result.mfaToken = json::has(data, "mfa_token") ? json::optText(data, "mfa_token") : json::optText(data, "token");
        result.mfaMethod = json::optText(data, "mfa_method");
        co_return result;
    }
    if (answer.isSuccess()) {
        Json answered = answer.body();
        LoginResult result = co_await finaliseSession(std::move(answered), session);
        co_return result;
    }
    co_return refusal(answer, true);
}

QCoro::Task<LoginResult> AuthService::verifyMfa(QString code, std::optional<QString> method, std::optional<QString> mfaToken)
{
    const quint64 session = TokenStorage::sessionGeneration();
    Json body = mfaBody(code, method, mfaToken);
    const ApiResponse answer = co_await m_api.post(QStringLiteral("/auth/mfa/verify"), std::move(body), false);
    if (answer.isSuccess()) {
        Json answered = answer.body();
        LoginResult result = co_await finaliseSession(std::move(answered), session);
        co_return result;
    }
    co_return refusal(answer, false);
}

QCoro::Task<LoginResult> AuthService::finaliseSession(Json answer, quint64 session)
{
    if (!answer.is_object())
        throw std::runtime_error("sign-in answer is not an object");
    const QString access = json::text(answer, "access_token");
    const QString refresh = json::text(answer, "refresh_token");
    const QString tenant = json::text(answer, "tenant_id");
    LoginResult result;
    result.roles = json::textList(json::list(answer, "roles"));
    result.permissions = json::textList(json::list(answer, "permissions"));
    const Json *user = json::find(answer, "user");
    if (user && !user->is_null())
        result.user = UserProfile::fromJson(*user);

    co_await TokenStorage::saveToken(access, session);
    co_await TokenStorage::saveRefreshToken(refresh, session);
    if (!tenant.isEmpty())
        co_await TokenStorage::saveTenantId(tenant, session);
    if (user && user->is_object()) {
        const Json record = *user;
        co_await TokenStorage::saveUserProfile(record, session);
    }

    TenantBrand::Identity identity{json::text(answer, "tenant_name"), json::text(answer, "tenant_logo_url")};
    co_await TenantBrand::applyTenant(std::move(identity));
    TenantProfileCache::reset();

    const QStringList effective = co_await fetchEffectivePermissions();
    if (!effective.isEmpty())
        result.permissions = effective;
    co_await TokenStorage::savePermissions(result.permissions, session);

    result.success = true;
    if (!tenant.isEmpty())
        result.tenantId = tenant;
    co_return result;
}

QCoro::Task<QStringList> AuthService::fetchEffectivePermissions()
{
    try {
        const ApiResponse answer = co_await m_api.get(QStringLiteral("/auth/me/permissions"));
        if (!answer.isSuccess())
            co_return QStringList();
        co_return ApiClient::extractPermissions(answer.data());
    } catch (...) {
        co_return QStringList();
    }
}

QCoro::Task<std::optional<QStringList>> AuthService::fetchEffectivePermissionsForRole(QString role)
{
    try {
        const QueryParams query{{QStringLiteral("role"), role}};
        const ApiResponse answer = co_await m_api.get(QStringLiteral("/auth/me/permissions"), query);
        const Json &data = answer.data();
        if (!answer.isSuccess() || !data.is_object())
            co_return std::nullopt;
        const Json *answeredRole = json::find(data, "role");
        const Json *permissions = json::find(data, "permissions");
        if (!answeredRole || !answeredRole->is_string() || json::textForm(*answeredRole) != role
            || !permissions || !permissions->is_array())
            co_return std::nullopt;
        co_return json::textList(*permissions, true);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> AuthService::tryRefresh()
{
    try {
        const quint64 session = TokenStorage::sessionGeneration();
        const bool renewed = co_await m_api.renewTokens();
        if (!renewed)
            co_return false;
        const QStringList permissions = co_await fetchEffectivePermissions();
        if (!permissions.isEmpty())
            co_await TokenStorage::savePermissions(permissions, session);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> AuthService::isLoggedIn()
{
    const bool valid = co_await TokenStorage::isAccessTokenValid();
    if (valid)
        co_return true;
    const bool refreshed = co_await tryRefresh();
    co_return refreshed;
}

QCoro::Task<> AuthService::logout()
{
    // The session ends now: a renewal or a sync still in flight answers into nothing.
    TokenStorage::endSession();
    try {
        const std::optional<QString> token = co_await TokenStorage::getRefreshToken();
        Json body = logoutBody(token);
        co_await m_api.post(QStringLiteral("/auth/user/logout"), std::move(body));
    } catch (...) {
        // The local session is cleared whatever the server said.
    }
    // The local clearing always runs; a store failure here is logged, never kept as a session.
    try {
        co_await TokenStorage::clear();
    } catch (const std::exception &e) {
        qCWarning(vandoAuth) << "Clearing the secure store failed:" << e.what();
    }
    try {
        co_await TenantBrand::clear();
    } catch (const std::exception &e) {
        qCWarning(vandoAuth) << "Clearing the tenant brand failed:" << e.what();
    }
    TenantProfileCache::reset();
}

} // namespace vando
