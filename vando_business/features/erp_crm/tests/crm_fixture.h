#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/sign_in_snapshot.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <memory>

namespace vando::crm::crmtest {

using test::FakeGateway;
using test::FakeReply;
using test::pumpEvents;
using test::RecordedRequest;
using test::runTask;
using test::waitUntil;

// A JSON value written in a test.
inline Json crmJson(const char *text)
{
    return json::parse(QByteArrayView(text, qsizetype(std::strlen(text)))).value_or(Json());
}

// A signed-in administrator over the scripted gateway, with a window that shows snack bars and
// a locale controller the language cases switch.
class CrmTest : public test::CoreTest {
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
        locale = std::make_unique<LocaleController>();
        AppServices::put(locale.get());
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
        runTask(locale->setLocale(QStringLiteral("en")));
        AppServices::remove<LocaleController>();
        TenantProfileCache::reset();
        AppServices::clear();
        CoreTest::TearDown();
    }

    template <typename T>
    T *place(T *page)
    {
        page->setParent(&host);
        page->resize(1000, 760);
        host.show();
        page->show();
        return page;
    }
    void useLanguage(const char *tag) { runTask(locale->setLocale(QLatin1String(tag))); }
    // A visible widget of that name under root (a redrawn page's old widgets wait hidden; a
    // list's rebuilt header row comes after the one waiting for its deletion, so the newest wins).
    template <typename T = QWidget>
    static T *shown(QWidget *root, const QString &name)
    {
        QList<T *> found = root->findChildren<T *>(name);
        std::reverse(found.begin(), found.end());
        for (T *w : found) {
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
    std::unique_ptr<LocaleController> locale;
    AppRouter *router = nullptr;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

} // namespace vando::crm::crmtest
