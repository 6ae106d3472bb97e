// The application library's entry point; the host program loads this library and calls it.

#include "host/include/vando_engine_abi.h"
#include "vando_business/core/app_entry/app_engine.h"
#include "vando_business/core/app_entry/deep_links.h"
#include "vando_business/core/app_entry/startup_placeholder.h"
#include "vando_core/src/services/app_services.h"

namespace vando {

// Runs once the host has registered its plug-ins.
void appMain(AppEngine &engine)
{
    auto *deepLinks = new DeepLinks(engine.deepLinkPlugin(), &engine);
    AppServices::put<DeepLinks>(deepLinks);
    engine.setRootContent(new StartupPlaceholder);
}

} // namespace vando

extern "C" VANDO_ENGINE_EXPORT VandoEngine *vando_engine_create(const VandoEngineProject *project)
{
    return vando::AppEngine::create(project, &vando::appMain);
}
