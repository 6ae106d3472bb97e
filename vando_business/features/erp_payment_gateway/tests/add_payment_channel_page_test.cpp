#include "vando_business/features/erp_payment_gateway/tests/connection_page_fixture.h"

#include "vando_business/features/erp_payment_gateway/provider_connection_pages.h"

#include <QLineEdit>
#include <QPushButton>

namespace vando::gateway::conntest {
namespace {

const QString kProviders = QStringLiteral("/api/v1/payment-gateway/providers");

Json catalogue()
{
    return Json::array({
        {{"code", "mpesa"},
         {"name", "M-Pesa"},
         {"category", "Mobile Money"},
         {"supports_collections", true},
         {"supports_disbursement", "true"},
         {"credential_fields",
          Json::array({{{"key", "consumer_key"}, {"label", "Consumer Key"}, {"type", "text"}, {"required", true}},
                       {{"key", "passkey"}, {"label", "Passkey"}, {"type", "password"}, {"required", true}},
                       {{"key", "till"}, {"label", "Till"}, {"type", "number"}}})}},
        {{"code", "vando-managed"}, {"name", "Vando Managed Payments"}},
        {{"code", "Vando-Managed"}, {"name", "Odd case"}},
        {{"code", "stripe"}},
    });
}

class AddPaymentChannelPageTest : public ConnectionPageTest {
protected:
    AddPaymentChannelPage *open(const FakeReply &reply)
    {
        gw.on("GET", kProviders, reply);
        auto *page = show<AddPaymentChannelPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static void type(AddPaymentChannelPage *page, const QString &key, const QString &text)
    {
        QLineEdit *input = page->credentialInput(key);
        ASSERT_TRUE(input) << key.toStdString();
        input->setText(text);
    }
};

TEST_F(AddPaymentChannelPageTest, ACatalogueFailureOffersRetryAndRetryLoadsIt)
{
    gw.on("GET", kProviders, FakeReply::json(500, {{"message", "down"}}));
    gw.on("GET", kProviders, FakeReply::json(200, {{"data", catalogue()}}));
    auto *page = show<AddPaymentChannelPage>();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(page->error(), QString("Request failed 500"));
    auto *retry = shown<QPushButton>(page, "providersRetry");
    ASSERT_TRUE(retry);
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && page->catalogue().size() == 4; }));
    EXPECT_FALSE(page->error());
    EXPECT_TRUE(shown(page, "providerTile_mpesa"));
}

TEST_F(AddPaymentChannelPageTest, ChoosingAProviderSetsEnvironmentNameAndCredentialInputs)
{
    AddPaymentChannelPage *page = open(FakeReply::json(200, catalogue()));
    const QList<Json> entries = page->catalogue();
    const struct {
        int entry;
        QString environment;
        bool environmentShown;
        QStringList keys;
    } cases[] = {
        {1, "live", false, {}},
        {0, "sandbox", true, {"consumer_key", "passkey", "till"}},
        {2, "sandbox", true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        page->_selectProvider(entries[c.entry]);
        EXPECT_EQ(page->step(), 1);
        EXPECT_EQ(page->environment(), c.environment);
        EXPECT_EQ(shown(page, "environmentChoice") != nullptr, c.environmentShown);
        EXPECT_EQ(page->credentialKeys(), c.keys);
        EXPECT_EQ(shown(page, "managedExplanation") != nullptr, c.keys.isEmpty());
        // The first provider's name stays once the name is filled.
        EXPECT_EQ(page->nameInput()->text(), "Vando Managed Payments");
        EXPECT_EQ(page->nameInput()->placeholderText(), "e.g. M-PESA Business, Stripe Live");
        page->_back();
        EXPECT_EQ(page->step(), 0);
    }
    page->_selectProvider(entries[0]);
    EXPECT_EQ(page->credentialInput("passkey")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page->credentialInput("till")->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(shown(page, "badgeCollect"));
    EXPECT_FALSE(shown(page, "badgeSend")); // "true" as text says nothing
}

TEST_F(AddPaymentChannelPageTest, SavingRefusesBlanksThenSendsTrimmedValuesAndKeepsThemOnARefusal)
{
    AddPaymentChannelPage *page = open(FakeReply::json(200, catalogue()));
    page->_selectProvider(page->catalogue().first());
    page->nameInput()->setText("   ");
    type(page, "consumer_key", "  ");
    shown<QPushButton>(page, "addChannelSave")->click();
    pumpEvents(50);
    EXPECT_EQ(shown<QLabel>(page, "channelNameProblem")->text(), "Name is required");
    EXPECT_EQ(shown<QLabel>(page, "credentialProblem_consumer_key")->text(), "Consumer Key is required");
    EXPECT_EQ(shown<QLabel>(page, "credentialProblem_passkey")->text(), "Passkey is required");
    EXPECT_FALSE(shown(page, "credentialProblem_till"));
    EXPECT_EQ(gw.count("POST", kConnections), 0);

    page->nameInput()->setText(" Paybill 600111 ");
    type(page, "consumer_key", " ck ");
    type(page, "passkey", " secret ");
    page->findChild<QAbstractButton *>("environmentChoice_live")->click();
    page->findChild<QAbstractButton *>("channelDefault")->click();
    gw.on("POST", kConnections, FakeReply::json(422, {{"message", "Shortcode taken"}}));
    shown<QPushButton>(page, "addChannelSave")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kConnections) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
    const Json sent = gw.requests("POST", kConnections).first().json();
    EXPECT_EQ(sent.dump(), Json({{"name", "Paybill 600111"},
                                 {"provider_code", "mpesa"},
                                 {"environment", "live"},
                                 {"is_default", true},
                                 {"credential_config", {{"consumer_key", "ck"}, {"passkey", "secret"}, {"till", ""}}}})
                               .dump());
    EXPECT_EQ(page->error(), QString("Shortcode taken"));
    EXPECT_EQ(page->nameInput()->text(), " Paybill 600111 ");
    EXPECT_EQ(page->credentialInput("passkey")->text(), " secret ");
    EXPECT_TRUE(shown<QPushButton>(page, "addChannelSave")->isEnabled());

    // Back to the gallery keeps the error and the flag for the next provider.
    page->_back();
    EXPECT_TRUE(shown(page, "providersRetry"));
    page->_selectProvider(page->catalogue()[1]);
    EXPECT_TRUE(page->isDefault());
    EXPECT_EQ(page->body()["credential_config"], Json::object());
}

} // namespace
} // namespace vando::gateway::conntest
