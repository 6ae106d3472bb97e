#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_business/features/settings/settings_kit.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QApplication>
#include <QWidget>

namespace vando::settings::settingstest {

// A page under test in a host window, pointed at a fake gateway; navigation is recorded.
class SettingsPageTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        AppDateFormat::instance().resetForTests();
        host.resize(1100, 900);
        snacks = VandoSnackHost::install(&host);
        setSettingsNavigationSink([this](const QString &location) { visited.append(location); });
    }
    void TearDown() override
    {
        setSettingsNavigationSink(nullptr);
        delete page;
        AppServices::clear();
        AppDateFormat::instance().resetForTests();
        CoreTest::TearDown();
    }

    QWidget *open(QWidget *(*create)(QWidget *))
    {
        page = create(&host);
        page->resize(host.size());
        host.show();
        page->show();
        return page;
    }
    template <typename T>
    T *widget(const char *name) const
    {
        T *found = page->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString lastSnack() const
    {
        return snacks && snacks->current() ? snacks->current()->message() : QString();
    }

    test::FakeGateway gw;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
    QWidget *page = nullptr;
    QStringList visited;
};

} // namespace vando::settings::settingstest
