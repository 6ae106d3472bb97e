#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_accounting_reconciliation_tests {

using Json = nlohmann::ordered_json;
using RecReply = vando::sandbox::SandboxCallReply;

// The demo administrator's workspace: bank account bacc-2001 with four transactions and the
// reconciliation recon-2001 in progress (one deposit of 58,000 cleared, difference -45,350).
class AccountingReconciliationHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    Json record(const QString &id) { return call("GET", "/accounting/bank-reconciliations/" + id).body["data"]; }
    Json lines(const QString &id) { return call("GET", "/accounting/bank-reconciliations/" + id + "/lines").body["data"]; }
    static QStringList ids(const Json &list)
    {
        QStringList out;
        for (const Json &line : list)
            out << QString::fromStdString(line.value("id", std::string()));
        return out;
    }
};

TEST_F(AccountingReconciliationHandlersTest, TickingTheOpenLinesBalancesAndOnlyThenCompletes)
{
    const QString path = "/accounting/bank-reconciliations/recon-2001";
    EXPECT_EQ(ids(lines("recon-2001")["cleared"]), QStringList({"btx-2001"}));
    EXPECT_EQ(ids(lines("recon-2001")["candidates"]), QStringList({"btx-2002", "btx-2003", "btx-2004"}));
    EXPECT_EQ(lines("recon-2001")["candidates"][0]["debit"], 45000);
    EXPECT_EQ(call("POST", path + "/complete", Json::object()).status, 409);

    ASSERT_EQ(call("POST", path + "/lines", {{"transaction_ids", {"btx-2002"}}}).status, 200);
    EXPECT_EQ(record("recon-2001")["difference"], -350);
    EXPECT_EQ(call("POST", path + "/complete", Json::object()).status, 409);
    // A line already cleared, or of another account, is refused with its id.
    const RecReply twice = call("POST", path + "/lines", {{"transaction_ids", {"btx-2002"}}});
    EXPECT_EQ(twice.status, 409);
    EXPECT_EQ(twice.body["data"]["id"], "btx-2002");
    EXPECT_EQ(call("POST", path + "/lines", {{"transaction_ids", Json::array()}}).status, 422);

    ASSERT_EQ(call("POST", path + "/lines", {{"transaction_ids", {"btx-2003"}}}).status, 200);
    EXPECT_EQ(record("recon-2001")["difference"], 0);
    // Releasing a line moves the difference back; ticking it again settles it.
    ASSERT_EQ(call("DELETE", path + "/lines/btx-2003").status, 200);
    EXPECT_EQ(record("recon-2001")["difference"], -350);
    EXPECT_EQ(call("DELETE", path + "/lines/btx-2003").status, 404);
    ASSERT_EQ(call("POST", path + "/lines", {{"transaction_ids", {"btx-2003"}}}).status, 200);
    ASSERT_EQ(call("POST", path + "/complete", Json::object()).status, 200);
    EXPECT_EQ(record("recon-2001")["status"], "completed");
    EXPECT_EQ(call("POST", path + "/cancel", Json::object()).status, 409);
}

TEST_F(AccountingReconciliationHandlersTest, CancelReleasesTheLinesAndReopenResumes)
{
    const QString path = "/accounting/bank-reconciliations/recon-2001";
    EXPECT_EQ(call("POST", path + "/reopen", Json::object()).status, 409);
    ASSERT_EQ(call("POST", path + "/cancel", Json::object()).status, 200);
    EXPECT_EQ(record("recon-2001")["status"], "cancelled");
    EXPECT_TRUE(lines("recon-2001")["cleared"].empty());
    EXPECT_EQ(call("POST", path + "/lines", {{"transaction_ids", {"btx-2002"}}}).status, 409);
    ASSERT_EQ(call("POST", path + "/reopen", Json::object()).status, 200);
    EXPECT_EQ(record("recon-2001")["status"], "in_progress");
    EXPECT_EQ(record("recon-2001")["difference"], 12650);
}

TEST_F(AccountingReconciliationHandlersTest, CreatedFromABankAccountAndItsBalancesChangedByPut)
{
    const RecReply created = call("POST", "/accounting/bank-reconciliations",
                                  {{"bank_account_id", "bacc-2001"}, {"reconciliation_date", "2026-12-31"}, {"statement_balance", 300000},
                                   {"book_balance", nullptr}, {"notes", nullptr}});
    ASSERT_EQ(created.status, 201);
    const Json doc = created.body["data"];
    EXPECT_EQ(doc["status"], "in_progress");
    EXPECT_EQ(doc["book_balance"], 300000.0);
    EXPECT_EQ(doc["book_balance_snapshot"], 300000.0);
    EXPECT_EQ(doc["difference"], 0);
    const QString id = QString::fromStdString(doc["id"].get<std::string>());
    // The month's open transactions of the account, up to the statement date, are its candidates.
    EXPECT_EQ(ids(lines(id)["candidates"]), QStringList({"btx-2002", "btx-2003", "btx-2004"}));
    ASSERT_EQ(call("PUT", "/accounting/bank-reconciliations/" + id,
                   {{"statement_balance", 1000.5}, {"book_balance", 1000}, {"notes", "n"}, {"reconciliation_date", "2026-12-31"}})
                  .status,
              200);
    EXPECT_EQ(record(id)["difference"], 0.5);
    EXPECT_EQ(call("PUT", "/accounting/bank-reconciliations/" + id, {{"statement_balance", "abc"}}).status, 422);
    EXPECT_EQ(call("POST", "/accounting/bank-reconciliations", {{"bank_account_id", "bacc-2001"}}).status, 422);
    EXPECT_EQ(call("POST", "/accounting/bank-reconciliations",
                   {{"bank_account_id", "nope"}, {"reconciliation_date", "2026-12-31"}, {"statement_balance", 1}})
                  .status,
              422);
}

TEST_F(AccountingReconciliationHandlersTest, AnAdjustmentBooksOnceAndMovesTheDifference)
{
    const QString path = "/accounting/bank-reconciliations/recon-2001/adjustments";
    const Json charge{{"amount", 350}, {"direction", "credit"}, {"contra_account_id", "acc-6100"}, {"description", "Fee"},
                      {"transaction_type", "fee"}, {"transaction_date", "2026-12-16"}, {"reference", "RECON-recon-20"},
                      {"idempotency_key", "k-1"}};
    ASSERT_EQ(call("POST", path, charge).status, 201);
    EXPECT_EQ(record("recon-2001")["difference"], -45700);
    // The same key again is answered without booking anything more.
    ASSERT_EQ(call("POST", path, charge).status, 200);
    EXPECT_EQ(record("recon-2001")["difference"], -45700);
    EXPECT_EQ(lines("recon-2001")["cleared"].size(), 2u);
    Json other = charge;
    other["idempotency_key"] = "k-2";
    other["direction"] = "charge";
    ASSERT_EQ(call("POST", path, other).status, 201);
    EXPECT_EQ(record("recon-2001")["difference"], -45350);
    const struct {
        const char *key;
        Json value;
    } refused[] = {{"amount", 0}, {"amount", "x"}, {"direction", "sideways"}, {"contra_account_id", ""}};
    for (const auto &r : refused) {
        Json body = charge;
        body[r.key] = r.value;
        body["idempotency_key"] = "k-bad";
        EXPECT_EQ(call("POST", path, body).status, 422) << r.key;
    }
}

} // namespace sandbox_accounting_reconciliation_tests
