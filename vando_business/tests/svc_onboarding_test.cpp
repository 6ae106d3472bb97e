#include "router_test_support.h"
#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/services/tenant_onboarding_api.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"

namespace vando::svctest {

using test::FakeGateway;
using test::FakeReply;
using test::runTask;

class OnboardingTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        TenantOnboardingApi::resetForTests();
        AppServices::clear();
    }
    void TearDown() override
    {
        AppServices::clear();
        TenantOnboardingApi::resetForTests();
        CoreTest::TearDown();
    }

    std::optional<QString> stored(const QString &key) { return runTask(KvStore::instance().read(key)); }

    TenantOnboardingApi started(const QString &access = "on-1", const QString &refresh = "rf-1")
    {
        runTask(TenantOnboardingApi::saveRegistration(Json{{"token", access}, {"refresh_token", refresh}}, "pw",
                                                      "a@b.c", "+254700000000"));
        return *runTask(TenantOnboardingApi::restore());
    }

    FakeGateway gw;
};

TEST_F(OnboardingTest, RegistrationStartsTheSession)
{
    EXPECT_FALSE(runTask(TenantOnboardingApi::restore()).has_value());
    runTask(TenantOnboardingApi::saveRegistration(
        Json{{"access_token", "on-1"}, {"user", {{"id", "u1"}, {"email", "owner@acme.example"}}}}, "s3cret-pass",
        "info@acme.example", "+254711000000"));
    EXPECT_EQ(stored(TenantOnboardingApi::kAccessTokenKey), "on-1");
    EXPECT_EQ(stored(TenantOnboardingApi::kRefreshTokenKey), "");
    EXPECT_EQ(runTask(TenantOnboardingApi::user()),
              (Json{{"id", "u1"}, {"email", "owner@acme.example"}, {"companyEmail", "info@acme.example"},
                    {"companyPhone", "+254711000000"}}));
    EXPECT_EQ(TenantOnboardingApi::registrationPassword(), "s3cret-pass");
    EXPECT_TRUE(runTask(TenantOnboardingApi::restore()).has_value());

    runTask(TenantOnboardingApi::saveWorkspaceDetails(Json{{"companyPhone", "+254722000000"}, {"country", "KE"}}));
    EXPECT_EQ(runTask(TenantOnboardingApi::user()).value("companyPhone", ""), "+254722000000");
    EXPECT_EQ(runTask(TenantOnboardingApi::user()).value("country", ""), "KE");

    runTask(TenantOnboardingApi::clear());
    EXPECT_EQ(stored(TenantOnboardingApi::kAccessTokenKey), std::nullopt);
    EXPECT_EQ(stored(TenantOnboardingApi::kUserKey), std::nullopt);
    EXPECT_EQ(TenantOnboardingApi::registrationPassword(), std::nullopt);
    EXPECT_FALSE(runTask(TenantOnboardingApi::restore()).has_value());
}

TEST_F(OnboardingTest, RegistrationWithoutTokenStoresNothing)
{
    try {
        runTask(TenantOnboardingApi::saveRegistration(Json{{"user", {{"id", "u1"}}}}, "pw", "a@b.c", "+1"));
        FAIL() << "no error";
    } catch (const OnboardingError &error) {
        EXPECT_EQ(error.message(), "Registration did not return a tenant access token.");
    }
    EXPECT_EQ(stored(TenantOnboardingApi::kUserKey), std::nullopt);
    EXPECT_EQ(TenantOnboardingApi::registrationPassword(), std::nullopt);
}

TEST_F(OnboardingTest, UnreadableDetailsAreReplacedByTheNewOnes)
{
    runTask(KvStore::instance().write(TenantOnboardingApi::kUserKey, "{not json"));
    EXPECT_EQ(runTask(TenantOnboardingApi::user()), Json::object());
    runTask(TenantOnboardingApi::saveWorkspaceDetails(Json{{"industry", "retail"}}));
    EXPECT_EQ(stored(TenantOnboardingApi::kUserKey), R"({"industry":"retail"})");
}

TEST_F(OnboardingTest, RequestsCarryTheOnboardingTokenAndJson)
{
    const TenantOnboardingApi api = started();
    gw.setFallback(FakeReply::json(200, {{"ok", true}}));

    EXPECT_EQ(runTask(api.get("/tenant/onboarding/status")).statusCode(), 200);
    auto request = *gw.last();
    EXPECT_EQ(request.header("Authorization"), "Bearer on-1");
    EXPECT_EQ(request.header("X-App-ID"), "business");
    EXPECT_EQ(request.header("X-Locale"), "en");
    EXPECT_EQ(request.header("Accept-Language"), "en");
    EXPECT_FALSE(request.hasHeader("X-User-Token"));
    EXPECT_TRUE(request.body.isEmpty());

    runTask(api.post("/tenant/onboarding/workspace"));
    EXPECT_EQ(gw.last()->body, "{}");
    runTask(api.send("PATCH", "/tenant/onboarding/workspace", Json{{"name", "Acme"}}));
    EXPECT_EQ(gw.last()->method, "POST");
    EXPECT_EQ(gw.last()->json(), (Json{{"name", "Acme"}}));
    runTask(api.put("/tenant/onboarding/modules", Json{{"modules", {"pos"}}}));
    EXPECT_EQ(gw.last()->method, "PUT");
}

