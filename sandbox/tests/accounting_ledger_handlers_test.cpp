#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_ledger_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;

using LedgerReply = vando::sandbox::SandboxCallReply;

class LedgerHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    void configure(SandboxOptions &options) override
    {
        options.clock = [] { return QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC); };
    }
};

TEST_F(LedgerHandlersTest, AClaimMovesThroughItsStatusesAndPostsToTheLedger)
{
    const LedgerReply created = call("POST", "/accounting/expense-claims", {{"employee_name", "Jane"}, {"claim_date", "2026-12-16"}, {"total_amount", 900}});
    ASSERT_EQ(created.status, 201);
    const QString id = QString::fromStdString(created.body["data"]["id"].get<std::string>());
    EXPECT_EQ(created.body["data"]["status"], "submitted");
    EXPECT_EQ(call("POST", "/accounting/expense-claims", {{"employee_name", "Jane"}, {"total_amount", 0}}).status, 422);

    const size_t entriesBefore = call("GET", "/accounting/journal-entries").body["data"].size();
    EXPECT_EQ(call("POST", "/accounting/expense-claims/" + id + "/paid", {{"payment_account_id", "a1"}}).status, 409);
    const LedgerReply approved = call("POST", "/accounting/expense-claims/" + id + "/approve", Json::object());
    ASSERT_EQ(approved.status, 200);
    EXPECT_EQ(approved.body["data"]["status"], "approved");
    EXPECT_EQ(call("POST", "/accounting/expense-claims/" + id + "/reject", Json::object()).status, 409);
    EXPECT_EQ(call("POST", "/accounting/expense-claims/" + id + "/paid", Json::object()).status, 422);
    const LedgerReply paid = call("POST", "/accounting/expense-claims/" + id + "/paid", {{"payment_account_id", "a1"}});
    ASSERT_EQ(paid.status, 200);
    EXPECT_EQ(call("GET", "/accounting/expense-claims/" + id).body["data"]["status"], "paid");
    const Json entries = call("GET", "/accounting/journal-entries").body["data"];
    ASSERT_EQ(entries.size(), entriesBefore + 2);
    EXPECT_EQ(entries.back()["total_amount"], 900);
    EXPECT_EQ(entries.back()["lines"].size(), 2u);
    EXPECT_EQ(call("POST", "/accounting/expense-claims/missing/approve", Json::object()).status, 404);
}

TEST_F(LedgerHandlersTest, EntriesBalanceAndOnlyIssuedOnesAreVoided)
{
    EXPECT_EQ(call("POST", "/accounting/journal-entries", {{"entry_date", "2026-12-16"}, {"amount", -5}}).status, 422);
    EXPECT_EQ(call("POST", "/accounting/journal-entries",
                   {{"entry_date", "2026-12-16"}, {"amount", 5}, {"debit_account_id", "x"}, {"credit_account_id", "x"}})
                  .status,
              422);
    const LedgerReply created = call("POST", "/accounting/journal-entries",
                                     {{"entry_date", "2026-12-16"}, {"amount", "1,250.50"}, {"debit_account_id", "acc-6100"}, {"description", "Fees"}, {"status", "draft"}});
    ASSERT_EQ(created.status, 201);
    const Json entry = created.body["data"];
    EXPECT_EQ(entry["status"], "draft");
    EXPECT_EQ(entry["lines"][0]["account_id"], "acc-6100");
    EXPECT_EQ(entry["lines"][0]["account_name"], "Rent");
    EXPECT_EQ(entry["total_amount"], 1250.5);
    EXPECT_EQ(entry["lines"][0]["debit"], 1250.5);
    EXPECT_EQ(entry["lines"][1]["credit"], 1250.5);
    const QString id = QString::fromStdString(entry["id"].get<std::string>());
    EXPECT_EQ(call("POST", "/accounting/journal-entries/" + id + "/void", {{"reason", "typo"}}).status, 409);

    const LedgerReply posted = call("POST", "/accounting/journal-entries", {{"entry_date", "2026-12-16"}, {"amount", 10}, {"description", "Fees"}});
    EXPECT_EQ(posted.body["data"]["status"], "issued");
    const LedgerReply voided = call("POST", "/accounting/journal-entries/je-1001/void", {{"reason", "posted twice"}});
    ASSERT_EQ(voided.status, 200);
    EXPECT_EQ(voided.body["data"]["status"], "voided");
    EXPECT_EQ(voided.body["data"]["void_reason"], "posted twice");
    EXPECT_EQ(call("POST", "/accounting/journal-entries/je-1001/void", Json::object()).status, 409);
}

TEST_F(LedgerHandlersTest, AnAssetIsRegisteredInAssetManagementOnce)
{
    const LedgerReply first = call("POST", "/accounting/assets/fa-1001/register-eam", Json::object());
    ASSERT_EQ(first.status, 200);
    const Json link = first.body["data"]["eam_asset_id"];
    ASSERT_TRUE(link.is_string());
    const QString eamId = QString::fromStdString(link.get<std::string>());
    const LedgerReply eam = call("GET", "/eam/assets/" + eamId);
    ASSERT_EQ(eam.status, 200);
    EXPECT_EQ(eam.body["data"]["name"], "Delivery Truck KDA 421X");
    EXPECT_EQ(call("POST", "/accounting/assets/fa-1001/register-eam", Json::object()).body["data"]["eam_asset_id"], link);
    EXPECT_EQ(call("GET", "/accounting/assets/fa-1001").body["data"]["eam_asset_id"], link);
    EXPECT_EQ(call("POST", "/accounting/assets/nope/register-eam", Json::object()).status, 404);
}

} // namespace sandbox_ledger_tests
