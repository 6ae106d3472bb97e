#include "vando_business/features/erp_accounting/automated_payment_form.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/checkout_launcher.h"

#include <QComboBox>
#include <QLineEdit>
#include <QUrl>

namespace vando::accounting::invtest {
namespace {

const QString kAutoConnections = QStringLiteral("/api/v1/payment-gateway/provider-connections");
const QString kAutoInvoices = QStringLiteral("/api/v1/accounting/invoices");
const QString kAutoInitiate = QStringLiteral("/api/v1/accounting/payments/initiate-gateway");

Json mpesaConnection()
{
    return {{"id", "pc-m"}, {"name", "Safaricom"}, {"provider_code", "mpesa"}, {"status", "active"}, {"is_default", true},
            {"credential_config", {{"shortcode", " "}, {"till_number", "555123"}}}};
}

Json stripeConnection()
{
    return {{"id", "pc-s"}, {"name", "Cards"}, {"provider_code", "stripe"}, {"environment", "test"}};
}

class AutomatedPaymentFormTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        ExternalUrlLauncher::setOpenerForTests([this](const QUrl &url) {
            opened << url.toString();
            return true;
        });
    }
    void TearDown() override
    {
        ExternalUrlLauncher::resetForTests();
        InvoiceTest::TearDown();
    }
    struct Opening {
        Json connections = Json::array({mpesaConnection(), stripeConnection()});
        Json invoices = Json::array();
        std::optional<QString> invoiceId;
        std::optional<QString> amount;
        std::optional<QString> customerId;
        Json configured = nullptr; // the configured invoice as its own request answers it
    };
    AccountingAutomatedPaymentForm *open(const Opening &o)
    {
        gw.on("GET", kAutoConnections, FakeReply::json(200, {{"data", o.connections}}));
        gw.on("GET", kAutoInvoices, FakeReply::json(200, {{"data", o.invoices}}));
        if (o.invoiceId)
            gw.on("GET", kAutoInvoices + "/" + *o.invoiceId,
                  o.configured.is_null() ? FakeReply::json(404, {{"message", "gone"}}) : FakeReply::json(200, {{"data", o.configured}}));
        auto *form = show<AccountingAutomatedPaymentForm>(o.invoiceId, o.amount, o.customerId);
        EXPECT_TRUE(waitUntil([&] { return !form->isLoading(); }));
        // The tenant's currency arrives on its own; a test reads the form once it has.
        const QString tenant = QString::fromStdString(tenantProfile.value("currency", std::string("USD")));
        EXPECT_TRUE(waitUntil([&] { return form->currency() == tenant || form->selectedInvoiceId(); }));
        return form;
    }
    // Submits and answers the request the form sent.
    Json submit(AccountingAutomatedPaymentForm *form)
    {
        const int before = gw.count("POST", kAutoInitiate);
        runTask(form->_submit());
        if (gw.count("POST", kAutoInitiate) == before)
            return nullptr;
        return gw.requests("POST", kAutoInitiate).last().json();
    }
    QStringList opened;
};

TEST_F(AutomatedPaymentFormTest, OnlyLiveConnectionsAreOfferedAndTheDefaultIsChosen)
{
    const struct {
        const char *name;
        Json connections;
        const char *selected; // nullptr: the no-channels card
        const char *method;
    } cases[] = {
        {"inactive only", Json::array({{{"id", "a"}, {"provider_code", "mpesa"}, {"status", "disabled"}}}), nullptr, "mpesa"},
        {"none", Json::array(), nullptr, "mpesa"},
        {"default second", Json::array({stripeConnection(), mpesaConnection()}), "pc-m", "mpesa"},
        {"first without default", Json::array({stripeConnection(), {{"id", "b"}, {"provider_code", "paypal"}, {"status", "LIVE"}}}), "pc-s", "card"},
        {"unknown provider", Json::array({{{"id", "x"}, {"provider_code", "Acme-Pay"}}}), "x", "acme-pay"},
    };
    for (const auto &c : cases) {
        AccountingAutomatedPaymentForm *form = open({.connections = c.connections});
        EXPECT_EQ(form->selectedConnectionId().value_or("<none>"), QString::fromLatin1(c.selected ? c.selected : "<none>")) << c.name;
        EXPECT_EQ(form->method(), c.method) << c.name;
        EXPECT_EQ(shown(form, "automatedNoChannels") != nullptr, c.selected == nullptr) << c.name;
        EXPECT_EQ(shown(form, "automatedFormCard") != nullptr, c.selected != nullptr) << c.name;
        delete form;
    }
}

