#include "vando_business/features/erp_payment_gateway/tests/connection_page_fixture.h"

#include "vando_business/features/erp_payment_gateway/channel_bindings_page.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace vando::gateway::conntest {
namespace {

const QString kBindings = QStringLiteral("/api/v1/payment-gateway/channel-bindings");

Json connection(const char *id, const char *code, Json extra = Json::object())
{
    Json record{{"id", id}, {"name", std::string(code) + " account"}, {"provider_code", code}};
    record.update(extra);
    return record;
}

class ChannelBindingsPageTest : public ConnectionPageTest {
protected:
    ChannelBindingsPage *open(const Json &connections, const Json &bindings, const QString &context = QStringLiteral("pos"),
                              const QString &label = QStringLiteral("POS"))
    {
        gw.on("GET", kConnections, FakeReply::json(200, {{"data", connections}}));
        gw.on("GET", kBindings, FakeReply::json(200, bindings));
        auto *page = show<ChannelBindingsPage>(context, label, QStringList{"POS", "Settings"}, true);
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static QWidget *row(QWidget *page, const char *method) { return shown(page, QStringLiteral("bindingRow_") + method); }
};

TEST_F(ChannelBindingsPageTest, EachMethodOffersOnlyTheConnectionsThatServeIt)
{
    const Json connections = Json::array({connection("c1", "MPESA", {{"environment", "production"}}), connection("c2", "stripe"),
                                          connection("c3", "flutterwave", {{"name", nullptr}}), connection("c4", "skrill")});
    ChannelBindingsPage *page = open(connections, Json::array());
    const struct {
        const char *method;
        QStringList offered; // empty: the "no compatible channel" note
    } cases[] = {
        {"mpesa", {"MPESA account (production)"}},
        {"card", {"stripe account (sandbox)", "flutterwave (sandbox)"}},
        {"paypal", {}},
        {"flutterwave", {"flutterwave (sandbox)"}},
        {"pesapal", {}},
        {"bank", {}},
        {"vando-managed", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        QWidget *r = row(page, c.method);
        ASSERT_TRUE(r);
        auto *combo = r->findChild<QComboBox *>("bindingChoice");
        if (c.offered.isEmpty()) {
            ASSERT_FALSE(combo);
            EXPECT_TRUE(r->findChild<QLabel *>("bindingNoCompatible")->text().startsWith("No compatible channel — connect a "));
            continue;
        }
        ASSERT_TRUE(combo);
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        EXPECT_EQ(texts, c.offered);
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->placeholderText(), "Not configured — charges will be refused");
    }
    EXPECT_EQ(gw.requests("GET", kBindings).first().query.queryItemValue("context"), "pos");
    EXPECT_TRUE(shown<QLabel>(page, "bindingsInfoText")->text().startsWith("Pick which connected channel handles each POS payment"));
}

TEST_F(ChannelBindingsPageTest, BindingsShowTheirConnectionOrNothingWhenItIsGone)
{
    const Json bindings = Json::array({{{"id", 5}, {"context", "pos"}, {"payment_method", "mpesa"}, {"provider_connection_id", 1},
                                        {"provider_code", "mpesa"}},
                                       {{"id", "b/6"}, {"context", "pos"}, {"payment_method", "card"}, {"provider_connection_id", "gone"}},
                                       {{"id", 7}, {"context", "ecommerce"}, {"payment_method", "card"}, {"provider_connection_id", "2"}}});
    ChannelBindingsPage *page = open(Json::array({connection("1", "mpesa"), connection("2", "stripe")}), bindings);
    EXPECT_EQ(row(page, "mpesa")->findChild<QComboBox *>("bindingChoice")->currentText(), "mpesa account (sandbox)");
    EXPECT_EQ(row(page, "card")->findChild<QComboBox *>("bindingChoice")->currentIndex(), -1);
    EXPECT_TRUE(row(page, "card")->findChild<QToolButton *>("bindingRemove"));
    EXPECT_FALSE(row(page, "paypal")->findChild<QToolButton *>("bindingRemove"));
    EXPECT_EQ(page->bindings().size(), 3);

    gw.on("DELETE", kBindings + "/b%2F6", FakeReply::empty(204));
    row(page, "card")->findChild<QToolButton *>("bindingRemove")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("DELETE", kBindings + "/b%2F6") == 1; }));
    EXPECT_TRUE(waitUntil([&] { return gw.count("GET", kBindings) == 2 && !page->isLoading(); }));
}

TEST_F(ChannelBindingsPageTest, PickingAConnectionWritesItAtOnceAndSaysSoAfterTheReload)
{
    ChannelBindingsPage *page = open(Json::array({connection("9", "paypal")}), Json::array(), QStringLiteral("ecommerce"), "Shop");
    gw.on("POST", kBindings, FakeReply::json(201, Json::object()));
    auto *combo = row(page, "paypal")->findChild<QComboBox *>("bindingChoice");
    combo->setCurrentIndex(0);
    Q_EMIT combo->activated(0);
    EXPECT_TRUE(waitForSnack("Channel binding saved"));
    EXPECT_EQ(snackColor(), QColor(0xFF4CAF50));
    EXPECT_EQ(gw.requests("POST", kBindings).first().json().dump(),
              Json({{"context", "ecommerce"}, {"payment_method", "paypal"}, {"provider_connection_id", "9"}}).dump());
    EXPECT_EQ(gw.count("GET", kConnections), 2);

    gw.on("POST", kBindings, FakeReply::json(422, {{"message", "Connection inactive"}}));
    combo = row(page, "paypal")->findChild<QComboBox *>("bindingChoice");
    Q_EMIT combo->activated(0);
    EXPECT_TRUE(waitForSnack("Connection inactive"));
    EXPECT_EQ(snackColor(), QColor(0xFFF44336));
    pumpEvents(100);
    EXPECT_EQ(gw.count("GET", kConnections), 2);
}

TEST_F(ChannelBindingsPageTest, NoConnectionsShowTheBannerAndAFailedReadShowsItsText)
{
    ChannelBindingsPage *page = open(Json::object(), Json::array({{{"id", 1}, {"context", "pos"}, {"payment_method", "mpesa"}}}));
    EXPECT_TRUE(shown(page, "noConnectionsBanner"));
    EXPECT_FALSE(shown(page, "bindingsRows"));
    EXPECT_FALSE(shown(page, "channelBindingsPageHeader"));

    gw.on("GET", kBindings, FakeReply::json(500, Json::object()));
    page->_load();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(shown<QLabel>(page, "bindingsError")->text(), "Request failed 500");
    EXPECT_TRUE(shown(page, "bindingsManageChannels"));
}

TEST_F(ChannelBindingsPageTest, AnUnknownContextKeepsItsCodeAndShowsItsLabel)
{
    ChannelBindingsPage *page = open(Json::array({connection("1", "mpesa")}), Json::array(), QStringLiteral("healthcare"), "Clinic");
    EXPECT_EQ(page->contextOption().code, "healthcare");
    EXPECT_TRUE(shown<QLabel>(page, "bindingsInfoText")->text().contains("each Clinic payment method"));
    EXPECT_EQ(_key("pos", "mpesa"), "pos::mpesa");
    EXPECT_TRUE(_servesMethod("card", "PesaPal"));
    EXPECT_FALSE(_servesMethod("bank", "bank"));
    EXPECT_TRUE(_servesMethod("mpesa_till", "MPESA_TILL"));
}

} // namespace
} // namespace vando::gateway::conntest
