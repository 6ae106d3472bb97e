#include "host/src/generated_plugin_registrant.h"

#include "host/src/deep_links_plugin.h"
#include "host/src/engine_controller.h"

namespace vando::host {

void RegisterPlugins(EngineController &engine, const DeepLinksPlugin &deepLinks)
{
    engine.RegisterPlugin(VANDO_PLUGIN_DEEP_LINKS, deepLinks.abi());
    // The toolkit covers what the remaining plug-ins stand for; they are registered by name so
    // that the application sees the same set on every platform.
    for (const char *name : {VANDO_PLUGIN_FILE_SELECTOR, VANDO_PLUGIN_PUSH_CORE, VANDO_PLUGIN_WEB_VIEW,
                             VANDO_PLUGIN_SECURE_STORAGE, VANDO_PLUGIN_LOCAL_TIME_ZONE,
                             VANDO_PLUGIN_GEOLOCATION, VANDO_PLUGIN_PRINTING, VANDO_PLUGIN_SHARING,
                             VANDO_PLUGIN_URL_LAUNCHER})
        engine.RegisterPlugin(name, nullptr);
}

} // namespace vando::host