TEST_F(AutomatedPaymentFormTest, ChannelLabelsAndMethodOptionsFollowTheProvider)
{
    EXPECT_EQ(AccountingAutomatedPaymentForm::_channelLabel(ProviderConnection::fromJson(mpesaConnection())), QStringLiteral("Safaricom · mpesa · • default"));
    EXPECT_EQ(AccountingAutomatedPaymentForm::_channelLabel(ProviderConnection::fromJson(stripeConnection())), QStringLiteral("Cards · stripe · (test)"));
    EXPECT_EQ(AccountingAutomatedPaymentForm::_channelLabel(ProviderConnection::fromJson({{"id", 42}})), QStringLiteral("42"));
    EXPECT_EQ(AccountingAutomatedPaymentForm::_channelLabel(ProviderConnection::fromJson(Json::object())), QStringLiteral("—"));

    AccountingAutomatedPaymentForm *form = open({});
    // M-Pesa: a method choice and the phone/till/paybill picker; cards: neither.
    EXPECT_TRUE(shown(form, "automatedMethod"));
    EXPECT_TRUE(shown(form, "automatedTargetPicker"));
    form->selectConnection("pc-s");
    EXPECT_FALSE(shown(form, "automatedMethod"));
    EXPECT_FALSE(shown(form, "automatedTargetPicker"));
    EXPECT_EQ(form->method(), "card");
    for (const char *phone : {"+254 712 345 678", "00254712345678", " 254-712-345-678 "})
        EXPECT_EQ(AccountingAutomatedPaymentForm::_normalizePhoneForGateway(phone), "254712345678") << phone;
}

TEST_F(AutomatedPaymentFormTest, TheRequestCarriesWhatTheProviderNeeds)
{
    const Json invoice42{{"id", "inv-42"}, {"invoice_number", "INV-0042"}, {"total_amount", 1500}, {"amount_paid", 0}, {"currency", "UGX"},
                         {"customer_id", "kw-tr-ZZ-913"}};
    gw.on("POST", kAutoInitiate, FakeReply::json(201, {{"data", {{"id", "pay-9"}, {"status", "paid"}}}}));
    const struct {
        const char *name;
        QString connection;
        MpesaTarget target;
        std::optional<QString> invoice;
        QString payer;
        QString amount;
        Json expected; // keys that must be there with these values
        QStringList absent;
    } cases[] = {
        {"phone prompt", "pc-m", MpesaTarget::phone, std::nullopt, "+254712345678", "250.5",
         {{"provider_connection_id", "pc-m"}, {"context", "accounting"}, {"payment_method", "mpesa"}, {"amount", 250.5}, {"currency", "KES"},
          {"payer_phone", "254712345678"}, {"payer_method", "phone"}},
         {"payer_email", "payer_account_reference", "invoice_id"}},
        {"till", "pc-m", MpesaTarget::till, std::nullopt, "", "100",
         {{"payer_method", "till"}, {"amount", 100}}, {"payer_phone", "payer_account_reference"}},
        {"paybill of an invoice", "pc-m", MpesaTarget::paybill, QString("inv-42"), "", "1500",
         {{"payer_method", "paybill"}, {"payer_account_reference", "INV-0042"}, {"invoice_id", "inv-42"}, {"currency", "UGX"},
          {"customer_id", "kw-tr-ZZ-913"}},
         {"payer_phone"}},
        {"card", "pc-s", MpesaTarget::phone, std::nullopt, "payer@example.com", "10",
         {{"payment_method", "card"}, {"payer_email", "payer@example.com"}}, {"payer_method", "payer_phone"}},
    };
    for (const auto &c : cases) {
        AccountingAutomatedPaymentForm *form = open({.invoices = Json::array({invoice42})});
        form->selectConnection(c.connection);
        form->setTarget(c.target);
        if (c.invoice)
            form->selectInvoice(c.invoice);
        form->setAmountText(c.amount);
        form->setPayerText(c.payer);
        const Json body = submit(form);
        ASSERT_TRUE(body.is_object()) << c.name << " " << form->errorText().value_or("").toStdString();
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(body.value(it.key(), Json()), it.value()) << c.name << " " << it.key();
        for (const QString &key : c.absent)
            EXPECT_FALSE(body.contains(key.toStdString())) << c.name << " " << key.toStdString();
        EXPECT_EQ(body.value("idempotency_key", std::string()), form->idempotencyKey().toStdString()) << c.name;
        EXPECT_FALSE(form->idempotencyKey().isEmpty());
        delete form;
    }
}

