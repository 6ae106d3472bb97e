#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <gtest/gtest.h>

namespace sandbox_accounting_treasury_tests {

using Json = nlohmann::ordered_json;
using TrsReply = vando::sandbox::SandboxCallReply;

// The demo workspace: accounts ba-1001 (230,000 KES) and ba-1002 (0), forecast cf-1001 with three
// lines, templates rft-1001/1002 (active) and rft-1003 (disabled), transfer btr-1001 (posted),
// counterparty icp-1001 with a receivable of 80,000 and a payable of 35,000, run icn-1001 (draft).
class AccountingTreasuryHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    Json record(const QString &path) { return call("GET", path).body["data"]; }
};

TEST_F(AccountingTreasuryHandlersTest, EveryTreasuryResourceListsAndOpensItsRecords)
{
    const struct {
        const char *list;
        const char *id;
    } cases[] = {
        {"/accounting/treasury/cash-forecast", "cf-1001"},
        {"/accounting/treasury/liquidity/snapshots", "lqs-1001"},
        {"/accounting/treasury/bank-transfers", "btr-1001"},
        {"/accounting/treasury/ic-counterparties", "icp-1001"},
        {"/accounting/treasury/ic-transactions", "ict-1001"},
        {"/accounting/treasury/ic-netting-runs", "icn-1001"},
    };
    for (const auto &c : cases) {
        const TrsReply list = call("GET", c.list);
        ASSERT_EQ(list.status, 200) << c.list;
        ASSERT_FALSE(list.body["data"].empty()) << c.list;
        EXPECT_EQ(record(QString::fromLatin1(c.list) + "/" + c.id)["id"], c.id) << c.list;
        EXPECT_EQ(call("GET", QString::fromLatin1(c.list) + "/nope").status, 404) << c.list;
    }
    // The forecast comes with its lines; the templates as a bare array, disabled ones on request.
    EXPECT_EQ(record("/accounting/treasury/cash-forecast/cf-1001")["lines"].size(), 3u);
    const TrsReply active = call("GET", "/accounting/treasury/cash-forecast/recurring-templates");
    ASSERT_TRUE(active.body.is_array());
    EXPECT_EQ(active.body.size(), 2u);
    EXPECT_EQ(call("GET", "/accounting/treasury/cash-forecast/recurring-templates?include_inactive=true").body.size(), 3u);
}

TEST_F(AccountingTreasuryHandlersTest, ForecastLocksAndTakesManualLinesOnlyWhileUnlocked)
{
    const Json line{{"snapshot_id", "cf-1001"}, {"bucket_date", "2027-01-05"}, {"direction", "inflow"}, {"counterparty", "Baraka"},
                    {"amount", 1200}, {"description", "Deposit"}};
    ASSERT_EQ(call("POST", "/accounting/treasury/cash-forecast/lines", line).status, 201);
    Json forecast = record("/accounting/treasury/cash-forecast/cf-1001");
    EXPECT_EQ(forecast["lines"].size(), 4u);
    EXPECT_EQ(forecast["total_inflow"], 61200);
    EXPECT_EQ(forecast["closing_cash"], 530000 + 61200 - 57500);

    ASSERT_EQ(call("POST", "/accounting/treasury/cash-forecast/cf-1001/lock", Json::object()).status, 200);
    EXPECT_EQ(record("/accounting/treasury/cash-forecast/cf-1001")["status"], "locked");
    EXPECT_EQ(call("POST", "/accounting/treasury/cash-forecast/lines", line).status, 409);
    ASSERT_EQ(call("POST", "/accounting/treasury/cash-forecast/cf-1001/unlock", Json::object()).status, 200);
    EXPECT_EQ(record("/accounting/treasury/cash-forecast/cf-1001")["status"], "draft");

    Json badDate = line;
    badDate["bucket_date"] = "05/01/2027";
    EXPECT_EQ(call("POST", "/accounting/treasury/cash-forecast/lines", badDate).status, 422);

    // A refresh makes a new forecast from the accounts and the active templates.
    const TrsReply fresh = call("POST", "/accounting/treasury/cash-forecast/refresh", {{"horizon_days", 90}});
    ASSERT_EQ(fresh.status, 201) << fresh.body.dump();
    EXPECT_EQ(fresh.body["data"]["horizon_days"], 90);
    EXPECT_GE(fresh.body["data"]["lines"].size(), 4u);
    EXPECT_EQ(call("GET", "/accounting/treasury/cash-forecast").body["data"].size(), 2u);
}

