#include "gateway_money_fixture.h"

#include "vando_business/features/erp_payment_gateway/receive_payment_page.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_core/src/services/checkout_launcher.h"
#include "vando_l10n/src/locale_controller.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace vando::gateway::moneytest {
namespace {

const QString kReceiveConnections = QStringLiteral("/api/v1/payment-gateway/provider-connections");
const QString kReceiveIntents = QStringLiteral("/api/v1/payment-gateway/payment-intents");

Json receiveConnections()
{
    return Json::array({{{"id", 11}, {"name", "Stripe Live"}, {"provider_code", "stripe"}},
                        {{"id", "m-1"}, {"name", "M-PESA Business"}, {"provider_code", "MPESA"}},
                        {{"id", "t-9"}, {"provider_code", "MTN-MOMO"}}});
}

class ReceivePaymentPageTest : public GatewayMoneyTest {
protected:
    void SetUp() override
    {
        GatewayMoneyTest::SetUp();
        ExternalUrlLauncher::setOpenerForTests([this](const QUrl &url) {
            opened.append(url.toString());
            return openerAnswers;
        });
    }
    void TearDown() override
    {
        ExternalUrlLauncher::resetForTests();
        GatewayMoneyTest::TearDown();
    }
    ReceivePaymentPage *open(Json connections = receiveConnections())
    {
        gw.on("GET", kReceiveConnections, FakeReply::json(200, {{"data", connections}}));
        auto *page = show<ReceivePaymentPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading() && page->currency() == QStringLiteral("KES"); }));
        return page;
    }
    void fill(ReceivePaymentPage *page, const QString &amount, const QString &email = {}, const QString &description = {})
    {
        child<QLineEdit>(page, "receiveAmount")->setText(amount);
        child<QLineEdit>(page, "receiveEmail")->setText(email);
        child<QLineEdit>(page, "receiveDescription")->setText(description);
    }
    PhoneField *phone(ReceivePaymentPage *page)
    {
        auto *field = page->findChild<PhoneField *>("receivePhone");
        EXPECT_TRUE(field && waitUntil([&] { return field->isSeeded(); }));
        return field;
    }
    void submit(ReceivePaymentPage *page, int expectedPosts)
    {
        child<QPushButton>(page, "receiveSubmit")->click();
        EXPECT_TRUE(waitUntil([&] { return gw.count("POST", kReceiveIntents) == expectedPosts && !page->isSubmitting(); }));
    }

    QStringList opened;
    bool openerAnswers = true;
};

