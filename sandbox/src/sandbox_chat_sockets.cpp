#include "sandbox/src/sandbox_chat_sockets.h"

#include "sandbox/src/handlers/chat_handlers.h"
#include "sandbox/src/sandbox_api.h"
#include "vando_core/src/json/json_limits.h"

#include <QUrlQuery>
#include <QWebSocket>

namespace vando::sandbox {

namespace {
QString chatSocketText(const Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        return {};
    return QString::fromStdString(object[key].get<std::string>());
}
} // namespace

std::optional<Json> chatback::socketFrame(SandboxStore &store, const SandboxSession &session, QSet<QString> &joined,
                                          const QString &text, const QDateTime &now)
{
    // Nesting is bounded as for request bodies.
    const QByteArray utf8 = text.toUtf8();
    const Json frame = json::parseBounded<Json>(utf8.constData(), utf8.constData() + utf8.size());
    if (frame.is_discarded() || !frame.is_object())
        return std::nullopt;
    const QString type = chatSocketText(frame, "type");
    const QString conversationId = chatSocketText(frame, "conversation_id");
    const Json data = frame.contains("data") && frame["data"].is_object() ? frame["data"] : Json::object();
    try {
        if (type == QLatin1String("ping"))
            return Json{{"type", "pong"}, {"conversation_id", ""}, {"data", Json::object()}};
        const auto conversation = conversationFor(store, session.tenantId, conversationId, session.user.id);
        if (!conversation)
            return std::nullopt;
        if (type == QLatin1String("join_conversation")) {
            joined.insert(conversationId);
        } else if (type == QLatin1String("leave_conversation")) {
            joined.remove(conversationId);
        } else if (type == QLatin1String("mark_read")) {
            markRead(store, session.tenantId, conversationId, session.user.id);
        } else if (type == QLatin1String("typing") || type == QLatin1String("stop_typing")) {
            QStringList others = memberIds(*conversation);
            others.removeAll(session.user.id);
            const QString event = type == QLatin1String("typing") ? QStringLiteral("user_typing") : QStringLiteral("user_stop_typing");
            publish(store, {session.tenantId, others,
                            Json{{"type", event.toStdString()},
                                 {"conversation_id", conversationId.toStdString()},
                                 {"data", {{"user_id", session.user.id.toStdString()},
                                           {"username", displayName(session.user).toStdString()}}}}});
        } else if (type == QLatin1String("send_message")) {
            SandboxReply refusal;
            if (!postMessage(store, session.tenantId, session.user, conversationId, data, now, &refusal))
                return Json{{"type", "error"},
                            {"conversation_id", conversationId.toStdString()},
                            {"data", {{"message", refusal.body.value("message", "")}}}};
        }
    } catch (const StoreError &e) {
        qWarning("vando_sandbox: %s", e.what());
    }
    return std::nullopt;
}

SandboxChatSockets::SandboxChatSockets(SandboxApi &api, SandboxStore &store, std::function<QDateTime()> clock,
                                       QObject *parent)
    : QObject(parent), m_api(api), m_store(store), m_clock(std::move(clock))
{
    chatback::setChatSink(&m_store, {[this](const chatback::ChatEvent &event) { deliver(event); },
                                     [this](const QString &tenantId, const QString &userId) { return isOnline(tenantId, userId); }});
}

SandboxChatSockets::~SandboxChatSockets()
{
    chatback::clearChatSink(&m_store);
    const QList<QWebSocket *> sockets = m_clients.keys();
    m_clients.clear();
    for (QWebSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

void SandboxChatSockets::accept(QWebSocket *socket)
{
    socket->setParent(this);
    const QUrl url = socket->requestUrl();
    const QString token = QUrlQuery(url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    const auto session = url.path() == QLatin1String("/api/v1/chat/ws") ? m_api.sessionForToken(token.toUtf8()) : std::nullopt;
    if (!session) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Your session has expired. Please sign in again."));
        socket->deleteLater();
        return;
    }
    m_clients.insert(socket, Client{*session, {}});
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) { onText(socket, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (m_clients.remove(socket) > 0)
            socket->deleteLater();
    });
}

void SandboxChatSockets::dropAll()
{
    const QList<QWebSocket *> sockets = m_clients.keys();
    for (QWebSocket *socket : sockets)
        socket->abort();
}

void SandboxChatSockets::onText(QWebSocket *socket, const QString &text)
{
    const auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
    if (const std::optional<Json> answer = chatback::socketFrame(m_store, it->session, it->joined, text, now))
        send(socket, *answer);
}

void SandboxChatSockets::deliver(const chatback::ChatEvent &event)
{
    const QString text = QString::fromStdString(event.frame.dump());
    for (auto it = m_clients.cbegin(); it != m_clients.cend(); ++it)
        if (it->session.tenantId == event.tenantId && event.recipients.contains(it->session.user.id))
            it.key()->sendTextMessage(text);
}

bool SandboxChatSockets::isOnline(const QString &tenantId, const QString &userId) const
{
    for (const Client &client : m_clients)
        if (client.session.tenantId == tenantId && client.session.user.id == userId)
            return true;
    return false;
}

void SandboxChatSockets::send(QWebSocket *socket, const Json &frame)
{
    socket->sendTextMessage(QString::fromStdString(frame.dump()));
}

} // namespace vando::sandbox
