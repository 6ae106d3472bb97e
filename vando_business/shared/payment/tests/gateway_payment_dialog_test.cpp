#include "vando_core/tests/core_fixture.h"

#include "vando_business/shared/payment/gateway_payment_dialog.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/checkout_launcher.h"
#include "vando_l10n/src/locale_controller.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <stdexcept>

namespace vando::paymenttest {

using test::FakeGateway;
using test::FakeReply;
using test::runTask;
using test::waitUntil;

// The caller's two operations as a payment screen writes them, against the fake gateway.
GatewayPaymentResult resultFrom(const Json &body)
{
    GatewayPaymentResult result{.status = json::text(body, "status")};
    result.id = json::optText(body, "id");
    result.checkoutUrl = json::optText(body, "checkout_url");
    result.message = json::optText(body, "message");
    return result;
}

QCoro::Task<GatewayPaymentResult> postIntent(GatewayPaymentRequest request)
{
    const Json body{{"idempotency_key", request.idempotencyKey},
                    {"mode", request.mode == GatewayPaymentMode::manual ? "manual" : "automatic"},
                    {"method", request.method.value_or(QString())},
                    {"provider_connection_id", request.providerConnectionId ? Json(*request.providerConnectionId) : Json()},
                    {"amount", request.amount},
                    {"currency", request.currency.value_or(QString())},
                    {"payer_email", request.payerEmail.value_or(QString())},
                    {"beneficiary_account", request.beneficiaryAccount.value_or(QString())}};
    const QString path = QStringLiteral("/payments/intents");
    QCoro::Task<ApiResponse> call = ApiClient::instance().post(path, body);
    const ApiResponse response = co_await std::move(call);
    if (!response.isSuccess())
        throw std::runtime_error(response.message().toStdString());
    co_return resultFrom(response.body());
}

QCoro::Task<std::optional<GatewayPaymentResult>> getIntent(QString id)
{
    const QString path = QStringLiteral("/payments/intents/") + id;
    QCoro::Task<ApiResponse> call = ApiClient::instance().get(path);
    const ApiResponse response = co_await std::move(call);
    if (!response.isSuccess())
        co_return std::nullopt;
    co_return resultFrom(response.body());
}

const QString kIntents = QStringLiteral("/api/v1/payments/intents");
const QString kIntent = QStringLiteral("/api/v1/payments/intents/pi-1");

class PaymentDialogTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        window.resize(900, 700);
    }
    void TearDown() override
    {
        ExternalUrlLauncher::resetForTests();
        CoreTest::TearDown();
    }

    std::unique_ptr<GatewayPaymentDialog> open(GatewayPaymentDialogConfig config)
    {
        if (!config.onSubmit)
            config.onSubmit = [](GatewayPaymentRequest r) { return postIntent(std::move(r)); };
        if (!config.onCheckStatus)
            config.onCheckStatus = [](QString id) { return getIntent(std::move(id)); };
        auto dialog = std::make_unique<GatewayPaymentDialog>(std::move(config), &window);
        dialog->setPollIntervalForTests(5);
        dialog->show();
        return dialog;
    }
    static GatewayPaymentDialogConfig receive(double amount = 1500.5)
    {
        return {.direction = GatewayPaymentDirection::receive, .amount = amount, .currency = "KES",
                .channels = {{"c-mpesa", "Till 1", "mpesa"}, {"c-paystack", "Cards", "PayStack"}}};
    }
    template <typename T = QWidget>
    static T *child(QWidget *dialog, const char *name)
    {
        return dialog->findChild<T *>(QString::fromLatin1(name));
    }
    static void type(QWidget *dialog, const char *name, const QString &text)
    {
        child<QLineEdit>(dialog, name)->setText(text);
    }
    static void press(QWidget *dialog, const char *name) { child<QPushButton>(dialog, name)->click(); }

    QWidget window;
    FakeGateway gw;
};

