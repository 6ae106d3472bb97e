#include "vando_business/features/settings/tests/settings_fixture.h"

#include "vando_business/features/settings/general_settings_page.h"
#include "vando_business/features/settings/security_settings_page.h"
#include "vando_business/features/settings/settings_page.h"
#include "vando_l10n/src/locale_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace vando::settings::settingstest {

using test::FakeReply;
using test::runTask;
using test::waitUntil;

TEST_F(SettingsPageTest, HubColumnsCardsAndNavigation)
{
    const struct {
        int width;
        int columns;
    } widths[] = {{1200, 3}, {901, 3}, {900, 2}, {551, 2}, {550, 1}, {300, 1}};
    for (const auto &w : widths)
        EXPECT_EQ(SettingsPage::columnsForWidth(w.width), w.columns) << w.width;

    const QList<SettingsSection> sections = SettingsPage::sections();
    QStringList routes;
    for (const SettingsSection &s : sections)
        routes.append(s.route);
    EXPECT_EQ(routes, (QStringList{"/auth/company-settings", "/settings/users-roles", "/settings/general", "/settings/wallet",
                                   "/settings/notifications", "/settings/security", "/settings/integrations",
                                   "/settings/automations", "/settings/custom-fields", "/settings/email",
                                   "/logs/application", "/settings/backup"}));

    open(&SettingsPage::create);
    QList<QFrame *> cards = page->findChildren<QFrame *>("hubCard");
    ASSERT_EQ(cards.size(), 12);
    QFrame *logs = nullptr;
    for (QFrame *card : cards)
        if (card->property("route").toString() == "/logs/application")
            logs = card;
    ASSERT_NE(logs, nullptr);
    QTest::mouseClick(logs, Qt::LeftButton);
    EXPECT_EQ(visited, QStringList{"/logs/application"});

    // French keeps three titles as in English; the order and routes do not move.
    LocaleController locale;
    AppServices::put<LocaleController>(&locale);
    runTask(locale.setLocale("fr"));
    const QList<SettingsSection> french = SettingsPage::sections();
    EXPECT_EQ(french[0].title, "Entreprise");
    EXPECT_EQ(french[2].title, "General");
    EXPECT_EQ(french[4].title, "Notifications");
    EXPECT_EQ(french[6].title, "Integrations");
    for (int i = 0; i < french.size(); ++i)
        EXPECT_EQ(french[i].route, sections[i].route);
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(page, &change);
    EXPECT_EQ(page->findChildren<QFrame *>("hubCard").size(), 12);
    AppServices::remove<LocaleController>();
}

