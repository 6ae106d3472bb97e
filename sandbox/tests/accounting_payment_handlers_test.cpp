#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_accounting_payment_tests {

using Json = nlohmann::ordered_json;
using PayReply = vando::sandbox::SandboxCallReply;

// The demo workspace: INV-0003 (inv-1003) owes 24,500 KES; pay-1001 is an unlinked receipt of
// 12,500; the M-Pesa connection pc-mpesa is active.
class AccountingPaymentHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    Json invoice(const char *id) { return call("GET", QStringLiteral("/accounting/invoices/") + id).body["data"]; }
    QString newPayment(double amount, const char *customer)
    {
        const PayReply created = call("POST", "/accounting/payments", {{"amount", amount}, {"customer_id", customer}, {"method", "cash"}});
        EXPECT_EQ(created.status, 201);
        return QString::fromStdString(created.body["data"].value("id", std::string()));
    }
};

TEST_F(AccountingPaymentHandlersTest, AllocationsMoveTheInvoicesBalanceBothWays)
{
    const QString payment = newPayment(30000, "cus-1002");
    const QString allocations = "/accounting/payments/" + payment + "/allocations";
    const struct {
        Json body;
        int status;
        double due;         // inv-1003's amount_due afterwards
        double allocated;   // the payment's allocated amount afterwards
    } steps[] = {
        {{{"invoice_id", "inv-1003"}, {"amount", 10000}, {"idempotency_key", "k1"}}, 201, 14500, 10000},
        // The same key again is the same allocation.
        {{{"invoice_id", "inv-1003"}, {"amount", 10000}, {"idempotency_key", "k1"}}, 200, 14500, 10000},
        // More than the invoice still owes, more than the payment holds, nothing, no invoice.
        {{{"invoice_id", "inv-1003"}, {"amount", 14500.01}}, 422, 14500, 10000},
        {{{"invoice_id", "inv-1001"}, {"amount", 20000.01}}, 422, 14500, 10000},
        {{{"invoice_id", "inv-1003"}, {"amount", 0}}, 422, 14500, 10000},
        {{{"invoice_id", "nope"}, {"amount", 5}}, 422, 14500, 10000},
        {{{"invoice_id", "inv-1003"}, {"amount", 14500}, {"notes", "rest"}}, 201, 0, 24500},
    };
    for (const auto &s : steps) {
        const PayReply reply = call("POST", allocations, s.body);
        EXPECT_EQ(reply.status, s.status) << s.body.dump();
        EXPECT_EQ(invoice("inv-1003")["amount_due"], Json(s.due)) << s.body.dump();
        const PayReply listed = call("GET", allocations);
        EXPECT_EQ(listed.body["allocated_amount"], Json(s.allocated)) << s.body.dump();
        EXPECT_EQ(listed.body["payment_amount"], Json(30000));
    }
    EXPECT_EQ(invoice("inv-1003")["status"], "paid");

    const Json listed = call("GET", allocations).body["data"];
    ASSERT_EQ(listed.size(), 2u);
    const QString first = QString::fromStdString(listed[0]["id"].get<std::string>());
    EXPECT_EQ(call("DELETE", allocations + "/" + first).status, 200);
    EXPECT_EQ(invoice("inv-1003")["amount_due"], Json(10000));
    EXPECT_EQ(invoice("inv-1003")["status"], "partially_paid");
    EXPECT_EQ(call("GET", allocations).body["allocated_amount"], Json(14500));
    EXPECT_EQ(call("DELETE", allocations + "/" + first).status, 404);
}

