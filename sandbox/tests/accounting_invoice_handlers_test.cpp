#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_accounting_invoice_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;

using InvReply = vando::sandbox::SandboxCallReply;

// The demo administrator of the seeded workspace (invoices INV-0001..0004, one customer payment).
class AccountingInvoiceHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    std::string statusOf(const QString &path) { return call("GET", path).body["data"].value("status", std::string()); }

};

TEST_F(AccountingInvoiceHandlersTest, SendAndVoidMoveAnInvoiceOnlyFromTheRightState)
{
    const InvReply created = call("POST", "/accounting/invoices", {{"invoice_number", "X-1"}, {"total_amount", 100}});
    ASSERT_EQ(created.status, 201);
    const QString id = QString::fromStdString(created.body["data"]["id"].get<std::string>());
    const QString path = "/accounting/invoices/" + id;

    EXPECT_EQ(call("POST", path + "/send", Json::object()).status, 200);
    EXPECT_EQ(statusOf(path), "sent");
    EXPECT_EQ(call("POST", path + "/send", Json::object()).status, 409);
    EXPECT_EQ(call("POST", path + "/void", {{"reason", "typo"}}).status, 200);
    EXPECT_EQ(statusOf(path), "void");
    EXPECT_EQ(call("GET", path).body["data"]["void_reason"], "typo");
    EXPECT_EQ(call("POST", path + "/void", {{"reason", ""}}).status, 409);

    // Money received keeps an invoice from being voided; an unknown one is not found.
    EXPECT_EQ(call("POST", "/accounting/invoices/inv-1002/void", {{"reason", ""}}).status, 409);
    EXPECT_EQ(call("POST", "/accounting/invoices/nope/send", Json::object()).status, 404);
}

TEST_F(AccountingInvoiceHandlersTest, NextNumbersFollowTheHighestOfTheirKind)
{
    // The demo holds INV-0001 to INV-0004 and the credit notes CN-000001 and CN-000002.
    const struct {
        const char *type;
        int status;
        const char *next;
    } cases[] = {{"invoice", 200, "INV-0005"}, {"credit_note", 200, "CN-000003"}, {"receipt", 422, nullptr}};
    for (const auto &c : cases) {
        const InvReply reply = call("GET", QStringLiteral("/accounting/document-sequences/next?type=") + c.type);
        EXPECT_EQ(reply.status, c.status) << c.type;
        if (c.next) {
            EXPECT_EQ(reply.body["data"]["next"], c.next);
        }
    }
    ASSERT_EQ(call("POST", "/accounting/credit-notes", {{"credit_note_number", "CN-000041"}, {"status", "issued"}}).status, 201);
    EXPECT_EQ(call("GET", "/accounting/document-sequences/next?type=credit_note").body["data"]["next"], "CN-000042");
}

TEST_F(AccountingInvoiceHandlersTest, CreditBalanceCountsWhatPaymentsStillHold)
{
    const InvReply reply = call("GET", "/accounting/payments/credit-balance?customer_id=cus-1001");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body["data"]["credit_balance"], 12500.0);
    ASSERT_EQ(reply.body["data"]["open_payments"].size(), 1u);
    EXPECT_EQ(reply.body["data"]["open_payments"][0]["reference"], "MPESA-QX81");
    EXPECT_EQ(call("GET", "/accounting/payments/credit-balance?customer_id=cus-1002").body["data"]["credit_balance"], 0.0);
    EXPECT_EQ(call("GET", "/accounting/payments/credit-balance").status, 422);
}

TEST_F(AccountingInvoiceHandlersTest, CreditNotesVoidOnlyWhenIssued)
{
    const InvReply draft = call("POST", "/accounting/credit-notes", {{"status", "draft"}});
    const InvReply issued = call("POST", "/accounting/credit-notes", {{"status", "issued"}});
    const QString draftPath = "/accounting/credit-notes/" + QString::fromStdString(draft.body["data"]["id"].get<std::string>());
    const QString issuedPath = "/accounting/credit-notes/" + QString::fromStdString(issued.body["data"]["id"].get<std::string>());
    EXPECT_EQ(call("POST", draftPath + "/void", {{"reason", ""}}).status, 409);
    EXPECT_EQ(call("POST", issuedPath + "/void", {{"reason", ""}}).status, 200);
    EXPECT_EQ(statusOf(issuedPath), "voided");
}

TEST_F(AccountingInvoiceHandlersTest, TheInvoiceTemplateIsOneRecordPerTenant)
{
    EXPECT_EQ(call("GET", "/accounting/invoice-templates/").body["data"], Json::object());
    EXPECT_EQ(call("PUT", "/accounting/invoice-templates/", {{"company_name", "  "}}).status, 422);
    EXPECT_EQ(call("PUT", "/accounting/invoice-templates/", {{"company_name", "Acme"}, {"layout", "fancy"}}).status, 422);
    const Json saved{{"layout", "compact"}, {"accent_color", "#1F5E9D"}, {"company_name", "Acme"}, {"show_tax_id", false}};
    ASSERT_EQ(call("PUT", "/accounting/invoice-templates/", saved).status, 200);
    const Json stored = call("GET", "/accounting/invoice-templates/").body["data"];
    EXPECT_EQ(stored["layout"], "compact");
    EXPECT_EQ(stored["show_tax_id"], false);
    EXPECT_EQ(stored["company_name"], "Acme");
}

} // namespace sandbox_accounting_invoice_tests