TEST_F(ReceivePaymentPageTest, LinkFlowSendsTheDocumentedBodyAndShowsTheCheckoutLink)
{
    ReceivePaymentPage *page = open();
    EXPECT_EQ(page->selectedConnectionId(), std::optional<QString>("11"));
    EXPECT_FALSE(page->_isMobileMoney());
    EXPECT_TRUE(child<QLineEdit>(page, "receiveEmail")->isVisible());
    gw.on("POST", kReceiveIntents,
          FakeReply::json(201, {{"data", {{"reference", "PI-77"}, {"amount", 1250.5}, {"currency", "KES"}, {"checkout_url", "https://pay.example/c/77"},
                                          {"metadata", {{"provider", {{"message", "never shown here"}}}}}}}}));
    fill(page, " 1,250.50 ", " ann@example.com ", " Table 4 ");
    submit(page, 1);
    const Json body = sentBodies("POST", kReceiveIntents).first();
    EXPECT_EQ(json::dump(body),
              QByteArray(R"({"provider_connection_id":"11","amount":1250.5,"currency":"KES","direction":"inbound","purpose":"payment",)"
                         R"("description":"Table 4","beneficiary_type":"customer","payer_reference":"ann@example.com",)"
                         R"("metadata":{"customer_email":"ann@example.com"},"idempotency_key":")")
                  + page->idempotencyKey().toUtf8() + "\"}");

    QDialog *dialog = openDialog("paymentCreatedDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(labelText(dialog, "paymentCreatedTitle"), "Payment Request Created");
    EXPECT_EQ(labelText(dialog, "paymentCreatedAmount"), "KES 1250.5");
    EXPECT_EQ(labelText(dialog, "paymentCreatedReference"), "PI-77");
    EXPECT_EQ(labelText(dialog, "paymentCreatedCheckoutUrl"), "https://pay.example/c/77");
    EXPECT_EQ(dialog->findChild<QLabel *>("paymentCreatedMessageText"), nullptr);
    EXPECT_EQ(labelText(dialog, "paymentCreatedCheckoutUrl").isEmpty(), false);
    EXPECT_EQ(dialog->findChild<QLabel *>("paymentCreatedCheckoutUrl")->textFormat(), Qt::PlainText);

    child<QPushButton>(dialog, "paymentCreatedCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://pay.example/c/77");
    EXPECT_EQ(snackText(), "Copied to clipboard");
    child<QToolButton>(dialog, "paymentCreatedOpen")->click();
    EXPECT_TRUE(waitUntil([&] { return opened == QStringList{"https://pay.example/c/77"}; }));

    const QString firstKey = page->idempotencyKey();
    child<QPushButton>(dialog, "paymentCreatedAnother")->click();
    ASSERT_TRUE(waitUntil([&] { return child<QLineEdit>(page, "receiveAmount")->text().isEmpty(); }));
    EXPECT_TRUE(child<QLineEdit>(page, "receiveEmail")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(page, "receiveDescription")->text().isEmpty());
    EXPECT_EQ(page->selectedConnectionId(), std::optional<QString>("11"));
    EXPECT_EQ(page->currency(), "KES");
    EXPECT_NE(page->idempotencyKey(), firstKey);
}

TEST_F(ReceivePaymentPageTest, MobileMoneyNeedsAPhoneAndSendsItAsThePayer)
{
    ReceivePaymentPage *page = open();
    child<QLineEdit>(page, "receiveEmail")->setText("kept@example.com");
    auto *channels = child<QComboBox>(page, "receiveChannel");
    EXPECT_EQ(channels->itemText(2), "MTN-MOMO"); // no name: the provider code
    page->selectConnection(QStringLiteral("m-1"));
    EXPECT_TRUE(page->_isMobileMoney());
    EXPECT_FALSE(child<QLineEdit>(page, "receiveEmail")->isVisible());
    EXPECT_TRUE(child<QWidget>(page, "receiveMobileNote")->isVisible());
    EXPECT_EQ(labelText(page, "receiveCustomerCaption"), "Customer Phone (required)");

    fill(page, "250", "kept@example.com");
    child<QPushButton>(page, "receiveSubmit")->click();
    pumpEvents(50);
    EXPECT_EQ(gw.count("POST", kReceiveIntents), 0);
    EXPECT_EQ(phone(page)->validationError(), std::optional<QString>("Customer Phone is required"));

    gw.on("POST", kReceiveIntents,
          FakeReply::json(200, {{"reference", "PI-9"}, {"amount", 250}, {"metadata", {{"provider", {{"message", "Prompt sent to 0712"}}}}}}));
    phone(page)->typeNumber(QStringLiteral("712345678"));
    submit(page, 1);
    const Json body = sentBodies("POST", kReceiveIntents).first();
    EXPECT_EQ(body["provider_connection_id"], Json("m-1"));
    EXPECT_EQ(body["amount"], Json(250));
    EXPECT_EQ(body["payer_reference"], Json("+254712345678"));
    EXPECT_FALSE(body.contains("beneficiary_type"));
    EXPECT_EQ(body["metadata"], Json({{"customer_email", "kept@example.com"}, {"customer_phone", "+254712345678"}}));

    QDialog *dialog = openDialog("paymentCreatedDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(labelText(dialog, "paymentCreatedTitle"), "Payment Prompt Sent");
    EXPECT_EQ(labelText(dialog, "paymentCreatedAmount"), "KES 250"); // the answer carries no currency: the page's
    EXPECT_EQ(labelText(dialog, "paymentCreatedMessageText"), "Prompt sent to 0712");
    EXPECT_EQ(dialog->findChild<QLabel *>("paymentCreatedCheckoutUrl"), nullptr);
    child<QPushButton>(dialog, "paymentCreatedViewRequests")->click();
    EXPECT_TRUE(waitUntil([&] { return currentLocation() == "/payment-gateway/requests"; }));

    // Capitals count: "MTN-MOMO" is mobile money too.
    EXPECT_TRUE(ReceivePaymentPage::isMobileMoneyCode(QStringLiteral("MTN-MOMO")));
    EXPECT_FALSE(ReceivePaymentPage::isMobileMoneyCode(QStringLiteral("stripe")));
}

TEST_F(ReceivePaymentPageTest, AmountRulesRefuseBeforeAnythingIsSent)
{
    const struct {
        const char *currency;
        const char *typed;
        const char *message; // empty: sent
        Json sent;
    } cases[] = {
        {"KES", "", "Amount required", {}},
        {"KES", "   ", "Amount required", {}},
        {"KES", "abc", "Invalid amount", {}},
        {"KES", "12,50", "Invalid amount", {}},
        {"KES", "12.345", "KES amounts take at most 2 decimals", {}},
        {"UGX", "1000.5", "UGX amounts take at most 0 decimals", {}},
        {"KES", "0", "", Json(0)},
        {"KES", "0.1", "", Json(0.1)},
        {"UGX", "15,000", "", Json(15000)},
    };
    ReceivePaymentPage *page = open();
    gw.on("POST", kReceiveIntents, FakeReply::json(201, {{"data", {{"reference", "PI-1"}}}}));
    int posts = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        page->chooseCurrency(QString::fromLatin1(c.currency));
        fill(page, QString::fromLatin1(c.typed));
        if (QString::fromLatin1(c.message).isEmpty()) {
            submit(page, ++posts);
            EXPECT_EQ(sentBodies("POST", kReceiveIntents).last()["amount"], c.sent);
            QDialog *dialog = openDialog("paymentCreatedDialog");
            ASSERT_TRUE(dialog);
            dialog->reject();
            EXPECT_TRUE(waitUntil([&] { return !dialogOpen("paymentCreatedDialog"); }));
        } else {
            child<QPushButton>(page, "receiveSubmit")->click();
            EXPECT_EQ(labelText(page, "receiveAmountError"), c.message);
            EXPECT_EQ(child<QLineEdit>(page, "receiveAmount")->text(), c.typed);
        }
    }
    pumpEvents(30);
    EXPECT_EQ(gw.count("POST", kReceiveIntents), posts);
}

TEST_F(ReceivePaymentPageTest, ResendAfterAFailureRepeatsTheKeyAndALostAnswerPointsToTheList)
{
    ReceivePaymentPage *page = open();
    // The network layer may itself repeat a request whose connection dropped, so the answers go
    // by phase rather than by count.
    int phase = 0;
    gw.setHandler([&phase](const RecordedRequest &request) -> std::optional<FakeReply> {
        if (request.method != "POST")
            return std::nullopt;
        if (phase == 0)
            return FakeReply::json(422, {{"message", "Amount below the provider minimum"}});
        if (phase == 1)
            return FakeReply::dropped();
        return FakeReply::json(201, {{"data", {{"reference", "PI-3"}}}});
    });
    const auto press = [&] {
        const int before = gw.count("POST", kReceiveIntents);
        child<QPushButton>(page, "receiveSubmit")->click();
        EXPECT_TRUE(waitUntil([&] { return gw.count("POST", kReceiveIntents) > before && !page->isSubmitting(); }));
    };
    fill(page, "5", "a@example.com", "Deposit");
    const QString key = page->idempotencyKey();

    press();
    EXPECT_EQ(page->errorText(), std::optional<QString>("Amount below the provider minimum"));
    EXPECT_EQ(labelText(page, "receiveErrorText"), "Amount below the provider minimum");
    EXPECT_FALSE(child<QPushButton>(page, "receiveErrorRequests")->isVisible());
    EXPECT_EQ(child<QLineEdit>(page, "receiveAmount")->text(), "5");
    EXPECT_TRUE(child<QPushButton>(page, "receiveSubmit")->isEnabled());

    phase = 1;
    child<QLineEdit>(page, "receiveAmount")->setText("50");
    press();
    EXPECT_TRUE(page->isOutcomeUnknown());
    EXPECT_TRUE(labelText(page, "receiveErrorText").startsWith("The connection failed before the server answered"));
    EXPECT_FALSE(labelText(page, "receiveErrorText").contains("Exception"));
    auto *toList = child<QPushButton>(page, "receiveErrorRequests");
    EXPECT_TRUE(toList->isVisible());
    EXPECT_EQ(toList->text(), "View Payment Requests");

    phase = 2;
    press();
    ASSERT_TRUE(openDialog("paymentCreatedDialog"));
    const QList<Json> bodies = sentBodies("POST", kReceiveIntents);
    ASSERT_GE(bodies.size(), 3);
    for (const Json &body : bodies)
        EXPECT_EQ(body["idempotency_key"], Json(key.toStdString()));
    EXPECT_EQ(bodies.last()["amount"], Json(50));
    EXPECT_FALSE(page->errorText().has_value());
    toList->click();
    EXPECT_TRUE(waitUntil([&] { return currentLocation() == "/payment-gateway/requests"; }));
}

TEST_F(ReceivePaymentPageTest, CheckoutLinksOpenOnlyOverTheWeb)
{
    const struct {
        const char *link;
        bool launcherAnswers;
        const char *snack; // empty: opened without a word
        bool handedOver;
    } cases[] = {
        {"https://pay.example/x", true, "", true},
        {"HTTP://pay.example/x", true, "", true},
        {"ftp://pay.example/x", true, "This checkout link is invalid.", false},
        {"javascript:alert(1)", true, "This checkout link is invalid.", false},
        {"pay.example/x", true, "This checkout link is invalid.", false},
        {"https://", true, "Could not open the checkout link.", false},
        {"https://pay.example/x", false, "Could not open the checkout link.", true},
    };
    ReceivePaymentPage *page = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        gw.reset();
        gw.on("POST", kReceiveIntents, FakeReply::json(201, {{"data", {{"reference", "PI-1"}, {"checkout_url", c.link}}}}));
        opened.clear();
        openerAnswers = c.launcherAnswers;
        snacks->dismiss();
        fill(page, "10");
        submit(page, 1);
        QDialog *dialog = openDialog("paymentCreatedDialog");
        ASSERT_TRUE(dialog);
        child<QToolButton>(dialog, "paymentCreatedOpen")->click();
        if (QString::fromLatin1(c.snack).isEmpty()) {
            EXPECT_TRUE(waitUntil([&] { return opened.size() == 1; }));
        } else {
            EXPECT_TRUE(waitUntil([&] { return snackText() == QLatin1String(c.snack); }));
            EXPECT_EQ(opened.isEmpty(), !c.handedOver);
        }
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
        EXPECT_TRUE(waitUntil([&] { return !dialogOpen("paymentCreatedDialog"); }));
    }
}

