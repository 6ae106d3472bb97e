#include "vando_business/features/notifications/tests/notif_test_support.h"

#include "vando_business/features/notifications/notifications_pages.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_ui/src/kit/page_header.h"

#include <QCheckBox>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace vando::notiftest {

const QString kSms = kApi + "/notifications/sms-channels";

class ChannelPagesTest : public NotifTest {
protected:
    QWidget *open(QWidget *page)
    {
        page->resize(900, 1100);
        host.show();
        page->show();
        settle();
        return page;
    }
    void choose(const QString &combo, const QString &value)
    {
        auto *box = qobject_cast<QComboBox *>(visible(combo));
        ASSERT_TRUE(box) << combo.toStdString();
        box->setCurrentIndex(box->findData(value));
        Q_EMIT box->activated(box->currentIndex());
        settle();
    }
    QPlainTextEdit *text(const QString &name) { return host.findChild<QPlainTextEdit *>(name); }
    QLineEdit *line(const QString &name) { return qobject_cast<QLineEdit *>(visible(name)); }
};

TEST(ChannelJson, StoredValuesShowAsIndentedJson)
{
    const struct {
        Json stored;
        QString shown;
    } cases[] = {
        {Json{{"a", 1}}, "{\n  \"a\": 1\n}"},
        {Json("{\"a\":1}"), "{\n  \"a\": 1\n}"},
        {Json(Json("{\"a\":1}").dump()), "{\n  \"a\": 1\n}"},
        {Json("plain text"), "plain text"},
        {Json(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(notifications::prettyJsonText(c.stored), c.shown) << c.stored.dump();
}

TEST_F(ChannelPagesTest, SmsAddFromTemplateWithMaskedCredentials)
{
    gw.on("GET", kSms + "/templates",
          FakeReply::json(200, {{"data", Json::array({{{"id", "at"}, {"name", "Africa's Talking"}, {"send_message_url", "https://api.at/send"},
                                                       {"credentials", "{\"api_key\":\"KEY\"}"}, {"success_values", Json::array({"Success", "Sent"})},
                                                       {"success_path", "status"}}})}}));
    open(notifications::createSmsChannelForm(std::nullopt, &host));
    ASSERT_TRUE(waitUntil([this] {
        auto *t = qobject_cast<QComboBox *>(visible("channelTemplate"));
        return t && t->count() == 1;
    }));
    choose("channelTemplate", "at");
    ASSERT_TRUE(waitUntil([this] { return line("channelUrl") && line("channelUrl")->text() == "https://api.at/send"; }));
    EXPECT_EQ(line("channelUrl")->text(), "https://api.at/send");
    EXPECT_EQ(line("channelSuccessValues")->text(), "Success, Sent");
    // The credentials stay behind bullets until revealed.
    EXPECT_FALSE(text("channelCredentials")->isVisibleTo(&host));
    EXPECT_TRUE(visible("channelCredentialsMask"));
    qobject_cast<QToolButton *>(visible("channelCredentialsReveal"))->click();
    EXPECT_TRUE(text("channelCredentials")->isVisibleTo(&host));
    EXPECT_EQ(text("channelCredentials")->toPlainText(), "{\n  \"api_key\": \"KEY\"\n}");

    text("channelHeaders")->setPlainText("{not json");
    line("channelName")->setText(" AT ");
    ASSERT_TRUE(click("channelSave"));
    ASSERT_TRUE(waitUntil([this] { return visible("channelHeadersError") != nullptr; }));
    settle(); // nothing may be sent
    EXPECT_EQ(qobject_cast<QLabel *>(visible("channelHeadersError"))->text(), "Invalid JSON");
    EXPECT_EQ(gw.count("POST", kSms), 0);
    text("channelHeaders")->setPlainText("");
    gw.on("POST", kSms, FakeReply::json(201, {}));
    ASSERT_TRUE(click("channelSave"));
    ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); }));
    const Json body = gw.requests("POST", kSms).last().json();
    EXPECT_EQ(body["name"], "AT");
    EXPECT_EQ(body["credentials"], (Json{{"api_key", "KEY"}}));
    EXPECT_EQ(body["headers"], Json::object());
    EXPECT_EQ(body["body"], (Json{{"message", "<message>"}, {"target", "<target>"}}));
    EXPECT_EQ(body["success_values"], Json::array({"Success", "Sent"}));
}

