#include "vando_business/features/erp_accounting/payment_pages.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/payment/gateway_payment_dialog.h"
#include "vando_core/src/errors/connection_failure.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace vando::accounting::invtest {
namespace {

const QString kAddInvoicePath = QStringLiteral("/api/v1/accounting/invoices/inv-1");
const QString kAddConnections = QStringLiteral("/api/v1/payment-gateway/provider-connections");
const QString kAddPayments = QStringLiteral("/api/v1/accounting/payments");

QCoro::Task<> paymentAddPushed(AppRouter *router, QString location, std::shared_ptr<std::optional<QVariant>> out)
{
    const QVariant answer = co_await router->push(location);
    *out = answer;
}

class PaymentAddPageTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        gw.on("GET", "/api/v1/accounting/invoices", FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("GET", "/api/v1/accounting/bank-accounts", FakeReply::json(200, {{"data", Json::array()}}));
        loadCurrency();
    }
    // The tenant's one card connection, unless a test answered the connections itself.
    void scriptConnections(const Json &connections)
    {
        gw.on("GET", kAddConnections, FakeReply::json(200, {{"data", connections}}));
        connectionsScripted = true;
    }
    AccountingPaymentAddPage *openFor(std::optional<QString> invoiceId, const FakeReply &invoice = FakeReply::json(404, {{"message", "gone"}}))
    {
        if (!connectionsScripted)
            scriptConnections(Json::array({{{"id", "pc-s"}, {"name", "Cards"}, {"provider_code", "stripe"}}}));
        if (invoiceId)
            gw.on("GET", kAddInvoicePath, invoice);
        auto *page = show<AccountingPaymentAddPage>(invoiceId);
        EXPECT_TRUE(waitUntil([&] { return !page->isInvoiceLoading(); }));
        return page;
    }
    // The page opened on top of the invoice, as the invoice's own page opens it; answers what it popped.
    std::shared_ptr<std::optional<QVariant>> pushedOverInvoice()
    {
        router->go("/accounting/invoices/inv-1");
        auto popped = std::make_shared<std::optional<QVariant>>();
        paymentAddPushed(router, "/accounting/payments/add?invoice_id=inv-1", popped);
        EXPECT_TRUE(router->canPop());
        return popped;
    }
    bool connectionsScripted = false;
    static GatewayPaymentDialog *paymentForm(QWidget *page)
    {
        GatewayPaymentDialog *dialog = nullptr;
        waitUntil([&] { return (dialog = page->findChild<GatewayPaymentDialog *>()) != nullptr; });
        return dialog;
    }
};

TEST_F(PaymentAddPageTest, TheListOpensPaymentsAndOffersNoEdit)
{
    const ErpListConfig config = AccountingPaymentsListPage::config();
    QStringList keys;
    for (const ErpColumn &column : config.columns)
        keys << column.key;
    EXPECT_EQ(keys, QStringList({"invoice_number", "amount", "method", "status", "payment_date"}));
    EXPECT_EQ(config.addRoute.value_or(""), "/accounting/payments/add");
    EXPECT_FALSE(config.addReplacesRoute) << "opened on top, so the list reloads when it closes";
    EXPECT_EQ(config.recordRoute.value_or(""), "/accounting/payments");
    EXPECT_FALSE(config.showEdit) << "no page edits a recorded payment";
    EXPECT_TRUE(config.showDelete);
}

TEST_F(PaymentAddPageTest, TheModesFollowTheInvoiceAndTheWidth)
{
    const struct {
        std::optional<QString> invoice;
        int width;
        bool segments;
        QStringList modes;
    } cases[] = {
        {std::nullopt, 1100, true, {"new", "automated"}},
        {std::nullopt, 479, false, {"new", "automated"}},
        {QString("inv-1"), 480, true, {"new", "automated", "existing"}},
        {QString("inv-1"), 479, false, {"new", "automated", "existing"}},
    };
    for (const auto &c : cases) {
        AccountingPaymentAddPage *page = openFor(c.invoice);
        page->resize(c.width, 800);
        pumpEvents(10);
        EXPECT_EQ(page->showsSegments(), c.segments) << c.width;
        EXPECT_EQ(page->offeredModes(), c.modes);
        QStringList offered;
        if (c.segments) {
            ASSERT_TRUE(shown(page, "paymentAddModeSegments")) << c.width;
            for (QToolButton *b : shown(page, "paymentAddModeSegments")->findChildren<QToolButton *>())
                offered << b->objectName().mid(QStringLiteral("paymentAddMode_").size());
        } else {
            auto *combo = shown<QComboBox>(page, "paymentAddModeCombo");
            ASSERT_TRUE(combo) << c.width;
            for (int i = 0; i < combo->count(); ++i)
                offered << combo->itemData(i).toString();
        }
        EXPECT_EQ(offered, c.modes) << c.width;
        delete page;
    }
}

