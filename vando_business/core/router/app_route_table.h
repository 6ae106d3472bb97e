#pragma once

#include "vando_business/core/router/route_table.h"

namespace vando {

// The application's one route table: the pages outside the main layout, then the shell's
// children, block by block. Built on first use and kept for the run.
const RouteTable &appRouteTable();

} // namespace vando
