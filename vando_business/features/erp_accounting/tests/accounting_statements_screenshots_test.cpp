#include "accounting_statements_fixture.h"

#include "vando_business/features/erp_accounting/accounting_dashboard.h"
#include "vando_business/features/erp_accounting/accounting_statements_page.h"
#include "vando_business/shared/erp/erp_module_dashboard.h"

#include "vando_ui/src/theme/vando_theme.h"

#include <QDir>
#include <QTabWidget>

namespace vando::accounting::reporttest {
namespace {

// Renders the dashboard and the balance sheet into PNGs for review when VANDO_SCREENSHOTS names a
// folder; skipped otherwise.
class AccountingStatementsScreenshots : public AccountingReportTest {
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("VANDO_SCREENSHOTS");
        if (folder.isEmpty())
            GTEST_SKIP() << "VANDO_SCREENSHOTS not set";
        QDir().mkpath(folder);
        AccountingReportTest::SetUp();
        VandoTheme::apply(VandoTheme::light());
    }
    void save(QWidget *widget, const QString &name)
    {
        pumpEvents(300);
        EXPECT_TRUE(widget->grab().save(folder + "/" + name + ".png"));
    }
    QString folder;
};

TEST_F(AccountingStatementsScreenshots, DashboardAndBalanceSheet)
{
    gw.on("GET", "/api/v1/accounting/reports/summary",
          FakeReply::json(200, {{"data", {{"accounts_receivable", 140500}, {"accounts_payable", 80000}, {"cash_at_bank", 393000}, {"overdue_invoices", 1},
                                          {"overdue_bills", 0}, {"pending_claims", 2}, {"ytd_revenue", 198500}, {"ytd_expenses", 165000}}}}));
    gw.on("GET", "/api/v1/accounting/reports/monthly",
          FakeReply::json(200, {{"data", Json::array({Json{{"month", "Oct 2025"}, {"revenue", 82000}}, Json{{"month", "Nov 2025"}, {"revenue", 96500}},
                                                      Json{{"month", "Dec 2025"}, {"revenue", 74000}}, Json{{"month", "Jan 2026"}, {"revenue", 116000}},
                                                      Json{{"month", "Feb 2026"}, {"revenue", 58000}}, Json{{"month", "Mar 2026"}, {"revenue", 24500}}})}}));
    gw.on("GET", "/api/v1/accounting/invoices",
          FakeReply::json(200, {{"data", Json::array({Json{{"id", "i3"}, {"invoice_number", "INV-0003"}, {"total_amount", 24500}},
                                                      Json{{"id", "i2"}, {"invoice_number", "INV-0002"}, {"total_amount", 58000}},
                                                      Json{{"id", "i1"}, {"invoice_number", "INV-0001"}, {"total_amount", 116000}}})}}));
    auto *dashboard = static_cast<ErpModuleDashboardPage *>(AccountingDashboardPage::create(&host));
    dashboard->resize(1200, 1100);
    host.resize(1200, 1100);
    host.show();
    dashboard->show();
    ASSERT_TRUE(waitUntil([&] { return !dashboard->isLoading() && dashboard->statText(0).startsWith("UGX"); }));
    save(dashboard, "accounting_dashboard");
    delete dashboard;

    gw.on("GET", "/api/v1/accounting/reports/income-statement", FakeReply::json(200, {{"from", "2026-01-01"}, {"to", "2026-03-15"}, {"data", Json::array()}}));
    gw.on("GET", "/api/v1/accounting/reports/trial-balance", FakeReply::json(200, {{"as_of", "2026-03-15"}, {"data", Json::array()}}));
    gw.on("GET", "/api/v1/accounting/reports/balance-sheet",
          FakeReply::json(200, {{"as_of", "2026-03-15"},
                                {"data", Json::array({Json{{"code", "1000"}, {"name", "Cash at Bank"}, {"type", "asset"}, {"balance", 393000}},
                                                      Json{{"code", "1100"}, {"name", "Accounts Receivable"}, {"type", "asset"}, {"balance", 140500}},
                                                      Json{{"code", "1200"}, {"name", "Inventory"}, {"type", "asset"}, {"balance", 80000}},
                                                      Json{{"code", "2000"}, {"name", "Accounts Payable"}, {"type", "liability"}, {"balance", 80000}},
                                                      Json{{"code", "3000"}, {"name", "Owner's Equity"}, {"type", "equity"}, {"balance", 500000}},
                                                      Json{{"code", ""}, {"name", "Current earnings"}, {"type", "equity"}, {"balance", 33500}}})},
                                {"total_assets", 613500}, {"total_liabilities", 80000}, {"total_equity", 533500}}));
    auto *statements = new AccountingReportPage(&host, QDate(2026, 3, 15));
    statements->resize(1200, 800);
    statements->show();
    ASSERT_TRUE(waitUntil([&] { return !statements->isLoading(); }));
    statements->tabs()->setCurrentIndex(1);
    save(statements, "balance_sheet");
}

} // namespace
} // namespace vando::accounting::reporttest
