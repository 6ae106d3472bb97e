#pragma once

#include "vando_core/tests/core_fixture.h"

#include "test_support/src/hostile_text.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/sign_in_snapshot.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace vando::accounting::invtest {

using test::FakeGateway;
using test::FakeReply;
using test::kHostileText;
using test::labelsRenderingMarkup;
using test::RecordedRequest;
using test::pumpEvents;
using test::runTask;
using test::waitUntil;

// A signed-in administrator's router over the scripted gateway, a window with a snack host, and
// the tenant currency known as given (empty: the profile carries none).
class InvoiceTest : public test::CoreTest {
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
        gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("GET", "/api/v1/documents/documents/links*", FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("GET", "/api/v1/documents/document-types*", FakeReply::json(200, {{"data", Json::array()}}));
        setGatewayHandler({});
        setCurrency(QStringLiteral("KES"));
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
    // The tenant profile the pages will load, answered from tenantProfile as it stands; the cache
    // is emptied so that the next page reads it.
    void setCurrency(const QString &code)
    {
        TenantProfileCache::reset();
        if (code.isEmpty())
            tenantProfile.erase("currency");
        else
            tenantProfile["currency"] = code;
    }
    // A test's own handler; the tenant profile is still answered first.
    void setGatewayHandler(std::function<std::optional<FakeReply>(const RecordedRequest &)> handler)
    {
        gw.setHandler([this, handler](const RecordedRequest &r) -> std::optional<FakeReply> {
            if (r.method == "GET" && r.path == QLatin1String("/api/v1/auth/tenant-profile"))
                return FakeReply::json(200, {{"data", tenantProfile}});
            return handler ? handler(r) : std::nullopt;
        });
    }
    void loadCurrency() { runTask(TenantProfileCache::get()); }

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
    // A visible widget of that name under root, or nullptr.
    template <typename T = QWidget>
    static T *shown(QWidget *root, const QString &name)
    {
        for (T *w : root->findChildren<T *>(name))
            if (!w->isHidden())
                return w;
        return nullptr;
    }
    // The visible dialog of that name as things stand, or nullptr.
    static QDialog *visibleDialog(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == name && d->isVisible())
                return d;
        return nullptr;
    }
    // The dialog of that name once it is open, or nullptr when none opens.
    static QDialog *openDialog(const QString &name)
    {
        QDialog *dialog = nullptr;
        waitUntil([&] { return (dialog = visibleDialog(name)) != nullptr; });
        return dialog;
    }
    static bool press(const QString &dialogName, const QString &button)
    {
        QDialog *dialog = openDialog(dialogName);
        if (!dialog)
            return false;
        auto *b = dialog->findChild<QAbstractButton *>(button);
        if (!b)
            return false;
        b->click();
        pumpEvents(10);
        return true;
    }
    QString snackText() const { return snacks && snacks->current() ? snacks->current()->message() : QString(); }
    QColor snackColor() const
    {
        return snacks && snacks->current() ? snacks->current()->toneStyle().background : QColor();
    }

    FakeGateway gw;
    Json tenantProfile = Json::object();
    QObject routerOwner;
    std::unique_ptr<StaticSignInSource> signIn;
    AppRouter *router = nullptr;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

} // namespace vando::accounting::invtest
