#pragma once

#include "vando_core/src/json/json.h"

#include <QDateTime>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

// The session keys of the secure store and their encodings. Sign-out deletes the whole store.
//
// Every session has a generation, and clear() (sign-out) starts the next one at once. A save that
// is handed the generation its caller started in is dropped when that session has ended since:
// a renewal, a permission sync or a sign-in answer that arrives after a sign-out never writes
// tokens back.
class TokenStorage {
public:
    // The generation of the current session; pass it to a save made from an answer that arrives
    // later.
    static quint64 sessionGeneration();
    // Ends the current session now (clear() does it too): saves stamped with it are dropped.
    static void endSession();

    static inline const QString kAccessToken = QStringLiteral("erp_access_token");
    static inline const QString kRefreshToken = QStringLiteral("erp_refresh_token");
    static inline const QString kTenantId = QStringLiteral("erp_tenant_id");
    static inline const QString kUser = QStringLiteral("erp_user");
    static inline const QString kRoles = QStringLiteral("user_roles");
    static inline const QString kPermissions = QStringLiteral("user_permissions");
    static inline const QString kActiveRole = QStringLiteral("active_role");
    static inline const QString kActiveEmployeeId = QStringLiteral("active_employee_id");
    static inline const QString kActiveHealthcareBranchId = QStringLiteral("active_healthcare_branch_id");
    static inline const QString kActiveHotelBranchId = QStringLiteral("active_hotel_branch_id");

    static QCoro::Task<> saveToken(QString token, std::optional<quint64> session = std::nullopt);
    static QCoro::Task<std::optional<QString>> getToken();
    static QCoro::Task<> saveRefreshToken(QString token, std::optional<quint64> session = std::nullopt);
    static QCoro::Task<std::optional<QString>> getRefreshToken();
    static QCoro::Task<> saveTenantId(QString tenantId, std::optional<quint64> session = std::nullopt);
    static QCoro::Task<std::optional<QString>> getTenantId();

    // The raw user record; callers build UserProfile::fromJson from it.
    static QCoro::Task<> saveUserProfile(Json user, std::optional<quint64> session = std::nullopt);
    static QCoro::Task<std::optional<Json>> getUserProfile();

    static QCoro::Task<> saveRoles(QStringList roles, std::optional<quint64> session = std::nullopt);
    static QCoro::Task<std::optional<QStringList>> getRoles();
    static QCoro::Task<> savePermissions(QStringList permissions, std::optional<quint64> session = std::nullopt);
    static QCoro::Task<std::optional<QStringList>> getPermissions();

    static QCoro::Task<> saveActiveRole(QString role, std::optional<quint64> session = std::nullopt);
    static QCoro::Task<std::optional<QString>> getActiveRole();

    static QCoro::Task<> saveActiveEmployeeId(QString id, std::optional<quint64> session = std::nullopt);
    static QCoro::Task<std::optional<QString>> getActiveEmployeeId();
    static QCoro::Task<> clearActiveEmployeeId();

    static QCoro::Task<> saveActiveHealthcareBranchId(QString id, std::optional<quint64> session = std::nullopt);
    static QCoro::Task<std::optional<QString>> getActiveHealthcareBranchId();
    static QCoro::Task<> clearActiveHealthcareBranchId();

    static QCoro::Task<> saveActiveHotelBranchId(QString id, std::optional<quint64> session = std::nullopt);
    static QCoro::Task<std::optional<QString>> getActiveHotelBranchId();
    static QCoro::Task<> clearActiveHotelBranchId();

    // Ends the session and deletes every key of the secure store, other owners' keys included.
    static QCoro::Task<> clear();

    // True while the stored access token has more than 30 seconds left.
    static QCoro::Task<bool> isAccessTokenValid();
    // The "exp" of a JSON Web Token, or absent when the token does not carry a readable one.
    static std::optional<QDateTime> tokenExpiry(const std::optional<QString> &token);
    // The validity rule itself, for a token already at hand.
    static bool isTokenValidAt(const std::optional<QString> &token, const QDateTime &now);
};

} // namespace vando
