#include "vando_business/features/settings/tests/settings_fixture.h"

#include "vando_business/features/settings/service_wallet_page.h"
#include "vando_core/src/services/checkout_launcher.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vando::settings::settingstest {

using test::FakeReply;
using test::waitUntil;

namespace {
class WalletTest : public SettingsPageTest {
protected:
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        ServiceWalletPage::setPollIntervalForTests(40);
        ExternalUrlLauncher::setOpenerForTests([this](const QUrl &url) {
            opened.append(url.toString());
            return true;
        });
    }
    void TearDown() override
    {
        ExternalUrlLauncher::resetForTests();
        ServiceWalletPage::setPollIntervalForTests(3000);
        SettingsPageTest::TearDown();
    }
    void scriptWallet()
    {
        gw.on("GET", "/api/v1/erp/services/wallet", FakeReply::json(200, {{"preferred_currency", "usd"}, {"available_balance", "1500"}}));
        gw.on("GET", "/api/v1/erp/services/wallet/entries",
              FakeReply::json(200, {{"items", Json::array({{{"entry_type", "Top-up CREDIT"}, {"amount", 100}},
                                                           {{"entry_type", "debit"}, {"amount", 2.5}, {"service_key", "sms"}}})}}));
        gw.on("GET", "/api/v1/erp/payment-gateway/provider-connections",
              FakeReply::json(200, Json::array({{{"provider_code", "mpesa"}, {"name", "M-Pesa"}, {"status", "active"}},
                                                {{"provider_code", "paystack"}, {"status", "active"}},
                                                {{"provider_code", "stripe"}, {"status", "disabled"}}})));
    }
    QWidget *openWallet()
    {
        open(&ServiceWalletPage::create);
        EXPECT_TRUE(waitUntil([&] { return widget<QPushButton>("startTopUp")->isVisible(); }));
        return page;
    }
    QStringList opened;
};
} // namespace

TEST_F(WalletTest, BalanceEntriesAndMethods)
{
    EXPECT_EQ(ServiceWalletPage::money(Json("1234.5"), "KES"), "KES 1,234.50");
    EXPECT_EQ(ServiceWalletPage::money(Json(), "USD"), "USD 0.00");
    scriptWallet();
    openWallet();
    EXPECT_EQ(widget<QLabel>("availableBalance")->text(), "USD 1,500.00");
    EXPECT_EQ(gw.requests("GET", "/api/v1/erp/services/wallet/entries").last().query.queryItemValue("currency"), "USD");
    const QList<QPushButton *> tiles = page->findChildren<QPushButton *>("entryTile");
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_NE(tiles[0]->findChild<QLabel *>("creditIcon"), nullptr);
    EXPECT_NE(tiles[1]->findChild<QLabel *>("debitIcon"), nullptr);
    EXPECT_EQ(widget<QComboBox>("topUpMethod")->count(), 2);
    EXPECT_EQ(widget<QComboBox>("topUpMethod")->currentData().toString(), "mpesa");
    EXPECT_TRUE(widget<QLineEdit>("topUpPhone")->isVisible());

    auto *currency = widget<QComboBox>("walletCurrency");
    Q_EMIT currency->activated(currency->findData("USD"));
    test::pumpEvents(30);
    EXPECT_EQ(gw.count("PUT", "/api/v1/erp/services/wallet/currency"), 0);
}

TEST_F(WalletTest, BalanceAndTopUpStandSideBySideOnlyAboveTheBreakpoint)
{
    scriptWallet();
    openWallet();
    const struct {
        int width;
        bool side;
    } cases[] = {{1200, true}, {700, false}, {1200, true}};
    for (const auto &c : cases) {
        page->resize(c.width, 900);
        auto *sections = widget<BreakpointRow>("walletSections");
        auto *balance = widget<QLabel>("availableBalance");
        auto *method = widget<QComboBox>("topUpMethod");
        const auto topUpUnder = [&] { return method->mapTo(page, QPoint()).y() > balance->mapTo(page, QPoint()).y() + 60; };
        // The layouts take the new width on later turns of the event loop.
        ASSERT_TRUE(waitUntil([&] { return sections->isSideBySide() == c.side && topUpUnder() == !c.side; })) << c.width;
        EXPECT_EQ(sections->isSideBySide(), c.side) << c.width;
        EXPECT_EQ(topUpUnder(), !c.side) << c.width << " the top-up goes under the balance";
    }
}

// The shared row decides by its width: from the breakpoint on, or only above it.
TEST(SettingsBreakpointRow, SideBySideFromOrAboveTheBreakpoint)
{
    const struct {
        bool inclusive;
        int width;
        bool side;
    } cases[] = {{true, 479, false}, {true, 480, true}, {false, 480, false}, {false, 481, true}, {true, 2000, true}, {true, 100, false}};
    for (const auto &c : cases) {
        BreakpointRow row({.breakpoint = 480, .inclusive = c.inclusive}, new QLabel("lead"), new QLabel("trail"));
        row.resize(c.width, 80);
        row.arrange();
        EXPECT_EQ(row.isSideBySide(), c.side) << c.inclusive << " " << c.width;
    }
}

