#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/sign_in_snapshot.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <memory>

namespace vando::scm::vartest {

using test::FakeGateway;
using test::FakeReply;
using test::pumpEvents;
using test::RecordedRequest;
using test::waitUntil;

// A signed-in administrator over the scripted gateway, with a window that shows snack bars.
class ScmVarTest : public test::CoreTest {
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
                d->done(QDialog::Rejected);
        pumpEvents(20);
        TenantProfileCache::reset();
        AppServices::clear();
        CoreTest::TearDown();
    }

    QWidget *place(QWidget *page)
    {
        page->setParent(&host);
        page->resize(1000, 760);
        host.show();
        page->show();
        return page;
    }
    // A visible widget of that name under root (a redrawn page's old widgets wait hidden).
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
    template <typename T = QDialog>
    static T *openDialog(const QString &name)
    {
        T *dialog = nullptr;
        waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<T *>(w); d && d->objectName() == name && d->isVisible())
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
    QString snackText() const { return snacks && snacks->current() ? snacks->current()->message() : QString(); }
    bool waitForSnack(const QString &text) { return waitUntil([&] { return snackText() == text; }); }

    FakeGateway gw;
    QObject routerOwner;
    std::unique_ptr<StaticSignInSource> signIn;
    AppRouter *router = nullptr;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

} // namespace vando::scm::vartest