TEST_F(AccountingPaymentHandlersTest, GatewayCollectionsTurnPaidOrFailedWhenTheProviderIsAsked)
{
    const struct {
        const char *phone;
        const char *status;
        const char *queried;
        double due; // inv-1003's amount_due afterwards
    } cases[] = {
        {"254700000000", "failed", "FAILED", 24500},
        {"254712345678", "paid", "SUCCESS", 19500},
    };
    for (const auto &c : cases) {
        const Json body{{"provider_connection_id", "pc-mpesa"}, {"context", "accounting"}, {"payment_method", "mpesa"}, {"amount", 5000},
                        {"currency", "KES"}, {"invoice_id", "inv-1003"}, {"payer_phone", c.phone}, {"payer_method", "phone"},
                        {"idempotency_key", std::string("key-") + c.phone}};
        const PayReply started = call("POST", "/accounting/payments/initiate-gateway", body);
        ASSERT_EQ(started.status, 201) << c.phone;
        EXPECT_EQ(started.body["data"]["status"], "pending");
        EXPECT_EQ(invoice("inv-1003")["amount_due"], Json(24500)) << "nothing is paid before the provider confirms";
        const std::string id = started.body["data"]["id"].get<std::string>();
        // Sent again after a lost answer: the same collection.
        EXPECT_EQ(call("POST", "/accounting/payments/initiate-gateway", body).body["data"]["id"], id);

        const PayReply asked = call("POST", QString::fromStdString("/accounting/payments/" + id + "/refresh-gateway-status"), Json::object());
        EXPECT_EQ(asked.status, 200);
        EXPECT_EQ(asked.body["gateway"]["queried_status"], c.queried);
        EXPECT_EQ(call("GET", QString::fromStdString("/accounting/payments/" + id)).body["data"]["status"], c.status);
        EXPECT_EQ(invoice("inv-1003")["amount_due"], Json(c.due)) << c.phone;
    }
    // Refused: an unknown connection, no amount, a prompt without a phone, a receipt not from a gateway.
    EXPECT_EQ(call("POST", "/accounting/payments/initiate-gateway", {{"provider_connection_id", "nope"}, {"amount", 5}}).status, 422);
    EXPECT_EQ(call("POST", "/accounting/payments/initiate-gateway", {{"provider_connection_id", "pc-mpesa"}, {"amount", 0}}).status, 422);
    EXPECT_EQ(call("POST", "/accounting/payments/initiate-gateway",
                   {{"provider_connection_id", "pc-mpesa"}, {"amount", 5}, {"payer_method", "phone"}})
                  .status,
              422);
    EXPECT_EQ(call("POST", "/accounting/payments/pay-1001/refresh-gateway-status", Json::object()).status, 422);
}

TEST_F(AccountingPaymentHandlersTest, LinkingAnUnlinkedPaymentPaysTheInvoiceOnce)
{
    const auto unlinkedIds = [&] {
        QStringList ids;
        const PayReply listed = call("GET", "/accounting/payments?unlinked=true");
        for (const Json &row : listed.body["data"])
            ids << QString::fromStdString(row["id"].get<std::string>());
        return ids;
    };
    EXPECT_TRUE(unlinkedIds().contains("pay-1001"));
    EXPECT_EQ(call("PATCH", "/accounting/payments/pay-1001/link-invoice", {{"invoice_id", "nope"}}).status, 422);
    EXPECT_EQ(call("PATCH", "/accounting/payments/pay-1001/link-invoice", {{"invoice_id", "inv-1001"}}).status, 200);
    EXPECT_EQ(invoice("inv-1001")["amount_due"], Json(103500));
    EXPECT_EQ(invoice("inv-1001")["status"], "partially_paid");
    EXPECT_FALSE(unlinkedIds().contains("pay-1001"));
    EXPECT_EQ(call("PATCH", "/accounting/payments/pay-1001/link-invoice", {{"invoice_id", "inv-1001"}}).status, 409);
    EXPECT_EQ(invoice("inv-1001")["amount_due"], Json(103500));
    // The whole list still holds it, and the connections are read as plain records.
    EXPECT_EQ(call("GET", "/accounting/payments").body["data"][0]["id"], "pay-1001");
    EXPECT_EQ(call("GET", "/payment-gateway/provider-connections").body["data"].size(), 3u);
}

} // namespace sandbox_accounting_payment_tests
