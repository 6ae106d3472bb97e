#include "gateway_money_fixture.h"

#include "vando_business/features/erp_payment_gateway/payment_request_pages.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <QLineEdit>
#include <QPushButton>

namespace vando::gateway::moneytest {
namespace {

const QString kRequestIntents = QStringLiteral("/api/v1/payment-gateway/payment-intents");

class PaymentRequestPagesTest : public GatewayMoneyTest {
protected:
    QPushButton *chip(ErpListPage *list, const QString &name)
    {
        QPushButton *found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (QPushButton *b : list->findChildren<QPushButton *>(QStringLiteral("requestStatus_") + name))
                if (b->isVisible())
                    found = b;
            return found != nullptr;
        }));
        return found;
    }
};

TEST_F(PaymentRequestPagesTest, StatusChipsStartTheListAfreshWithTheirQuery)
{
    gw.on("GET", kRequestIntents,
          FakeReply::json(200, {{"data", Json::array({{{"id", "i1"}, {"reference", "INV-1"}, {"status", "pending"}}})}}));
    auto *list = show<ErpListPage>(PaymentTransactionsPage::config());
    ASSERT_TRUE(waitUntil([&] { return !list->isLoading() && list->allRowCount() == 1; }));
    EXPECT_TRUE(chip(list, "all")->isChecked());
    EXPECT_EQ(list->rowActions(0), (QStringList{"view", "delete"}));
    list->setSearchText(QStringLiteral("INV"));

    const struct {
        const char *chip;
        std::optional<QString> status;
    } steps[] = {{"pending", QStringLiteral("pending")}, {"cancelled", QStringLiteral("cancelled")}, {"all", std::nullopt}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.chip);
        gw.clearRequests();
        chip(list, s.chip)->click();
        ASSERT_TRUE(gw.waitForRequests(1));
        ASSERT_TRUE(waitUntil([&] { return !list->isLoading(); }));
        const RecordedRequest sent = gw.requests("GET", kRequestIntents).first();
        EXPECT_EQ(sent.query.hasQueryItem("status"), s.status.has_value());
        EXPECT_EQ(sent.query.queryItemValue("status"), s.status.value_or(QString()));
        EXPECT_TRUE(list->searchText().isEmpty());
        EXPECT_TRUE(chip(list, s.chip)->isChecked());
        EXPECT_FALSE(chip(list, s.chip == QLatin1String("all") ? "pending" : "all")->isChecked());
    }
}

TEST_F(PaymentRequestPagesTest, CheckStatusShowsTheProvidersAnswerInABannerWithoutReloading)
{
    const QString record = kRequestIntents + QStringLiteral("/a%2Fb");
    const QString check = record + QStringLiteral("/check-status");
    gw.on("GET", record, FakeReply::json(200, {{"data", {{"id", "a/b"}, {"reference", "INV-9"}, {"status", "pending"}}}}));
    const struct {
        const char *name;
        FakeReply reply;
        QString banner;
        bool completed;
    } cases[] = {
        {"provider says completed", FakeReply::json(200, {{"queried_status", "completed"}, {"message", "Paid by M-Pesa"}}),
         "Status: completed — Paid by M-Pesa", true},
        {"status from the record", FakeReply::json(200, {{"data", {{"status", "pending"}}}}), "Status: pending", false},
        {"nothing to say", FakeReply::json(200, Json::object()), "", false},
        {"message alone", FakeReply::json(200, {{"data", nullptr}, {"message", "Still waiting"}}), "Still waiting", false},
        {"capitals are not completed", FakeReply::json(200, {{"queried_status", "COMPLETED"}}), "Status: COMPLETED", false},
        {"refused", FakeReply::json(404, {{"message", "Intent not found at provider"}}), "Intent not found at provider", false},
        {"data of another kind", FakeReply::json(200, {{"data", "odd"}, {"queried_status", "completed"}}), "Request failed", false},
    };
    auto *page = show<PaymentIntentDetailPage>(QStringLiteral("a/b"));
    ASSERT_TRUE(waitUntil([&] { return page->detail()->record().has_value(); }));
    EXPECT_EQ(page->findChild<QPushButton *>("erpDetailEdit"), nullptr);
    EXPECT_FALSE(page->bannerMessage().has_value());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("POST", check, c.reply);
        gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
        auto *button = child<QPushButton>(page, "intentCheckStatus");
        ASSERT_TRUE(button);
        button->click();
        EXPECT_TRUE(page->isChecking());
        ASSERT_TRUE(waitUntil([&] { return !page->isChecking(); }));
        EXPECT_EQ(page->bannerMessage(), std::optional<QString>(c.banner));
        EXPECT_EQ(page->isCompleted(), c.completed);
        EXPECT_EQ(labelText(page, "intentBannerText"), c.banner);
        EXPECT_TRUE(child<QWidget>(page, "intentBanner")->isVisible());
        EXPECT_EQ(gw.requests("POST", check).first().json(), Json::object());
        EXPECT_EQ(gw.count("GET", record), 0);
        EXPECT_EQ(page->detail()->tileText("status"), "pending");
    }
}

} // namespace
} // namespace vando::gateway::moneytest
