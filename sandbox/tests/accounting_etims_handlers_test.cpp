#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <gtest/gtest.h>

namespace sandbox_accounting_etims_tests {

using Json = nlohmann::ordered_json;
using EtmReply = vando::sandbox::SandboxCallReply;

// The demo workspace holds an initialised device "etc-1001" (KRA's last number 41), items, a
// customer, a signed invoice "etv-1001", a pending one "etv-1002", two logged calls and a purchase.
class AccountingEtimsHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    Json data(const QString &path) { return call("GET", path).body["data"]; }
    size_t count(const QString &path) { return data(path).size(); }
};

TEST_F(AccountingEtimsHandlersTest, ACredentialKeepsItsKeyToItselfAndItsServerValuesThroughAnEdit)
{
    const EtmReply created = call("POST", "/accounting/etims-credentials",
                                  {{"name", "Branch 2"}, {"tin", "P051234567X"}, {"bhf_id", ""}, {"cmc_key", "secret"}, {"has_cmc_key", false}});
    ASSERT_EQ(created.status, 201);
    const QString path = "/accounting/etims-credentials/" + QString::fromStdString(created.body["data"]["id"].get<std::string>());
    EXPECT_EQ(data(path)["has_cmc_key"], true);
    EXPECT_FALSE(data(path).contains("cmc_key"));
    EXPECT_EQ(created.body.dump().find("secret"), std::string::npos);

    // A branch id is needed to initialise; the failure is logged and kept on the credential.
    const size_t logged = count("/accounting/etims-transmissions");
    EXPECT_EQ(call("POST", path + "/init", Json::object()).status, 422);
    EXPECT_EQ(count("/accounting/etims-transmissions"), logged + 1);
    EXPECT_FALSE(data(path)["last_error"].is_null());

    // The edit form sends the server's values back as text: they stay as the server has them.
    ASSERT_EQ(call("PUT", path, {{"name", "Branch 2"}, {"tin", "P051234567X"}, {"bhf_id", "01"}, {"last_error", ""}, {"last_init_at", "x"}, {"is_active", true}}).status, 200);
    EXPECT_EQ(data(path)["has_cmc_key"], true);
    EXPECT_EQ(data(path)["bhf_id"], "01");
    EXPECT_EQ(call("POST", path + "/init", Json::object()).status, 200);
    EXPECT_TRUE(data(path)["last_error"].is_null());
    EXPECT_TRUE(data(path)["last_init_at"].is_string());
}

TEST_F(AccountingEtimsHandlersTest, ConfirmedNumberingNeverMovesBackwards)
{
    const struct {
        Json body;
        int status;
    } cases[] = {
        {{{"last_invoice_no", 40}, {"evidence", "KRA letter"}}, 409},
        {{{"last_invoice_no", -1}, {"evidence", "KRA letter"}}, 422},
        {{{"last_invoice_no", 12.5}, {"evidence", "KRA letter"}}, 422},
        {{{"last_invoice_no", "45"}, {"evidence", "KRA letter"}}, 422},
        {{{"last_invoice_no", 45}, {"evidence", "  "}}, 422},
        {{{"last_invoice_no", 41}, {"evidence", "KRA portal"}}, 200},
        {{{"last_invoice_no", 45}, {"evidence", "KRA portal"}}, 200},
        {{{"last_invoice_no", 44}, {"evidence", "KRA portal"}}, 409},
    };
    for (const auto &c : cases)
        EXPECT_EQ(call("POST", "/accounting/etims-credentials/etc-1001/sequence", c.body).status, c.status) << c.body.dump();
    EXPECT_EQ(data("/accounting/etims-credentials/etc-1001")["last_invoice_no"], 45);
    EXPECT_EQ(call("POST", "/accounting/etims-credentials/nope/sequence", {{"last_invoice_no", 1}, {"evidence", "x"}}).status, 404);
}

TEST_F(AccountingEtimsHandlersTest, AnInvoiceIsTotalledNumberedAndSignedOnce)
{
    const EtmReply created = call("POST", "/accounting/etims-invoices",
                                  {{"rcpt_ty_cd", "S"}, {"tot_amt", 1},
                                   {"lines", Json::array({Json{{"qty", 2}, {"prc", 100.0}, {"taxTyCd", "B"}},
                                                          Json{{"qty", "1.5"}, {"prc", 50.5}, {"taxTyCd", "A"}}})}});
    ASSERT_EQ(created.status, 201);
    const Json invoice = created.body["data"];
    EXPECT_EQ(invoice["tot_taxable_amt"], 275.75);
    EXPECT_EQ(invoice["tot_tax_amt"], 32);
    EXPECT_EQ(invoice["tot_amt"], 307.75);
    EXPECT_EQ(invoice["status"], "pending");
    EXPECT_EQ(call("POST", "/accounting/etims-invoices", {{"lines", "[]"}}).status, 422);

    const QString path = "/accounting/etims-invoices/" + QString::fromStdString(invoice["id"].get<std::string>());
    const size_t logged = count("/accounting/etims-transmissions");
    const EtmReply sent = call("POST", path + "/transmit", Json::object());
    ASSERT_EQ(sent.status, 200);
    EXPECT_EQ(sent.body["message"], "Invoice transmitted to KRA");
    EXPECT_EQ(data(path)["kra_invoice_no"], 42);
    EXPECT_EQ(data(path)["status"], "transmitted");
    EXPECT_FALSE(data(path)["rcpt_sign"].get<std::string>().empty());
    EXPECT_EQ(data("/accounting/etims-credentials/etc-1001")["last_invoice_no"], 42);
    EXPECT_EQ(count("/accounting/etims-transmissions"), logged + 1);
    EXPECT_EQ(call("POST", path + "/transmit", Json::object()).status, 409);
    EXPECT_EQ(call("POST", path + "/reconcile", {{"outcome", "not_accepted"}, {"evidence", "x"}, {"tin", "P"}, {"bhf_id", "00"}}).status, 409);
}

