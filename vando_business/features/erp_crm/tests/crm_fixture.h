#pragma once

#include "vando_business/testing/business_page_test.h"

#include "vando_l10n/src/locale_controller.h"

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

// The business page fixture with a locale controller the language cases switch.
class CrmTest : public test::BusinessPageTest {
protected:
    void SetUp() override
    {
        BusinessPageTest::SetUp();
        locale = std::make_unique<LocaleController>();
        AppServices::put(locale.get());
        gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"data", {{"currency", "KES"}}}}));
    }
    void TearDown() override
    {
        runTask(locale->setLocale(QStringLiteral("en")));
        AppServices::remove<LocaleController>();
        BusinessPageTest::TearDown();
    }

    void useLanguage(const char *tag) { runTask(locale->setLocale(QLatin1String(tag))); }

    std::unique_ptr<LocaleController> locale;
};

} // namespace vando::crm::crmtest
