#include "accounting_statements_fixture.h"

#include "vando_business/features/erp_accounting/accounting_dashboard.h"
#include "vando_business/shared/erp/erp_module_dashboard.h"

namespace vando::accounting::reporttest {
namespace {

class AccountingDashboardTest : public AccountingReportTest {};

TEST_F(AccountingDashboardTest, FiguresReadTheSummaryWithTheTenantCurrencyOnMoneyOnly)
{
    // No "overdue_bills" and no currency in the summary: the tenant's code goes before money.
    gw.on("GET", "/api/v1/accounting/reports/summary",
          FakeReply::json(200, {{"data", {{"accounts_receivable", 140500}, {"accounts_payable", 80000.5}, {"cash_at_bank", 393000},
                                          {"overdue_invoices", 1234}, {"pending_claims", 2}, {"ytd_revenue", 198500}, {"ytd_expenses", 0}}}}));
    gw.on("GET", "/api/v1/accounting/reports/monthly", FakeReply::json(200, {{"data", Json::array({Json{{"month", "Mar 2025"}, {"revenue", 24500}}})}}));
    gw.on("GET", "/api/v1/accounting/invoices", FakeReply::json(200, {{"data", Json::array({Json{{"id", "inv/1"}, {"invoice_number", "INV-0001"}, {"total_amount", 116000}}})}}));
    auto *page = static_cast<ErpModuleDashboardPage *>(AccountingDashboardPage::create(&host));
    page->resize(1100, 800);
    host.show();
    page->show();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && page->statText(0).startsWith("UGX"); }));

    const char *expected[] = {"UGX 140,500", "UGX 80,000.50", "UGX 393,000", "1,234", "—", "2", "UGX 198,500", "UGX 0"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(page->statText(i), QString::fromUtf8(expected[i])) << page->config().stats[i].key.toStdString();

    const RecordedRequest recent = gw.requests("GET", "/api/v1/accounting/invoices").value(0);
    EXPECT_EQ(recent.query.queryItemValue("limit"), "6");
    EXPECT_EQ(recent.query.queryItemValue("sort"), "created_at");
    EXPECT_EQ(recent.query.queryItemValue("order"), "desc");
    EXPECT_EQ(page->reportsRoute(), "/accounting/reports");
    ASSERT_EQ(page->chartRows().size(), 1);
    EXPECT_DOUBLE_EQ(page->chartValue(page->chartRows().first()), 24500);
}

TEST(AccountingDashboardConfig, QuickActionsOpenTheMostUsedForms)
{
    const ErpModuleDashboard config = AccountingDashboardPage::config();
    QStringList routes;
    for (const DashAction &action : config.quickActions)
        routes << action.route;
    EXPECT_EQ(routes, QStringList({"/accounting/invoices/add", "/accounting/payments/add", "/accounting/vendor-bills/add",
                                   "/accounting/expense-claims/add", "/accounting/tax-returns/add", "/accounting/withholding-certificates/add"}));
    EXPECT_EQ(config.recentRoute, "/accounting/invoices");
    EXPECT_EQ(config.recentAmountKey.value_or(QString()), "total_amount");
}

} // namespace
} // namespace vando::accounting::reporttest
