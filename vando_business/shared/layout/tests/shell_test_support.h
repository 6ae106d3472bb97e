#pragma once

#include "vando_auth/tests/auth_test_fixture.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"

#include <memory>

namespace vando::shelltest {

// A signed-in controller whose active role holds exactly the given permissions, registered
// app-wide as the views find it.
class ShellFixture : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        auth = std::make_unique<AuthController>();
        AppServices::put<AuthController>(auth.get());
        AppServices::put<VandoAuthController>(auth.get());
    }

    void TearDown() override
    {
        test::pumpEvents(5);
        AppServices::clear();
        auth.reset();
        CoreTest::TearDown();
    }

    void signIn(const QStringList &roles, const QStringList &permissions, const QString &username = "ada")
    {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const QString &p : permissions)
            list.push_back(p.toStdString());
        gw.on("POST", "/api/v1/auth/user/login",
              test::FakeReply::json(200, test::sessionAnswer(roles, "acme", {{"id", "u1"}, {"username", username.toStdString()}})));
        gw.on("GET", "/api/v1/auth/me/permissions", test::FakeReply::json(200, {{"permissions", list}}));
        ASSERT_EQ(test::runTask(auth->login(username, "pw")), std::nullopt);
        ASSERT_TRUE(auth->isLoggedIn());
        ASSERT_TRUE(test::waitUntil([&] { return auth->permissions() == permissions; }, 3000))
            << auth->permissions().join(',').toStdString();
    }

    void useLanguage(const QString &tag)
    {
        if (!locale) {
            locale = std::make_unique<LocaleController>();
            AppServices::put(locale.get());
        }
        test::runTask(locale->setLocale(tag));
    }

    test::FakeGateway gw;
    std::unique_ptr<AuthController> auth;
    std::unique_ptr<LocaleController> locale;
};

} // namespace vando::shelltest
