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

TEST_F(AccountingInvoiceHandlersTest, AnInvoiceFromTheFormIsStoredAsAListAndDetailShowIt)
{
    // The form's body: a blank number, the lines without totals, no status.
    const Json form{{"customer_id", "cus-1001"},
                    {"invoice_number", ""},
                    {"invoice_date", "2026-03-01"},
                    {"due_date", ""},
                    {"total_amount", 250.3},
                    {"notes", ""},
                    {"lines", Json::array({{{"description", "Pens"}, {"quantity", 3}, {"unit_price", 0.1}},
                                           {{"description", "Consulting"}, {"quantity", 2.5}, {"unit_price", 100}}})}};
    const InvReply created = call("POST", "/accounting/invoices", form);
    ASSERT_EQ(created.status, 201);
    const Json &invoice = created.body["data"];
    EXPECT_EQ(invoice["invoice_number"], "INV-0005");
    EXPECT_EQ(invoice["customer_name"], "Baraka Hardware");
    EXPECT_EQ(invoice["status"], "draft");
    EXPECT_EQ(invoice["currency"], "KES");
    EXPECT_EQ(invoice["lines"][0]["total"].dump(), "0.3");
    EXPECT_EQ(invoice["lines"][1]["total"].dump(), "250");
    EXPECT_EQ(invoice["total_amount"].dump(), "250.3");
    EXPECT_EQ(invoice["amount_due"].dump(), "250.3");
    const std::string id = invoice["id"].get<std::string>();

    // The list shows the row as the detail does.
    bool listed = false;
    const InvReply list = call("GET", "/accounting/invoices");
    for (const Json &row : list.body["data"])
        if (row.value("id", std::string()) == id) {
            listed = true;
            EXPECT_EQ(row["customer_name"], "Baraka Hardware");
            EXPECT_EQ(row["status"], "draft");
        }
    EXPECT_TRUE(listed);

    // An edit keeps the number and the status and follows a new customer and new lines.
    const Json edit{{"customer_id", "cus-1002"}, {"invoice_number", "INV-0005"}, {"total_amount", 110},
                    {"lines", Json::array({{{"description", "Exercise books"}, {"quantity", 2}, {"unit_price", "55.00"}}})}};
    const InvReply patched = call("PATCH", "/accounting/invoices/" + QString::fromStdString(id), edit);
    ASSERT_EQ(patched.status, 200);
    const Json stored = call("GET", "/accounting/invoices/" + QString::fromStdString(id)).body["data"];
    EXPECT_EQ(stored["invoice_number"], "INV-0005");
    EXPECT_EQ(stored["customer_name"], "Wanjiru Mwangi");
    EXPECT_EQ(stored["status"], "draft");
    EXPECT_EQ(stored["lines"].size(), 1u);
    EXPECT_EQ(stored["lines"][0]["total"].dump(), "110");
    EXPECT_EQ(stored["created_at"], invoice["created_at"]);

    EXPECT_EQ(call("PATCH", "/accounting/invoices/nope", edit).status, 404);
    EXPECT_EQ(call("POST", "/accounting/invoices", Json::array()).status, 422);
}

TEST_F(AccountingInvoiceHandlersTest, ACreditNoteFromTheFormNamesItsInvoiceAndCustomer)
{
    const struct {
        Json form;
        const char *number, *invoiceNumber, *customerName, *status;
    } cases[] = {
        // The add form: a status left unchosen is a draft; a blank number is the next one.
        {{{"invoice_id", "inv-1003"}, {"credit_note_number", ""}, {"issue_date", "2026-03-02"}, {"total_amount", 100},
          {"status", nullptr}, {"reason", "Damaged"}},
         "CN-000003", "INV-0003", "Wanjiru Mwangi", "draft"},
        {{{"invoice_id", "inv-1001"}, {"credit_note_number", "CN-000010"}, {"issue_date", "2026-03-02"}, {"total_amount", 50},
          {"status", "issued"}, {"reason", "Discount"}},
         "CN-000010", "INV-0001", "Baraka Hardware", "issued"},
        // No invoice named: nothing to name.
        {{{"credit_note_number", "CN-000011"}, {"issue_date", "2026-03-02"}, {"total_amount", 5}, {"reason", "x"}},
         "CN-000011", "", nullptr, "draft"},
    };
    for (const auto &c : cases) {
        const InvReply created = call("POST", "/accounting/credit-notes", c.form);
        ASSERT_EQ(created.status, 201) << c.number;
        const Json &note = created.body["data"];
        EXPECT_EQ(note["credit_note_number"], c.number);
        EXPECT_EQ(note["invoice_number"], c.invoiceNumber) << c.number;
        if (c.customerName) {
            EXPECT_EQ(note["customer_name"], c.customerName) << c.number;
        }
        EXPECT_EQ(note["status"], c.status) << c.number;
    }

    // The edit form sends no status: an edit keeps it, and follows another invoice.
    const std::string id = call("POST", "/accounting/credit-notes", cases[1].form).body["data"]["id"].get<std::string>();
    const Json edit{{"invoice_id", "inv-1003"}, {"credit_note_number", "CN-000012"}, {"issue_date", "2026-03-03"},
                    {"total_amount", 60}, {"reason", "Discount"}, {"notes", ""}};
    ASSERT_EQ(call("PUT", "/accounting/credit-notes/" + QString::fromStdString(id), edit).status, 200);
    const Json stored = call("GET", "/accounting/credit-notes/" + QString::fromStdString(id)).body["data"];
    EXPECT_EQ(stored["status"], "issued");
    EXPECT_EQ(stored["invoice_number"], "INV-0003");
    EXPECT_EQ(stored["customer_name"], "Wanjiru Mwangi");
    EXPECT_EQ(stored["total_amount"], 60);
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