TEST_F(PaymentDialogTest, StatusSetsAndAutomaticMethodFollowTheProviderCode)
{
    struct StatusCase {
        const char *status;
        bool success, pending, failure;
    } statuses[] = {
        {"completed", true, false, false}, {"PAID", true, false, false},      {"Settled", true, false, false},
        {"Pending", false, true, false},   {"approval_pending", false, true, false},
        {"requires_action", false, true, false}, {"canceled", false, false, true},
        {"EXPIRED", false, false, true},   {"on_hold", false, false, false},  {"", false, false, false},
    };
    for (const StatusCase &c : statuses) {
        const GatewayPaymentResult r{.status = c.status};
        EXPECT_EQ(r.isSuccess(), c.success) << c.status;
        EXPECT_EQ(r.isPending(), c.pending) << c.status;
        EXPECT_EQ(r.isFailure(), c.failure) << c.status;
    }
    struct MethodCase {
        const char *provider;
        const char *method;
    } methods[] = {
        {"", "other"},          {"Vando-Managed-Mpesa", "vando-managed"}, {"M-PESA", "mpesa_stk"},
        {"daraja_mpesa", "mpesa_stk"}, {"stripe", "card"}, {"visa_card", "card"},
        {"equity-bank", "bank_transfer"}, {"PesaPal", "pesapal"}, {"flutterwave", "flutterwave"},
        {"paystack", "other"},
    };
    for (const MethodCase &c : methods)
        EXPECT_EQ(gatewayMethodForProvider(c.provider), QString::fromLatin1(c.method)) << c.provider;
    EXPECT_EQ((GatewayPaymentChannel{"c", "  ", "mpesa"}.displayLabel()), u"mpesa");
    EXPECT_EQ((GatewayPaymentChannel{"c", "Till", " stripe "}.displayLabel()), u"Till - stripe");
}

TEST_F(PaymentDialogTest, PendingPaymentIsPolledUntilItSucceedsAndCloseGivesTheLatestResult)
{
    gw.on("POST", kIntents, FakeReply::json(201, {{"status", "pending"}, {"id", "pi-1"}}));
    gw.on("GET", kIntent, FakeReply::json(200, {{"status", "processing"}, {"id", "pi-1"}}));
    gw.on("GET", kIntent, FakeReply::json(200, {{"status", "Succeeded"}, {"id", "pi-1"}, {"message", "Paid in full"}}));
    auto dialog = open(receive());
    EXPECT_EQ(child<QLineEdit>(dialog.get(), "paymentAmount")->text(), u"1,500.50");
    type(dialog.get(), "paymentAmount", "1,500.50");
    type(dialog.get(), "paymentPayerEmail", "  payer@example.com ");
    dialog->setMode(GatewayPaymentMode::automatic);
    EXPECT_EQ(child<QPushButton>(dialog.get(), "paymentPrimary")->text(), u"Initiate payment");
    press(dialog.get(), "paymentPrimary");

    ASSERT_TRUE(waitUntil([&] { return dialog->currentResult() && dialog->currentResult()->isSuccess(); }));
    const Json sent = gw.requests("POST", kIntents).first().json();
    EXPECT_EQ(sent["amount"], 1500.5);
    EXPECT_EQ(sent["method"], "mpesa_stk");
    EXPECT_EQ(sent["provider_connection_id"], "c-mpesa");
    EXPECT_EQ(sent["payer_email"], "payer@example.com");
    EXPECT_TRUE(QString::fromStdString(sent["idempotency_key"].get<std::string>()).startsWith("payment-"));
    EXPECT_EQ(gw.count("GET", kIntent), 2);
    EXPECT_EQ(dialog->statusChecks(), 2);
    test::pumpEvents(40);
    EXPECT_EQ(gw.count("GET", kIntent), 2) << "a succeeded payment is not polled again";
    EXPECT_FALSE(dialog->isPolling());
    EXPECT_EQ(child<QLabel>(dialog.get(), "paymentStatus")->text(), u"Succeeded");
    EXPECT_EQ(child<QLabel>(dialog.get(), "paymentMessage")->text(), u"Paid in full");
    EXPECT_TRUE(child<QLabel>(dialog.get(), "paymentStatusIcon")->property("success").toBool());

    press(dialog.get(), "paymentClose");
    ASSERT_TRUE(dialog->answer());
    EXPECT_EQ(dialog->answer()->status, u"Succeeded");
}

