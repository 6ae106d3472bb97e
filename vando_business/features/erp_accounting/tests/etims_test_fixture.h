#pragma once

#include "vando_business/features/erp_accounting/tests/ledger_test_fixture.h"

#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/sign_in_snapshot.h"
#include "vando_business/core/utils/tenant_currency.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/features/erp_accounting/etims_pages.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <memory>

namespace vando::accounting::etimstest {

constexpr const char *kUncertain = "The operation outcome may be uncertain. Refresh and verify with KRA before retrying. We couldn't "
                                   "connect to the server. Check your connection and try again.";

// An eTIMS page in a window with a snack host and a router (signed in as an administrator), over
// a fake gateway whose tenant works in Kenyan shillings.
class EtimsPageTest : public ledgertest::LedgerPageTest {
protected:
    void SetUp() override
    {
        LedgerPageTest::SetUp();
        TenantCurrency::resetForTests();
        gw.on("GET", "/api/v1/auth/tenant-profile", vando::test::FakeReply::json(200, {{"data", {{"currency", "KES"}}}}));
        SignInSnapshot state;
        state.isServerConfigured = true;
        state.isLoggedIn = true;
        state.activeRole = QStringLiteral("admin");
        signIn = std::make_unique<StaticSignInSource>(state);
        router = std::make_unique<AppRouter>(appRouteTable(), signIn.get());
        AppServices::put<AppRouter>(router.get());
        router->go(QStringLiteral("/accounting/etims"));
    }

    void TearDown() override
    {
        AppServices::remove<AppRouter>();
        LedgerPageTest::TearDown();
        TenantCurrency::resetForTests();
        router.reset();
        signIn.reset();
    }

    // The tenant's currency, as the list cells and the invoice view read it.
    void loadCurrency() { ASSERT_EQ(vando::test::runTask(loadTenantCurrencyCode()), "KES"); }

    ErpListPage *list(ErpListConfig config)
    {
        auto *page = show(new ErpListPage(std::move(config), window.get()));
        EXPECT_TRUE(vando::test::waitUntil([page] { return !page->isLoading(); }));
        return page;
    }

    std::unique_ptr<StaticSignInSource> signIn;
    std::unique_ptr<AppRouter> router;
};

} // namespace vando::accounting::etimstest
