#include "vando_business/features/settings/tests/settings_fixture.h"

#include "vando_business/features/settings/maps_settings_page.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace vando::settings::settingstest {

using test::FakeReply;
using test::waitUntil;

TEST_F(SettingsPageTest, MapsRoutingCredentialsAndUsage)
{
    gw.on("GET", "/api/v1/maps-config",
          FakeReply::json(200, {{"can_configure", true}, {"provider_names", Json::array()},
                                {"capability_matrix", {{"google", {"geocoding", "directions"}}, {"osm", {"geocoding"}}, {"here", "bad"}}},
                                {"all_capabilities", {"geocoding", "directions", "static_map"}},
                                {"config", {{"render_provider", "osm"}, {"service_routing", {{"geocoding", "google"}}}, {"fallback_order", {"osm", "google"}}}}}));
    gw.on("GET", "/api/v1/maps-credentials",
          FakeReply::json(200, Json::array({{{"provider", "google"}, {"source", "tenant"}, {"enabled", true}, {"hint", {{"web_key", "…9f2"}}}},
                                            {{"provider", "osm"}}})));
    gw.on("PUT", "/api/v1/maps-config", FakeReply::json(200, Json::object()));
    gw.on("POST", "/api/v1/maps-credentials/google/test", FakeReply::json(400, {{"message", "Key rejected"}}));
    gw.on("POST", "/api/v1/maps-credentials", FakeReply::json(200, Json::object()));
    gw.on("GET", "/api/v1/maps-usage/summary",
          FakeReply::json(200, {{"rows", Json::array({{{"provider", "google"}, {"capability", "geocoding"}, {"total_calls", 12},
                                                       {"cost_estimate_usd", 0.06}, {"avg_latency_ms", 81.6}}})}}));
    open(&MapsSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QComboBox *>("route_geocoding") != nullptr; }));
    auto *geocoding = page->findChild<QComboBox *>("route_geocoding");
    EXPECT_EQ(geocoding->itemText(0), QString::fromUtf8("— OpenStreetMap —"));
    EXPECT_EQ(geocoding->currentData().toString(), "google");
    EXPECT_EQ(page->findChild<QComboBox *>("route_static_map")->count(), 1);
    EXPECT_EQ(page->findChild<QComboBox *>("renderProvider")->count(), 5);

    geocoding->setCurrentIndex(0);
    Q_EMIT geocoding->activated(0);
    page->findChildren<QToolButton *>("fallbackDown").first()->click();
    // The routing form is drawn anew a turn after each change: save from the new one.
    const auto fallbackEntries = [&] {
        QStringList names;
        for (QLabel *entry : page->findChildren<QLabel *>("fallbackEntry"))
            names << entry->text();
        return names;
    };
    ASSERT_TRUE(waitUntil([&] { return fallbackEntries() == QStringList({"Google Maps", "OpenStreetMap"}); }))
        << fallbackEntries().join(',').toStdString();
    page->findChild<QPushButton *>("saveRouting")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("PUT", "/api/v1/maps-config") == 1; }));
    EXPECT_EQ(gw.requests("PUT", "/api/v1/maps-config").last().json().dump(),
              R"({"render_provider":"osm","service_routing":{},"fallback_order":["google","osm"]})");
    ASSERT_TRUE(waitUntil([&] { return lastSnack() == "Save"; }));

    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("credentialRow").size() == 2; }));
    const QList<QFrame *> rows = page->findChildren<QFrame *>("credentialRow");
    EXPECT_NE(rows[0]->findChild<QToolButton *>("testCredential"), nullptr);
    EXPECT_EQ(rows[1]->findChild<QToolButton *>("testCredential"), nullptr);
    EXPECT_TRUE(rows[1]->findChild<QLabel *>("credentialChips")->text().startsWith("Platform default"));
    rows[0]->findChild<QToolButton *>("testCredential")->click();
    ASSERT_TRUE(waitUntil([&] { return lastSnack() == "Key rejected"; }));

    page->findChild<QPushButton *>("addCredential")->click();
    QDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = page->findChild<QDialog *>("addCredentialDialog")) && dialog->isVisible(); }));
    dialog->findChild<QLineEdit *>("cred_web_key")->setText("  wk  ");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("cred_server_key")->echoMode(), QLineEdit::Password);
    dialog->findChild<QPushButton *>("credentialSave")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/maps-config") == 2; }));
    EXPECT_EQ(gw.requests("POST", "/api/v1/maps-credentials").last().json().dump(), R"({"provider":"google","enabled":true,"web_key":"wk"})");

    ASSERT_TRUE(waitUntil([&] { return page->findChild<QTabWidget *>("mapsTabs")->isVisible(); }));
    page->findChild<QTabWidget *>("mapsTabs")->setCurrentIndex(2);
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QTableWidget *>("usageTable") != nullptr; }));
    auto *table = page->findChild<QTableWidget *>("usageTable");
    EXPECT_EQ(table->item(0, 0)->text(), "Google Maps");
    EXPECT_EQ(table->item(0, 3)->text(), "0");
    EXPECT_EQ(table->item(0, 5)->text(), "$0.0600");
    EXPECT_EQ(table->item(0, 6)->text(), "82");
    EXPECT_EQ(gw.requests("GET", "/api/v1/maps-usage/summary").last().query.queryItemValue("days"), "30");
}

