#include "router_test_support.h"
#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/services/carriers_service.h"
#include "vando_business/core/services/maps_service.h"
#include "vando_business/core/utils/ai_service_error.h"
#include "vando_business/core/utils/tenant_currency.h"
#include "vando_core/src/auth/token_storage.h"

namespace vando::svctest {

using test::FakeGateway;
using test::FakeReply;
using test::runTask;

class ServicesTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        TenantCurrency::resetForTests();
    }
    void TearDown() override
    {
        TenantCurrency::resetForTests();
        CoreTest::TearDown();
    }

    FakeGateway gw;
};

TEST_F(ServicesTest, CarrierConnectionsAreReadStrictly)
{
    gw.on("GET", "/api/v1/ecommerce/shipping/carriers",
          FakeReply::rawJson(200, R"({"data": [
              {"id": 7, "kind": "dhl", "name": "DHL", "supports_cod": "true", "supports_rate": true,
               "priority": 5.9, "supported_countries": ["KE", "UG", null], "credentials": {"password": "x"}},
              "stray",
              {"id": "c2", "priority": "5", "is_active": true, "supported_currencies": "KES"}
          ]})"));
    CarriersService service;
    const QList<CarrierConnection> connections = runTask(service.list());
    ASSERT_EQ(connections.size(), 2);
    EXPECT_EQ(connections[0].id, "7");
    EXPECT_FALSE(connections[0].supportsCod);
    EXPECT_TRUE(connections[0].supportsRate);
    EXPECT_EQ(connections[0].priority, 5);
    EXPECT_EQ(connections[0].supportedCountries, (QStringList{"KE", "UG"}));
    EXPECT_EQ(connections[1].priority, 100);
    EXPECT_TRUE(connections[1].isActive);
    EXPECT_TRUE(connections[1].supportedCurrencies.isEmpty());

    gw.reset();
    gw.on("GET", "/api/v1/ecommerce/shipping/carriers", FakeReply::json(403, {{"message", "no"}}));
    EXPECT_TRUE(runTask(service.list()).isEmpty());
}

TEST_F(ServicesTest, CarrierWrites)
{
    CarriersService service;
    CarrierConnectionInput input{.kind = "sendy", .name = "Sendy", .credentials = {{"api_key", "k"}}, .priority = 3};

    gw.on("POST", "/api/v1/ecommerce/shipping/carriers", FakeReply::json(201, {{"ok", true}}));
    const CarrierConnectionCreateResult created = runTask(service.create(input));
    EXPECT_TRUE(created.ok);
    EXPECT_EQ(created.id, "");
    const Json body = gw.last()->json();
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "name", "description", "credentials", "supports_rate",
                                              "supports_label", "supports_tracking", "supports_pickup",
                                              "supports_return", "supports_intl", "supports_cod",
                                              "supported_countries", "supported_currencies", "base_url",
                                              "account_number", "webhook_secret", "is_test", "is_active",
                                              "is_default", "priority", "notes"}));
    EXPECT_EQ(body["credentials"], (Json{{"api_key", "k"}}));
    EXPECT_EQ(body["priority"], 3);

    gw.on("PUT", "/api/v1/ecommerce/shipping/carriers/*", FakeReply::json(200, Json::object()));
    EXPECT_TRUE(runTask(service.update("c/1", input)).ok);
    EXPECT_EQ(gw.last()->path, "/api/v1/ecommerce/shipping/carriers/c%2F1");
    EXPECT_FALSE(gw.last()->json().contains("credentials"));
    EXPECT_FALSE(gw.last()->json().contains("kind"));
    runTask(service.update("c1", input, Json{{"api_key", "new"}}));
    EXPECT_EQ(gw.last()->json()["credentials"], (Json{{"api_key", "new"}}));

    gw.on("DELETE", "/api/v1/ecommerce/shipping/carriers/*", FakeReply::json(409, {{"error", "in use"}}));
    const CarrierConnectionUpdateResult removed = runTask(service.del("c1"));
    EXPECT_FALSE(removed.ok);
    EXPECT_EQ(removed.error, "in use");

    gw.reset();
    gw.on("POST", "/api/v1/ecommerce/shipping/carriers", FakeReply::json(422, Json::array()));
    const CarrierConnectionCreateResult refused = runTask(service.create(input));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "Unknown error");
}

