#include "core_fixture.h"

#include "vando_core/src/auth/auth_service.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/tenant/tenant_brand.h"

namespace vando::coretest {

using test::FakeReply;
using test::runTask;

class AuthServiceTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        TenantBrand::resetForTests();
    }
    void TearDown() override
    {
        TenantBrand::resetForTests();
        CoreTest::TearDown();
    }

    test::FakeGateway gw;
};

TEST_F(AuthServiceTest, SignInOutcomes)
{
    AuthService auth;
    gw.on("POST", "/api/v1/auth/user/login",
          FakeReply::json(409, {{"tenant_selection_required", true},
                                {"tenant_memberships", {{{"tenant_id", 5}, {"name", "Acme"}}}}}));
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(409, {{"message", "Conflict here"}}));
    gw.on("POST", "/api/v1/auth/user/login",
          FakeReply::json(202, {{"allowed_methods", {"totp", "sms"}}, {"token", "mt"}}));
    gw.on("POST", "/api/v1/auth/user/login",
          FakeReply::json(423, {{"message", "Locked"}, {"locked_until", "2030-01-02T03:04:05Z"}}));

    const LoginResult choice = runTask(auth.login("zawadi", "pw", QString()));
    EXPECT_TRUE(choice.tenantSelectionRequired);
    ASSERT_EQ(choice.memberships.size(), 1);
    EXPECT_EQ(choice.memberships[0].tenantId, "5");
    EXPECT_EQ(gw.last()->json(), (Json{{"username", "zawadi"}, {"password", "pw"}}));
    EXPECT_FALSE(gw.last()->hasHeader("X-User-Token"));

    const LoginResult conflict = runTask(auth.login("zawadi", "pw", QString("t1")));
    EXPECT_EQ(conflict.error, QStringLiteral("Conflict here"));
    EXPECT_EQ(gw.last()->json()["tenant_id"], "t1");

    const LoginResult mfa = runTask(auth.login("zawadi", "pw"));
    EXPECT_TRUE(mfa.mfaRequired);
    EXPECT_EQ(mfa.mfaToken, QStringLiteral("mt"));
    EXPECT_EQ(mfa.mfaMethods, (QStringList{"totp", "sms"}));

    const LoginResult locked = runTask(auth.login("zawadi", "pw"));
    EXPECT_EQ(locked.error, QStringLiteral("Locked"));
    ASSERT_TRUE(locked.lockedUntil);
    EXPECT_EQ(locked.lockedUntil->toUTC(), QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC));
}

TEST_F(AuthServiceTest, SessionIsStoredAndPermissionsPreferTheServersEffectiveList)
{
    AuthService auth;
    const Json session = {{"data", {{"access_token", "a1"}, {"refresh_token", "r1"}, {"tenant_id", "acme"},
                                    {"tenant_logo_url", "https://logo"}, {"roles", {"admin"}},
                                    {"permissions", {"from.login"}}, {"user", {{"id", 9}, {"username", "z"}}}}}};
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, session));
    gw.on("GET", "/api/v1/auth/me/permissions", FakeReply::json(200, {{"permissions", {"eff.read"}}}));
    gw.on("GET", "/api/v1/auth/me/permissions", FakeReply::json(500, Json::object()));

    const LoginResult ok = runTask(auth.login("z", "pw"));
    EXPECT_TRUE(ok.success);
    EXPECT_EQ(ok.tenantId, QStringLiteral("acme"));
    EXPECT_EQ(ok.user->username, QStringLiteral("z"));
    EXPECT_EQ(ok.permissions, QStringList{"eff.read"});
    EXPECT_EQ(runTask(TokenStorage::getToken()), QStringLiteral("a1"));
    EXPECT_EQ(runTask(TokenStorage::getRefreshToken()), QStringLiteral("r1"));
    EXPECT_EQ(runTask(TokenStorage::getPermissions()), QStringList{"eff.read"});
    EXPECT_EQ(runTask(TokenStorage::getUserProfile()), (Json{{"id", 9}, {"username", "z"}}));
    // Without "tenant_name" the brand name is applied empty.
    EXPECT_EQ(TenantBrand::tenantName(), QString());
    EXPECT_EQ(TenantBrand::tenantLogo(), QStringLiteral("https://logo"));

    // When the effective list cannot be loaded, the sign-in answer's own list is kept.
    gw.on("POST", "/api/v1/auth/mfa/verify", FakeReply::json(200, session));
    const LoginResult verified = runTask(auth.verifyMfa("123456", QString("totp"), QString("mt")));
    EXPECT_EQ(verified.permissions, QStringList{"from.login"});
    EXPECT_EQ(gw.requests("POST", "/api/v1/auth/mfa/verify").value(0).json(),
              (Json{{"code", "123456"}, {"mfa_token", "mt"}, {"method", "totp"}}));
}