TEST_F(PaymentDialogTest, FailedStatusEndsPollingAndUnknownStatusIsPolledOn)
{
    gw.on("POST", kIntents, FakeReply::json(201, {{"status", "initiated"}, {"id", "pi-1"}}));
    gw.on("GET", kIntent, FakeReply::json(200, {{"status", "on_hold"}, {"id", "pi-1"}}));
    gw.on("GET", kIntent, FakeReply::json(200, {{"status", "declined"}, {"message", "Insufficient funds"}}));
    auto dialog = open(receive());
    press(dialog.get(), "paymentPrimary");
    ASSERT_TRUE(waitUntil([&] { return dialog->currentResult() && dialog->currentResult()->isFailure(); }));
    test::pumpEvents(40);
    EXPECT_EQ(gw.count("GET", kIntent), 2);
    EXPECT_EQ(child<QLabel>(dialog.get(), "paymentStatus")->text(), u"declined");
    EXPECT_FALSE(child<QLabel>(dialog.get(), "paymentStatusIcon")->property("success").toBool());
    EXPECT_EQ(child<QLabel>(dialog.get(), "paymentMessage")->text(), u"Insufficient funds");
}

TEST_F(PaymentDialogTest, PollingGivesUpQuietlyAfterSeventyFiveChecks)
{
    gw.on("POST", kIntents, FakeReply::json(201, {{"status", "pending"}, {"id", "pi-1"}}));
    gw.on("GET", kIntent, FakeReply::json(200, {{"status", "pending"}, {"id", "pi-1"}}));
    auto dialog = open(receive());
    dialog->setPollIntervalForTests(1);
    press(dialog.get(), "paymentPrimary");
    ASSERT_TRUE(waitUntil([&] { return dialog->statusChecks() == 75 && !dialog->isPolling(); }));
    test::pumpEvents(50);
    EXPECT_EQ(gw.count("GET", kIntent), 75);
    EXPECT_EQ(dialog->statusChecks(), 75);
    EXPECT_TRUE(dialog->errorText() == std::nullopt);
    EXPECT_EQ(child<QLabel>(dialog.get(), "paymentWaiting")->text(), u"Waiting for confirmation...");
    EXPECT_TRUE(child<QPushButton>(dialog.get(), "paymentClose")->isVisible());
}

TEST_F(PaymentDialogTest, RetryAfterAFailureRepeatsTheKeyAndNoFailureLeavesTheDialogBusy)
{
    gw.on("POST", kIntents, FakeReply::json(422, {{"message", "Gateway rejected the request"}}));
    // Qt sends a request again once when a kept-alive connection drops; both tries are dropped.
    gw.on("POST", kIntents, FakeReply::dropped());
    gw.on("POST", kIntents, FakeReply::dropped());
    gw.on("POST", kIntents, FakeReply::json(201, {{"status", "completed"}, {"id", "pay-9"}}));
    auto dialog = open(receive());
    type(dialog.get(), "paymentPayerName", "Amina");

    press(dialog.get(), "paymentPrimary");
    ASSERT_TRUE(waitUntil([&] { return !dialog->isBusy(); }));
    EXPECT_EQ(dialog->errorText(), u"Gateway rejected the request");
    EXPECT_TRUE(child<QPushButton>(dialog.get(), "paymentPrimary")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(dialog.get(), "paymentCancel")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(dialog.get(), "paymentPayerName")->text(), u"Amina");

    // A transport failure: the connection sentence, and the buttons come back.
    press(dialog.get(), "paymentPrimary");
    ASSERT_TRUE(waitUntil([&] { return !dialog->isBusy(); }));
    EXPECT_EQ(dialog->errorText(), ConnectionFailure::sentence());
    EXPECT_TRUE(child<QPushButton>(dialog.get(), "paymentPrimary")->isEnabled());
    if (gw.count("POST", kIntents) == 2)
        gw.on("POST", kIntents, FakeReply::json(201, {{"status", "completed"}, {"id", "pay-9"}}));

    press(dialog.get(), "paymentPrimary");
    ASSERT_TRUE(waitUntil([&] { return dialog->currentResult().has_value(); }));
    const auto posts = gw.requests("POST", kIntents);
    ASSERT_GE(posts.size(), 3);
    for (const auto &post : posts)
        EXPECT_EQ(post.json()["idempotency_key"], dialog->idempotencyKey().toStdString());
    // A completed first answer starts no polling.
    test::pumpEvents(30);
    EXPECT_EQ(gw.count("GET", "/api/v1/payments/intents/*"), 0);

    auto second = open(receive());
    EXPECT_NE(second->idempotencyKey(), dialog->idempotencyKey());
}

