#include "vando_business/features/chat/tests/chat_views_test_support.h"

#include "vando_ui/src/theme/vando_theme.h"

#include <QDir>

namespace vando::chat::viewstest {

// Renders the chat page into PNGs for review when VANDO_SCREENSHOTS names a folder; skipped
// otherwise.
class ChatScreenshots : public ChatViewsTest {
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("VANDO_SCREENSHOTS");
        if (folder.isEmpty())
            GTEST_SKIP() << "VANDO_SCREENSHOTS not set";
        QDir().mkpath(folder);
        ChatViewsTest::SetUp();
    }
    void TearDown() override
    {
        if (folder.isEmpty())
            return;
        VandoTheme::apply(VandoTheme::light());
        ChatViewsTest::TearDown();
    }
    void scene()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto at = [&now](int minutes) { return now.addSecs(-60 * minutes).toString(Qt::ISODate); };
        conversations(Json::array({
            Json{{"id", "g1"}, {"type", "group"}, {"name", "Site team"}, {"last_message", "Cement arrives Thursday"},
                 {"last_message_at", at(3)}, {"unread_count", 0}},
            Json{{"id", "d1"}, {"type", "direct"}, {"other_user_name", "Amina Njeri"}, {"last_message", "Sawa, nimeona."},
                 {"last_message_at", at(40)}, {"unread_count", 2}},
            Json{{"id", "d2"}, {"type", "direct"}, {"other_user_name", "Baraka Otieno"}, {"last_message", "invoice-1182.pdf"},
                 {"last_message_at", at(60 * 26)}, {"unread_count", 0}},
            Json{{"id", "g2"}, {"type", "channel"}, {"name", "Finance"}, {"last_message", "Month-end close on Friday"},
                 {"last_message_at", at(60 * 24 * 4)}, {"unread_count", 5}},
        }));
        Json file = chatMsgAt("m4", "u-b", "invoice-1182.pdf", at(70));
        file["sender_name"] = "Baraka Otieno";
        file["message_type"] = "file";
        file["file_name"] = "invoice-1182.pdf";
        file["file_url"] = "/files/invoice-1182.pdf";
        file["file_size"] = 183500;
        Json amina = chatMsgAt("m1", "u-a", "Morning team! Who is on site today?", at(60 * 25));
        amina["sender_name"] = "Amina Njeri";
        Json mine = chatMsgAt("m2", "u-me", "I am, from 8. The gate code changed, I will share it here.", at(60 * 24 + 50));
        mine["sender_name"] = "me";
        Json system = chatMsgAt("m3", "u-me", "added Baraka Otieno", at(80));
        system["message_type"] = "system";
        Json reply = chatMsgAt("m5", "u-a",
                               "The supplier confirmed the cement delivery for Thursday morning, but the truck can only reach "
                               "the second gate.",
                               at(9));
        reply["sender_name"] = "Amina Njeri";
        reply["reply_to_id"] = "m2";
        reply["reaction_count"] = 2;
        Json edited = chatMsgAt("m6", "u-me", "Cement arrives Thursday", at(3));
        edited["sender_name"] = "me";
        edited["is_edited"] = true;
        messagesOf("g1", Json::array({amina, mine, system, file, reply, edited}));
    }
    void shoot(const QString &name)
    {
        window.resize(1200, 760);
        scene();
        open();
        page->state()->setTypingDelays(150, 10000);
        // A message that waits in another conversation shows above the list.
        select("d1");
        EXPECT_TRUE(waitUntil([this] { return page->state()->wsConnected(); }));
        ws.stop();
        EXPECT_TRUE(waitUntil([this] { return !page->state()->wsConnected(); }));
        page->state()->setInputText("Are the delivery notes signed?");
        runTask(page->state()->sendOrEdit());
        ws.start();
        select("g1");
        EXPECT_TRUE(waitUntil([this] { return !ws.clients.isEmpty(); }));
        ws.sendAll(Json{{"type", "user_typing"}, {"conversation_id", "g1"}, {"data", {{"user_id", "u-b"}, {"username", "Baraka"}}}});
        EXPECT_TRUE(waitUntil([this] { return find("chatTypingBar") != nullptr; }));
        page->state()->setReplyTo(*page->state()->messageById("m5"));
        page->inputBar()->setText("On my way to the second gate");
        EXPECT_TRUE(waitUntil([this] { return find("chatReplyBanner") != nullptr; }));
        settle(); // the last repaint before the picture
        EXPECT_TRUE(window.grab().save(folder + "/" + name + ".png"));
    }
    QString folder;
};

TEST_F(ChatScreenshots, AListThatFailedToLoad)
{
    for (const bool dark : {false, true}) {
        VandoTheme::apply(dark ? VandoTheme::dark() : VandoTheme::light());
        gw.on("GET", kChatApi + "/chat/conversations", FakeReply::dropped());
        window.resize(1200, 760);
        open();
        EXPECT_TRUE(waitUntil([this] { return find("chatConversationsRetry") != nullptr; }));
        settle();
        EXPECT_TRUE(window.grab().save(folder + (dark ? "/chat_list_failed_dark.png" : "/chat_list_failed_light.png")));
        delete page.data();
    }
}

TEST_F(ChatScreenshots, ConversationLight)
{
    VandoTheme::apply(VandoTheme::light());
    shoot("chat_page_light");
}

TEST_F(ChatScreenshots, ConversationDark)
{
    VandoTheme::apply(VandoTheme::dark());
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(0x0B141A));
    window.setPalette(pal);
    window.setAutoFillBackground(true);
    shoot("chat_page_dark");
}

} // namespace vando::chat::viewstest