TEST_F(ReceivePaymentPageTest, LoadFailuresAndRefreshes)
{
    // A first load that fails shows the empty state without the failure.
    gw.on("GET", kReceiveConnections, FakeReply::json(500, {{"message", "boom"}}));
    auto *page = show<ReceivePaymentPage>();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_TRUE(child<QWidget>(page, "receiveEmpty")->isVisible());
    EXPECT_EQ(labelText(page, "receiveEmptyText"), "No payment channels configured");
    EXPECT_EQ(page->errorText(), std::optional<QString>("Request failed 500"));
    child<QPushButton>(page, "receiveConnect")->click();
    EXPECT_TRUE(waitUntil([&] { return currentLocation() == "/payment-gateway/channels"; }));

    // After a success a failed refresh keeps the form and shows why; a good refresh picks the first again.
    gw.reset();
    gw.on("GET", kReceiveConnections, FakeReply::json(200, receiveConnections()))
        .on("GET", kReceiveConnections, FakeReply::json(503, Json::object()))
        .on("GET", kReceiveConnections, FakeReply::json(200, receiveConnections()));
    page->_loadConnections();
    ASSERT_TRUE(waitUntil([&] { return page->connections().size() == 3; }));
    page->selectConnection(QStringLiteral("t-9"));
    page->_loadConnections();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kReceiveConnections) == 2 && page->errorText() == QStringLiteral("Request failed 503"); }));
    EXPECT_TRUE(child<QWidget>(page, "receiveCard")->isVisible());
    EXPECT_EQ(page->selectedConnectionId(), std::optional<QString>("t-9"));
    page->_loadConnections();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kReceiveConnections) == 3 && page->selectedConnectionId() == QStringLiteral("11"); }));
}

