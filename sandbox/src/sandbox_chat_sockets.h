#pragma once

#include "sandbox/src/handlers/handler_table.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QWebSocket;

namespace vando::sandbox {

class SandboxApi;
class SandboxStore;

namespace chatback {
struct ChatEvent;
}

namespace chatback {
// What one text frame from a signed-in socket does: "ping" is answered "pong"; "join_conversation"
// and "leave_conversation" change `joined`, the socket's conversations; "mark_read", "typing",
// "stop_typing" and "send_message" act on the store and publish their events. Answers the frame to
// send back to that socket, if any. Frames come from outside: text that is no JSON object, of
// another type or for a conversation the user is not in does nothing.
std::optional<Json> socketFrame(SandboxStore &store, const SandboxSession &session, QSet<QString> &joined,
                                const QString &text, const QDateTime &now);
} // namespace chatback

// The chat's WebSocket end ("/api/v1/chat/ws"): each socket is signed in by the access token in
// its "token" query, checked as a bearer token is. Frames from the clients (send_message, typing,
// mark_read, ...) act on the store; new, edited and deleted messages, reactions and typing notices
// go to the signed-in sockets of the conversation's members.
class SandboxChatSockets : public QObject {
public:
    SandboxChatSockets(SandboxApi &api, SandboxStore &store, std::function<QDateTime()> clock, QObject *parent = nullptr);
    ~SandboxChatSockets() override;

    // Takes over an upgraded socket; one of another path or without a valid token is closed.
    void accept(QWebSocket *socket);
    int connectedCount() const { return int(m_clients.size()); }
    // Aborts every socket, as a lost network would.
    void dropAll();

private:
    struct Client {
        SandboxSession session;
        QSet<QString> joined;
    };

    void onText(QWebSocket *socket, const QString &text);
    void deliver(const chatback::ChatEvent &event);
    bool isOnline(const QString &tenantId, const QString &userId) const;
    void send(QWebSocket *socket, const Json &frame);

    SandboxApi &m_api;
    SandboxStore &m_store;
    std::function<QDateTime()> m_clock;
    QHash<QWebSocket *, Client> m_clients;
};

} // namespace vando::sandbox
