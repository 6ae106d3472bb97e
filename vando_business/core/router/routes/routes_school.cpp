#include "vando_business/core/router/routes/route_blocks.h"

namespace vando::routes {

void addSchoolRoutes(TableBuilder &b)
{
}

} // namespace vando::routes