TEST_F(WalletTest, MpesaTopUpPollsUntilDoneAndRetriesWithTheSameKey)
{
    scriptWallet();
    // The network layer may resend a request whose connection closed; two drops fail the attempt.
    gw.on("POST", "/api/v1/erp/services/wallet/topups/mpesa", FakeReply::dropped());
    gw.on("POST", "/api/v1/erp/services/wallet/topups/mpesa", FakeReply::dropped());
    gw.on("POST", "/api/v1/erp/services/wallet/topups/mpesa", FakeReply::json(201, {{"id", "t1"}, {"status", "processing"}}));
    gw.on("POST", "/api/v1/erp/services/wallet/topups/mpesa", FakeReply::json(201, {{"id", "t2"}, {"status", "pending"}}));
    gw.on("GET", "/api/v1/erp/services/wallet/topups/t1/status", FakeReply::json(200, {{"id", "t1"}, {"status", "processing"}}));
    gw.on("GET", "/api/v1/erp/services/wallet/topups/t1/status", FakeReply::json(200, {{"id", "t1"}, {"status", "processing"}}));
    gw.on("GET", "/api/v1/erp/services/wallet/topups/t1/status", FakeReply::json(200, {{"id", "t1"}, {"status", "FAILED"}}));
    openWallet();
    auto *amount = widget<QLineEdit>("topUpAmount");
    auto *start = widget<QPushButton>("startTopUp");
    for (const char *typed : {"0", "-4", "abc"}) {
        amount->setText(typed);
        start->click();
    }
    widget<QLineEdit>("topUpPhone")->setText("0712345678");
    start->click();
    test::pumpEvents(20);
    EXPECT_EQ(gw.count("POST", "/api/v1/erp/services/wallet/topups/mpesa"), 0);

    amount->setText("12.50");
    start->click();
    ASSERT_TRUE(waitUntil([&] { return widget<QLabel>("walletMessage")->isVisible(); }));
    start->click();
    ASSERT_TRUE(waitUntil([&] { return widget<QLabel>("topUpStatus")->text() == "Top-up status: FAILED"; }));
    const QList<test::RecordedRequest> posts = gw.requests("POST", "/api/v1/erp/services/wallet/topups/mpesa");
    ASSERT_GE(posts.size(), 2);
    for (const test::RecordedRequest &post : posts)
        EXPECT_EQ(post.json()["idempotency_key"], posts.first().json()["idempotency_key"]);
    EXPECT_EQ(posts.last().json()["amount"], 12.5);
    EXPECT_EQ(posts.last().json()["phone"], "0712345678");
    EXPECT_FALSE(posts.last().json().contains("return_url"));
    EXPECT_EQ(gw.count("GET", "/api/v1/erp/services/wallet/topups/t1/status"), 3);
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/erp/services/wallet") == 2; }));
    // Polling has stopped: several poll intervals pass without another status read.
    test::pumpEvents(150);
    EXPECT_EQ(gw.count("GET", "/api/v1/erp/services/wallet/topups/t1/status"), 3);
    EXPECT_TRUE(opened.isEmpty());

    // A new attempt after an answer gets a new key; "pending" starts no polling.
    amount->setText("12.50");
    start->click();
    ASSERT_TRUE(waitUntil([&] { return widget<QLabel>("topUpStatus")->text() == "Top-up status: pending"; }));
    EXPECT_NE(gw.requests("POST", "/api/v1/erp/services/wallet/topups/mpesa").last().json()["idempotency_key"],
              posts.last().json()["idempotency_key"]);
}

TEST_F(WalletTest, CardTopUpOpensTheCheckoutInTheBrowser)
{
    scriptWallet();
    gw.on("POST", "/api/v1/erp/services/wallet/topups/paystack",
          FakeReply::json(201, {{"id", "t9"}, {"status", "processing"}, {"checkout_url", "javascript:alert(1)"}}));
    gw.on("POST", "/api/v1/erp/services/wallet/topups/paystack",
          FakeReply::json(201, {{"id", "t9"}, {"status", "succeeded"}, {"checkout_url", "https://checkout.example/p/9"}}));
    openWallet();
    auto *method = widget<QComboBox>("topUpMethod");
    method->setCurrentIndex(method->findData("paystack"));
    Q_EMIT method->activated(method->currentIndex());
    EXPECT_TRUE(widget<QLineEdit>("topUpEmail")->isVisible());
    widget<QLineEdit>("topUpAmount")->setText("100");
    widget<QLineEdit>("topUpEmail")->setText("ops@x.io");
    widget<QPushButton>("startTopUp")->click();
    ASSERT_TRUE(waitUntil([&] { return widget<QLabel>("walletMessage")->text() == "Could not open the payment page."; }));
    EXPECT_TRUE(opened.isEmpty());
    widget<QLineEdit>("topUpAmount")->setText("100");
    widget<QPushButton>("startTopUp")->click();
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.first(), "https://checkout.example/p/9");
    EXPECT_EQ(gw.requests("POST", "/api/v1/erp/services/wallet/topups/paystack").last().json()["email"], "ops@x.io");
}

} // namespace vando::settings::settingstest