TEST_F(PaymentDialogTest, SecondPressWhileSubmittingSendsNothingMore)
{
    gw.on("POST", kIntents, FakeReply::json(201, {{"status", "completed"}, {"id", "pay-1"}}).after(150));
    auto dialog = open(receive());
    press(dialog.get(), "paymentPrimary");
    EXPECT_TRUE(dialog->isBusy());
    EXPECT_FALSE(child<QPushButton>(dialog.get(), "paymentPrimary")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(dialog.get(), "paymentPrimary")->text().isEmpty());
    dialog->submit();
    dialog->submit();
    ASSERT_TRUE(waitUntil([&] { return dialog->currentResult().has_value(); }));
    dialog->submit();
    test::pumpEvents(50);
    EXPECT_EQ(gw.count("POST", kIntents), 1);
}

TEST_F(PaymentDialogTest, ClosingWhilePollingStopsTheTimerAndDropsTheOutstandingAnswer)
{
    gw.on("POST", kIntents, FakeReply::json(201, {{"status", "pending"}, {"id", "pi-1"}}));
    gw.on("GET", kIntent, FakeReply::json(200, {{"status", "completed"}, {"id", "pi-1"}}).after(100));
    auto dialog = open(receive());
    press(dialog.get(), "paymentPrimary");
    ASSERT_TRUE(gw.waitForRequests(2));
    dialog->reject();
    EXPECT_TRUE(dialog->isClosed());
    test::pumpEvents(250);
    EXPECT_EQ(gw.count("GET", kIntent), 1);
    EXPECT_EQ(dialog->currentResult()->status, u"pending") << "an answer after closing changes nothing";
    EXPECT_FALSE(dialog->answer());

    // Closed while the submit is outstanding: its answer is dropped and no polling starts.
    gw.reset();
    gw.on("POST", kIntents, FakeReply::json(201, {{"status", "pending"}, {"id", "pi-1"}}).after(100));
    auto submitting = open(receive());
    press(submitting.get(), "paymentPrimary");
    ASSERT_TRUE(gw.waitForRequests(1));
    submitting->reject();
    test::pumpEvents(250);
    EXPECT_FALSE(submitting->currentResult().has_value());
    EXPECT_EQ(gw.count("GET", kIntent), 0);

    // Closed while waiting between checks: no further check goes out.
    gw.reset();
    gw.on("POST", kIntents, FakeReply::json(201, {{"status", "pending"}, {"id", "pi-1"}}));
    auto waiting = open(receive());
    waiting->setPollIntervalForTests(100);
    press(waiting.get(), "paymentPrimary");
    ASSERT_TRUE(waitUntil([&] { return waiting->isPolling(); }));
    waiting->reject();
    EXPECT_FALSE(waiting->isPolling());
    test::pumpEvents(200);
    EXPECT_EQ(gw.count("GET", kIntent), 0);
}

