#pragma once

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

namespace vando::crm {

// What a CRM page keeps of one GET: the payload it reads, or the user-facing reason the request
// failed. A page hands both on to itself only while it still exists, so the request never
// touches the page.
struct CrmFetched {
    std::optional<Json> payload;
    std::optional<QString> failure;
};

// Which part of the answer is the payload: the body as it stands, or the "data" that the CRM's
// aggregated answers wrap in it (crmAnswerPayload).
enum class CrmPayload { Body, AggregatedData };

QCoro::Task<CrmFetched> crmFetch(QString path, QueryParams query, CrmPayload part);

// Settles a one-record answer: an object payload moves into `record`; otherwise `error` takes
// the request's failure, or "Unexpected response" for an answer of another shape. What the
// answer does not settle is left as it was.
void crmTakeRecord(std::optional<Json> payload, std::optional<QString> failure, std::optional<Json> &record,
                   std::optional<QString> &error);

// Settles a list answer: `error` takes the request's failure; otherwise `items` takes the items
// of an array payload (none for an answer of another shape).
void crmTakeItems(std::optional<Json> payload, std::optional<QString> failure, std::optional<QList<Json>> &items,
                  std::optional<QString> &error);

} // namespace vando::crm
