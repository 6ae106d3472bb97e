#include "auth_test_fixture.h"

#include "vando_core/src/errors/connection_failure.h"

namespace vando::authtest {

using test::FakeReply;
using test::runTask;
using test::sessionAnswer;

// What an observer saw at one `changed()` emission.
struct Seen {
    bool loggedIn;
    bool checking;
    QString activeRole;
    QStringList permissions;
    QStringList roles;
};

class AuthControllerTest : public test::AuthTest {
protected:
    void SetUp() override
    {
        AuthTest::SetUp();
        QObject::connect(&auth, &VandoAuthController::changed, &auth, [this] {
            seen.append({auth.isLoggedIn(), auth.isCheckingSession(), auth.activeRole(), auth.permissions(),
                         auth.roles()});
        });
    }

    // The first emission that shows a signed-in user.
    std::optional<Seen> firstSignedIn() const
    {
        for (const Seen &s : seen)
            if (s.loggedIn)
                return s;
        return std::nullopt;
    }

    VandoAuthController auth;
    QList<Seen> seen;
};

TEST_F(AuthControllerTest, RestoreRenewsAnExpiredTokenAndReplacesAStaleActiveRole)
{
    storeSession(test::jwtExpiringIn(-60), {"admin"}, "ghost_role");
    gw.on("POST", "/api/v1/auth/user/refresh",
          FakeReply::json(200, {{"access_token", test::jwtExpiringIn(3600).toStdString()}, {"refresh_token", "refresh-2"}}));

    runTask(auth.checkSession());

    EXPECT_TRUE(auth.isLoggedIn());
    EXPECT_FALSE(auth.isCheckingSession());
    EXPECT_EQ(auth.activeRole(), "admin");
    EXPECT_EQ(auth.permissions(), QStringList{"admin.all"});
    EXPECT_EQ(auth.tenantId(), "acme");
    EXPECT_EQ(auth.displayName(), "ada");
    EXPECT_EQ(gw.requests("POST", "/api/v1/auth/user/refresh").first().json()["refresh_token"], "refresh-0");
    EXPECT_EQ(runTask(TokenStorage::getRefreshToken()), std::optional<QString>("refresh-2"));
    // The whole restore reaches observers as one update.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].loggedIn);
    EXPECT_FALSE(seen[0].checking);
}

TEST_F(AuthControllerTest, RestoreEndsSignedOutWithoutUsableTokens)
{
    runTask(auth.checkSession());
    EXPECT_FALSE(auth.isLoggedIn());
    EXPECT_FALSE(auth.isCheckingSession());
    EXPECT_TRUE(gw.requests().isEmpty());

    VandoAuthController other;
    runTask(TokenStorage::saveToken(test::jwtExpiringIn(-60)));
    runTask(TokenStorage::saveRefreshToken("old"));
    gw.on("POST", "/api/v1/auth/user/refresh", FakeReply::json(401, {{"message", "expired"}}));
    runTask(other.checkSession());
    EXPECT_FALSE(other.isLoggedIn());
    EXPECT_FALSE(other.isCheckingSession());
}

TEST_F(AuthControllerTest, RestoreSignsOutPortalOnlyUsers)
{
    storeSession(test::jwtExpiringIn(3600), {"employee"});
    runTask(auth.checkSession());
    EXPECT_FALSE(auth.isLoggedIn());
    EXPECT_TRUE(auth.roles().isEmpty());
    EXPECT_EQ(gw.count("POST", "/api/v1/auth/user/logout"), 1);
    EXPECT_TRUE(secureStoreEmpty());
}

TEST_F(AuthControllerTest, RestoreWithSeveralRolesAndNoRolePermissionsLeavesNone)
{
    storeSession(test::jwtExpiringIn(3600), {"admin", "auditor"}, "auditor");
    runTask(auth.checkSession());
    EXPECT_TRUE(auth.isLoggedIn());
    EXPECT_EQ(auth.activeRole(), "auditor");
    EXPECT_TRUE(auth.permissions().isEmpty());
}

TEST_F(AuthControllerTest, RestoreFailureStillEndsTheCheckAndIsPassedOn)
{
    runTask(TokenStorage::saveToken(test::jwtExpiringIn(-60)));
    runTask(TokenStorage::saveRefreshToken("r"));
    struct FailingBackend : MemoryKvBackend {
        QCoro::Task<std::optional<QString>> read(QString key) override
        {
            if (key == TokenStorage::kRoles)
                throw SecureStoreError("denied");
            return MemoryKvBackend::read(key);
        }
    };
    gw.on("POST", "/api/v1/auth/user/refresh",
          FakeReply::json(200, {{"access_token", test::jwtExpiringIn(3600).toStdString()}}));
    KvStore::instance().setBackend(std::make_unique<FailingBackend>());
    runTask(TokenStorage::saveRefreshToken("r"));
    EXPECT_THROW(runTask(auth.checkSession()), SecureStoreError);
    EXPECT_FALSE(auth.isCheckingSession());
    EXPECT_FALSE(auth.isLoggedIn());
}

TEST_F(AuthControllerTest, SignInAppliesTheWholeSessionBeforeTheSignedInFlag)
{
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"employee", "hr_manager"})));

    const auto error = runTask(auth.login("ada", "pw"));

    EXPECT_EQ(error, std::nullopt);
    EXPECT_TRUE(auth.isLoggedIn());
    EXPECT_FALSE(auth.isBusy());
    EXPECT_EQ(auth.activeRole(), "hr_manager");
    EXPECT_EQ(auth.permissions(), (QStringList{"hr.all", "attendance.checkin"}));
    EXPECT_TRUE(auth.pendingPassword().isEmpty());
    EXPECT_TRUE(auth.pendingUsername().isEmpty());
    const auto first = firstSignedIn();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->activeRole, "hr_manager");
    EXPECT_EQ(first->permissions, auth.permissions());
    for (const Seen &s : seen)
        EXPECT_TRUE(s.loggedIn || s.roles.isEmpty()) << "a half-applied session was announced";
    EXPECT_EQ(runTask(TokenStorage::getRoles()), std::optional<QStringList>({"employee", "hr_manager"}));
    EXPECT_EQ(runTask(TokenStorage::getActiveRole()), std::optional<QString>("hr_manager"));
    const auto login = gw.requests("POST", "/api/v1/auth/user/login").first();
    EXPECT_EQ(login.json(), (nlohmann::ordered_json{{"username", "ada"}, {"password", "pw"}}));
    EXPECT_FALSE(login.hasHeader("X-User-Token"));
}

