#pragma once

#include "vando_auth/tests/auth_test_fixture.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/sign_in_snapshot.h"
#include "vando_business/shared/layout/shell_extensions.h"
#include "vando_ui/src/theme/theme_controller.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"

#include <memory>

namespace vando::shelltest {

// A signed-in controller whose active role holds exactly the given permissions, registered
// app-wide as the views find it, and a shell without any module's parts.
class ShellFixture : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        // The shell as no module has added to it; a test registers the parts it looks at.
        ShellExtensions::instance().clear();
        auth = std::make_unique<AuthController>();
        AppServices::put<AuthController>(auth.get());
        AppServices::put<VandoAuthController>(auth.get());
        AppServices::put<ThemeController>(&theme);
    }

    // The route table behind a signed-in administrator, registered as the views find it.
    AppRouter &router()
    {
        if (!m_router) {
            SignInSnapshot s;
            s.isServerConfigured = true;
            s.isLoggedIn = true;
            s.activeRole = QStringLiteral("admin");
            m_signIn = std::make_unique<StaticSignInSource>(s);
            m_router = std::make_unique<AppRouter>(appRouteTable(), m_signIn.get());
            AppServices::put<AppRouter>(m_router.get());
        }
        return *m_router;
    }

    void TearDown() override
    {
        test::pumpEvents(5);
        AppServices::clear();
        ShellExtensions::instance().clear();
        m_router.reset();
        m_signIn.reset();
        auth.reset();
        CoreTest::TearDown();
    }

    // "/auth/me/permissions" answers the list for whichever role is asked.
    void answerPermissions(const QStringList &permissions)
    {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const QString &p : permissions)
            list.push_back(p.toStdString());
        gw.setHandler([list](const test::RecordedRequest &r) -> std::optional<test::FakeReply> {
            if (r.method != "GET" || r.path != "/api/v1/auth/me/permissions")
                return std::nullopt;
            nlohmann::ordered_json answer = {{"permissions", list}};
            if (r.query.hasQueryItem("role"))
                answer["role"] = r.query.queryItemValue("role").toStdString();
            return test::FakeReply::json(200, answer);
        });
    }

    void signIn(const QStringList &roles, const QStringList &permissions, const QString &username = "ada")
    {
        answerPermissions(permissions);
        gw.on("POST", "/api/v1/auth/user/login",
              test::FakeReply::json(200, test::sessionAnswer(roles, "acme", {{"id", "u1"}, {"username", username.toStdString()}})));
        ASSERT_EQ(test::runTask(auth->login(username, "pw")), std::nullopt);
        ASSERT_TRUE(auth->isLoggedIn());
        ASSERT_TRUE(test::waitUntil([&] { return auth->permissions() == permissions; }))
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
    ThemeController theme;
    std::unique_ptr<StaticSignInSource> m_signIn;
    std::unique_ptr<AppRouter> m_router;
};

} // namespace vando::shelltest
