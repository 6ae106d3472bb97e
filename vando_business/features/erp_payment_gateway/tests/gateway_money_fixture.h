#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_payment_gateway/payment_gateway_money_pages.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QWidget>

#include <memory>

namespace vando::gateway::moneytest {

using test::FakeGateway;
using test::FakeReply;
using test::RecordedRequest;
using test::pumpEvents;
using test::runTask;
using test::waitUntil;

// A signed-in administrator's router over the scripted gateway with the money pages registered,
// a snack host in a window and a tenant whose currency is the Kenyan shilling.
class GatewayMoneyTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        TenantProfileCache::reset();
        registerPaymentGatewayMoneyPages(PageRegistry::instance());
        SignInSnapshot state;
        state.isServerConfigured = true;
        state.isLoggedIn = true;
        state.activeRole = QStringLiteral("admin");
        signIn = std::make_unique<StaticSignInSource>(state);
        router = buildAppRouter(signIn.get(), &routerOwner);
        host.resize(1100, 800);
        snacks = VandoSnackHost::install(&host);
        gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"data", {{"currency", "KES"}, {"country", "KE"}}}}));
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        pumpEvents(20);
        AppServices::clear();
        TenantProfileCache::reset();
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
    static bool dialogOpen(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == name && d->isVisible())
                return true;
        return false;
    }
    QString snackText() const
    {
        return snacks && snacks->current() ? snacks->current()->message() : QString();
    }
    QString currentLocation() const
    {
        return router ? router->location() : QString();
    }
    // The bodies of the requests sent to a path, in order.
    QList<Json> sentBodies(const QByteArray &method, const QString &path) const
    {
        QList<Json> bodies;
        for (const RecordedRequest &request : gw.requests(method, path))
            bodies.append(request.json());
        return bodies;
    }

    FakeGateway gw;
    QObject routerOwner;
    std::unique_ptr<StaticSignInSource> signIn;
    AppRouter *router = nullptr;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

} // namespace vando::gateway::moneytest
