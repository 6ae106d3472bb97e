#include "vando_business/features/chat/chat_records.h"

#include <cmath>

namespace vando::chat {

namespace {
QString chatRecordText(const Json &map, std::string_view key)
{
    const Json *value = json::find(map, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

qint64 chatRecordCount(const Json &map, std::string_view key)
{
    const Json *value = json::find(map, key);
    if (!value || value->is_null())
        return 0;
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_float()) {
        const double number = value->get<double>();
        if (!std::isfinite(number))
            throw ChatTypeError("\"" + std::string(key) + "\" is not a finite number");
        return static_cast<qint64>(std::trunc(number));
    }
    throw ChatTypeError("\"" + std::string(key) + "\" is not a number");
}
} // namespace

ChatMessage ChatMessage::fromJson(const Json &map)
{
    if (!map.is_object())
        throw ChatTypeError("a message is not an object");
    ChatMessage m;
    m.id = chatRecordText(map, "id");
    m.senderId = chatRecordText(map, "sender_id");
    m.senderName = chatRecordText(map, "sender_name");
    m.content = chatRecordText(map, "content");
    if (json::has(map, "message_type"))
        m.messageType = chatRecordText(map, "message_type");
    m.replyToId = chatRecordText(map, "reply_to_id");
    m.fileUrl = chatRecordText(map, "file_url");
    m.fileName = chatRecordText(map, "file_name");
    m.fileSize = chatRecordCount(map, "file_size");
    const Json *edited = json::find(map, "is_edited");
    m.isEdited = edited && edited->is_boolean() && edited->get<bool>();
    m.reactionCount = chatRecordCount(map, "reaction_count");
    m.createdAt = chatRecordText(map, "created_at");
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
    return chatRecordText(conversation, "id");
}

qint64 unreadCount(const Json &conversation)
{
    const Json *value = json::find(conversation, "unread_count");
    if (!value)
        return 0;
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_float() && std::isfinite(value->get<double>()))
        return static_cast<qint64>(std::trunc(value->get<double>()));
    return 0;
}

bool isGroupConversation(const Json &conversation)
{
    const QString type = chatRecordText(conversation, "type");
    return type == QLatin1String("group") || type == QLatin1String("channel");
}

QString memberRole(const Json &member)
{
    const QString role = chatRecordText(member, "role");
    return role.isEmpty() ? QStringLiteral("member") : role;
}

ChatUserEntry ChatUserEntry::fromUserJson(const Json &user)
{
    ChatUserEntry entry;
    entry.id = chatRecordText(user, "id");
    entry.email = chatRecordText(user, "email");
    const QString joined = chatRecordText(user, "first_name").trimmed() + QLatin1Char(' ')
        + chatRecordText(user, "last_name").trimmed();
    const QString full = joined.trimmed();
    if (!full.isEmpty())
        entry.displayName = full;
    else if (json::find(user, "username") && !json::find(user, "username")->is_null())
        entry.displayName = chatRecordText(user, "username");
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
