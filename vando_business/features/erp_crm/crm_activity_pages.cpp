#include "vando_business/features/erp_crm/crm_activity_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_crm/interaction_form_page.h"

namespace vando::crm {

void registerCrmActivityPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("crm/InteractionAddPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new InteractionAddPage(args.text(QStringLiteral("entity_type")), args.text(QStringLiteral("entity_id")), parent);
    });
}

} // namespace vando::crm
