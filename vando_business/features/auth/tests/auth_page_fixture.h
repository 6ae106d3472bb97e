#pragma once

#include "vando_auth/tests/auth_test_fixture.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/features/auth/auth_layout.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/deployment_mode_service.h"
#include "vando_core/src/tenant/tenant_brand.h"
#include "vando_l10n/src/locale_controller.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace vando::auth::test {

using vando::test::FakeReply;
using vando::test::pumpEvents;
using vando::test::runTask;
using vando::test::sessionAnswer;
using vando::test::waitUntil;

// A page under test: the core pointed at a fake gateway, the application's sign-in controller and
// locale registered, and every navigation of the pages recorded instead of routed.
class AuthPageTest : public vando::test::AuthTest {
protected:
    void SetUp() override
    {
        AuthTest::SetUp();
        AppServices::clear();
        DeploymentModeService::resetForTests();
        TenantBrand::resetForTests();
        AuthController::resetPushStateForTests();
        auth = std::make_unique<AuthController>();
        AppServices::put<AuthController>(auth.get());
        AppServices::put<VandoAuthController>(auth.get());
        locale = std::make_unique<LocaleController>();
        AppServices::put<LocaleController>(locale.get());
        setNavigationSink([this](const QString &location) { went << location; });
        // Whatever the employee probe of a sign-in asks, no employee record is linked.
        gw.on("GET", "/api/v1/hrm/employees/me", FakeReply::json(404, {{"message", "none"}}));
    }

    void TearDown() override
    {
        pumpEvents(20);
        setNavigationSink({});
        if (locale && locale->tag() != QLatin1String("en"))
            runTask(locale->setLocale("en"));
        AppServices::clear();
        auth.reset();
        locale.reset();
        AuthTest::TearDown();
    }

    template <typename T = QWidget>
    static T *child(QWidget *page, const char *name)
    {
        return page->findChild<T *>(QString::fromLatin1(name));
    }

    static void type(QWidget *page, const char *field, const QString &text)
    {
        auto *edit = child<QLineEdit>(page, field);
        ASSERT_TRUE(edit) << field;
        edit->setText(text);
    }

    static void click(QWidget *page, const char *button)
    {
        auto *b = child<QAbstractButton>(page, button);
        ASSERT_TRUE(b) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    static void pressEnter(QWidget *page, const char *field)
    {
        auto *edit = child<QLineEdit>(page, field);
        ASSERT_TRUE(edit) << field;
        QTest::keyClick(edit, Qt::Key_Return);
    }

    static QString errorBox(QWidget *page)
    {
        auto *box = child<AuthErrorBox>(page, "authErrorBox");
        return box && box->message() ? *box->message() : QString();
    }

    bool navigated(const QString &location)
    {
        return waitUntil([&] { return went.contains(location); });
    }

    void setLanguage(const char *tag)
    {
        runTask(locale->setLocale(tag));
        pumpEvents();
    }

    std::unique_ptr<AuthController> auth;
    std::unique_ptr<LocaleController> locale;
    QStringList went;
};

} // namespace vando::auth::test
