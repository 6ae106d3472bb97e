#include "vando_business/features/erp_accounting/bank_reconciliation_detail_page.h"
#include "vando_business/features/erp_accounting/tests/reconciliation_test_support.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_core/src/api/api_client.h"

#include <QCheckBox>
#include <QDate>
#include <QSettings>

namespace vando::accounting::recontest {
namespace {

// Paying a vendor bill from the bank and reconciling the account against the local back end,
// signed in as its demo administrator: the bill and its payment as the back end records them,
// the reconciliation through its pages.
class BankReconciliationSandboxTest : public ReconTest {
protected:
    void SetUp() override
    {
        ReconTest::SetUp();
        ASSERT_NE(server.listen(), 0) << server.errorString().toStdString();
        QSettings().clear();
        VandoCore::resetForTests();
        initializeWith(server.origin());
        ASSERT_EQ(runTask(auth.login("admin", "Admin#2024")), std::nullopt);
    }
    void TearDown() override
    {
        runTask(auth.logout());
        ReconTest::TearDown();
    }
    static ApiResponse ask(const QByteArray &method, const QString &path, Json body = nullptr)
    {
        if (method == "GET")
            return runTask(ApiClient::instance().get(path));
        return runTask(ApiClient::instance().post(path, std::move(body)));
    }
    // The bank transaction the back end wrote for a vendor payment.
    static QString transactionOf(const QString &paymentId)
    {
        const ApiResponse listed = ask("GET", QStringLiteral("/accounting/bank-transactions?bank_account_id=bacc-2001"));
        for (const Json &t : listed.list())
            if (json::text(t, "source_id") == paymentId)
                return json::text(t, "id");
        return {};
    }
    sandbox::SandboxServer server;
    AuthController auth;
};

TEST_F(BankReconciliationSandboxTest, TickingTheVendorPaymentBringsTheDifferenceToZeroAndCompletes)
{
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    // A bill of two lines of 5,000 with 16 % VAT, paid in full from the operations account.
    const ApiResponse billed = ask(
        "POST", QStringLiteral("/accounting/vendor-bills"),
        Json{{"vendor_id", "ven-1001"}, {"currency", "KES"}, {"bill_date", today}, {"due_date", today},
             {"lines", Json::array({Json{{"description", "Printer paper"}, {"quantity", 10}, {"unit_price", 500}, {"tax_rate", 16}, {"tax_amount", 800}, {"line_total", 5800}},
                                    Json{{"description", "Toner"}, {"quantity", 2}, {"unit_price", 2500}, {"tax_rate", 16}, {"tax_amount", 800}, {"line_total", 5800}}})},
             {"subtotal", 10000}, {"tax_amount", 1600}, {"total_amount", 11600}});
    ASSERT_TRUE(billed.isSuccess()) << billed.message().toStdString();
    const Json payment{{"vendor_id", "ven-1001"}, {"vendor_bill_id", json::text(billed.body(), "id").toStdString()},
                       {"bank_account_id", "bacc-2001"}, {"payment_date", today}, {"amount", 11600},
                       {"payment_method", "bank_transfer"}, {"reference", "VP-E2E-1"}};
    const ApiResponse paid = ask("POST", QStringLiteral("/accounting/vendor-payments"), payment);
    ASSERT_TRUE(paid.isSuccess()) << paid.message().toStdString();
    const QString paymentId = json::text(paid.body(), "id");
    const QString transactionId = transactionOf(paymentId);
    ASSERT_FALSE(transactionId.isEmpty());

    // The statement shows the books' balance less the payment.
    const ApiResponse started = ask("POST", QStringLiteral("/accounting/bank-reconciliations"),
                                    Json{{"bank_account_id", "bacc-2001"}, {"reconciliation_date", today}, {"statement_balance", 288400},
                                         {"book_balance", 300000}, {"notes", nullptr}});
    ASSERT_TRUE(started.isSuccess()) << started.message().toStdString();
    const QString reconId = json::text(started.body(), "id");

    auto *page = show<BankReconciliationDetailPage>(reconId);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    ASSERT_FALSE(page->errorText()) << page->errorText()->toStdString();
    EXPECT_FALSE(page->isBalanced());
    EXPECT_EQ(child<QLabel>(page, "reconDifferenceValue")->text(), "KES -11,600");
    QCheckBox *tick = nullptr;
    for (QCheckBox *box : page->findChildren<QCheckBox *>("reconCandidateTick"))
        if (box->property("lineId").toString() == transactionId)
            tick = box;
    ASSERT_TRUE(tick);
    tick->click();
    ASSERT_TRUE(waitUntil([&] { return page->selectedIds() == QStringList{transactionId}; }));
    child<QPushButton>(page, "reconMarkCleared")->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "1 line(s) attached."; }));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && !page->isBusy() && page->isBalanced(); }));
    EXPECT_EQ(child<QLabel>(page, "reconDifferenceValue")->text(), "KES 0");
    ASSERT_EQ(page->clearedLines().size(), 1);

    auto *complete = child<QPushButton>(page, "reconComplete");
    ASSERT_TRUE(complete && complete->isEnabled());
    EXPECT_EQ(complete->text(), "Complete");
    complete->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Reconciliation completed."; }));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && page->status() == "completed"; }));
    EXPECT_EQ(shown<QPushButton>(page, "reconComplete"), nullptr);
    delete page;
}

} // namespace
} // namespace vando::accounting::recontest
