#include "vando_business/features/settings/tests/settings_fixture.h"

#include "vando_business/features/settings/email_settings_page.h"
#include "vando_business/features/settings/notification_settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vando::settings::settingstest {

using test::FakeReply;
using test::waitUntil;

TEST_F(SettingsPageTest, NotificationTestOutcomes)
{
    const struct {
        const char *name;
        int status;
        Json body;
        const char *push;
        const char *text;
        bool error;
    } cases[] = {
        {"sent", 200, {{"sent_channels", {"email", "in_app"}}}, "", "Test sent to email, in-app.", false},
        {"empty reason", 200, {{"failed_channels", {{"push", ""}}}}, "", "push failed", true},
        {"nothing", 200, Json::object(), "", "No notification channels were delivered.", true},
        {"refused", 500, {{"message", "Mail down"}}, "", "Mail down", true},
        {"refused no message", 500, Json::object(), "", "Could not send a test notification.", true},
        {"mixed with push problem", 207, {{"sent_channels", {"email"}}, {"failed_channels", {{"sms", " no credit "}}}}, "no token",
         "Test sent to email. sms: no credit; Push token: no token", true},
    };
    for (const auto &c : cases) {
        const ApiResponse response(c.status, c.body);
        const auto [text, error] = NotificationSettingsPage::testOutcome(c.status, response.body(), response.message(), c.push);
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST_F(SettingsPageTest, NotificationPreferencesLoadAndSave)
{
    gw.on("GET", "/api/v1/settings/notifications",
          FakeReply::json(200, {{"data", {{"digest_enabled", true}, {"digest_frequency", "weekly"},
                                          {"categories", Json::array({{{"key", "system"}, {"push", false}}, {{"key", "other"}, {"email", false}}})}}}}));
    gw.on("PUT", "/api/v1/settings/notifications", FakeReply::json(200, Json::object()));
    open(&NotificationSettingsPage::create);
    auto *save = widget<QPushButton>("savePreferences");
    ASSERT_TRUE(waitUntil([&] { return save->isVisible(); }));
    EXPECT_TRUE(widget<QCheckBox>("digestEnabled")->isChecked());
    EXPECT_TRUE(widget<QCheckBox>("emailEnabled")->isChecked());
    // Register only shows while this device is not registered (no sign-in controller here).
    EXPECT_TRUE(widget<QPushButton>("registerDevice")->isVisible());
    widget<QCheckBox>("pushEnabled")->click();
    save->click();
    ASSERT_TRUE(waitUntil([&] { return widget<StatusBox>("statusBox")->text() == "Preferences saved"; }));
    const Json body = gw.requests("PUT", "/api/v1/settings/notifications").last().json();
    EXPECT_EQ(body["push_enabled"], false);
    EXPECT_EQ(body["digest_frequency"], "weekly");
    EXPECT_EQ(body["categories"][0].dump(), R"({"key":"system","email":true,"push":false,"in_app":true})");
    EXPECT_EQ(body["categories"][2].dump(), R"({"key":"payment","email":true,"push":true,"in_app":false})");
    EXPECT_EQ(body["categories"].size(), 5u);
}

TEST_F(SettingsPageTest, NotificationCategoriesFollowTheWidth)
{
    gw.on("GET", "/api/v1/settings/notifications", FakeReply::json(200, Json::object()));
    open(&NotificationSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return widget<QPushButton>("savePreferences")->isVisible(); }));
    const struct {
        int width;
        bool labelled;   // each box names its channel (no table heading)
        bool sideBySide; // the three boxes of a category share a line
    } cases[] = {{1000, false, true}, {520, true, true}, {330, true, false}, {1000, false, true}};
    for (const auto &c : cases) {
        page->resize(c.width, 900);
        auto *email = widget<QCheckBox>("system_0");
        auto *push = widget<QCheckBox>("system_1");
        ASSERT_TRUE(email && push);
        // The layouts take the new width on later turns of the event loop.
        ASSERT_TRUE(waitUntil([&] {
            return !email->text().isEmpty() == c.labelled && (email->y() == push->y()) == c.sideBySide &&
                   page->findChildren<QFrame *>("categoryDivider").isEmpty() == !c.labelled;
        })) << c.width;
        EXPECT_EQ(!email->text().isEmpty(), c.labelled) << c.width;
        EXPECT_EQ(email->y() == push->y(), c.sideBySide) << c.width;
        EXPECT_EQ(page->findChildren<QFrame *>("categoryDivider").isEmpty(), !c.labelled) << c.width;
    }
}