TEST_F(AutomatedPaymentFormTest, ThePaybillReferenceFallsBackToTheCustomerThenTheClock)
{
    AccountingAutomatedPaymentForm *form = open({.customerId = QString("kw-tr-ZZ-913")});
    EXPECT_EQ(form->_paybillAccountReference(), "ARRZZ913");
    delete form;
    form = open({.customerId = QString("ab-1")});
    EXPECT_EQ(form->_paybillAccountReference(), "ARAB1");
    delete form;

    gw.on("POST", kAutoInitiate, FakeReply::json(201, {{"data", {{"id", "pay-9"}, {"status", "pending"}}}}));
    form = open({});
    form->setTarget(MpesaTarget::paybill);
    form->setAmountText("10");
    const Json body = submit(form);
    const QString reference = QString::fromStdString(body.value("payer_account_reference", std::string()));
    EXPECT_TRUE(reference.startsWith("AR") && reference.mid(2).toLongLong() < 100000000) << reference.toStdString();
    // The till instructions show the first short code that is not blank.
    delete form;
    form = open({});
    form->setTarget(MpesaTarget::till);
    pumpEvents(10);
    EXPECT_TRUE(shown(form, "automatedInstructions"));
    delete form;
}

TEST_F(AutomatedPaymentFormTest, BadInputIsSaidAndNothingIsSent)
{
    const struct {
        const char *name;
        QString connection;
        QString amount;
        QString payer;
        const char *error;
    } cases[] = {
        {"no amount", "pc-s", "", "", "Amount must be greater than zero."},
        {"zero", "pc-s", "0.00", "", "Amount must be greater than zero."},
        {"not a number", "pc-s", "1.2.3", "", "Amount must be greater than zero."},
        {"past the shilling's cents", "pc-s", "10.005", "", "Amount \"10.005\" has more than 2 decimals."},
        {"no payer phone", "pc-m", "10", "", "Payer M-PESA number is required for this channel."},
        {"a payer phone of another country", "pc-m", "10", "+447700900123", "Use international format e.g. 254712345678"},
        {"a payer e-mail that is none", "pc-s", "10", "not-an-email", "Enter a valid email address"},
    };
    for (const auto &c : cases) {
        AccountingAutomatedPaymentForm *form = open({});
        form->selectConnection(c.connection);
        form->setAmountText(c.amount);
        form->setPayerText(c.payer);
        EXPECT_TRUE(submit(form).is_null()) << c.name;
        EXPECT_EQ(form->errorText().value_or(""), QString::fromUtf8(c.error)) << c.name;
        auto *error = shown<QLabel>(form, "automatedError");
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->text(), QString::fromUtf8(c.error));
        EXPECT_EQ(form->amountText(), c.amount) << "what was typed stays";
        delete form;
    }
}

