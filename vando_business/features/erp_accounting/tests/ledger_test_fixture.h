#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QWidget>

#include <memory>

namespace vando::accounting::ledgertest {

// One ledger page in a window with a snack-bar host, talking to a fake gateway.
class LedgerPageTest : public vando::test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        AppDateFormat::instance().resetForTests();
        CustomFieldsApi::resetForTests();
        TenantProfileCache::reset();
        gw.on("GET", "/api/v1/custom-fields*", vando::test::FakeReply::json(200, {{"data", Json::array()}}));
        window = std::make_unique<QWidget>();
        window->resize(1100, 900);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        host = VandoSnackHost::install(window.get());
        window->show();
    }

    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
                dialog->reject();
        vando::test::pumpEvents(5);
        window.reset();
        TenantProfileCache::reset();
        CustomFieldsApi::resetForTests();
        AppDateFormat::instance().resetForTests();
        AppServices::clear();
        CoreTest::TearDown();
    }

    template <typename Page>
    Page *show(Page *page)
    {
        window->layout()->addWidget(page);
        vando::test::pumpEvents(10);
        return page;
    }

    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->findChild<T *>(name);
    }

    // The visible dialog with this object name, once it is open.
    QDialog *dialogNamed(const char *name) const
    {
        QDialog *found = nullptr;
        vando::test::waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(name) && w->isVisible())
                    found = qobject_cast<QDialog *>(w);
            return found != nullptr;
        });
        return found;
    }

    QString snackText() const { return host && host->current() ? host->current()->message() : QString(); }
    std::optional<QColor> snackColour() const
    {
        if (!host || !host->current())
            return std::nullopt;
        return host->current()->toneStyle().background;
    }

    vando::test::FakeGateway gw;
    std::unique_ptr<QWidget> window;
    VandoSnackHost *host = nullptr;
};

} // namespace vando::accounting::ledgertest
