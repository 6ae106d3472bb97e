#include "vando_business/features/feature_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/auth/auth_pages.h"
#include "vando_business/features/auth/onboarding_pages.h"
#include "vando_business/features/employee/employee_select_page.h"
#include "vando_business/features/erp_documents/documents_module.h"
#include "vando_business/features/settings/custom_fields_settings_page.h"
#include "vando_business/features/notifications/notifications_module.h"
#include "vando_business/features/settings/settings_pages.h"

namespace vando {

void registerFeaturePages(PageRegistry &registry)
{
    auth::registerAuthPages(registry);
    auth::registerOnboardingPages(registry);
    employee::registerEmployeePages(registry);
    documents::registerDocumentsPages(registry);
    settings::registerCustomFieldsSettingsPage(registry);
    notifications::registerNotificationsPages(registry);
    settings::registerSettingsPages(registry);
}

} // namespace vando