TEST_F(ChannelPagesTest, SmsEditThatFailedToLoadCannotSave)
{
    gw.on("GET", kSms + "/c1", FakeReply::json(500, {}));
    open(notifications::createSmsChannelForm(QStringLiteral("c1"), &host));
    ASSERT_TRUE(waitUntil([this] { return visible("channelError") != nullptr; }));
    EXPECT_EQ(qobject_cast<QLabel *>(visible("channelError"))->text(), "Failed to load record.");
    EXPECT_FALSE(qobject_cast<QPushButton *>(visible("channelSave"))->isEnabled());
    gw.on("GET", kSms + "/c1", FakeReply::json(200, {{"data", {{"id", "c1"}, {"name", "Main"}, {"send_message_url", "https://x"},
                                                               {"credentials", Json("{\"k\":\"v\"}").dump()}, {"is_default", true}}}}));
    ASSERT_TRUE(click("channelRetry"));
    ASSERT_TRUE(waitUntil([this] { return line("channelName") && line("channelName")->text() == "Main"; }));
    gw.on("PUT", kSms + "/c1", FakeReply::json(200, {}));
    ASSERT_TRUE(click("channelSave"));
    ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); }));
    const Json body = gw.requests("PUT", kSms + "/c1").last().json();
    EXPECT_EQ(body["credentials"], (Json{{"k", "v"}}));
    EXPECT_EQ(body["body"], Json::object());
    EXPECT_EQ(body["is_default"], true);
}

TEST_F(ChannelPagesTest, InstantPresetFillsTheForm)
{
    open(notifications::createInstantChannelForm(std::nullopt, &host));
    ASSERT_TRUE(click("channelSave"));
    EXPECT_TRUE(waitUntil([this] { return visible("channelAppTypeError") != nullptr; }));
    EXPECT_TRUE(visible("channelAppTypeError"));
    choose("channelAppType", "telegram");
    line("channelName")->setText("Bot");
    gw.on("POST", kApi + "/notifications/instant-message-channels", FakeReply::json(201, {}));
    ASSERT_TRUE(click("channelSave"));
    ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); }));
    EXPECT_EQ(went.last(), "/notifications/instant-channels");
    const Json body = gw.requests("POST", kApi + "/notifications/instant-message-channels").last().json();
    EXPECT_EQ(body["app_type"], "telegram");
    EXPECT_EQ(body["description"], "Telegram Bot API");
    EXPECT_EQ(body["success_path"], "ok");
    EXPECT_TRUE(body["credentials"].is_string()) << "the instant form sends the texts as typed";
    EXPECT_EQ(body["body"], "{\n  \"chat_id\": \"{{recipient}}\",\n  \"text\": \"{{message}}\"\n}");
}


TEST_F(ChannelPagesTest, SmsEditKeepsTheStoredFlagsAndMode)
{
    // Only a stored true is on; a mode the form does not offer goes back as it was stored.
    const struct {
        Json stored;
        bool active, isDefault;
        const char *mode;
    } cases[] = {
        {Json::object(), false, false, "personal"},
        {Json{{"is_active", true}, {"target_mode", "group"}}, true, false, "group"},
        {Json{{"is_active", "true"}, {"is_default", 1}, {"target_mode", "broadcast"}}, false, false, "broadcast"},
        {Json{{"is_active", false}, {"is_default", true}, {"target_mode", nullptr}}, false, true, "personal"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.dump());
        went.clear();
        Json record{{"id", "c1"}, {"name", "Main"}, {"send_message_url", "https://x"}};
        record.update(c.stored);
        gw.on("GET", kSms + "/c1", FakeReply::json(200, {{"data", record}}));
        QWidget *page = open(notifications::createSmsChannelForm(QStringLiteral("c1"), &host));
        ASSERT_TRUE(waitUntil([this] { return line("channelName") && line("channelName")->text() == "Main"; }));
        EXPECT_EQ(qobject_cast<QCheckBox *>(visible("channelActive"))->isChecked(), c.active);
        EXPECT_EQ(qobject_cast<QCheckBox *>(visible("channelDefault"))->isChecked(), c.isDefault);
        EXPECT_EQ(qobject_cast<QComboBox *>(visible("channelMode"))->currentData().toString(), c.mode);
        gw.on("PUT", kSms + "/c1", FakeReply::json(200, {}));
        ASSERT_TRUE(click("channelSave"));
        ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); }));
        const Json body = gw.requests("PUT", kSms + "/c1").last().json();
        EXPECT_EQ(body["is_active"], c.active);
        EXPECT_EQ(body["is_default"], c.isDefault);
        EXPECT_EQ(body["target_mode"], c.mode);
        delete page;
    }
}

