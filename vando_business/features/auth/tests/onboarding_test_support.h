#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/services/tenant_onboarding_api.h"
#include "vando_business/features/auth/onboarding_kit.h"
#include "vando_core/src/marketing/marketing_links_service.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/deployment_mode_service.h"
#include "vando_l10n/src/locale_controller.h"

#include <QWidget>

#include <memory>

namespace vando::auth::authtest {

using vando::test::FakeGateway;
using vando::test::FakeReply;
using vando::test::runTask;
using vando::test::waitUntil;
using Json = nlohmann::ordered_json;

// A fresh client pointed at a scripted gateway, a signed-out router to read where pages send the
// user, and the hosted or on-premises answer of the deployment-mode question.
class OnboardingPagesTest : public vando::test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        DeploymentModeService::resetForTests();
        MarketingLinksService::instance().resetForTests();
        TenantOnboardingApi::resetForTests();
        setWebLinkOpenerForTests([this](const QUrl &url) { opened.append(url); });
        SignInSnapshot state;
        state.isServerConfigured = true;
        signIn = std::make_unique<StaticSignInSource>(state);
        router = buildAppRouter(signIn.get(), &routerOwner);
        hosted(true);
    }
    void TearDown() override
    {
        vando::test::pumpEvents(20);
        setWebLinkOpenerForTests(nullptr);
        AppServices::clear();
        TenantOnboardingApi::resetForTests();
        CoreTest::TearDown();
    }

    void hosted(bool saas)
    {
        gw.on("GET", "/api/v1/auth/settings/preferences",
              FakeReply::json(200, {{"data", {{"deployment_mode", saas ? "saas" : "onprem"}}}}));
    }

    // An onboarding session as registration leaves it.
    void storeSession(const Json &user, const QString &password = QStringLiteral("Regist3r!pass"))
    {
        runTask(TenantOnboardingApi::saveRegistration(Json{{"token", "onb-1"}, {"refresh_token", "onb-r"}, {"user", user}},
                                                      password, json::text(user, "email"), json::text(user, "phone")));
    }
    bool hasSession() { return runTask(TenantOnboardingApi::restore()).has_value(); }
    QString location() const { return router->location(); }

    template <typename T>
    static T *child(QWidget *root, const QString &name)
    {
        T *widget = root->findChild<T *>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }

    FakeGateway gw;
    QObject routerOwner;
    std::unique_ptr<StaticSignInSource> signIn;
    AppRouter *router = nullptr;
    QList<QUrl> opened;
};

} // namespace vando::auth::authtest
