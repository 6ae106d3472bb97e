#include "vando_business/features/chat/tests/chat_state_test_support.h"

namespace vando::chat::statetest {

TEST(ChatLiveAddress, FollowsTheGateway)
{
    const struct {
        QString gateway;
        QString address;
    } cases[] = {
        {"https://erp.example.com:8443/base/path", "wss://erp.example.com:8443/api/v1/chat/ws"},
        {"https://erp.example.com:443", "wss://erp.example.com/api/v1/chat/ws"},
        {"https://erp.example.com", "wss://erp.example.com/api/v1/chat/ws"},
        {"http://localhost:8080", "ws://localhost:8080/api/v1/chat/ws"},
        {"http://10.0.0.5:80/x", "ws://10.0.0.5/api/v1/chat/ws"},
        {"http://[::1]:9000", "ws://[::1]:9000/api/v1/chat/ws"},
        {"not a url", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChatLiveConnection::wsUrl(c.gateway), c.address) << c.gateway.toStdString();
}

TEST_F(ChatStateTest, ReceivedFramesChangeTheLists)
{
    ChatPageState &s = started();
    open("c1", Json::array({chatMsg("m1", "u2", "hi"), chatMsg("m2", "u2", "there")}));
    ASSERT_TRUE(waitUntil([&] { return !ws.ofType("join_conversation").isEmpty(); }));

    // A message of the open conversation: appended, read, its unread count untouched.
    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "c1"}, {"data", chatMsg("m3", "u2", "new one")}});
    ASSERT_TRUE(waitUntil([&] { return s.messages().size() == 3; }));
    EXPECT_EQ(s.messages().last().content, "new one");
    EXPECT_TRUE(waitUntil([&] { return ws.ofType("mark_read").size() >= 1; }));
    EXPECT_EQ(conversationId(s.conversations().first()), "c1");
    EXPECT_EQ(unreadCount(s.conversations().first()), 0);
    EXPECT_EQ(json::text(s.conversations().first(), "last_message"), "new one");

    // Another conversation: moves to the head with one more unread; an unknown one changes nothing.
    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "c2"}, {"data", chatMsg("x1", "u3", "elsewhere")}});
    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "zz"}, {"data", chatMsg("x2", "u3", "nowhere")}});
    ASSERT_TRUE(waitUntil([&] { return conversationId(s.conversations().first()) == "c2"; }));
    EXPECT_EQ(unreadCount(s.conversations().first()), 3);
    EXPECT_TRUE(json::text(s.conversations().first(), "last_message_at").endsWith("Z"));
    EXPECT_EQ(s.conversations().size(), 3);
    EXPECT_EQ(s.messages().size(), 3);

    // Edits, deletions (payload as a JSON text) and reactions apply by message id.
    ws.sendAll(Json{{"type", "message_edited"}, {"conversation_id", "c1"}, {"data", {{"id", "m1"}, {"content", "hi!"}}}});
    ws.sendAll(Json{{"type", "message_edited"}, {"conversation_id", "c1"}, {"data", {{"id", "m2"}}}});
    ws.sendAll(Json{{"type", "message_deleted"}, {"conversation_id", "c1"}, {"data", R"({"id":"m3"})"}});
    ws.sendAll(Json{{"type", "new_reaction"}, {"conversation_id", "c1"}, {"data", {{"message_id", "m2"}, {"emoji", "👍"}}}});
    ASSERT_TRUE(waitUntil([&] { return s.messageById("m2") && s.messageById("m2")->reactionCount == 1; }));
    EXPECT_EQ(s.messageById("m1")->content, "hi!");
    EXPECT_TRUE(s.messageById("m1")->isEdited);
    EXPECT_EQ(s.messageById("m2")->content, "there");
    EXPECT_TRUE(s.messageById("m2")->isEdited);
    EXPECT_FALSE(s.messageById("m3"));

    // Malformed frames are dropped one by one and the connection stays.
    ws.sendText("not json");
    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "c1"}, {"data", {{"id", "bad"}, {"file_size", "big"}}}});
    ws.sendAll(Json{{"type", "message_deleted"}, {"conversation_id", "c1"}, {"data", "[1,2]"}});
    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "c1"}, {"data", chatMsg("m4", "u2", "after")}});
    ASSERT_TRUE(waitUntil([&] { return s.messageById("m4").has_value(); }));
    EXPECT_FALSE(s.messageById("bad"));
    EXPECT_TRUE(s.wsConnected());
}

