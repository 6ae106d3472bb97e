#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <gtest/gtest.h>

namespace sandbox_sales_tests {

using Json = nlohmann::ordered_json;
using SalReply = vando::sandbox::SandboxCallReply;

// The demo administrator's workspace: quotes QT-0001 (draft) and QT-0002 (sent), orders
// SO-0001 and SO-0002, all for the demo customer.
class SalesHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    Json data(const QByteArray &method, const QString &path, const Json &body = nullptr)
    {
        const SalReply reply = call(method, path, body);
        EXPECT_LT(reply.status, 300) << path.toStdString() << " " << reply.body.dump();
        return reply.body.value("data", Json::object());
    }
};

TEST_F(SalesHandlersTest, QuoteIsNumberedSentAndConvertedIntoAnOrder)
{
    EXPECT_EQ(data("GET", "/sales/quotes/next-number")["quote_number"], "QT-0003");
    const Json quote = data("POST", "/sales/quotes",
                            {{"customer_id", "crm-cust-1"}, {"quote_number", ""}, {"quote_date", "2026-12-01"},
                             {"items", Json::array({{{"product_id", "scm-prod-1"}, {"quantity", 2}, {"unit_price", 240}}})},
                             {"total_amount", 480}, {"status", "sent"}});
    EXPECT_EQ(quote["quote_number"], "QT-0003");
    EXPECT_EQ(quote["status"], "draft");
    EXPECT_EQ(data("GET", "/sales/quotes/next-number")["quote_number"], "QT-0004");
    const QString path = QStringLiteral("/sales/quotes/") + QString::fromStdString(quote["id"].get<std::string>());
    // An edit from the form, which never sends the status, leaves the draft a draft.
    const Json edited = data("PUT", path, {{"customer_id", "crm-cust-1"}, {"quote_number", "QT-0003"}, {"notes", "Edited"}});
    EXPECT_EQ(edited["status"], "draft");
    EXPECT_EQ(edited["notes"], "Edited");
    EXPECT_EQ(edited["items"].size(), 1u);

    // Each action only from its own status.
    const struct {
        const char *action;
        int status;
    } steps[] = {{"/convert", 409}, {"/send", 200}, {"/send", 409}, {"/convert", 200}, {"/convert", 409}};
    std::string orderNumber;
    std::string orderId;
    for (const auto &step : steps) {
        const SalReply reply = call("POST", path + QString::fromLatin1(step.action), Json::object());
        EXPECT_EQ(reply.status, step.status) << step.action;
        if (reply.status == 200 && std::string(step.action) == "/convert")
        {
            orderNumber = reply.body["data"]["order_number"].get<std::string>();
            orderId = reply.body["data"]["id"].get<std::string>();
        }
    }
    EXPECT_EQ(orderNumber, "SO-0003");
    EXPECT_EQ(call("POST", "/sales/quotes/nope/send", Json::object()).status, 404);

    const Json order = data("GET", QStringLiteral("/sales/sales-orders/") + QString::fromStdString(orderId));
    EXPECT_EQ(order["order_number"], orderNumber);
    EXPECT_EQ(order["customer_id"], "crm-cust-1");
    EXPECT_EQ(order["status"], "pending");
    EXPECT_EQ(order["items"].size(), 1u);
    EXPECT_EQ(order["total_amount"], 480);
}

TEST_F(SalesHandlersTest, PaymentOnTheOrdersInvoiceBringsItsOutstandingBalanceToZero)
{
    const QString order = QStringLiteral("/sales/sales-orders/sal-so-1");
    EXPECT_EQ(data("GET", order + "/reconciliation")["summary"]["outstanding_balance"], 2250);
    EXPECT_EQ(call("GET", "/accounting/invoices/source/sales/sal-so-1").status, 404);

    const Json body{{"source_module", "sales"}, {"source_id", "sal-so-1"}, {"order_number", "SO-0001"},
                    {"customer_id", "crm-cust-1"}, {"total_amount", 2250}, {"notes", "Generated from Sales Order SO-0001"},
                    {"lines", Json::array({{{"description", "Maize Flour 2kg"}, {"quantity", 5}, {"unit_price", 240}},
                                           {{"description", "Cooking Oil 1L"}, {"quantity", 2.5}, {"unit_price", 420}}})}};
    const Json invoice = data("POST", "/accounting/invoices/from-order", body);
    EXPECT_EQ(invoice["total_amount"], 2250);
    EXPECT_EQ(invoice["lines"][1]["total"], 1050);
    EXPECT_EQ(call("POST", "/accounting/invoices/from-order", body).status, 409);
    const Json bySource = data("GET", "/accounting/invoices/source/sales/sal-so-1");
    EXPECT_EQ(bySource["id"], invoice["id"]);
    EXPECT_EQ(bySource["amount_due"], 2250);

    data("POST", "/accounting/payments",
         {{"invoice_id", invoice["id"]}, {"amount", 2250}, {"payment_method", "cash"}, {"idempotency_key", "sal-test-1"}});
    const Json summary = data("GET", order + "/reconciliation")["summary"];
    EXPECT_EQ(summary["outstanding_balance"], 0);
    EXPECT_EQ(summary["paid_amount"], 2250);
    EXPECT_EQ(data("GET", "/accounting/invoices/source/sales/sal-so-1")["amount_due"], 0);
    EXPECT_EQ(call("GET", "/sales/sales-orders/nope/reconciliation").status, 404);
}

TEST_F(SalesHandlersTest, NewOrderStartsPendingWithANumber)
{
    const Json order = data("POST", "/sales/sales-orders", {{"customer_id", "crm-cust-1"}, {"order_date", "2026-12-01"}, {"items", Json::array()}});
    EXPECT_EQ(order["status"], "pending");
    EXPECT_EQ(order["order_number"], "SO-0003");
}

} // namespace sandbox_sales_tests
