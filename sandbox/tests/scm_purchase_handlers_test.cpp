#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_scm_purchase_tests {

using Json = nlohmann::ordered_json;
using PoReply = vando::sandbox::SandboxCallReply;

// The demo workspace holds scm-po-1 (pending) and scm-po-2 (received); these cases make orders of
// their own with products of their own, so other demos' stock never counts.
class ScmPurchaseHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    Json order(const char *product, double quantity, double price, const char *number = "")
    {
        return {{"po_number", number}, {"supplier_id", "scm-sup-1"}, {"status", "pending"}, {"order_date", "2026-01-05"},
                {"delivery_date", nullptr}, {"freight_cost", 5}, {"duty_cost", 0.1}, {"other_charges", 0.2},
                {"items", Json::array({{{"product_id", product}, {"quantity", quantity}, {"unit_price", price}}})}};
    }
    double onHand(const char *product)
    {
        double sum = 0;
        const Json rows = call("GET", QStringLiteral("/scm/inventory?product_id=") + product).body["data"];
        for (const Json &row : rows)
            if (row.value("product_id", std::string()) == product)
                sum += row.value("quantity", 0.0);
        return sum;
    }
};

TEST_F(ScmPurchaseHandlersTest, SavingNumbersTheOrderTotalsItInCentsAndKeepsItsLinesAsRecords)
{
    const PoReply created = call("POST", "/scm/purchase-orders", order("po-test-prod-a", 3, 0.1));
    ASSERT_EQ(created.status, 201);
    const Json saved = created.body["data"];
    const QString id = QString::fromStdString(saved["id"].get<std::string>());
    EXPECT_FALSE(saved.value("po_number", std::string()).empty());
    // 3 × 0.10 + 5 + 0.10 + 0.20, without the drift of summing doubles.
    EXPECT_EQ(saved["total_amount"], Json(5.6));
    EXPECT_FALSE(saved.contains("items"));

    const Json lines = call("GET", "/scm/purchase-order-items?purchase_order_id=" + id + "&limit=1000").body["data"];
    ASSERT_EQ(lines.size(), 1u);
    const std::string lineId = lines[0]["id"];

    // Sending the line back with its id keeps it; a line left out goes.
    Json change = order("po-test-prod-a", 4, 1);
    change["items"][0]["id"] = lineId;
    change["items"].push_back({{"product_id", "po-test-prod-b"}, {"quantity", 1}, {"unit_price", 2}});
    ASSERT_EQ(call("PUT", "/scm/purchase-orders/" + id, change).status, 200);
    Json after = call("GET", "/scm/purchase-order-items?purchase_order_id=" + id).body["data"];
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0]["id"], lineId);
    EXPECT_EQ(after[0]["quantity"], Json(4.0));
    change["items"].erase(0);
    call("PUT", "/scm/purchase-orders/" + id, change);
    after = call("GET", "/scm/purchase-order-items?purchase_order_id=" + id).body["data"];
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["product_id"], "po-test-prod-b");
}

TEST_F(ScmPurchaseHandlersTest, ActionsFollowTheStatusAndReceivingBooksTheStock)
{
    const Json saved = call("POST", "/scm/purchase-orders", order("po-test-prod-c", 10, 50)).body["data"];
    const QString path = "/scm/purchase-orders/" + QString::fromStdString(saved["id"].get<std::string>());
    const double before = onHand("po-test-prod-c");

    const PoReply received = call("POST", path + "/receive", Json::object());
    ASSERT_EQ(received.status, 200);
    EXPECT_EQ(received.body["data"]["status"], "received");
    EXPECT_DOUBLE_EQ(onHand("po-test-prod-c"), before + 10);
    bool moved = false;
    const Json movements = call("GET", "/scm/inventory/movements?limit=1000").body["data"];
    for (const Json &m : movements)
        moved = moved || (m.value("product_id", std::string()) == "po-test-prod-c" && m.value("quantity_delta", 0.0) == 10);
    EXPECT_TRUE(moved);

    // A received order can be neither received again nor cancelled, nor changed.
    const struct {
        const char *method;
        QString path;
        int status;
    } refusals[] = {
        {"POST", path + "/receive", 409},
        {"POST", path + "/cancel", 409},
        {"PUT", path, 409},
        {"POST", "/scm/purchase-orders/nope/receive", 404},
    };
    for (const auto &r : refusals)
        EXPECT_EQ(call(r.method, r.path, order("po-test-prod-c", 1, 1)).status, r.status) << r.path.toStdString();
    EXPECT_DOUBLE_EQ(onHand("po-test-prod-c"), before + 10);

    const Json other = call("POST", "/scm/purchase-orders", order("po-test-prod-c", 2, 1)).body["data"];
    const QString otherPath = "/scm/purchase-orders/" + QString::fromStdString(other["id"].get<std::string>());
    EXPECT_EQ(call("POST", otherPath + "/cancel", Json::object()).body["data"]["status"], "cancelled");
}

TEST_F(ScmPurchaseHandlersTest, AHeldNumberWaitsForACheckerAndWritesNothing)
{
    const PoReply held = call("POST", "/scm/purchase-orders", order("po-test-prod-d", 1, 1, "HOLD-1"));
    EXPECT_EQ(held.status, 202);
    EXPECT_FALSE(held.body["data"].value("approval_id", std::string()).empty());
    const Json orders = call("GET", "/scm/purchase-orders?limit=1000").body["data"];
    for (const Json &row : orders)
        EXPECT_NE(row.value("po_number", std::string()), "HOLD-1");
}

TEST_F(ScmPurchaseHandlersTest, DemoOrdersOpenWithTheirLines)
{
    const PoReply demo = call("GET", "/scm/purchase-orders/scm-po-1");
    ASSERT_EQ(demo.status, 200);
    EXPECT_EQ(demo.body["data"]["status"], "pending");
    EXPECT_EQ(call("GET", "/scm/purchase-order-items?purchase_order_id=scm-po-1").body["data"].size(), 1u);
}

} // namespace sandbox_scm_purchase_tests
