#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/sign_in_snapshot.h"
#include "vando_business/shared/erp/erp_form_sections.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>

namespace vando::test {

// The texts of the labels of that name under root that are not hidden, oldest first (an empty
// name takes every label).
inline QStringList shownLabels(QWidget *root, const QString &name)
{
    QStringList out;
    for (QLabel *label : root->findChildren<QLabel *>(name))
        if (!label->isHidden())
            out << label->text();
    return out;
}

// A signed-in administrator's router over the scripted gateway and a window that shows snack
// bars: what every business page test starts from. A module's fixture adds the routes its pages
// load and the page registrations it needs.
class BusinessPageTest : public CoreTest {
protected:
    explicit BusinessPageTest(QSize hostSize = QSize(1100, 800)) : hostSize(hostSize) {}

    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        // The tenant's currency and country are cached per process; a case must not see the
        // profile that the one before it loaded.
        TenantProfileCache::reset();
        SignInSnapshot state;
        state.isServerConfigured = true;
        state.isLoggedIn = true;
        state.activeRole = QStringLiteral("admin");
        signIn = std::make_unique<StaticSignInSource>(state);
        router = buildAppRouter(signIn.get(), &routerOwner);
        host.resize(hostSize);
        snacks = VandoSnackHost::install(&host);
    }
    void TearDown() override
    {
        // done() rather than reject(): a dialog that refuses to close while it submits must still
        // go before the services it uses are cleared.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->done(QDialog::Rejected);
        pumpEvents(20);
        if (usesBlankCustomFields)
            ErpFormSections::setCustomFieldsFactory({});
        TenantProfileCache::reset();
        AppServices::clear();
        CoreTest::TearDown();
    }

    // Forms show an empty custom-fields section, so that they make no request for field
    // definitions the case has not scripted.
    void useBlankCustomFieldsSection()
    {
        usesBlankCustomFields = true;
        ErpFormSections::setCustomFieldsFactory([](const ErpCustomFieldsSectionArgs &, QWidget *parent) {
            ErpCustomFieldsSectionHandle handle;
            handle.widget = new QWidget(parent);
            return handle;
        });
    }

    // A new page in the window, at the window's size.
    template <typename Page, typename... Args>
    Page *show(Args &&...args)
    {
        return showPage(new Page(std::forward<Args>(args)..., &host));
    }
    template <typename Page>
    Page *showPage(Page *page)
    {
        page->resize(hostSize);
        host.show();
        page->show();
        return page;
    }

    // A page made elsewhere, a little smaller than the window, as the record pages place theirs.
    template <typename Page>
    Page *place(Page *page)
    {
        page->setParent(&host);
        page->resize(1000, 760);
        host.show();
        page->show();
        return page;
    }

    template <typename T = QWidget>
    static T *child(QWidget *root, const QString &name)
    {
        T *widget = root->findChild<T *>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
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
    static bool isShown(QWidget *root, const QString &name)
    {
        QWidget *widget = root->findChild<QWidget *>(name);
        return widget && !widget->isHidden();
    }
    static QString labelText(QWidget *root, const QString &name)
    {
        auto *label = root->findChild<QLabel *>(name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
    }

    // The visible dialog of that name once it is open, or nullptr when none opens.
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

    const QSize hostSize;
    FakeGateway gw;
    QObject routerOwner;
    std::unique_ptr<StaticSignInSource> signIn;
    AppRouter *router = nullptr;
    QWidget host;
    VandoSnackHost *snacks = nullptr;

private:
    bool usesBlankCustomFields = false;
};

} // namespace vando::test
