#include "vando_business/features/notifications/tests/notif_test_support.h"

#include "vando_business/features/notifications/notifications_pages.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace vando::notiftest {

const QString kProviders = kApi + "/notifications/email-providers";

class ProviderPagesTest : public NotifTest {
protected:
    QWidget *open(std::optional<QString> id)
    {
        auto *page = notifications::createEmailProviderForm(std::move(id), &host);
        page->resize(900, 900);
        host.show();
        page->show();
        settle();
        return page;
    }
    QLineEdit *field(const QString &name) { return qobject_cast<QLineEdit *>(visible(name)); }
    void chooseMailer(const QString &mailer)
    {
        auto *box = qobject_cast<QComboBox *>(visible("providerMailer"));
        box->setCurrentIndex(box->findData(mailer));
        Q_EMIT box->activated(box->currentIndex());
        settle();
    }
};

TEST(ProviderSettings, StoredSettingsDecodeLeniently)
{
    const struct {
        Json stored;
        Json expected;
    } cases[] = {
        {Json{{"host", "smtp.x"}}, Json{{"host", "smtp.x"}}},
        {Json("{\"host\":\"a\"}"), Json{{"host", "a"}}},
        {Json(Json("{\"port\":587}").dump()), Json{{"port", 587}}},
        {Json("not json"), Json::object()},
        {Json("[1,2]"), Json::object()},
        {Json(), Json::object()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(notifications::decodeStoredSettings(c.stored), c.expected) << c.stored.dump();
}

TEST_F(ProviderPagesTest, SecretsAreMaskedWithARevealToggle)
{
    open(std::nullopt);
    auto *password = field("setting_password");
    ASSERT_TRUE(password);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    auto *reveal = qobject_cast<QToolButton *>(visible("setting_passwordReveal"));
    ASSERT_TRUE(reveal);
    reveal->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    reveal->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    for (const char *mailer : {"sendgrid", "mailgun", "ses", "postmark"}) {
        chooseMailer(mailer);
        const char *secret = QLatin1String(mailer) == QLatin1String("ses") ? "setting_password" : "setting_api_key";
        ASSERT_TRUE(field(secret)) << mailer;
        EXPECT_EQ(field(secret)->echoMode(), QLineEdit::Password) << mailer;
    }
    EXPECT_EQ(field("setting_api_key")->echoMode(), QLineEdit::Password);
}

TEST_F(ProviderPagesTest, AddFormChecksAndBody)
{
    open(std::nullopt);
    ASSERT_TRUE(click("providerSave"));
    EXPECT_TRUE(waitUntil([this] {
        return visible("providerNameError") && visible("settingError_host") && visible("settingError_from_email");
    }));
    settle(); // nothing may be sent
    EXPECT_TRUE(visible("providerNameError"));
    EXPECT_TRUE(visible("settingError_host"));
    EXPECT_TRUE(visible("settingError_from_email"));
    EXPECT_FALSE(visible("settingError_port"));
    EXPECT_EQ(gw.requests().size(), 0);

    field("providerName")->setText("  Main  ");
    field("setting_host")->setText("smtp.example.com");
    field("setting_port")->setText("587");
    field("setting_password")->setText(" s3cr3t ");
    field("setting_from_email")->setText("noreply@example.com");
    gw.on("POST", kProviders, FakeReply::json(201, {{"data", {{"id", 1}}}}));
    ASSERT_TRUE(click("providerSave"));
    ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); }));
    const Json body = gw.requests("POST", kProviders).last().json();
    EXPECT_EQ(body, (Json{{"custom_name", "Main"},
                          {"mailer", "smtp"},
                          {"data", {{"host", "smtp.example.com"}, {"port", 587}, {"password", "s3cr3t"}, {"from_email", "noreply@example.com"}}},
                          {"is_active", true},
                          {"is_default", false}}));

    // Switching the kind empties the settings; "managed" needs only the name.
    field("setting_port")->setText("abc");
    chooseMailer("sendgrid");
    chooseMailer("smtp");
    EXPECT_TRUE(field("setting_port")->text().isEmpty());
    chooseMailer("managed");
    gw.on("POST", kProviders, FakeReply::json(422, {{"message", "Managed e-mail is not enabled"}}));
    ASSERT_TRUE(click("providerSave"));
    ASSERT_TRUE(waitUntil([this] { return visible("providerError") != nullptr; }));
    EXPECT_EQ(qobject_cast<QLabel *>(visible("providerError"))->text(), "Managed e-mail is not enabled");
    EXPECT_EQ(gw.requests("POST", kProviders).last().json()["data"], Json::object());
    EXPECT_EQ(field("providerName")->text(), "  Main  ") << "a failed save keeps what was typed";
}

