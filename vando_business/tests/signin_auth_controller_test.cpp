#include "vando_auth/tests/auth_test_fixture.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/services/push/firebase_bootstrap.h"

#include <QTimeZone>

namespace vando::signintest {

using test::FakeReply;
using test::runTask;
using test::sessionAnswer;

// A push service that works: one application, a device token, renewals on demand.
class FakePushPlatform final : public PushPlatform {
public:
    int applicationCount() const override { return 1; }
    QCoro::Task<> initializeDefaultApp() override { co_return; }
    QCoro::Task<QString> requestPermission() override { co_return QString::fromUtf8("authorized"); }
    QCoro::Task<std::optional<QString>> deviceToken() override { co_return token; }
    QCoro::Task<std::optional<PushMessage>> initialMessage() override { co_return std::nullopt; }
    std::optional<QString> token = QString::fromUtf8("device-1");
};

class AppAuthControllerTest : public test::AuthTest {
protected:
    void SetUp() override
    {
        AuthTest::SetUp();
        AuthController::resetPushStateForTests();
        FirebaseBootstrap::setPlatform(nullptr);
    }
    void TearDown() override
    {
        test::pumpEvents(20);
        AuthController::resetPushStateForTests();
        FirebaseBootstrap::setPlatform(nullptr);
        AuthTest::TearDown();
    }

    FakePushPlatform *installPush()
    {
        auto platform = std::make_unique<FakePushPlatform>();
        FakePushPlatform *raw = platform.get();
        FirebaseBootstrap::setPlatform(std::move(platform));
        return raw;
    }

    static nlohmann::ordered_json employees(int n)
    {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int i = 1; i <= n; ++i)
            list.push_back({{"id", "emp-" + std::to_string(i)}, {"name", "Shift " + std::to_string(i)}});
        return {{"message", "Several"}, {"employees", list}};
    }

    AuthController auth;
};

TEST_F(AppAuthControllerTest, EmployeeChoiceFollowsTheProbe)
{
    struct Case {
        const char *name;
        FakeReply probe;
        QString storedId;
        bool required;
        int offered;
    };
    const QList<Case> cases{
        {"one employee record", FakeReply::json(200, {{"data", {{"id", "emp-1"}}}}), {}, false, 0},
        {"300 with one element", FakeReply::json(300, employees(1)), {}, false, 1},
        {"300 with two elements", FakeReply::json(300, employees(2)), {}, true, 2},
        {"earlier choice among them", FakeReply::json(300, employees(2)), "emp-2", false, 2},
        {"earlier choice no longer offered", FakeReply::json(300, employees(2)), "emp-9", true, 2},
    };
    for (const Case &c : cases) {
        AuthController controller;
        gw.reset();
        answerPermissionsPerRole();
        gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"employee", "hr_manager"})));
        gw.on("GET", "/api/v1/hrm/employees/me", c.probe);
        if (!c.storedId.isEmpty())
            runTask(TokenStorage::saveActiveEmployeeId(c.storedId));
        else
            runTask(TokenStorage::clearActiveEmployeeId());
        QList<bool> seenRequired;
        QObject::connect(&controller, &VandoAuthController::changed, &controller, [&] {
            if (controller.isLoggedIn())
                seenRequired << controller.employeeSelectionRequired();
        });

        EXPECT_EQ(runTask(controller.login("sam", "pw")), std::nullopt) << c.name;
        EXPECT_EQ(controller.employeeSelectionRequired(), c.required) << c.name;
        EXPECT_EQ(controller.employees().size(), c.offered) << c.name;
        // The first signed-in update already carries the employee choice.
        ASSERT_FALSE(seenRequired.isEmpty()) << c.name;
        EXPECT_EQ(seenRequired.first(), c.required) << c.name;
        if (!c.storedId.isEmpty()) {
            EXPECT_EQ(controller.activeEmployeeId(), std::optional<QString>(c.storedId)) << c.name;
        }
    }
}

TEST_F(AppAuthControllerTest, ChoosingAnEmployeeIsRememberedAndSentAlong)
{
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"employee", "hr_manager"},
                                                                               "acme", {{"id", "u1"}, {"employee_id", "emp-own"}})));
    gw.on("GET", "/api/v1/hrm/employees/me", FakeReply::json(300, employees(2)));
    runTask(auth.login("sam", "pw"));
    ASSERT_TRUE(auth.employeeSelectionRequired());
    EXPECT_EQ(auth.employeeId(), std::optional<QString>("emp-own"));

    EXPECT_EQ(runTask(auth.selectEmployee("")), std::optional<QString>("Please pick an employee."));
    EXPECT_EQ(runTask(auth.selectEmployee("emp-2")), std::nullopt);
    EXPECT_FALSE(auth.employeeSelectionRequired());
    EXPECT_EQ(auth.employeeId(), std::optional<QString>("emp-2"));
    EXPECT_EQ(runTask(TokenStorage::getActiveEmployeeId()), std::optional<QString>("emp-2"));

    gw.on("GET", "/api/v1/hrm/x", FakeReply::json(200, {}));
    runTask(ApiClient::instance().get("/hrm/x"));
    EXPECT_EQ(gw.requests("GET", "/api/v1/hrm/x").first().header("X-Employee-ID"), "emp-2");

    runTask(auth.logout());
    EXPECT_FALSE(auth.activeEmployeeId().has_value());
    EXPECT_TRUE(auth.employees().isEmpty());
    EXPECT_EQ(runTask(TokenStorage::getActiveEmployeeId()), std::nullopt);
}