TEST_F(AuthServiceTest, RefreshRolePermissionsAndSignOut)
{
    AuthService auth;
    runTask(TokenStorage::saveToken("old"));
    runTask(TokenStorage::saveRefreshToken("r1"));
    gw.on("POST", "/api/v1/auth/user/refresh", FakeReply::json(200, {{"refresh_token", "r2"}}));
    EXPECT_FALSE(runTask(auth.tryRefresh()));
    EXPECT_EQ(runTask(TokenStorage::getToken()), QStringLiteral("old"));
    EXPECT_EQ(runTask(TokenStorage::getRefreshToken()), QStringLiteral("r1"));

    gw.on("GET", "/api/v1/auth/me/permissions", FakeReply::json(200, {{"role", "manager"}, {"permissions", {"x"}}}));
    EXPECT_EQ(runTask(auth.fetchEffectivePermissionsForRole("admin")), std::nullopt);
    EXPECT_EQ(gw.last()->query.queryItemValue("role"), "admin");
    gw.reset();
    gw.on("GET", "/api/v1/auth/me/permissions", FakeReply::json(200, {{"role", "admin"}, {"permissions", {"x", ""}}}));
    EXPECT_EQ(runTask(auth.fetchEffectivePermissionsForRole("admin")), QStringList{"x"});

    runTask(TokenStorage::saveToken(test::jwtExpiringIn(3600)));
    EXPECT_TRUE(runTask(auth.isLoggedIn()));

    gw.on("POST", "/api/v1/auth/user/logout", FakeReply::dropped());
    runTask(auth.logout());
    EXPECT_EQ(gw.requests("POST", "/api/v1/auth/user/logout").value(0).json(), (Json{{"refresh_token", "r1"}}));
    EXPECT_TRUE(m_memory->entries().isEmpty());
    EXPECT_EQ(TenantBrand::tenantLogo(), QString());
}

TEST_F(AuthServiceTest, ARestoreAndARefusedCallShareOneRenewal)
{
    // Start-up with an expired access token: a request that is not awaited (the date format)
    // is refused and renews, while the session check renews too. Refresh tokens are single-use,
    // so two renewals would leave one side refused: signed out with a valid session, or an
    // empty profile for the run.
    for (const bool requestFirst : {true, false}) {
        SCOPED_TRACE(requestFirst ? "the request is refused first" : "the session check renews first");
        gw.reset();
        ApiClient::instance().resetSessionState();
        const QString fresh = test::jwtExpiringIn(3600);
        runTask(TokenStorage::saveToken(test::jwtExpiringIn(-600)));
        runTask(TokenStorage::saveRefreshToken("r1"));
        QStringList spent;
        gw.setHandler([&](const test::RecordedRequest &r) -> std::optional<FakeReply> {
            if (r.path == "/api/v1/auth/user/refresh") {
                const QString token = QString::fromStdString(r.json().value("refresh_token", std::string()));
                if (token != "r1" || spent.contains(token))
                    return FakeReply::json(401, {{"message", "refresh token already used"}});
                spent << token;
                return FakeReply::json(200, {{"access_token", fresh.toStdString()}, {"refresh_token", "r2"}}).after(80);
            }
            if (r.path == "/api/v1/tenant/settings/preferences") {
                if (r.header("X-User-Token") == "Bearer " + fresh.toUtf8())
                    return FakeReply::json(200, {{"data", {{"date_format", "dd/MM/yyyy"}}}});
                return FakeReply::json(401, {{"message", "expired"}}).after(requestFirst ? 0 : 40);
            }
            return std::nullopt;
        });
        gw.on("GET", "/api/v1/auth/me/permissions", FakeReply::json(200, {{"permissions", {"p.read"}}}));

        AuthService auth;
        std::optional<QCoro::Task<ApiResponse>> request;
        std::optional<QCoro::Task<bool>> check;
        if (requestFirst) {
            request.emplace(ApiClient::instance().get("/tenant/settings/preferences"));
            ASSERT_TRUE(test::waitUntil([&] { return gw.count("GET", "/api/v1/tenant/settings/preferences") == 1; }));
            check.emplace(auth.isLoggedIn());
        } else {
            check.emplace(auth.isLoggedIn());
            request.emplace(ApiClient::instance().get("/tenant/settings/preferences"));
        }
        EXPECT_TRUE(runTask(std::move(*check)));
        const ApiResponse answer = runTask(std::move(*request));
        EXPECT_EQ(answer.statusCode(), 200);
        EXPECT_EQ(gw.count("POST", "/api/v1/auth/user/refresh"), 1);
        EXPECT_EQ(runTask(TokenStorage::getToken()), fresh);
        EXPECT_EQ(runTask(TokenStorage::getRefreshToken()), QStringLiteral("r2"));
    }
}

} // namespace vando::coretest
