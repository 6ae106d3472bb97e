#include "delivery_fixture.h"

#include "vando_business/features/erp_sales/delivery_fee.h"

namespace vando::sales::deliverytest {
namespace {

class DeliveryFeeTest : public DeliveryPageTest {
protected:
    CreateDeliveryPage *ready(const char *method)
    {
        useFeeConfig(method);
        CreateDeliveryPage *page = open();
        EXPECT_TRUE(waitUntil([&] { return !page->address().text().isEmpty(); }));
        return page;
    }
    // Runs the fee calculation alone and answers whether it priced the delivery.
    bool calculate(CreateDeliveryPage *page) { return test::runTask(page->_calculateFee()); }
};

TEST_F(DeliveryFeeTest, EachMethodShowsAndSendsTheInputsItPricesBy)
{
    const Json null = nullptr;
    const struct {
        const char *method;
        std::vector<const char *> shown;
        Json weight;
        Json zone;
        Json packages;
        Json length;
    } cases[] = {
        {"per_km", {"deliveryCoordinatesCaption", "deliveryLat", "deliveryLng", "deliveryDistance"}, null, null, null, null},
        {"per_km_weight", {"deliveryCoordinatesCaption", "deliveryLat", "deliveryLng", "deliveryWeight", "deliveryDistance"}, 1250.5, null, null, null},
        {"weight_zone", {"deliveryCoordinatesCaption", "deliveryLat", "deliveryLng", "deliveryWeight", "deliveryDistance", "deliveryZone"}, 1250.5, "CBD", null, null},
        {"zone_matrix", {"deliveryCoordinatesCaption", "deliveryLat", "deliveryLng", "deliveryDistance", "deliveryZone"}, null, "CBD", null, null},
        {"weight_bracket", {"deliveryWeight"}, 1250.5, null, null, null},
        {"dimensional_weight", {"deliveryWeight", "deliveryLength", "deliveryWidth", "deliveryHeight"}, 1250.5, null, null, 30},
        {"per_package", {"deliveryPackages"}, null, null, 1, null},
        {"by_mood", {}, null, null, null, null},
    };
    const std::vector<const char *> inputs{"deliveryCoordinatesCaption", "deliveryLat", "deliveryLng", "deliveryWeight", "deliveryDistance",
                                           "deliveryZone", "deliveryPackages", "deliveryLength", "deliveryWidth", "deliveryHeight"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        gw.clearRequests();
        CreateDeliveryPage *page = ready(c.method);
        EXPECT_EQ(labelText(page, "deliveryPricingMethod"), QStringLiteral("Pricing method: ") + c.method);
        for (const char *name : inputs) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), std::string_view(name)) != c.shown.end();
            EXPECT_EQ(shown(page, name), expected) << name;
        }
        type(page, "deliveryWeight", "1,250.5");
        type(page, "deliveryDistance", "12.5");
        type(page, "deliveryZone", " CBD ");
        type(page, "deliveryPackages", "2.5");
        type(page, "deliveryLength", "30");
        type(page, "deliveryLat", "-4.0435");
        ASSERT_TRUE(calculate(page));
        const Json body = bodies("POST", kCalculate).last();
        EXPECT_EQ(body["fee_config_id"], "f1");
        EXPECT_EQ(body["distance_km"], 12.5);
        EXPECT_EQ(body["pickup_lat"], -1.3);
        EXPECT_EQ(body["delivery_lat"], -4.0435);
        EXPECT_TRUE(body["delivery_lng"].is_null());
        EXPECT_EQ(body["weight_kg"], c.weight);
        EXPECT_EQ(body["zone"], c.zone);
        EXPECT_EQ(body["package_count"], c.packages);
        EXPECT_EQ(body["length_cm"], c.length);
        delete page;
    }
}

TEST_F(DeliveryFeeTest, TypedInputsAreReadOrRefusedBeforeTheRequest)
{
    const struct {
        const char *method;
        const char *input;
        const char *text;
        const char *refusal; // nullptr: sent
        const char *key;
        Json sent;
    } cases[] = {
        {"per_km_weight", "deliveryWeight", "1,250.5", nullptr, "weight_kg", 1250.5},
        {"per_km_weight", "deliveryWeight", "abc", "Weight (kg) must be a number.", nullptr, nullptr},
        {"per_km_weight", "deliveryWeight", "", "Weight (kg) must be a number.", nullptr, nullptr},
        {"per_km", "deliveryDistance", "ten", "Distance (km) must be a number.", nullptr, nullptr},
        {"dimensional_weight", "deliveryHeight", "1e999", "Height (cm) must be a number.", nullptr, nullptr},
        {"per_package", "deliveryPackages", "three", nullptr, "package_count", 1},
        {"per_package", "deliveryPackages", " 4 ", nullptr, "package_count", 4},
        {"weight_zone", "deliveryZone", "   ", nullptr, "zone", nullptr},
        // A hidden input is not the user's to fix; it goes as the method wants it.
        {"weight_bracket", "deliveryDistance", "far", nullptr, "distance_km", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.input + " '" + c.text + "'");
        gw.clearRequests();
        CreateDeliveryPage *page = ready(c.method);
        type(page, c.input, c.text);
        EXPECT_EQ(calculate(page), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(gw.count("POST", kCalculate), 0);
            EXPECT_EQ(labelText(page, "deliveryFeeLine"), QString::fromUtf8(c.refusal));
            EXPECT_EQ(child<QLineEdit>(page, c.input)->text(), QString::fromUtf8(c.text));
        } else {
            EXPECT_EQ(bodies("POST", kCalculate).last()[c.key], c.sent);
        }
        delete page;
    }
}

