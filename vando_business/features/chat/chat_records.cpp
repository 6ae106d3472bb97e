#include "vando_business/features/chat/chat_records.h"

#include "vando_core/src/json/json_count.h"

#include <limits>

namespace vando::chat {

namespace {
qint64 chatRecordCount(const Json &map, std::string_view key)
{
    const Json *value = json::find(map, key);
    if (!value || value->is_null())
        return 0;
    if (const std::optional<qint64> count = json::countOf(*value))
        return *count;
    throw ChatTypeError("\"" + std::string(key) + "\" is not a number");
}
} // namespace

ChatMessage ChatMessage::fromJson(const Json &map)
{
    if (!map.is_object())
        throw ChatTypeError("a message is not an object");
    ChatMessage m;
    m.id = json::text(map, "id");
    m.senderId = json::text(map, "sender_id");
    m.senderName = json::text(map, "sender_name");
    m.content = json::text(map, "content");
    if (json::has(map, "message_type"))
        m.messageType = json::text(map, "message_type");
    m.replyToId = json::text(map, "reply_to_id");
    m.fileUrl = json::text(map, "file_url");
    m.fileName = json::text(map, "file_name");
    m.fileSize = chatRecordCount(map, "file_size");
    const Json *edited = json::find(map, "is_edited");
    m.isEdited = edited && edited->is_boolean() && edited->get<bool>();
    m.reactionCount = chatRecordCount(map, "reaction_count");
    m.createdAt = json::text(map, "created_at");
    m.clientId = json::text(map, "client_message_id");
    return m;
}

std::optional<ChatMessage> ChatMessage::tryFromJson(const Json &map)
{
    try {
        return fromJson(map);
    } catch (const ChatTypeError &) {
        return std::nullopt;
    }
}

std::optional<QList<ChatMessage>> messagesFromJson(const Json &array)
{
    if (!array.is_array())
        return std::nullopt;
    QList<ChatMessage> out;
    out.reserve(qsizetype(array.size()));
    for (const Json &element : array)
        if (auto message = ChatMessage::tryFromJson(element))
            out.append(std::move(*message));
    return out;
}

QString conversationId(const Json &conversation)
{
    return json::text(conversation, "id");
}

qint64 unreadCount(const Json &conversation)
{
    return json::count(conversation, "unread_count").value_or(0);
}

qint64 countPlusOne(qint64 count)
{
    return count < std::numeric_limits<qint64>::max() ? count + 1 : count;
}

std::optional<ChatFrame> ChatFrame::fromText(const QString &text)
{
    const std::optional<Json> frame = json::parse(text);
    if (!frame || !frame->is_object())
        return std::nullopt;
    ChatFrame out;
    out.type = json::text(*frame, "type");
    if (const Json *raw = json::find(*frame, "data"); raw && !raw->is_null()) {
        if (raw->is_string()) {
            const std::string &encoded = raw->get_ref<const std::string &>();
            std::optional<Json> decoded = json::parse(QByteArrayView(encoded.data(), qsizetype(encoded.size())));
            if (!decoded)
                return std::nullopt;
            out.data = std::move(*decoded);
        } else {
            out.data = *raw;
        }
    }
    if (!out.data.is_object())
        return std::nullopt;
    const Json *conversation = json::find(*frame, "conversation_id");
    out.conversationId = conversation ? json::textForm(*conversation).value_or(QString()) : QString();
    return out;
}

bool isGroupConversation(const Json &conversation)
{
    const QString type = json::text(conversation, "type");
    return type == QLatin1String("group") || type == QLatin1String("channel");
}

QString memberRole(const Json &member)
{
    const QString role = json::text(member, "role");
    return role.isEmpty() ? QStringLiteral("member") : role;
}

ChatUserEntry ChatUserEntry::fromUserJson(const Json &user)
{
    ChatUserEntry entry;
    entry.id = json::text(user, "id");
    entry.email = json::text(user, "email");
    const QString joined = json::text(user, "first_name").trimmed() + QLatin1Char(' ')
        + json::text(user, "last_name").trimmed();
    const QString full = joined.trimmed();
    if (!full.isEmpty())
        entry.displayName = full;
    else if (json::find(user, "username") && !json::find(user, "username")->is_null())
        entry.displayName = json::text(user, "username");
    else
        entry.displayName = entry.email;
    return entry;
}

QList<ChatUserEntry> userEntriesFromJson(const Json &body)
{
    QList<ChatUserEntry> out;
    const Json &users = json::list(body, "users");
    for (const Json &user : users) {
        if (!user.is_object())
            continue;
        ChatUserEntry entry = ChatUserEntry::fromUserJson(user);
        if (!entry.id.isEmpty())
            out.append(std::move(entry));
    }
    return out;
}

bool isOwnMessage(const ChatMessage &message, const QString &myUserId, const QString &myUsername)
{
    if (!myUserId.isEmpty() && message.senderId == myUserId)
        return true;
    if (myUsername.isEmpty())
        return false;
    return message.senderName == myUsername || message.senderId == myUsername;
}

} // namespace vando::chat
