#include "vando_core_bootstrap.h"

#include "vando_core/src/server/server_config.h"

namespace vando {

namespace {
bool g_initialized = false;
}

QCoro::Task<> VandoCore::initialize(AppEnv env)
{
    if (g_initialized)
        co_return;
    AppEnv::install(env);
    co_await ServerConfig::instance().load();
    g_initialized = true;
}

bool VandoCore::isInitialized()
{
    return g_initialized;
}

void VandoCore::resetForTests()
{
    g_initialized = false;
    AppEnv::uninstall();
    ServerConfig::instance().resetForTests();
}

} // namespace vando
