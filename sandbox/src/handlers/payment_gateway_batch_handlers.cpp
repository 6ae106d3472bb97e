#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QUuid>

#include <algorithm>

namespace vando::sandbox {

namespace {

const QString kPayoutBatchModule = QStringLiteral("payment-gateway");
const QString kPayoutBatchResource = QStringLiteral("payout-batches");

std::string payoutBatchIso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// The batch's payouts in manifest order, as the payouts resource holds them.
QList<Json> payoutBatchPayouts(const HandlerContext &ctx, const QString &batchId)
{
    QList<Json> payouts = ctx.store.recordsWhere(ctx.tenantId(), kPayoutBatchModule, QStringLiteral("payouts"), QStringLiteral("$.batch_id"), batchId);
    std::stable_sort(payouts.begin(), payouts.end(), [](const Json &a, const Json &b) {
        return a.value("batch_row_number", 0) < b.value("batch_row_number", 0);
    });
    return payouts;
}

// The batch with its progress counted from its payouts, as a gateway's batch summary reads.
Json payoutBatchWithCounts(const HandlerContext &ctx, Json batch, bool withPayouts)
{
    const QList<Json> payouts = payoutBatchPayouts(ctx, QString::fromStdString(batch.value("id", std::string())));
    int processed = 0;
    int failed = 0;
    for (const Json &p : payouts) {
        const std::string status = p.value("status", std::string());
        processed += status == "processed" ? 1 : 0;
        failed += status == "failed" ? 1 : 0;
    }
    const int submitted = int(payouts.size());
    const int pending = submitted - processed - failed;
    const int expected = batch.value("expected_rows", 0);
    batch["submitted_rows"] = submitted;
    batch["processed_rows"] = processed;
    batch["failed_rows"] = failed;
    batch["pending_rows"] = pending;
    batch["status"] = submitted == 0            ? "created"
                      : submitted < expected     ? "partially_submitted"
                      : pending > 0              ? "in_progress"
                      : failed > 0 && processed  ? "partially_failed"
                      : failed > 0               ? "failed"
                                                 : "processed";
    if (withPayouts) {
        Json list = Json::array();
        for (const Json &p : payouts)
            list.push_back(p);
        batch["payouts"] = list;
    }
    return batch;
}

SandboxReply payoutBatchCreate(HandlerContext &ctx)
{
    const Json &body = ctx.body;
    const QString reference = jsonText(body, "batch_reference");
    if (reference.isEmpty() || jsonText(body, "provider_connection_id").isEmpty() || jsonText(body, "currency").isEmpty())
        return SandboxReply::error(422, QStringLiteral("batch_reference, provider_connection_id and currency are required"));
    if (!body.contains("row_references") || !body["row_references"].is_array() || body["row_references"].empty())
        return SandboxReply::error(422, QStringLiteral("row_references must list the payouts of the batch"));
    // A manifest sent again after a lost answer is the batch stored the first time.
    const QList<Json> earlier = ctx.store.recordsWhere(ctx.tenantId(), kPayoutBatchModule, kPayoutBatchResource,
                                                       QStringLiteral("$.batch_reference"), reference);
    if (!earlier.isEmpty())
        return {200, Json{{"data", payoutBatchWithCounts(ctx, earlier.first(), false)}}};
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json batch{{"id", id.toStdString()},
               {"batch_reference", reference.toStdString()},
               {"provider_connection_id", body["provider_connection_id"]},
               {"currency", body["currency"]},
               {"expected_rows", body["row_references"].size()},
               {"row_references", body["row_references"]},
               {"created_at", payoutBatchIso(ctx.now)},
               {"updated_at", payoutBatchIso(ctx.now)}};
    ctx.store.insertRecord(ctx.tenantId(), kPayoutBatchModule, kPayoutBatchResource, id, batch);
    return {201, Json{{"data", payoutBatchWithCounts(ctx, batch, false)}}};
}

SandboxReply payoutBatchList(HandlerContext &ctx)
{
    Json list = Json::array();
    const QList<Json> batches = ctx.store.records(ctx.tenantId(), kPayoutBatchModule, kPayoutBatchResource, QStringLiteral("$.created_at"), true);
    for (const Json &batch : batches)
        list.push_back(payoutBatchWithCounts(ctx, batch, false));
    return {200, Json{{"data", list}}};
}

SandboxReply payoutBatchGet(HandlerContext &ctx)
{
    const std::optional<Json> batch = ctx.store.record(ctx.tenantId(), kPayoutBatchModule, kPayoutBatchResource, ctx.param(QStringLiteral("id")));
    if (!batch)
        return SandboxReply::error(404, QStringLiteral("Payout batch not found"));
    return {200, Json{{"data", payoutBatchWithCounts(ctx, *batch, true)}}};
}

} // namespace

// One batch of three M-Pesa payouts, two of them sent (one confirmed, one awaiting the provider),
// so that the history and a stored batch have something to show.
void seedPayoutBatches(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const std::string time = payoutBatchIso(now.addDays(-1));
    const std::string batchId = "pb-demo-1";
    store.insertRecord(tenant, kPayoutBatchModule, kPayoutBatchResource, QString::fromStdString(batchId),
                       Json{{"id", batchId}, {"batch_reference", "PB-1733000000000000-5f3a9c"}, {"provider_connection_id", "pc-mpesa"},
                            {"currency", "KES"}, {"expected_rows", 3}, {"row_references", {"SAL-001", "SAL-002", "SAL-003"}},
                            {"created_at", time}, {"updated_at", time}});
    const struct {
        const char *id;
        const char *reference;
        double amount;
        const char *phone;
        const char *status;
        const char *notes;
    } payouts[] = {
        {"po-batch-demo-1", "SAL-001", 12500, "254712345678", "processed", "December allowance"},
        {"po-batch-demo-2", "SAL-002", 8000, "254722334455", "queued", ""},
    };
    int row = 0;
    for (const auto &p : payouts)
        store.insertRecord(tenant, kPayoutBatchModule, QStringLiteral("payouts"), QString::fromLatin1(p.id),
                           Json{{"id", p.id}, {"provider_connection_id", "pc-mpesa"}, {"reference", p.reference}, {"amount", p.amount},
                                {"currency", "KES"}, {"destination_type", "mobile"}, {"destination_reference", p.phone}, {"notes", p.notes},
                                {"status", p.status}, {"batch_id", batchId}, {"batch_row_number", ++row}, {"created_at", time}, {"updated_at", time}});
}

void registerPaymentGatewayBatchHandlers(HandlerTable &table)
{
    table.add("POST", QStringLiteral("payment-gateway/payout-batches"), payoutBatchCreate);
    table.add("GET", QStringLiteral("payment-gateway/payout-batches"), payoutBatchList);
    table.add("GET", QStringLiteral("payment-gateway/payout-batches/:id"), payoutBatchGet);
}

} // namespace vando::sandbox