TEST_F(SettingsPageTest, GeneralProfileReading)
{
    const struct {
        const char *name;
        Json payload;
        GeneralSettingsValues expected;
    } cases[] = {
        {"empty", Json::object(), {}},
        {"not allowed date format", Json{{"date_format", "dd/mm/yyyy"}}, {}},
        {"12H is 24h", Json{{"time_format", "12H"}}, {}},
        {"12h", Json{{"time_format", "12h"}}, {.timeFormat = "12h"}},
        {"unknown style", Json{{"datetime_style", "dash"}}, {}},
        {"seconds true", Json{{"show_seconds", true}}, {.showSeconds = true}},
        {"seconds TRUE text", Json{{"show_seconds", "TrUe"}}, {.showSeconds = true}},
        {"seconds 1", Json{{"show_seconds", 1}}, {.showSeconds = true}},
        {"seconds '1'", Json{{"show_seconds", "1"}}, {.showSeconds = true}},
        {"seconds yes", Json{{"show_seconds", "yes"}}, {}},
        {"seconds 0", Json{{"show_seconds", 0}}, {}},
        {"wrapped twice",
         Json{{"data", {{"data", {{"currency", "KES"}, {"date_format", "D MMM 'YY"}, {"datetime_style", "at"}}}}}},
         {.currency = "KES", .dateFormat = "D MMM 'YY", .datetimeStyle = "at"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GeneralSettingsPage::readProfile(c.payload), c.expected) << c.name;

    const struct {
        GeneralSettingsValues values;
        const char *style;
        const char *preview;
    } previews[] = {
        {{}, "", "15/06/2026, 08:42"},
        {{.timeFormat = "12h", .datetimeStyle = "at", .showSeconds = true}, "", "15/06/2026 at 8:42:00 AM"},
        {{.timeFormat = "12h", .showSeconds = true}, "at", "15/06/2026 at 8:42:00 AM"},
        {{.dateFormat = "dddd, MMMM D, YYYY", .datetimeStyle = "dot"}, "", "Monday, June 15, 2026 · 08:42"},
    };
    for (const auto &p : previews)
        EXPECT_EQ(GeneralSettingsPage::previewDateTime(p.values, QString::fromLatin1(p.style)), QString::fromUtf8(p.preview));
    EXPECT_EQ(GeneralSettingsPage::previewDate("D MMM 'YY"), "15 Jun '26");
}

TEST_F(SettingsPageTest, GeneralLoadsSavesAndAppliesTheDateSettings)
{
    gw.on("GET", "/api/v1/auth/tenant-profile",
          FakeReply::json(200, {{"data", {{"currency", "XYZ"}, {"timezone", "Africa/Kampala"}, {"date_format", "YYYY-MM-DD"}}}}));
    gw.on("GET", "/api/v1/lookups/currencies", FakeReply::json(200, Json::array({{{"code", "KES"}, {"name", "Shilling"}}})));
    gw.on("GET", "/api/v1/lookups/timezones", FakeReply::json(200, {{"data", Json::array({{{"name", "Africa/Kampala"}}})}}));
    gw.on("GET", "/api/v1/lookups/languages", FakeReply::json(500, {{"message", "down"}}));
    gw.on("PUT", "/api/v1/auth/tenant-profile", FakeReply::json(403, {{"message", "no"}}));
    gw.on("PUT", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"ok", true}}));
    open(&GeneralSettingsPage::create);
    auto *save = widget<QPushButton>("saveButton");
    ASSERT_TRUE(waitUntil([&] { return save->isVisible(); }));
    // A currency the rows lack shows no selection but is kept.
    EXPECT_EQ(widget<QComboBox>("currency")->currentIndex(), -1);
    EXPECT_EQ(widget<QComboBox>("timezone")->currentText(), "Africa/Kampala");
    EXPECT_EQ(widget<QComboBox>("language")->count(), 0);
    EXPECT_EQ(widget<QLabel>("datePreview")->text(), "Date preview: 2026-06-15");

    auto *separator = widget<QComboBox>("separator");
    separator->setCurrentIndex(separator->findData("at"));
    Q_EMIT separator->activated(separator->currentIndex());
    EXPECT_EQ(widget<QLabel>("dateTimePreview")->text(), "Date-time preview: 2026-06-15 at 08:42");

    save->click();
    ASSERT_TRUE(waitUntil([&] { return widget<StatusBox>("errorBox")->isVisible(); }));
    EXPECT_EQ(widget<StatusBox>("errorBox")->text(), "Failed to save");
    EXPECT_EQ(AppDateFormat::instance().dateFormat(), "DD/MM/YYYY");

    save->click();
    ASSERT_TRUE(waitUntil([&] { return widget<StatusBox>("successBox")->isVisible(); }));
    EXPECT_EQ(widget<StatusBox>("successBox")->text(), "Settings saved");
    EXPECT_FALSE(widget<StatusBox>("errorBox")->isVisible());
    const Json body = gw.requests("PUT", "/api/v1/auth/tenant-profile").last().json();
    EXPECT_EQ(body.dump(), R"({"currency":"XYZ","timezone":"Africa/Kampala","language":"en","date_format":"YYYY-MM-DD","time_format":"24h","datetime_style":"at","show_seconds":false})");
    EXPECT_EQ(AppDateFormat::instance().dateFormat(), "YYYY-MM-DD");
    EXPECT_EQ(AppDateFormat::instance().datetimeStyle(), "at");
    EXPECT_EQ(AppDateFormat::instance().tenantTimezone(), "Africa/Kampala");
}

