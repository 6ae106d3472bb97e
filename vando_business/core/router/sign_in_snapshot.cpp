#include "vando_business/core/router/sign_in_snapshot.h"

namespace vando {

bool SignInSnapshot::isAdminRole(const QString &role)
{
    return role == QLatin1String("admin") || role == QLatin1String("super_admin")
        || role == QLatin1String("hr_manager");
}

bool SignInSnapshot::activeRoleIsAdmin() const
{
    return isAdminRole(activeRole);
}

void StaticSignInSource::forgetLastRoute()
{
    ++forgetCount_;
    state_.lastRoute.reset();
    state_.lastRouteRestorable = false;
}

void StaticSignInSource::setSnapshot(const SignInSnapshot &state)
{
    state_ = state;
    Q_EMIT changed();
}

} // namespace vando