TEST_F(OnboardingTest, OneRenewalOn401)
{
    const TenantOnboardingApi api = started();
    // Renewed, and the repeated call refused again: returned as it is, no second renewal.
    gw.setHandler([](const test::RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.path == "/api/v1/tenant/auth/refresh")
            return FakeReply::json(200, {{"access_token", "on-2"}});
        return FakeReply::json(401, {{"message", "expired"}});
    });
    const ApiResponse refused = runTask(api.get("/tenant/onboarding/status"));
    EXPECT_EQ(refused.statusCode(), 401);
    EXPECT_EQ(gw.count("POST", "/api/v1/tenant/auth/refresh"), 1);
    EXPECT_EQ(gw.count("GET", "/api/v1/tenant/onboarding/status"), 2);
    EXPECT_EQ(gw.requests("GET", "/api/v1/tenant/onboarding/status").last().header("Authorization"), "Bearer on-2");
    const auto renewal = gw.requests("POST", "/api/v1/tenant/auth/refresh").first();
    EXPECT_FALSE(renewal.hasHeader("Authorization"));
    EXPECT_EQ(renewal.json(), (Json{{"refresh_token", "rf-1"}}));
    EXPECT_EQ(stored(TenantOnboardingApi::kRefreshTokenKey), "rf-1") << "no new refresh token: the old one stays";
}

TEST_F(OnboardingTest, AFailedRenewalReturnsTheRefusalAndKeepsTheTokens)
{
    const TenantOnboardingApi api = started();
    const FakeReply renewals[] = {
        FakeReply::json(400, {{"message", "bad"}}),
        FakeReply::json(200, {{"token", ""}}),
        FakeReply::json(200, Json::array()),
        FakeReply::dropped(),
    };
    for (const FakeReply &renewal : renewals) {
        gw.reset();
        gw.on("GET", "/api/v1/tenant/onboarding/status", FakeReply::json(401, {{"message", "expired"}}));
        gw.on("POST", "/api/v1/tenant/auth/refresh", renewal);
        const ApiResponse answer = runTask(api.get("/tenant/onboarding/status"));
        EXPECT_EQ(answer.statusCode(), 401);
        EXPECT_EQ(answer.message(), "expired");
        EXPECT_EQ(gw.count("GET", "/api/v1/tenant/onboarding/status"), 1);
        EXPECT_EQ(stored(TenantOnboardingApi::kAccessTokenKey), "on-1");
        EXPECT_EQ(stored(TenantOnboardingApi::kRefreshTokenKey), "rf-1");
    }
}

TEST_F(OnboardingTest, ProxyPagesAndTransportFailures)
{
    const TenantOnboardingApi api = started();
    gw.on("GET", "/api/v1/tenant/onboarding/status", FakeReply::text(502, "<html>Bad gateway</html>", "text/html"));
    const ApiResponse page = runTask(api.get("/tenant/onboarding/status"));
    EXPECT_EQ(page.statusCode(), 502);
    EXPECT_EQ(page.data(), (Json{{"message", "<html>Bad gateway</html>"}}));

    gw.reset();
    gw.on("GET", "/api/v1/tenant/onboarding/status", FakeReply::dropped());
    const ApiResponse failed = runTask(api.get("/tenant/onboarding/status"));
    EXPECT_EQ(failed.statusCode(), 0);
    EXPECT_EQ(failed.message(), "Unable to connect to the server. Please retry.");

    LocaleController controller;
    AppServices::put<LocaleController>(&controller);
    runTask(controller.setLocale("sw"));
    const ApiResponse swahili = runTask(api.get("/tenant/onboarding/status"));
    EXPECT_EQ(swahili.message(), "Imeshindikana kuunganisha kwenye seva. Tafadhali jaribu tena.");
    EXPECT_EQ(gw.last()->header("X-Locale"), "sw");

    // Without a build environment the headers cannot be built: the same answer.
    VandoCore::resetForTests();
    EXPECT_EQ(runTask(api.get("/tenant/onboarding/status")).statusCode(), 0);
}

} // namespace vando::svctest