TEST_F(PaymentAddPageTest, WithoutAnInvoiceTheFormRecordsAPaymentDatedToday)
{
    AccountingPaymentAddPage *page = openFor(std::nullopt);
    auto *form = page->findChild<ErpFormPage *>("paymentNewForm");
    ASSERT_TRUE(form);
    EXPECT_FALSE(page->findChild<GatewayPaymentDialog *>());
    EXPECT_EQ(form->text("payment_date"), AccountingPaymentAddPage::_today());
    EXPECT_EQ(AccountingPaymentAddPage::_today(), QDate::currentDate().toString(Qt::ISODate));
    QStringList keys;
    const QList<ErpField> fields = form->config().fields;
    for (const ErpField &field : fields)
        keys << field.key;
    EXPECT_EQ(keys, QStringList({"invoice_id", "amount", "payment_method", "bank_account_id", "payment_date", "notes"}));
    delete page;
}

TEST_F(PaymentAddPageTest, TheInvoicesBalanceStartsTheAmount)
{
    const struct {
        const char *name;
        FakeReply answer;
        std::optional<QString> amount;
        double dialogAmount;
    } cases[] = {
        {"balance", FakeReply::json(200, {{"data", {{"id", "inv-1"}, {"amount_due", 350.5}, {"total_amount", 900}, {"customer_id", 7}}}}),
         QString("350.5"), 350.5},
        {"no balance: the total", FakeReply::json(200, {{"data", {{"id", "inv-1"}, {"amount_due", nullptr}, {"total_amount", 1200}}}}),
         QString("1200"), 1200},
        {"not found", FakeReply::json(404, {{"message", "gone"}}), std::nullopt, 0},
        {"no answer", FakeReply::dropped(), std::nullopt, 0},
    };
    for (const auto &c : cases) {
        AccountingPaymentAddPage *page = openFor(QString("inv-1"), c.answer);
        ASSERT_TRUE(page->initialValues()) << c.name;
        EXPECT_EQ(page->initialValues()->value("invoice_id").toString(), "inv-1");
        EXPECT_EQ(page->initialValues()->contains("amount"), c.amount.has_value()) << c.name;
        EXPECT_EQ(page->initialValues()->value("amount").toString(), c.amount.value_or(QString())) << c.name;
        EXPECT_FALSE(page->findChild<ErpFormPage *>()) << "an invoice is paid through the payment form";
        GatewayPaymentDialog *dialog = paymentForm(page);
        ASSERT_TRUE(dialog) << c.name;
        EXPECT_DOUBLE_EQ(dialog->config().amount, c.dialogAmount) << c.name;
        EXPECT_EQ(snackText(), QString()) << "no message for a missing invoice";
        delete page;
    }
}

TEST_F(PaymentAddPageTest, ConnectionsWithoutAnIdAreNotOfferedAndUnnamedOnesAreLabelled)
{
    scriptConnections(Json::array({{{"name", "No id"}, {"provider_code", "mpesa"}},
                                   {{"id", "c1"}, {"provider_code", "mpesa"}},
                                   {{"id", 2}, {"label", "Backup"}, {"provider", "stripe"}, {"provider_code", "x"}},
                                   "not a record"}));
    AccountingPaymentAddPage *page = openFor(QString("inv-1"));
    GatewayPaymentDialog *dialog = paymentForm(page);
    ASSERT_TRUE(dialog);
    const QList<GatewayPaymentChannel> &channels = dialog->config().channels;
    ASSERT_EQ(channels.size(), 2);
    EXPECT_EQ(channels[0].id, "c1");
    EXPECT_EQ(channels[0].label, "Payment channel");
    EXPECT_EQ(channels[0].provider, "mpesa");
    EXPECT_EQ(channels[1].id, "2");
    EXPECT_EQ(channels[1].label, "Backup");
    EXPECT_EQ(channels[1].provider, "stripe");
    delete page;
}

