#pragma once

#include "vando_business/core/router/route_table_builder.h"

// The route table's blocks, in the order the table holds them.
namespace vando::routes {

void addSignInRoutes(TableBuilder &b);  // the pages outside the main layout
void addHomeAndAdminRoutes(TableBuilder &b);
void addHrCrmMarketingRoutes(TableBuilder &b);
void addAccountingAssetsContractsRoutes(TableBuilder &b);
void addAgricultureComplianceRoutes(TableBuilder &b);
void addConstructionSalesSupplyProjectsRoutes(TableBuilder &b);
void addManufacturingLogisticsCommerceRoutes(TableBuilder &b);
void addHealthcareNgoWellnessRoutes(TableBuilder &b);
void addSchoolRoutes(TableBuilder &b);
void addNotificationsAiChatRoutes(TableBuilder &b);
void addServiceDeskHotelScorecardRoutes(TableBuilder &b);
void addPartiesSettingsHelpRoutes(TableBuilder &b);

} // namespace vando::routes
