#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_accounting_report_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;

using LedgerReply = vando::sandbox::SandboxCallReply;

// The demo administrator of the first workspace, whose demo ledger holds five posted journal
// entries and three issued invoices (and one draft), on 15 March 2026.
class AccountingReportHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    void configure(SandboxOptions &options) override
    {
        options.clock = [this] { return m_now; };
    }

    static Json rowByCode(const Json &statement, const std::string &code)
    {
        for (const Json &row : statement["data"])
            if (row.value("code", std::string()) == code)
                return row;
        return Json();
    }

    QDateTime m_now = QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);
};

TEST_F(AccountingReportHandlersTest, StatementsAreComputedFromTheLedgerAndAgree)
{
    const LedgerReply trial = call("GET", "/accounting/reports/trial-balance?as_of=2026-03-15");
    ASSERT_EQ(trial.status, 200);
    EXPECT_EQ(trial.body["as_of"], "2026-03-15");
    EXPECT_EQ(trial.body["total_debits"], 1001500);
    EXPECT_EQ(trial.body["total_debits"], trial.body["total_credits"]);
    EXPECT_EQ(rowByCode(trial.body, "1100")["balance"], 140500); // three invoices less one payment; the draft is left out
    EXPECT_EQ(rowByCode(trial.body, "1000")["debits"], 558000);

    const LedgerReply income = call("GET", "/accounting/reports/income-statement?from=2026-01-01&to=2026-03-15");
    ASSERT_EQ(income.status, 200);
    EXPECT_EQ(income.body["total_revenue"], 198500);
    EXPECT_EQ(income.body["total_expenses"], 165000);
    EXPECT_EQ(income.body["net_income"], 33500);
    EXPECT_EQ(rowByCode(income.body, "6100")["amount"], 45000);

    const LedgerReply balance = call("GET", "/accounting/reports/balance-sheet?as_of=2026-03-15");
    ASSERT_EQ(balance.status, 200);
    EXPECT_EQ(balance.body["total_assets"], 613500);
    EXPECT_EQ(balance.body["total_liabilities"], 80000);
    EXPECT_EQ(balance.body["total_equity"], 533500);
}

TEST_F(AccountingReportHandlersTest, PeriodsAndNewEntriesChangeTheFigures)
{
    const LedgerReply march = call("GET", "/accounting/reports/income-statement?from=2026-03-01&to=2026-03-15");
    EXPECT_EQ(march.body["total_revenue"], 24500);
    EXPECT_EQ(march.body["total_expenses"], 0);

    // A posted entry counts; a draft and a later one do not.
    ASSERT_EQ(call("POST", "/accounting/journal-entries",
                   {{"entry_date", "2026-03-12"}, {"debit_account_id", "acc-6100"}, {"credit_account_id", "acc-1000"}, {"amount", "1500.50"}, {"status", "issued"}})
                  .status,
              201);
    ASSERT_EQ(call("POST", "/accounting/journal-entries",
                   {{"entry_date", "2026-03-12"}, {"debit_account_id", "acc-6100"}, {"credit_account_id", "acc-1000"}, {"amount", 999}, {"status", "draft"}})
                  .status,
              201);
    ASSERT_EQ(call("POST", "/accounting/journal-entries",
                   {{"entry_date", "2026-03-20"}, {"debit_account_id", "acc-6100"}, {"credit_account_id", "acc-1000"}, {"amount", 777}, {"status", "issued"}})
                  .status,
              201);
    const LedgerReply after = call("GET", "/accounting/reports/income-statement?from=2026-03-01&to=2026-03-15");
    EXPECT_EQ(after.body["total_expenses"], 1500.5);
    const LedgerReply trial = call("GET", "/accounting/reports/trial-balance?as_of=2026-03-15");
    EXPECT_EQ(trial.body["total_debits"], trial.body["total_credits"]);
}

TEST_F(AccountingReportHandlersTest, SeedingFillsOnlyAnEmptyChart)
{
    EXPECT_EQ(call("POST", "/accounting/accounts/seed-defaults", Json::object()).status, 409);
    const LedgerReply accounts = call("GET", "/accounting/accounts");
    for (const Json &account : accounts.body["data"])
        ASSERT_EQ(call("DELETE", QStringLiteral("/accounting/accounts/") + QString::fromStdString(account["id"].get<std::string>())).status / 100, 2);
    const LedgerReply seeded = call("POST", "/accounting/accounts/seed-defaults", Json::object());
    EXPECT_EQ(seeded.status, 201);
    EXPECT_FALSE(seeded.body.value("message", std::string()).empty());
    EXPECT_EQ(call("GET", "/accounting/accounts").body["data"].size(), 14u);
    EXPECT_EQ(call("POST", "/accounting/accounts/seed-defaults", Json::object()).status, 409);
}

TEST_F(AccountingReportHandlersTest, CostCentreActivitySumsItsDocumentsInThePeriod)
{
    const LedgerReply all = call("GET", "/accounting/cost-centers/cc-1001/activity?period_from=2026-01-01&period_to=2026-03-15");
    ASSERT_EQ(all.status, 200);
    const Json &data = all.body["data"];
    EXPECT_EQ(data["currency"], "KES");
    EXPECT_EQ(data["revenue"]["invoices"], 198500);
    EXPECT_EQ(data["cost"]["journal_debits"], 165000);
    EXPECT_EQ(data["net"], 33500);
    EXPECT_EQ(data["recent"].size(), 5u);
    EXPECT_EQ(data["recent"][0]["type"], "invoice"); // the latest first
    EXPECT_EQ(data["recent"][0]["parent_id"], "inv-1003");

    const LedgerReply march = call("GET", "/accounting/cost-centers/cc-1001/activity?period_from=2026-03-01&period_to=2026-03-15");
    EXPECT_EQ(march.body["data"]["revenue"]["total"], 24500);
    EXPECT_EQ(march.body["data"]["period"]["from"], "2026-03-01");

    EXPECT_EQ(call("GET", "/accounting/cost-centers/nope/activity").status, 404);
}

TEST_F(AccountingReportHandlersTest, TheDashboardFiguresAndChartCountOnlyIssuedDocuments)
{
    const LedgerReply summary = call("GET", "/accounting/reports/summary");
    ASSERT_EQ(summary.status, 200);
    const Json &figures = summary.body["data"];
    EXPECT_EQ(figures["accounts_receivable"], 140500); // the draft invoice owes nothing yet
    EXPECT_EQ(figures["overdue_invoices"], 1);
    EXPECT_EQ(figures["ytd_revenue"], 198500);
    for (const char *key : {"accounts_payable", "cash_at_bank", "overdue_bills", "pending_claims", "ytd_expenses"})
        EXPECT_TRUE(figures.contains(key)) << key;

    const LedgerReply monthly = call("GET", "/accounting/reports/monthly");
    ASSERT_EQ(monthly.status, 200);
    ASSERT_EQ(monthly.body["data"].size(), 6u);
    EXPECT_EQ(monthly.body["data"][3]["month"], "Jan 2026");
    EXPECT_EQ(monthly.body["data"][3]["revenue"], 116000);
    EXPECT_EQ(monthly.body["data"][5]["revenue"], 24500);
}

} // namespace sandbox_accounting_report_tests