TEST_F(PaymentAddPageTest, TheInvoicePaymentFormSendsTheDialogsKeyAgainAfterALostAnswer)
{
    const Json invoice{{"id", "inv-1"}, {"amount_due", 480.25}, {"currency", "TZS"}};
    const struct {
        const char *name;
        bool automatic;
        QString path;
        Json expected;
    } cases[] = {
        {"manual", false, kAddPayments, {{"invoice_id", "inv-1"}, {"amount", 480.25}, {"payment_method", "cash"}, {"reference", ""},
                                      {"payment_date", AccountingPaymentAddPage::_today().toStdString()}}},
        {"gateway", true, kAddPayments + "/initiate-gateway",
         {{"invoice_id", "inv-1"}, {"amount", 480.25}, {"currency", "TZS"}, {"provider_connection_id", "pc-s"}}},
    };
    for (const auto &c : cases) {
        gw.on("POST", c.path, FakeReply::dropped());
        AccountingPaymentAddPage *page = openFor(QString("inv-1"), FakeReply::json(200, {{"data", invoice}}));
        EXPECT_EQ(page->currency(), "TZS") << "the invoice's currency, never a fixed one";
        GatewayPaymentDialog *dialog = paymentForm(page);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->config().currency, "TZS");
        if (c.automatic) {
            dialog->setMode(GatewayPaymentMode::automatic);
            dialog->selectChannel("pc-s");
        }
        dialog->submit();
        ASSERT_TRUE(waitUntil([&] { return dialog->errorText().has_value(); })) << c.name;
        EXPECT_EQ(dialog->errorText().value_or(""), ConnectionFailure::sentence());
        gw.on("POST", c.path, FakeReply::json(201, {{"data", {{"id", "pay-5"}, {"status", "completed"}}}}));
        dialog->submit();
        ASSERT_TRUE(waitUntil([&] { return dialog->currentResult().has_value(); })) << c.name;
        // The lost request, the client's own retry of it, and the press again.
        const QList<RecordedRequest> sent = gw.requests("POST", c.path);
        ASSERT_GE(sent.size(), 2) << c.name;
        for (const RecordedRequest &r : sent) {
            const Json body = r.json();
            for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
                EXPECT_EQ(body.value(it.key(), Json()), it.value()) << c.name << " " << it.key();
            EXPECT_EQ(body.value("idempotency_key", std::string()), dialog->idempotencyKey().toStdString()) << c.name;
        }
        gw.clearRequests();
        delete page;
    }
}

TEST_F(PaymentAddPageTest, APushedPagePopsTrueOnceAPaymentIsRecordedAndFalseWhenGivenUp)
{
    gw.on("GET", kAddInvoicePath, FakeReply::json(200, {{"data", {{"id", "inv-1"}, {"amount_due", 100}}}}));
    gw.on("POST", kAddPayments, FakeReply::json(201, {{"data", {{"id", "pay-5"}}}}));
    const struct {
        const char *name;
        bool record;
        bool answer;
    } cases[] = {{"recorded", true, true}, {"given up", false, false}};
    for (const auto &c : cases) {
        auto popped = pushedOverInvoice();
        AccountingPaymentAddPage *page = openFor(QString("inv-1"), FakeReply::json(200, {{"data", {{"id", "inv-1"}, {"amount_due", 100}}}}));
        GatewayPaymentDialog *dialog = paymentForm(page);
        ASSERT_TRUE(dialog);
        if (c.record) {
            dialog->submit();
            ASSERT_TRUE(waitUntil([&] { return dialog->currentResult().has_value(); }));
            child<QPushButton>(dialog, "paymentClose")->click();
        } else {
            child<QPushButton>(dialog, "paymentCancel")->click();
        }
        ASSERT_TRUE(waitUntil([&] { return popped->has_value(); })) << c.name;
        EXPECT_EQ(**popped, QVariant(c.answer)) << c.name;
        delete page;
    }
}

