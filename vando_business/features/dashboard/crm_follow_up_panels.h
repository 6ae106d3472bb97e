#pragma once

#include "vando_business/shared/erp/erp_panel.h"

#include <QList>

namespace vando::dashboard {

// The customer-relations dashboard's panels below the page: the follow-ups due in the next day
// (at most 8), then the leads without activity for 14 days (at most 6). Each loads itself when
// first shown and has its own refresh button.
QList<ErpPanelFactory> crmDashboardPanels();

} // namespace vando::dashboard
