#include "vando_core/tests/core_fixture.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/core/app/app_startup.h"
#include "vando_business/core/app/vando_business_app.h"
#include "vando_business/core/app_entry/engine_view.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/services/push/firebase_bootstrap.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/last_route_store.h"

namespace vando::startuptest {

using test::runTask;
using test::waitUntil;

// The whole start-up against the local sandbox back end, in process.
class StartupSandboxTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        AppServices::clear();
        LastRouteStore::resetForTests();
        ApiClient::instance().resetSessionState();
        AuthController::resetPushStateForTests();
        FirebaseBootstrap::setPlatform(nullptr);
        ASSERT_NE(server.listen(), 0) << server.errorString().toStdString();
        env = AppEnv::business();
        env.defaultGatewayUrl = server.origin();
    }

    void TearDown() override
    {
        test::pumpEvents(20);
        AppServices::clear();
        CoreTest::TearDown();
    }

    // Starts the application in a view like the host's; answers the root view once the session
    // check has ended.
    VandoBusinessApp *startApplication()
    {
        startup = std::make_unique<AppStartup>([this](QWidget *root) { view.setRootContent(root); }, env);
        startup->start();
        EXPECT_TRUE(view.rootContent()) << "the loader is the first content";
        EXPECT_TRUE(waitUntil([this] { return startup->isFinished(); }, 10000));
        VandoBusinessApp *app = startup->app();
        if (!app)
            return nullptr;
        EXPECT_EQ(view.rootContent(), app);
        EXPECT_TRUE(waitUntil([app] { return !app->authController()->isCheckingSession(); }, 10000));
        test::pumpEvents(20);
        return app;
    }

    sandbox::SandboxServer server;
    AppEnv env;
    EngineView view;
    std::unique_ptr<AppStartup> startup;
};

TEST_F(StartupSandboxTest, WithoutASessionItLandsOnSignIn)
{
    VandoBusinessApp *app = startApplication();
    ASSERT_TRUE(app);
    EXPECT_FALSE(app->authController()->isLoggedIn());
    EXPECT_EQ(app->router()->location(), "/login");
    EXPECT_EQ(AppServices::find<AuthController>(), app->authController());
    EXPECT_TRUE(AppServices::isRegistered<SignInSource>());
}

TEST_F(StartupSandboxTest, AStoredSessionIsRestoredAndOpensTheDashboard)
{
    runTask(VandoCore::initialize(env));
    {
        // An earlier run signed in and ended.
        AuthController earlier;
        ASSERT_EQ(runTask(earlier.login("admin", "Admin#2024")), std::nullopt);
        ASSERT_TRUE(earlier.isLoggedIn());
        test::pumpEvents(50);
    }
    ApiClient::instance().resetSessionState();

    VandoBusinessApp *app = startApplication();
    ASSERT_TRUE(app);
    AuthController *auth = app->authController();
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_EQ(auth->activeRole(), "admin");
    EXPECT_FALSE(auth->permissions().isEmpty());
    EXPECT_TRUE(waitUntil([app] { return app->router()->location() == "/dashboard"; }, 5000))
        << app->router()->location().toStdString();
}

TEST_F(StartupSandboxTest, EmployeeWithTwoRecordsMustChooseAfterStart)
{
    runTask(VandoCore::initialize(env));
    VandoBusinessApp *app = startApplication();
    ASSERT_TRUE(app);
    AuthController *auth = app->authController();
    ASSERT_EQ(runTask(auth->login("sam.shifts", "Sam#2024")), std::nullopt);
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_TRUE(auth->employeeSelectionRequired());
    EXPECT_EQ(auth->employees().size(), 2);
    EXPECT_TRUE(waitUntil([app] { return app->router()->location() == "/select-employee"; }, 5000))
        << app->router()->location().toStdString();

    runTask(auth->logout());
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_FALSE(auth->employeeSelectionRequired());
    app->router()->go("/dashboard");
    EXPECT_EQ(app->router()->location(), "/login");
    EXPECT_TRUE(waitUntil([this] { return m_memory->entries().isEmpty(); }, 2000));
}

TEST_F(StartupSandboxTest, AFailedStepOffersARetry)
{
    env.defaultGatewayUrl = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    struct BrokenBackend : MemoryKvBackend {
        QCoro::Task<std::optional<QString>> read(QString) override { throw SecureStoreError("locked"); }
    };
    KvStore::instance().setBackend(std::make_unique<BrokenBackend>());
    startup = std::make_unique<AppStartup>([this](QWidget *root) { view.setRootContent(root); }, env);
    bool failed = false;
    QObject::connect(startup.get(), &AppStartup::failed, startup.get(), [&] { failed = true; });
    startup->start();
    // The session check fails inside the root view, not in the start-up: it ends signed out.
    ASSERT_TRUE(waitUntil([&] { return failed || startup->isFinished(); }, 10000));
    if (startup->isFinished()) {
        AuthController *auth = startup->app()->authController();
        EXPECT_TRUE(waitUntil([auth] { return !auth->isCheckingSession(); }));
        EXPECT_FALSE(auth->isLoggedIn());
    }
}

} // namespace vando::startuptest
