#include "sandbox/src/handlers/handler_table.h"

namespace vando::sandbox {

void registerAuthPasswordHandlers(HandlerTable &table);
void registerOnboardingHandlers(HandlerTable &table);

// One line per module file, in the order of the subsystems.
void registerAllHandlers(HandlerTable &table)
{
    registerAuthPasswordHandlers(table);
    registerOnboardingHandlers(table);
}

} // namespace vando::sandbox