TEST_F(ProviderPagesTest, EditFormLoadsStoredSettingsAndRefusesToSaveDefaults)
{
    gw.on("GET", kProviders + "/p%2F1", FakeReply::json(500, {{"message", "Database down"}}));
    open(QStringLiteral("p/1"));
    ASSERT_TRUE(waitUntil([this] { return visible("providerError") != nullptr; }));
    EXPECT_EQ(qobject_cast<QLabel *>(visible("providerError"))->text(), "Database down");
    EXPECT_FALSE(qobject_cast<QPushButton *>(visible("providerSave"))->isEnabled());
    EXPECT_FALSE(qobject_cast<QPushButton *>(visible("providerTest"))->isEnabled());
    EXPECT_EQ(gw.count("PUT", kProviders + "/p%2F1"), 0);

    gw.on("GET", kProviders + "/p%2F1",
          FakeReply::json(200, {{"data", {{"id", "p/1"}, {"custom_name", "SG"}, {"mailer", "sendgrid"}, {"is_active", true},
                                          {"data", Json(Json{{"api_key", "SG.key"}, {"from_email", "a@b"}, {"stale", "x"}}.dump())}}}}));
    ASSERT_TRUE(click("providerRetry"));
    ASSERT_TRUE(waitUntil([this] { return field("setting_api_key") && field("setting_api_key")->text() == "SG.key"; }));
    EXPECT_EQ(field("setting_api_key")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(visible("providerError"));
    gw.on("PUT", kProviders + "/p%2F1", FakeReply::json(200, {}));
    ASSERT_TRUE(click("providerSave"));
    ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); }));
    EXPECT_EQ(went.last(), "/notifications/email-providers");
    EXPECT_EQ(gw.requests("PUT", kProviders + "/p%2F1").last().json()["data"],
              (Json{{"api_key", "SG.key"}, {"from_email", "a@b"}}));
}