TEST_F(PaymentDialogTest, InputChecksRefuseOneProblemAtATimeAndSendNothing)
{
    struct Case {
        const char *name;
        GatewayPaymentDirection direction;
        bool automatic;
        bool withChannels;
        const char *amount;
        const char *email;
        const char *provider;
        const char *expected; // empty: the request goes out
    } cases[] = {
        {"zero", GatewayPaymentDirection::receive, false, true, "0", "", "mpesa", "Enter a valid amount."},
        {"negative", GatewayPaymentDirection::receive, false, true, "-5", "", "mpesa", "Enter a valid amount."},
        {"not a number", GatewayPaymentDirection::receive, false, true, "abc", "", "mpesa", "Enter a valid amount."},
        {"no channel", GatewayPaymentDirection::receive, true, false, "10", "", "", "Select a configured payment channel."},
        {"paystack without e-mail", GatewayPaymentDirection::receive, true, true, "10", "", "PAYSTACK",
         "Enter a valid payer email for this payment provider."},
        {"managed with bad e-mail", GatewayPaymentDirection::receive, true, true, "10", "a@b", "vando-managed",
         "Enter a valid payer email for this payment provider."},
        {"paystack payout ignores e-mail", GatewayPaymentDirection::payout, true, true, "10", "", "paystack",
         "Enter the beneficiary account or phone."},
        {"manual payout needs an account", GatewayPaymentDirection::payout, false, true, "10", "", "", 
         "Enter the beneficiary account or phone."},
        {"paystack with e-mail", GatewayPaymentDirection::receive, true, true, "10", "a@b.co", "paystack", ""},
    };
    gw.on("POST", kIntents, FakeReply::json(201, {{"status", "completed"}}));
    for (const Case &c : cases) {
        gw.clearRequests();
        GatewayPaymentDialogConfig config = receive();
        config.direction = c.direction;
        config.channels.clear();
        if (c.withChannels)
            config.channels = {{"c1", "Main", c.provider}};
        auto dialog = open(config);
        type(dialog.get(), "paymentAmount", c.amount);
        type(dialog.get(), "paymentPayerEmail", c.email);
        if (c.automatic)
            dialog->setMode(GatewayPaymentMode::automatic);
        press(dialog.get(), "paymentPrimary");
        if (*c.expected) {
            EXPECT_EQ(dialog->errorText(), QString::fromUtf8(c.expected)) << c.name;
            EXPECT_EQ(child<QLabel>(dialog.get(), "paymentError")->text(), QString::fromUtf8(c.expected)) << c.name;
            EXPECT_FALSE(dialog->isBusy()) << c.name;
            test::pumpEvents(20);
            EXPECT_EQ(gw.requests().size(), 0) << c.name;
        } else {
            ASSERT_TRUE(waitUntil([&] { return dialog->currentResult().has_value(); })) << c.name;
            EXPECT_EQ(dialog->errorText(), std::nullopt) << c.name;
        }
    }
}

TEST_F(PaymentDialogTest, RequestCarriesEveryInputAndTheFirstChannelInManualMode)
{
    GatewayPaymentDialogConfig config = receive(250);
    config.direction = GatewayPaymentDirection::payout;
    config.payerName = "Hidden payer";
    config.beneficiaryName = "Juma";
    config.beneficiaryAccount = " 254700000001 ";
    auto dialog = open(config);
    EXPECT_FALSE(child(dialog.get(), "paymentPayerName")->isVisible());
    EXPECT_TRUE(child(dialog.get(), "paymentBeneficiaryAccount")->isVisible());
    EXPECT_EQ(child<QLabel>(dialog.get(), "paymentTitle")->text(), u"Make payment");
    dialog->selectManualMethod("cheque");
    type(dialog.get(), "paymentReference", "  CHQ-7 ");
    const GatewayPaymentRequest r = dialog->buildRequest();
    EXPECT_EQ(r.mode, GatewayPaymentMode::manual);
    EXPECT_EQ(r.direction, GatewayPaymentDirection::payout);
    EXPECT_EQ(r.method, u"cheque");
    EXPECT_EQ(r.providerConnectionId, u"c-mpesa");
    EXPECT_EQ(r.amount, 250);
    EXPECT_EQ(r.currency, u"KES");
    EXPECT_EQ(r.payerName, u"Hidden payer");
    EXPECT_EQ(r.beneficiaryAccount, u"254700000001");
    EXPECT_EQ(r.reference, u"CHQ-7");

    // Without channels a manual request names none; without automatic only "Manual" is offered.
    config = receive();
    config.channels.clear();
    config.allowAutomatic = false;
    auto manualOnly = open(config);
    EXPECT_EQ(manualOnly->buildRequest().providerConnectionId, std::nullopt);
    EXPECT_FALSE(child<QToolButton>(manualOnly.get(), "paymentModeAutomatic")->isVisible());
    EXPECT_EQ(child<QComboBox>(manualOnly.get(), "paymentModeCombo")->count(), 1);
    manualOnly->setMode(GatewayPaymentMode::automatic);
    EXPECT_EQ(manualOnly->buildRequest().mode, GatewayPaymentMode::manual);
}

