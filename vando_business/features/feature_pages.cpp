#include "vando_business/features/feature_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/auth/auth_pages.h"
#include "vando_business/features/employee/employee_select_page.h"

namespace vando {

void registerFeaturePages(PageRegistry &registry)
{
    auth::registerAuthPages(registry);
    employee::registerEmployeePages(registry);
}

} // namespace vando
