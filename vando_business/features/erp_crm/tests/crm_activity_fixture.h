#pragma once

#include "vando_core/tests/core_fixture.h"

#include "test_support/src/hostile_text.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/sign_in_snapshot.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <memory>

namespace vando::crm::acttest {

using test::FakeGateway;
using test::FakeReply;
using test::kHostileText;
using test::labelsRenderingMarkup;
using test::pumpEvents;
using test::RecordedRequest;
using test::runTask;
using test::waitUntil;

// A signed-in administrator's router over the scripted gateway and a window with a snack host.
class CrmActivityTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        TenantProfileCache::reset();
        SignInSnapshot state;
        state.isServerConfigured = true;
        state.isLoggedIn = true;
        state.activeRole = QStringLiteral("admin");
        signIn = std::make_unique<StaticSignInSource>(state);
        router = buildAppRouter(signIn.get(), &routerOwner);
        host.resize(1200, 900);
        snacks = VandoSnackHost::install(&host);
        gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"data", {{"country", "KE"}}}}));
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        pumpEvents(20);
        TenantProfileCache::reset();
        AppServices::clear();
        CoreTest::TearDown();
    }
    template <typename Page, typename... Args>
    Page *show(Args &&...args)
    {
        auto *page = new Page(std::forward<Args>(args)..., &host);
        page->resize(1200, 900);
        host.show();
        page->show();
        return page;
    }
    template <typename T>
    static T *child(QWidget *root, const QString &name)
    {
        T *widget = root->findChild<T *>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    // The visible dialog of that name once it is open, or nullptr when none opens.
    static QDialog *openDialog(const QString &name)
    {
        QDialog *dialog = nullptr;
        waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == name && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        });
        return dialog;
    }
    QString snackText() const { return snacks && snacks->current() ? snacks->current()->message() : QString(); }
    SnackTone snackTone() const { return snacks && snacks->current() ? snacks->current()->tone() : SnackTone::info; }
    QString location() const { return router ? router->location() : QString(); }

    FakeGateway gw;
    QObject routerOwner;
    std::unique_ptr<StaticSignInSource> signIn;
    AppRouter *router = nullptr;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

} // namespace vando::crm::acttest
