#include "vando_core/tests/core_fixture.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/core/app/app_startup.h"
#include "vando_business/core/app/vando_business_app.h"
#include "vando_business/core/app_entry/engine_view.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/services/push/firebase_bootstrap.h"
#include "vando_business/features/chat/chat_notification_service.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/last_route_store.h"
#include "vando_core/src/storage/prefs_store.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>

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
        // The app-wide controllers belong to the application, not to the view: each case ends
        // its own run's.
        for (const QPointer<QObject> &owner : controllerOwners)
            delete owner.data();
        CoreTest::TearDown();
    }

    void createStartup()
    {
        startup = std::make_unique<AppStartup>([this](QWidget *root) { view.setRootContent(root); }, env);
        QObject::connect(startup.get(), &AppStartup::rootViewShown, startup.get(),
                         [this](VandoBusinessApp *app) { controllerOwners.append(app->controllers()); });
    }

    // An earlier run signed in as the administrator and ended.
    void signInEarlier()
    {
        runTask(VandoCore::initialize(env));
        {
            AuthController earlier;
            ASSERT_EQ(runTask(earlier.login("admin", "Admin#2024")), std::nullopt);
            ASSERT_TRUE(earlier.isLoggedIn());
            test::pumpEvents(50);
        }
        ApiClient::instance().resetSessionState();
    }

    // Starts the application in a view like the host's; answers the root view once the session
    // check has ended.
    VandoBusinessApp *startApplication()
    {
        createStartup();
        startup->start();
        EXPECT_TRUE(view.rootContent()) << "the loader is the first content";
        EXPECT_TRUE(waitUntil([this] { return startup->isFinished(); }));
        VandoBusinessApp *app = startup->app();
        if (!app)
            return nullptr;
        EXPECT_EQ(view.rootContent(), app);
        EXPECT_TRUE(waitUntil([app] { return !app->authController()->isCheckingSession(); }));
        test::pumpEvents(20);
        return app;
    }

    sandbox::SandboxServer server;
    AppEnv env;
    EngineView view;
    std::unique_ptr<AppStartup> startup;
    QList<QPointer<QObject>> controllerOwners;
};

TEST_F(StartupSandboxTest, WithoutASessionItLandsOnSignIn)
{
    VandoBusinessApp *app = startApplication();
    ASSERT_TRUE(app);
    EXPECT_FALSE(app->authController()->isLoggedIn());
    EXPECT_TRUE(waitUntil([app] { return app->router()->location() == "/login"; }));
    EXPECT_EQ(app->router()->location(), "/login");
    EXPECT_EQ(AppServices::find<AuthController>(), app->authController());
    EXPECT_TRUE(AppServices::isRegistered<SignInSource>());
}

TEST_F(StartupSandboxTest, AStoredSessionIsRestoredAndOpensTheDashboard)
{
    signInEarlier();

    VandoBusinessApp *app = startApplication();
    ASSERT_TRUE(app);
    AuthController *auth = app->authController();
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_EQ(auth->activeRole(), "admin");
    EXPECT_FALSE(auth->permissions().isEmpty());
    EXPECT_TRUE(waitUntil([app] { return app->router()->location() == "/dashboard"; }))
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
    EXPECT_TRUE(waitUntil([app] { return app->router()->location() == "/select-employee"; }))
        << app->router()->location().toStdString();

    runTask(auth->logout());
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_FALSE(auth->employeeSelectionRequired());
    app->router()->go("/dashboard");
    EXPECT_EQ(app->router()->location(), "/login");
    EXPECT_TRUE(waitUntil([this] { return m_memory->entries().isEmpty(); }));
}

TEST_F(StartupSandboxTest, AFailedStepOffersARetryThatRecovers)
{
    // The secure store cannot be read while the tenant brand is loaded: the start-up stops on
    // the error view; once the store answers again, Retry completes the start.
    struct LockedBackend : MemoryKvBackend {
        bool locked = true;
        QCoro::Task<std::optional<QString>> read(QString key) override
        {
            if (locked)
                throw SecureStoreError("locked");
            co_return co_await MemoryKvBackend::read(key);
        }
    };
    auto backend = std::make_unique<LockedBackend>();
    LockedBackend *store = backend.get();
    KvStore::instance().setBackend(std::move(backend));
    createStartup();
    QString failure;
    QObject::connect(startup.get(), &AppStartup::failed, startup.get(), [&](const QString &detail) { failure = detail; });
    startup->start();
    ASSERT_TRUE(waitUntil([&] { return !failure.isEmpty(); }));
    EXPECT_TRUE(failure.contains("locked")) << failure.toStdString();
    EXPECT_FALSE(startup->isFinished());
    ASSERT_TRUE(view.rootContent());
    auto *retry = view.rootContent()->findChild<QPushButton *>(QStringLiteral("startupRetryButton"));
    ASSERT_TRUE(retry) << "the error view offers a retry";
    EXPECT_EQ(retry->text(), "Retry");

    store->locked = false;
    retry->click();
    ASSERT_TRUE(waitUntil([this] { return startup->isFinished(); }));
    VandoBusinessApp *app = startup->app();
    ASSERT_TRUE(app);
    EXPECT_EQ(view.rootContent(), app);
    EXPECT_TRUE(waitUntil([app] { return !app->authController()->isCheckingSession(); }));
    EXPECT_TRUE(waitUntil([app] { return app->router()->location() == "/login"; }))
        << app->router()->location().toStdString();
}