TEST_F(SettingsPageTest, NotificationPreferencesThatFailedToLoadAreNotSaved)
{
    gw.on("GET", "/api/v1/settings/notifications", FakeReply::json(403, {{"message", "no"}}));
    open(&NotificationSettingsPage::create);
    auto *save = widget<QPushButton>("savePreferences");
    ASSERT_TRUE(waitUntil([&] { return save->isVisible(); }));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(widget<StatusBox>("statusBox")->isError());
    save->click();
    test::pumpEvents(30);
    EXPECT_EQ(gw.count("PUT", "/api/v1/settings/notifications"), 0);
}

TEST_F(SettingsPageTest, EmailProviderFormValidatesAndResets)
{
    EXPECT_EQ(EmailSettingsPage::fieldKeys("ses"), (QStringList{"api_key", "password", "region", "from_email", "from_name"}));
    EXPECT_EQ(EmailSettingsPage::providerData("smtp", {{"host", " mail.x "}, {"port", "587"}, {"username", "  "}}).dump(),
              R"({"host":"mail.x","port":587})");
    EXPECT_EQ(EmailSettingsPage::providerData("smtp", {{"port", "abc"}}).dump(), R"({"port":"abc"})");

    gw.on("POST", "/api/v1/notifications/email-providers", FakeReply::json(422, {{"message", "Host unreachable"}}));
    gw.on("POST", "/api/v1/notifications/email-providers", FakeReply::json(201, {{"id", "p1"}}));
    open(&EmailSettingsPage::create);
    auto *save = widget<QPushButton>("saveProvider");
    save->click();
    test::pumpEvents(20);
    EXPECT_EQ(gw.requests().size(), 0);
    widget<QLineEdit>("displayName")->setText("  Main  ");
    page->findChild<QLineEdit *>("field_host")->setText("smtp.x.io");
    page->findChild<QLineEdit *>("field_from_email")->setText("no-reply@x.io");
    page->findChild<QLineEdit *>("field_port")->setText("70000");
    save->click();
    test::pumpEvents(20);
    EXPECT_EQ(gw.requests().size(), 0);
    page->findChild<QLineEdit *>("field_port")->setText("587");
    EXPECT_EQ(page->findChild<QLineEdit *>("field_password")->echoMode(), QLineEdit::Password);
    save->click();
    ASSERT_TRUE(waitUntil([&] { return widget<StatusBox>("errorBox")->isVisible(); }));
    EXPECT_EQ(widget<StatusBox>("errorBox")->text(), "Host unreachable");
    EXPECT_EQ(page->findChild<QLineEdit *>("field_host")->text(), "smtp.x.io");
    EXPECT_EQ(gw.requests().last().json().dump(),
              R"({"custom_name":"Main","mailer":"smtp","data":{"host":"smtp.x.io","port":587,"from_email":"no-reply@x.io"},"is_active":true,"is_default":false})");

    auto *mailer = widget<QComboBox>("mailer");
    mailer->setCurrentIndex(mailer->findData("mailgun"));
    Q_EMIT mailer->activated(mailer->currentIndex());
    EXPECT_NE(page->findChild<QLineEdit *>("field_domain"), nullptr);
    page->findChild<QLineEdit *>("field_api_key")->setText("k");
    page->findChild<QLineEdit *>("field_domain")->setText("mg.x.io");
    page->findChild<QLineEdit *>("field_from_email")->setText("a@x.io");
    save->click();
    ASSERT_TRUE(waitUntil([&] { return widget<QLabel>("successText")->isVisible(); }));
    EXPECT_EQ(widget<QLabel>("successText")->text(), "Email provider saved successfully.");
    EXPECT_EQ(mailer->currentData().toString(), "smtp");
    EXPECT_EQ(page->findChild<QLineEdit *>("field_host")->text(), "");
    EXPECT_EQ(widget<QLineEdit>("displayName")->text(), "");
    widget<QPushButton>("viewList")->click();
    EXPECT_EQ(visited, QStringList{"/notifications/email-providers"});
}

} // namespace vando::settings::settingstest
