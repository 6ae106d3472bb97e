#include "vando_business/core/router/routes/route_blocks.h"

namespace vando::routes {

void addConstructionSalesSupplyProjectsRoutes(TableBuilder &b)
{
}

} // namespace vando::routes