TEST(CarrierKindsTest, CapabilitiesAndCredentialInputs)
{
    struct Case {
        const char *kind;
        std::array<bool, 7> flags; // rate, label, tracking, pickup, return, intl, cod
        int inputs;
    };
    const Case cases[] = {
        {"dhl", {1, 1, 1, 1, 1, 1, 0}, 5},   {"fedex", {1, 1, 1, 1, 1, 1, 0}, 6},
        {"ups", {1, 1, 1, 1, 1, 1, 0}, 5},   {"sendy", {1, 1, 1, 1, 0, 0, 1}, 5},
        {"posta", {1, 0, 0, 0, 0, 0, 1}, 1}, {"internal_fleet", {1, 0, 1, 1, 0, 0, 1}, 0},
        {"custom", {1, 0, 1, 1, 0, 0, 1}, 0}, {"aramex", {1, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case &c : cases) {
        const Json capabilities = defaultCapabilitiesFor(c.kind);
        ASSERT_EQ(capabilities.size(), 7u);
        int i = 0;
        for (auto it = capabilities.begin(); it != capabilities.end(); ++it, ++i)
            EXPECT_EQ(it.value().get<bool>(), c.flags[i]) << c.kind << " " << it.key();
        EXPECT_EQ(carrierCredentialFields(c.kind).size(), c.inputs) << c.kind;
    }
    const auto sendy = carrierCredentialFields("sendy");
    EXPECT_EQ(sendy[2].type, CarrierCredentialType::select);
    EXPECT_EQ(sendy[2].options.size(), 4u);
    EXPECT_EQ(sendy[2].options[3], (Json{{"value", 4}, {"label", "Van"}}));
    EXPECT_EQ(carrierKinds().size(), 7);
}

TEST_F(ServicesTest, MapsAdministration)
{
    MapsService maps;
    gw.on("GET", "/api/v1/maps-usage/summary", FakeReply::json(200, {{"data", {{"requests", 12}}}}));
    EXPECT_EQ(runTask(maps.usageSummary(30)), (Json{{"requests", 12}}));
    EXPECT_EQ(gw.last()->query.queryItemValue("days"), "30");
    gw.reset();
    gw.on("GET", "/api/v1/maps-usage/summary", FakeReply::json(200, Json::array()));
    EXPECT_EQ(runTask(maps.usageSummary(7)), std::nullopt);

    gw.on("GET", "/api/v1/maps-credentials", FakeReply::json(200, {{"provider", "mapbox"}}));
    EXPECT_TRUE(runTask(maps.listCredentials()).isEmpty());
    gw.reset();
    gw.on("GET", "/api/v1/maps-credentials",
          FakeReply::json(200, Json::array({{{"provider", "mapbox"}}, 3, "x", {{"provider", "google"}}})));
    const QList<Json> credentials = runTask(maps.listCredentials());
    ASSERT_EQ(credentials.size(), 2);
    EXPECT_EQ(credentials[1], (Json{{"provider", "google"}}));

    gw.on("POST", "/api/v1/maps-credentials/mapbox/test", FakeReply::json(422, {{"error", "invalid key"}}));
    const MapsCredentialTestResult failed = runTask(maps.testCredentials("mapbox"));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, "invalid key");
    EXPECT_EQ(failed.data, std::nullopt);
    EXPECT_EQ(gw.last()->body, "{}");
    gw.on("POST", "/api/v1/maps-credentials/google/test", FakeReply::empty(200));
    const MapsCredentialTestResult passed = runTask(maps.testCredentials("google"));
    EXPECT_TRUE(passed.ok);
    EXPECT_EQ(passed.data, Json::object());
    EXPECT_EQ(passed.error, std::nullopt);

    gw.on("DELETE", "/api/v1/maps-credentials/*", FakeReply::json(204, Json::object()));
    EXPECT_TRUE(runTask(maps.deleteCredentials("../maps-config")));
    EXPECT_EQ(gw.last()->path, "/api/v1/maps-credentials/..%2Fmaps-config");
    gw.on("PUT", "/api/v1/maps-config", FakeReply::json(500, Json::object()));
    EXPECT_FALSE(runTask(maps.updateAdminConfig(Json{{"provider", "osm"}})));
    EXPECT_EQ(gw.last()->json(), (Json{{"provider", "osm"}}));
}

TEST_F(ServicesTest, Geocoding)
{
    EXPECT_EQ(runTask(OsmGeocodingService::search("   ")), std::nullopt);
    EXPECT_EQ(gw.requests().size(), 0);

    gw.on("POST", "/api/v1/maps/geocode", FakeReply::json(200, {{"data", {{"location", {{"lat", -1.3}, {"lng", 36.8}}}}}}));
    const auto found = runTask(OsmGeocodingService::search("  Kenyatta Avenue, Nairobi "));
    ASSERT_TRUE(found.has_value());
    EXPECT_DOUBLE_EQ(found->latitude, -1.3);
    EXPECT_DOUBLE_EQ(found->longitude, 36.8);
    EXPECT_EQ(found->formattedAddress, "Kenyatta Avenue, Nairobi");
    EXPECT_EQ(gw.last()->json(), (Json{{"address", "Kenyatta Avenue, Nairobi"}, {"language", "en"}}));

    gw.reset();
    gw.on("POST", "/api/v1/maps/geocode",
          FakeReply::json(200, {{"location", {{"lat", "-1.3"}, {"lng", 36.8}}}, {"formatted_address", "X"}}));
    EXPECT_EQ(runTask(OsmGeocodingService::search("Nairobi")), std::nullopt);

    gw.reset();
    gw.on("POST", "/api/v1/maps/geocode", FakeReply::json(201, {{"location", {{"lat", 1}, {"lng", 2}}}}));
    try {
        runTask(OsmGeocodingService::search("Nairobi"));
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Maps geocode failed (201)");
    }
}

TEST_F(ServicesTest, TenantCurrencyPerTenant)
{
    runTask(TokenStorage::saveTenantId("t1"));
    gw.on("GET", "/api/v1/accounting/fx/settings", FakeReply::json(200, {{"functional_currency", " kes "}}).after(30));
    auto first = TenantCurrency::load();
    auto second = TenantCurrency::load();
    EXPECT_EQ(runTask(std::move(first)), "KES");
    EXPECT_EQ(runTask(std::move(second)), "KES");
    EXPECT_EQ(runTask(TenantCurrency::load()), "KES");
    EXPECT_EQ(gw.count("GET", "/api/v1/accounting/fx/settings"), 1);
    EXPECT_EQ(TenantCurrency::format(1500), "KES 1500.00");
    EXPECT_EQ(TenantCurrency::format(1234567.891), "KES 1234567.89");

    // Another tenant in the same run asks again; an empty answer is asked again next time.
    runTask(TokenStorage::saveTenantId("t2"));
    gw.reset();
    gw.on("GET", "/api/v1/accounting/fx/settings", FakeReply::json(200, Json::object()));
    EXPECT_EQ(runTask(TenantCurrency::load()), "");
    EXPECT_EQ(TenantCurrency::format(1500), "1500.00");
    EXPECT_EQ(runTask(TenantCurrency::load()), "");
    EXPECT_EQ(gw.count("GET", "/api/v1/accounting/fx/settings"), 2);
}

TEST_F(ServicesTest, TenantCurrencyReloadForgetsTheOldCodeAndALoadStillOnItsWay)
{
    runTask(TokenStorage::saveTenantId("t1"));
    gw.on("GET", "/api/v1/accounting/fx/settings", FakeReply::json(200, {{"functional_currency", "KES"}}));
    EXPECT_EQ(runTask(TenantCurrency::load()), "KES");

    // A slow answer from before the change, then the reload's own answer after it.
    TenantCurrency::resetForTests();
    runTask(TokenStorage::saveTenantId("t1"));
    gw.reset();
    gw.on("GET", "/api/v1/accounting/fx/settings", FakeReply::json(200, {{"functional_currency", "KES"}}).after(300));
    gw.on("GET", "/api/v1/accounting/fx/settings", FakeReply::json(200, {{"functional_currency", "USD"}}));
    auto stale = TenantCurrency::load();
    ASSERT_TRUE(gw.waitForRequests(1));
    EXPECT_EQ(runTask(TenantCurrency::reload()), "USD");
    EXPECT_EQ(runTask(std::move(stale)), "KES");
    EXPECT_EQ(TenantCurrency::cachedCode(), "USD");
    EXPECT_EQ(runTask(TenantCurrency::load()), "USD");
    EXPECT_EQ(gw.count("GET", "/api/v1/accounting/fx/settings"), 2);
}

TEST(AiServiceErrorTest, MessageFromTheErrorBody)
{
    struct Case {
        const char *body;
        std::optional<QString> fallback;
        const char *expected;
    };
    const Case cases[] = {
        {R"({"detail": {"message": "Quota exceeded"}})", std::nullopt, "Quota exceeded"},
        {R"({"detail": "Model not found"})", "x", "Model not found"},
        {R"({"detail": {"code": 3}, "message": "Top level"})", std::nullopt, "Top level"},
        {R"({"detail": {"message": 5}})", "Try later", "Try later"},
        {R"(["a"])", std::nullopt, R"(["a"])"},
        {"Bad Gateway", "AI service unavailable", "AI service unavailable"},
        {"Bad Gateway", std::nullopt, "Bad Gateway"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(aiServiceErrorMessage(QString::fromUtf8(c.body), c.fallback), QString::fromUtf8(c.expected)) << c.body;
}

} // namespace vando::svctest
