#include "vando_business/features/chat/chat_live_connection.h"

#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/server/server_config.h"

#include <QTimer>
#include <QUrl>
#include <QWebSocket>

namespace vando::chat {

ChatLiveConnection::ChatLiveConnection(QObject *parent)
    : QObject(parent), m_keepAlive(new QTimer(this)), m_reconnect(new QTimer(this))
{
    m_keepAlive->setInterval(m_keepAliveMs);
    connect(m_keepAlive, &QTimer::timeout, this, [this] { sendFrame(QStringLiteral("ping"), QString()); });
    m_reconnect->setSingleShot(true);
    m_reconnect->setInterval(m_reconnectMs);
    connect(m_reconnect, &QTimer::timeout, this, [this] {
        if (!m_closed)
            connectWS();
    });
}

ChatLiveConnection::~ChatLiveConnection()
{
    close();
}

QString ChatLiveConnection::wsUrl(const QString &gatewayBaseUrl)
{
    const QUrl gateway(gatewayBaseUrl);
    if (!gateway.isValid() || gateway.host().isEmpty())
        return {};
    const bool secure = gateway.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QUrl out;
    out.setScheme(secure ? QStringLiteral("wss") : QStringLiteral("ws"));
    out.setHost(gateway.host());
    const int defaultPort = secure ? 443 : 80;
    if (gateway.port() != -1 && gateway.port() != defaultPort)
        out.setPort(gateway.port());
    out.setPath(QStringLiteral("/api/v1/chat/ws"));
    return out.toString(QUrl::FullyEncoded);
}

Json ChatLiveConnection::envelope(const QString &type, const QString &conversationId, Json data)
{
    Json frame = Json::object();
    frame["type"] = type;
    frame["conversation_id"] = conversationId;
    frame["data"] = data.is_object() ? std::move(data) : Json::object();
    return frame;
}

QCoro::Task<> ChatLiveConnection::connectWS()
{
    QPointer<ChatLiveConnection> self(this);
    m_closed = false;
    const quint64 attempt = ++m_attempt;
    std::optional<QString> token;
    try {
        token = co_await TokenStorage::getToken();
    } catch (...) {
        co_return;
    }
    if (!self || m_closed || attempt != m_attempt)
        co_return;
    if (!token || token->isEmpty())
        co_return;
    openSocket(*token);
}

void ChatLiveConnection::openSocket(const QString &token)
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_keepAlive->stop();
    m_reconnect->stop();
    QString base = m_addressOverride;
    try {
        if (base.isEmpty())
            base = wsUrl(ServerConfig::instance().gatewayBaseUrl());
    } catch (...) {
        return;
    }
    if (base.isEmpty())
        return;
    // The token travels in the query as the server expects it; percent-encoding keeps a token
    // with "&" or "#" from cutting the address short.
    const QUrl url(base + QStringLiteral("?token=") + QString::fromLatin1(QUrl::toPercentEncoding(token)));
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    connect(socket, &QWebSocket::connected, this, [this, socket] {
        if (socket != m_socket)
            return;
        m_keepAlive->start(m_keepAliveMs);
        if (!m_connected) {
            m_connected = true;
            Q_EMIT connectedChanged(true);
        }
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) {
        if (socket == m_socket)
            Q_EMIT textReceived(text);
    });
    // A refused handshake never reaches "connected", so the state change is what reports it.
    connect(socket, &QWebSocket::stateChanged, this, [this, socket](QAbstractSocket::SocketState state) {
        if (socket == m_socket && state == QAbstractSocket::UnconnectedState)
            onDropped();
    });
    socket->open(url);
}

void ChatLiveConnection::onDropped()
{
    m_keepAlive->stop();
    if (m_connected) {
        m_connected = false;
        Q_EMIT connectedChanged(false);
    }
    if (!m_closed)
        m_reconnect->start(m_reconnectMs);
}

void ChatLiveConnection::close()
{
    m_closed = true;
    ++m_attempt;
    m_keepAlive->stop();
    m_reconnect->stop();
    if (m_socket) {
        QWebSocket *socket = m_socket;
        m_socket = nullptr;
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
    }
    m_connected = false;
}

bool ChatLiveConnection::send(const Json &frame)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    const QString text = QString::fromUtf8(json::dump(frame));
    return m_socket->sendTextMessage(text) > 0 || text.isEmpty();
}

bool ChatLiveConnection::sendFrame(const QString &type, const QString &conversationId, Json data)
{
    return send(envelope(type, conversationId, std::move(data)));
}

void ChatLiveConnection::setKeepAliveMs(int ms)
{
    m_keepAliveMs = ms;
    if (m_keepAlive->isActive())
        m_keepAlive->start(ms);
}

void ChatLiveConnection::setReconnectMs(int ms)
{
    m_reconnectMs = ms;
}

} // namespace vando::chat
