#include "vando_business/features/settings/tests/settings_fixture.h"

#include "vando_business/features/settings/integrations_settings_page.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace vando::settings::settingstest {

using test::FakeReply;
using test::runTask;
using test::waitUntil;

namespace {
const QString kIntegrations = QStringLiteral("/api/v1/settings/integrations");
const QString kMetrics = QStringLiteral("/api/v1/settings/integrations/webhooks/metrics");

QDialog *shownDialog(const char *name)
{
    QDialog *found = nullptr;
    waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == name && d->isVisible())
                found = d;
        return found != nullptr;
    });
    return found;
}
} // namespace

TEST_F(SettingsPageTest, WebhookVocabulary)
{
    const struct {
        const char *kind;
        const char *value;
    } auth[] = {
        {"none", ""},
        {"bearer", R"({"token":"abc"})"},
        {"basic", R"({"username":"u","password":"   "})"},
        {"api_key", R"({"header":"X-API-Key","value":"k"})"},
        {"custom_header", R"({"header":"X-API-Key","value":"k"})"},
    };
    for (const auto &a : auth)
        EXPECT_EQ(IntegrationsSettingsPage::authValue(a.kind, " abc ", " u ", "   ", " X-API-Key ", " k "), a.value) << a.kind;
    EXPECT_EQ(IntegrationsSettingsPage::authTypeLabel("oauth"), "None");

    const Json order = IntegrationsSettingsPage::samplePayload("order.created");
    EXPECT_TRUE(IntegrationsSettingsPage::prettyJson(order).contains("\"unit_price\": 15.0"));
    EXPECT_EQ(IntegrationsSettingsPage::samplePayload("*")["event"], "<any_event>");
    EXPECT_EQ(IntegrationsSettingsPage::samplePayload("report.generated").dump(),
              R"({"event":"report.generated","timestamp":"2026-06-05T10:00:00Z","tenant_id":"tenant_abc123","data":{"note":"No sample available for custom events."}})");

    const struct {
        qint64 seconds;
        const char *text;
    } durations[] = {{59, "59s"}, {90, "2m"}, {3599, "60m"}, {5400, "2h"}, {86399, "24h"}, {129600, "2d"}};
    for (const auto &d : durations)
        EXPECT_EQ(IntegrationsSettingsPage::formatDuration(d.seconds), d.text) << d.seconds;

    const Json counts{{"a", "7"}, {"b", 7.9}, {"c", "7.5"}, {"d", true}};
    EXPECT_EQ(IntegrationsSettingsPage::toInt(json::find(counts, "a")), 7);
    EXPECT_EQ(IntegrationsSettingsPage::toInt(json::find(counts, "b")), 7);
    EXPECT_EQ(IntegrationsSettingsPage::toInt(json::find(counts, "c")), 0);
    EXPECT_EQ(IntegrationsSettingsPage::toInt(json::find(counts, "d")), 0);

    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(IntegrationsSettingsPage::deliveryTime(now.addSecs(-30).toString(Qt::ISODate), now), "30s ago");
    EXPECT_EQ(IntegrationsSettingsPage::deliveryTime(now.addSecs(-90 * 60).toString(Qt::ISODate), now), "1h ago");
    EXPECT_EQ(IntegrationsSettingsPage::deliveryTime(now.addDays(-10).toString(Qt::ISODate), now), now.addDays(-10).date().toString("yyyy-MM-dd"));
    EXPECT_EQ(IntegrationsSettingsPage::deliveryTime("yesterday", now), "yesterday");
    EXPECT_EQ(IntegrationsSettingsPage::maskKey("sk_live_123456789"), QString(13, QChar(0x2022)) + "6789");
}

