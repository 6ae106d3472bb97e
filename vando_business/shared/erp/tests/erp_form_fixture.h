#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vando::test {

// A record form in a window with a snack-bar host, talking to a fake gateway.
class ErpFormTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        AppDateFormat::instance().resetForTests();
    }

    void TearDown() override
    {
        window.reset();
        AppDateFormat::instance().resetForTests();
        AppServices::clear();
        CoreTest::TearDown();
    }

    ErpFormPage *open(ErpFormConfig config, int width = 1000)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, 900);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new ErpFormPage(std::move(config), window.get());
        layout->addWidget(page);
        host = VandoSnackHost::install(window.get());
        window->show();
        pumpEvents(10);
        return page;
    }

    void waitIdle()
    {
        ASSERT_TRUE(waitUntil([&] {
            if (page->isLoadingRecord())
                return false;
            for (const ErpField &f : page->config().fields)
                if (page->isLoadingOptions(f.key))
                    return false;
            return true;
        }));
        pumpEvents(5);
    }

    template <typename T = QWidget>
    T *widget(const QString &name) const
    {
        return page->findChild<T *>(name);
    }

    // Types into a line edit as the user does.
    void type(const QString &name, const QString &text)
    {
        auto *edit = widget<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setFocus();
        edit->selectAll();
        edit->insert(text);
    }

    Json submit()
    {
        const int before = int(gw.requests().size());
        runTask(page->submitAndWait());
        const QList<RecordedRequest> all = gw.requests();
        for (int i = int(all.size()) - 1; i >= before; --i)
            if (all[i].method != "GET")
                return all[i].json();
        return Json();
    }

    QString snackText() const
    {
        return host && host->current() ? host->current()->message() : QString();
    }

    FakeGateway gw;
    std::unique_ptr<QWidget> window;
    ErpFormPage *page = nullptr;
    VandoSnackHost *host = nullptr;
};

} // namespace vando::test
