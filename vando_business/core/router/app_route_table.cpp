#include "vando_business/core/router/app_route_table.h"

#include "vando_business/core/router/routes/route_blocks.h"

namespace vando {

const RouteTable &appRouteTable()
{
    static const RouteTable table = [] {
        routes::TableBuilder b;
        routes::addSignInRoutes(b);
        routes::addHomeAndAdminRoutes(b);
        routes::addHrCrmMarketingRoutes(b);
        routes::addAccountingAssetsContractsRoutes(b);
        routes::addAgricultureComplianceRoutes(b);
        routes::addConstructionSalesSupplyProjectsRoutes(b);
        routes::addManufacturingLogisticsCommerceRoutes(b);
        routes::addHealthcareNgoWellnessRoutes(b);
        routes::addSchoolRoutes(b);
        routes::addNotificationsAiChatRoutes(b);
        routes::addServiceDeskHotelScorecardRoutes(b);
        routes::addPartiesSettingsHelpRoutes(b);
        return RouteTable(b.take());
    }();
    return table;
}

} // namespace vando
