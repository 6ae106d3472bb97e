#include "vando_business/features/erp_payment_gateway/payout_record.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vando::gateway {
namespace {

TEST(PayoutRecord, ReferencesAreFreshAndShapedForTheServer)
{
    const QRegularExpression shape(QStringLiteral("^PO-\\d{16,}-[0-9a-f]{1,8}$"));
    const QString first = makePayoutReference();
    const QString second = makePayoutReference();
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
    EXPECT_EQ(payoutReference(QStringLiteral("PB-"), 1700000000000001, 0x7ffffffe), QStringLiteral("PB-1700000000000001-7ffffffe"));
    EXPECT_EQ(payoutReference(QStringLiteral("PO-"), 5, 0), QStringLiteral("PO-5-0"));
    for (int i = 0; i < 64; ++i)
        EXPECT_LT(securePayoutDraw(), quint32(0x7fffffff));
}

TEST(PayoutRecord, BodyKeepsTheServersKeyOrderAndTheCurrencysDecimals)
{
    PayoutRequest request{.providerConnectionId = "c 1",
                          .amount = *Money::parse(QStringLiteral("1,250.10"), 2),
                          .currency = "KES",
                          .destinationType = "mobile",
                          .destinationReference = "+254700000001",
                          .reference = "PO-1-a",
                          .notes = ""};
    Json body = payoutRequestBody(request);
    EXPECT_EQ(json::dump(body),
              QByteArray(R"({"provider_connection_id":"c 1","amount":1250.1,"currency":"KES","destination_type":"mobile",)"
                         R"("destination_reference":"+254700000001","reference":"PO-1-a","notes":"","idempotency_key":"PO-1-a"})"));
    request.amount = *Money::parse(QStringLiteral("5000"), currencyDecimals(QStringLiteral("UGX")));
    request.batchId = QStringLiteral("b-9");
    request.batchRowNumber = 3;
    body = payoutRequestBody(request);
    EXPECT_EQ(body["amount"], Json(5000));
    EXPECT_EQ(body["batch_id"], Json("b-9"));
    EXPECT_EQ(body["batch_row_number"], Json(3));
    EXPECT_EQ(std::prev(body.end()).key(), "idempotency_key");
}

TEST(PayoutRecord, AnswersAreClassifiedByStatusCodeAndProviderStatus)
{
    struct Case {
        int code;
        Json body;
        PayoutOutcome outcome;
    };
    const Json processed{{"data", {{"id", 41}, {"status", "processed"}}}, {"message", "ok"}};
    const Json queued{{"data", {{"id", "p-2"}, {"status", "queued"}}}};
    const QList<Case> cases{
        {200, processed, PayoutOutcome::processed},
        {201, processed, PayoutOutcome::processed},
        {202, processed, PayoutOutcome::pending},
        {200, queued, PayoutOutcome::pending},
        {204, Json::object(), PayoutOutcome::pending},
        {422, Json{{"message", "Insufficient float"}}, PayoutOutcome::rejected},
        {409, Json::object(), PayoutOutcome::rejected},
        {500, Json::object(), PayoutOutcome::unknown},
        {503, processed, PayoutOutcome::unknown},
        {0, Json(), PayoutOutcome::unknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(readPayoutAnswer(c.code, c.body).outcome, c.outcome);
    }
    const PayoutAnswer read = readPayoutAnswer(201, processed);
    EXPECT_EQ(read.id, QStringLiteral("41"));
    EXPECT_EQ(read.status, QStringLiteral("processed"));
    EXPECT_EQ(read.message, QStringLiteral("ok"));
    EXPECT_EQ(readPayoutAnswer(422, Json{{"message", "Insufficient float"}}).message, QStringLiteral("Insufficient float"));
}

TEST(PayoutRecord, ProcessAnswerPrefersPayoutThenDataAndPathsEncodeTheId)
{
    EXPECT_EQ(processedPayout(Json{{"payout", {{"status", "failed"}}}, {"data", {{"status", "processed"}}}}), Json({{"status", "failed"}}));
    EXPECT_EQ(processedPayout(Json{{"payout", nullptr}, {"data", {{"status", "processed"}}}}), Json({{"status", "processed"}}));
    EXPECT_EQ(processedPayout(Json{{"data", "x"}}), Json::object());
    EXPECT_EQ(payoutProcessPath(QStringLiteral("a/b?c")), QStringLiteral("/payment-gateway/payouts/a%2Fb%3Fc/process"));
}

} // namespace
} // namespace vando::gateway