TEST_F(AppAuthControllerTest, RestoredPortalRoleGivesWayToAnInternalOne)
{
    storeSession(test::jwtExpiringIn(3600), {"employee", "hr_manager"}, "employee");
    gw.on("GET", "/api/v1/hrm/employees/me", FakeReply::json(404, {{"message", "none"}}));
    runTask(auth.checkSession());
    EXPECT_TRUE(auth.isLoggedIn());
    EXPECT_EQ(auth.activeRole(), "hr_manager");
    EXPECT_EQ(auth.permissions(), (QStringList{"hr.all", "attendance.checkin"}));

    AuthController portal;
    storeSession(test::jwtExpiringIn(3600), {"employee", "student"}, "student");
    rolePermissions.insert("student", {"lms.read"});
    runTask(portal.checkSession());
    EXPECT_FALSE(portal.isLoggedIn()); // portal-only roles are not accepted at all
}

TEST_F(AppAuthControllerTest, PasswordChangeFirstSkipsProbeAndPush)
{
    installPush();
    gw.on("POST", "/api/v1/auth/user/login",
          FakeReply::json(200, sessionAnswer({"employee", "hr_manager"}, "acme", {{"id", "u1"}, {"must_change_password", true}})));
    runTask(auth.login("ada", "pw"));
    test::pumpEvents(50);
    EXPECT_TRUE(auth.isLoggedIn());
    EXPECT_EQ(gw.count("GET", "/api/v1/hrm/employees/me"), 0);
    EXPECT_EQ(gw.count("POST", "/api/v1/notifications/push/tokens"), 0);
}

TEST_F(AppAuthControllerTest, PushTokenIsRegisteredAfterSignInAndWithdrawnAtSignOut)
{
    FakePushPlatform *push = installPush();
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"admin"})));
    gw.on("POST", "/api/v1/notifications/push/tokens", FakeReply::json(201, {{"ok", true}}));
    gw.on("POST", "/api/v1/notifications/push/tokens/deactivate", FakeReply::json(200, {}));

    runTask(auth.login("ada", "pw"));
    ASSERT_TRUE(test::waitUntil([this] { return auth.pushRegistered(); }));
    const auto reg = gw.requests("POST", "/api/v1/notifications/push/tokens").first();
    const auto body = reg.json();
    EXPECT_EQ(body["token"], "device-1");
    EXPECT_EQ(body["platform"], "windows");
    EXPECT_EQ(body["app_id"], "business");
    EXPECT_EQ(body["locale"], "");
    EXPECT_EQ(QString::fromStdString(body["timezone"].get<std::string>()), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    EXPECT_FALSE(reg.header("X-User-Token").isEmpty());

    // A renewed token is registered at once.
    Q_EMIT push->tokenRenewed("device-2");
    ASSERT_TRUE(gw.waitForRequests(gw.requests().size() + 1));
    ASSERT_TRUE(test::waitUntil([this] { return gw.count("POST", "/api/v1/notifications/push/tokens") == 2; }));
    EXPECT_EQ(gw.requests("POST", "/api/v1/notifications/push/tokens").last().json()["token"], "device-2");

    runTask(auth.logout());
    const auto requests = gw.requests();
    int deactivate = -1, logout = -1;
    for (int i = 0; i < requests.size(); ++i) {
        if (requests[i].path == "/api/v1/notifications/push/tokens/deactivate")
            deactivate = i;
        if (requests[i].path == "/api/v1/auth/user/logout")
            logout = i;
    }
    ASSERT_GE(deactivate, 0);
    EXPECT_LT(deactivate, logout);
    EXPECT_EQ(requests[deactivate].json(), (nlohmann::ordered_json{{"token", "device-2"}, {"app_id", "business"}}));
    EXPECT_FALSE(requests[deactivate].header("X-User-Token").isEmpty());
    EXPECT_FALSE(auth.pushRegistered());
}

TEST_F(AppAuthControllerTest, PushFailuresEndInReasons)
{
    EXPECT_EQ(runTask(auth.refreshPushTokenRegistration()), std::optional<QString>("No signed-in session is available."));

    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"admin"})));
    runTask(auth.login("ada", "pw"));
    // This desktop has no push service.
    EXPECT_EQ(runTask(auth.refreshPushTokenRegistration()),
              std::optional<QString>("Firebase messaging could not be initialized."));

    FakePushPlatform *push = installPush();
    gw.on("POST", "/api/v1/notifications/push/tokens", FakeReply::json(500, {{"message", "down"}}));
    EXPECT_EQ(runTask(auth.refreshPushTokenRegistration()), std::optional<QString>("Bad state: HTTP 500: down"));
    EXPECT_FALSE(auth.pushRegistered());
    push->token = QString();
    EXPECT_EQ(runTask(auth.refreshPushTokenRegistration()), std::optional<QString>("Firebase did not provide a device token."));
}

TEST_F(AppAuthControllerTest, RoleTests)
{
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"supplier", "team_lead"})));
    rolePermissions.insert("team_lead", {"leave.team.approve", "payslip.view"});
    gw.on("GET", "/api/v1/hrm/employees/me", FakeReply::json(404, {}));
    runTask(auth.login("ada", "pw"));
    EXPECT_TRUE(auth.isSupplierUser());
    EXPECT_TRUE(auth.isSupervisor());
    EXPECT_TRUE(auth.isEmployeeUser());
}

} // namespace vando::signintest
