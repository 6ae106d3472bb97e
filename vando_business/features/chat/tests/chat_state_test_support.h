#pragma once

#include "vando_business/features/chat/chat_live_connection.h"
#include "vando_business/features/chat/chat_page_state.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/tests/core_fixture.h"

#include <QHostAddress>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>

namespace vando::chat::statetest {

using test::FakeReply;
using test::runTask;
using test::waitUntil;

inline const QString kChatApi = QStringLiteral("/api/v1");

// A WebSocket server on loopback standing in for the chat back end: records the address each
// client opened and every frame, sends frames to all clients, and can drop them or go away.
class ChatWsFake : public QObject {
public:
    ChatWsFake() : m_server(QStringLiteral("chat-fake"), QWebSocketServer::NonSecureMode)
    {
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                urls.append(socket->requestUrl());
                clients.append(socket);
                connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
                    if (auto frame = json::parse(text))
                        frames.append(*frame);
                });
                connect(socket, &QWebSocket::disconnected, this, [this, socket] { clients.removeAll(socket); });
            }
        });
        start();
    }
    void start() { m_server.listen(QHostAddress::LocalHost, m_port); m_port = m_server.serverPort(); }
    void stop()
    {
        m_server.close();
        dropAll();
    }
    QString address() const { return QStringLiteral("ws://127.0.0.1:%1/api/v1/chat/ws").arg(m_port); }
    void sendAll(const Json &frame)
    {
        for (QWebSocket *socket : clients)
            socket->sendTextMessage(QString::fromUtf8(json::dump(frame)));
    }
    void sendText(const QString &text)
    {
        for (QWebSocket *socket : clients)
            socket->sendTextMessage(text);
    }
    void dropAll()
    {
        const QList<QWebSocket *> open = clients;
        for (QWebSocket *socket : open)
            socket->abort();
    }
    QList<Json> ofType(const QString &type) const
    {
        QList<Json> out;
        for (const Json &f : frames)
            if (json::text(f, "type") == type)
                out.append(f);
        return out;
    }

    QList<Json> frames;
    QList<QUrl> urls;
    QList<QWebSocket *> clients;

private:
    QWebSocketServer m_server;
    quint16 m_port = 0;
};

inline Json chatConv(const QString &id, int unread = 0, const QString &type = QStringLiteral("direct"))
{
    return Json{{"id", id}, {"type", type}, {"name", QString(QStringLiteral("Conv ") + id)}, {"unread_count", unread}};
}

inline Json chatMsg(const QString &id, const QString &sender, const QString &content)
{
    return Json{{"id", id}, {"sender_id", sender}, {"sender_name", sender}, {"content", content},
                {"created_at", "2026-01-02T03:04:05Z"}};
}

// A signed-in user "u-me" (username "me"), a fake gateway for REST and a fake WebSocket server.
class ChatStateTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        runTask(TokenStorage::saveToken("tok-1"));
        runTask(TokenStorage::saveUserProfile(Json{{"id", "u-me"}, {"username", "me"}}));
        gw.on("GET", kChatApi + "/chat/conversations",
              FakeReply::json(200, {{"data", Json::array({chatConv("c1"), chatConv("c2", 2), chatConv("c7", 5)})}}));
        // Whatever a case does not script answers an empty list (routes scripted later win over it).
        gw.setFallback(FakeReply::json(200, {{"data", Json::array()}}));
    }
    void TearDown() override
    {
        state.reset();
        CoreTest::TearDown();
    }
    ChatPageState &make(ChatPageConfig config = {})
    {
        state = std::make_unique<ChatPageState>(std::move(config));
        state->live()->setAddressOverride(ws.address());
        state->live()->setReconnectMs(100);
        state->setTypingDelays(150, 300);
        QObject::connect(state.get(), &ChatPageState::noticeShown, [this](const QString &t) { notices.append(t); });
        QObject::connect(state.get(), &ChatPageState::snackShown, [this](const QString &t) { snacks.append(t); });
        QObject::connect(state.get(), &ChatPageState::focusInputRequested, [this] { ++focusRequests; });
        return *state;
    }
    // Started, listed and connected.
    ChatPageState &started(ChatPageConfig config = {})
    {
        ChatPageState &s = make(std::move(config));
        s.start();
        EXPECT_TRUE(waitUntil([&] { return s.wsConnected(); }));
        return s;
    }
    void open(const QString &id, const Json &messages = Json::array())
    {
        gw.on("GET", kChatApi + "/chat/conversations/" + id + "/messages", FakeReply::json(200, {{"data", messages}}));
        Json conv;
        for (const Json &c : state->conversations())
            if (conversationId(c) == id)
                conv = c;
        runTask(state->selectConversation(conv));
    }

    test::FakeGateway gw;
    ChatWsFake ws;
    std::unique_ptr<ChatPageState> state;
    QStringList notices;
    QStringList snacks;
    int focusRequests = 0;
};

} // namespace vando::chat::statetest