TEST_F(AccountingTreasuryHandlersTest, ATransferMovesBothBalancesPostsItsEntryAndAVoidReversesThem)
{
    const Json body{{"transfer_date", "2026-12-10"}, {"source_bank_account_id", "ba-1001"}, {"target_bank_account_id", "ba-1002"},
                    {"amount", 10000.5}, {"currency", "KES"}, {"reference", "TRF-9"}, {"idempotency_key", "k-1"}};
    const TrsReply made = call("POST", "/accounting/treasury/bank-transfers", body);
    ASSERT_EQ(made.status, 201) << made.body.dump();
    const Json transfer = made.body["data"];
    const QString id = QString::fromStdString(transfer["id"].get<std::string>());
    EXPECT_EQ(transfer["status"], "posted");
    EXPECT_EQ(transfer["source_account_name"], "Main Operating Account");
    EXPECT_EQ(record("/accounting/bank-accounts/ba-1001")["current_balance"], 219999.5);
    EXPECT_EQ(record("/accounting/bank-accounts/ba-1002")["current_balance"], 10000.5);
    const QString entry = QString::fromStdString(transfer["journal_entry_id"].get<std::string>());
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(record("/accounting/journal-entries/" + entry)["status"], "issued");

    // The same key again: the same transfer, no second movement.
    const TrsReply again = call("POST", "/accounting/treasury/bank-transfers", body);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["data"]["id"], transfer["id"]);
    EXPECT_EQ(record("/accounting/bank-accounts/ba-1001")["current_balance"], 219999.5);

    ASSERT_EQ(call("POST", "/accounting/treasury/bank-transfers/" + id + "/void", Json::object()).status, 200);
    EXPECT_EQ(record("/accounting/treasury/bank-transfers/" + id)["status"], "voided");
    EXPECT_EQ(record("/accounting/bank-accounts/ba-1001")["current_balance"], 230000);
    EXPECT_EQ(record("/accounting/bank-accounts/ba-1002")["current_balance"], 0);
    EXPECT_EQ(record("/accounting/journal-entries/" + entry)["status"], "voided");
    EXPECT_EQ(call("POST", "/accounting/treasury/bank-transfers/" + id + "/void", Json::object()).status, 409);
}

TEST_F(AccountingTreasuryHandlersTest, NettingRunsComputeTheirLinesAndExecuteOncePerKey)
{
    const TrsReply made = call("POST", "/accounting/treasury/ic-netting-runs",
                               {{"run_date", "2027-01-31"}, {"period_start", "2000-01-01"}, {"period_end", "2099-12-31"}, {"currency", "kes"}});
    ASSERT_EQ(made.status, 201) << made.body.dump();
    const Json run = made.body["data"];
    EXPECT_EQ(run["status"], "draft");
    EXPECT_EQ(run["total_net_settlement"], 45000);
    ASSERT_EQ(run["lines"].size(), 1u);
    EXPECT_EQ(run["lines"][0]["settle_direction"], "receive");
    const QString path = "/accounting/treasury/ic-netting-runs/" + QString::fromStdString(run["id"].get<std::string>());

    ASSERT_EQ(call("POST", path + "/execute", {{"idempotency_key", "x-1"}}).status, 200);
    EXPECT_EQ(record(path)["status"], "executed");
    EXPECT_EQ(call("POST", path + "/execute", {{"idempotency_key", "x-1"}}).status, 200);
    EXPECT_EQ(call("POST", path + "/execute", {{"idempotency_key", "x-2"}}).status, 409);
    EXPECT_EQ(call("POST", path + "/cancel", Json::object()).status, 409);
    ASSERT_EQ(call("POST", "/accounting/treasury/ic-netting-runs/icn-1001/cancel", Json::object()).status, 200);
    EXPECT_EQ(record("/accounting/treasury/ic-netting-runs/icn-1001")["status"], "cancelled");
}

TEST_F(AccountingTreasuryHandlersTest, LiquidityPositionSnapshotsAndTemplates)
{
    const Json position = record("/accounting/treasury/liquidity");
    EXPECT_FALSE(position["reporting_currency"].get<std::string>().empty());
    EXPECT_EQ(position["account_count"], position["lines"].size());
    ASSERT_EQ(call("POST", "/accounting/treasury/liquidity/snapshot", Json::object()).status, 201);
    EXPECT_EQ(call("GET", "/accounting/treasury/liquidity/snapshots").body["data"].size(), 2u);

    const TrsReply made = call("POST", "/accounting/treasury/cash-forecast/recurring-templates",
                               {{"name", "Insurance"}, {"direction", "outflow"}, {"day_of_month", 31}, {"amount", 2500}, {"currency", "kes"}, {"description", ""}});
    ASSERT_EQ(made.status, 201) << made.body.dump();
    EXPECT_EQ(made.body["data"]["currency"], "KES");
    EXPECT_EQ(call("POST", "/accounting/treasury/cash-forecast/recurring-templates",
                   {{"name", "Bad"}, {"direction", "outflow"}, {"day_of_month", 32}, {"amount", 1}, {"currency", "KES"}, {"description", ""}})
                  .status,
              422);
    ASSERT_EQ(call("DELETE", "/accounting/treasury/cash-forecast/recurring-templates/rft-1001").status, 200);
    EXPECT_EQ(call("GET", "/accounting/treasury/cash-forecast/recurring-templates").body.size(), 2u);
}

} // namespace sandbox_accounting_treasury_tests