TEST_F(AuthControllerTest, SignInRefusalsAndLocks)
{
    struct Case {
        const char *name;
        FakeReply reply;
        QString error;
        bool locked;
    };
    const QList<Case> cases{
        {"plain refusal", FakeReply::json(401, {{"message", "Invalid credentials"}}), "Invalid credentials", false},
        {"409 without the tenant flag", FakeReply::json(409, {{"message", "Conflict"}}), "Conflict", false},
        {"lock", FakeReply::json(423, {{"message", "Locked"}, {"locked_until", "2031-05-01T10:00:00Z"}}), "Locked", true},
        {"unreadable lock", FakeReply::json(423, {{"message", "Locked"}, {"locked_until", "soon"}}), "Locked", false},
        {"no message", FakeReply::json(400, nlohmann::ordered_json::object()), "Unknown error", false},
    };
    for (const Case &c : cases) {
        gw.reset();
        gw.on("POST", "/api/v1/auth/user/login", c.reply);
        EXPECT_EQ(runTask(auth.login("ada", "pw")), std::optional<QString>(c.error)) << c.name;
        EXPECT_FALSE(auth.isLoggedIn()) << c.name;
        EXPECT_FALSE(auth.isBusy()) << c.name;
        EXPECT_EQ(auth.lockedUntil().has_value(), c.locked) << c.name;
        if (c.locked) {
            EXPECT_EQ(*auth.lockedUntil(), QDateTime(QDate(2031, 5, 1), QTime(10, 0), Qt::UTC).toLocalTime());
            EXPECT_EQ(auth.lockedUntil()->timeSpec(), Qt::LocalTime);
        }
    }
    // The next attempt starts without the lock.
    gw.reset();
    gw.on("POST", "/api/v1/auth/user/login",
          FakeReply::json(423, {{"message", "Locked"}, {"locked_until", "2031-05-01T10:00:00Z"}}).after(200));
    auth.login("ada", "pw");
    EXPECT_FALSE(auth.lockedUntil().has_value());
    EXPECT_TRUE(auth.isBusy());
    test::waitUntil([this] { return !auth.isBusy(); });
}

