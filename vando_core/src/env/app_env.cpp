#include "app_env.h"

#include "vando_core/src/errors/state_error.h"
#include "vando_core/src/log/log_categories.h"
#include "vando_core/src/server/server_config.h"

#include <optional>

#ifndef VANDO_DEFAULT_GATEWAY_URL
#define VANDO_DEFAULT_GATEWAY_URL "https://gateway.vando.example"
#endif
#ifndef VANDO_WEBSITE_URL
#define VANDO_WEBSITE_URL "https://www.vando.example"
#endif

namespace vando {

namespace {
std::optional<AppEnv> &installed()
{
    static std::optional<AppEnv> env;
    return env;
}
} // namespace

const AppEnv &AppEnv::instance()
{
    if (!installed())
        throw StateError(QStringLiteral(
            "The build environment has not been initialised: call VandoCore::initialize first."));
    return *installed();
}

bool AppEnv::isInstalled()
{
    return installed().has_value();
}

void AppEnv::install(const AppEnv &env)
{
    installed() = env;
}

void AppEnv::uninstall()
{
    installed().reset();
}

QString AppEnv::buildDefaultGatewayUrl()
{
    const QString override = qEnvironmentVariable("VANDO_DEFAULT_GATEWAY").trimmed();
    if (!override.isEmpty()) {
        const std::optional<QString> error = ServerConfig::gatewayUrlError(override);
        if (!error)
            return override;
        qCWarning(vandoNetwork).noquote()
            << "VANDO_DEFAULT_GATEWAY is not a valid gateway URL and is ignored:" << *error;
    }
    return QStringLiteral(VANDO_DEFAULT_GATEWAY_URL);
}

QString AppEnv::buildWebsiteUrl()
{
    return QStringLiteral(VANDO_WEBSITE_URL);
}

AppEnv AppEnv::business()
{
    AppEnv env;
    env.appId = QStringLiteral("business");
    env.appVersion = QStringLiteral("dev");
    env.defaultGatewayUrl = buildDefaultGatewayUrl();
    return env;
}

} // namespace vando
