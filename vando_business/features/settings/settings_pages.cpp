#include "vando_business/features/settings/settings_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/settings/api_clients_settings_page.h"
#include "vando_business/features/settings/audit_log_page.h"
#include "vando_business/features/settings/backup_settings_page.h"
#include "vando_business/features/settings/automations_page.h"
#include "vando_business/features/settings/email_settings_page.h"
#include "vando_business/features/settings/general_settings_page.h"
#include "vando_business/features/settings/maps_settings_page.h"
#include "vando_business/features/settings/notification_settings_page.h"
#include "vando_business/features/settings/integrations_settings_page.h"
#include "vando_business/features/settings/security_settings_page.h"
#include "vando_business/features/settings/service_logs_page.h"
#include "vando_business/features/settings/service_wallet_page.h"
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
    plain("settings/IntegrationsSettingsPage", &IntegrationsSettingsPage::create);
    plain("settings/ApiClientsSettingsPage", &ApiClientsSettingsPage::create);
    plain("settings/NotificationSettingsPage", &NotificationSettingsPage::create);
    plain("settings/EmailSettingsPage", &EmailSettingsPage::create);
    plain("settings/BackupSettingsPage", &BackupSettingsPage::create);
    plain("settings/ServiceWalletPage", &ServiceWalletPage::create);
    plain("settings/MapsSettingsPage", &MapsSettingsPage::create);
    registry.add(QStringLiteral("logs/ServiceLogsPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        const bool gateway = args.textOr(QStringLiteral("kind")) == QLatin1String("gateway");
        return ServiceLogsPage::create(gateway ? ServiceLogKind::gateway : ServiceLogKind::application, parent);
    });
}

} // namespace vando::settings