TEST_F(StartupSandboxTest, ClosingTheWindowDuringTheSessionRestoreLeavesTheControllersWhole)
{
    signInEarlier();
    createStartup();
    QPointer<AuthController> auth;
    bool checkingWhenClosed = false;
    QObject::connect(startup.get(), &AppStartup::rootViewShown, startup.get(), [&](VandoBusinessApp *app) {
        auth = app->authController();
        checkingWhenClosed = auth->isCheckingSession();
        // The user closes the window while the stored session is being restored.
        view.setRootContent(nullptr);
    });
    startup->start();
    ASSERT_TRUE(waitUntil([this] { return startup->isFinished(); }));
    EXPECT_TRUE(checkingWhenClosed);
    EXPECT_TRUE(waitUntil([this] { return !startup->app(); })) << "the root view is gone";
    ASSERT_TRUE(auth) << "the sign-in controller lives as long as the application";
    EXPECT_TRUE(waitUntil([&] { return auth && !auth->isCheckingSession(); }));
    ASSERT_TRUE(auth);
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_EQ(AppServices::find<AuthController>(), auth.data());
}

TEST_F(StartupSandboxTest, NoRouteIsRememberedWhileTheSessionIsChecked)
{
    signInEarlier();
    runTask(LastRouteStore::clear());
    createStartup();
    std::optional<QString> rememberedDuringCheck;
    bool movedDuringCheck = false;
    QObject::connect(startup.get(), &AppStartup::rootViewShown, startup.get(), [&](VandoBusinessApp *app) {
        ASSERT_TRUE(app->authController()->isCheckingSession());
        app->router()->go("/crm/leads");
        movedDuringCheck = true;
        rememberedDuringCheck = LastRouteStore::lastRoute();
    });
    startup->start();
    ASSERT_TRUE(waitUntil([this] { return startup->isFinished(); }));
    VandoBusinessApp *app = startup->app();
    ASSERT_TRUE(app);
    ASSERT_TRUE(waitUntil([app] { return !app->authController()->isCheckingSession(); }));
    EXPECT_TRUE(movedDuringCheck);
    EXPECT_EQ(rememberedDuringCheck, std::nullopt);
    EXPECT_FALSE(PrefsStore::instance().getStringNow(LastRouteStore::kPreferenceKey));

    // Signed in, every change of location is remembered.
    ASSERT_TRUE(app->authController()->isLoggedIn());
    app->router()->go("/hrm/employees");
    EXPECT_EQ(LastRouteStore::lastRoute(), QStringLiteral("/hrm/employees"));
}

TEST_F(StartupSandboxTest, APaymentLinkToThePageShownDoesNotNavigateAgain)
{
    signInEarlier();
    VandoBusinessApp *app = startApplication();
    ASSERT_TRUE(app);
    ASSERT_TRUE(waitUntil([app] { return app->router()->location() == "/dashboard"; }));
    int moves = 0;
    QObject::connect(app->router(), &AppRouter::locationChanged, app, [&] { ++moves; });

    app->onPaymentReturnLink("vando-business://payment-return?route=%2Fdashboard");
    test::pumpEvents(50);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(app->router()->location(), "/dashboard");

    app->onPaymentReturnLink("vando-business://payment-return?route=%2Fhrm%2Femployees");
    EXPECT_TRUE(waitUntil([app] { return app->router()->location() == "/hrm/employees"; }))
        << app->router()->location().toStdString();
    EXPECT_GE(moves, 1);
}

