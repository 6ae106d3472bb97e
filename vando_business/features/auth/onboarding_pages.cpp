#include "vando_business/features/auth/onboarding_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/auth/register_page.h"
#include "vando_business/features/auth/setup_wizard_page.h"
#include "vando_business/features/auth/tenant_onboarding_page.h"

namespace vando::auth {

void registerOnboardingPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("auth/RegisterPage"),
                 [](const PageArgs &, QWidget *parent) { return new RegisterPage(parent); });
    registry.add(QStringLiteral("auth/TenantOnboardingPage"), [](const PageArgs &args, QWidget *parent) {
        return new TenantOnboardingPage(args.text(QStringLiteral("step")), parent);
    });
    registry.add(QStringLiteral("auth/SetupWizardPage"),
                 [](const PageArgs &, QWidget *parent) { return new SetupWizardPage(parent); });
}

} // namespace vando::auth