TEST_F(AuthControllerTest, ConnectionFailureGivesTheConnectionSentence)
{
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::dropped());
    EXPECT_EQ(runTask(auth.login("ada", "pw")), std::optional<QString>(ConnectionFailure::sentence()));
    EXPECT_FALSE(auth.isBusy());
}

TEST_F(AuthControllerTest, MultiFactorCodeCompletesTheSignIn)
{
    gw.on("POST", "/api/v1/auth/user/login",
          FakeReply::json(202, {{"token", "mfa-tok"}, {"mfa_method", "totp"}, {"allowed_methods", {"totp", "sms"}}}));
    gw.on("POST", "/api/v1/auth/mfa/verify", FakeReply::json(401, {{"message", "Invalid verification code"}}));
    gw.on("POST", "/api/v1/auth/mfa/verify", FakeReply::json(200, sessionAnswer({"super_admin"})));
    rolePermissions.insert("super_admin", {"root"});

    EXPECT_EQ(runTask(auth.login("ada", "pw", QString("acme"))), std::nullopt);
    EXPECT_TRUE(auth.mfaRequired());
    EXPECT_EQ(auth.mfaToken(), std::optional<QString>("mfa-tok"));
    EXPECT_EQ(auth.mfaMethods(), (QStringList{"totp", "sms"}));
    EXPECT_EQ(auth.pendingTenantId(), "acme");
    EXPECT_FALSE(auth.isLoggedIn());

    EXPECT_EQ(runTask(auth.verifyMfa("000000")), std::optional<QString>("Invalid verification code"));
    EXPECT_TRUE(auth.mfaRequired());

    EXPECT_EQ(runTask(auth.verifyMfa("246810")), std::nullopt);
    EXPECT_FALSE(auth.mfaRequired());
    EXPECT_TRUE(auth.isLoggedIn());
    EXPECT_EQ(auth.activeRole(), "super_admin");
    EXPECT_EQ(auth.permissions(), QStringList{"root"});
    EXPECT_EQ(gw.requests("POST", "/api/v1/auth/mfa/verify").last().json(),
              (nlohmann::ordered_json{{"code", "246810"}, {"mfa_token", "mfa-tok"}, {"method", "totp"}}));
    EXPECT_TRUE(auth.pendingPassword().isEmpty());
}

TEST_F(AuthControllerTest, TenantChoiceSignsInAgainForTheChosenTenant)
{
    gw.on("POST", "/api/v1/auth/user/login",
          FakeReply::json(409, {{"tenant_selection_required", true},
                                {"tenant_memberships",
                                 {{{"tenant_id", "acme"}, {"name", "Acme"}}, {{"tenant_id", 7}, {"slug", "kilima"}}}}}));
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"admin"}, "kilima")));

    EXPECT_EQ(runTask(auth.login("multi", "pw")), std::nullopt);
    EXPECT_TRUE(auth.tenantSelectionRequired());
    ASSERT_EQ(auth.memberships().size(), 2);
    EXPECT_EQ(auth.memberships()[1].tenantId, "7");
    EXPECT_EQ(auth.memberships()[1].name, "");
    EXPECT_EQ(auth.pendingPassword(), "pw");

    EXPECT_EQ(runTask(auth.loginWithTenant("kilima")), std::nullopt);
    EXPECT_FALSE(auth.tenantSelectionRequired());
    EXPECT_TRUE(auth.isLoggedIn());
    EXPECT_EQ(auth.tenantId(), "kilima");
    EXPECT_EQ(gw.requests("POST", "/api/v1/auth/user/login").last().json(),
              (nlohmann::ordered_json{{"username", "multi"}, {"password", "pw"}, {"tenant_id", "kilima"}}));
    EXPECT_TRUE(auth.pendingPassword().isEmpty());
}

TEST_F(AuthControllerTest, PortalOnlyUsersAreRefusedAndSignedOut)
{
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"cashier", "employee"})));
    EXPECT_EQ(runTask(auth.login("cash", "pw")), std::optional<QString>(auth.rolePolicy().rejectionMessage));
    EXPECT_FALSE(auth.isLoggedIn());
    EXPECT_EQ(gw.count("POST", "/api/v1/auth/user/logout"), 1);
    EXPECT_TRUE(secureStoreEmpty());
    EXPECT_FALSE(firstSignedIn());
}