TEST_F(ChatStateTest, CountersAtTheirLargestStayThere)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    Json huge = chatConv("c2");
    huge["unread_count"] = std::numeric_limits<std::uint64_t>::max();
    Json far = chatConv("c7");
    far["unread_count"] = 1e300;
    gw.reset();
    gw.setFallback(FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", kChatApi + "/chat/conversations", FakeReply::json(200, {{"data", Json::array({chatConv("c1"), huge, far})}}));
    ChatPageState &s = started();
    Json liked = chatMsg("m1", "u2", "hi");
    liked["reaction_count"] = 1e300;
    open("c1", Json::array({liked}));
    ASSERT_TRUE(waitUntil([&] { return !ws.ofType("join_conversation").isEmpty(); }));

    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "c2"}, {"data", chatMsg("x1", "u3", "one more")}});
    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "c7"}, {"data", chatMsg("x2", "u3", "and another")}});
    ws.sendAll(Json{{"type", "new_reaction"}, {"conversation_id", "c1"}, {"data", {{"message_id", "m1"}, {"emoji", "+1"}}}});
    // Frames apply in order: once the last one shows, the others have applied.
    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "c1"}, {"data", chatMsg("m9", "u2", "last")}});
    ASSERT_TRUE(waitUntil([&] { return s.messageById("m9").has_value(); }));
    for (const Json &c : s.conversations())
        if (conversationId(c) != "c1") {
            EXPECT_EQ(unreadCount(c), most) << json::text(c, "id").toStdString();
        }
    EXPECT_EQ(s.messageById("m1")->reactionCount, most);
}

TEST_F(ChatStateTest, TypingMarksOfOthersExpireAndOwnAreIgnored)
{
    ChatPageState &s = started();
    // Every state the typing marks went through, so that a slow machine cannot hide one.
    QList<QMap<QString, QString>> seen;
    QObject::connect(&s, &ChatPageState::typingUsersChanged, [&] { seen.append(s.typingUsers()); });
    s.setTypingDelays(150, 60000);
    open("c1");
    ws.sendAll(Json{{"type", "user_typing"}, {"conversation_id", "c1"}, {"data", {{"user_id", "me"}}}});
    ws.sendAll(Json{{"type", "user_typing"}, {"conversation_id", "c1"}, {"data", {{"user_id", "u-me"}}}});
    ws.sendAll(Json{{"type", "user_typing"}, {"conversation_id", "c9"}, {"data", {{"user_id", "u2"}, {"username", "Baraka"}}}});
    ws.sendAll(Json{{"type", "user_typing"}, {"conversation_id", "c1"}, {"data", {{"user_id", "u3"}}}});
    ASSERT_TRUE(waitUntil([&] { return s.typingUsers().size() == 2; }));
    EXPECT_EQ(s.typingUsers().value("u2"), "Baraka");
    EXPECT_EQ(s.typingUsers().value("u3"), "u3");
    ws.sendAll(Json{{"type", "user_stop_typing"}, {"conversation_id", "c1"}, {"data", {{"user_id", "u3"}}}});
    ASSERT_TRUE(waitUntil([&] { return s.typingUsers().size() == 1; }));

    // Selecting another conversation clears them at once.
    open("c2");
    EXPECT_TRUE(s.typingUsers().isEmpty());

    // A mark expires by itself.
    s.setTypingDelays(150, 200);
    seen.clear();
    ws.sendAll(Json{{"type", "user_typing"}, {"conversation_id", "c2"}, {"data", {{"user_id", "u4"}}}});
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_TRUE(seen[0].contains("u4"));
    EXPECT_TRUE(seen[1].isEmpty());
}