// Routing is saved only over a configuration that was read: a refused or unreadable read, or a
// lost connection, says so with Retry and keeps Save off until a read succeeds.
TEST_F(SettingsPageTest, MapsRoutingNeverSavesOverAFailedLoad)
{
    const FakeReply good = FakeReply::json(200, {{"can_configure", true}, {"capability_matrix", {{"google", {"geocoding"}}}},
                                                 {"all_capabilities", {"geocoding"}}, {"config", {{"render_provider", "google"}}}});
    const struct {
        const char *name;
        FakeReply reply;
        const char *shown;
    } failures[] = {
        {"refused", FakeReply::json(503, {{"message", "Maps store down"}}), "Could not load the maps configuration. Saving stays off until it loads."},
        {"lost connection", FakeReply::dropped(), "We couldn't connect to the server. Check your connection and try again."},
        {"unreadable", FakeReply::json(200, {{"can_configure", true}, {"provider_names", "google"}}), "provider_names is not a list"},
    };
    auto answer = std::make_shared<FakeReply>(failures[0].reply);
    gw.setHandler([answer](const test::RecordedRequest &request) -> std::optional<FakeReply> {
        if (request.method == "GET" && request.path == "/api/v1/maps-config")
            return *answer;
        return std::nullopt;
    });
    gw.on("GET", "/api/v1/maps-credentials", FakeReply::json(200, Json::array()));
    gw.on("PUT", "/api/v1/maps-config", FakeReply::json(200, Json::object()));
    open(&MapsSettingsPage::create);
    const auto settled = [&] {
        auto *retry = page->findChild<QPushButton *>("mapsRetry");
        return retry && page->findChild<QTabWidget *>("mapsTabs")->isVisible() ? retry : nullptr;
    };
    for (const auto &f : failures) {
        const int asked = gw.count("GET", "/api/v1/maps-config");
        if (&f != failures) {
            *answer = f.reply;
            settled()->click();
        }
        ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/maps-config") > asked && settled() && settled()->isVisible(); })) << f.name;
        EXPECT_EQ(widget<QLabel>("mapsError")->text().toStdString(), f.shown) << f.name;
        auto *save = page->findChild<QPushButton *>("saveRouting");
        ASSERT_TRUE(save) << f.name;
        EXPECT_FALSE(save->isEnabled()) << f.name;
    }
    EXPECT_EQ(gw.count("PUT", "/api/v1/maps-config"), 0);

    *answer = good;
    settled()->click();
    ASSERT_TRUE(waitUntil([&] {
        auto *save = page->findChild<QPushButton *>("saveRouting");
        return settled() && !settled()->isVisible() && save && save->isEnabled();
    }));
    EXPECT_FALSE(widget<QLabel>("mapsError")->isVisible());
    page->findChild<QPushButton *>("saveRouting")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("PUT", "/api/v1/maps-config") == 1; }));
    EXPECT_EQ(gw.requests("PUT", "/api/v1/maps-config").last().json()["render_provider"], "google");
    gw.setHandler({});
}

