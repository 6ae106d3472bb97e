#include "vando_business/features/chat/tests/chat_state_test_support.h"

namespace vando::chat::statetest {

TEST_F(ChatStateTest, RouteOpensTheRequestedConversationWithTheInputFocused)
{
    gw.on("GET", kChatApi + "/chat/conversations/c7/messages",
          FakeReply::json(200, {{"data", Json::array({chatMsg("m1", "u2", "hi"), chatMsg("m2", "u-me", "yo")})}}));
    ChatPageState &s = started({.conversationId = "c7", .reply = true, .initialText = "draft"});
    EXPECT_EQ(s.inputText(), "draft");
    EXPECT_EQ(s.myUserId(), "u-me");
    EXPECT_EQ(s.myUsername(), "me");
    EXPECT_EQ(s.selectedId(), "c7");
    ASSERT_EQ(s.messages().size(), 2);
    EXPECT_TRUE(s.isMine(s.messages()[1]));
    EXPECT_FALSE(s.loadingConversations());
    EXPECT_FALSE(s.loadingMessages());
    EXPECT_EQ(unreadCount(s.conversations()[2]), 0);
    EXPECT_EQ(focusRequests, 1);
    EXPECT_TRUE(waitUntil([&] { return gw.count("POST", kChatApi + "/chat/conversations/c7/read") == 1; }));
    // After connecting, the open conversation is joined.
    EXPECT_TRUE(waitUntil([&] { return !ws.ofType("join_conversation").isEmpty(); }));
    EXPECT_EQ(json::text(ws.ofType("join_conversation").last(), "conversation_id"), "c7");
    EXPECT_EQ(ws.urls.first().query(), "token=tok-1");
}

TEST_F(ChatStateTest, ARequestedConversationNotInTheListShowsANotice)
{
    ChatPageState &s = started({.conversationId = "gone", .reply = true});
    EXPECT_FALSE(s.selected());
    EXPECT_EQ(notices, QStringList{"This conversation is no longer available."});
    EXPECT_EQ(focusRequests, 0);

    // The route changes to a conversation of the list: it opens without reloading the list.
    s.updateConfig({.conversationId = "c2", .reply = false});
    EXPECT_TRUE(waitUntil([&] { return s.selectedId() == "c2" && !s.loadingMessages(); }));
    EXPECT_EQ(gw.count("GET", kChatApi + "/chat/conversations"), 1);
}

TEST_F(ChatStateTest, AStaleMessageLoadDoesNotReplaceTheNewerConversation)
{
    ChatPageState &s = started();
    gw.on("GET", kChatApi + "/chat/conversations/c1/messages",
          FakeReply::json(200, {{"data", Json::array({chatMsg("old", "u2", "from c1")})}}).after(400));
    gw.on("GET", kChatApi + "/chat/conversations/c2/messages",
          FakeReply::json(200, {{"data", Json::array({chatMsg("new", "u2", "from c2")})}}));
    auto first = s.selectConversation(s.conversations()[0]);
    runTask(s.selectConversation(s.conversations()[1]));
    runTask(std::move(first));
    EXPECT_EQ(s.selectedId(), "c2");
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_EQ(s.messages()[0].id, "new");
}

TEST_F(ChatStateTest, ResultsAfterThePageClosedAreDropped)
{
    gw.on("GET", kChatApi + "/chat/conversations", FakeReply::json(200, {{"data", Json::array({chatConv("c1")})}}).after(300));
    ChatPageState &s = make();
    int changes = 0;
    QObject::connect(&s, &ChatPageState::conversationsChanged, [&] { ++changes; });
    s.start();
    s.dispose();
    EXPECT_TRUE(gw.waitForRequests(1));
    test::pumpEvents(500);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(s.conversations().isEmpty());
    EXPECT_TRUE(ws.urls.isEmpty());
}

TEST_F(ChatStateTest, AListThatFailsToLoadIsAnErrorWithRetryNotAnEmptyInbox)
{
    const struct {
        const char *name;
        FakeReply reply;
        const char *error;
    } cases[] = {
        {"unreachable", FakeReply::dropped(), "We couldn't connect"},
        {"refused", FakeReply::json(404, {{"message", "Chat is not enabled for this workspace"}}),
         "Chat is not enabled for this workspace"},
    };
    for (const auto &c : cases) {
        gw.reset();
        ws.urls.clear();
        notices.clear();
        gw.setFallback(FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("GET", kChatApi + "/chat/conversations", c.reply);
        ChatPageState &s = make({.conversationId = "c7", .reply = true});
        s.start();
        ASSERT_TRUE(waitUntil([&] { return !s.loadingConversations(); })) << c.name;
        ASSERT_TRUE(s.conversationsError()) << c.name;
        EXPECT_TRUE(s.conversationsError()->startsWith(QString::fromUtf8(c.error))) << s.conversationsError()->toStdString();
        EXPECT_TRUE(s.conversations().isEmpty());
        // Nothing claims the requested conversation is gone; the live connection waits for a list.
        test::pumpEvents(150);
        EXPECT_TRUE(notices.isEmpty()) << notices.join('|').toStdString();
        EXPECT_FALSE(s.selected());
        EXPECT_TRUE(ws.urls.isEmpty()) << c.name;

        // Retry: the list, the requested conversation, then the connection.
        gw.on("GET", kChatApi + "/chat/conversations",
              FakeReply::json(200, {{"data", Json::array({chatConv("c1"), chatConv("c7", 5)})}}));
        runTask(s.retryConversations());
        EXPECT_FALSE(s.conversationsError());
        EXPECT_EQ(s.conversations().size(), 2);
        EXPECT_EQ(s.selectedId(), "c7");
        EXPECT_EQ(focusRequests, 1);
        EXPECT_TRUE(waitUntil([&] { return s.wsConnected(); }));
        focusRequests = 0;
    }
}

TEST_F(ChatStateTest, AFailedReloadKeepsTheListOnShowAndSaysWhy)
{
    ChatPageState &s = started();
    ASSERT_EQ(s.conversations().size(), 3);
    gw.on("GET", kChatApi + "/chat/conversations", FakeReply::json(500, {{"message", "Try later"}}));
    EXPECT_FALSE(runTask(s.loadConversations()));
    EXPECT_EQ(s.conversations().size(), 3);
    EXPECT_EQ(s.conversationsError(), std::optional<QString>("Try later"));
    EXPECT_EQ(notices, QStringList{"Error: Try later"});
    // A 2xx answer that is not a list is still an empty inbox, and clears the error.
    gw.on("GET", kChatApi + "/chat/conversations", FakeReply::json(200, {{"data", {{"items", Json::array()}}}}));
    EXPECT_TRUE(runTask(s.loadConversations()));
    EXPECT_TRUE(s.conversations().isEmpty());
    EXPECT_FALSE(s.conversationsError());
}

TEST_F(ChatStateTest, EditShowsOnlyWhatTheServerAccepted)
{
    ChatPageState &s = started();
    open("c1", Json::array({chatMsg("m1", "u-me", "first"), chatMsg("m2", "u-me", "second")}));
    const struct {
        const char *name;
        FakeReply reply;
        bool accepted;
    } cases[] = {
        {"accepted", FakeReply::json(200, Json::object()), true},
        {"refused", FakeReply::json(403, {{"message", "You can only edit your own messages"}}), false},
    };
    for (const auto &c : cases) {
        gw.on("PUT", kChatApi + "/chat/messages/m1", c.reply);
        notices.clear();
        s.startEdit(*s.messageById("m1"));
        EXPECT_EQ(s.inputText(), s.messageById("m1")->content) << c.name;
        const QString before = s.messageById("m1")->content;
        s.setInputText(QString(QStringLiteral("  changed ") + QString::fromLatin1(c.name) + QStringLiteral(" ")));
        runTask(s.sendOrEdit());
        const ChatMessage m1 = *s.messageById("m1");
        if (c.accepted) {
            EXPECT_EQ(m1.content, "changed accepted");
            EXPECT_TRUE(m1.isEdited);
            EXPECT_FALSE(s.editing());
            EXPECT_TRUE(s.inputText().isEmpty());
        } else {
            EXPECT_EQ(m1.content, before);
            EXPECT_EQ(notices, QStringList{"You can only edit your own messages"});
            // What the user typed comes back, still as an edit.
            EXPECT_EQ(s.inputText(), "changed refused");
            ASSERT_TRUE(s.editing());
            EXPECT_EQ(s.editing()->id, "m1");
        }
        EXPECT_EQ(json::text(gw.requests("PUT", kChatApi + "/chat/messages/m1").last().json(), "content"),
                  QString(QStringLiteral("changed ") + QString::fromLatin1(c.name)));
    }
}

TEST_F(ChatStateTest, ReactionAndDeleteApplyOnlyWhenAccepted)
{
    ChatPageState &s = started();
    open("c1", Json::array({chatMsg("m1", "u2", "hi"), chatMsg("m2", "u-me", "mine")}));

    gw.on("POST", kChatApi + "/chat/messages/m1/reactions", FakeReply::json(500, {{"message", "Reactions are off"}}));
    runTask(s.addReaction("m1", "👍"));
    EXPECT_EQ(s.messageById("m1")->reactionCount, 0);
    EXPECT_EQ(notices.last(), "Reactions are off");

    gw.on("POST", kChatApi + "/chat/messages/m2/reactions", FakeReply::json(201, Json::object()));
    runTask(s.addReaction("m2", "👍"));
    runTask(s.addReaction("m2", "🎉"));
    EXPECT_EQ(s.messageById("m2")->reactionCount, 2);

    gw.on("DELETE", kChatApi + "/chat/messages/m1", FakeReply::json(403, {{"message", "Not yours"}}));
    runTask(s.deleteMessage("m1"));
    EXPECT_TRUE(s.messageById("m1"));
    EXPECT_EQ(notices.last(), "Not yours");

    gw.on("DELETE", kChatApi + "/chat/messages/m2", FakeReply::empty(204));
    runTask(s.deleteMessage("m2"));
    EXPECT_FALSE(s.messageById("m2"));

    gw.on("DELETE", kChatApi + "/chat/messages/m1", FakeReply::dropped());
    runTask(s.deleteMessage("m1"));
    EXPECT_TRUE(s.messageById("m1"));
    EXPECT_TRUE(notices.last().startsWith("Error: "));
}

TEST_F(ChatStateTest, UploadOutcomes)
{
    ChatPageState &s = started();
    open("c1");
    const QString upload = kChatApi + "/chat/conversations/c1/upload";
    const struct {
        const char *name;
        FakeReply reply;
        QString snack; // empty: success
    } cases[] = {
        {"201 is a stored file",
         FakeReply::json(201, {{"data", {{"file_url", "/files/r.pdf"}, {"file_size", 2048.7}, {"message_type", "file"}}}}), ""},
        {"refused", FakeReply::json(500, {{"message", "disk full"}}), "Upload failed"},
        {"200 without data", FakeReply::json(200, {{"ok", true}}), "Upload error: The server's answer did not describe the file."},
        {"unreachable", FakeReply::dropped(), "Upload error: We couldn't connect"},
    };
    for (const auto &c : cases) {
        gw.on("POST", upload, c.reply);
        gw.clearRequests();
        snacks.clear();
        s.setReplyTo(ChatMessage{.id = "m0"});
        gw.on("GET", kChatApi + "/chat/conversations/c1/messages",
              FakeReply::json(200, {{"data", Json::array({chatMsg("f1", "u-me", "r.pdf")})}}));
        runTask(s.sendFile({"r.pdf", "PDFBYTES"}));
        EXPECT_FALSE(s.uploading()) << c.name;
        const auto posts = gw.requests("POST", kChatApi + "/chat/conversations/c1/messages");
        if (c.snack.isEmpty()) {
            EXPECT_TRUE(snacks.isEmpty()) << c.name;
            ASSERT_EQ(posts.size(), 1) << c.name;
            EXPECT_EQ(posts[0].json(), (Json{{"content", "r.pdf"}, {"message_type", "file"}, {"file_url", "/files/r.pdf"},
                                             {"file_name", "r.pdf"}, {"file_size", 2048}, {"reply_to_id", "m0"}}));
            EXPECT_FALSE(s.replyTo());
            EXPECT_EQ(s.messages().size(), 1);
        } else {
            EXPECT_TRUE(posts.isEmpty()) << c.name;
            ASSERT_EQ(snacks.size(), 1) << c.name;
            EXPECT_TRUE(snacks[0].startsWith(c.snack)) << snacks[0].toStdString();
        }
    }
}

TEST_F(ChatStateTest, ReplyPrivatelyOpensTheDirectConversation)
{
    ChatPageState &s = started();
    const ChatMessage from{.id = "m1", .senderId = "u2", .senderName = "Baraka"};

    gw.on("POST", kChatApi + "/chat/conversations/direct", FakeReply::json(400, {{"message", "No such user"}}));
    runTask(s.replyPrivately(from));
    EXPECT_EQ(notices.last(), "No such user");

    gw.reset();
    gw.setFallback(FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("POST", kChatApi + "/chat/conversations/direct", FakeReply::json(201, {{"data", Json::object()}}));
    runTask(s.replyPrivately(from));
    EXPECT_EQ(notices.last(), "Something went wrong. Please try again.");

    // The new conversation is not in the reloaded list yet: a local one opens.
    gw.reset();
    gw.setFallback(FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("POST", kChatApi + "/chat/conversations/direct", FakeReply::json(201, {{"data", {{"id", "d9"}}}}));
    const int focusBefore = focusRequests;
    runTask(s.replyPrivately(from));
    ASSERT_TRUE(s.selected());
    EXPECT_EQ(*s.selected(), (Json{{"id", "d9"}, {"type", "direct"}, {"other_user_name", "Baraka"}, {"unread_count", 0}}));
    EXPECT_EQ(gw.requests("POST", kChatApi + "/chat/conversations/direct").last().json(),
              (Json{{"recipient_id", "u2"}, {"recipient_name", "Baraka"}}));
    EXPECT_EQ(focusRequests, focusBefore + 1);
}

TEST_F(ChatStateTest, ForwardAndReport)
{
    ChatPageState &s = started();
    open("c1");
    const ChatMessage image{.id = "m5", .content = "", .messageType = "image", .fileUrl = "/files/p.png",
                            .fileName = "p.png", .fileSize = 10};

    gw.on("GET", kChatApi + "/chat/conversations", FakeReply::json(200, {{"data", Json::array({chatConv("c1")})}}));
    EXPECT_FALSE(runTask(s.forwardCandidates()));
    EXPECT_EQ(notices.last(), "Start another conversation before forwarding a message.");

    gw.reset();
    gw.on("GET", kChatApi + "/chat/conversations", FakeReply::json(200, {{"data", {{"id", "x"}}}}));
    EXPECT_FALSE(runTask(s.forwardCandidates()));
    EXPECT_EQ(notices.last(), "Something went wrong. Please try again.");

    gw.reset();
    gw.on("GET", kChatApi + "/chat/conversations",
          FakeReply::json(200, {{"data", Json::array({chatConv("c1"), chatConv("c2"), chatConv("c7")})}}));
    const auto candidates = runTask(s.forwardCandidates());
    ASSERT_TRUE(candidates);
    ASSERT_EQ(candidates->size(), 2);
    gw.on("POST", kChatApi + "/chat/conversations/c7/messages", FakeReply::json(201, Json::object()));
    EXPECT_TRUE(runTask(s.forwardMessage(image, candidates->at(1))));
    EXPECT_EQ(gw.requests("POST", kChatApi + "/chat/conversations/c7/messages").last().json(),
              (Json{{"content", "p.png"}, {"message_type", "image"}, {"file_url", "/files/p.png"}, {"file_name", "p.png"},
                    {"file_size", 10}}));
    EXPECT_EQ(notices.last(), "Message forwarded.");
    EXPECT_EQ(conversationId(s.conversations().first()), "c7");
    EXPECT_EQ(unreadCount(s.conversations().first()), 6);

    gw.on("POST", kChatApi + "/chat/messages/m5/reports", FakeReply::json(422, {{"message", "Already reported"}}));
    EXPECT_FALSE(runTask(s.reportMessage("m5", "  spam ")));
    EXPECT_EQ(notices.last(), "Already reported");
    EXPECT_EQ(json::text(gw.requests("POST", kChatApi + "/chat/messages/m5/reports").last().json(), "reason"), "spam");
}

TEST(ChatMessageText, JoinsContentNameAndLink)
{
    const struct {
        ChatMessage message;
        QString text;
    } cases[] = {
        {ChatMessage{.content = "hello"}, "hello"},
        {ChatMessage{.content = "a.pdf", .fileUrl = "https://cdn/a.pdf", .fileName = "a.pdf"}, "a.pdf\nhttps://cdn/a.pdf"},
        {ChatMessage{.content = "see this", .fileUrl = "https://cdn/a.pdf", .fileName = "a.pdf"},
         "see this\na.pdf\nhttps://cdn/a.pdf"},
        {ChatMessage{.fileName = "a.pdf"}, "a.pdf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChatPageState::messageText(c.message), c.text);
}

} // namespace vando::chat::statetest

namespace vando::chat::statetest {

TEST_F(ChatStateTest, FilesDownloadThroughTheSignedInClientAndAreNotOpened)
{
    ChatPageState &s = make();
    QList<std::pair<QByteArray, QString>> saved;
    s.setFileSaver([&saved](QByteArray bytes, QString name) -> QCoro::Task<QString> {
        saved.append({bytes, name});
        co_return QStringLiteral("/downloads/") + name;
    });
    gw.on("GET", kChatApi + "/chat/files/f1", FakeReply::text(200, "PDF", "application/pdf"));
    runTask(s.downloadFile(ChatMessage{.content = "report", .fileUrl = "/chat/files/f1", .fileName = "r.pdf"}));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].first, "PDF");
    EXPECT_EQ(saved[0].second, "r.pdf");
    EXPECT_EQ(gw.requests("GET", kChatApi + "/chat/files/f1")[0].header("X-User-Token"), "Bearer tok-1");
    EXPECT_EQ(notices.last(), "File saved: /downloads/r.pdf");

    gw.on("GET", kChatApi + "/chat/files/gone", FakeReply::json(404, {{"message", "File not found"}}));
    runTask(s.downloadFile(ChatMessage{.fileUrl = "/chat/files/gone", .fileName = "g.pdf"}));
    EXPECT_EQ(notices.last(), "File not found");

    for (const QString &bad : {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)")}) {
        runTask(s.downloadFile(ChatMessage{.fileUrl = bad, .fileName = "x"}));
        EXPECT_EQ(notices.last(), "This file link cannot be opened.");
    }
    EXPECT_EQ(saved.size(), 1);
}

} // namespace vando::chat::statetest