TEST_F(StartupSandboxTest, AChatPushForAnotherTenantOrRecipientIsNoLongerAvailable)
{
    signInEarlier();
    const auto user = runTask(TokenStorage::getUserProfile());
    const auto tenant = runTask(TokenStorage::getTenantId());
    ASSERT_TRUE(user && tenant);
    const Json userId = user->value("id", Json());
    VandoBusinessApp *app = startApplication();
    ASSERT_TRUE(app);
    view.resize(900, 700);
    view.show();
    ASSERT_TRUE(waitUntil([app] { return app->router()->location() == "/dashboard"; }));

    const struct {
        const char *name;
        Json tenantId;
        Json recipientId;
        bool opens;
    } cases[] = {
        {"another tenant", "someone-else", userId, false},
        {"another recipient", tenant->toStdString(), "not-me", false},
        {"the recipient as a number", tenant->toStdString(), 424242, false},
        {"this user", tenant->toStdString(), userId, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (VandoSnackHost *host = VandoSnackHost::of(app))
            host->dismiss();
        app->router()->go("/dashboard");
        Json data = {{"module", "chat"}, {"conversation_id", "c1"}, {"tenant_id", c.tenantId},
                     {"recipient_id", c.recipientId}};
        runTask(app->openChatNotification(data));
        VandoSnackHost *host = VandoSnackHost::of(app);
        ASSERT_TRUE(host);
        if (c.opens) {
            EXPECT_TRUE(waitUntil([app] { return app->router()->location().startsWith("/chat?conversation_id=c1"); }));
            EXPECT_TRUE(app->router()->location().startsWith("/chat?conversation_id=c1"))
                << app->router()->location().toStdString();
        } else {
            // The refusal is shown on the page that stays: wait for it, then check nothing moved.
            EXPECT_TRUE(waitUntil([host] {
                return host->current() && host->current()->message() == "This conversation is no longer available.";
            }));
            EXPECT_EQ(app->router()->location(), "/dashboard");
            ASSERT_TRUE(host->current());
            EXPECT_EQ(host->current()->message(), "This conversation is no longer available.");
        }
    }
}

TEST_F(StartupSandboxTest, PreferencesThatCannotBeWrittenAreReportedToTheUser)
{
    signInEarlier();
    VandoBusinessApp *app = startApplication();
    ASSERT_TRUE(app);
    view.resize(900, 700);
    view.show();
    ASSERT_TRUE(waitUntil([app] { return app->router()->location() == "/dashboard"; }));
    VandoSnackHost *host = VandoSnackHost::of(app);
    ASSERT_TRUE(host);

    // The preferences file replaced by a folder: every write back fails.
    const QString file = QSettings().fileName();
    QSettings().sync();
    QFile::remove(file);
    QDir().mkpath(file);

    // The remembered route: told once per run, not at every page.
    app->router()->go("/hrm/employees");
    ASSERT_TRUE(waitUntil([host] { return host->current() != nullptr; }));
    EXPECT_EQ(host->current()->message(), "Your current page could not be remembered for your next visit.");
    host->dismiss();
    test::pumpEvents(20);
    app->router()->go("/crm/leads");
    test::pumpEvents(50);
    EXPECT_FALSE(host->current() && host->current()->isVisible());

    // The language: it changes for the run, and the user hears that it was not saved.
    auto *locale = AppServices::find<LocaleController>();
    ASSERT_TRUE(locale);
    runTask(locale->setLocale("fr"));
    // EXPECT rather than ASSERT: the folder in the preferences' place must go whatever happens.
    EXPECT_TRUE(waitUntil([host] {
        return host->current()
            && host->current()->message()
            == "Votre choix de langue n'a pas pu être enregistré ; il s'applique jusqu'à la fermeture de l'application.";
    }));
    QDir(file).removeRecursively();
    EXPECT_EQ(locale->tag(), "fr");
    ASSERT_TRUE(host->current());
    EXPECT_EQ(host->current()->message(),
              "Votre choix de langue n'a pas pu être enregistré ; il s'applique jusqu'à la fermeture de l'application.");
    runTask(locale->setLocale("en"));
}

// A push service that works and counts how often the launching message was asked for (the last
// step of binding push navigation).
class StartupCountingPushPlatform final : public PushPlatform {
public:
    int applicationCount() const override { return 1; }
    QCoro::Task<> initializeDefaultApp() override { co_return; }
    QCoro::Task<QString> requestPermission() override { co_return QStringLiteral("authorized"); }
    QCoro::Task<std::optional<QString>> deviceToken() override { co_return std::nullopt; }
    QCoro::Task<std::optional<PushMessage>> initialMessage() override
    {
        ++*asked;
        co_return std::nullopt;
    }
    std::shared_ptr<int> asked = std::make_shared<int>(0);
};

TEST_F(StartupSandboxTest, ASecondRootViewKeepsTheOneChatNotificationService)
{
    auto platform = std::make_unique<StartupCountingPushPlatform>();
    const std::shared_ptr<int> asked = platform->asked;
    FirebaseBootstrap::setPlatform(std::move(platform));
    VandoBusinessApp *app = startApplication();
    ASSERT_TRUE(app);
    ASSERT_TRUE(waitUntil([&] { return *asked == 1; }));
    auto *service = AppServices::find<chat::ChatNotificationService>();
    ASSERT_TRUE(service);

    // The start-up runs again (as after a retry): a new root view binds push navigation anew.
    auto second = std::make_unique<VandoBusinessApp>();
    controllerOwners.append(second->controllers());
    ASSERT_TRUE(waitUntil([&] { return *asked == 2; }));
    test::pumpEvents(20);
    EXPECT_EQ(AppServices::find<chat::ChatNotificationService>(), service);
    // Each service listens to the foreground pushes: two would show every banner twice.
    EXPECT_EQ(QCoreApplication::instance()->findChildren<chat::ChatNotificationService *>().size(), 1);
    second.reset();
    FirebaseBootstrap::setPlatform(nullptr);
}

} // namespace vando::startuptest
