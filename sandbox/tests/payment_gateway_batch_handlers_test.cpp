#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_payout_batch_tests {

using Json = nlohmann::ordered_json;

class PayoutBatchHandlersTest : public vando::sandbox::SandboxAdminTest {};

TEST_F(PayoutBatchHandlersTest, AManifestIsStoredOnceAndCountsItsPayouts)
{
    const Json manifest{{"batch_reference", "PB-1-a"}, {"provider_connection_id", "pc-mpesa"}, {"currency", "KES"},
                        {"expected_rows", 3}, {"row_references", {"R1", "R2", "R3"}}};
    const auto created = call("POST", "/payment-gateway/payout-batches", manifest);
    ASSERT_EQ(created.status, 201);
    const std::string id = created.body["data"]["id"].get<std::string>();
    EXPECT_EQ(created.body["data"]["status"], "created");
    // The same reference again (an answer lost on the way) is the same batch.
    const auto again = call("POST", "/payment-gateway/payout-batches", manifest);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["data"]["id"], id);

    const struct {
        Json body;
        int status;
    } refusals[] = {
        {{{"provider_connection_id", "pc-mpesa"}, {"currency", "KES"}, {"row_references", {"R"}}}, 422},
        {{{"batch_reference", "PB-2"}, {"provider_connection_id", "pc-mpesa"}, {"currency", "KES"}, {"row_references", Json::array()}}, 422},
    };
    for (const auto &r : refusals)
        EXPECT_EQ(call("POST", "/payment-gateway/payout-batches", r.body).status, r.status) << r.body.dump();

    // Two of the three payouts of the batch, out of order.
    for (int n : {2, 1})
        ASSERT_LT(call("POST", "/payment-gateway/payouts",
                       {{"reference", "R" + std::to_string(n)}, {"amount", 100.0}, {"currency", "KES"}, {"batch_id", id}, {"batch_row_number", n},
                        {"provider_connection_id", "pc-mpesa"}, {"destination_type", "mobile"}, {"destination_reference", "254700000001"}})
                      .status,
                  300);
    const auto stored = call("GET", QStringLiteral("/payment-gateway/payout-batches/") + QString::fromStdString(id));
    ASSERT_EQ(stored.status, 200);
    const Json &batch = stored.body["data"];
    EXPECT_EQ(batch["expected_rows"], 3);
    EXPECT_EQ(batch["row_references"], Json({"R1", "R2", "R3"}));
    ASSERT_EQ(batch["payouts"].size(), 2u);
    EXPECT_EQ(batch["payouts"][0]["batch_row_number"], 1);
    EXPECT_EQ(batch["submitted_rows"], 2);
    EXPECT_EQ(batch["status"], "partially_submitted");

    // Newest first, without their payouts, beside the demo workspace's own batch.
    const auto listed = call("GET", "/payment-gateway/payout-batches");
    ASSERT_EQ(listed.status, 200);
    ASSERT_EQ(listed.body["data"].size(), 2u);
    const Json &newest = listed.body["data"][0];
    EXPECT_EQ(newest["id"], id);
    EXPECT_FALSE(newest.contains("payouts"));
    EXPECT_EQ(newest["submitted_rows"], 2);
    EXPECT_EQ(listed.body["data"][1]["id"], "pb-demo-1");
    EXPECT_EQ(listed.body["data"][1]["pending_rows"], 1);
    EXPECT_EQ(call("GET", "/payment-gateway/payout-batches/nope").status, 404);
}

} // namespace sandbox_payout_batch_tests