TEST_F(SettingsPageTest, IntegrationsHeadingAndWebhookTilesFollowTheWidth)
{
    gw.on("GET", kIntegrations, FakeReply::json(200, {{"api_key", "key_0001"},
                                                      {"webhooks", Json::array({{{"id", "w1"}, {"url", "https://a.io/hook"}}})}}));
    gw.on("GET", kMetrics, FakeReply::json(404, Json::object()));
    open(&IntegrationsSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QFrame *>("webhookTile") != nullptr; }));
    const struct {
        int width;
        bool headingSide, tileSide;
    } cases[] = {{1000, true, true}, {600, true, false}, {420, false, false}, {1000, true, true}};
    for (const auto &c : cases) {
        page->resize(c.width, 900);
        auto *heading = widget<BreakpointRow>("webhooksHeading");
        auto *tile = page->findChild<QFrame *>("webhookTile");
        auto *tileRow = tile->findChild<BreakpointRow *>();
        ASSERT_TRUE(heading && tileRow);
        const QWidget *url = tile->findChild<QLabel *>("webhookUrl");
        const QWidget *edit = tile->findChild<QToolButton *>("editWebhook");
        const auto editBelowUrl = [&] { return edit->mapTo(tile, QPoint()).y() > url->mapTo(tile, QPoint()).y() + url->height() - 1; };
        // The layouts take the new width on later turns of the event loop.
        ASSERT_TRUE(waitUntil([&] {
            return heading->isSideBySide() == c.headingSide && tileRow->isSideBySide() == c.tileSide && editBelowUrl() == !c.tileSide;
        })) << c.width;
        EXPECT_EQ(heading->isSideBySide(), c.headingSide) << c.width;
        EXPECT_EQ(tileRow->isSideBySide(), c.tileSide) << c.width;
        EXPECT_EQ(editBelowUrl(), !c.tileSide) << c.width;
    }
}

TEST_F(SettingsPageTest, IntegrationsLoadMetricsAndKey)
{
    gw.on("GET", kIntegrations, FakeReply::json(200, {{"api_key", nullptr}, {"webhooks", nullptr}}));
    gw.on("GET", kIntegrations, FakeReply::json(200, {{"api_key", "key_0001"}, {"webhooks", Json::array({{{"id", "w1"}}, "oops"})}}));
    gw.on("GET", kIntegrations,
          FakeReply::json(200, {{"api_key", "key_0001"},
                                {"webhooks", Json::array({{{"id", "w1"}, {"url", "https://a.io/hook"}, {"paused", true}, {"pause_reason", "5xx"},
                                                           {"auth_type", "oauth"}, {"events", {"order.created"}}},
                                                          {{"id", "w2"}, {"consecutive_failures", 3}, {"pause_reason", "hidden"}}})}}));
    gw.on("GET", kMetrics, FakeReply::json(404, Json::object()));
    gw.on("GET", kMetrics, FakeReply::json(200, {{"metrics", {{"enabled", true}, {"uptime_seconds", 5400},
                                                              {"totals_by_status", {{"delivered", "7"}}},
                                                              {"avg_duration_ms", {{"order.created", 12.34}, {"invoice.paid", "12.34"}}}}}}));
    gw.on("POST", "/api/v1/settings/integrations/regenerate-key", FakeReply::json(200, {{"api_key", "key_9999"}}));
    open(&IntegrationsSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kMetrics) == 1; }));
    // The refused metrics must add no card: time for their answer to come.
    test::pumpEvents(30);
    EXPECT_EQ(widget<QLabel>("apiKey")->text(), "No key generated");
    EXPECT_NE(page->findChild<QLabel *>("noWebhooks"), nullptr);
    EXPECT_EQ(page->findChild<QFrame *>("metricsCard"), nullptr);

    // A malformed webhook list keeps the old list and asks for no metrics.
    widget<QToolButton>("refreshButton")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kIntegrations) == 2; }));
    test::pumpEvents(50);
    EXPECT_EQ(gw.count("GET", kMetrics), 1);
    EXPECT_NE(page->findChild<QLabel *>("noWebhooks"), nullptr);

    widget<QToolButton>("refreshButton")->click();
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QFrame *>("metricsCard") != nullptr; }));
    const QList<QFrame *> tiles = page->findChildren<QFrame *>("webhookTile");
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->findChild<QLabel *>("pauseReason")->text(), "5xx");
    EXPECT_EQ(tiles[0]->findChild<QLabel *>("authChip")->text(), "None");
    EXPECT_NE(tiles[0]->findChild<QToolButton *>("resumeWebhook"), nullptr);
    EXPECT_EQ(tiles[1]->findChild<QLabel *>("failureChip")->text(), "3 fails");
    EXPECT_EQ(tiles[1]->findChild<QLabel *>("pauseReason"), nullptr);
    EXPECT_EQ(widget<QLabel>("metricsUptime")->text(), "uptime 2h");
    EXPECT_EQ(widget<QLabel>("metricsSlowest")->text(), QString::fromUtf8("Slowest event: order.created · 12.3 ms avg"));
    EXPECT_TRUE(widget<QLabel>("apiKey")->text().endsWith("0001"));
    EXPECT_FALSE(widget<QLabel>("apiKey")->text().contains("key_"));

    widget<QToolButton>("copyKey")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "key_0001");
    const int settingsReads = gw.count("GET", kIntegrations);
    widget<QToolButton>("metricsRefresh")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kMetrics) == 3; }));
    EXPECT_EQ(gw.count("GET", kIntegrations), settingsReads);

    widget<QPushButton>("regenerateKey")->click();
    QDialog *confirm = shownDialog("confirmDialog");
    ASSERT_NE(confirm, nullptr);
    // A second press while the first waits for its answer starts nothing.
    widget<QPushButton>("regenerateKey")->click();
    confirm->findChild<QPushButton *>("confirmOk")->click();
    ASSERT_TRUE(waitUntil([&] { return widget<QLabel>("apiKey")->text().endsWith("9999"); }));
    EXPECT_EQ(gw.count("POST", "/api/v1/settings/integrations/regenerate-key"), 1);
    EXPECT_EQ(lastSnack(), "API key regenerated");
}