TEST_F(PaymentDialogTest, PendingResultsShowTheirWaitingTextAndOnlyPollWithAnId)
{
    struct Case {
        const char *status;
        const char *waiting;
    } cases[] = {{"Pending", "Waiting for confirmation..."}, {"approval_pending", "Submitted for approval"}};
    for (const Case &c : cases) {
        gw.reset();
        gw.on("POST", kIntents, FakeReply::json(201, {{"status", c.status}, {"message", "Checker notified"}}));
        auto dialog = open(receive());
        press(dialog.get(), "paymentPrimary");
        ASSERT_TRUE(waitUntil([&] { return dialog->currentResult().has_value(); }));
        EXPECT_EQ(child<QLabel>(dialog.get(), "paymentWaiting")->text(), QString::fromLatin1(c.waiting));
        EXPECT_TRUE(child(dialog.get(), "paymentPendingSpinner")->isVisible());
        EXPECT_FALSE(dialog->isPolling()) << "a result without an id is not polled";
    }
}

TEST_F(PaymentDialogTest, CheckoutLinkThatCannotOpenIsCopied)
{
    gw.on("POST", kIntents,
          FakeReply::json(201, {{"status", "pending"}, {"checkout_url", "https://pay.example/c/42"}}));
    QStringList opened;
    ExternalUrlLauncher::setOpenerForTests([&](const QUrl &url) {
        opened << url.toString();
        return false;
    });
    QApplication::clipboard()->clear();
    auto dialog = open(receive());
    press(dialog.get(), "paymentPrimary");
    ASSERT_TRUE(waitUntil([&] { return dialog->currentResult().has_value(); }));
    EXPECT_EQ(child<QLabel>(dialog.get(), "paymentLink")->text(), u"https://pay.example/c/42");
    press(dialog.get(), "paymentOpenLink");
    ASSERT_TRUE(waitUntil([&] { return QApplication::clipboard()->text() == u"https://pay.example/c/42"; }));
    EXPECT_EQ(opened, QStringList{"https://pay.example/c/42"});
}

TEST_F(PaymentDialogTest, TextsFollowTheLanguage)
{
    LocaleController locale;
    AppServices::put(&locale);
    auto dialog = open(receive());
    struct Case {
        const char *tag;
        const char *title, *primary, *amount, *manual, *cash, *error;
    } cases[] = {
        {"fr", "Recevoir un paiement", "Enregistrer le paiement", "Montant (KES)", "Manuel", "Espèces",
         "Saisissez un montant valide."},
        {"sw", "Pokea malipo", "Rekodi malipo", "Kiasi (KES)", "Mkononi", "Fedha Taslimu", "Weka kiasi halali."},
        {"en", "Receive payment", "Record payment", "Amount (KES)", "Manual", "Cash", "Enter a valid amount."},
    };
    type(dialog.get(), "paymentPayerName", "kept");
    for (const Case &c : cases) {
        runTask(locale.setLocale(c.tag));
        // The dialog hears of the language on a later turn of the event loop.
        EXPECT_TRUE(waitUntil([&] {
            return child<QLabel>(dialog.get(), "paymentTitle")->text() == QString::fromUtf8(c.title)
                   && child<QPushButton>(dialog.get(), "paymentPrimary")->text() == QString::fromUtf8(c.primary);
        })) << c.tag;
        EXPECT_EQ(child<QLabel>(dialog.get(), "paymentTitle")->text(), QString::fromUtf8(c.title)) << c.tag;
        EXPECT_EQ(child<QPushButton>(dialog.get(), "paymentPrimary")->text(), QString::fromUtf8(c.primary)) << c.tag;
        EXPECT_EQ(child<QToolButton>(dialog.get(), "paymentModeManual")->text(), QString::fromUtf8(c.manual)) << c.tag;
        EXPECT_EQ(child<QComboBox>(dialog.get(), "paymentMethod")->itemText(0), QString::fromUtf8(c.cash)) << c.tag;
        type(dialog.get(), "paymentAmount", "0");
        press(dialog.get(), "paymentPrimary");
        EXPECT_EQ(dialog->errorText(), QString::fromUtf8(c.error)) << c.tag;
        EXPECT_EQ(child<QLineEdit>(dialog.get(), "paymentPayerName")->text(), u"kept");
    }
    bool hasAmountCaption = false;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        hasAmountCaption |= label->text() == u"Amount (KES)";
    EXPECT_TRUE(hasAmountCaption);
    AppServices::remove<LocaleController>();
}

} // namespace vando::paymenttest
