#include "vando_business/features/erp_crm/crm_activity_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_crm/interaction_form_page.h"
#include "vando_business/features/erp_crm/interactions_list_page.h"
#include "vando_business/features/erp_crm/pipeline_board_page.h"
#include "vando_business/features/erp_crm/reminder_settings_page.h"

namespace vando::crm {

void registerCrmActivityPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("crm/InteractionAddPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new InteractionAddPage(args.text(QStringLiteral("entity_type")), args.text(QStringLiteral("entity_id")), parent);
    });
    registry.add(QStringLiteral("crm/InteractionsListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new InteractionsListPage(parent);
    });
    registry.add(QStringLiteral("crm/OpportunitiesKanbanPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new OpportunitiesKanbanPage(parent);
    });
    registry.add(QStringLiteral("crm/CrmRemindersSettingsPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new CrmRemindersSettingsPage(parent);
    });
}

} // namespace vando::crm