TEST_F(SettingsPageTest, WebhookActionsRunOneAtATime)
{
    gw.on("GET", kIntegrations,
          FakeReply::json(200, {{"webhooks", Json::array({{{"id", "w/1"}, {"url", "https://a.io"}},
                                                          {{"url", "https://no-id.io"}},
                                                          {{"id", "w3"}, {"url", "https://c.io"}},
                                                          {{"id", "w3"}, {"url", "https://c2.io"}}})}}));
    gw.on("GET", kMetrics, FakeReply::json(404, Json::object()));
    gw.on("PATCH", "/api/v1/settings/integrations/webhooks/w%2F1/toggle", FakeReply::json(200, Json::object()).after(150));
    gw.on("DELETE", "/api/v1/settings/integrations/webhooks/w3", FakeReply::json(200, Json::object()));
    open(&IntegrationsSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("webhookTile").size() == 4; }));
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kMetrics) == 1; }));

    // A record without an id cannot be addressed.
    page->findChildren<QFrame *>("webhookTile")[1]->findChild<QCheckBox *>("toggleWebhook")->click();
    page->findChildren<QFrame *>("webhookTile")[1]->findChild<QToolButton *>("deleteWebhook")->click();
    test::pumpEvents(30);
    EXPECT_EQ(gw.requests().size(), 2);

    // Toggle twice fast: one request; a missing "active" in the answer turns the webhook on.
    page->findChildren<QFrame *>("webhookTile")[0]->findChild<QCheckBox *>("toggleWebhook")->click();
    page->findChildren<QFrame *>("webhookTile")[0]->findChild<QCheckBox *>("toggleWebhook")->click();
    page->findChildren<QFrame *>("webhookTile")[2]->findChild<QToolButton *>("deleteWebhook")->click();
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("webhookTile")[0]->findChild<QCheckBox *>("toggleWebhook")->isChecked(); }));
    EXPECT_EQ(gw.count("PATCH", "/api/v1/settings/integrations/webhooks/w%2F1/toggle"), 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "confirmDialog" && w->isVisible());

    // Delete removes every entry with the id.
    page->findChildren<QFrame *>("webhookTile")[2]->findChild<QToolButton *>("deleteWebhook")->click();
    QDialog *confirm = shownDialog("confirmDialog");
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->findChild<QLabel *>("confirmText")->text().endsWith("https://c.io"));
    confirm->findChild<QPushButton *>("confirmOk")->click();
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("webhookTile").size() == 2; }));
    EXPECT_EQ(lastSnack(), "Webhook deleted");
}

