#include "sandbox/src/handlers/handler_table.h"

namespace vando::sandbox {

// One line per module file, in the order of the subsystems.
void registerAllHandlers(HandlerTable &table)
{
    (void)table;
}

} // namespace vando::sandbox
