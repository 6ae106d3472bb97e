#include "vando_business/features/erp_crm/crm_requests.h"

#include "vando_business/features/erp_crm/crm_ai_actions.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/tr3.h"

namespace vando::crm {

QCoro::Task<CrmFetched> crmFetch(QString path, QueryParams query, CrmPayload part)
{
    CrmFetched fetched;
    try {
        const ApiResponse answer = co_await ApiClient::instance().get(path, query);
        if (part == CrmPayload::AggregatedData)
            fetched.payload = crmAnswerPayload(answer);
        else
            fetched.payload = answer.body();
    } catch (const std::exception &error) {
        fetched.failure = userFacingConnectionError(error);
    }
    co_return fetched;
}

void crmTakeRecord(std::optional<Json> payload, std::optional<QString> failure, std::optional<Json> &record,
                   std::optional<QString> &error)
{
    if (failure)
        error = std::move(*failure);
    else if (payload && payload->is_object())
        record = std::move(*payload);
    else
        error = tr3(QStringLiteral("Unexpected response"), QStringLiteral("Réponse inattendue"), QStringLiteral("Jibu lisilotarajiwa"));
}

void crmTakeItems(std::optional<Json> payload, std::optional<QString> failure, std::optional<QList<Json>> &items,
                  std::optional<QString> &error)
{
    if (failure) {
        error = std::move(*failure);
        return;
    }
    QList<Json> arrived;
    if (payload && payload->is_array())
        for (const Json &item : *payload)
            arrived.append(item);
    items = std::move(arrived);
}

} // namespace vando::crm
