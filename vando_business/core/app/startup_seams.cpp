#include "vando_business/core/app/startup_seams.h"

namespace vando::startupseams {

QCoro::Task<> hydrateDateFormat()
{
    co_return;
}

} // namespace vando::startupseams
