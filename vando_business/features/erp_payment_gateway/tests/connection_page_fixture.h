#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/sign_in_snapshot.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QWidget>

#include <memory>

namespace vando::gateway::conntest {

using test::FakeGateway;
using test::FakeReply;
using test::pumpEvents;
using test::RecordedRequest;
using test::runTask;
using test::waitUntil;

inline const QString kConnections = QStringLiteral("/api/v1/payment-gateway/provider-connections");

// A signed-in administrator's router over the scripted gateway and a window with a snack host.
class ConnectionPageTest : public test::CoreTest {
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
        host.resize(1100, 800);
        snacks = VandoSnackHost::install(&host);
        gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"data", {{"currency", "KES"}}}}));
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
        page->resize(1000, 760);
        host.show();
        page->show();
        return page;
    }
    // A widget of that name that shows with root, or nullptr (a redrawn page's old widgets wait
    // hidden for their deletion).
    template <typename T = QWidget>
    static T *shown(QWidget *root, const QString &name)
    {
        for (T *w : root->findChildren<T *>(name)) {
            bool hidden = false;
            for (QWidget *p = w; p && p != root && !hidden; p = p->parentWidget())
                hidden = p->isHidden();
            if (!hidden)
                return w;
        }
        return nullptr;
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
    QString snackText() const { return snacks && snacks->current() ? snacks->current()->message() : QString(); }
    QColor snackColor() const { return snacks && snacks->current() ? snacks->current()->toneStyle().background : QColor(); }
    bool waitForSnack(const QString &text) { return waitUntil([&] { return snackText() == text; }); }

    FakeGateway gw;
    QObject routerOwner;
    std::unique_ptr<StaticSignInSource> signIn;
    AppRouter *router = nullptr;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

} // namespace vando::gateway::conntest
