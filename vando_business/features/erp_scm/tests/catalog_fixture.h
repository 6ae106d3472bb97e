#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_scm/catalog_pages.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <memory>

namespace vando::scm::cattest {

using test::FakeGateway;
using test::FakeReply;
using test::RecordedRequest;
using test::pumpEvents;
using test::runTask;
using test::waitUntil;

// A signed-in administrator's router over the scripted gateway, with the catalogue pages registered.
class CatalogTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        registerCatalogPages(PageRegistry::instance());
        SignInSnapshot state;
        state.isServerConfigured = true;
        state.isLoggedIn = true;
        state.activeRole = QStringLiteral("admin");
        signIn = std::make_unique<StaticSignInSource>(state);
        router = buildAppRouter(signIn.get(), &routerOwner);
        host.resize(1100, 800);
        snacks = VandoSnackHost::install(&host);
        gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"data", {{"currency", "KES"}}}}));
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        pumpEvents(20);
        AppServices::clear();
        CoreTest::TearDown();
    }
    template <typename Page, typename... Args>
    Page *show(Args &&...args)
    {
        auto *page = new Page(std::forward<Args>(args)..., &host);
        page->resize(1100, 800);
        host.show();
        page->show();
        return page;
    }
    QString snackText() const
    {
        return snacks && snacks->current() ? snacks->current()->message() : QString();
    }

    FakeGateway gw;
    QObject routerOwner;
    std::unique_ptr<StaticSignInSource> signIn;
    AppRouter *router = nullptr;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

} // namespace vando::scm::cattest