TEST_F(ProviderPagesTest, TestEmailOutcomes)
{
    gw.on("GET", kProviders + "/7", FakeReply::json(200, {{"data", {{"id", 7}, {"custom_name", "M"}, {"mailer", "managed"}}}}));
    open(QStringLiteral("7"));
    ASSERT_TRUE(waitUntil([this] {
        auto *b = qobject_cast<QPushButton *>(visible("providerTest"));
        return b && b->isEnabled();
    }));
    const struct {
        FakeReply reply;
        const char *text;
        bool red;
    } cases[] = {
        {FakeReply::json(200, {}), "Test email sent successfully", false},
        {FakeReply::json(400, {{"message", "Bad address"}}), "Bad address", true},
        {FakeReply::json(400, {{"message", ""}}), "Failed to send test email", true},
    };
    for (const auto &c : cases) {
        gw.on("POST", kProviders + "/7/test", c.reply);
        ASSERT_TRUE(click("providerTest"));
        QDialog *dialog = nullptr;
        ASSERT_TRUE(waitUntil([&dialog] {
            for (QWidget *w : QApplication::allWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == "testEmailDialog" && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        }));
        dialog->findChild<QLineEdit *>("testEmailTo")->setText(" ops@example.com ");
        dialog->findChild<QPushButton *>("testEmailSend")->click();
        ASSERT_TRUE(waitUntil([this, &c] {
            auto *l = qobject_cast<QLabel *>(visible("providerTestResult"));
            return l && l->text() == c.text;
        })) << c.text;
        EXPECT_EQ(qobject_cast<QLabel *>(visible("providerTestResult"))->styleSheet().contains("#c62828"), c.red);
        EXPECT_EQ(gw.requests("POST", kProviders + "/7/test").last().json(), (Json{{"to", "ops@example.com"}}));
        settle(20);
    }
}

TEST_F(ProviderPagesTest, DetailHidesStoredSecrets)
{
    const struct {
        Json data;
        const char *mailer;
        const char *key;
        const char *shown;
    } cases[] = {
        {Json{{"password", "hunter2"}}, "smtp", "password", "••••••••"},
        {Json{{"password", ""}}, "smtp", "password", ""},
        {Json{{"host", "h"}}, "smtp", "password", "—"},
        {Json{{"api_key", "AKIA123"}}, "ses", "api_key", "AKIA123"},
    };
    for (const auto &c : cases) {
        gw.on("GET", kProviders + "/9", FakeReply::json(200, {{"data", {{"id", 9}, {"custom_name", "P"}, {"mailer", c.mailer}, {"data", c.data}}}}));
        auto *page = notifications::createEmailProviderDetailPage("9", &host);
        page->show();
        ASSERT_TRUE(waitUntil([page, &c] { return page->findChild<QLabel *>(QStringLiteral("detailSetting_") + c.key) != nullptr; }));
        EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("detailSetting_") + c.key)->text(), QString::fromUtf8(c.shown)) << c.data.dump();
        EXPECT_EQ(page->findChild<QLabel *>("detailMailer")->text(), QString::fromLatin1(c.mailer).toUpper());
        delete page;
    }
}

// Clicks through the recipient dialog of a test e-mail.
static void answerTestDialog(const QString &to)
{
    QDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&dialog] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == "testEmailDialog" && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    dialog->findChild<QLineEdit *>("testEmailTo")->setText(to);
    dialog->findChild<QPushButton *>("testEmailSend")->click();
}

