#pragma once

#include "vando_auth/src/role_policy.h"
#include "vando_core/src/auth/auth_service.h"
#include "vando_core/src/auth/user_profile.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

// The signed-in state of the whole application and the sign-in steps that change it. One instance
// lives for the run (the application's AuthController, registered app-wide); views and route
// guards read its fields and follow `changed()`.
//
// `changed()` is emitted once per consistent update: a session is applied (user, tenant, roles,
// permissions, active role and whatever a subclass adds) or cleared as a whole, and only then is
// the signed-in flag seen to change, so an observer never sees half a session.
class VandoAuthController : public QObject {
    Q_OBJECT
public:
    explicit VandoAuthController(QObject *parent = nullptr);
    ~VandoAuthController() override;

    bool isLoggedIn() const { return m_isLoggedIn; }
    bool isCheckingSession() const { return m_isCheckingSession; }
    bool isBusy() const { return m_isBusy; }
    const std::optional<UserProfile> &user() const { return m_user; }
    const QString &tenantId() const { return m_tenantId; }
    const QStringList &roles() const { return m_roles; }
    const QStringList &permissions() const { return m_permissions; }
    const QString &activeRole() const { return m_activeRole; }
    bool roleSwitching() const { return m_roleSwitching; }
    bool mfaRequired() const { return m_mfaRequired; }
    const QStringList &mfaMethods() const { return m_mfaMethods; }
    const std::optional<QString> &mfaToken() const { return m_mfaToken; }
    const std::optional<QString> &mfaMethod() const { return m_mfaMethod; }
    const QString &pendingUsername() const { return m_pendingUsername; }
    const QString &pendingPassword() const { return m_pendingPassword; }
    const QString &pendingTenantId() const { return m_pendingTenantId; }
    bool tenantSelectionRequired() const { return m_tenantSelectionRequired; }
    const QList<TenantMembership> &memberships() const { return m_memberships; }
    const std::optional<QDateTime> &lockedUntil() const { return m_lockedUntil; }

    // Starts the session check without waiting for it; called once, when the controller is
    // registered app-wide.
    void onInit();
    // The session check itself: restores a stored session or ends signed out. Always ends with
    // isCheckingSession false; a failing step is passed on after that.
    QCoro::Task<> checkSession();

    // None: signed in, or a code or a tenant choice is now wanted. A text: the message to show.
    QCoro::Task<std::optional<QString>> login(QString username, QString password,
                                              std::optional<QString> tenantIdOverride = std::nullopt);
    QCoro::Task<std::optional<QString>> verifyMfa(QString code);
    QCoro::Task<std::optional<QString>> loginWithTenant(QString tenantId);
    QCoro::Task<bool> setActiveRole(QString role);
    virtual QCoro::Task<> logout();

    bool hasPermission(const QString &code) const { return m_permissions.contains(code); }
    QString displayName() const;
    bool activeRoleIsAdmin() const;

    const RolePolicy &rolePolicy() const { return RolePolicy::standard(); }
    AuthService &authService() { return m_service; }

Q_SIGNALS:
    void changed();

protected:
    // Called after a session has been applied (sign-in and restore), before the signed-in flag is
    // set; and at the end of a sign-out.
    virtual QCoro::Task<> onSessionApplied();
    virtual QCoro::Task<> onSessionCleared();
    // Resets the signed-in fields at sign-out, in the same update that clears the signed-in flag.
    // Subclasses extend it with their own session fields.
    virtual void clearSessionState();

    // Defers `changed()` until the outermost batch ends; several changes then make one emission.
    class UpdateBatch {
    public:
        explicit UpdateBatch(VandoAuthController *c) : m_c(c) { ++m_c->m_batchDepth; }
        ~UpdateBatch() { m_c->endBatch(); }
        UpdateBatch(const UpdateBatch &) = delete;
        UpdateBatch &operator=(const UpdateBatch &) = delete;

    private:
        VandoAuthController *m_c;
    };

    template <typename T>
    void assign(T &field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        markChanged();
    }
    void markChanged();

private:
    void endBatch();
    QCoro::Task<std::optional<QString>> runLogin(QString username, QString password,
                                                 std::optional<QString> tenantIdOverride);
    QCoro::Task<std::optional<QString>> runVerifyMfa(QString code);
    QCoro::Task<> applySession(LoginResult result);
    QCoro::Task<> restoreSession();
    void forgetPendingCredentials();

    AuthService m_service;

    bool m_isLoggedIn = false;
    bool m_isCheckingSession = true;
    bool m_isBusy = false;
    std::optional<UserProfile> m_user;
    QString m_tenantId;
    QStringList m_roles;
    QStringList m_permissions;
    QString m_activeRole;
    bool m_roleSwitching = false;
    bool m_mfaRequired = false;
    QStringList m_mfaMethods;
    std::optional<QString> m_mfaToken;
    std::optional<QString> m_mfaMethod;
    QString m_pendingUsername;
    QString m_pendingPassword;
    QString m_pendingTenantId;
    bool m_tenantSelectionRequired = false;
    QList<TenantMembership> m_memberships;
    std::optional<QDateTime> m_lockedUntil;

    int m_batchDepth = 0;
    bool m_dirty = false;
};

} // namespace vando