TEST_F(ChatStateTest, OwnTypingSendsOneTypingAndOneStop)
{
    ChatPageState &s = started();
    open("c1");
    ws.frames.clear();
    s.onTypingChanged("h");
    s.onTypingChanged("he");
    ASSERT_TRUE(waitUntil([&] { return ws.ofType("stop_typing").size() == 1; }));
    EXPECT_EQ(ws.ofType("typing").size(), 1);
    EXPECT_EQ(json::text(ws.ofType("stop_typing").first(), "conversation_id"), "c1");

    // Sending always says "stop_typing", typed or not; only spaces send nothing.
    ws.frames.clear();
    s.setInputText("   ");
    runTask(s.sendOrEdit());
    EXPECT_EQ(s.inputText(), "   ");
    s.setInputText("  hello  ");
    runTask(s.sendOrEdit());
    ASSERT_TRUE(waitUntil([&] { return ws.ofType("send_message").size() == 1 && ws.ofType("stop_typing").size() >= 1; }));
    EXPECT_EQ(ws.ofType("stop_typing").size(), 1);
    // The message's own id rides along as one more key, which a server that ignores it passes by.
    ASSERT_EQ(s.pendingMessages().size(), 1);
    const QString clientId = s.pendingMessages()[0].localId;
    EXPECT_EQ(clientId.size(), 36) << "a UUID";
    EXPECT_EQ(ws.ofType("send_message").first(),
              (Json{{"type", "send_message"},
                    {"conversation_id", "c1"},
                    {"data", {{"content", "hello"}, {"message_type", "text"}, {"client_message_id", clientId}}}}));
    EXPECT_TRUE(s.inputText().isEmpty());
}

TEST_F(ChatStateTest, KeepAlivePingsWhileConnected)
{
    ChatPageState &s = make();
    s.live()->setKeepAliveMs(60);
    s.start();
    ASSERT_TRUE(waitUntil([&] { return s.wsConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return ws.ofType("ping").size() >= 2; }));
    EXPECT_EQ(ws.ofType("ping").first(), (Json{{"type", "ping"}, {"conversation_id", ""}, {"data", Json::object()}}));
}

TEST_F(ChatStateTest, ReconnectsAfterADropAndJoinsAgain)
{
    ChatPageState &s = started();
    open("c1");
    ASSERT_TRUE(waitUntil([&] { return ws.ofType("join_conversation").size() == 1; }));
    bool sawDrop = false;
    QObject::connect(&s, &ChatPageState::connectionChanged, [&](bool up) { sawDrop |= !up; });
    ws.dropAll();
    ASSERT_TRUE(waitUntil([&] { return sawDrop; }));
    ASSERT_TRUE(waitUntil([&] { return s.wsConnected() && ws.urls.size() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return ws.ofType("join_conversation").size() == 2; }));
}

TEST_F(ChatStateTest, AMessageSentWhileDisconnectedIsKeptAndSentWhenBack)
{
    ChatPageState &s = started();
    open("c1");
    ws.stop();
    ASSERT_TRUE(waitUntil([&] { return !s.wsConnected(); }));

    s.setReplyTo(ChatMessage{.id = "m0"});
    s.setInputText("are you there?");
    runTask(s.sendOrEdit());
    // The input is free again, and the text waits visibly.
    EXPECT_TRUE(s.inputText().isEmpty());
    ASSERT_EQ(s.pendingFor("c1").size(), 1);
    EXPECT_EQ(s.pendingFor("c1")[0].content, "are you there?");
    EXPECT_EQ(s.pendingFor("c1")[0].state, ChatPendingMessage::State::Waiting);

    // A second one the user gives up on.
    s.setInputText("never mind");
    runTask(s.sendOrEdit());
    ASSERT_EQ(s.pendingMessages().size(), 2);
    s.removePending(s.pendingMessages()[1].localId);

    ws.start();
    ASSERT_TRUE(waitUntil([&] { return ws.ofType("send_message").size() == 1; }));
    EXPECT_EQ(ws.ofType("send_message")[0]["data"],
              (Json{{"content", "are you there?"},
                    {"message_type", "text"},
                    {"reply_to_id", "m0"},
                    {"client_message_id", s.pendingMessages()[0].localId}}));
    EXPECT_EQ(s.pendingMessages().size(), 1);

    // The server's echo is the message itself: the pending copy goes.
    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "c1"}, {"data", chatMsg("m9", "u-me", "are you there?")}});
    ASSERT_TRUE(waitUntil([&] { return s.pendingMessages().isEmpty(); }));
    EXPECT_EQ(s.messages().last().id, "m9");
}

