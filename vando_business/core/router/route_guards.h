#pragma once

#include "vando_business/core/router/route_table.h"
#include "vando_business/core/router/sign_in_snapshot.h"

#include <optional>

namespace vando {

// The thirteen locations a signed-out user may open.
bool isPublicLocation(const QString &path);
// The locations of the links the server e-mails for choosing a password.
bool isPasswordLinkPath(const QString &path);

// Where the route's guard sends the user instead, or none to let the page open.
std::optional<QString> runRouteGuard(RouteGuard guard, const QString &permission,
                                     const SignInSnapshot &state);

struct GlobalRedirect {
    std::optional<QString> target;
    bool forgetLastRoute = false; // the remembered route belongs to a session that has ended
};

// The decision taken before any route's own guard, from the sign-in state alone. `path` is the
// location's path without query and fragment, compared exactly.
GlobalRedirect globalRedirect(const QString &path, const SignInSnapshot &state);

} // namespace vando
