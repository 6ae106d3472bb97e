#include "vando_business/features/erp_payment_gateway/tests/connection_page_fixture.h"

#include "vando_business/features/erp_payment_gateway/provider_connection_pages.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "test_support/src/hostile_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QToolButton>

namespace vando::gateway::conntest {
namespace {

Json mpesaRecord(Json extra = Json::object())
{
    Json record{{"id", "pc/1"}, {"name", "M-PESA Business"}, {"provider_code", "MPESA"}, {"environment", "production"}, {"status", "active"}};
    record.update(extra);
    return record;
}

class PaymentChannelsPageTest : public ConnectionPageTest {
protected:
    PaymentChannelsPage *open(const FakeReply &reply)
    {
        gw.on("GET", kConnections, reply);
        auto *page = show<PaymentChannelsPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
};

TEST_F(PaymentChannelsPageTest, CardsShowTheirBadgesAndOfferTheirProvidersActions)
{
    const struct {
        const char *name;
        Json record;
        QStringList badges;
        QStringList menu;
    } cases[] = {
        {"live m-pesa, registered, default", mpesaRecord({{"is_default", true}, {"c2b_registered_at", "2026-12-01"},
                                                          {"c2b_validation_url", " https://x/validate "}}),
         {"MPESA", "production", "Active", "Default", "C2B Registered"},
         {"channelEdit", "channelTest", "channelViewC2B", "channelRegisterC2B", "channelRemove"}},
        {"m-pesa without addresses", mpesaRecord({{"environment", "prod"}, {"status", "suspended"}, {"is_default", "true"}}),
         {"MPESA", "prod", "Inactive"}, {"channelEdit", "channelTest", "channelRegisterC2B", "channelRemove"}},
        {"stripe without environment or status", Json{{"id", 7}, {"name", "Cards"}, {"provider_code", "stripe"}},
         {"STRIPE", "sandbox", "Active"}, {"channelEdit", "channelTest", "channelRemove"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        PaymentChannelsPage *page = open(FakeReply::json(200, {{"data", Json::array({c.record})}}));
        ASSERT_EQ(page->connections().size(), 1);
        _ChannelCard *card = page->card(page->connections().first().id);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->badgeTexts(), c.badges);
        EXPECT_EQ(card->menuEntries(), c.menu);
        delete page;
    }
}

TEST_F(PaymentChannelsPageTest, TheListShowsEmptyStateOrTheFailureText)
{
    PaymentChannelsPage *page = open(FakeReply::json(200, Json::object()));
    EXPECT_FALSE(page->error());
    EXPECT_TRUE(shown(page, "channelsConnectFirst"));
    gw.on("GET", kConnections, FakeReply::json(500, {{"message", "boom"}}));
    page->_load();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    auto *error = shown<QLabel>(page, "channelsError");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), "Request failed 500");
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
}

TEST_F(PaymentChannelsPageTest, TestAndRegistrationReportTheirOutcomeAndRegistrationReloads)
{
    PaymentChannelsPage *page = open(FakeReply::json(200, Json::array({mpesaRecord()})));
    const QString test = kConnections + "/pc%2F1/test";
    const QString c2b = kConnections + "/pc%2F1/register-c2b";
    const struct {
        const char *entry;
        QString path;
        FakeReply reply;
        QString snack;
        int reloads;
    } cases[] = {
        {"channelTest", test, FakeReply::json(200, {{"data", {{"ok", false}}}}), "✓ Connection test passed", 0},
        {"channelTest", test, FakeReply::json(422, {{"message", "Invalid consumer key"}}), "Test failed: Invalid consumer key", 0},
        {"channelTest", test, FakeReply::dropped(), {}, 0},
        {"channelRegisterC2B", c2b, FakeReply::json(200, Json::object()), "✓ C2B URL registered with Safaricom", 1},
        {"channelRegisterC2B", c2b, FakeReply::json(500, {{"error", "x"}}), "C2B registration failed: Request failed", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry + std::string(" ") + c.snack.toStdString());
        gw.clearRequests();
        gw.on("POST", c.path, c.reply);
        ASSERT_TRUE(page->card(QStringLiteral("pc/1"))->trigger(c.entry));
        ASSERT_TRUE(waitUntil([&] { return gw.count("POST", c.path) >= 1; })) << gw.requests().size();
        if (c.snack.isEmpty()) {
            // A transport failure says the connection sentence, without any prefix of ours.
            ASSERT_TRUE(waitUntil([&] { return snackText().startsWith("Test failed: ") && snackText() != "Test failed: "; }));
            EXPECT_FALSE(snackText().contains("Exception"));
        } else {
            EXPECT_TRUE(waitForSnack(c.snack)) << snackText().toStdString();
        }
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && page->card(QStringLiteral("pc/1")); }));
        EXPECT_EQ(gw.count("GET", kConnections), c.reloads);
        // (The network layer itself sends a request again once when the connection drops unanswered.)
        if (!c.snack.isEmpty()) {
            EXPECT_EQ(gw.count("POST", c.path), 1);
        }
    }
}

