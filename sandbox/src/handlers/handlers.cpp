#include "sandbox/src/handlers/handler_table.h"

namespace vando::sandbox {

void registerAuthPasswordHandlers(HandlerTable &table);

// One line per module file, in the order of the subsystems.
void registerAllHandlers(HandlerTable &table)
{
    registerAuthPasswordHandlers(table);
}

} // namespace vando::sandbox
