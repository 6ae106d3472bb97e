#pragma once

#include "vando_business/testing/business_page_test.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_scm/catalog_pages.h"

namespace vando::scm::cattest {

using test::FakeGateway;
using test::FakeReply;
using test::RecordedRequest;
using test::pumpEvents;
using test::runTask;
using test::waitUntil;

// A signed-in administrator's router over the scripted gateway, with the catalogue pages registered.
class CatalogTest : public test::BusinessPageTest {
protected:
    void SetUp() override
    {
        BusinessPageTest::SetUp();
        registerCatalogPages(PageRegistry::instance());
        gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"data", {{"currency", "KES"}}}}));
    }
};

} // namespace vando::scm::cattest
