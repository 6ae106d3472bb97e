#pragma once

#include "vando_core/src/json/json.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>

class QTimer;
class QWebSocket;

namespace vando::chat {

// The chat's one WebSocket to the back end while the chat page is open. Every frame is a JSON
// object {"type", "conversation_id", "data"}. The connection keeps itself alive with a "ping"
// every 30 s and, after a drop, connects again 3 s later for as long as it is not closed, reading
// the stored token afresh each time (a token renewed meanwhile is used from the next attempt).
class ChatLiveConnection : public QObject {
    Q_OBJECT
public:
    explicit ChatLiveConnection(QObject *parent = nullptr);
    ~ChatLiveConnection() override;

    // The WebSocket address for a gateway: "wss" for https, else "ws"; the gateway's host and
    // its port when not the scheme's default; the path "/api/v1/chat/ws" (the gateway's own path
    // is dropped). Empty when the gateway does not read as a URL with a host.
    static QString wsUrl(const QString &gatewayBaseUrl);
    // The frame object.
    static Json envelope(const QString &type, const QString &conversationId, Json data = Json::object());

    // Reads the stored token and opens the socket to wsUrl + "?token=" + token. Without a token
    // nothing opens and no retry follows.
    QCoro::Task<> connectWS();
    // Ends the connection for good: no reconnection, no keep-alive.
    void close();

    // True once the handshake has completed, false after a drop.
    bool isConnected() const { return m_connected; }
    // Writes one frame; false when it could not be written (no open socket).
    bool send(const Json &frame);
    bool sendFrame(const QString &type, const QString &conversationId, Json data = Json::object());

    // Tests point the socket at a server of their own (the address before "?token=").
    void setAddressOverride(const QString &address) { m_addressOverride = address; }
    // Tests shorten the timers.
    void setKeepAliveMs(int ms);
    void setReconnectMs(int ms);
    int keepAliveMs() const { return m_keepAliveMs; }
    int reconnectMs() const { return m_reconnectMs; }

Q_SIGNALS:
    // Every text frame as it arrived; the page state decodes and applies it.
    void textReceived(const QString &text);
    void connectedChanged(bool connected);

private:
    void openSocket(const QString &token);
    void onDropped();

    QPointer<QWebSocket> m_socket;
    QTimer *m_keepAlive = nullptr;
    QTimer *m_reconnect = nullptr;
    int m_keepAliveMs = 30000;
    int m_reconnectMs = 3000;
    QString m_addressOverride;
    bool m_connected = false;
    bool m_closed = false;
    quint64 m_attempt = 0;
};

} // namespace vando::chat
