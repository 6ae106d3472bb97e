#include "vando_business/features/settings/tests/settings_fixture.h"

#include "vando_business/features/settings/audit_log_page.h"
#include "vando_business/features/settings/automations_page.h"
#include "vando_business/features/settings/integrations_settings_page.h"
#include "vando_business/features/settings/settings_page.h"

#include <QDialog>
#include <QPushButton>

namespace vando::settings::settingstest {

using test::FakeReply;
using test::waitUntil;

// Writes the pictures of the settings pages into VANDO_SCREENSHOT_DIR when it is set.
class SettingsScreenshots : public SettingsPageTest {
protected:
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        folder = qEnvironmentVariable("VANDO_SCREENSHOT_DIR");
        host.resize(1280, 860);
    }
    void shoot(QWidget *widget, const char *name)
    {
        // Lets pending paints and layouts settle; nothing is asserted on it.
        test::pumpEvents(150);
        ASSERT_TRUE(widget->grab().save(folder + "/" + name));
    }
    QString folder;
};

TEST_F(SettingsScreenshots, Pages)
{
    if (folder.isEmpty())
        GTEST_SKIP() << "VANDO_SCREENSHOT_DIR not set";
    open(&SettingsPage::create);
    shoot(page, "settings_hub.png");
    delete page;
    page = nullptr;

    Json rows = Json::array();
    const char *actions[] = {"CREATE", "UPDATE", "DELETE", "LOGIN", "EXPORT", "UPDATE"};
    const char *modules[] = {"crm", "scm", "hr-payroll", "auth", "accounting", "crm"};
    for (int i = 0; i < 6; ++i)
        rows.push_back({{"action", actions[i]}, {"module", modules[i]}, {"resource", i % 2 ? "invoices" : "customers"},
                        {"actor_name", i == 3 ? "" : "Amina Wanjiru"}, {"actor_email", "amina@example.com"},
                        {"status", i == 2 ? "failed" : "success"}, {"created_at", "2026-06-15T08:42:00Z"}});
    gw.on("GET", "/api/v1/settings/audit-log", FakeReply::json(200, {{"logs", rows}, {"modules", {"crm", "scm", "hr-payroll"}}}));
    gw.on("GET", "/api/v1/settings/audit-log/retention", FakeReply::json(200, Json::array()));
    open(&AuditLogPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("auditRow").size() == 6; }));
    shoot(page, "audit_log.png");
    delete page;
    page = nullptr;

    gw.on("GET", "/api/v1/automations", FakeReply::json(200, Json::array()));
    gw.on("GET", "/api/v1/automations/catalog",
          FakeReply::json(200, {{"triggers", Json::array({{{"source", "Inventory"}, {"events", {"stock.low", "stock.adjusted"}}},
                                                          {{"source", "Sales"}, {"events", {"invoice.created"}}}})},
                                {"operators", Json::array({{{"op", "eq"}}, {{"op", "gt"}}, {{"op", "gte"}}, {{"op", "exists"}}})},
                                {"actions", Json::array({{{"type", "in_app"}, {"has_subject", true}}, {{"type", "email"}, {"recipient", "email"}, {"has_subject", true}}})}}));
    gw.on("GET", "/api/v1/automations/sample", FakeReply::json(200, {{"fields", Json::array({{{"path", "data.total_amount"}, {"example", 120000}}})}}));
    gw.on("GET", "/api/v1/notifications/instant-message-channels", FakeReply::json(200, Json::array()));
    open(&AutomationsPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QPushButton *>("templateTile").size() == 4; }));
    for (QPushButton *tile : page->findChildren<QPushButton *>("templateTile"))
        if (tile->property("template").toString() == "invoice")
            tile->click();
    QDialog *editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        editor = page->findChild<QDialog *>("ruleEditorDialog");
        return editor && editor->isVisible();
    }));
    editor->resize(760, 820);
    shoot(editor, "rule_editor.png");
    editor->reject();
    delete page;
    page = nullptr;

    gw.on("GET", "/api/v1/settings/integrations",
          FakeReply::json(200, {{"api_key", "vk_live_8c1f2a9d4e7b"},
                                {"webhooks", Json::array({{{"id", "w1"}, {"url", "https://erp.example.com/hooks/orders"}, {"active", true},
                                                           {"events", {"order.created", "payment.received"}}, {"auth_type", "bearer"}},
                                                          {{"id", "w2"}, {"url", "https://old.example.com/webhook"}, {"paused", true},
                                                           {"consecutive_failures", 5}, {"pause_reason", "5 consecutive HTTP 503 answers"}}})}}));
    gw.on("GET", "/api/v1/settings/integrations/webhooks/metrics",
          FakeReply::json(200, {{"metrics", {{"enabled", true}, {"uptime_seconds", 93600},
                                             {"totals_by_status", {{"delivered", 1204}, {"retry", 3}, {"dead", 2}, {"paused", 1}}},
                                             {"avg_duration_ms", {{"order.created", 182.4}}}}}}));
    open(&IntegrationsSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QFrame *>("metricsCard") != nullptr; }));
    shoot(page, "integrations.png");
}

} // namespace vando::settings::settingstest