TEST_F(ChannelPagesTest, SmsAddManagedModePicksTheManagedTemplate)
{
    gw.on("GET", kSms + "/templates",
          FakeReply::json(200, {{"data", Json::array({{{"id", "at"}, {"name", "Africa's Talking"}, {"send_message_url", "https://api.at/send"}},
                                                      {{"id", "vando"}, {"name", "Vando Managed SMS"}, {"target_mode", "managed"}}})}}));
    open(notifications::createSmsChannelForm(std::nullopt, &host));
    EXPECT_TRUE(visible("channelTemplateIntro"));
    ASSERT_TRUE(waitUntil([this] {
        auto *t = qobject_cast<QComboBox *>(visible("channelTemplate"));
        return t && t->count() == 2;
    }));
    EXPECT_FALSE(visible("channelTemplateLoading"));
    auto *templates = qobject_cast<QComboBox *>(visible("channelTemplate"));
    auto *url = find<QLineEdit>("channelUrl");
    url->setText("https://typed");
    const struct {
        const char *mode;
        int templateIndex; // -1: none chosen
    } steps[] = {{"managed", 1}, {"group", -1}, {"managed", 1}, {"both", -1}};
    for (const auto &step : steps) {
        choose("channelMode", step.mode);
        EXPECT_EQ(templates->currentIndex(), step.templateIndex) << step.mode;
        EXPECT_EQ(url->text(), "https://typed") << "choosing a mode fills nothing";
    }
    // Another provider's template stays chosen when the mode changes between the others.
    choose("channelTemplate", "at");
    choose("channelMode", "group");
    EXPECT_EQ(templates->currentData().toString(), "at");
}

TEST_F(ChannelPagesTest, InstantAddNoticeAndSaveAnswers)
{
    open(notifications::createInstantChannelForm(std::nullopt, &host));
    EXPECT_EQ(host.findChild<VandoPageHeader *>()->title(), "Add Instant Channel");
    EXPECT_FALSE(visible("channelBack"));
    auto *types = qobject_cast<QComboBox *>(visible("channelAppType"));
    QStringList labels;
    for (int i = 0; i < types->count(); ++i)
        labels << types->itemText(i);
    EXPECT_EQ(labels, (QStringList{"WhatsApp", "Telegram", "Slack", "Discord"}));
    EXPECT_FALSE(visible("channelPresetNotice"));
    line("channelDescription")->setText("mine");
    choose("channelAppType", "slack");
    ASSERT_TRUE(visible("channelPresetNotice"));
    EXPECT_EQ(qobject_cast<QLabel *>(visible("channelPresetNotice"))->text(),
              "Fields have been pre-filled with defaults for slack. Review and update them before saving.");
    EXPECT_EQ(line("channelDescription")->text(), "Slack Bot via Web API");
    EXPECT_EQ(qobject_cast<QComboBox *>(visible("channelMode"))->currentData().toString(), "group");
    line("channelName")->setText("Ops");

    const QString path = kApi + "/notifications/instant-message-channels";
    const struct {
        FakeReply reply;
        const char *error; // none: saved
    } cases[] = {
        {FakeReply::json(202, {{"message", "Held for approval"}}), "Held for approval"},
        {FakeReply::json(422, {{"error", "Bad URL"}}), "Bad URL"},
        {FakeReply::json(500, {}), "Failed (500)"},
        {FakeReply::json(204, {}), "Failed (204)"},
        {FakeReply::json(201, {}), nullptr},
    };
    for (const auto &c : cases) {
        gw.on("POST", path, c.reply);
        const int before = gw.count("POST", path);
        ASSERT_TRUE(click("channelSave"));
        ASSERT_TRUE(waitUntil([&] { return gw.count("POST", path) == before + 1 && (c.error ? visible("channelError") != nullptr : !went.isEmpty()); }))
            << (c.error ? c.error : "saved");
        if (c.error) {
            EXPECT_EQ(qobject_cast<QLabel *>(visible("channelError"))->text(), c.error);
            EXPECT_TRUE(went.isEmpty());
            EXPECT_EQ(line("channelName")->text(), "Ops");
        } else {
            EXPECT_EQ(went.last(), "/notifications/instant-channels");
        }
    }
}

} // namespace vando::notiftest

