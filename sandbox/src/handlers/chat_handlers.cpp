#include "sandbox/src/handlers/chat_handlers.h"

#include "sandbox/src/demo_data.h"
#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"

#include <QHash>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace vando::sandbox {

namespace chat_handlers_detail {

const QString kChat = QStringLiteral("chat");
const QString kConversations = QStringLiteral("conversations");
const QString kMessages = QStringLiteral("messages");
const QString kFiles = QStringLiteral("files");
const QString kReports = QStringLiteral("reports");

QHash<const SandboxStore *, chatback::ChatSink> &chatSinks()
{
    static QHash<const SandboxStore *, chatback::ChatSink> sinks;
    return sinks;
}

QString chatNewId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString chatText(const Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key))
        return {};
    const Json &value = object[key];
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    return {};
}

// The entry under key, or null: a const JSON value has no operator[] for a missing key.
const Json &chatAt(const Json &object, const char *key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// The member entries of a conversation (an empty list when it has none).
const Json &chatMembersOf(const Json &conversation)
{
    static const Json none = Json::array();
    const Json &members = chatAt(conversation, "members");
    return members.is_array() ? members : none;
}

std::string chatIso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

Json chatFrame(const QString &type, const QString &conversationId, Json data)
{
    return Json{{"type", type.toStdString()}, {"conversation_id", conversationId.toStdString()}, {"data", std::move(data)}};
}

std::optional<StoredUser> chatTenantUser(const SandboxStore &store, const QString &tenantId, const QString &userId)
{
    for (const StoredMembership &m : store.memberships(userId))
        if (m.tenantId == tenantId)
            return store.userById(userId);
    return std::nullopt;
}

Json chatMember(const StoredUser &user, const char *role)
{
    return Json{{"user_id", user.id.toStdString()}, {"username", chatback::displayName(user).toStdString()}, {"role", role}};
}

Json *chatMemberEntry(Json &conversation, const QString &userId)
{
    for (Json &m : conversation["members"])
        if (chatText(m, "user_id") == userId)
            return &m;
    return nullptr;
}

bool chatCanManage(const Json &conversation, const QString &userId)
{
    for (const Json &m : chatMembersOf(conversation))
        if (chatText(m, "user_id") == userId) {
            const QString role = chatText(m, "role");
            return role == QLatin1String("owner") || role == QLatin1String("admin");
        }
    return false;
}

// The conversation as its member `userId` sees it in the list.
Json chatListEntry(const Json &conversation, const QString &userId)
{
    Json out{{"id", chatAt(conversation, "id")},
             {"type", chatAt(conversation, "type")},
             {"name", conversation.value("name", "")},
             {"created_at", chatAt(conversation, "created_at")},
             {"last_message", conversation.value("last_message", "")}};
    if (conversation.contains("last_message_at"))
        out["last_message_at"] = chatAt(conversation, "last_message_at");
    QString other;
    for (const Json &m : chatMembersOf(conversation))
        if (chatText(m, "user_id") != userId)
            other = chatText(m, "username");
    if (chatText(conversation, "type") == QLatin1String("direct")) {
        out["other_user_name"] = other.toStdString();
        out["display_name"] = other.toStdString();
    } else {
        out["display_name"] = conversation.value("name", "");
    }
    const Json &unread = chatAt(conversation, "unread");
    out["unread_count"] = unread.is_object() ? unread.value(userId.toStdString(), 0) : 0;
    out["member_count"] = chatMembersOf(conversation).size();
    return out;
}

std::optional<Json> chatMessageFor(HandlerContext &c, Json *conversation)
{
    auto message = c.store.record(c.tenantId(), kChat, kMessages, c.param("id"));
    if (!message)
        return std::nullopt;
    auto conv = chatback::conversationFor(c.store, c.tenantId(), chatText(*message, "conversation_id"), c.session->user.id);
    if (!conv)
        return std::nullopt;
    if (conversation)
        *conversation = *conv;
    return message;
}

void chatPublishTo(HandlerContext &c, const Json &conversation, const QString &type, Json data)
{
    chatback::publish(c.store, {c.tenantId(), chatback::memberIds(conversation),
                                chatFrame(type, chatText(conversation, "id"), std::move(data))});
}

SandboxReply chatNotFound()
{
    return SandboxReply::error(404, QStringLiteral("Conversation not found"));
}

// ---- conversations ------------------------------------------------------------------------------

SandboxReply chatList(HandlerContext &c)
{
    QList<Json> mine;
    for (const Json &conv : c.store.records(c.tenantId(), kChat, kConversations))
        if (chatback::memberIds(conv).contains(c.session->user.id))
            mine.append(chatListEntry(conv, c.session->user.id));
    std::stable_sort(mine.begin(), mine.end(), [](const Json &a, const Json &b) {
        const QString at = chatText(a, "last_message_at").isEmpty() ? chatText(a, "created_at") : chatText(a, "last_message_at");
        const QString bt = chatText(b, "last_message_at").isEmpty() ? chatText(b, "created_at") : chatText(b, "last_message_at");
        return at > bt;
    });
    Json rows = Json::array();
    for (Json &row : mine)
        rows.push_back(std::move(row));
    return {200, Json{{"data", rows}}};
}

SandboxReply chatCreateDirect(HandlerContext &c)
{
    const QString recipient = chatText(c.body, "recipient_id");
    const auto other = chatTenantUser(c.store, c.tenantId(), recipient);
    if (!other)
        return SandboxReply::error(404, QStringLiteral("No such user in this workspace"));
    if (other->id == c.session->user.id)
        return SandboxReply::error(400, QStringLiteral("You cannot start a conversation with yourself"));
    for (const Json &conv : c.store.records(c.tenantId(), kChat, kConversations)) {
        const QStringList ids = chatback::memberIds(conv);
        if (chatText(conv, "type") == QLatin1String("direct") && ids.size() == 2 && ids.contains(other->id)
            && ids.contains(c.session->user.id))
            return {200, Json{{"data", chatListEntry(conv, c.session->user.id)}}};
    }
    const QString id = chatNewId();
    Json conv{{"id", id.toStdString()},
              {"type", "direct"},
              {"name", ""},
              {"members", Json::array({chatMember(c.session->user, "member"), chatMember(*other, "member")})},
              {"unread", Json::object()},
              {"created_by", c.session->user.id.toStdString()},
              {"created_at", chatIso(c.now)}};
    c.store.insertRecord(c.tenantId(), kChat, kConversations, id, conv);
    return {201, Json{{"data", chatListEntry(conv, c.session->user.id)}}};
}

SandboxReply chatCreateGroup(HandlerContext &c)
{
    const QString name = chatText(c.body, "name").trimmed();
    if (name.isEmpty())
        return SandboxReply::error(422, QStringLiteral("A group needs a name"));
    Json members = Json::array({chatMember(c.session->user, "owner")});
    QStringList seen{c.session->user.id};
    const Json &memberIds = chatAt(c.body, "member_ids");
    if (!memberIds.is_null() && !memberIds.is_array())
        return SandboxReply::error(422, QStringLiteral("member_ids must be a list of user ids"));
    for (const Json &value : memberIds.is_array() ? memberIds : Json::array()) {
        const QString userId = value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
        if (seen.contains(userId))
            continue;
        const auto user = chatTenantUser(c.store, c.tenantId(), userId);
        if (!user)
            return SandboxReply::error(422, QStringLiteral("No such user in this workspace: %1").arg(userId));
        members.push_back(chatMember(*user, "member"));
        seen << userId;
    }
    const QString id = chatNewId();
    Json conv{{"id", id.toStdString()},   {"type", "group"},           {"name", name.toStdString()},
              {"members", members},       {"unread", Json::object()}, {"created_by", c.session->user.id.toStdString()},
              {"created_at", chatIso(c.now)}};
    c.store.insertRecord(c.tenantId(), kChat, kConversations, id, conv);
    return {201, Json{{"data", chatListEntry(conv, c.session->user.id)}}};
}

SandboxReply chatMessages(HandlerContext &c)
{
    if (!chatback::conversationFor(c.store, c.tenantId(), c.param("id"), c.session->user.id))
        return chatNotFound();
    Json rows = Json::array();
    for (const Json &m : c.store.recordsWhere(c.tenantId(), kChat, kMessages, QStringLiteral("$.conversation_id"), c.param("id")))
        rows.push_back(m);
    return {200, Json{{"data", rows}}};
}

SandboxReply chatRead(HandlerContext &c)
{
    if (!chatback::conversationFor(c.store, c.tenantId(), c.param("id"), c.session->user.id))
        return chatNotFound();
    chatback::markRead(c.store, c.tenantId(), c.param("id"), c.session->user.id);
    return {200, Json{{"data", Json::object()}}};
}

SandboxReply chatPost(HandlerContext &c)
{
    SandboxReply error;
    const auto message = chatback::postMessage(c.store, c.tenantId(), c.session->user, c.param("id"), c.body, c.now, &error);
    if (!message)
        return error;
    return {201, Json{{"data", *message}}};
}

// The part named "file" of a multipart/form-data body.
std::optional<std::pair<QString, QByteArray>> chatMultipartFile(const SandboxRequest &request)
{
    const QByteArray contentType = request.header("Content-Type");
    const qsizetype at = contentType.toLower().indexOf("boundary=");
    if (at < 0)
        return std::nullopt;
    QByteArray boundary = contentType.mid(at + 9);
    if (const qsizetype semi = boundary.indexOf(';'); semi >= 0)
        boundary.truncate(semi);
    boundary = boundary.trimmed();
    if (boundary.size() >= 2 && boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = QByteArray("--") + boundary;
    const QByteArray partEnd = QByteArray("\r\n") + delimiter;
    const QByteArray &body = request.body;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        const qsizetype start = pos + delimiter.size() + 2; // the CRLF after the delimiter
        const qsizetype next = body.indexOf(partEnd, start);
        if (next < 0)
            break;
        const QByteArray part = body.mid(start, next - start);
        const qsizetype headerEnd = part.indexOf("\r\n\r\n");
        if (headerEnd >= 0) {
            const QString headers = QString::fromUtf8(part.left(headerEnd));
            static const QRegularExpression nameRule(QStringLiteral("(?:^|;)\\s*name=\"([^\"]*)\""));
            static const QRegularExpression fileRule(QStringLiteral("filename=\"((?:[^\"\\\\]|\\\\.)*)\""));
            if (nameRule.match(headers).captured(1) == QLatin1String("file")) {
                QString fileName = fileRule.match(headers).captured(1);
                fileName.replace(QLatin1String("\\\""), QLatin1String("\"")).replace(QLatin1String("\\\\"), QLatin1String("\\"));
                return std::pair{fileName, part.mid(headerEnd + 4)};
            }
        }
        pos = next + 2;
    }
    return std::nullopt;
}

SandboxReply chatUpload(HandlerContext &c)
{
    if (!chatback::conversationFor(c.store, c.tenantId(), c.param("id"), c.session->user.id))
        return chatNotFound();
    const auto file = chatMultipartFile(c.request);
    if (!file || file->second.isEmpty())
        return SandboxReply::error(400, QStringLiteral("Send the file as the multipart part \"file\""));
    static const QRegularExpression imageName(QStringLiteral("\\.(png|jpe?g|gif|webp|bmp)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString id = chatNewId();
    const QString name = file->first.isEmpty() ? QStringLiteral("file") : file->first;
    c.store.insertRecord(c.tenantId(), kChat, kFiles, id,
                         Json{{"id", id.toStdString()}, {"name", name.toStdString()},
                              {"base64", file->second.toBase64().toStdString()}});
    return {200, Json{{"data",
                       {{"file_url", QString(QStringLiteral("/chat/files/") + id).toStdString()},
                        {"file_name", name.toStdString()},
                        {"file_size", file->second.size()},
                        {"message_type", imageName.match(name).hasMatch() ? "image" : "file"}}}}};
}

SandboxReply chatFile(HandlerContext &c)
{
    const auto file = c.store.record(c.tenantId(), kChat, kFiles, c.param("id"));
    if (!file)
        return SandboxReply::error(404, QStringLiteral("File not found"));
    SandboxReply reply;
    reply.raw = QByteArray::fromBase64(QByteArray::fromStdString(file->value("base64", "")));
    return reply;
}

// ---- messages -----------------------------------------------------------------------------------

SandboxReply chatEdit(HandlerContext &c)
{
    Json conv;
    auto message = chatMessageFor(c, &conv);
    if (!message)
        return SandboxReply::error(404, QStringLiteral("Message not found"));
    if (chatText(*message, "sender_id") != c.session->user.id)
        return SandboxReply::error(403, QStringLiteral("You can only edit your own messages"));
    const QString content = chatText(c.body, "content").trimmed();
    if (content.isEmpty())
        return SandboxReply::error(422, QStringLiteral("A message cannot be empty"));
    (*message)["content"] = content.toStdString();
    (*message)["is_edited"] = true;
    c.store.replaceRecord(c.tenantId(), kChat, kMessages, c.param("id"), *message);
    chatPublishTo(c, conv, QStringLiteral("message_edited"), Json{{"id", (*message)["id"]}, {"content", content.toStdString()}});
    return {200, Json{{"data", *message}}};
}

SandboxReply chatDelete(HandlerContext &c)
{
    Json conv;
    auto message = chatMessageFor(c, &conv);
    if (!message)
        return SandboxReply::error(404, QStringLiteral("Message not found"));
    if (chatText(*message, "sender_id") != c.session->user.id)
        return SandboxReply::error(403, QStringLiteral("You can only delete your own messages"));
    c.store.softDeleteRecord(c.tenantId(), kChat, kMessages, c.param("id"), *message, QString::fromStdString(chatIso(c.now)));
    chatPublishTo(c, conv, QStringLiteral("message_deleted"), Json{{"id", (*message)["id"]}});
    return {200, Json{{"data", Json::object()}}};
}

SandboxReply chatReact(HandlerContext &c)
{
    Json conv;
    auto message = chatMessageFor(c, &conv);
    if (!message)
        return SandboxReply::error(404, QStringLiteral("Message not found"));
    const QString emoji = chatText(c.body, "emoji");
    if (emoji.isEmpty() || emoji.size() > 16)
        return SandboxReply::error(422, QStringLiteral("Choose one emoji"));
    (*message)["reaction_count"] = message->value("reaction_count", 0) + 1;
    c.store.replaceRecord(c.tenantId(), kChat, kMessages, c.param("id"), *message);
    chatPublishTo(c, conv, QStringLiteral("new_reaction"),
                  Json{{"message_id", (*message)["id"]}, {"emoji", emoji.toStdString()},
                       {"user_id", c.session->user.id.toStdString()}});
    return {201, Json{{"data", {{"reaction_count", (*message)["reaction_count"]}}}}};
}

SandboxReply chatReport(HandlerContext &c)
{
    auto message = chatMessageFor(c, nullptr);
    if (!message)
        return SandboxReply::error(404, QStringLiteral("Message not found"));
    const QString reason = chatText(c.body, "reason").trimmed();
    if (reason.isEmpty())
        return SandboxReply::error(422, QStringLiteral("A report needs a reason"));
    const QString id = chatNewId();
    c.store.insertRecord(c.tenantId(), kChat, kReports, id,
                         Json{{"id", id.toStdString()}, {"message_id", (*message)["id"]}, {"reason", reason.toStdString()},
                              {"reported_by", c.session->user.id.toStdString()}, {"created_at", chatIso(c.now)}});
    return {201, Json{{"data", {{"id", id.toStdString()}}}}};
}

// ---- members ------------------------------------------------------------------------------------

SandboxReply chatMembers(HandlerContext &c)
{
    const auto conv = chatback::conversationFor(c.store, c.tenantId(), c.param("id"), c.session->user.id);
    if (!conv)
        return chatNotFound();
    const chatback::ChatSink sink = chatSinks().value(&c.store);
    Json rows = Json::array();
    for (Json m : chatMembersOf(*conv)) {
        m["is_online"] = sink.isOnline ? sink.isOnline(c.tenantId(), chatText(m, "user_id")) : false;
        rows.push_back(std::move(m));
    }
    return {200, Json{{"data", rows}}};
}

// Loads the group the caller may manage; answers the refusal otherwise.
std::optional<Json> chatManagedGroup(HandlerContext &c, SandboxReply *refusal)
{
    auto conv = chatback::conversationFor(c.store, c.tenantId(), c.param("id"), c.session->user.id);
    if (!conv) {
        *refusal = chatNotFound();
        return std::nullopt;
    }
    if (chatText(*conv, "type") == QLatin1String("direct")) {
        *refusal = SandboxReply::error(400, QStringLiteral("A direct conversation has no members to manage"));
        return std::nullopt;
    }
    return conv;
}

SandboxReply chatAddMembers(HandlerContext &c)
{
    SandboxReply refusal;
    auto conv = chatManagedGroup(c, &refusal);
    if (!conv)
        return refusal;
    if (!chatCanManage(*conv, c.session->user.id))
        return SandboxReply::error(403, QStringLiteral("Only the group's owner and admins can add members"));
    const Json &userIds = chatAt(c.body, "user_ids");
    if (!userIds.is_array())
        return SandboxReply::error(422, QStringLiteral("user_ids must be a list of user ids"));
    for (const Json &value : userIds) {
        const QString userId = value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
        const auto user = chatTenantUser(c.store, c.tenantId(), userId);
        if (!user)
            return SandboxReply::error(422, QStringLiteral("No such user in this workspace: %1").arg(userId));
        if (!chatMemberEntry(*conv, userId))
            (*conv)["members"].push_back(chatMember(*user, "member"));
    }
    c.store.replaceRecord(c.tenantId(), kChat, kConversations, c.param("id"), *conv);
    return {200, Json{{"data", (*conv)["members"]}}};
}

SandboxReply chatSetRole(HandlerContext &c)
{
    SandboxReply refusal;
    auto conv = chatManagedGroup(c, &refusal);
    if (!conv)
        return refusal;
    if (!chatCanManage(*conv, c.session->user.id))
        return SandboxReply::error(403, QStringLiteral("Only the group's owner and admins can change roles"));
    const QString role = chatText(c.body, "role");
    if (role != QLatin1String("admin") && role != QLatin1String("member"))
        return SandboxReply::error(422, QStringLiteral("The role must be admin or member"));
    Json *member = chatMemberEntry(*conv, c.param("user"));
    if (!member)
        return SandboxReply::error(404, QStringLiteral("Not a member of this group"));
    if (chatText(*member, "role") == QLatin1String("owner"))
        return SandboxReply::error(403, QStringLiteral("The owner's role cannot be changed"));
    (*member)["role"] = role.toStdString();
    c.store.replaceRecord(c.tenantId(), kChat, kConversations, c.param("id"), *conv);
    return {200, Json{{"data", *member}}};
}

SandboxReply chatRemoveMember(HandlerContext &c)
{
    SandboxReply refusal;
    auto conv = chatManagedGroup(c, &refusal);
    if (!conv)
        return refusal;
    const QString userId = c.param("user");
    const bool leaving = userId == c.session->user.id;
    if (!leaving && !chatCanManage(*conv, c.session->user.id))
        return SandboxReply::error(403, QStringLiteral("Only the group's owner and admins can remove members"));
    Json kept = Json::array();
    bool found = false;
    for (const Json &m : (*conv)["members"]) {
        if (chatText(m, "user_id") == userId) {
            found = true;
            if (!leaving && chatText(m, "role") == QLatin1String("owner"))
                return SandboxReply::error(403, QStringLiteral("The owner cannot be removed"));
            continue;
        }
        kept.push_back(m);
    }
    if (!found)
        return SandboxReply::error(404, QStringLiteral("Not a member of this group"));
    (*conv)["members"] = kept;
    c.store.replaceRecord(c.tenantId(), kChat, kConversations, c.param("id"), *conv);
    return {200, Json{{"data", Json::object()}}};
}

// ---- user directory -----------------------------------------------------------------------------

} // namespace chat_handlers_detail

namespace chatback {

using namespace chat_handlers_detail;

void setChatSink(const SandboxStore *store, ChatSink sink)
{
    chatSinks().insert(store, std::move(sink));
}

void clearChatSink(const SandboxStore *store)
{
    chatSinks().remove(store);
}

void publish(const SandboxStore &store, ChatEvent event)
{
    const ChatSink sink = chatSinks().value(&store);
    if (sink.deliver)
        sink.deliver(event);
}

QStringList memberIds(const Json &conversation)
{
    QStringList out;
    for (const Json &m : chatMembersOf(conversation))
        out << chatText(m, "user_id");
    return out;
}

std::optional<Json> conversationFor(const SandboxStore &store, const QString &tenantId, const QString &conversationId,
                                    const QString &userId)
{
    if (conversationId.isEmpty())
        return std::nullopt;
    auto conv = store.record(tenantId, kChat, kConversations, conversationId);
    if (!conv || !memberIds(*conv).contains(userId))
        return std::nullopt;
    return conv;
}

std::optional<Json> postMessage(SandboxStore &store, const QString &tenantId, const StoredUser &sender,
                                const QString &conversationId, const Json &data, const QDateTime &now,
                                SandboxReply *error)
{
    auto conv = conversationFor(store, tenantId, conversationId, sender.id);
    if (!conv) {
        *error = SandboxReply::error(404, QStringLiteral("Conversation not found"));
        return std::nullopt;
    }
    const QString content = chatText(data, "content").trimmed();
    const QString type = chatText(data, "message_type").isEmpty() ? QStringLiteral("text") : chatText(data, "message_type");
    if (content.isEmpty() && chatText(data, "file_url").isEmpty()) {
        *error = SandboxReply::error(422, QStringLiteral("A message cannot be empty"));
        return std::nullopt;
    }
    const QString id = chatNewId();
    Json message{{"id", id.toStdString()},
                 {"conversation_id", conversationId.toStdString()},
                 {"sender_id", sender.id.toStdString()},
                 {"sender_name", displayName(sender).toStdString()},
                 {"content", content.toStdString()},
                 {"message_type", type.toStdString()},
                 {"is_edited", false},
                 {"reaction_count", 0},
                 {"created_at", chatIso(now)}};
    for (const char *key : {"reply_to_id", "file_url", "file_name"})
        if (!chatText(data, key).isEmpty())
            message[key] = chatText(data, key).toStdString();
    // The sender's own id for the message travels back with it, so that a client can tell its
    // message from another with the same text, before and after a reconnect.
    if (const QString clientId = chatText(data, "client_message_id"); !clientId.isEmpty() && clientId.size() <= 128)
        message["client_message_id"] = clientId.toStdString();
    if (data.is_object() && data.contains("file_size") && data["file_size"].is_number())
        message["file_size"] = data["file_size"].get<qint64>();
    store.insertRecord(tenantId, kChat, kMessages, id, message);

    (*conv)["last_message"] = content.toStdString();
    (*conv)["last_message_at"] = chatIso(now);
    Json &unread = (*conv)["unread"];
    if (!unread.is_object())
        unread = Json::object();
    for (const QString &member : memberIds(*conv))
        if (member != sender.id)
            unread[member.toStdString()] = unread.value(member.toStdString(), 0) + 1;
    store.replaceRecord(tenantId, kChat, kConversations, conversationId, *conv);
    publish(store, {tenantId, memberIds(*conv), chatFrame(QStringLiteral("new_message"), conversationId, message)});
    return message;
}

void markRead(SandboxStore &store, const QString &tenantId, const QString &conversationId, const QString &userId)
{
    auto conv = conversationFor(store, tenantId, conversationId, userId);
    if (!conv)
        return;
    Json &unread = (*conv)["unread"];
    if (!unread.is_object())
        unread = Json::object();
    unread[userId.toStdString()] = 0;
    store.replaceRecord(tenantId, kChat, kConversations, conversationId, *conv);
}

QString displayName(const StoredUser &user)
{
    const QString full =
        QString(chatText(user.profile, "first_name").trimmed() + QLatin1Char(' ') + chatText(user.profile, "last_name").trimmed())
            .trimmed();
    return full.isEmpty() ? user.username : full;
}

} // namespace chatback

// Two conversations of the first workspace with a short history each: the administrator and Sam
// directly, and the stores team as a group, so that the chat opens on real conversations. Jane
// is left out: her conversations start empty for the tests that talk as her.
void seedChatDemo(SandboxStore &store, const QDateTime &now)
{
    using namespace chat_handlers_detail;
    using chatback::displayName;
    const QString tenant = QStringLiteral("acme");
    const auto user = [&store](const char *id) { return store.userById(QString::fromLatin1(id)); };
    const auto admin = user("usr-admin"), sam = user("usr-sam"), multi = user("usr-multi");
    if (!admin || !sam || !multi)
        return;
    struct Line {
        const StoredUser *from;
        int minutesAgo;
        const char *content;
    };
    const auto conversation = [&](const char *id, const char *type, const char *name, Json members, const QList<Line> &lines,
                                  Json unread) {
        const QString conversationId = QString::fromLatin1(id);
        Json conv{{"id", id},
                  {"type", type},
                  {"name", name},
                  {"members", std::move(members)},
                  {"unread", std::move(unread)},
                  {"created_by", "usr-admin"},
                  {"created_at", chatIso(now.addDays(-3))}};
        int n = 0;
        for (const Line &line : lines) {
            const std::string at = chatIso(now.addSecs(-60 * line.minutesAgo));
            const QString messageId = conversationId + QStringLiteral("-m") + QString::number(++n);
            store.insertRecord(tenant, kChat, kMessages, messageId,
                               Json{{"id", messageId.toStdString()},
                                    {"conversation_id", id},
                                    {"sender_id", line.from->id.toStdString()},
                                    {"sender_name", displayName(*line.from).toStdString()},
                                    {"content", line.content},
                                    {"message_type", "text"},
                                    {"is_edited", false},
                                    {"reaction_count", 0},
                                    {"created_at", at}});
            conv["last_message"] = line.content;
            conv["last_message_at"] = at;
        }
        store.insertRecord(tenant, kChat, kConversations, conversationId, conv);
    };
    conversation("chat-1001", "direct", "", Json::array({chatMember(*admin, "member"), chatMember(*sam, "member")}),
                 {{&*sam, 180, "Morning! Baraka Hardware asked for 40 bags of cement for Friday."},
                  {&*admin, 170, "Thanks Sam. Reserve them from the Westlands stock."},
                  {&*sam, 35, "Done, the delivery note is ready."}},
                 Json{{"usr-admin", 1}});
    conversation("chat-1002", "group", "Stores team",
                 Json::array({chatMember(*admin, "owner"), chatMember(*multi, "admin"), chatMember(*sam, "member")}),
                 {{&*admin, 60 * 26, "Welcome to the stores channel."},
                  {&*sam, 60 * 5, "Westlands is out of 800g bar soap; the next delivery is on Monday."},
                  {&*multi, 50, "Noted. I will move the shift roster so someone receives it."}},
                 Json{{"usr-admin", 2}, {"usr-sam", 1}});
}

void registerChatHandlers(HandlerTable &table)
{
    using namespace chat_handlers_detail;
    const struct {
        const char *method;
        const char *pattern;
        SandboxReply (*handler)(HandlerContext &);
    } routes[] = {
        {"GET", "chat/conversations", chatList},
        {"POST", "chat/conversations/direct", chatCreateDirect},
        {"POST", "chat/conversations/group", chatCreateGroup},
        {"GET", "chat/conversations/:id/messages", chatMessages},
        {"POST", "chat/conversations/:id/messages", chatPost},
        {"POST", "chat/conversations/:id/read", chatRead},
        {"POST", "chat/conversations/:id/upload", chatUpload},
        {"GET", "chat/conversations/:id/members", chatMembers},
        {"POST", "chat/conversations/:id/members", chatAddMembers},
        {"PATCH", "chat/conversations/:id/members/:user/role", chatSetRole},
        {"DELETE", "chat/conversations/:id/members/:user", chatRemoveMember},
        {"GET", "chat/files/:id", chatFile},
        {"PUT", "chat/messages/:id", chatEdit},
        {"DELETE", "chat/messages/:id", chatDelete},
        {"POST", "chat/messages/:id/reactions", chatReact},
        {"POST", "chat/messages/:id/reports", chatReport},
    };
    for (const auto &r : routes)
        table.add(r.method, QString::fromLatin1(r.pattern), r.handler);
}

} // namespace vando::sandbox
