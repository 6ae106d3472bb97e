#include "vando_core/tests/core_fixture.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/features/chat/chat_live_connection.h"
#include "vando_business/features/chat/chat_page_state.h"
#include "vando_core/src/auth/token_storage.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWebSocket>

namespace vando::chat::sandboxlivetest {

using test::runTask;
using test::waitUntil;

QCoro::Task<Json> chatLiveCall(QNetworkAccessManager &nam, QByteArray method, QUrl url, QByteArray body, QByteArray token)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        request.setRawHeader("X-User-Token", "Bearer " + token);
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    co_await reply;
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    co_return json::parse(QByteArrayView(bytes)).value_or(Json::object());
}

// The page state of one signed-in user against the sandbox, and a second user on a bare socket.
class ChatSandboxLiveTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        sandbox::SandboxOptions options;
        options.databasePath = QStringLiteral(":memory:");
        options.quiet = true;
        server = std::make_unique<sandbox::SandboxServer>(options);
        ASSERT_NE(server->listen(), 0) << server->errorString().toStdString();
        initializeWith(server->origin());
        adminToken = login("admin", "Admin#2024");
        janeToken = login("jane.employee", "Jane#2024");
        runTask(TokenStorage::saveToken(QString::fromLatin1(adminToken)));
        runTask(TokenStorage::saveUserProfile(Json{{"id", "usr-admin"}, {"username", "admin"}}));
    }
    void TearDown() override
    {
        state.reset();
        jane.abort();
        server.reset();
        CoreTest::TearDown();
    }
    QByteArray login(const char *user, const char *password)
    {
        const Json answer = call("POST", "/auth/user/login", Json{{"username", user}, {"password", password}}, {});
        return QByteArray::fromStdString(answer.value("access_token", ""));
    }
    Json call(const QByteArray &method, const QString &path, const Json &body, const QByteArray &token)
    {
        const QByteArray bytes = body.is_null() ? QByteArray() : json::dump(body);
        return runTask(chatLiveCall(nam, method, QUrl(server->apiBase() + path), bytes, token));
    }
    void openJane()
    {
        janeFrames.clear();
        QObject::connect(&jane, &QWebSocket::textMessageReceived, &jane, [this](const QString &text) {
            if (auto frame = json::parse(text))
                janeFrames.append(*frame);
        });
        QString address = server->origin();
        address.replace(QLatin1String("http://"), QLatin1String("ws://"));
        jane.open(QUrl(address + "/api/v1/chat/ws?token=" + QString::fromLatin1(janeToken)));
        ASSERT_TRUE(waitUntil([&] { return jane.state() == QAbstractSocket::ConnectedState; }));
    }
    QList<Json> janeOf(const QString &type) const
    {
        QList<Json> out;
        for (const Json &f : janeFrames)
            if (json::text(f, "type") == type)
                out.append(f);
        return out;
    }

    std::unique_ptr<sandbox::SandboxServer> server;
    QNetworkAccessManager nam;
    QByteArray adminToken, janeToken;
    std::unique_ptr<ChatPageState> state;
    QWebSocket jane;
    QList<Json> janeFrames;
};

TEST_F(ChatSandboxLiveTest, MessagesTravelBothWaysAndADropLosesNothing)
{
    const Json created = call("POST", "/chat/conversations/direct",
                              Json{{"recipient_id", "usr-admin"}, {"recipient_name", "Admin"}}, janeToken);
    const QString conv = json::text(json::object(created, "data"), "id");
    ASSERT_FALSE(conv.isEmpty()) << created.dump();

    state = std::make_unique<ChatPageState>(ChatPageConfig{.conversationId = conv, .reply = true});
    state->live()->setReconnectMs(200);
    state->start();
    ASSERT_TRUE(waitUntil([&] { return state->wsConnected() && state->selectedId() == conv && !state->loadingMessages(); }));
    openJane();

    // Jane writes: the admin's page shows it.
    jane.sendTextMessage(QString::fromUtf8(json::dump(
        Json{{"type", "send_message"}, {"conversation_id", conv}, {"data", {{"content", "hello admin"}, {"message_type", "text"}}}})));
    ASSERT_TRUE(waitUntil([&] { return !state->messages().isEmpty(); }));
    EXPECT_EQ(state->messages().last().content, "hello admin");
    EXPECT_EQ(state->messages().last().senderId, "usr-jane");

    // The admin types and answers: Jane sees both.
    state->onTypingChanged("h");
    state->setInputText("hi Jane");
    runTask(state->sendOrEdit());
    ASSERT_TRUE(waitUntil([&] { return janeOf("new_message").size() == 2; })) << [&] {
        std::string out;
        for (const Json &f : janeFrames)
            out += f.dump() + "\n";
        for (const auto &p : state->pendingMessages())
            out += "pending " + p.content.toStdString() + " " + std::to_string(int(p.state)) + "\n";
        return out;
    }();
    EXPECT_EQ(json::text(json::object(janeOf("new_message").last(), "data"), "content"), "hi Jane");
    EXPECT_FALSE(janeOf("user_typing").isEmpty());
    ASSERT_TRUE(waitUntil([&] { return state->pendingMessages().isEmpty() && state->messages().size() == 2; }));

    // The server cuts every connection; what the admin sends meanwhile waits and then arrives.
    server->dropChatConnections();
    ASSERT_TRUE(waitUntil([&] { return !state->wsConnected(); }));
    state->setInputText("sent while cut off");
    runTask(state->sendOrEdit());
    EXPECT_EQ(state->pendingMessages().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return state->wsConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return state->pendingMessages().isEmpty(); }));
    EXPECT_EQ(state->messages().last().content, "sent while cut off");
    const Json stored = call("GET", "/chat/conversations/" + conv + "/messages", nullptr, janeToken);
    ASSERT_EQ(json::list(stored, "data").size(), 3u);
    EXPECT_EQ(json::text(json::list(stored, "data")[2], "content"), "sent while cut off");
}

} // namespace vando::chat::sandboxlivetest