TEST_F(AuthControllerTest, SeveralRolesWithoutRolePermissionsEndWithNone)
{
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"auditor", "viewer"})));
    runTask(auth.login("ada", "pw"));
    EXPECT_TRUE(auth.isLoggedIn());
    EXPECT_EQ(auth.activeRole(), "auditor");
    EXPECT_TRUE(auth.permissions().isEmpty());

    VandoAuthController single;
    gw.reset();
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"auditor"})));
    gw.on("GET", "/api/v1/auth/me/permissions", FakeReply::json(500, {{"message", "down"}}));
    runTask(single.login("ada", "pw"));
    EXPECT_EQ(single.permissions(), QStringList{"from.login"});
}

TEST_F(AuthControllerTest, RoleSwitch)
{
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"admin", "hr_manager", "employee", "auditor"})));
    runTask(auth.login("ada", "pw"));
    ASSERT_EQ(auth.activeRole(), "admin");
    gw.clearRequests();

    EXPECT_TRUE(runTask(auth.setActiveRole("admin")));
    EXPECT_TRUE(gw.requests().isEmpty());
    EXPECT_FALSE(runTask(auth.setActiveRole("employee")));
    EXPECT_FALSE(runTask(auth.setActiveRole("super_admin")));
    EXPECT_FALSE(runTask(auth.setActiveRole("auditor"))); // its permissions do not load
    EXPECT_EQ(auth.activeRole(), "admin");
    EXPECT_EQ(auth.permissions(), QStringList{"admin.all"});
    EXPECT_FALSE(auth.roleSwitching());

    seen.clear();
    EXPECT_TRUE(runTask(auth.setActiveRole("hr_manager")));
    EXPECT_EQ(auth.activeRole(), "hr_manager");
    EXPECT_EQ(auth.permissions(), (QStringList{"hr.all", "attendance.checkin"}));
    EXPECT_EQ(runTask(TokenStorage::getActiveRole()), std::optional<QString>("hr_manager"));
    // The new role and its permissions arrive together.
    for (const Seen &s : seen)
        EXPECT_EQ(s.activeRole == "hr_manager", s.permissions.contains("hr.all"));
    EXPECT_FALSE(auth.activeRoleIsAdmin() && auth.activeRole() == "auditor");
    EXPECT_TRUE(auth.activeRoleIsAdmin());
}

TEST_F(AuthControllerTest, SignOutWipesTheSecureStoreAndTheState)
{
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"admin"})));
    gw.on("POST", "/api/v1/auth/user/logout", FakeReply::json(500, {{"message", "down"}}));
    runTask(auth.login("ada", "pw"));
    runTask(TokenStorage::saveActiveHotelBranchId("h1"));
    ASSERT_FALSE(m_memory->entries().isEmpty());

    runTask(auth.logout());

    EXPECT_FALSE(auth.isLoggedIn());
    EXPECT_FALSE(auth.user().has_value());
    EXPECT_TRUE(auth.tenantId().isEmpty());
    EXPECT_TRUE(auth.roles().isEmpty());
    EXPECT_TRUE(auth.permissions().isEmpty());
    EXPECT_TRUE(auth.activeRole().isEmpty());
    EXPECT_EQ(auth.displayName(), "User");
    EXPECT_TRUE(secureStoreEmpty());
    EXPECT_EQ(gw.requests("POST", "/api/v1/auth/user/logout").first().json()["refresh_token"], "refresh-1");
    EXPECT_FALSE(seen.last().loggedIn);
    EXPECT_TRUE(seen.last().roles.isEmpty());
}

TEST_F(AuthControllerTest, PermissionChecksAreExact)
{
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"employee", "team_lead"})));
    rolePermissions.insert("team_lead", {"attendance.checkin", "Leave.Apply"});
    runTask(auth.login("ada", "pw"));
    EXPECT_EQ(auth.activeRole(), "team_lead");
    EXPECT_TRUE(auth.hasPermission("attendance.checkin"));
    EXPECT_FALSE(auth.hasPermission("attendance"));
    EXPECT_FALSE(auth.hasPermission("leave.apply"));
    EXPECT_FALSE(auth.hasPermission("attendance.*"));
}

} // namespace vando::authtest
