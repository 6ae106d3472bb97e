#pragma once

#include "vando_business/testing/business_page_test.h"

#include "test_support/src/hostile_text.h"

namespace vando::crm::acttest {

using test::FakeGateway;
using test::FakeReply;
using test::kHostileText;
using test::labelsRenderingMarkup;
using test::pumpEvents;
using test::RecordedRequest;
using test::runTask;
using test::waitUntil;

class CrmActivityTest : public test::BusinessPageTest {
protected:
    CrmActivityTest() : BusinessPageTest(QSize(1200, 900)) {}
    void SetUp() override
    {
        BusinessPageTest::SetUp();
        gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"data", {{"country", "KE"}}}}));
    }
    SnackTone snackTone() const { return snacks && snacks->current() ? snacks->current()->tone() : SnackTone::info; }
    QString location() const { return router ? router->location() : QString(); }
};

} // namespace vando::crm::acttest
