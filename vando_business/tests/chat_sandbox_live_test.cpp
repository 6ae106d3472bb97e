#include "vando_core/tests/core_fixture.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/features/chat/chat_live_connection.h"
#include "vando_business/features/chat/chat_page_state.h"
#include "vando_core/src/auth/token_storage.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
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

// A TCP relay between the chat page and the sandbox standing for the network: it can hold what
// travels one way and then cut every connection, as a network failing mid-flight does.
class ChatNetworkRelay : public QObject {
public:
    explicit ChatNetworkRelay(quint16 serverPort) : m_serverPort(serverPort)
    {
        connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_listener.nextPendingConnection())
                relay(client);
        });
        m_listener.listen(QHostAddress::LocalHost);
    }
    QString address() const { return QStringLiteral("ws://127.0.0.1:%1/api/v1/chat/ws").arg(m_listener.serverPort()); }
    // Whatever is held when the connections are cut is lost.
    void cut()
    {
        const auto pairs = m_pairs;
        m_pairs.clear();
        for (const auto &[client, server] : pairs) {
            client->abort();
            server->abort();
            client->deleteLater();
            server->deleteLater();
        }
    }

    bool holdToServer = false;
    bool holdToClient = false;

private:
    void relay(QTcpSocket *client)
    {
        client->setParent(this);
        auto *server = new QTcpSocket(this);
        m_pairs.append(std::pair(client, server));
        const auto toServer = [this, client, server] {
            if (!holdToServer && server->state() == QAbstractSocket::ConnectedState)
                server->write(client->readAll());
        };
        const auto toClient = [this, client, server] {
            if (!holdToClient)
                client->write(server->readAll());
        };
        connect(client, &QTcpSocket::readyRead, this, toServer);
        connect(server, &QTcpSocket::connected, this, toServer);
        connect(server, &QTcpSocket::readyRead, this, toClient);
        connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
        connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        server->connectToHost(QHostAddress::LocalHost, m_serverPort);
    }

    quint16 m_serverPort;
    QTcpServer m_listener;
    QList<std::pair<QTcpSocket *, QTcpSocket *>> m_pairs;
};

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

TEST_F(ChatSandboxLiveTest, AMessageCaughtInADropIsStoredAndShownOnce)
{
    const Json created = call("POST", "/chat/conversations/direct",
                              Json{{"recipient_id", "usr-admin"}, {"recipient_name", "Admin"}}, janeToken);
    const QString conv = json::text(json::object(created, "data"), "id");
    ASSERT_FALSE(conv.isEmpty()) << created.dump();
    ChatNetworkRelay network(quint16(QUrl(server->origin()).port()));

    state = std::make_unique<ChatPageState>(ChatPageConfig{.conversationId = conv});
    state->live()->setAddressOverride(network.address());
    state->live()->setReconnectMs(200);
    int drops = 0;
    QObject::connect(state.get(), &ChatPageState::connectionChanged, [&](bool up) { drops += up ? 0 : 1; });
    state->start();
    ASSERT_TRUE(waitUntil([&] { return state->wsConnected() && state->selectedId() == conv && !state->loadingMessages(); }));
    openJane();

    // The server stores the message and sends it to both; the admin's copy is lost in the drop.
    network.holdToClient = true;
    state->setInputText("stored before the drop");
    runTask(state->sendOrEdit());
    ASSERT_TRUE(waitUntil([&] { return janeOf("new_message").size() == 1; }));
    network.cut();
    network.holdToClient = false;
    ASSERT_TRUE(waitUntil([&] { return drops == 1; }));
    ASSERT_TRUE(waitUntil([&] { return state->wsConnected() && state->pendingMessages().isEmpty(); }));

    // A message that never reached the server goes again once the connection is back.
    network.holdToServer = true;
    state->setInputText("lost on the way");
    runTask(state->sendOrEdit());
    ASSERT_EQ(state->pendingMessages().size(), 1);
    network.cut();
    network.holdToServer = false;
    ASSERT_TRUE(waitUntil([&] { return drops == 2; }));
    ASSERT_TRUE(waitUntil([&] { return state->pendingMessages().isEmpty() && janeOf("new_message").size() >= 2; }));
    test::pumpEvents(400);

    const QStringList expected{"stored before the drop", "lost on the way"};
    QStringList stored, toJane, shown;
    const Json answer = call("GET", "/chat/conversations/" + conv + "/messages", nullptr, janeToken);
    for (const Json &m : json::list(answer, "data"))
        stored.append(json::text(m, "content"));
    for (const Json &f : janeOf("new_message"))
        toJane.append(json::text(json::object(f, "data"), "content"));
    for (const ChatMessage &m : state->messages())
        shown.append(m.content);
    EXPECT_EQ(stored, expected) << "posted once each";
    EXPECT_EQ(toJane, expected);
    EXPECT_EQ(shown, expected) << "one row each on the sender's page";
}

} // namespace vando::chat::sandboxlivetest
