#pragma once

#include "vando_business/testing/business_page_test.h"

namespace vando::scm::vartest {

using test::FakeGateway;
using test::FakeReply;
using test::pumpEvents;
using test::RecordedRequest;
using test::waitUntil;

class ScmVarTest : public test::BusinessPageTest {
protected:
    void SetUp() override
    {
        BusinessPageTest::SetUp();
        gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"data", {{"currency", "KES"}}}}));
    }
};

} // namespace vando::scm::vartest
