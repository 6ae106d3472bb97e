#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_scm_supplier_tests {

using Json = nlohmann::ordered_json;
using SupReply = vando::sandbox::SandboxCallReply;

// The demo workspace: company supplier scm-sup-1 with contact scm-sup-con-1 (Njeri Kamande, may
// sign in), individual supplier scm-sup-2; persons pp-1001..pp-1003 in the party register.
class ScmSupplierHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    QStringList contactIds(const char *supplier)
    {
        QStringList ids;
        const SupReply answer = call("GET", QStringLiteral("/scm/suppliers/%1/contacts").arg(QLatin1String(supplier)));
        for (const Json &row : answer.body["data"])
            ids.append(QString::fromStdString(row.value("id", std::string())));
        return ids;
    }
};

TEST_F(ScmSupplierHandlersTest, ContactsAreAddedFromThePartyRegisterAndDeletedPerSupplier)
{
    EXPECT_EQ(call("GET", "/scm/suppliers/scm-sup-1").status, 200);
    EXPECT_TRUE(contactIds("scm-sup-1").contains("scm-sup-con-1"));
    EXPECT_FALSE(contactIds("scm-sup-2").contains("scm-sup-con-1"));

    const SupReply added = call("POST", "/scm/suppliers/scm-sup-1/contacts",
                                Json{{"party_id", "pp-1003"}, {"job_title", "Buyer"}, {"department", ""}, {"notes", ""}, {"is_primary", false}});
    ASSERT_EQ(added.status, 201);
    EXPECT_EQ(added.body["data"]["first_name"], "Halima");
    EXPECT_EQ(added.body["data"]["email"], "halima.said@example.com");
    EXPECT_EQ(added.body["data"]["can_log_in"], false);
    const QString id = QString::fromStdString(added.body["data"]["id"].get<std::string>());
    EXPECT_TRUE(id.startsWith("scm-sup-con-"));
    EXPECT_TRUE(contactIds("scm-sup-1").contains(id));

    const struct {
        const char *path;
        Json body;
        int status;
    } refused[] = {
        {"/scm/suppliers/scm-sup-1/contacts", Json{{"party_id", "nobody"}}, 422},
        {"/scm/suppliers/scm-sup-1/contacts", Json{{"job_title", "x"}}, 422},
        {"/scm/suppliers/missing/contacts", Json{{"party_id", "pp-1001"}}, 404},
    };
    for (const auto &r : refused)
        EXPECT_EQ(call("POST", r.path, r.body).status, r.status) << r.path << " " << r.body.dump();

    // A contact is reached only through its own supplier.
    EXPECT_EQ(call("DELETE", "/scm/suppliers/scm-sup-2/contacts/" + id).status, 404);
    EXPECT_EQ(call("DELETE", "/scm/suppliers/scm-sup-1/contacts/" + id).status, 200);
    EXPECT_FALSE(contactIds("scm-sup-1").contains(id));
    EXPECT_EQ(call("DELETE", "/scm/suppliers/scm-sup-1/contacts/" + id).status, 404);
}

TEST_F(ScmSupplierHandlersTest, LoginAccessIsGrantedAndRevokedWithABooleanOnly)
{
    const SupReply revoked = call("PATCH", "/scm/suppliers/scm-sup-1/contacts/scm-sup-con-1/login-access", Json{{"can_log_in", false}});
    EXPECT_EQ(revoked.status, 200);
    EXPECT_EQ(revoked.body["data"]["can_log_in"], false);
    EXPECT_EQ(revoked.body["data"]["user_id"], "portal-scm-sup-con-1");

    const SupReply granted = call("PATCH", "/scm/suppliers/scm-sup-2/login-access", Json{{"can_log_in", true}});
    EXPECT_EQ(granted.status, 200);
    EXPECT_EQ(call("GET", "/scm/suppliers/scm-sup-2").body["data"]["can_log_in"], true);

    const struct {
        const char *path;
        Json body;
        int status;
    } refused[] = {
        {"/scm/suppliers/scm-sup-2/login-access", Json{{"can_log_in", "yes"}}, 422},
        {"/scm/suppliers/scm-sup-2/login-access", Json::object(), 422},
        // A company signs in through its contacts, never as itself.
        {"/scm/suppliers/scm-sup-1/login-access", Json{{"can_log_in", true}}, 422},
        {"/scm/suppliers/missing/login-access", Json{{"can_log_in", true}}, 404},
        {"/scm/suppliers/scm-sup-2/contacts/scm-sup-con-1/login-access", Json{{"can_log_in", true}}, 404},
    };
    for (const auto &r : refused)
        EXPECT_EQ(call("PATCH", r.path, r.body).status, r.status) << r.path << " " << r.body.dump();
}

TEST_F(ScmSupplierHandlersTest, APaymentAttemptIsOnePaymentAndReachesTheLedger)
{
    const Json payment{{"purchase_order_id", nullptr}, {"amount", 1250.5},    {"payment_date", "2026-01-05"}, {"method", "mpesa"},
                       {"status", "Pending"},          {"reference", ""},     {"idempotency_key", "scm-test-key-1"},
                       {"source", "gateway"},          {"provider_connection_id", "pc-mpesa"}, {"beneficiary_reference", "+254700000123"}};
    const SupReply first = call("POST", "/scm/payments", payment);
    ASSERT_EQ(first.status, 201);
    const QString id = QString::fromStdString(first.body["data"]["id"].get<std::string>());
    EXPECT_TRUE(id.startsWith("scm-pay-"));

    // A retry of the same attempt, even with another amount, answers the payment already made.
    Json retry = payment;
    retry["amount"] = 9999;
    const SupReply again = call("POST", "/scm/payments", retry);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["data"]["id"], first.body["data"]["id"]);
    EXPECT_EQ(again.body["data"]["amount"], Json(1250.5));

    const auto ledger = [&] {
        // Asked for by its source, accounting answers this payment's row alone.
        const SupReply rows = call("GET", "/accounting/vendor-payments?source_module=scm&source_id=" + id);
        EXPECT_EQ(rows.body["data"].size(), 1u);
        const Json first = rows.body["data"].empty() ? Json() : rows.body["data"][0];
        EXPECT_EQ(first.value("source_id", std::string()), id.toStdString());
        return first;
    };
    EXPECT_EQ(ledger()["status"], "Pending");
    EXPECT_EQ(ledger()["amount"], Json(1250.5));

    const SupReply checked = call("POST", "/scm/payments/" + id + "/check-status", Json::object());
    EXPECT_EQ(checked.status, 200);
    EXPECT_EQ(checked.body["data"]["status"], "Completed");
    EXPECT_EQ(ledger()["status"], "Completed");
    EXPECT_EQ(call("POST", "/scm/payments/missing/check-status", Json::object()).status, 404);

    Json noAmount = payment;
    noAmount["idempotency_key"] = "scm-test-key-2";
    noAmount["amount"] = 0;
    EXPECT_EQ(call("POST", "/scm/payments", noAmount).status, 422);
}

} // namespace sandbox_scm_supplier_tests
