#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QUuid>

namespace vando::sandbox {

namespace {

const QString kGwMoneyModule = QStringLiteral("payment-gateway");
const QString kGwMoneyPayouts = QStringLiteral("payouts");
const QString kGwMoneyIntents = QStringLiteral("payment-intents");
const QString kGwMoneyC2b = QStringLiteral("c2b-transactions");
const QString kGwMoneyWebhooks = QStringLiteral("webhooks");

std::string gwMoneyIso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// How the simulated provider treats a payout, by the end of its recipient: a recipient ending
// "0000" is refused, one ending "1111" is queued for a later confirmation, any other is paid at
// once.
struct GwMoneyPayoutRule {
    const char *recipientSuffix;
    int httpStatus;
    const char *status;
    const char *message;
};

const GwMoneyPayoutRule kGwMoneyPayoutRules[] = {
    {"0000", 422, "failed", "Recipient account is not registered with the provider"},
    {"1111", 202, "queued", "Payout queued; provider confirmation is pending"},
};

const GwMoneyPayoutRule kGwMoneyPayoutPaid{"", 201, "processed", "Provider confirmed payment"};

const GwMoneyPayoutRule &gwMoneyRuleFor(const QString &recipient)
{
    for (const GwMoneyPayoutRule &rule : kGwMoneyPayoutRules)
        if (recipient.endsWith(QLatin1String(rule.recipientSuffix)))
            return rule;
    return kGwMoneyPayoutPaid;
}

SandboxReply gwMoneyPayoutAnswer(const Json &payout)
{
    const GwMoneyPayoutRule &rule = gwMoneyRuleFor(jsonText(payout, "destination_reference"));
    return {rule.httpStatus, Json{{"message", rule.message}, {"data", payout}}};
}

SandboxReply gwMoneyCreatePayout(HandlerContext &ctx)
{
    const Json &body = ctx.body;
    if (!body.is_object())
        return SandboxReply::error(400, QStringLiteral("A JSON object is required"));
    for (const char *key : {"provider_connection_id", "currency", "destination_type", "destination_reference", "reference"})
        if (jsonText(body, key).trimmed().isEmpty())
            return SandboxReply::error(422, QStringLiteral("%1 is required").arg(QLatin1String(key)));
    const auto amount = body.find("amount");
    if (amount == body.end() || !amount->is_number() || amount->get<double>() <= 0)
        return SandboxReply::error(422, QStringLiteral("amount must be greater than zero"));
    // The reference is the payout: sending it again answers the payout it made the first time.
    const QString reference = jsonText(body, "reference");
    const QList<Json> earlier = ctx.store.recordsWhere(ctx.tenantId(), kGwMoneyModule, kGwMoneyPayouts, QStringLiteral("$.reference"), reference);
    if (!earlier.isEmpty())
        return gwMoneyPayoutAnswer(earlier.first());

    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const GwMoneyPayoutRule &rule = gwMoneyRuleFor(jsonText(body, "destination_reference"));
    Json payout{{"id", id.toStdString()}};
    for (const char *key : {"provider_connection_id", "amount", "currency", "destination_type", "destination_reference", "reference", "notes",
                            "batch_id", "batch_row_number"})
        if (body.contains(key))
            payout[key] = body[key];
    payout["status"] = rule.status;
    payout["processed_at"] = std::string(rule.status) == "processed" ? Json(gwMoneyIso(ctx.now)) : Json(nullptr);
    payout["created_at"] = gwMoneyIso(ctx.now);
    payout["updated_at"] = gwMoneyIso(ctx.now);
    ctx.store.insertRecord(ctx.tenantId(), kGwMoneyModule, kGwMoneyPayouts, id, payout);
    return gwMoneyPayoutAnswer(payout);
}

// Asks the simulated provider again: a queued payout is paid now; a final one stays as it is.
SandboxReply gwMoneyProcessPayout(HandlerContext &ctx)
{
    const QString id = ctx.param(QStringLiteral("id"));
    std::optional<Json> payout = ctx.store.record(ctx.tenantId(), kGwMoneyModule, kGwMoneyPayouts, id);
    if (!payout)
        return SandboxReply::error(404, QStringLiteral("Payout not found"));
    const std::string status = payout->value("status", std::string());
    if (status == "queued" || status == "processing" || status == "unknown") {
        (*payout)["status"] = "processed";
        (*payout)["processed_at"] = gwMoneyIso(ctx.now);
        (*payout)["updated_at"] = gwMoneyIso(ctx.now);
        ctx.store.replaceRecord(ctx.tenantId(), kGwMoneyModule, kGwMoneyPayouts, id, *payout);
        return {200, Json{{"message", "Provider confirmed payment"}, {"data", *payout}}};
    }
    return {200, Json{{"message", "Payout status: " + payout->value("status", std::string())}, {"data", *payout}}};
}

SandboxReply gwMoneyListC2b(HandlerContext &ctx)
{
    const QString status = ctx.query().queryItemValue(QStringLiteral("match_status"), QUrl::FullyDecoded);
    QList<Json> rows = ctx.store.records(ctx.tenantId(), kGwMoneyModule, kGwMoneyC2b, QStringLiteral("$.transacted_at"), true);
    if (!status.isEmpty())
        rows.removeIf([&status](const Json &row) { return jsonText(row, "match_status") != status; });
    Json data = Json::array();
    for (const Json &row : rows)
        data.push_back(row);
    return {200, Json{{"data", data}}};
}

SandboxReply gwMoneyAttachC2b(HandlerContext &ctx)
{
    const QString id = ctx.param(QStringLiteral("id"));
    std::optional<Json> payment = ctx.store.record(ctx.tenantId(), kGwMoneyModule, kGwMoneyC2b, id);
    if (!payment)
        return SandboxReply::error(404, QStringLiteral("Offline payment not found"));
    const QString intentId = ctx.body.is_object() ? jsonText(ctx.body, "intent_id") : QString();
    std::optional<Json> intent = intentId.isEmpty() ? std::nullopt : ctx.store.record(ctx.tenantId(), kGwMoneyModule, kGwMoneyIntents, intentId);
    if (!intent)
        return SandboxReply::error(422, QStringLiteral("Payment intent not found"));
    if (payment->value("match_status", std::string("unmatched")) != "unmatched")
        return SandboxReply::error(409, QStringLiteral("This payment is already matched"));
    (*payment)["match_status"] = "manually_matched";
    (*payment)["intent_id"] = intentId.toStdString();
    (*payment)["notes"] = ctx.body.value("notes", std::string());
    ctx.store.replaceRecord(ctx.tenantId(), kGwMoneyModule, kGwMoneyC2b, id, *payment);
    (*intent)["status"] = "completed";
    (*intent)["provider_reference"] = payment->value("mpesa_receipt_number", std::string());
    (*intent)["updated_at"] = gwMoneyIso(ctx.now);
    ctx.store.replaceRecord(ctx.tenantId(), kGwMoneyModule, kGwMoneyIntents, intentId, *intent);
    return {200, Json{{"data", *payment}}};
}

} // namespace

// A few requests, payouts, provider callbacks and paybill receipts, so that the gateway's lists
// open on something; one receipt waits to be attached to the request its payer meant.
void seedPaymentGatewayMoney(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const auto at = [&now](int daysAgo) { return gwMoneyIso(now.addDays(-daysAgo)); };
    const struct {
        const char *id;
        const char *reference;
        double amount;
        const char *status;
        const char *payer;
        int daysAgo;
    } intents[] = {
        {"pi-demo-1", "INV-2026-0001", 2500, "pending", "+254712000001", 1},
        {"pi-demo-2", "INV-2026-0002", 12000, "completed", "wanjiru@example.com", 3},
        {"pi-demo-3", "INV-2026-0003", 800, "failed", "+254712000003", 6},
    };
    for (const auto &i : intents)
        store.insertRecord(tenant, kGwMoneyModule, kGwMoneyIntents, QString::fromLatin1(i.id),
                           Json{{"id", i.id}, {"reference", i.reference}, {"amount", i.amount}, {"currency", "KES"}, {"direction", "inbound"},
                                {"purpose", "payment"}, {"status", i.status}, {"description", "Invoice payment"}, {"payer_reference", i.payer},
                                {"provider_connection_id", "pc-mpesa"}, {"checks_to_settle", 1}, {"created_at", at(i.daysAgo)},
                                {"updated_at", at(i.daysAgo)}});
    const struct {
        const char *id;
        const char *reference;
        double amount;
        const char *type;
        const char *recipient;
        const char *status;
        int daysAgo;
    } payouts[] = {
        {"po-demo-1", "PO-DEMO-0001", 4500, "mobile", "+254722000101", "processed", 2},
        {"po-demo-2", "PO-DEMO-0002", 1500, "mobile", "+254722001111", "queued", 1},
        {"po-demo-3", "PO-DEMO-0003", 900, "mobile", "+254722000000", "failed", 4},
    };
    for (const auto &p : payouts)
        store.insertRecord(tenant, kGwMoneyModule, kGwMoneyPayouts, QString::fromLatin1(p.id),
                           Json{{"id", p.id}, {"provider_connection_id", "pc-mpesa"}, {"amount", p.amount}, {"currency", "KES"},
                                {"destination_type", p.type}, {"destination_reference", p.recipient}, {"reference", p.reference},
                                {"notes", "Supplier refund"}, {"status", p.status},
                                {"processed_at", std::string(p.status) == "processed" ? Json(at(p.daysAgo)) : Json(nullptr)},
                                {"created_at", at(p.daysAgo)}, {"updated_at", at(p.daysAgo)}});
    const struct {
        const char *id;
        const char *type;
        const char *provider;
        const char *reference;
        const char *status;
        int daysAgo;
    } webhooks[] = {
        {"wh-demo-1", "stk_callback", "mpesa", "INV-2026-0002", "processed", 3},
        {"wh-demo-2", "b2c_result", "mpesa", "PO-DEMO-0001", "processed", 2},
        {"wh-demo-3", "payment_intent.failed", "stripe", nullptr, "ignored", 5},
    };
    for (const auto &w : webhooks)
        store.insertRecord(tenant, kGwMoneyModule, kGwMoneyWebhooks, QString::fromLatin1(w.id),
                           Json{{"id", w.id}, {"event_type", w.type}, {"provider_code", w.provider},
                                {"reference", w.reference ? Json(w.reference) : Json(nullptr)}, {"status", w.status},
                                {"received_at", at(w.daysAgo)}});
    const struct {
        const char *id;
        const char *receipt;
        int amount;
        const char *msisdn;
        const char *first;
        const char *last;
        const char *billRef;
        const char *status;
        int daysAgo;
    } receipts[] = {
        {"c2b-demo-1", "SBK4XY12AB", 2500, "254712000001", "Amina", "Otieno", "inv-2026-0001", "unmatched", 0},
        {"c2b-demo-2", "SBK4XY34CD", 12000, "254712000002", "Wanjiru", "Kamau", "INV-2026-0002", "auto_matched", 3},
        {"c2b-demo-3", "SBK4XY56EF", 700, "254712000004", "Peter", "", "", "unmatched", 1},
    };
    for (const auto &r : receipts)
        store.insertRecord(tenant, kGwMoneyModule, kGwMoneyC2b, QString::fromLatin1(r.id),
                           Json{{"id", r.id}, {"mpesa_receipt_number", r.receipt}, {"amount", r.amount}, {"currency", "KES"},
                                {"msisdn", r.msisdn}, {"first_name", r.first}, {"last_name", r.last}, {"bill_ref_number", r.billRef},
                                {"match_status", r.status}, {"transacted_at", at(r.daysAgo)}, {"created_at", at(r.daysAgo)}});
}

void registerPaymentGatewayMoneyHandlers(HandlerTable &table)
{
    struct Row {
        QByteArray method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"POST", "payment-gateway/payouts", gwMoneyCreatePayout},
        {"POST", "payment-gateway/payouts/:id/process", gwMoneyProcessPayout},
        {"GET", "payment-gateway/c2b-transactions", gwMoneyListC2b},
        {"POST", "payment-gateway/c2b-transactions/:id/attach-to-intent", gwMoneyAttachC2b},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
