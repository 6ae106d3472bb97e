#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <gtest/gtest.h>

namespace sandbox_accounting_payables_tests {

using Json = nlohmann::ordered_json;
using PayReply = vando::sandbox::SandboxCallReply;

// The demo administrator of the seeded workspace: vendors ven-1001/1002, bills vb-1001 (part paid
// by vp-1001 from ba-1001) and vb-1002, accounts ba-1001 (230,000), ba-1002 (0) and ba-1003 (closed).
class AccountingPayablesHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    Json record(const QString &path) { return call("GET", path).body["data"]; }
    QList<Json> transactionsOf(const QString &account)
    {
        QList<Json> out;
        const PayReply reply = call("GET", "/accounting/bank-transactions");
        for (const Json &row : reply.body["data"])
            if (row.value("bank_account_id", std::string()) == account.toStdString())
                out.append(row);
        return out;
    }
    QStringList ids(const QString &path)
    {
        QStringList out;
        const PayReply reply = call("GET", path);
        for (const Json &row : reply.body["data"])
            out << QString::fromStdString(row.value("id", std::string()));
        return out;
    }
};

TEST_F(AccountingPayablesHandlersTest, APaymentFromABankAccountWritesItsTransactionAndAVoidReversesIt)
{
    const PayReply paid = call("POST", "/accounting/vendor-payments",
                               {{"vendor_bill_id", "vb-1002"}, {"amount", 4500}, {"payment_date", "2026-12-10"},
                                {"payment_method", "bank_transfer"}, {"reference", "TRF-9"}, {"bank_account_id", "ba-1001"},
                                {"idempotency_key", "k-1"}});
    ASSERT_EQ(paid.status, 201) << paid.body.dump();
    const Json payment = paid.body["data"];
    const QString id = QString::fromStdString(payment["id"].get<std::string>());
    EXPECT_EQ(payment["status"], "posted");
    EXPECT_EQ(payment["method"], "bank_transfer");
    EXPECT_EQ(payment["bill_number"], "KPLC-8812");
    EXPECT_EQ(payment["vendor_name"], "Kenya Power");
    EXPECT_EQ(record("/accounting/vendor-bills/vb-1002")["amount_due"], 10000);
    EXPECT_EQ(record("/accounting/vendor-bills/vb-1002")["status"], "partially_paid");
    EXPECT_EQ(record("/accounting/bank-accounts/ba-1001")["current_balance"], 225500);
    QList<Json> moves = transactionsOf("ba-1001");
    ASSERT_EQ(moves.size(), 2); // the demo payment's and this one
    const Json &move = moves.last();
    EXPECT_EQ(move["amount"], -4500);
    EXPECT_EQ(move["date"], "2026-12-10");
    EXPECT_EQ(move["reference"], "TRF-9");
    EXPECT_EQ(move["source_type"], "vendor_payment");
    EXPECT_EQ(move["source_id"], id.toStdString());

    // The same request again (its answer was lost) pays nothing more.
    const PayReply again = call("POST", "/accounting/vendor-payments",
                                {{"vendor_bill_id", "vb-1002"}, {"amount", 4500}, {"payment_date", "2026-12-10"},
                                 {"payment_method", "bank_transfer"}, {"bank_account_id", "ba-1001"}, {"idempotency_key", "k-1"}});
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["data"]["id"], id.toStdString());
    EXPECT_EQ(transactionsOf("ba-1001").size(), 2);

    EXPECT_EQ(call("POST", "/accounting/vendor-payments/" + id + "/void", {{"reason", "  "}}).status, 422);
    const PayReply voided = call("POST", "/accounting/vendor-payments/" + id + "/void", {{"reason", "Wrong vendor"}});
    ASSERT_EQ(voided.status, 200);
    const Json after = record("/accounting/vendor-payments/" + id);
    EXPECT_EQ(after["status"], "voided");
    EXPECT_EQ(after["void_reason"], "Wrong vendor");
    EXPECT_TRUE(after.contains("voided_at"));
    Json reversal;
    const PayReply payments = call("GET", "/accounting/vendor-payments");
    for (const Json &row : payments.body["data"])
        if (row.value("reverses_payment_id", std::string()) == id.toStdString())
            reversal = row;
    ASSERT_TRUE(reversal.is_object());
    EXPECT_EQ(reversal["status"], "reversal");
    EXPECT_EQ(reversal["amount"], -4500);
    EXPECT_EQ(record("/accounting/vendor-bills/vb-1002")["amount_due"], 14500);
    EXPECT_EQ(record("/accounting/vendor-bills/vb-1002")["status"], "open");
    EXPECT_EQ(record("/accounting/bank-accounts/ba-1001")["current_balance"], 230000);
    moves = transactionsOf("ba-1001");
    ASSERT_EQ(moves.size(), 3);
    EXPECT_EQ(moves.last()["amount"], 4500);
    EXPECT_EQ(moves.last()["source_type"], "vendor_payment_reversal");
    // Voided is final.
    EXPECT_EQ(call("POST", "/accounting/vendor-payments/" + id + "/void", {{"reason", "again"}}).status, 409);
}