TEST_F(AutomatedPaymentFormTest, AResendAfterALostAnswerRepeatsTheKeyAndNewInputsGetANewOne)
{
    AccountingAutomatedPaymentForm *form = open({});
    form->selectConnection("pc-s");
    form->setAmountText("120");
    gw.on("POST", kAutoInitiate, FakeReply::dropped());
    submit(form);
    EXPECT_EQ(form->errorText().value_or(""), ConnectionFailure::sentence());
    EXPECT_FALSE(form->isBusy());
    const QString first = form->idempotencyKey();
    // The same form sent again: the same collection to the server.
    submit(form);
    EXPECT_EQ(form->idempotencyKey(), first);
    const int sameInputs = gw.count("POST", kAutoInitiate);
    // Another amount is another collection.
    form->setAmountText("121");
    submit(form);
    EXPECT_NE(form->idempotencyKey(), first);
    // Every request before the change (the client's own retry of a lost one included) carried
    // the first key; those after it the second.
    const QList<RecordedRequest> sent = gw.requests("POST", kAutoInitiate);
    ASSERT_GT(sent.size(), sameInputs);
    ASSERT_GE(sameInputs, 2);
    for (int i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i].json()["idempotency_key"], (i < sameInputs ? first : form->idempotencyKey()).toStdString()) << i;

    // A refusal shows the server's words.
    gw.on("POST", kAutoInitiate, FakeReply::json(422, {{"message", "Channel suspended"}}));
    submit(form);
    EXPECT_EQ(form->errorText().value_or(""), "Channel suspended");
    EXPECT_FALSE(form->paymentId());
    delete form;
}

TEST_F(AutomatedPaymentFormTest, TheCurrencyIsTheInvoicesElseTheTenantsNeverAFixedOne)
{
    const Json paidUp{{"id", "inv-1"}, {"invoice_number", "INV-1"}, {"total_amount", 500}, {"amount_paid", 500}, {"amount_due", 0}};
    const Json open1{{"id", "inv-2"}, {"invoice_number", "INV-2"}, {"total_amount", 800}, {"amount_paid", 300}, {"currency", "TZS"},
                     {"customer_id", "cus-7"}};
    setCurrency("RWF");
    AccountingAutomatedPaymentForm *form = open({.invoices = Json::array({paidUp, open1})});
    EXPECT_TRUE(waitUntil([&] { return form->currency() == "RWF"; }));
    auto *invoices = child<QComboBox>(form, "automatedInvoice");
    ASSERT_EQ(invoices->count(), 2) << "a paid-up invoice is not offered";
    EXPECT_EQ(invoices->itemText(1), QString::fromUtf8("INV-2 — due TZS 500"));
    form->selectInvoice(QString("inv-2"));
    EXPECT_EQ(form->currency(), "TZS");
    EXPECT_EQ(form->amountText(), "800.00");
    EXPECT_EQ(form->customerId().value_or(""), "cus-7");
    delete form;

    // A configured invoice that is fully paid is neither offered nor chosen; a configured amount wins.
    form = open({.invoices = Json::array({open1}), .invoiceId = QString("inv-1"), .configured = paidUp});
    EXPECT_FALSE(form->selectedInvoiceId());
    delete form;
    form = open({.invoices = Json::array(), .invoiceId = QString("inv-2"), .amount = QString("75"), .configured = open1});
    EXPECT_EQ(form->selectedInvoiceId().value_or(""), "inv-2");
    EXPECT_EQ(form->amountText(), "75");
    EXPECT_EQ(form->currency(), "TZS");
    delete form;
}

