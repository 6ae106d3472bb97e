#include "vando_business/features/settings/settings_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/settings/audit_log_page.h"
#include "vando_business/features/settings/automations_page.h"
#include "vando_business/features/settings/general_settings_page.h"
#include "vando_business/features/settings/security_settings_page.h"
#include "vando_business/features/settings/settings_page.h"

namespace vando::settings {

void registerSettingsPages(PageRegistry &registry)
{
    const auto plain = [&registry](const char *key, QWidget *(*create)(QWidget *)) {
        registry.add(QString::fromLatin1(key), [create](const PageArgs &, QWidget *parent) { return create(parent); });
    };
    plain("settings/SettingsPage", &SettingsPage::create);
    plain("settings/UsersRolesSettingsPage", &UsersRolesSettingsPage::create);
    plain("settings/GeneralSettingsPage", &GeneralSettingsPage::create);
    plain("settings/SecuritySettingsPage", &SecuritySettingsPage::create);
    plain("logs/AuditLogPage", &AuditLogPage::create);
    plain("settings/AutomationsPage", &AutomationsPage::create);
}

} // namespace vando::settings