TEST_F(ChatStateTest, TheEchoClearsThePendingMessageItNames)
{
    ChatPageState &s = started();
    open("c1");
    for (const char *text : {"ok", "ok"}) {
        s.setInputText(QString::fromLatin1(text));
        runTask(s.sendOrEdit());
    }
    ASSERT_TRUE(waitUntil([&] { return ws.ofType("send_message").size() == 2; }));
    const QString first = s.pendingMessages()[0].localId, second = s.pendingMessages()[1].localId;
    ASSERT_NE(first, second);

    // The echo of the second "ok" clears the second, though the texts are the same.
    Json echo = chatMsg("m8", "u-me", "ok");
    echo["client_message_id"] = second;
    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "c1"}, {"data", echo}});
    ASSERT_TRUE(waitUntil([&] { return s.pendingMessages().size() == 1; }));
    EXPECT_EQ(s.pendingMessages()[0].localId, first);
    // Someone else's message with the same text clears nothing; an echo without a client id (a
    // server that does not keep them) clears the first of the same text.
    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "c1"}, {"data", chatMsg("m9", "u2", "ok")}});
    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "c1"}, {"data", chatMsg("m10", "u-me", "ok")}});
    ASSERT_TRUE(waitUntil([&] { return s.pendingMessages().isEmpty(); }));
    EXPECT_EQ(s.messages().size(), 3);
}

TEST_F(ChatStateTest, ALiveMessageDeliveredTwiceShowsAndCountsOnce)
{
    ChatPageState &s = started();
    open("c1", Json::array({chatMsg("m1", "u2", "loaded")}));
    const Json frames[] = {
        Json{{"type", "new_message"}, {"conversation_id", "c1"}, {"data", chatMsg("m1", "u2", "loaded")}},
        Json{{"type", "new_message"}, {"conversation_id", "c1"}, {"data", chatMsg("m2", "u2", "live")}},
        Json{{"type", "new_message"}, {"conversation_id", "c1"}, {"data", chatMsg("m2", "u2", "live")}},
        Json{{"type", "new_message"}, {"conversation_id", "c2"}, {"data", chatMsg("x1", "u3", "elsewhere")}},
        Json{{"type", "new_message"}, {"conversation_id", "c2"}, {"data", chatMsg("x1", "u3", "elsewhere")}},
        Json{{"type", "new_message"}, {"conversation_id", "c1"}, {"data", chatMsg("m3", "u2", "last")}},
    };
    for (const Json &f : frames)
        ws.sendAll(f);
    ASSERT_TRUE(waitUntil([&] { return s.messageById("m3").has_value(); }));
    QStringList ids;
    for (const ChatMessage &m : s.messages())
        ids.append(m.id);
    EXPECT_EQ(ids, (QStringList{"m1", "m2", "m3"}));
    for (const Json &c : s.conversations())
        if (conversationId(c) == "c2") {
            EXPECT_EQ(unreadCount(c), 3) << "2 before, one new message";
        }
}