TEST_F(AccountingPayablesHandlersTest, PaymentsThatCannotBeMadeAreRefused)
{
    const struct {
        const char *name;
        Json body;
        int status;
    } cases[] = {
        {"no bill", {{"amount", 10}, {"payment_date", "2026-12-10"}}, 422},
        {"no amount", {{"vendor_bill_id", "vb-1002"}, {"amount", 0}, {"payment_date", "2026-12-10"}}, 422},
        {"more than due", {{"vendor_bill_id", "vb-1002"}, {"amount", 14500.01}, {"payment_date", "2026-12-10"}}, 422},
        {"no date", {{"vendor_bill_id", "vb-1002"}, {"amount", 10}}, 422},
        {"closed account", {{"vendor_bill_id", "vb-1002"}, {"amount", 10}, {"payment_date", "2026-12-10"}, {"payment_method", "cheque"},
                            {"bank_account_id", "ba-1003"}}, 422},
        // Cash touches no bank account, whatever account the form still held.
        {"cash", {{"vendor_bill_id", "vb-1002"}, {"amount", 10}, {"payment_date", "2026-12-10"}, {"payment_method", "cash"},
                  {"bank_account_id", "ba-1001"}}, 201},
    };
    for (const auto &c : cases)
        EXPECT_EQ(call("POST", "/accounting/vendor-payments", c.body).status, c.status) << c.name;
    EXPECT_EQ(transactionsOf("ba-1001").size(), 1);
    EXPECT_EQ(record("/accounting/bank-accounts/ba-1001")["current_balance"], 230000);
}

TEST_F(AccountingPayablesHandlersTest, BankAccountsAreDeactivatedAndReactivatedNeverRemoved)
{
    // Other demo records share the resource: only this test's own accounts are counted.
    const auto ownIds = [this](const QString &path) {
        QStringList own;
        for (const QString &id : ids(path))
            if (id.startsWith(QLatin1String("ba-")))
                own.append(id);
        return own;
    };
    EXPECT_EQ(ownIds("/accounting/bank-accounts"), QStringList({"ba-1001", "ba-1002"}));
    EXPECT_EQ(ownIds("/accounting/bank-accounts?include_inactive=true"), QStringList({"ba-1001", "ba-1002", "ba-1003"}));

    // Money still on it keeps an account open, with the figure named.
    const PayReply refused = call("DELETE", "/accounting/bank-accounts/ba-1001");
    EXPECT_EQ(refused.status, 409);
    EXPECT_TRUE(refused.body["data"].contains("current_balance"));

    EXPECT_EQ(call("DELETE", "/accounting/bank-accounts/ba-1002").status, 200);
    EXPECT_EQ(record("/accounting/bank-accounts/ba-1002")["is_active"], false);
    EXPECT_EQ(ownIds("/accounting/bank-accounts"), QStringList({"ba-1001"}));
    EXPECT_EQ(call("POST", "/accounting/bank-accounts/ba-1002/reactivate", Json::object()).status, 200);
    EXPECT_EQ(record("/accounting/bank-accounts/ba-1002")["is_active"], true);
    EXPECT_EQ(call("POST", "/accounting/bank-accounts/nope/reactivate", Json::object()).status, 404);

    // An edit replaces what the form holds and keeps the balance and state the server keeps.
    const PayReply edited = call("PUT", "/accounting/bank-accounts/ba-1001",
                                 {{"account_name", "Main"}, {"bank_name", "Equity"}, {"account_number", "1"}, {"currency", "KES"},
                                  {"account_type", "current"}, {"current_balance", 1}, {"is_active", false}});
    ASSERT_EQ(edited.status, 200);
    EXPECT_EQ(edited.body["data"]["current_balance"], 230000);
    EXPECT_EQ(edited.body["data"]["is_active"], true);
    EXPECT_FALSE(edited.body["data"].contains("branch"));
    const PayReply created = call("POST", "/accounting/bank-accounts",
                                  {{"account_name", "New"}, {"bank_name", "KCB"}, {"account_number", "2"}, {"currency", "KES"},
                                   {"account_type", "savings"}, {"opening_balance", 500}});
    ASSERT_EQ(created.status, 201);
    EXPECT_EQ(created.body["data"]["current_balance"], 500);
    EXPECT_EQ(created.body["data"]["is_active"], true);
}

TEST_F(AccountingPayablesHandlersTest, BillsAndVendorsGetTheNamesAndFiguresTheServerKeeps)
{
    const PayReply vendor = call("POST", "/accounting/vendors", {{"party_type", "organization"}, {"party_id", "po-1001"}, {"currency", "KES"}});
    ASSERT_EQ(vendor.status, 201) << vendor.body.dump();
    EXPECT_EQ(vendor.body["data"]["name"], "Baraka Hardware");
    EXPECT_EQ(call("POST", "/accounting/vendors", {{"party_type", "person"}, {"party_id", "nobody"}}).status, 422);

    const PayReply bill = call("POST", "/accounting/vendor-bills",
                               {{"vendor_id", "ven-1001"}, {"currency", "KES"}, {"total_amount", 348}, {"amount_paid", 300}, {"status", "paid"}});
    ASSERT_EQ(bill.status, 201);
    EXPECT_EQ(bill.body["data"]["vendor_name"], "Lakeside Traders");
    EXPECT_EQ(bill.body["data"]["amount_due"], 348);
    EXPECT_EQ(bill.body["data"]["status"], "open");
    const QString id = QString::fromStdString(bill.body["data"]["id"].get<std::string>());
    const PayReply updated = call("PUT", "/accounting/vendor-bills/" + id, {{"vendor_id", "ven-1002"}, {"currency", "KES"}, {"total_amount", 400}});
    ASSERT_EQ(updated.status, 200);
    EXPECT_EQ(updated.body["data"]["vendor_name"], "Kenya Power");
    EXPECT_EQ(updated.body["data"]["amount_due"], 400);
    EXPECT_EQ(call("PUT", "/accounting/vendor-bills/nope", {{"vendor_id", "ven-1"}}).status, 404);
}

} // namespace sandbox_accounting_payables_tests
