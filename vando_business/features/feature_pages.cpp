#include "vando_business/features/feature_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/auth/auth_pages.h"

namespace vando {

void registerFeaturePages(PageRegistry &registry)
{
    auth::registerAuthPages(registry);
}

} // namespace vando