TEST_F(DeliveryFeeTest, TheFeeLineShowsTheServerAmountOrWhyThereIsNone)
{
    const struct {
        const char *name;
        FakeReply reply;
        bool priced;
        const char *line;
    } cases[] = {
        {"no currency, no breakdown", FakeReply::json(200, {{"data", {{"fee", 1250}}}}), true, "KES 1,250 - "},
        {"a fraction", FakeReply::json(200, {{"data", {{"fee", 99.5}, {"currency", "USD"}, {"breakdown", "flat"}}}}), true, "USD 99.50 - flat"},
        {"a currency without cents", FakeReply::json(200, {{"data", {{"fee", 1500.4}, {"currency", "UGX"}}}}), true, "UGX 1,500 - "},
        {"refused", FakeReply::json(422, {{"message", "Distance is outside every zone"}}), false, "Distance is outside every zone"},
    };
    CreateDeliveryPage *page = ready("per_km");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answer("POST", kCalculate, {c.reply});
        EXPECT_EQ(calculate(page), c.priced);
        EXPECT_EQ(labelText(page, "deliveryFeeLine"), QString::fromLatin1(c.line));
        EXPECT_FALSE(page->isBusy());
    }
    // A refusal keeps the fee priced before.
    ASSERT_TRUE(page->fee().has_value());
    EXPECT_EQ(page->fee()->minorUnits(), 1500);
}

TEST_F(DeliveryFeeTest, WithoutAWarehouseAddressOrConfigurationNoFeeIsAsked)
{
    const struct {
        const char *name;
        FakeReply settings;
        FakeReply configurations;
        Json warehouses;
        bool clearAddress;
        const char *line;
    } cases[] = {
        {"no warehouse", FakeReply::json(200, {{"data", {{"active_fee_config_id", "f1"}}}}), FakeReply::json(200, {{"data", Json::array({feeConfig("per_km")})}}),
         Json::array(), false, "Select a pickup warehouse for this order."},
        {"no address", FakeReply::json(200, {{"data", {{"active_fee_config_id", "f1"}}}}), FakeReply::json(200, {{"data", Json::array({feeConfig("per_km")})}}),
         Json::array({warehouse("w1", "Main", true)}), true, "Delivery address is required."},
        {"no active id", FakeReply::json(200, {{"data", Json::object()}}), FakeReply::json(200, {{"data", Json::array({feeConfig("per_km")})}}),
         Json::array({warehouse("w1", "Main", true)}), false, "No active Sales delivery-fee configuration found."},
        {"active id not offered", FakeReply::json(200, {{"data", {{"active_fee_config_id", 7}}}}), FakeReply::json(200, {{"data", Json::array({feeConfig("per_km")})}}),
         Json::array({warehouse("w1", "Main", true)}), false, "No active Sales delivery-fee configuration found."},
        {"settings refused", FakeReply::json(500, {{"message", "down"}}), FakeReply::json(200, {{"data", Json::array({feeConfig("per_km")})}}),
         Json::array({warehouse("w1", "Main", true)}), false, "No active Sales delivery-fee configuration found."},
        {"configurations dropped", FakeReply::json(200, {{"data", {{"active_fee_config_id", "f1"}}}}), FakeReply::dropped(),
         Json::array({warehouse("w1", "Main", true)}), false, "No active Sales delivery-fee configuration found."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.clearRequests();
        answer("GET", kSettings, {c.settings});
        answer("GET", kFeeConfigs, {c.configurations});
        answer("GET", kWarehouses, {FakeReply::json(200, {{"data", c.warehouses}})});
        CreateDeliveryPage *page = open();
        ASSERT_TRUE(waitUntil([&] { return !page->address().text().isEmpty(); }));
        if (c.clearAddress)
            page->address().setText("  ");
        EXPECT_FALSE(calculate(page));
        EXPECT_EQ(labelText(page, "deliveryFeeLine"), QString::fromLatin1(c.line));
        EXPECT_FALSE(shown(page, "deliveryFeeConfigLoading"));
        EXPECT_EQ(gw.count("POST", kCalculate), 0);
        delete page;
    }
}

TEST_F(DeliveryFeeTest, AWarehouseStillLoadingIsNamedFirst)
{
    answer("GET", kWarehouses, {FakeReply::json(200, {{"data", Json::array({warehouse("w1", "Main", true)})}}).after(3000)});
    answer("GET", kCustomerC1, {FakeReply::json(404, {{"message", "gone"}})});
    auto *page = new CreateDeliveryPage(salesOrder(), QStringLiteral("so-1"), &host);
    host.show();
    page->show();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoadingFeeConfig(); }));
    ASSERT_TRUE(page->isLoadingWarehouse());
    EXPECT_FALSE(calculate(page));
    EXPECT_EQ(labelText(page, "deliveryFeeLine"), "Loading pickup warehouse...");
    delete page;
}

} // namespace
} // namespace vando::sales::deliverytest
