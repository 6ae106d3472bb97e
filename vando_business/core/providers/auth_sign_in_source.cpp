#include "vando_business/core/providers/auth_sign_in_source.h"

#include "vando_core/src/services/last_route_store.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_core/src/server/server_config.h"

namespace vando {

AuthSignInSource::AuthSignInSource(AuthController *controller, QObject *parent)
    : SignInSource(parent), m_controller(controller)
{
    capture();
    connect(controller, &VandoAuthController::changed, this, [this] {
        capture();
        Q_EMIT changed();
    });
}

void AuthSignInSource::capture()
{
    const AuthController *c = m_controller.data();
    if (!c)
        return;
    m_session.isCheckingSession = c->isCheckingSession();
    m_session.isLoggedIn = c->isLoggedIn();
    m_session.mustChangePassword = c->user() && c->user()->mustChangePassword.value_or(false);
    m_session.activeRole = c->activeRole();
    m_session.permissions = c->permissions();
    m_session.employeeSelectionRequired = c->employeeSelectionRequired();
    m_session.isEmployeeUser = c->isEmployeeUser();
}

SignInSnapshot AuthSignInSource::snapshot() const
{
    SignInSnapshot s = m_session;
    s.isServerConfigured = AppConstants::isServerConfigured();
    s.lastRoute = LastRouteStore::lastRoute();
    s.lastRouteRestorable = LastRouteStore::isRestorablePath(s.lastRoute);
    return s;
}

void AuthSignInSource::forgetLastRoute()
{
    LastRouteStore::clear();
}

} // namespace vando