TEST_F(SettingsPageTest, WebhookEditorValidatesAndCreates)
{
    gw.on("GET", kIntegrations, FakeReply::json(200, {{"webhooks", Json::array()}}));
    gw.on("GET", kMetrics, FakeReply::json(404, Json::object()));
    gw.on("GET", "/api/v1/settings/integrations/events/catalog",
          FakeReply::json(200, {{"catalog", Json::array({{{"events", {"zeta.done", 5, "", "alpha.made"}}}})}}));
    gw.on("POST", "/api/v1/settings/integrations/webhooks", FakeReply::json(422, {{"error", "x"}}));
    gw.on("POST", "/api/v1/settings/integrations/webhooks", FakeReply::json(201, {{"id", "w9"}, {"url", "https://x.io/webhook"}}));
    open(&IntegrationsSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QLabel *>("noWebhooks") != nullptr; }));
    widget<QPushButton>("addWebhook")->click();
    QDialog *dialog = shownDialog("webhookDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return dialog->findChildren<QPushButton *>("eventChip").size() == 3; }));
    EXPECT_EQ(dialog->findChildren<QPushButton *>("eventChip")[0]->text(), "*");
    EXPECT_EQ(dialog->findChildren<QPushButton *>("eventChip")[1]->text(), "alpha.made");

    const auto submit = [&] {
        dialog->findChild<QPushButton *>("webhookSubmit")->click();
        return dialog->findChild<QLabel *>("webhookError")->text();
    };
    dialog->findChild<QLineEdit *>("webhookUrl")->setText("HTTPS://x.io/webhook");
    EXPECT_EQ(submit(), "URL must start with http:// or https://");
    dialog->findChild<QLineEdit *>("webhookUrl")->setText("  https://x.io/webhook ");
    auto *auth = dialog->findChild<QComboBox *>("webhookAuth");
    auth->setCurrentIndex(auth->findData("basic"));
    Q_EMIT auth->activated(auth->currentIndex());
    dialog->findChild<QLineEdit *>("authUser")->setText("   ");
    dialog->findChild<QLineEdit *>("authPassword")->setText("   ");
    EXPECT_EQ(submit(), "Username and password are required for Basic Auth");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("authPassword")->echoMode(), QLineEdit::Password);
    dialog->findChild<QLineEdit *>("authUser")->setText("ops");

    dialog->findChildren<QPushButton *>("eventChip")[1]->click();
    dialog->findChild<QLineEdit *>("customEvent")->setText(" report.generated ");
    dialog->findChild<QToolButton *>("addEvent")->click();
    EXPECT_EQ(dialog->findChild<QLabel *>("previewTitle")->text(), QString::fromUtf8("Sample payload — report.generated"));
    submit();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", "/api/v1/settings/integrations/webhooks") == 1 && !lastSnack().isEmpty(); }));
    EXPECT_EQ(lastSnack(), "Request failed");
    EXPECT_EQ(gw.requests("POST", "/api/v1/settings/integrations/webhooks").last().json().dump(),
              R"({"url":"https://x.io/webhook","events":["alpha.made","report.generated"],"secret":"","active":true,"auth_type":"basic","auth_value":"{\"username\":\"ops\",\"password\":\"   \"}"})");

    widget<QPushButton>("addWebhook")->click();
    dialog = shownDialog("webhookDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit *>("webhookUrl")->setText("https://x.io/webhook");
    dialog->findChild<QPushButton *>("webhookSubmit")->click();
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("webhookTile").size() == 1; }));
    EXPECT_EQ(lastSnack(), "Webhook created");
}

TEST_F(SettingsPageTest, WebhookDeliveriesAndRedelivery)
{
    gw.on("GET", kIntegrations, FakeReply::json(200, {{"webhooks", Json::array({{{"id", "w1"}, {"url", "https://a.io"}}})}}));
    gw.on("GET", kMetrics, FakeReply::json(404, Json::object()));
    gw.on("GET", "/api/v1/settings/integrations/webhooks/w1/deliveries",
          FakeReply::json(200, {{"deliveries", Json::array({{{"id", "d 1"}, {"event_type", "order.created"}, {"status", "dead"},
                                                             {"last_status", 502}, {"attempt", 3}, {"updated_at", ""}},
                                                            {{"id", "d2"}, {"status", "queued"}, {"last_status", 0}}})}}));
    gw.on("POST", "/api/v1/settings/integrations/webhooks/w1/deliveries/d%201/redeliver", FakeReply::json(202, Json::object()));
    open(&IntegrationsSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QToolButton *>("webhookDeliveries") != nullptr; }));
    page->findChild<QToolButton *>("webhookDeliveries")->click();
    QDialog *sheet = shownDialog("deliveriesSheet");
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitUntil([&] { return sheet->findChildren<QPushButton *>("deliveryRow").size() == 2; }));
    EXPECT_EQ(gw.requests("GET", "/api/v1/settings/integrations/webhooks/w1/deliveries").last().query.queryItemValue("limit"), "50");
    const QList<QPushButton *> rows = sheet->findChildren<QPushButton *>("deliveryRow");
    EXPECT_EQ(rows[0]->findChild<QLabel *>("deliveryHttp")->text(), "HTTP 502");
    EXPECT_EQ(rows[0]->findChild<QLabel *>("deliverySubtitle")->text(), QString::fromUtf8("attempt 3 · "));
    EXPECT_EQ(rows[1]->findChild<QLabel *>("deliveryHttp"), nullptr);
    rows[0]->findChild<QToolButton *>("redeliver")->click();
    ASSERT_TRUE(waitUntil([&] { return lastSnack() == "Redelivery queued"; }));
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/settings/integrations/webhooks/w1/deliveries") == 2; }));
    sheet->close();
}

} // namespace vando::settings::settingstest