// Figures are shown under the period they were asked for: while a period's figures load there is
// no selector to change it with, and choosing a period (the same one too) fetches it afresh.
TEST_F(SettingsPageTest, MapsUsagePeriodCannotChangeWhileItsFiguresLoad)
{
    gw.on("GET", "/api/v1/maps-config", FakeReply::json(200, {{"can_configure", false}}));
    gw.on("GET", "/api/v1/maps-credentials", FakeReply::json(200, Json::array()));
    // Each period's figures carry their period as the call count, and take a moment to arrive.
    gw.setHandler([](const test::RecordedRequest &request) -> std::optional<FakeReply> {
        if (request.path != "/api/v1/maps-usage/summary")
            return std::nullopt;
        const int days = request.query.queryItemValue("days").toInt();
        FakeReply reply = FakeReply::json(200, {{"rows", Json::array({{{"provider", "osm"}, {"capability", "geocoding"}, {"total_calls", days}}})}});
        return reply.after(400);
    });
    open(&MapsSettingsPage::create);
    auto *tabs = widget<QTabWidget>("mapsTabs");
    ASSERT_TRUE(waitUntil([&] { return tabs->isVisible(); }));
    tabs->setCurrentIndex(2);
    const auto heading = [&] {
        auto *label = page->findChild<QLabel *>("usageHeading");
        return label ? label->text() : QString();
    };
    int asked = 0;
    for (int days : {30, 7, 7}) {
        if (asked > 0) {
            auto *period = widget<QComboBox>("usagePeriod");
            ASSERT_TRUE(period);
            const int index = period->findData(days);
            ASSERT_GE(index, 0) << days;
            EXPECT_EQ(period->itemText(index), QString::number(days));
            period->setCurrentIndex(index);
            Q_EMIT period->activated(index);
        }
        ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/maps-usage/summary") == asked + 1; })) << days;
        ++asked;
        EXPECT_EQ(page->findChild<QComboBox *>("usagePeriod"), nullptr) << days << ": a period to change while its figures load";
        ASSERT_TRUE(waitUntil([&] { return page->findChild<QTableWidget *>("usageTable") != nullptr; })) << days;
        EXPECT_EQ(heading().toStdString(), QString("Last %1 days").arg(days).toStdString());
        EXPECT_EQ(page->findChild<QTableWidget *>("usageTable")->item(0, 2)->text().toStdString(), std::to_string(days));
        EXPECT_EQ(gw.requests("GET", "/api/v1/maps-usage/summary").last().query.queryItemValue("days"), QString::number(days));
    }
    gw.setHandler({});
}

TEST_F(SettingsPageTest, MapsRowsPutTheirLabelAboveBelowTheBreakpoint)
{
    gw.on("GET", "/api/v1/maps-config",
          FakeReply::json(200, {{"can_configure", true}, {"capability_matrix", {{"google", {"geocoding"}}}},
                                {"all_capabilities", {"geocoding"}}, {"config", {{"render_provider", "osm"}}}}));
    gw.on("GET", "/api/v1/maps-credentials", FakeReply::json(200, Json::array()));
    open(&MapsSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChild<BreakpointRow *>("routeRow_geocoding") != nullptr; }));
    auto *tabs = page->findChild<QTabWidget *>("mapsTabs");
    const struct {
        int width;
        bool side;
    } cases[] = {{1000, true}, {440, false}, {1000, true}};
    // The layouts take a new width, and a tab its size, on later turns of the event loop.
    for (const auto &c : cases) {
        page->resize(c.width, 900);
        tabs->setCurrentIndex(0);
        auto *row = page->findChild<BreakpointRow *>("routeRow_geocoding");
        auto *choice = row->findChild<QComboBox *>("route_geocoding");
        ASSERT_TRUE(waitUntil([&] { return row->isSideBySide() == c.side && (choice->x() > 0) == c.side; })) << c.width;
        EXPECT_EQ(row->isSideBySide(), c.side) << c.width;
        EXPECT_EQ(choice->x() > 0, c.side) << c.width << " the choice sits beside its label";
        tabs->setCurrentIndex(1);
        ASSERT_TRUE(waitUntil([&] {
            auto *top = page->findChild<BreakpointRow *>("credentialsTop");
            return top && top->isSideBySide() == c.side;
        })) << c.width;
        EXPECT_EQ(page->findChild<BreakpointRow *>("credentialsTop")->isSideBySide(), c.side) << c.width;
    }
}

} // namespace vando::settings::settingstest
