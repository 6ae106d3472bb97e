#include "vando_business/core/router/routes/route_blocks.h"

namespace vando::routes {

void addSignInRoutes(TableBuilder &b)
{
    // The global redirect alone protects these.
    b.block("sign-in").module("auth").shell(false).guard(RouteGuard::None);
    b.page("/change-required-password", {"RequiredPasswordChangePage", {flag("isRequired", true)}});
    b.page("/connect", {"ServerConnectionPage", {query("return_to")}});
    b.page("/login", Cell("LoginPage", {query("email"), query("tenant")}).whileRestoring("router/SessionLoadingPage"));
    b.page("/register", "RegisterPage");
    b.redirect("/tenant-onboarding", "/tenant-onboarding/workspace");
    b.page("/tenant-onboarding/:step", "TenantOnboardingPage");
    b.page("/payment-return", {"PaymentReturnPage", {query("route")}});
    b.page("/contract-sign", Cell("clm/PublicContractSigningPage",
                                  {linkParam("token"), linkParam("api_base_url")})
                                 .keyedBy("token"));
    b.page("/reset-password", "ResetPasswordPage");
    b.page("/auth/password-setup",
           Cell("PasswordResetConfirmPage",
                {queryOrEmpty("token"), flag("isSetup", true), queryOrEmpty("t")})
               .keyedByLocation());
    b.page("/auth/password-reset", {"PasswordResetConfirmPage",
                                    {queryOrEmpty("token"), flag("isSetup", false), queryOrEmpty("t")}});
    b.page("/select-tenant", "TenantSelectPage");
    b.page("/select-employee", "employee/EmployeeSelectPage");
    b.page("/mfa", "MfaPage");
    b.page("/setup", "SetupWizardPage");
    b.shell(true);
}

void addHomeAndAdminRoutes(TableBuilder &b)
{
    b.block("home-admin").module("auth").guard(RouteGuard::Auth);
    b.page("/profile", "AccountProfilePage");
    b.page("/dashboard", "shell/MainDashboard");
    b.page("/apps", "shell/BusinessLaunchpadPage");

    b.module("employee");
    b.page("/employee/dashboard", "EmployeeDashboardPage");
    b.page("/employee/me", "MyProfilePage");
    b.page("/employee/tasks", "MyTasksPage");
    b.page("/employee/bsc", "MyBscPage");
    b.page("/employee/team", "MyTeamPage");
    b.page("/employee/team/:id", "TeamMemberDetailPage");
    b.page("/employee/team-attendance", "TeamAttendancePage");
    b.page("/employee/team-leaves", "TeamLeavesPage");

    b.module("auth").guard(RouteGuard::Admin);
    b.crud("/auth/users", "UsersListPage", "UserAddPage", "UserDetailPage", "UserEditPage");
    b.crud("/auth/roles", "RolesListPage", "RoleAddPage", "RoleDetailPage", "RoleEditPage");
    b.crud("/auth/permissions", "PermissionsListPage", dash, "PermissionDetailPage", dash);
    b.page("/auth/company-settings", "CompanySettingsPage");
    b.page("/trash", {"help/TrashPage", {query("service")}});
}

} // namespace vando::routes