TEST_F(ProviderPagesTest, DetailShowsTheProviderAndSendsATestEmail)
{
    gw.on("GET", kProviders + "/p%2F1",
          FakeReply::json(200, {{"data", Json::array({{{"id", "p/1"}, {"custom_name", "<b>Mail</b>"}, {"mailer", "sendgrid"}, {"is_active", true},
                                                       {"is_default", true}, {"data", Json("{\"from_email\":\"a@b\"}").dump()}}})}}));
    auto *page = notifications::createEmailProviderDetailPage("p/1", &host);
    page->resize(1000, 800);
    host.show();
    page->show();
    ASSERT_TRUE(waitUntil([this] { return visible("detailName") != nullptr; }));
    EXPECT_EQ(qobject_cast<QLabel *>(visible("detailGeneral"))->text(), "General");
    EXPECT_EQ(qobject_cast<QLabel *>(visible("detailName"))->text(), "<b>Mail</b>");
    EXPECT_EQ(qobject_cast<QLabel *>(visible("detailName"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(qobject_cast<QLabel *>(visible("detailMailer"))->text(), "SENDGRID");
    EXPECT_EQ(qobject_cast<QLabel *>(visible("detailActiveChip"))->text(), "Active");
    EXPECT_EQ(qobject_cast<QLabel *>(visible("detailDefaultChip"))->text(), "Default");
    EXPECT_TRUE(visible("detailSettingsHeading"));
    EXPECT_EQ(qobject_cast<QLabel *>(visible("detailSetting_from_email"))->text(), "a@b");
    EXPECT_EQ(qobject_cast<QLabel *>(visible("detailSetting_from_name"))->text(), "—");

    ASSERT_TRUE(click("providerDetailEdit"));
    EXPECT_EQ(went.last(), "/notifications/email-providers/p%2F1/edit");

    // Blanks send nothing; then a refused and a passed test, each in its own colour.
    ASSERT_TRUE(click("providerDetailTest"));
    answerTestDialog("   ");
    settle();
    EXPECT_EQ(gw.count("POST", kProviders + "/p%2F1/test"), 0);
    EXPECT_FALSE(visible("providerTestResult"));
    const struct {
        FakeReply reply;
        const char *text;
        bool red;
    } cases[] = {
        {FakeReply::json(422, {}), "Unknown error", true},
        {FakeReply::json(200, {{"message", "Queued to ops@example.com"}}), "Queued to ops@example.com", false},
    };
    for (const auto &c : cases) {
        gw.on("POST", kProviders + "/p%2F1/test", c.reply);
        ASSERT_TRUE(click("providerDetailTest"));
        answerTestDialog(" ops@example.com ");
        ASSERT_TRUE(waitUntil([this, &c] {
            auto *l = qobject_cast<QLabel *>(visible("providerTestResult"));
            return l && l->text() == c.text && find<QPushButton>("providerDetailTest")->isEnabled();
        })) << c.text;
        EXPECT_EQ(qobject_cast<QLabel *>(visible("providerTestResult"))->styleSheet().contains("#c62828"), c.red);
        EXPECT_EQ(gw.requests("POST", kProviders + "/p%2F1/test").last().json(), (Json{{"to", "ops@example.com"}}));
    }
    delete page;
}

TEST_F(ProviderPagesTest, DetailWithoutAProvider)
{
    // A provider outside "data" is no provider; a refused read shows the server's message.
    const struct {
        FakeReply reply;
        const char *shown;
    } cases[] = {
        {FakeReply::json(200, {{"id", "9"}, {"custom_name", "Top"}}), "Unknown error"},
        {FakeReply::json(404, {{"message", "Provider not found"}}), "Provider not found"},
        {FakeReply::json(200, {{"data", Json::array()}, {"message", "Nothing here"}}), "Nothing here"},
    };
    for (const auto &c : cases) {
        gw.on("GET", kProviders + "/9", c.reply);
        auto *page = notifications::createEmailProviderDetailPage("9", &host);
        page->show();
        ASSERT_TRUE(waitUntil([page] { return page->findChild<QLabel *>("recordError") != nullptr; })) << c.shown;
        EXPECT_EQ(page->findChild<QLabel *>("recordError")->text(), c.shown);
        EXPECT_FALSE(page->findChild<QLabel *>("detailName"));
        delete page;
    }
}

TEST_F(ProviderPagesTest, NotificationDetailRows)
{
    const struct {
        Json record;
        const char *channel, *message, *sentAt;
        bool errorRow;
    } cases[] = {
        {Json{{"channel", "sms"}, {"status", "failed"}, {"message", "Hi"}, {"error_message", "No route"}, {"created_at", "not a time"}},
         "SMS", "Hi", "not a time", true},
        {Json{{"channel", "email"}, {"error_message", ""}}, "EMAIL", "—", "—", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record.dump());
        gw.on("GET", kApi + "/notifications/notifications/n%201", FakeReply::json(200, {{"data", c.record}}));
        auto *detail = notifications::createNotificationDetailPage("n 1", &host);
        detail->show();
        ASSERT_TRUE(waitUntil([detail] { return detail->findChild<QLabel *>("detailChannel") != nullptr; }));
        EXPECT_EQ(detail->findChild<QLabel *>("detailChannel")->text(), c.channel);
        EXPECT_EQ(detail->findChild<QLabel *>("detailRecipient")->text(), "—");
        ASSERT_TRUE(detail->findChild<QLabel *>("detailMessage"));
        EXPECT_EQ(detail->findChild<QLabel *>("detailMessage")->text(), c.message);
        EXPECT_EQ(detail->findChild<QLabel *>("detailError") != nullptr, c.errorRow);
        ASSERT_TRUE(detail->findChild<QLabel *>("detailSentAt"));
        EXPECT_EQ(detail->findChild<QLabel *>("detailSentAt")->text(), c.sentAt);
        delete detail;
    }
}

} // namespace vando::notiftest
