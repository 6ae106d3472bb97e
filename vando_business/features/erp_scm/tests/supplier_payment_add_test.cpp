#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_business/features/erp_scm/supplier_payment_add_page.h"
#include "vando_business/shared/payment/gateway_payment_dialog.h"

#include <QLineEdit>
#include <QTest>
#include <QPushButton>

namespace vando::scm {
namespace {

using accounting::invtest::InvoiceTest;
using test::FakeReply;
using test::RecordedRequest;
using test::runTask;
using test::waitUntil;

class SupplierPaymentAddTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        gw.on("GET", "/api/v1/custom-field-values*", FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("GET", "/api/v1/scm/suppliers*",
              FakeReply::json(200, {{"data", Json::array({Json{{"id", 5}, {"phone", "+254700000123"}}, Json{{"id", "s-blank"}, {"phone", "  "}}})}}));
    }
    SupplierPaymentAddPage *open(Json purchaseOrders)
    {
        gw.on("GET", "/api/v1/scm/purchase-orders*", FakeReply::json(200, {{"data", std::move(purchaseOrders)}}));
        auto *page = show<SupplierPaymentAddPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static QLineEdit *amount(QWidget *page) { return page->findChild<QLineEdit *>("paymentAmount"); }
};

TEST_F(SupplierPaymentAddTest, TheAmountIsCheckedAgainstTheBalanceBeforeAnythingIsSent)
{
    SupplierPaymentAddPage *page = open(Json::array({Json{{"id", 1}, {"po_number", "PO-1"}, {"balance_due", "2,000"}},
                                                     Json{{"id", 2}, {"po_number", "PO-2"}, {"balance_due", 100}}}));
    page->_selectPurchaseOrder(page->options("po-2").first());
    EXPECT_EQ(amount(page)->text().remove(','), "100.00");
    const struct {
        const char *typed;
        std::optional<double> accepted;
        const char *error;
    } cases[] = {
        {"100.00", 100.0, nullptr},
        {"100.004", 100.004, nullptr},
        {"100.006", std::nullopt, "Amount exceeds the remaining PO balance."},
        {"", std::nullopt, "Enter an amount greater than zero."},
        {"0", std::nullopt, "Enter an amount greater than zero."},
        {"abc", std::nullopt, "Enter an amount greater than zero."},
        {"1,250.50", std::nullopt, "Amount exceeds the remaining PO balance."},
        {"50", 50.0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        amount(page)->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(page->checkedAmount(), c.accepted);
        if (c.error) {
            EXPECT_EQ(page->errorText(), QString::fromUtf8(c.error));
        }
    }
    EXPECT_EQ(gw.count("GET", "/api/v1/payment-gateway/provider-connections"), 0);
    // A balance written as grouped text is not a number the page can pay against.
    page->_selectPurchaseOrder(page->options("PO-1").first());
    EXPECT_EQ(amount(page)->text(), "0.00");
}

TEST_F(SupplierPaymentAddTest, TheSearchMatchesLabelsAndChoosingFillsTheBalance)
{
    Json many = Json::array();
    for (int i = 0; i < 80; ++i)
        many.push_back(Json{{"id", i}, {"po_number", "PO-" + std::to_string(i)}, {"supplier_name", "Baraka"}, {"supplier_id", i == 3 ? Json(5) : Json("s-blank")},
                            {"balance_due", "3500"}});
    many.push_back(Json{{"id", "x"}, {"supplier_name", "Lakeside"}});
    SupplierPaymentAddPage *page = open(many);
    EXPECT_EQ(page->options("").size(), SupplierPaymentAddPage::kMaxOptions);
    EXPECT_EQ(page->options("  BARAKA ").size(), SupplierPaymentAddPage::kMaxOptions);
    ASSERT_EQ(page->options("lakeside").size(), 1);
    EXPECT_EQ(_purchaseOrderLabel(page->options("lakeside").first()), "Lakeside");

    page->_selectPurchaseOrder(page->options("PO-3 ").first());
    EXPECT_EQ(amount(page)->text().remove(','), "3500.00");
    EXPECT_EQ(page->_beneficiaryPhone(), QString("+254700000123"));
    EXPECT_TRUE(page->findChild<QPushButton *>("makePayment")->isEnabled());
    page->_selectPurchaseOrder(page->options("PO-4").first());
    EXPECT_EQ(page->_beneficiaryPhone(), std::nullopt);

    // Typing past the chosen label drops the choice and the amount.
    QLineEdit *search = page->findChild<QLineEdit *>("purchaseOrderSearch");
    search->setFocus();
    search->end(false);
    QTest::keyClick(search, Qt::Key_X);
    EXPECT_FALSE(page->selected());
    EXPECT_TRUE(amount(page)->text().isEmpty());
    EXPECT_FALSE(page->findChild<QPushButton *>("makePayment")->isEnabled());
}

TEST_F(SupplierPaymentAddTest, TheDialogPaysOutAndEveryRetryOfAnAttemptCarriesItsKey)
{
    SupplierPaymentAddPage *page = open(Json::array({Json{{"id", 7}, {"po_number", "PO-7"}, {"supplier_name", "Baraka"}, {"supplier_id", 5}, {"balance_due", 900}}}));
    page->_selectPurchaseOrder(page->options("").first());
    const GatewayPaymentDialogConfig config =
        page->dialogConfig(900, {Json{{"name", "no id"}}, Json{{"id", "pc-1"}, {"provider_code", "mpesa"}}, Json{{"id", "pc-2"}, {"label", "Bank"}}});
    ASSERT_EQ(config.channels.size(), 2);
    EXPECT_EQ(config.channels[0].label, "Payment channel");
    EXPECT_EQ(config.channels[1].label, "Bank");
    EXPECT_TRUE(config.allowAutomatic);
    EXPECT_EQ(config.direction, GatewayPaymentDirection::payout);
    EXPECT_EQ(config.currency, "KES");
    EXPECT_EQ(config.beneficiaryName, QString("Baraka"));
    EXPECT_EQ(config.beneficiaryAccount, QString("+254700000123"));
    EXPECT_FALSE(page->dialogConfig(900, {}).allowAutomatic);

    gw.on("POST", "/api/v1/scm/payments", FakeReply::json(500, {{"message", "ledger down"}}));
    GatewayPaymentRequest request{.idempotencyKey = "key-1", .mode = GatewayPaymentMode::manual, .direction = GatewayPaymentDirection::payout,
                                  .method = QString("cash"), .amount = 450.4999999999, .beneficiaryAccount = QString("+254700000123"), .reference = QString("R1")};
    EXPECT_ANY_THROW(runTask(config.onSubmit(request)));
    gw.on("POST", "/api/v1/scm/payments", FakeReply::json(201, {{"data", {{"id", "scm-pay-9"}, {"status", "Completed"}}}}));
    const GatewayPaymentResult made = runTask(config.onSubmit(request));
    EXPECT_EQ(made.id, QString("scm-pay-9"));
    const QList<RecordedRequest> sent = gw.requests("POST", "/api/v1/scm/payments");
    ASSERT_EQ(sent.size(), 2);
    for (const RecordedRequest &r : sent) {
        const Json body = *json::parse(QByteArrayView(r.body));
        EXPECT_EQ(body["idempotency_key"], "key-1");
        EXPECT_EQ(body["purchase_order_id"], 7);
        EXPECT_EQ(body["status"], "Completed");
        EXPECT_EQ(body["source"], "manual");
        EXPECT_EQ(body["amount"], 450.5);
    }

    request.mode = GatewayPaymentMode::automatic;
    gw.on("POST", "/api/v1/scm/payments", FakeReply::json(202, {{"message", "Waiting for a checker"}}));
    const GatewayPaymentResult held = runTask(config.onSubmit(request));
    EXPECT_EQ(held.status, "approval_pending");
    const Json automatic = *json::parse(QByteArrayView(gw.requests("POST", "/api/v1/scm/payments").last().body));
    EXPECT_EQ(automatic["status"], "Pending");
    EXPECT_EQ(automatic["source"], "gateway");
}

} // namespace
} // namespace vando::scm