TEST_F(PaymentAddPageTest, AnExistingPaymentIsFetchedOnceAndLinked)
{
    gw.on("GET", kAddPayments,
          FakeReply::json(200, {{"data", Json::array({{{"id", "p/1"}, {"reference", "RC-7"}, {"amount", 1500}, {"method", "bank_transfer"},
                                                       {"payment_date", "2024-05-01T00:00:00Z"}},
                                                      {{"id", "p2"}, {"amount", 250.5}}})}}));
    const QString linkPath = kAddPayments + "/p%2F1/link-invoice";
    gw.on("PATCH", linkPath, FakeReply::json(422, {{"message", "Payment belongs to another customer"}}));
    gw.on("PATCH", linkPath, FakeReply::json(200, {{"data", {{"id", "p/1"}}}}));
    auto popped = pushedOverInvoice();
    AccountingPaymentAddPage *page = openFor(QString("inv-1"));
    page->chooseMode("existing");
    ASSERT_TRUE(waitUntil([&] { return page->unlinkedPayments().has_value(); }));
    page->chooseMode("new");
    page->chooseMode("existing");
    pumpEvents(20);
    ASSERT_EQ(gw.count("GET", kAddPayments), 1) << "fetched once per visit";
    EXPECT_EQ(gw.requests("GET", kAddPayments).first().query.queryItemValue("unlinked"), "true");
    auto *choice = shown<QComboBox>(page, "paymentChoice");
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->itemText(0), QString::fromUtf8("RC-7 • KES 1,500 • bank_transfer • 2024-05-01"));
    EXPECT_EQ(choice->itemText(1), "KES 250.50");
    EXPECT_FALSE(shown<QPushButton>(page, "paymentLinkButton")->isEnabled()) << "nothing chosen yet";

    page->choosePayment("p/1");
    runTask(page->_linkExistingPayment());
    EXPECT_EQ(page->linkError().value_or(""), "Payment belongs to another customer");
    EXPECT_TRUE(waitUntil([&] { return shown<QLabel>(page, "paymentLinkError") != nullptr; }));
    EXPECT_TRUE(shown<QPushButton>(page, "paymentLinkButton")->isEnabled());
    EXPECT_FALSE(popped->has_value());

    runTask(page->_linkExistingPayment());
    EXPECT_EQ(gw.requests("PATCH", linkPath).last().json(), Json({{"invoice_id", "inv-1"}}));
    ASSERT_TRUE(waitUntil([&] { return popped->has_value(); }));
    EXPECT_EQ(**popped, QVariant(true));
    EXPECT_EQ(snackText(), "Payment linked to invoice");
    delete page;
}

TEST_F(PaymentAddPageTest, WithNoUnlinkedPaymentsThePickerOffersANewOne)
{
    gw.on("GET", kAddPayments, FakeReply::json(500, {{"message", "down"}}));
    AccountingPaymentAddPage *page = openFor(QString("inv-1"));
    page->chooseMode("existing");
    ASSERT_TRUE(waitUntil([&] { return shown(page, "paymentNoUnlinked") != nullptr; }));
    shown<QPushButton>(page, "paymentSwitchToNew")->click();
    EXPECT_TRUE(waitUntil([&] { return page->mode() == "new" && page->findChild<GatewayPaymentDialog *>(); }));
    delete page;
}

TEST_F(PaymentAddPageTest, APaymentIsLabelledByWhatItCarries)
{
    const struct {
        Json payment;
        const char *label;
    } cases[] = {
        {{{"reference", " RC-7 "}, {"amount", 1500}, {"method", "bank_transfer"}, {"payment_date", "2024-05-01T00:00:00Z"}},
         "RC-7 • KES 1,500 • bank_transfer • 2024-05-01"},
        {{{"amount", 250.5}}, "KES 250.50"},
        {{{"amount", "abc"}, {"payment_date", "2024-05-01"}}, "KES 0 • 2024-05-01"},
        {{{"amount", 10}, {"currency", "usd"}}, "USD 10"},
        {{{"amount", 1000}, {"currency", "UGX"}}, "UGX 1,000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AccountingPaymentAddPage::_paymentLabel(c.payment), QString::fromUtf8(c.label)) << c.payment.dump();
}

} // namespace
} // namespace vando::accounting::invtest
