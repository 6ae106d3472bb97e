#include "gateway_money_fixture.h"

#include "vando_business/features/erp_payment_gateway/webhook_event_pages.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>

namespace vando::gateway::moneytest {
namespace {

TEST_F(GatewayMoneyTest, WebhookEventsAreReadOnlyAndOpenTheirDetail)
{
    gw.on("GET", "/api/v1/payment-gateway/webhooks",
          FakeReply::json(200, {{"data", Json::array({{{"id", "w/1"}, {"event_type", "stk_callback"}, {"provider_code", "mpesa"},
                                                       {"status", "processed"}, {"received_at", "2026-03-07T09:05:00Z"}}})}}));
    auto *list = show<ErpListPage>(WebhookEventsListPage::config());
    ASSERT_TRUE(waitUntil([&] { return !list->isLoading() && list->allRowCount() == 1; }));
    EXPECT_EQ(list->rowActions(0), (QStringList{"view", "delete"}));
    EXPECT_EQ(list->findChild<QPushButton *>("erpListAdd"), nullptr);
    QStringList headings;
    for (int c = 0; c < 5; ++c)
        headings << list->table()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"Event", "Provider", "Reference", "Status", "Received"}));
    EXPECT_EQ(list->table()->model()->index(0, 2).data().toString(), "—");
    list->runRowAction(0, QStringLiteral("view"));
    EXPECT_TRUE(waitUntil([&] { return currentLocation() == "/payment-gateway/webhooks/w%2F1"; }));

    gw.on("GET", "/api/v1/payment-gateway/webhooks/w%2F1",
          FakeReply::json(200, {{"data", {{"id", "w/1"}, {"event_type", "stk_callback"}, {"provider_code", "mpesa"}, {"status", "processed"}}}}));
    auto *detail = show<ErpDetailPage>(WebhookEventDetailPage::config(QStringLiteral("w/1")));
    ASSERT_TRUE(waitUntil([&] { return detail->record().has_value(); }));
    EXPECT_EQ(detail->tileText("event_type"), "stk_callback");
    EXPECT_EQ(detail->tileText("reference"), "—");
    EXPECT_EQ(detail->findChild<QPushButton *>("erpDetailEdit"), nullptr);
    child<QPushButton>(detail, "erpDetailBack")->click();
    EXPECT_TRUE(waitUntil([&] { return currentLocation() == "/payment-gateway/webhooks"; }));
}

} // namespace
} // namespace vando::gateway::moneytest
