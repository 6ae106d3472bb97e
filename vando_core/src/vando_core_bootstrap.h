#pragma once

#include "vando_core/src/env/app_env.h"

#include <QCoro/QCoroTask>

namespace vando {

// The core's one initialisation: installs the build environment and loads the gateway
// configuration. A second call in the same run does nothing.
class VandoCore {
public:
    static QCoro::Task<> initialize(AppEnv env);
    static bool isInitialized();
    static void resetForTests();
};

} // namespace vando
