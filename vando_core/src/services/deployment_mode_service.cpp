#include "deployment_mode_service.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/server/server_config.h"

namespace vando {

namespace {
struct DeploymentState {
    std::optional<bool> knownSaas;
    SharedTask<bool> pending;
    std::chrono::milliseconds limit = std::chrono::seconds(4);
};

DeploymentState &deploymentState()
{
    static DeploymentState state;
    return state;
}

QCoro::Task<bool> loadDeploymentMode()
{
    DeploymentState &state = deploymentState();
    try {
        QCoro::Task<ApiResponse> question =
            ApiClient::instance().get(QStringLiteral("/auth/settings/preferences"), {}, false);
        const std::optional<ApiResponse> answer = co_await withTimeout(std::move(question), state.limit);
        if (answer && answer->isSuccess() && answer->data().is_object()) {
            const Json *data = json::find(answer->data(), "data");
            if (data && data->is_object()) {
                const QString mode = json::text(*data, "deployment_mode").trimmed().toLower();
                if (mode == QLatin1String("saas"))
                    state.knownSaas = true;
                else if (mode == QLatin1String("onprem"))
                    state.knownSaas = false;
            }
        }
    } catch (...) {
        // Unknown for now; a later refresh asks again.
    }
    co_return DeploymentModeService::isSaas();
}
} // namespace

QCoro::Task<bool> DeploymentModeService::refresh()
{
    DeploymentState &state = deploymentState();
    if (state.knownSaas)
        co_return *state.knownSaas;
    if (!state.pending.isValid() || state.pending.isDone())
        state.pending = SharedTask<bool>::start(loadDeploymentMode());
    const SharedTask<bool> pending = state.pending;
    const bool saas = co_await pending;
    co_return saas;
}

bool DeploymentModeService::isSaas()
{
    const DeploymentState &state = deploymentState();
    return state.knownSaas.value_or(AppConstants::isSaasDeployment());
}

void DeploymentModeService::setQuestionLimit(std::chrono::milliseconds limit)
{
    deploymentState().limit = limit;
}

void DeploymentModeService::resetForTests()
{
    deploymentState() = DeploymentState();
}

} // namespace vando
