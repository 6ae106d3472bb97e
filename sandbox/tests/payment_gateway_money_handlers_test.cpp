#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_gateway_money_tests {

using Json = nlohmann::ordered_json;
using MoneyReply = vando::sandbox::SandboxCallReply;

// The demo workspace: requests INV-2026-0001..3, payouts po-demo-1..3, three webhook events and
// paybill receipts c2b-demo-1 (unmatched, bill ref "inv-2026-0001"), -2 (auto) and -3 (unmatched).
class PaymentGatewayMoneyHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    static Json payout(const char *reference, const char *recipient, double amount = 100)
    {
        return {{"provider_connection_id", "pc-mpesa"}, {"amount", amount}, {"currency", "KES"}, {"destination_type", "mobile"},
                {"destination_reference", recipient}, {"reference", reference}, {"notes", ""}};
    }
};

TEST_F(PaymentGatewayMoneyHandlersTest, PayoutsFollowTheirRecipientAndAReferenceIsOnePayout)
{
    const struct {
        const char *reference;
        const char *recipient;
        int status;
        const char *payoutStatus;
    } cases[] = {
        {"PO-T-1", "+254700000123", 201, "processed"},
        {"PO-T-2", "+254700001111", 202, "queued"},
        {"PO-T-3", "+254700000000", 422, "failed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reference);
        const MoneyReply first = call("POST", "/payment-gateway/payouts", payout(c.reference, c.recipient));
        EXPECT_EQ(first.status, c.status);
        EXPECT_EQ(first.body["data"]["status"], c.payoutStatus);
        EXPECT_FALSE(first.body.value("message", std::string()).empty());
        // The same reference again, even with another amount, answers the payout already made.
        const MoneyReply again = call("POST", "/payment-gateway/payouts", payout(c.reference, c.recipient, 999));
        EXPECT_EQ(again.status, c.status);
        EXPECT_EQ(again.body["data"]["id"], first.body["data"]["id"]);
        EXPECT_EQ(again.body["data"]["amount"], Json(100));
    }
    EXPECT_EQ(call("POST", "/payment-gateway/payouts", payout("PO-T-4", "+2547", 0)).status, 422);
    Json noReference = payout("", "+254700000123");
    EXPECT_EQ(call("POST", "/payment-gateway/payouts", noReference).status, 422);

    // A queued payout is paid when processed; a final one stays as it was.
    const Json queued = call("POST", "/payment-gateway/payouts", payout("PO-T-2", "+254700001111")).body["data"];
    const QString process = "/payment-gateway/payouts/" + QString::fromStdString(queued["id"].get<std::string>()) + "/process";
    const MoneyReply processed = call("POST", process, Json::object());
    EXPECT_EQ(processed.status, 200);
    EXPECT_EQ(processed.body["data"]["status"], "processed");
    EXPECT_EQ(call("POST", process, Json::object()).body["data"]["status"], "processed");
    EXPECT_EQ(call("POST", "/payment-gateway/payouts/nope/process", Json::object()).status, 404);
}

TEST_F(PaymentGatewayMoneyHandlersTest, OfflinePaymentsFilterByMatchAndAttachOnce)
{
    const struct {
        const char *filter;
        size_t rows;
    } filters[] = {{"", 3}, {"unmatched", 2}, {"auto_matched", 1}, {"manually_matched", 0}};
    for (const auto &f : filters) {
        const QString path = QStringLiteral("/payment-gateway/c2b-transactions") + (*f.filter ? QStringLiteral("?match_status=") + f.filter : QString());
        EXPECT_EQ(call("GET", path).body["data"].size(), f.rows) << f.filter;
    }
    const QString attach = QStringLiteral("/payment-gateway/c2b-transactions/c2b-demo-1/attach-to-intent");
    EXPECT_EQ(call("POST", attach, {{"intent_id", "nope"}, {"notes", ""}}).status, 422);
    const MoneyReply attached = call("POST", attach, {{"intent_id", "pi-demo-1"}, {"notes", "typed lower case"}});
    EXPECT_EQ(attached.status, 200);
    EXPECT_EQ(attached.body["data"]["match_status"], "manually_matched");
    EXPECT_EQ(call("GET", "/payment-gateway/payment-intents/pi-demo-1").body["data"]["status"], "completed");
    EXPECT_EQ(call("POST", attach, {{"intent_id", "pi-demo-1"}, {"notes", ""}}).status, 409);
    EXPECT_EQ(call("GET", "/payment-gateway/c2b-transactions?match_status=manually_matched").body["data"].size(), 1u);
    EXPECT_EQ(call("POST", "/payment-gateway/c2b-transactions/nope/attach-to-intent", {{"intent_id", "pi-demo-1"}}).status, 404);
}

TEST_F(PaymentGatewayMoneyHandlersTest, ARequestMadeByHandSettlesAtItsFirstCheck)
{
    const MoneyReply created = call("POST", "/payment-gateway/payment-intents",
                                    {{"provider_connection_id", "pc-mpesa"}, {"amount", 250}, {"currency", "KES"}, {"direction", "inbound"},
                                     {"purpose", "payment"}, {"description", "Deposit"}, {"payer_reference", "+254712345678"},
                                     {"metadata", {{"customer_phone", "+254712345678"}}}, {"idempotency_key", "rk-1"}});
    ASSERT_EQ(created.status, 201);
    const Json intent = created.body["data"];
    EXPECT_EQ(intent["direction"], "inbound");
    EXPECT_EQ(intent["payer_reference"], "+254712345678");
    const QString check = "/payment-gateway/payment-intents/" + QString::fromStdString(intent["id"].get<std::string>()) + "/check-status";
    EXPECT_EQ(call("POST", check, Json::object()).body["data"]["status"], "completed");
    EXPECT_EQ(call("GET", "/payment-gateway/webhooks").body["data"].size(), 3u);
    int demoPayouts = 0; // the payout batch demo keeps payouts of its own in the same list
    const Json payouts = call("GET", "/payment-gateway/payouts").body["data"];
    for (const Json &payout : payouts)
        demoPayouts += payout.value("id", std::string()).rfind("po-demo-", 0) == 0 ? 1 : 0;
    EXPECT_EQ(demoPayouts, 3);
}

} // namespace sandbox_gateway_money_tests
