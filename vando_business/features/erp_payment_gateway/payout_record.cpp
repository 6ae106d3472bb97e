#include "vando_business/features/erp_payment_gateway/payout_record.h"

#include "vando_core/src/api/path_encoding.h"

#include <QRandomGenerator>

#include <chrono>

namespace vando::gateway {

namespace {

QString payoutRecordText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

} // namespace

quint32 securePayoutDraw()
{
    return QRandomGenerator::system()->bounded(quint32(0x7fffffff));
}

QString payoutReference(const QString &prefix, qint64 epochMicros, quint32 draw)
{
    return prefix + QString::number(epochMicros) + QLatin1Char('-') + QString::number(draw, 16);
}

QString makePayoutReference()
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    return payoutReference(QStringLiteral("PO-"), qint64(micros.count()), securePayoutDraw());
}

Json payoutRequestBody(const PayoutRequest &request)
{
    Json body = Json::object();
    body["provider_connection_id"] = request.providerConnectionId;
    body["amount"] = request.amount.toJson();
    body["currency"] = request.currency;
    body["destination_type"] = request.destinationType;
    body["destination_reference"] = request.destinationReference;
    body["reference"] = request.reference;
    body["notes"] = request.notes;
    if (request.batchId)
        body["batch_id"] = *request.batchId;
    if (request.batchRowNumber)
        body["batch_row_number"] = *request.batchRowNumber;
    body["idempotency_key"] = request.reference;
    return body;
}

PayoutAnswer readPayoutAnswer(int statusCode, const Json &body)
{
    PayoutAnswer answer;
    const Json &data = json::object(body, "data");
    if (data.is_object())
        answer.record = data;
    answer.id = payoutRecordText(answer.record, "id");
    answer.status = payoutRecordText(answer.record, "status");
    answer.message = payoutRecordText(body, "message");
    if (statusCode >= 200 && statusCode <= 299) {
        const bool confirmed = (statusCode == 200 || statusCode == 201) && answer.status == QLatin1String("processed");
        // Any other success saved the payout: calling it rejected would invite a second payout
        // under a new reference.
        answer.outcome = confirmed ? PayoutOutcome::processed : PayoutOutcome::pending;
    } else if (statusCode >= 300 && statusCode < 500) {
        answer.outcome = PayoutOutcome::rejected;
    } else {
        answer.outcome = PayoutOutcome::unknown;
    }
    return answer;
}

Json processedPayout(const Json &answer)
{
    for (const std::string_view key : {std::string_view("payout"), std::string_view("data")}) {
        const Json *found = json::find(answer, key);
        if (found && found->is_object())
            return *found;
    }
    return Json::object();
}

QString payoutPath(const QString &id)
{
    return pathWithId(QStringLiteral("/payment-gateway/payouts"), id);
}

QString payoutProcessPath(const QString &id)
{
    return payoutPath(id) + QStringLiteral("/process");
}

} // namespace vando::gateway
