#include "app_services.h"

namespace vando {

std::unordered_map<std::type_index, QPointer<QObject>> &AppServices::map()
{
    static std::unordered_map<std::type_index, QPointer<QObject>> services;
    return services;
}

} // namespace vando
