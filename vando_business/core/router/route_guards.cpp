#include "vando_business/core/router/route_guards.h"

#include <array>

namespace vando {

bool isPublicLocation(const QString &path)
{
    static const std::array<QLatin1String, 13> publicPaths = {
        QLatin1String("/login"),          QLatin1String("/register"),
        QLatin1String("/tenant-onboarding"), QLatin1String("/payment-return"),
        QLatin1String("/reset-password"), QLatin1String("/contract-sign"),
        QLatin1String("/auth/password-reset"), QLatin1String("/auth/password-setup"),
        QLatin1String("/select-tenant"),  QLatin1String("/select-employee"),
        QLatin1String("/mfa"),            QLatin1String("/setup"),
        QLatin1String("/connect"),
    };
    for (const auto &p : publicPaths) {
        if (path == p)
            return true;
    }
    return false;
}

std::optional<QString> runRouteGuard(RouteGuard guard, const QString &permission,
                                     const SignInSnapshot &state)
{
    if (guard == RouteGuard::None || state.isCheckingSession)
        return std::nullopt;
    if (!state.isLoggedIn)
        return QStringLiteral("/login");
    switch (guard) {
    case RouteGuard::Admin:
    case RouteGuard::Monitor:
        if (!state.activeRoleIsAdmin())
            return QStringLiteral("/dashboard");
        break;
    case RouteGuard::HotelRestaurant:
        if (!state.hasPermission(permission))
            return QStringLiteral("/dashboard");
        break;
    case RouteGuard::None:
    case RouteGuard::Auth:
    case RouteGuard::Ai:
        break;
    }
    return std::nullopt;
}

bool isPasswordLinkPath(const QString &path)
{
    return path.compare(QLatin1String("/auth/password-reset"), Qt::CaseInsensitive) == 0
           || path.compare(QLatin1String("/auth/password-setup"), Qt::CaseInsensitive) == 0;
}

GlobalRedirect globalRedirect(const QString &path, const SignInSnapshot &state)
{
    GlobalRedirect out;
    const auto go = [&out](const char *target) {
        out.target = QString::fromLatin1(target);
        return out;
    };

    if (path == QLatin1String("/contract-sign"))
        return out;
    if (!state.isServerConfigured && path != QLatin1String("/auth/password-setup")
        && path != QLatin1String("/connect"))
        return go("/connect");
    if (state.isCheckingSession)
        return out;
    if (state.isLoggedIn && state.mustChangePassword) {
        if (path == QLatin1String("/change-required-password"))
            return out;
        return go("/change-required-password");
    }
    if (!state.isLoggedIn) {
        out.forgetLastRoute = state.lastRoute.has_value();
        if (isPublicLocation(path) || path.startsWith(QLatin1String("/tenant-onboarding/")))
            return out;
        return go("/login");
    }
    if (path == QLatin1String("/login")) {
        if (state.employeeSelectionRequired)
            return go("/select-employee");
        if (state.lastRoute && state.lastRouteRestorable) {
            out.target = *state.lastRoute;
            return out;
        }
        if (!state.activeRoleIsAdmin() && state.isEmployeeUser)
            return go("/employee/dashboard");
        return go("/dashboard");
    }
    if (state.employeeSelectionRequired && path != QLatin1String("/select-employee")
        && !isPublicLocation(path))
        return go("/select-employee");
    if (path == QLatin1String("/select-employee") && !state.employeeSelectionRequired)
        return go(state.activeRoleIsAdmin() ? "/dashboard" : "/employee/dashboard");
    return out;
}

} // namespace vando
