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
    // "reaction_count" must be numbers, read as counts (json_count.h: cut toward zero, held
    // within 0 … 2^63−1): any other non-null value throws ChatTypeError. Only the JSON boolean
    // true marks a message edited.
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
// "unread_count" read as a count (json_count.h); 0 when missing or not a number.
qint64 unreadCount(const Json &conversation);
// One more than a count, which stays at the largest count rather than overflowing.
qint64 countPlusOne(qint64 count);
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

// One frame of the live connection as the server sends it: a JSON object {"type",
// "conversation_id", "data"} whose "data" is an object or a JSON text of one. Absent when the text
// is not such a frame: not JSON, not an object, or "data" neither missing, null, an object nor a
// text of one (a missing or null "data" reads as an empty object).
struct ChatFrame {
    QString type;
    QString conversationId; // the text form of "conversation_id"
    Json data = Json::object();

    static std::optional<ChatFrame> fromText(const QString &text);
};

// The entries of a C15 answer's body: its "users" array's objects with a non-empty id.
QList<ChatUserEntry> userEntriesFromJson(const Json &body);

} // namespace vando::chat
