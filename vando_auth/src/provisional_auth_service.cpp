#include "vando_auth/src/provisional_auth_service.h"

#include "vando_auth/src/tenant_brand_seam.h"
#include "vando_core/src/auth/token_storage.h"

namespace vando {

TenantMembership TenantMembership::fromJson(const Json &value)
{
    return {json::text(value, "tenant_id"), json::text(value, "name"), json::text(value, "slug"),
            json::text(value, "logo_url")};
}

QCoro::Task<LoginResult> AuthService::login(QString username, QString password,
                                            std::optional<QString> tenantId)
{
    Json body{{"username", username}, {"password", password}};
    if (tenantId && !tenantId->isEmpty())
        body["tenant_id"] = *tenantId;
    const ApiResponse res = co_await m_api.post(QString::fromUtf8("/auth/user/login"), body, false);
    const Json &raw = res.data();
    if (res.statusCode() == 409 && json::boolean(raw, "tenant_selection_required") == true) {
        LoginResult r;
        r.tenantSelectionRequired = true;
        for (const Json &m : json::list(raw, "tenant_memberships"))
            r.memberships.append(TenantMembership::fromJson(m));
        co_return r;
    }
    if (res.statusCode() == 202) {
        LoginResult r;
        r.mfaRequired = true;
        r.mfaMethods = json::textList(json::list(raw, "allowed_methods"));
        r.mfaToken = json::optText(raw, "mfa_token");
        if (!r.mfaToken)
            r.mfaToken = json::optText(raw, "token");
        r.mfaMethod = json::optText(raw, "mfa_method");
        co_return r;
    }
    if (res.isSuccess()) {
        LoginResult session = co_await finaliseSession(res.body());
        co_return session;
    }
    LoginResult r;
    r.error = res.message();
    if (const auto until = json::optText(raw, "locked_until")) {
        const QDateTime t = QDateTime::fromString(*until, Qt::ISODateWithMs);
        if (t.isValid())
            r.lockedUntil = t.toLocalTime();
    }
    co_return r;
}

QCoro::Task<LoginResult> AuthService::verifyMfa(QString code, std::optional<QString> method,
                                                std::optional<QString> mfaToken)
{
    Json body{{"code", code}};
    if (mfaToken)
        body["mfa_token"] = *mfaToken;
    if (method)
        body["method"] = *method;
    const ApiResponse res = co_await m_api.post(QString::fromUtf8("/auth/mfa/verify"), body, false);
    if (res.isSuccess()) {
        LoginResult session = co_await finaliseSession(res.body());
        co_return session;
    }
    LoginResult r;
    r.error = res.message();
    co_return r;
}

QCoro::Task<LoginResult> AuthService::finaliseSession(Json answer)
{
    const QString access = json::text(answer, "access_token");
    const QString refresh = json::text(answer, "refresh_token");
    const QString tenantId = json::text(answer, "tenant_id");
    const QStringList roles = json::textList(json::list(answer, "roles"));
    QStringList permissions = json::textList(json::list(answer, "permissions"));
    std::optional<UserProfile> user;
    const Json *userJson = json::find(answer, "user");
    if (userJson && !userJson->is_null())
        user = UserProfile::fromJson(*userJson);

    co_await TokenStorage::saveToken(access);
    co_await TokenStorage::saveRefreshToken(refresh);
    if (!tenantId.isEmpty())
        co_await TokenStorage::saveTenantId(tenantId);
    if (userJson && !userJson->is_null())
        co_await TokenStorage::saveUserProfile(*userJson);
    co_await brandseam::applyTenant(json::text(answer, "tenant_name"), json::text(answer, "tenant_logo_url"));
    brandseam::resetTenantProfile();

    const QStringList effective = co_await fetchEffectivePermissions();
    if (!effective.isEmpty())
        permissions = effective;
    co_await TokenStorage::savePermissions(permissions);

    LoginResult r;
    r.success = true;
    r.tenantId = tenantId;
    r.user = user;
    r.roles = roles;
    r.permissions = permissions;
    co_return r;
}

QCoro::Task<QStringList> AuthService::fetchEffectivePermissions()
{
    try {
        const ApiResponse res = co_await m_api.get(QString::fromUtf8("/auth/me/permissions"));
        if (!res.isSuccess())
            co_return QStringList();
        const Json &raw = res.data();
        const Json &data = json::object(raw, "data");
        const Json *list = json::find(data, "permissions");
        if (!list || !list->is_array())
            list = json::find(raw, "permissions");
        if (!list || !list->is_array())
            co_return QStringList();
        co_return json::textList(*list, true);
    } catch (...) {
        co_return QStringList();
    }
}

QCoro::Task<std::optional<QStringList>> AuthService::fetchEffectivePermissionsForRole(QString role)
{
    try {
        QueryParams query;
        query.append({QString::fromUtf8("role"), role});
        const ApiResponse res = co_await m_api.get(QString::fromUtf8("/auth/me/permissions"), query);
        const Json &body = res.body();
        if (!res.isSuccess() || !body.is_object() || json::text(body, "role") != role)
            co_return std::nullopt;
        const Json *list = json::find(body, "permissions");
        if (!list || !list->is_array())
            co_return std::nullopt;
        co_return json::textList(*list, true);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> AuthService::tryRefresh()
{
    try {
        const auto token = co_await TokenStorage::getRefreshToken();
        if (!token || token->isEmpty())
            co_return false;
        Json body = Json::object();
        body["refresh_token"] = *token;
        const ApiResponse res = co_await m_api.post(QString::fromUtf8("/auth/user/refresh"), body, false);
        if (!res.isSuccess())
            co_return false;
        const Json &raw = res.data();
        const Json &data = json::object(raw, "data");
        const Json &src = data.empty() ? raw : data;
        const QString access = json::text(src, "access_token");
        const QString refresh = json::text(src, "refresh_token");
        if (access.isEmpty())
            co_return false;
        co_await TokenStorage::saveToken(access);
        if (!refresh.isEmpty())
            co_await TokenStorage::saveRefreshToken(refresh);
        const QStringList perms = co_await fetchEffectivePermissions();
        if (!perms.isEmpty())
            co_await TokenStorage::savePermissions(perms);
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
    const bool renewed = co_await tryRefresh();
    co_return renewed;
}

QCoro::Task<> AuthService::logout()
{
    try {
        const auto token = co_await TokenStorage::getRefreshToken();
        const Json body = token && !token->isEmpty() ? Json{{"refresh_token", *token}} : Json::object();
        co_await m_api.post(QString::fromUtf8("/auth/user/logout"), body);
    } catch (...) {
    }
    co_await TokenStorage::clear();
    co_await brandseam::clearTenant();
    brandseam::resetTenantProfile();
}

const RolePolicy &RolePolicy::standard()
{
    static const RolePolicy policy = [] {
        RolePolicy p;
        const QStringList portal{"driver",   "school_driver", "delivery_partner", "supplier", "client",
                                 "project_guest", "merchant", "customer", "student", "parent",
                                 "doctor",   "instructor",    "cashier",          "employee"};
        p.portalOnlyRoles = QSet<QString>(portal.begin(), portal.end());
        p.nonDefaultRoles = p.portalOnlyRoles;
        p.adminRoles = {"admin", "super_admin", "hr_manager"};
        p.defaultRolePreference = {"super_admin", "admin", "hr_manager", "employee", "supplier", "student", "parent"};
        p.roleLabels = {{"admin", "Admin"},       {"super_admin", "Super Admin"}, {"hr_manager", "HR Manager"},
                        {"employee", "Employee"}, {"supplier", "Supplier"},       {"student", "Student"},
                        {"parent", "Parent"}};
        p.rejectionMessage = QString::fromUtf8("This app is for users with an internal Divoruza role. Please use the "
                                            "dedicated app for portal-only accounts.");
        return p;
    }();
    return policy;
}

bool RolePolicy::accepts(const QStringList &roles) const
{
    if (roles.isEmpty())
        return false;
    if (!portalOnlyRoles.isEmpty()
        && std::all_of(roles.begin(), roles.end(), [this](const QString &r) { return portalOnlyRoles.contains(r); }))
        return false;
    if (allowedRoles.isEmpty())
        return true;
    return std::any_of(roles.begin(), roles.end(), [this](const QString &r) { return allowedRoles.contains(r); });
}

QString RolePolicy::pickDefaultRole(const QStringList &roles) const
{
    for (const QString &code : defaultRolePreference)
        if (roles.contains(code) && !nonDefaultRoles.contains(code))
            return code;
    for (const QString &code : roles)
        if (!nonDefaultRoles.contains(code))
            return code;
    return roles.isEmpty() ? QString() : roles.first();
}

QString RolePolicy::labelFor(const QString &role) const
{
    if (const QString label = roleLabels.value(role); !label.isEmpty())
        return label;
    if (role.isEmpty())
        return {};
    QStringList pieces = role.split(QLatin1Char('_'));
    for (QString &piece : pieces)
        if (!piece.isEmpty())
            piece[0] = piece[0].toUpper();
    return pieces.join(QLatin1Char(' '));
}

} // namespace vando
