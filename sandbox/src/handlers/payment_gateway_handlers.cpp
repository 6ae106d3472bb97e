#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QUuid>

namespace vando::sandbox {

namespace payment_handlers_detail {

const QString kModule = QStringLiteral("payment-gateway");
const QString kIntents = QStringLiteral("payment-intents");

// The status an intent shows after its n-th status check: a payment that settles over a few
// polls, as a gateway callback would make it. A request staff follow by hand (sent without a
// method, from the receive-payment page) settles at the first check, since nothing polls it.
const char *statusAfterChecks(int checks, int checksToSettle)
{
    return checks < checksToSettle ? "processing" : "completed";
}

std::string isoOf(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

SandboxReply createIntent(HandlerContext &ctx)
{
    const Json &body = ctx.body;
    const double amount = body.is_object() && body.contains("amount") && body["amount"].is_number()
                              ? body["amount"].get<double>()
                              : 0;
    if (amount <= 0)
        return SandboxReply::error(422, QStringLiteral("amount must be greater than zero"));
    // A retry with the key of an earlier request answers that request's intent.
    const std::string key = body.value("idempotency_key", std::string());
    if (!key.empty()) {
        const QList<Json> earlier = ctx.store.recordsWhere(ctx.tenantId(), kModule, kIntents,
                                                           QStringLiteral("$.idempotency_key"),
                                                           QString::fromStdString(key));
        if (!earlier.isEmpty())
            return {200, Json{{"data", earlier.first()}}};
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::string method = body.value("method", std::string("other"));
    Json intent{{"id", id.toStdString()},
                {"reference", "PI-" + id.left(8).toUpper().toStdString()},
                {"status", "pending"},
                {"amount", amount},
                {"currency", body.value("currency", std::string("KES"))},
                {"method", method},
                {"idempotency_key", key},
                {"checks", 0},
                {"created_at", isoOf(ctx.now)},
                {"updated_at", isoOf(ctx.now)}};
    if (!body.contains("method"))
        intent["checks_to_settle"] = 1;
    for (const char *copied : {"provider_connection_id", "payer_name", "payer_email", "payer_phone", "reference_note", "direction", "purpose",
                               "description", "payer_reference", "beneficiary_type", "metadata"})
        if (body.contains(copied))
            intent[copied] = body[copied];
    if (method == "card" || method == "pesapal" || method == "flutterwave")
        intent["checkout_url"] = "https://checkout.sandbox.invalid/pay/" + id.toStdString();
    ctx.store.insertRecord(ctx.tenantId(), kModule, kIntents, id, intent);
    return {201, Json{{"data", intent}}};
}

SandboxReply checkIntent(HandlerContext &ctx)
{
    const QString id = ctx.param(QStringLiteral("id"));
    std::optional<Json> intent = ctx.store.record(ctx.tenantId(), kModule, kIntents, id);
    if (!intent)
        return SandboxReply::error(404, QStringLiteral("Payment intent not found"));
    const std::string status = intent->value("status", std::string());
    if (status == "pending" || status == "processing") {
        const int checks = intent->value("checks", 0) + 1;
        (*intent)["checks"] = checks;
        const int toSettle = intent->value("checks_to_settle", 3);
        (*intent)["status"] = statusAfterChecks(checks, toSettle);
        if (checks >= toSettle)
            (*intent)["message"] = "Payment received";
        (*intent)["updated_at"] = isoOf(ctx.now);
        ctx.store.replaceRecord(ctx.tenantId(), kModule, kIntents, id, *intent);
    }
    return {200, Json{{"data", *intent}}};
}

} // namespace payment_handlers_detail

void registerPaymentGatewayHandlers(HandlerTable &table)
{
    using namespace payment_handlers_detail;
    table.add("POST", QStringLiteral("payment-gateway/payment-intents"), createIntent);
    table.add("POST", QStringLiteral("payment-gateway/payment-intents/:id/check-status"), checkIntent);
}

} // namespace vando::sandbox
