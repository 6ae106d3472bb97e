#include "vando_business/core/router/route_guards.h"
#include "vando_business/tests/router_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace vando {
namespace {

using vando::test::adminState;
using vando::test::employeeState;
using vando::test::signedInAs;
using vando::test::signedOutState;

struct RedirectCase {
    const char *name;
    std::function<SignInSnapshot()> state;
    const char *path;
    const char *expected; // nullptr: the redirect lets the location through
};

SignInSnapshot noGateway(SignInSnapshot s)
{
    s.isServerConfigured = false;
    return s;
}

SignInSnapshot restoring()
{
    SignInSnapshot s = signedOutState();
    s.isCheckingSession = true;
    return s;
}

SignInSnapshot mustChange()
{
    SignInSnapshot s = adminState();
    s.mustChangePassword = true;
    return s;
}

SignInSnapshot choosingEmployee(const char *role)
{
    SignInSnapshot s = signedInAs(role);
    s.employeeSelectionRequired = true;
    return s;
}

SignInSnapshot remembered(SignInSnapshot s, const char *route, bool restorable = true)
{
    s.lastRoute = QString::fromLatin1(route);
    s.lastRouteRestorable = restorable;
    return s;
}

TEST(GlobalRedirect, FollowsTheSignInStateStepByStep)
{
    const RedirectCase cases[] = {
        {"contract signing is always shown", [] { return noGateway(mustChange()); }, "/contract-sign", nullptr},
        {"no gateway sends to connect", [] { return noGateway(signedOutState()); }, "/login", "/connect"},
        {"no gateway, signed in too", [] { return noGateway(adminState()); }, "/dashboard", "/connect"},
        {"no gateway keeps account setup", [] { return noGateway(signedOutState()); }, "/auth/password-setup", nullptr},
        {"no gateway keeps connect", [] { return noGateway(signedOutState()); }, "/connect", nullptr},
        {"no gateway: password reset is not excepted", [] { return noGateway(signedOutState()); }, "/auth/password-reset", "/connect"},
        {"restoring lets everything through", restoring, "/hrm/employees", nullptr},
        {"must change: dashboard", mustChange, "/dashboard", "/change-required-password"},
        {"must change: login", mustChange, "/login", "/change-required-password"},
        {"must change: select-employee", mustChange, "/select-employee", "/change-required-password"},
        {"must change: register", mustChange, "/register", "/change-required-password"},
        {"must change: the change page itself", mustChange, "/change-required-password", nullptr},
        {"signed out: onboarding step", signedOutState, "/tenant-onboarding/workspace", nullptr},
        {"signed out: change page", signedOutState, "/change-required-password", "/login"},
        {"signed out: dashboard", signedOutState, "/dashboard", "/login"},
        {"signed out: login", signedOutState, "/login", nullptr},
        {"signed out: paths compare exactly", signedOutState, "/LOGIN", "/login"},
        {"signed out: unknown path", signedOutState, "/no/such/page", "/login"},
        {"signed out: every public location", signedOutState, "/select-tenant", nullptr},
        {"signed in at login: employee choice", [] { return choosingEmployee("admin"); }, "/login", "/select-employee"},
        {"signed in at login: remembered route", [] { return remembered(employeeState(), "/hrm/employees"); }, "/login", "/hrm/employees"},
        {"signed in at login: unrestorable route ignored", [] { return remembered(adminState(), "/hrm/employees/add", false); }, "/login", "/dashboard"},
        {"signed in at login: employee dashboard", employeeState, "/login", "/employee/dashboard"},
        {"signed in at login: admin with employee rights", [] { auto s = adminState(); s.isEmployeeUser = true; return s; }, "/login", "/dashboard"},
        {"signed in at login: neither", [] { return signedInAs("cashier"); }, "/login", "/dashboard"},
        {"employee choice pending: module page", [] { return choosingEmployee("admin"); }, "/hrm/employees", "/select-employee"},
        {"employee choice pending: mfa left alone", [] { return choosingEmployee("admin"); }, "/mfa", nullptr},
        {"employee choice pending: register left alone", [] { return choosingEmployee("admin"); }, "/register", nullptr},
        {"employee choice pending: onboarding step not excepted", [] { return choosingEmployee("admin"); }, "/tenant-onboarding/workspace", "/select-employee"},
        {"employee chosen, admin leaves the chooser", adminState, "/select-employee", "/dashboard"},
        {"employee chosen, non-admin leaves the chooser", [] { return signedInAs("employee"); }, "/select-employee", "/employee/dashboard"},
        {"signed in may open other public pages", adminState, "/register", nullptr},
        {"signed in, unknown path", adminState, "/nowhere", nullptr},
    };
    for (const auto &c : cases) {
        const GlobalRedirect r = globalRedirect(QString::fromLatin1(c.path), c.state());
        if (c.expected)
            EXPECT_EQ(r.target, QString::fromLatin1(c.expected)) << c.name;
        else
            EXPECT_FALSE(r.target.has_value()) << c.name << " went to " << r.target->toStdString();
    }
}

TEST(GlobalRedirect, ForgetsTheRememberedRouteOnlyWhenSignedOut)
{
    EXPECT_TRUE(globalRedirect("/login", remembered(signedOutState(), "/hrm/employees")).forgetLastRoute);
    EXPECT_TRUE(globalRedirect("/dashboard", remembered(signedOutState(), "/x")).forgetLastRoute);
    EXPECT_FALSE(globalRedirect("/login", signedOutState()).forgetLastRoute);
    EXPECT_FALSE(globalRedirect("/login", remembered(adminState(), "/hrm/employees")).forgetLastRoute);
    // Still restoring: the session may yet come back, so the memory stays.
    EXPECT_FALSE(globalRedirect("/login", remembered(restoring(), "/x")).forgetLastRoute);
}

TEST(RouteGuard, DecidesFromTheActiveRoleAndPermissions)
{
    struct Case {
        RouteGuard guard;
        const char *permission;
        SignInSnapshot state;
        const char *expected;
    };
    SignInSnapshot restoringState = restoring();
    const Case cases[] = {
        {RouteGuard::Auth, "", restoringState, nullptr},
        {RouteGuard::Admin, "", restoringState, nullptr},
        {RouteGuard::HotelRestaurant, "hotel_food.read", restoringState, nullptr},
        {RouteGuard::Auth, "", signedOutState(), "/login"},
        {RouteGuard::Ai, "", signedOutState(), "/login"},
        {RouteGuard::Monitor, "", signedOutState(), "/login"},
        {RouteGuard::Admin, "", signedOutState(), "/login"},
        {RouteGuard::Auth, "", signedInAs("employee"), nullptr},
        {RouteGuard::Ai, "", signedInAs("employee"), nullptr},
        {RouteGuard::Admin, "", signedInAs("employee"), "/dashboard"},
        {RouteGuard::Monitor, "", signedInAs("employee"), "/dashboard"},
        {RouteGuard::Admin, "", signedInAs("admin"), nullptr},
        {RouteGuard::Admin, "", signedInAs("super_admin"), nullptr},
        {RouteGuard::Admin, "", signedInAs("hr_manager"), nullptr},
        {RouteGuard::Admin, "", signedInAs("Admin"), "/dashboard"},
        {RouteGuard::HotelRestaurant, "hotel_food.read", signedInAs("admin"), "/dashboard"},
        {RouteGuard::HotelRestaurant, "hotel_restaurant_sale.read",
         signedInAs("waiter", {QStringLiteral("hotel_restaurant_sale.read")}), nullptr},
        {RouteGuard::HotelRestaurant, "hotel_food.read",
         signedInAs("waiter", {QStringLiteral("hotel_food.*")}), "/dashboard"},
        {RouteGuard::None, "", signedOutState(), nullptr},
    };
    int i = 0;
    for (const auto &c : cases) {
        const auto r = runRouteGuard(c.guard, QString::fromLatin1(c.permission), c.state);
        if (c.expected)
            EXPECT_EQ(r, QString::fromLatin1(c.expected)) << "case " << i;
        else
            EXPECT_FALSE(r.has_value()) << "case " << i;
        ++i;
    }
}

} // namespace
} // namespace vando
