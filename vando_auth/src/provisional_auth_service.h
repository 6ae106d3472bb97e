#pragma once

// Stand-in for the core's authentication service and role policy until they land on this
// branch: the same names and behaviour, so the controllers need no change when it is swapped.

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/auth/user_profile.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

struct TenantMembership {
    QString tenantId;
    QString name;
    QString slug;
    QString logoUrl;

    static TenantMembership fromJson(const Json &value);
    bool operator==(const TenantMembership &) const = default;
};

struct LoginResult {
    bool success = false;
    bool mfaRequired = false;
    QStringList mfaMethods;
    std::optional<QString> mfaToken;
    std::optional<QString> mfaMethod;
    bool tenantSelectionRequired = false;
    QList<TenantMembership> memberships;
    std::optional<QString> tenantId;
    std::optional<UserProfile> user;
    QStringList roles;
    QStringList permissions;
    std::optional<QString> error;
    std::optional<QDateTime> lockedUntil;
};

class AuthService {
public:
    explicit AuthService(ApiClient &api = ApiClient::instance()) : m_api(api) {}

    QCoro::Task<LoginResult> login(QString username, QString password,
                                   std::optional<QString> tenantId = std::nullopt);
    QCoro::Task<LoginResult> verifyMfa(QString code, std::optional<QString> method,
                                       std::optional<QString> mfaToken);
    QCoro::Task<bool> tryRefresh();
    QCoro::Task<bool> isLoggedIn();
    QCoro::Task<> logout();
    QCoro::Task<std::optional<QStringList>> fetchEffectivePermissionsForRole(QString role);
    QCoro::Task<QStringList> fetchEffectivePermissions();

private:
    QCoro::Task<LoginResult> finaliseSession(Json answer);

    ApiClient &m_api;
};

class RolePolicy {
public:
    QSet<QString> allowedRoles;
    QSet<QString> portalOnlyRoles;
    QSet<QString> adminRoles;
    QSet<QString> nonDefaultRoles;
    QStringList defaultRolePreference;
    QHash<QString, QString> roleLabels;
    QString rejectionMessage;

    static const RolePolicy &standard();

    bool accepts(const QStringList &roles) const;
    QString pickDefaultRole(const QStringList &roles) const;
    QString labelFor(const QString &role) const;
    bool isPortalOnly(const QString &role) const { return portalOnlyRoles.contains(role); }
    bool isAdmin(const QString &role) const { return adminRoles.contains(role); }
};

} // namespace vando