TEST_F(SettingsPageTest, SettingsThatFailedToLoadCannotBeSaved)
{
    // General: a refused profile read and a dropped connection both keep the defaults off the server.
    for (const FakeReply &reply : {FakeReply::json(500, {{"message", "boom"}}), FakeReply::dropped()}) {
        gw.reset();
        gw.on("GET", "/api/v1/auth/tenant-profile", reply);
        gw.on("GET", "/api/v1/lookups/*", FakeReply::json(200, Json::array()));
        open(&GeneralSettingsPage::create);
        auto *save = widget<QPushButton>("saveButton");
        ASSERT_TRUE(waitUntil([&] { return save->isVisible(); }));
        EXPECT_FALSE(save->isEnabled());
        EXPECT_TRUE(widget<StatusBox>("errorBox")->text().startsWith("Failed to load settings"));
        save->click();
        test::pumpEvents(50);
        EXPECT_EQ(gw.count("PUT", "/api/v1/auth/tenant-profile"), 0);
        // A refresh that succeeds gives saving back.
        gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"currency", "KES"}}));
        widget<QToolButton>("refreshButton")->click();
        ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }));
        EXPECT_FALSE(widget<StatusBox>("errorBox")->isVisible());
        delete page;
        page = nullptr;
    }

    // Security: a member of the wrong type leaves the policy half read.
    gw.reset();
    gw.on("GET", "/api/v1/settings/security", FakeReply::json(200, {{"min_password_length", 12}, {"max_login_attempts", "7"}}));
    open(&SecuritySettingsPage::create);
    auto *save = widget<QPushButton>("saveButton");
    ASSERT_TRUE(waitUntil([&] { return save->isVisible(); }));
    EXPECT_EQ(widget<QLineEdit>("min_password_length")->text(), "12");
    EXPECT_EQ(widget<QLineEdit>("max_login_attempts")->text(), "5");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(widget<StatusBox>("messageBanner")->isError());
}

TEST_F(SettingsPageTest, SecurityPolicyReadSavedAndRangesRefused)
{
    Json policy = SecuritySettingsPage::defaults();
    EXPECT_EQ(policy.dump(), R"({"min_password_length":8,"require_uppercase":true,"require_numbers":true,"require_special":false,"two_factor_enabled":false,"two_factor_method":"email","session_timeout_minutes":480,"max_login_attempts":5,"lockout_duration_minutes":10,"enforce_password_expiry":false,"password_expiry_days":90,"access_token_expiry_minutes":30,"refresh_token_expiry_days":7})");
    EXPECT_FALSE(SecuritySettingsPage::readPolicy(Json{{"session_timeout_minutes", 60}, {"max_login_attempts", 2.5}}, policy));
    EXPECT_EQ(policy["session_timeout_minutes"], 60);
    EXPECT_EQ(policy["max_login_attempts"], 5);

    const struct {
        const char *key;
        const char *typed;
        bool refused;
    } numbers[] = {
        {"lockout_duration_minutes", "1440", false}, {"lockout_duration_minutes", "2000", true},
        {"lockout_duration_minutes", "0", true},     {"min_password_length", "-3", true},
        {"session_timeout_minutes", "", true},       {"session_timeout_minutes", " 45 ", false},
        {"password_expiry_days", "1.5", true},       {"refresh_token_expiry_days", "abc", true},
    };
    for (const auto &n : numbers)
        EXPECT_EQ(SecuritySettingsPage::numberProblem(n.key, n.typed).has_value(), n.refused) << n.key << " " << n.typed;

    gw.on("GET", "/api/v1/settings/security", FakeReply::json(200, {{"data", {{"two_factor_enabled", true}, {"two_factor_method", "totp"}}}}));
    gw.on("PUT", "/api/v1/settings/security", FakeReply::json(200, Json::object()));
    open(&SecuritySettingsPage::create);
    auto *save = widget<QPushButton>("saveButton");
    ASSERT_TRUE(waitUntil([&] { return save->isVisible() && save->isEnabled(); }));
    EXPECT_TRUE(widget<QComboBox>("two_factor_method")->isVisible());
    EXPECT_EQ(widget<QComboBox>("two_factor_method")->currentData().toString(), "totp");

    auto *lockout = widget<QLineEdit>("lockout_duration_minutes");
    lockout->clear();
    QTest::keyClicks(lockout, "2000");
    save->click();
    EXPECT_TRUE(widget<StatusBox>("messageBanner")->isError());
    EXPECT_TRUE(widget<StatusBox>("messageBanner")->text().contains("1440"));
    test::pumpEvents(20);
    EXPECT_EQ(gw.count("PUT", "/api/v1/settings/security"), 0);
    EXPECT_EQ(lockout->text(), "2000");

    lockout->clear();
    QTest::keyClicks(lockout, "60");
    widget<QCheckBox>("two_factor_enabled")->click();
    EXPECT_FALSE(widget<QComboBox>("two_factor_method")->isVisible());
    save->click();
    EXPECT_FALSE(save->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }));
    EXPECT_EQ(widget<StatusBox>("messageBanner")->text(), "Security settings saved");
    const Json body = gw.requests("PUT", "/api/v1/settings/security").last().json();
    EXPECT_EQ(body["lockout_duration_minutes"], 60);
    EXPECT_EQ(body["two_factor_enabled"], false);
    EXPECT_EQ(body["two_factor_method"], "totp");
    EXPECT_EQ(body.size(), 13u);
}

} // namespace vando::settings::settingstest