// What the form sees while it follows a receipt: each poll answers the next status.
TEST_F(AutomatedPaymentFormTest, CollectionOutcomes)
{
    const struct {
        const char *name;
        QStringList statuses; // answered in turn by the polls; the last keeps answering
        const char *outcome;  // the pending card's state when polling ends
        int requests;         // polls sent in all (at least, where an answer ends it: ticks go on while one is on its way)
        bool closeEarly;
    } cases[] = {
        {"paid", {"pending", "paid"}, "success", 2, false},
        {"failed", {"pending", "pending", "FAILED"}, "failure", 3, false},
        // Ticks at 4, 8, ... 296 s ask; the tick of 300 s ends polling without a request.
        {"300 s without an answer", {"pending"}, "pending", 74, false},
        {"page closed", {"pending"}, "", 0, true},
    };
    for (const auto &c : cases) {
        gw.reset();
        setGatewayHandler({});
        gw.on("GET", kAutoConnections, FakeReply::json(200, {{"data", Json::array({stripeConnection()})}}));
        gw.on("GET", kAutoInvoices, FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("POST", kAutoInitiate,
              FakeReply::json(201, {{"data", {{"id", "pay/9"}, {"status", "PENDING"}}}, {"gateway", {{"checkout_url", "https://pay.example/c/1"}}}}));
        int polls = 0;
        QStringList kinds;
        setGatewayHandler([&](const RecordedRequest &r) -> std::optional<FakeReply> {
            if (!r.path.startsWith("/api/v1/accounting/payments/pay%2F9"))
                return std::nullopt;
            kinds << (r.method == "POST" ? "refresh" : "get");
            const QString status = c.statuses.value(std::min<int>(polls++, int(c.statuses.size()) - 1));
            return FakeReply::json(200, {{"data", {{"id", "pay/9"}, {"status", status}}}});
        });
        AccountingAutomatedPaymentForm *form = open({.connections = Json::array({stripeConnection()})});
        form->setPollIntervalForTests(2);
        form->setAmountText("50");
        runTask(form->_submit());
        ASSERT_EQ(form->paymentId().value_or(""), "pay/9") << c.name;
        EXPECT_EQ(opened, QStringList{"https://pay.example/c/1"}) << c.name;
        opened.clear();
        if (c.closeEarly) {
            delete form;
            pumpEvents(60);
            EXPECT_EQ(polls, 0) << "no poll outlives the form";
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return !form->isPolling(); }, 30000)) << c.name;
        EXPECT_TRUE(waitUntil([&] { return polls >= c.requests; })) << c.name << " " << polls;
        const int sentThen = polls;
        pumpEvents(30);
        EXPECT_EQ(polls, sentThen) << c.name << ": nothing is asked once polling ended";
        if (QLatin1String(c.outcome) == QLatin1String("pending")) {
            EXPECT_EQ(polls, c.requests) << c.name;
        }
        auto *card = child<QWidget>(form, "automatedPendingCard");
        EXPECT_EQ(card->property("outcome").toString(), QString::fromLatin1(c.outcome)) << c.name;
        // Every third tick of the form's life asks the provider (the requests of quick ticks may
        // overtake each other on the way, so they are counted rather than lined up).
        EXPECT_EQ(kinds.count("refresh"), polls / 3) << c.name;
        EXPECT_EQ(kinds.count("get"), polls - polls / 3) << c.name;
        EXPECT_EQ(shown(form, "automatedAskProvider") != nullptr, QLatin1String(c.outcome) == QLatin1String("pending")) << c.name;
        EXPECT_TRUE(shown(form, "automatedOpenPayment")) << c.name;
        delete form;
    }
}

TEST_F(AutomatedPaymentFormTest, AskingTheProviderSaysWhatTheGatewayAnswered)
{
    gw.on("POST", kAutoInitiate, FakeReply::json(201, {{"data", {{"id", "pay-1"}, {"status", "pending"}}}}));
    gw.on("POST", "/api/v1/accounting/payments/pay-1/refresh-gateway-status",
          FakeReply::json(200, {{"data", {{"status", "pending"}}}, {"gateway", {{"queried_status", "TIMEOUT"}}}}));
    gw.on("GET", "/api/v1/accounting/payments/pay-1", FakeReply::json(200, {{"data", {{"status", "pending"}}}}));
    AccountingAutomatedPaymentForm *form = open({.connections = Json::array({stripeConnection()})});
    form->setAmountText("50");
    runTask(form->_submit());
    runTask(form->_pokeGateway());
    EXPECT_EQ(snackText(), "Gateway says: TIMEOUT");
    EXPECT_FALSE(form->isBusy());
    EXPECT_TRUE(form->isPolling()) << "asking neither stops nor restarts the polling";
    delete form;
}

} // namespace
} // namespace vando::accounting::invtest