TEST_F(PaymentChannelsPageTest, ASecondPressOfARunningTestSendsNothingMore)
{
    PaymentChannelsPage *page = open(FakeReply::json(200, Json::array({mpesaRecord()})));
    gw.on("POST", kConnections + "/pc%2F1/test", FakeReply::json(200, Json::object()).after(300));
    page->_testConnection(QStringLiteral("pc/1"));
    page->_testConnection(QStringLiteral("pc/1"));
    EXPECT_TRUE(waitForSnack("✓ Connection test passed"));
    EXPECT_EQ(gw.count("POST", kConnections + "/pc%2F1/test"), 1);
}

TEST_F(PaymentChannelsPageTest, RemovalAsksFirstAndReportsARefusalAlone)
{
    PaymentChannelsPage *page = open(FakeReply::json(200, Json::array({mpesaRecord({{"name", "<b>Till</b>"}, {"environment", test::kHostileText}})})));
    EXPECT_EQ(test::labelsRenderingMarkup(page), QStringList());
    ASSERT_TRUE(page->card(QStringLiteral("pc/1"))->trigger("channelRemove"));
    QDialog *dialog = openDialog("confirmDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel *>("confirmText")->text(), "Remove \"<b>Till</b>\"? This cannot be undone.");
    dialog->findChild<QAbstractButton *>("confirmCancel")->click();
    pumpEvents(50);
    EXPECT_EQ(gw.count("DELETE", kConnections + "/pc%2F1"), 0);

    gw.on("DELETE", kConnections + "/pc%2F1", FakeReply::json(409, {{"message", "in use"}}));
    page->_deleteChannel(QStringLiteral("pc/1"));
    EXPECT_TRUE(waitForSnack("Delete failed 409"));
    EXPECT_EQ(snackColor(), QColor(0xFFF44336));
}

TEST_F(PaymentChannelsPageTest, CopyingACallbackAddressUsesTheClipboard)
{
    _showC2BCallbackUrls(&host, QString(), false, QStringLiteral("https://cb/validate"));
    QDialog *dialog = openDialog(PaymentChannelsPage::kC2BDialogName);
    ASSERT_TRUE(dialog);
    bool said = false;
    for (QLabel *label : dialog->findChildren<QLabel *>("c2bNote"))
        said = label->text() == "Registration did not complete. You can enter these URLs manually in Daraja.";
    EXPECT_TRUE(said);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    dialog->findChild<QWidget *>("c2bValidationRow")->findChild<QToolButton *>("c2bCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://cb/validate");
    // The empty confirmation address is still copied and reported.
    dialog->findChild<QWidget *>("c2bConfirmationRow")->findChild<QToolButton *>("c2bCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
    EXPECT_TRUE(waitForSnack("Confirmation URL copied"));
}

TEST_F(PaymentChannelsPageTest, TheDetailPageReadsTheConnectionAndLeadsToItsEditPage)
{
    const ErpDetailConfig config = ProviderConnectionDetailPage::config(QStringLiteral("pc-1"));
    EXPECT_EQ(config.module, "payment-gateway");
    EXPECT_EQ(config.resource, "provider-connections");
    EXPECT_EQ(config.recordRoute, "/payment-gateway/channels");
    QStringList keys;
    for (const ErpField &field : config.fields)
        keys << field.key;
    EXPECT_EQ(keys, QStringList({"name", "provider_code", "environment", "status", "created_at"}));
}

} // namespace
} // namespace vando::gateway::conntest
