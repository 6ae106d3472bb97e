#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace vando::chat {

// A message object whose counters are not JSON numbers.
class ChatTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One message of a conversation, as the server sent it. Only content, isEdited and
// reactionCount change after it is built (live edits and reactions update them in place).
struct ChatMessage {
    QString id;
    QString senderId;
    QString senderName;
    QString content;
    QString messageType = QStringLiteral("text");
    QString replyToId;
    QString fileUrl;
    QString fileName;
    qint64 fileSize = 0;
    bool isEdited = false;
    qint64 reactionCount = 0;
    QString createdAt; // as sent; the views parse it
    // "client_message_id": the id the sender's client gave the message when it sent it over the
    // live connection; empty when the server does not keep it.
    QString clientId;

    // Text fields take the text form of any value ("id": 7 gives "7"). "file_size" and
    // "reaction_count" must be numbers (a fraction is cut toward zero): any other non-null value
    // throws ChatTypeError. Only the JSON boolean true marks a message edited.
    static ChatMessage fromJson(const Json &map);
    // The same, absent where fromJson throws or the value is not an object.
    static std::optional<ChatMessage> tryFromJson(const Json &map);

    bool operator==(const ChatMessage &) const = default;
};

// Whether a message is the signed-in user's own: its sender id is the user's id, or its sender
// name is the user's name, or its sender id is the user's name (plain text equality each time).
// An empty user id or name matches nothing: without a stored profile no message is "own" (and so
// none offers Edit or Delete).
bool isOwnMessage(const ChatMessage &message, const QString &myUserId, const QString &myUsername);

// The messages of a C4 answer's body: absent when the body is not an array. Elements that are not
// message objects are left out rather than losing the whole conversation.
std::optional<QList<ChatMessage>> messagesFromJson(const Json &array);

// Conversation, member and user objects are held as the server sent them (text-keyed maps).
// Readers of the keys the chat uses:
QString conversationId(const Json &conversation);
// "unread_count" as a number cut toward zero; 0 when missing or not a number.
qint64 unreadCount(const Json &conversation);
// "group" and "channel" are group conversations.
bool isGroupConversation(const Json &conversation);

// A member's "role": "owner", "admin" or "member" (missing counts as "member").
QString memberRole(const Json &member);

// What the user search makes of one directory user: id, e-mail and the name shown.
struct ChatUserEntry {
    QString id;
    QString email;
    // first and last name joined (each trimmed), else "username", else "email", else empty
    QString displayName;

    static ChatUserEntry fromUserJson(const Json &user);
    bool operator==(const ChatUserEntry &) const = default;
};

// The entries of a C15 answer's body: its "users" array's objects with a non-empty id.
QList<ChatUserEntry> userEntriesFromJson(const Json &body);

} // namespace vando::chat
