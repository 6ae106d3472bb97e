#pragma once

#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"

#include "vando_business/core/utils/tenant_currency.h"

namespace vando::accounting::recontest {

using namespace vando::accounting::invtest;

// The invoice pages' fixture (signed-in router, snack host, tenant currency KES) with the
// functional currency forgotten between tests, so that only the profile names it.
class ReconTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        TenantCurrency::resetForTests();
        InvoiceTest::SetUp();
        gw.on("GET", "/api/v1/accounting/fx/settings", FakeReply::json(404, {{"message", "none"}}));
    }
    void TearDown() override
    {
        InvoiceTest::TearDown();
        TenantCurrency::resetForTests();
    }
};

} // namespace vando::accounting::recontest