TEST_F(AccountingEtimsHandlersTest, WithoutAnInitialisedDeviceNothingReachesKra)
{
    const EtmReply device = call("POST", "/accounting/etims-credentials", {{"name", "New branch"}, {"tin", "P1"}, {"bhf_id", "02"}});
    const std::string id = device.body["data"]["id"].get<std::string>();
    ASSERT_EQ(call("PUT", "/accounting/etims-invoices/etv-1002",
                   {{"cis_invc_no", "INV-0003"}, {"credential_id", id}, {"lines", Json::array({Json{{"qty", 1}}})}})
                  .status,
              200);
    EXPECT_EQ(call("POST", "/accounting/etims-invoices/etv-1002/transmit", Json::object()).status, 409);
    EXPECT_EQ(data("/accounting/etims-invoices/etv-1002")["status"], "failed");
    const Json log = data("/accounting/etims-transmissions");
    EXPECT_EQ(log.back()["status"], "failed");
    EXPECT_EQ(log.back()["operation"], "saveTrnsSalesOsdc");
}

TEST_F(AccountingEtimsHandlersTest, ReconciliationRecordsWhatKraDid)
{
    const Json evidence{{"evidence", "KRA portal"}, {"tin", "P051234567X"}, {"bhf_id", "00"}};
    const auto with = [&](Json extra) {
        Json body = evidence;
        body.update(extra);
        return body;
    };
    const struct {
        Json body;
        int status;
        const char *after;
    } cases[] = {
        {with({{"outcome", "maybe"}}), 422, "pending"},
        {with({{"outcome", "accepted"}, {"tin", ""}}), 422, "pending"},
        {with({{"outcome", "accepted"}, {"receipt", {{"rcptSign", "ABC"}}}}), 422, "pending"},
        {with({{"outcome", "not_accepted"}}), 200, "failed"},
        {with({{"outcome", "accepted"}, {"receipt", {{"invcNo", 43}, {"rcptSign", "ABC"}}}}), 200, "accepted"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(call("POST", "/accounting/etims-invoices/etv-1002/reconcile", c.body).status, c.status) << c.body.dump();
        EXPECT_EQ(data("/accounting/etims-invoices/etv-1002")["status"], c.after) << c.body.dump();
    }
    EXPECT_EQ(data("/accounting/etims-invoices/etv-1002")["kra_invoice_no"], 43);
    EXPECT_EQ(data("/accounting/etims-invoices/etv-1002")["rcpt_sign"], "ABC");
}

TEST_F(AccountingEtimsHandlersTest, SyncRetryAndPullActOnTheirRecords)
{
    EXPECT_EQ(call("POST", "/accounting/etims-items/eti-1002/sync", Json::object()).status, 200);
    EXPECT_EQ(data("/accounting/etims-items/eti-1002")["sync_status"], "registered");
    EXPECT_EQ(call("POST", "/accounting/etims-customers/etc-cus-1001/sync", Json::object()).status, 200);
    EXPECT_EQ(call("POST", "/accounting/etims-items/nope/sync", Json::object()).status, 404);

    EXPECT_EQ(call("POST", "/accounting/etims-transmissions/ett-1001/retry", Json::object()).status, 409);
    EXPECT_EQ(call("POST", "/accounting/etims-transmissions/ett-1002/retry", Json::object()).status, 200);
    EXPECT_EQ(data("/accounting/etims-transmissions/ett-1002")["status"], "success");
    EXPECT_EQ(data("/accounting/etims-transmissions/ett-1002")["attempts"], 2);
    EXPECT_EQ(call("POST", "/accounting/etims-transmissions/ett-1002/retry", Json::object()).status, 409);

    ASSERT_EQ(count("/accounting/etims-purchases"), 1u);
    const EtmReply first = call("POST", "/accounting/etims-purchases/pull", Json::object());
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body["data"]["pulled"], 2);
    EXPECT_EQ(call("POST", "/accounting/etims-purchases/pull", Json::object()).body["data"]["pulled"], 0);
    EXPECT_EQ(count("/accounting/etims-purchases"), 3u);
}

} // namespace sandbox_accounting_etims_tests
