#include "vando_business/core/router/routes/route_blocks.h"

namespace vando::routes {

void addPartiesSettingsHelpRoutes(TableBuilder &b)
{
    b.block("parties-settings-logs-access-help").guard(RouteGuard::Admin);
    // Parties
    b.module("party");
    b.page("/party/persons", "PersonsListPage");
    b.page("/party/persons/add", "PersonCreatePage");
    b.page("/party/organizations", "OrganizationsListPage");
    b.page("/party/committees", "CommitteesListPage");
    b.page("/party/organizations/add", "OrganizationCreatePage");
    b.page("/party/committees/add", "CommitteeCreatePage");
    b.page("/party/persons/:id/edit", "PersonEditPage");
    b.page("/party/organizations/:id/edit", "OrganizationEditPage");
    b.page("/party/committees/:id/edit", "CommitteeEditPage");
    b.page("/party/persons/:id", "PersonDetailPage");
    b.page("/party/organizations/:id", "OrganizationDetailPage");
    b.page("/party/committees/:id", "CommitteeDetailPage");
    // Settings and logs
    b.module("settings");
    b.page("/settings", "SettingsPage");
    b.page("/settings/wallet", "ServiceWalletPage");
    b.page("/settings/general", "GeneralSettingsPage");
    b.page("/settings/users-roles", "UsersRolesSettingsPage");
    b.page("/settings/notifications", "NotificationSettingsPage");
    b.page("/settings/security", "SecuritySettingsPage");
    b.page("/settings/integrations", "IntegrationsSettingsPage");
    b.page("/settings/automations", "AutomationsPage");
    b.page("/settings/custom-fields", Cell("CustomFieldsSettingsPage", {query("entity_type"), flag("singleEntity", false)}).keyedBy("entity_type"));
    b.page("/settings/api-clients", "ApiClientsSettingsPage");
    b.page("/settings/email", "EmailSettingsPage");
    b.module("logs");
    b.guard(RouteGuard::None);
    b.page("/logs/application", {"ServiceLogsPage", {constant("kind", "application")}});
    b.page("/logs/gateway", {"ServiceLogsPage", {constant("kind", "gateway")}});
    b.guard(RouteGuard::Admin);
    b.page("/logs/audit", "AuditLogPage");
    b.module("settings").guard(RouteGuard::Admin);
    b.redirect("/settings/audit-log", "/logs/audit");
    b.page("/settings/backup", "BackupSettingsPage");
    b.page("/settings/maps", "MapsSettingsPage");
    // Access hub and help
    b.module("access");
    b.guard(RouteGuard::Auth);
    b.page("/access", "AccessPage");
    b.page("/access/web", "AccessWebPage");
    b.page("/access/desktop", "AccessDesktopPage");
    b.page("/access/mobile", "AccessMobilePage");
    b.page("/access/api", "AccessApiPage");
    b.page("/access/downloads", "AccessDownloadsPage");
    b.module("help");
    b.page("/help", "HelpSupportPage");
    b.page("/help/contact", "ContactUsPage");
    b.page("/help/contacts", "ContactInfoPage");
    b.page("/help/feedback", "FeedbackPage");
    b.page("/help/faqs", "FaqsPage");
    b.page("/help/suggest", "SuggestUpdatePage");
    b.page("/help/error", "RaiseErrorPage");
    b.page("/help/support", "AskSupportPage");
}

} // namespace vando::routes
