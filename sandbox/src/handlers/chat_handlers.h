#pragma once

#include "sandbox/src/sandbox_store.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vando::sandbox {

struct SandboxReply;

namespace chatback {

// A frame for the signed-in sockets of some users of one workspace.
struct ChatEvent {
    QString tenantId;
    QStringList recipients; // user ids
    Json frame;             // {"type", "conversation_id", "data"}
};

// The WebSocket side of the server over a store: where the REST handlers' changes are sent, and
// who is online. One per store, so that two sandboxes in one process stay apart.
struct ChatSink {
    std::function<void(const ChatEvent &)> deliver;
    std::function<bool(const QString &tenantId, const QString &userId)> isOnline;
};
void setChatSink(const SandboxStore *store, ChatSink sink);
void clearChatSink(const SandboxStore *store);
void publish(const SandboxStore &store, ChatEvent event);

// The conversation when the user is one of its members; absent otherwise.
std::optional<Json> conversationFor(const SandboxStore &store, const QString &tenantId, const QString &conversationId,
                                    const QString &userId);
QStringList memberIds(const Json &conversation);

// Stores a message from the user in the conversation and sends "new_message" to its members.
// Answers the message, or the refusal (status and message) in `error`.
std::optional<Json> postMessage(SandboxStore &store, const QString &tenantId, const StoredUser &sender,
                                const QString &conversationId, const Json &data, const QDateTime &now,
                                SandboxReply *error);
// Clears the user's unread count of the conversation.
void markRead(SandboxStore &store, const QString &tenantId, const QString &conversationId, const QString &userId);
// The name the chat shows for a user.
QString displayName(const StoredUser &user);

} // namespace chatback
} // namespace vando::sandbox
