#pragma once

#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"

#include <QString>

#include <optional>

// The payout record as the payout pages and the batch page both read and send it.
namespace vando::gateway {

// "PO-" + microseconds since the Unix epoch + "-" + a draw from the system's secure generator in
// [0, 0x7fffffff), in lower-case hexadecimal. Made once per payout: every retry of that payout
// sends the same reference, which is how the server recognises a payout sent twice.
QString makePayoutReference();
// The same shape from given parts; prefix "PO-" for payouts, "PB-" for batches.
QString payoutReference(const QString &prefix, qint64 epochMicros, quint32 draw);
// A draw in [0, 0x7fffffff) from QRandomGenerator::system().
quint32 securePayoutDraw();

// What POST "/payment-gateway/payouts" is sent.
struct PayoutRequest {
    QString providerConnectionId;
    Money amount;
    QString currency;
    QString destinationType;
    QString destinationReference;
    QString reference;
    QString notes;
    std::optional<QString> batchId;
    std::optional<int> batchRowNumber;
};

// The body, keys in the order the server documents them: provider_connection_id, amount (with the
// currency's decimals, never a binary fraction), currency, destination_type,
// destination_reference, reference, notes, then batch_id and batch_row_number when given, and
// idempotency_key (the reference, so a resend after a lost answer is recognised either way).
Json payoutRequestBody(const PayoutRequest &request);

// How an answer to POST "/payment-gateway/payouts" ends for the payout.
enum class PayoutOutcome {
    processed, // 200 or 201 whose data.status is "processed": the provider confirmed it
    pending,   // saved; the provider's confirmation is still to come (any other 2xx)
    rejected,  // refused (3xx and 4xx): not sent
    unknown,   // 500 and above, or no answer: it may or may not have reached the provider
};

struct PayoutAnswer {
    PayoutOutcome outcome = PayoutOutcome::unknown;
    QString id;      // data.id as text; empty when absent
    QString status;  // data.status as text; empty when absent
    QString message; // the top-level "message" as text; empty when absent
    Json record = Json::object(); // data when it is an object
};

// statusCode 0 stands for a request that got no answer.
PayoutAnswer readPayoutAnswer(int statusCode, const Json &body);

// The payout of an answer to POST ".../process": its "payout" object, else its "data" object,
// else an empty object.
Json processedPayout(const Json &answer);

// "/payment-gateway/payouts/" + the id as one encoded segment (+ "/process").
QString payoutPath(const QString &id);
QString payoutProcessPath(const QString &id);

} // namespace vando::gateway