TEST_F(ChatStateTest, LiveMessagesThatCameWhileTheConversationLoadedStay)
{
    ChatPageState &s = started();
    gw.on("GET", kChatApi + "/chat/conversations/c1/messages",
          FakeReply::json(200, {{"data", Json::array({chatMsg("m1", "u2", "old"), chatMsg("m2", "u2", "both")})}}).after(300));
    Json conv = s.conversations()[0];
    auto task = s.selectConversation(conv);
    ASSERT_TRUE(waitUntil([&] { return ws.ofType("join_conversation").size() == 1; }));
    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "c1"}, {"data", chatMsg("m2", "u2", "both")}});
    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "c1"}, {"data", chatMsg("m3", "u2", "during")}});
    runTask(std::move(task));
    QStringList ids;
    for (const ChatMessage &m : s.messages())
        ids.append(m.id);
    EXPECT_EQ(ids, (QStringList{"m1", "m2", "m3"}));
}

TEST_F(ChatStateTest, AfterADropOnlyWhatTheServerDidNotStoreIsSentAgain)
{
    const struct {
        const char *name;
        bool storedKeepsClientId; // the server's copy of "first" carries its client id
        int status;               // of the look-up after the reconnect
        QStringList sentAgain;
    } cases[] = {
        {"the server stored the first", true, 200, {"second"}},
        {"a server without client ids", false, 200, {"first", "second"}},
        {"the look-up fails", true, 500, {"first", "second"}},
    };
    for (const auto &c : cases) {
        ChatPageState &s = started();
        open("c1");
        ws.frames.clear();
        for (const char *text : {"first", "second"}) {
            s.setInputText(QString::fromLatin1(text));
            runTask(s.sendOrEdit());
        }
        ASSERT_TRUE(waitUntil([&] { return ws.ofType("send_message").size() == 2; })) << c.name;
        const QString firstId = s.pendingMessages()[0].localId;
        const QString secondId = s.pendingMessages()[1].localId;
        Json stored = chatMsg("m1", "u-me", "first");
        if (c.storedKeepsClientId)
            stored["client_message_id"] = firstId;
        gw.on("GET", kChatApi + "/chat/conversations/c1/messages",
              FakeReply::json(c.status, {{"data", Json::array({chatMsg("m0", "u2", "before"), stored})}}));
        // Both went out; no echo came back before the connection dropped.
        ws.frames.clear();
        ws.dropAll();
        ASSERT_TRUE(waitUntil([&] { return ws.ofType("join_conversation").size() == 1; })) << c.name;
        ASSERT_TRUE(waitUntil([&] { return ws.ofType("send_message").size() == c.sentAgain.size(); })) << c.name;
        test::pumpEvents(150);
        QStringList sent;
        for (const Json &f : ws.ofType("send_message")) {
            sent.append(json::text(json::object(f, "data"), "content"));
            // Sent again under the same id, so that the server's copy can still be recognised.
            EXPECT_EQ(json::text(json::object(f, "data"), "client_message_id"), sent.last() == "first" ? firstId : secondId);
        }
        EXPECT_EQ(sent, c.sentAgain) << c.name;
        EXPECT_EQ(s.pendingMessages().size(), c.sentAgain.size()) << c.name;
        if (c.storedKeepsClientId && c.status == 200) {
            // The open conversation shows the stored message once, with what the drop kept from it.
            QStringList ids;
            for (const ChatMessage &m : s.messages())
                ids.append(m.id);
            EXPECT_EQ(ids, (QStringList{"m0", "m1"}));
        }
    }
}

TEST_F(ChatStateTest, NoTokenNoConnection)
{
    runTask(TokenStorage::saveToken(""));
    ChatPageState &s = make();
    s.start();
    ASSERT_TRUE(waitUntil([&] { return !s.loadingConversations(); }));
    test::pumpEvents(300);
    EXPECT_TRUE(ws.urls.isEmpty());
    EXPECT_FALSE(s.wsConnected());
}

TEST_F(ChatStateTest, ClosingThePageEndsTheConnectionForGood)
{
    ChatPageState &s = started();
    s.dispose();
    ASSERT_TRUE(waitUntil([&] { return ws.clients.isEmpty(); }));
    test::pumpEvents(400);
    EXPECT_EQ(ws.urls.size(), 1);
}

} // namespace vando::chat::statetest
