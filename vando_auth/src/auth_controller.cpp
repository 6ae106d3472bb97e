#include "vando_auth/src/auth_controller.h"

#include "vando_core/src/tenant/tenant_brand.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/log/log_categories.h"

#include <QPointer>

namespace vando {

namespace {
const QString kLoginFailed = QString::fromUtf8("Login failed");
const QString kMfaFailed = QString::fromUtf8("MFA verification failed");

// The permissions of the session without a role; empty when they cannot be loaded.
QCoro::Task<QStringList> fetchEffectivePermissions()
{
    try {
        const QString path = QString::fromUtf8("/auth/me/permissions");
        const ApiResponse answer = co_await ApiClient::instance().get(path);
        if (!answer.isSuccess())
            co_return QStringList();
        co_return ApiClient::extractPermissions(answer.data());
    } catch (...) {
        co_return QStringList();
    }
}

QCoro::Task<> clearSecureStoreQuietly()
{
    try {
        co_await TokenStorage::clear();
    } catch (const std::exception &e) {
        qCWarning(vandoAuth) << "Clearing the secure store failed:" << e.what();
    }
}
} // namespace

VandoAuthController::VandoAuthController(QObject *parent) : QObject(parent) {}

VandoAuthController::~VandoAuthController() = default;

void VandoAuthController::markChanged()
{
    if (m_batchDepth > 0)
        m_dirty = true;
    else
        Q_EMIT changed();
}

void VandoAuthController::endBatch()
{
    if (--m_batchDepth > 0 || !m_dirty)
        return;
    m_dirty = false;
    Q_EMIT changed();
}

void VandoAuthController::onInit()
{
    [](QPointer<VandoAuthController> self) -> QCoro::Task<> {
        try {
            co_await self->checkSession();
        } catch (const std::exception &e) {
            qCWarning(vandoAuth) << "The stored session could not be restored:" << e.what();
        } catch (...) {
            qCWarning(vandoAuth) << "The stored session could not be restored";
        }
    }(this);
}

QCoro::Task<> VandoAuthController::checkSession()
{
    // The whole check is one update: the router goes from its restoring page straight to where
    // the outcome leads.
    UpdateBatch batch(this);
    std::exception_ptr failure;
    try {
        co_await restoreSession();
    } catch (...) {
        failure = std::current_exception();
    }
    assign(m_isCheckingSession, false);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> VandoAuthController::restoreSession()
{
    // Saves made after a wait are dropped when the session was signed out meanwhile.
    const quint64 session = TokenStorage::sessionGeneration();
    const bool signedIn = co_await m_service.isLoggedIn();
    if (!signedIn) {
        assign(m_isLoggedIn, false);
        co_return;
    }
    const auto stored = co_await TokenStorage::getUserProfile();
    if (stored) {
        m_user = UserProfile::fromJson(*stored);
        markChanged();
    }
    const auto tenant = co_await TokenStorage::getTenantId();
    if (tenant && !tenant->isEmpty())
        assign(m_tenantId, *tenant);
    const auto storedRoles = co_await TokenStorage::getRoles();
    if (storedRoles)
        assign(m_roles, *storedRoles);
    const auto storedPermissions = co_await TokenStorage::getPermissions();
    if (storedPermissions)
        assign(m_permissions, *storedPermissions);

    const auto storedActive = co_await TokenStorage::getActiveRole();
    assign(m_activeRole, storedActive && m_roles.contains(*storedActive)
                             ? *storedActive
                             : rolePolicy().pickDefaultRole(m_roles));

    std::optional<QStringList> rolePermissions;
    if (!m_activeRole.isEmpty())
        rolePermissions = co_await m_service.fetchEffectivePermissionsForRole(m_activeRole);
    if (rolePermissions) {
        assign(m_permissions, *rolePermissions);
        co_await TokenStorage::savePermissions(m_permissions, session);
    } else if (m_roles.size() > 1) {
        assign(m_permissions, QStringList());
        co_await TokenStorage::savePermissions({}, session);
    } else if (!storedPermissions) {
        const QStringList effective = co_await fetchEffectivePermissions();
        if (!effective.isEmpty()) {
            assign(m_permissions, effective);
            co_await TokenStorage::savePermissions(effective, session);
        }
    }

    if (rolePolicy().accepts(m_roles)) {
        co_await TenantBrand::refresh();
        co_await onSessionApplied();
        assign(m_isLoggedIn, true);
    } else {
        co_await m_service.logout();
        clearSessionState();
    }
}

QCoro::Task<std::optional<QString>> VandoAuthController::login(QString username, QString password,
                                                              std::optional<QString> tenantIdOverride)
{
    {
        UpdateBatch batch(this);
        assign(m_isBusy, true);
        assign(m_lockedUntil, std::optional<QDateTime>());
    }
    std::optional<QString> result;
    try {
        result = co_await runLogin(std::move(username), std::move(password), std::move(tenantIdOverride));
    } catch (...) {
        result = userFacingConnectionError(std::current_exception());
    }
    assign(m_isBusy, false);
    co_return result;
}

QCoro::Task<std::optional<QString>> VandoAuthController::runLogin(QString username, QString password,
                                                                 std::optional<QString> tenantIdOverride)
{
    LoginResult result = co_await m_service.login(username, password, tenantIdOverride);
    if (result.tenantSelectionRequired) {
        UpdateBatch batch(this);
        assign(m_pendingUsername, username);
        assign(m_pendingPassword, password);
        m_memberships = result.memberships;
        markChanged();
        assign(m_tenantSelectionRequired, true);
        co_return std::nullopt;
    }
    if (result.mfaRequired) {
        UpdateBatch batch(this);
        assign(m_pendingUsername, username);
        assign(m_pendingPassword, password);
        assign(m_pendingTenantId, tenantIdOverride.value_or(QString()));
        assign(m_mfaRequired, true);
        assign(m_mfaMethods, result.mfaMethods);
        assign(m_mfaToken, result.mfaToken);
        assign(m_mfaMethod, result.mfaMethod);
        co_return std::nullopt;
    }
    if (!result.success) {
        assign(m_lockedUntil, result.lockedUntil);
        co_return result.error.value_or(kLoginFailed);
    }
    if (!rolePolicy().accepts(result.roles)) {
        co_await logout();
        co_return rolePolicy().rejectionMessage;
    }
    co_await applySession(std::move(result));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> VandoAuthController::verifyMfa(QString code)
{
    assign(m_isBusy, true);
    std::optional<QString> result;
    try {
        result = co_await runVerifyMfa(std::move(code));
    } catch (...) {
        result = userFacingConnectionError(std::current_exception());
    }
    assign(m_isBusy, false);
    co_return result;
}

QCoro::Task<std::optional<QString>> VandoAuthController::runVerifyMfa(QString code)
{
    LoginResult result = co_await m_service.verifyMfa(code, m_mfaMethod, m_mfaToken);
    if (!result.success)
        co_return result.error.value_or(kMfaFailed);
    if (!rolePolicy().accepts(result.roles)) {
        assign(m_mfaRequired, false);
        co_await logout();
        co_return rolePolicy().rejectionMessage;
    }
    // The code screen gives way in the same update that signs the user in.
    UpdateBatch batch(this);
    assign(m_mfaRequired, false);
    co_await applySession(std::move(result));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> VandoAuthController::loginWithTenant(QString tenantId)
{
    assign(m_tenantSelectionRequired, false);
    const std::optional<QString> result = co_await login(m_pendingUsername, m_pendingPassword, tenantId);
    co_return result;
}

QCoro::Task<> VandoAuthController::applySession(LoginResult result)
{
    // Saves made after a wait are dropped when the session was signed out meanwhile.
    const quint64 session = TokenStorage::sessionGeneration();
    UpdateBatch batch(this);
    m_user = result.user;
    markChanged();
    assign(m_tenantId, result.tenantId.value_or(QString()));
    assign(m_roles, result.roles);
    assign(m_permissions, result.permissions);
    assign(m_activeRole, rolePolicy().pickDefaultRole(m_roles));
    co_await TokenStorage::saveRoles(m_roles, session);
    co_await TokenStorage::savePermissions(m_permissions, session);
    co_await TokenStorage::saveActiveRole(m_activeRole, session);

    if (!m_activeRole.isEmpty()) {
        const auto rolePermissions = co_await m_service.fetchEffectivePermissionsForRole(m_activeRole);
        if (rolePermissions) {
            assign(m_permissions, *rolePermissions);
            co_await TokenStorage::savePermissions(m_permissions, session);
        } else if (m_roles.size() > 1) {
            assign(m_permissions, QStringList());
            co_await TokenStorage::savePermissions({}, session);
        }
    }
    co_await onSessionApplied();
    // The password is not kept once it has served its purpose.
    forgetPendingCredentials();
    assign(m_isLoggedIn, true);
}

QCoro::Task<bool> VandoAuthController::setActiveRole(QString role)
{
    // Saves made after a wait are dropped when the session was signed out meanwhile.
    const quint64 session = TokenStorage::sessionGeneration();
    if (!m_roles.contains(role) || rolePolicy().portalOnlyRoles.contains(role) || m_roleSwitching)
        co_return false;
    if (role == m_activeRole)
        co_return true;
    assign(m_roleSwitching, true);
    std::optional<QStringList> rolePermissions;
    try {
        rolePermissions = co_await m_service.fetchEffectivePermissionsForRole(role);
    } catch (...) {
    }
    UpdateBatch batch(this);
    if (!rolePermissions || !m_roles.contains(role)) {
        assign(m_roleSwitching, false);
        co_return false;
    }
    assign(m_permissions, *rolePermissions);
    assign(m_activeRole, role);
    try {
        co_await TokenStorage::saveActiveRole(role, session);
        co_await TokenStorage::savePermissions(*rolePermissions, session);
    } catch (...) {
        // This run follows the switch; the next start picks the role again.
    }
    assign(m_roleSwitching, false);
    co_return true;
}

QCoro::Task<> VandoAuthController::logout()
{
    co_await m_service.logout();
    {
        UpdateBatch batch(this);
        clearSessionState();
    }
    clearSecureStoreQuietly();
    co_await onSessionCleared();
}

void VandoAuthController::clearSessionState()
{
    assign(m_isLoggedIn, false);
    if (m_user) {
        m_user.reset();
        markChanged();
    }
    assign(m_tenantId, QString());
    assign(m_roles, QStringList());
    assign(m_permissions, QStringList());
    assign(m_activeRole, QString());
    assign(m_mfaRequired, false);
    assign(m_tenantSelectionRequired, false);
    if (!m_memberships.isEmpty()) {
        m_memberships.clear();
        markChanged();
    }
    forgetPendingCredentials();
}

void VandoAuthController::forgetPendingCredentials()
{
    assign(m_pendingUsername, QString());
    assign(m_pendingPassword, QString());
}

QCoro::Task<> VandoAuthController::onSessionApplied()
{
    co_return;
}

QCoro::Task<> VandoAuthController::onSessionCleared()
{
    co_return;
}

QString VandoAuthController::displayName() const
{
    if (m_user) {
        if (m_user->username && !m_user->username->isEmpty())
            return *m_user->username;
        if (m_user->email && !m_user->email->isEmpty())
            return *m_user->email;
    }
    return QString::fromUtf8("User");
}

bool VandoAuthController::activeRoleIsAdmin() const
{
    return rolePolicy().adminRoles.contains(m_activeRole);
}

} // namespace vando
