#pragma once

#include "vando_core/src/json/json.h"

#include <QDateTime>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

// The session keys of the secure store and their encodings. Sign-out deletes the whole store.
class TokenStorage {
public:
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

    static QCoro::Task<> saveToken(QString token);
    static QCoro::Task<std::optional<QString>> getToken();
    static QCoro::Task<> saveRefreshToken(QString token);
    static QCoro::Task<std::optional<QString>> getRefreshToken();
    static QCoro::Task<> saveTenantId(QString tenantId);
    static QCoro::Task<std::optional<QString>> getTenantId();

    // The raw user record; callers build UserProfile::fromJson from it.
    static QCoro::Task<> saveUserProfile(Json user);
    static QCoro::Task<std::optional<Json>> getUserProfile();

    static QCoro::Task<> saveRoles(QStringList roles);
    static QCoro::Task<std::optional<QStringList>> getRoles();
    static QCoro::Task<> savePermissions(QStringList permissions);
    static QCoro::Task<std::optional<QStringList>> getPermissions();

    static QCoro::Task<> saveActiveRole(QString role);
    static QCoro::Task<std::optional<QString>> getActiveRole();

    static QCoro::Task<> saveActiveEmployeeId(QString id);
    static QCoro::Task<std::optional<QString>> getActiveEmployeeId();
    static QCoro::Task<> clearActiveEmployeeId();

    static QCoro::Task<> saveActiveHealthcareBranchId(QString id);
    static QCoro::Task<std::optional<QString>> getActiveHealthcareBranchId();
    static QCoro::Task<> clearActiveHealthcareBranchId();

    static QCoro::Task<> saveActiveHotelBranchId(QString id);
    static QCoro::Task<std::optional<QString>> getActiveHotelBranchId();
    static QCoro::Task<> clearActiveHotelBranchId();

    // Deletes every key of the secure store, other owners' keys included.
    static QCoro::Task<> clear();

    // True while the stored access token has more than 30 seconds left.
    static QCoro::Task<bool> isAccessTokenValid();
    // The "exp" of a JSON Web Token, or absent when the token does not carry a readable one.
    static std::optional<QDateTime> tokenExpiry(const std::optional<QString> &token);
    // The validity rule itself, for a token already at hand.
    static bool isTokenValidAt(const std::optional<QString> &token, const QDateTime &now);
};

} // namespace vando