namespace vando::notiftest {

TEST_F(ChannelPagesTest, InstantEditIsTheRecordFormWithMaskedCredentials)
{
    const QString path = kApi + "/notifications/instant-message-channels/c%2F1";
    gw.on("GET", path, FakeReply::json(200, {{"data", {{"id", "c/1"}, {"name", "Support"}, {"app_type", "whatsapp"}, {"target_mode", "group"},
                                                       {"send_message_url", "https://graph.example/send"},
                                                       {"credentials", {{"access_token", "SECRET"}}}, {"headers", "{\"a\":1}"}}}}));
    auto *page = qobject_cast<ErpFormPage *>(open(notifications::createInstantChannelForm(QStringLiteral("c/1"), &host)));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoadingRecord() && page->text("name") == "Support"; }));
    EXPECT_EQ(page->config().title.text(), "Edit Instant Channel");
    EXPECT_EQ(page->selection("target_mode"), "group");
    // A stored object comes back as its JSON text, never as an empty field a save would wipe.
    EXPECT_EQ(page->text("credentials"), "{\"access_token\":\"SECRET\"}");

    // The secret shows only once revealed.
    auto *mask = qobject_cast<QLabel *>(visible("credentialsMask"));
    ASSERT_TRUE(mask);
    EXPECT_FALSE(mask->text().contains("SECRET"));
    EXPECT_FALSE(visible("credentials"));
    auto *reveal = qobject_cast<QToolButton *>(visible("credentialsReveal"));
    ASSERT_TRUE(reveal);
    reveal->click();
    ASSERT_TRUE(waitUntil([this] { return visible("credentials") != nullptr; }));
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(visible("credentials"))->toPlainText(), "{\"access_token\":\"SECRET\"}");

    // Required fields stop the save; a full update is sent otherwise.
    page->editText("send_message_url", "  ");
    test::runTask(page->submitAndWait());
    EXPECT_EQ(gw.count("PUT", path), 0);
    page->editText("send_message_url", "https://graph.example/v2");
    gw.on("PUT", path, FakeReply::json(200, {{"data", {{"id", "c/1"}}}}));
    test::runTask(page->submitAndWait());
    ASSERT_EQ(gw.count("PUT", path), 1);
    const Json body = gw.requests("PUT", path).last().json();
    EXPECT_EQ(body["send_message_url"], "https://graph.example/v2");
    EXPECT_EQ(body["credentials"], "{\"access_token\":\"SECRET\"}");
    EXPECT_EQ(body["app_type"], "whatsapp");
    EXPECT_EQ(body["target_mode"], "group");
    EXPECT_EQ(gw.count("PATCH", path), 0);
}

} // namespace vando::notiftest

namespace vando::notiftest {

TEST_F(ChannelPagesTest, LongRecordFormsScrollRatherThanSquash)
{
    // A record route gives its page the window's height; a taller form must scroll, with every
    // field at its own height.
    gw.on("GET", kSms + "/c1", FakeReply::json(200, {{"data", {{"id", "c1"}, {"name", "Main"}, {"send_message_url", "https://x"}}}}));
    gw.on("GET", kSms + "/templates", FakeReply::json(200, {{"data", Json::array({{{"id", "at"}, {"name", "Africa's Talking"}}})}}));
    gw.on("GET", kApi + "/notifications/email-providers/p1",
          FakeReply::json(200, {{"data", {{"id", "p1"}, {"custom_name", "Mail"}, {"mailer", "smtp"}}}}));
    const struct {
        const char *name;
        std::function<QWidget *(QWidget *)> create;
        const char *loaded;
    } pages[] = {
        {"sms", [](QWidget *p) { return notifications::createSmsChannelForm(QStringLiteral("c1"), p); }, "channelName"},
        {"email", [](QWidget *p) { return notifications::createEmailProviderForm(QStringLiteral("p1"), p); }, "providerName"},
        {"sms add", [](QWidget *p) { return notifications::createSmsChannelForm(std::nullopt, p); }, nullptr},
    };
    // The application's look: its fields and fonts are what the layouts must make room for.
    VandoTheme::apply(VandoTheme::light());
    for (const auto &c : pages) {
        SCOPED_TRACE(c.name);
        QWidget *page = c.create(&host);
        page->resize(900, 420);
        host.show();
        page->show();
        ASSERT_TRUE(waitUntil([this, &c] {
            if (!c.loaded) {
                auto *templates = qobject_cast<QComboBox *>(visible("channelTemplate"));
                return templates && templates->count() == 1;
            }
            auto *name = qobject_cast<QLineEdit *>(visible(QString::fromLatin1(c.loaded)));
            return name && !name->text().isEmpty();
        }));
        settle();
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(page))
                continue;
            const QString name = w->objectName() + " " + w->metaObject()->className();
            if (qobject_cast<QLineEdit *>(w)) {
                EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name.toStdString();
            }
            if (w->minimumHeight() > 0 && w->minimumHeight() == w->maximumHeight()) {
                EXPECT_EQ(w->height(), w->minimumHeight()) << name.toStdString();
            }
            if (QWidget *up = w->parentWidget(); up && up != page && up->layout() && w->minimumHeight() > 0) {
                EXPECT_GE(up->height(), w->minimumHeight()) << "inside " << name.toStdString();
            }
            if (auto *label = qobject_cast<QLabel *>(w); label && label->wordWrap() && !label->text().isEmpty()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name.toStdString();
            }
        }
        delete page;
    }
}

} // namespace vando::notiftest