TEST_F(ReceivePaymentPageTest, TenantCurrencyReplacesAnEarlyChoiceAndAForeignCodeIsStillOffered)
{
    gw.reset();
    gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"data", {{"currency", "RWF"}}}}).after(150));
    gw.on("GET", kReceiveConnections, FakeReply::json(200, receiveConnections()));
    auto *page = show<ReceivePaymentPage>();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    page->chooseCurrency(QStringLiteral("EUR"));
    ASSERT_TRUE(waitUntil([&] { return page->currency() == QStringLiteral("RWF"); }));
    auto *currencies = child<QComboBox>(page, "receiveCurrency");
    EXPECT_EQ(currencies->currentText(), "RWF");
    EXPECT_EQ(currencies->count(), 9);
    EXPECT_EQ(ReceivePaymentPage::currencyCodes().size(), 8);
}

TEST_F(ReceivePaymentPageTest, CurrencyAndAmountStandSideBySideFromTheirWidth)
{
    ReceivePaymentPage *page = open();
    page->resize(1100, 800);
    ASSERT_TRUE(waitUntil([&] { return page->isSideBySide(); }));
    page->resize(420, 800);
    EXPECT_TRUE(waitUntil([&] { return !page->isSideBySide(); }));
}

TEST_F(ReceivePaymentPageTest, AChangeOfLanguageRedrawsTheTextsAndKeepsWhatWasTyped)
{
    LocaleController locale;
    AppServices::put(&locale);
    ReceivePaymentPage *page = open();
    fill(page, "75", "x@example.com", "Deposit");
    page->selectConnection(QStringLiteral("m-1"));
    const struct {
        const char *tag;
        const char *submit;
        const char *caption;
        const char *note;
    } cases[] = {
        {"fr", "Créer une demande de paiement", "Téléphone du client (obligatoire)",
         "Le client recevra une invite de paiement directement sur son téléphone."},
        {"sw", "Unda Ombi la Malipo", "Simu ya Mteja (inahitajika)", "Mteja atapokea ombi la malipo moja kwa moja kwenye simu yake."},
        {"en", "Create Payment Request", "Customer Phone (required)", "The customer will receive a payment prompt directly on their phone."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        runTask(locale.setLocale(QLatin1String(c.tag)));
        ASSERT_TRUE(waitUntil([&] { return child<QPushButton>(page, "receiveSubmit")->text() == QString::fromUtf8(c.submit); }));
        EXPECT_EQ(labelText(page, "receiveCustomerCaption"), QString::fromUtf8(c.caption));
        EXPECT_EQ(labelText(page, "receiveMobileNoteText"), QString::fromUtf8(c.note));
        EXPECT_EQ(child<QLineEdit>(page, "receiveAmount")->text(), "75");
        EXPECT_EQ(child<QLineEdit>(page, "receiveDescription")->text(), "Deposit");
    }
    AppServices::remove<LocaleController>();
}

} // namespace
} // namespace vando::gateway::moneytest
