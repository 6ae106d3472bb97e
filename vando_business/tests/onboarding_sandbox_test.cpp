#include "vando_core/tests/core_fixture.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/core/app/app_startup.h"
#include "vando_business/core/app/vando_business_app.h"
#include "vando_business/core/app_entry/engine_view.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/services/push/firebase_bootstrap.h"
#include "vando_business/core/services/tenant_onboarding_api.h"
#include "vando_business/features/auth/login_page.h"
#include "vando_business/features/auth/register_page.h"
#include "vando_business/features/auth/tenant_onboarding_page.h"
#include "vando_business/shared/pickers/country_picker_field.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/deployment_mode_service.h"
#include "vando_core/src/services/last_route_store.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vando::onboardingtest {

using test::runTask;
using test::waitUntil;

// A new organisation's whole way in, against the local sandbox as a hosted service: registration,
// the onboarding wizard, provisioning over a few polls, and sign-in as the new administrator.
class OnboardingSandboxTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        AppServices::clear();
        LastRouteStore::resetForTests();
        DeploymentModeService::resetForTests();
        TenantOnboardingApi::resetForTests();
        ApiClient::instance().resetSessionState();
        AuthController::resetPushStateForTests();
        FirebaseBootstrap::setPlatform(nullptr);
        sandbox::SandboxOptions options;
        options.deploymentMode = QStringLiteral("saas");
        server = std::make_unique<sandbox::SandboxServer>(options);
        ASSERT_NE(server->listen(), 0) << server->errorString().toStdString();
        env = AppEnv::business();
        env.defaultGatewayUrl = server->origin();
    }

    void TearDown() override
    {
        test::pumpEvents(20);
        startup.reset();
        AppServices::clear();
        TenantOnboardingApi::resetForTests();
        CoreTest::TearDown();
    }

    template <typename T>
    T *shown()
    {
        T *found = nullptr;
        waitUntil([&] {
            for (T *candidate : view.findChildren<T *>())
                if (candidate->isVisible())
                    found = candidate;
            return found != nullptr;
        });
        return found;
    }
    template <typename T = QLineEdit>
    static T *in(QWidget *page, const char *name)
    {
        T *widget = page->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    std::unique_ptr<sandbox::SandboxServer> server;
    AppEnv env;
    EngineView view;
    std::unique_ptr<AppStartup> startup;
};

TEST_F(OnboardingSandboxTest, RegistrationLeadsThroughProvisioningToSignIn)
{
    startup = std::make_unique<AppStartup>([this](QWidget *root) { view.setRootContent(root); }, env);
    startup->start();
    ASSERT_TRUE(waitUntil([this] { return startup->isFinished(); }));
    VandoBusinessApp *app = startup->app();
    ASSERT_TRUE(app);
    ASSERT_TRUE(waitUntil([app] { return !app->authController()->isCheckingSession(); }));
    view.resize(1280, 900);
    view.show();
    AppRouter *router = app->router();
    EXPECT_EQ(router->location(), "/login");

    router->go("/register");
    auth::RegisterPage *registration = shown<auth::RegisterPage>();
    ASSERT_TRUE(registration);
    ASSERT_TRUE(waitUntil([registration] { return !registration->isChecking(); }));
    in(registration, "register-first-name")->setText("Wanjiru");
    in(registration, "register-last-name")->setText("Kamau");
    in(registration, "register-email")->setText("wanjiru@mlima.example");
    in(registration, "register-password")->setText(" Mlima#2026 ");
    in(registration, "register-confirm-password")->setText(" Mlima#2026 ");
    in(registration, "register-company")->setText("Mlima Fresh Produce");
    in<PhoneField>(registration, "register-phone")->typeNumber("722000111");
    in<QCheckBox>(registration, "register-terms")->setChecked(true);
    in<QPushButton>(registration, "register-create-account")->click();
    ASSERT_TRUE(waitUntil([router] { return router->location() == "/tenant-onboarding/workspace"; }))
        << router->location().toStdString() << " " << registration->error().value_or("").toStdString();

    auth::TenantOnboardingPage *wizard = shown<auth::TenantOnboardingPage>();
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(waitUntil([wizard] { return wizard->isFormReady(); })) << wizard->error().value_or("").toStdString();
    EXPECT_FALSE(wizard->needsAdminPassword()) << "the registration password is used";
    EXPECT_EQ(wizard->value("company"), "Mlima Fresh Produce");
    EXPECT_EQ(wizard->value("companyPhone"), "+254722000111");
    // The pickers finish their own look-ups first, as they would before anyone types.
    auto *country = in<CountryPickerField>(wizard, "onboarding-country");
    auto *phone = in<PhoneField>(wizard, "onboarding-company-phone");
    ASSERT_TRUE(waitUntil([country, phone] { return !country->isLoading() && phone->isSeeded(); }));
    country->pick({"KE", "Kenya"});
    EXPECT_EQ(wizard->value("currency"), "KES");
    in<QPlainTextEdit>(wizard, "onboarding-company-address")->setPlainText("Limuru Road, Nairobi");
    in(wizard, "onboarding-tenant-slug")->setText("mlima-fresh");

    // The sandbox queues the workspace, then prepares it, then reports it ready.
    auto *submit = in<QPushButton>(wizard, "onboarding-submit");
    QStringList seen;
    for (int attempt = 0; attempt < 4 && !wizard->isActivated(); ++attempt) {
        submit->click();
        ASSERT_TRUE(waitUntil([wizard] { return !wizard->isBusy(); }));
        QString shown = wizard->error().value_or(QString());
        for (QLabel *label : wizard->findChildren<QLabel *>())
            if (label->objectName().startsWith(QLatin1String("message-")) && label->isVisible())
                shown += QLatin1Char(' ') + label->objectName() + QLatin1Char('=') + label->text();
        seen << shown;
        EXPECT_EQ(router->location(),
                  wizard->isActivated() ? "/tenant-onboarding/complete" : "/tenant-onboarding/workspace");
    }
    ASSERT_TRUE(wizard->isActivated()) << seen.join(" | ").toStdString();
    EXPECT_EQ(seen.size(), 3) << seen.join(" | ").toStdString();
    EXPECT_EQ(submit->text(), "Save details and retry workspace setup");

    in<QPushButton>(wizard, "onboarding-continue-sign-in")->click();
    ASSERT_TRUE(waitUntil([router] { return router->location().startsWith("/login"); }));
    EXPECT_EQ(router->location(), "/login?email=wanjiru%40mlima.example");
    EXPECT_FALSE(runTask(TenantOnboardingApi::restore()).has_value());

    // The sign-in page has the address filled in; the owner is the new workspace's administrator.
    auth::LoginPage *login = shown<auth::LoginPage>();
    ASSERT_TRUE(login);
    EXPECT_EQ(in(login, "username")->text(), "wanjiru@mlima.example");
    in(login, "password")->setText(" Mlima#2026 ");
    in<QPushButton>(login, "signIn")->click();
    EXPECT_TRUE(waitUntil([router] { return router->location() == "/dashboard"; }))
        << router->location().toStdString();
}

} // namespace vando::onboardingtest
