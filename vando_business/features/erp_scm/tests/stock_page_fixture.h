#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_scm/inventory_pages.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QLabel>
#include <QWidget>

#include <memory>

namespace vando::scm::stocktest {

using test::FakeGateway;
using test::FakeReply;
using test::RecordedRequest;
using test::pumpEvents;
using test::waitUntil;

inline const QString kProducts = QStringLiteral("/api/v1/scm/products");
inline const QString kWarehouses = QStringLiteral("/api/v1/scm/warehouses");
inline const QString kInventory = QStringLiteral("/api/v1/scm/inventory");
inline const QString kMovements = QStringLiteral("/api/v1/scm/inventory/movements");
inline const QString kAdjustments = QStringLiteral("/api/v1/scm/inventory/adjustments");

// A signed-in administrator's router over the scripted gateway, with the stock pages registered.
class StockPageTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        registerStockPages(PageRegistry::instance());
        SignInSnapshot state;
        state.isServerConfigured = true;
        state.isLoggedIn = true;
        state.activeRole = QStringLiteral("admin");
        signIn = std::make_unique<StaticSignInSource>(state);
        router = buildAppRouter(signIn.get(), &routerOwner);
        host.resize(1100, 800);
        snacks = VandoSnackHost::install(&host);
    }
    void TearDown() override
    {
        pumpEvents(20);
        AppServices::clear();
        CoreTest::TearDown();
    }
    template <typename Page>
    Page *show()
    {
        auto *page = new Page(&host);
        page->resize(1100, 800);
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
    static QString labelText(QWidget *root, const QString &name)
    {
        auto *label = root->findChild<QLabel *>(name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
    }
    static bool shown(QWidget *root, const QString &name)
    {
        auto *widget = root->findChild<QWidget *>(name);
        return widget && widget->isVisible();
    }

    FakeGateway gw;
    QObject routerOwner;
    std::unique_ptr<StaticSignInSource> signIn;
    AppRouter *router = nullptr;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

} // namespace vando::scm::stocktest
