#pragma once

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/auth/user_profile.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <optional>

namespace vando {

struct TenantMembership {
    QString tenantId;
    QString name;
    QString slug;
    QString logoUrl;

    static TenantMembership fromJson(const Json &value);
};

// The outcome of a sign-in or a code verification.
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

// The client of the server's authentication endpoints. Stores the tokens, tenant, user and
// permissions of a new session; answers values, never raises HTTP errors. Sign-in and code
// verification let transport failures through; refresh, permissions and sign-out never fail.
class AuthService {
public:
    explicit AuthService(ApiClient &api = ApiClient::instance());

    QCoro::Task<LoginResult> login(QString username, QString password, std::optional<QString> tenantId = std::nullopt);
    QCoro::Task<LoginResult> verifyMfa(QString code, std::optional<QString> method, std::optional<QString> mfaToken);
    // Renews through the API client's one renewal path, so a renewal that a refused call started
    // is joined rather than raced with the same single-use refresh token.
    QCoro::Task<bool> tryRefresh();
    QCoro::Task<bool> isLoggedIn();
    QCoro::Task<> logout();
    QCoro::Task<std::optional<QStringList>> fetchEffectivePermissionsForRole(QString role);

private:
    QCoro::Task<QStringList> fetchEffectivePermissions();
    // Stores the session of a sign-in answer unless the session generation it was asked in has
    // ended meanwhile (a sign-out during the sign-in).
    QCoro::Task<LoginResult> finaliseSession(Json answer, quint64 session);

    ApiClient &m_api;
};

} // namespace vando
