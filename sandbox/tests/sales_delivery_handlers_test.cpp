#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_sales_delivery_tests {

using Json = nlohmann::ordered_json;
using DeliveryReply = vando::sandbox::SandboxCallReply;

// The demo workspace: pickup points sal-pp-1..2 and the active sales configuration sal-fee-1
// (per km: 200 plus 50 a kilometre, KES).
class SalesDeliveryHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    QString addFeeConfig(const Json &config)
    {
        const DeliveryReply created = call("POST", "/logistics/delivery-fees", config);
        EXPECT_EQ(created.status / 100, 2) << created.body.dump();
        return QString::fromStdString(created.body["data"]["id"].get<std::string>());
    }
};

TEST_F(SalesDeliveryHandlersTest, TheActiveSalesConfigurationIsFoundAndPricesByItsMethod)
{
    const DeliveryReply settings = call("GET", "/logistics/settings");
    ASSERT_EQ(settings.status, 200);
    EXPECT_EQ(settings.body["data"]["active_fee_config_id"], "sal-fee-1");
    const Json sales = call("GET", "/logistics/delivery-fees?channel=sales").body["data"];
    bool found = false;
    for (const Json &row : sales) {
        EXPECT_EQ(row["channel"], "sales");
        found = found || row["id"] == "sal-fee-1";
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(call("GET", "/logistics/delivery-fees?channel=nowhere").body["data"].empty());

    const QString byWeight = addFeeConfig({{"channel", "sales"}, {"method", "dimensional_weight"}, {"base_fee", 100}, {"rate_per_kg", 10}, {"currency", "KES"}});
    const QString byPackage = addFeeConfig({{"channel", "sales"}, {"method", "per_package"}, {"base_fee", 0}, {"rate_per_package", 75.5}});
    const QString odd = addFeeConfig({{"channel", "sales"}, {"method", "by_mood"}});
    const struct {
        const char *name;
        QString config;
        Json inputs;
        int status;
        Json fee;
    } cases[] = {
        {"per km", "sal-fee-1", {{"distance_km", 12.5}}, 200, 825},
        {"per km ignores weight", "sal-fee-1", {{"distance_km", 2}, {"weight_kg", 90}}, 200, 300},
        {"volume outweighs the scale", byWeight, {{"weight_kg", 1}, {"length_cm", 50}, {"width_cm", 40}, {"height_cm", 25}}, 200, 200},
        {"the scale outweighs the volume", byWeight, {{"weight_kg", 7.25}, {"length_cm", 10}, {"width_cm", 10}, {"height_cm", 10}}, 200, 172.5},
        {"per package", byPackage, {{"package_count", 3}}, 200, 226.5},
        {"unknown configuration", "nope", {{"distance_km", 1}}, 404, nullptr},
        {"unknown method", odd, {{"distance_km", 1}}, 422, nullptr},
        {"negative distance", "sal-fee-1", {{"distance_km", -1}}, 422, nullptr},
    };
    for (const auto &c : cases) {
        Json body = c.inputs;
        body["fee_config_id"] = c.config.toStdString();
        const DeliveryReply priced = call("POST", "/logistics/delivery-fees/calculate", body);
        EXPECT_EQ(priced.status, c.status) << c.name << " " << priced.body.dump();
        if (c.status != 200)
            continue;
        EXPECT_EQ(priced.body["data"]["fee"], c.fee) << c.name;
        EXPECT_EQ(priced.body["data"]["currency"], "KES") << c.name;
        EXPECT_FALSE(priced.body["data"]["breakdown"].get<std::string>().empty()) << c.name;
    }
}

TEST_F(SalesDeliveryHandlersTest, ADeliveryIsMadeOnceAndItsFeeReplacesTheOldOneInTheOrderTotal)
{
    const Json delivery{{"order_source", "sales"}, {"receiver_name", "Amina"}, {"delivery_address", "Moi Avenue, Mombasa"},
                        {"idempotency_key", "sal-test-key-1"}};
    const DeliveryReply first = call("POST", "/logistics/customer-orders", delivery);
    ASSERT_EQ(first.status, 201);
    const DeliveryReply again = call("POST", "/logistics/customer-orders", delivery);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["data"]["id"], first.body["data"]["id"]);
    Json noAddress = delivery;
    noAddress["delivery_address"] = " ";
    noAddress["idempotency_key"] = "sal-test-key-2";
    EXPECT_EQ(call("POST", "/logistics/customer-orders", noAddress).status, 422);

    const DeliveryReply order = call("POST", "/sales/sales-orders", {{"order_number", "SO-T-1"}, {"total", 1000.1}});
    ASSERT_EQ(order.status / 100, 2) << order.body.dump();
    const QString path = "/sales/sales-orders/" + QString::fromStdString(order.body["data"]["id"].get<std::string>()) + "/delivery-fee";
    const struct {
        Json fee;
        int status;
        Json total;
    } writes[] = {
        {250.2, 200, 1250.3},
        {100, 200, 1100.1},
        {-1, 422, nullptr},
        {"lots", 422, nullptr},
    };
    for (const auto &w : writes) {
        const DeliveryReply written = call("POST", path, {{"delivery_fee", w.fee}});
        EXPECT_EQ(written.status, w.status) << w.fee.dump();
        if (w.status == 200) {
            EXPECT_EQ(written.body["data"]["total"], w.total) << w.fee.dump();
            EXPECT_EQ(written.body["data"]["delivery_fee"], w.fee);
        }
    }
    EXPECT_EQ(call("POST", "/sales/sales-orders/nope/delivery-fee", {{"delivery_fee", 1}}).status, 404);
}

TEST_F(SalesDeliveryHandlersTest, PickupPointsAndRoadDistancesAnswer)
{
    const Json points = call("GET", "/logistics/pickup-points/").body["data"];
    int demo = 0;
    for (const Json &point : points)
        demo += point["id"] == "sal-pp-1" || point["id"] == "sal-pp-2";
    EXPECT_EQ(demo, 2);

    const DeliveryReply road =
        call("POST", "/maps/directions", {{"origin", {{"lat", -1.2833}, {"lng", 36.8167}}}, {"destination", {{"lat", -4.0435}, {"lng", 39.6682}}}, {"mode", "driving"}});
    ASSERT_EQ(road.status, 200);
    // Nairobi to Mombasa: about 440 km as the crow flies, a quarter more by road.
    EXPECT_NEAR(road.body["data"]["distance_meters"].get<double>(), 550000, 15000);
    EXPECT_EQ(call("POST", "/maps/directions", {{"origin", {{"lat", "x"}, {"lng", 1}}}, {"destination", {{"lat", 1}, {"lng", 1}}}}).status, 422);
    EXPECT_EQ(call("POST", "/maps/directions", Json::object()).status, 422);
}

} // namespace sandbox_sales_delivery_tests
