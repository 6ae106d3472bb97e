#include "vando_business/core/router/routes/route_blocks.h"

namespace vando::routes {

void addPartiesSettingsHelpRoutes(TableBuilder &b)
{
}

} // namespace vando::routes
