#include "vando_business/features/chat/chat_api.h"

#include "vando_business/shared/media/image_loader.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/server/server_config.h"
#include "vando_l10n/src/tr3.h"

#include <QUrl>

namespace vando::chat {

namespace {
ApiResponse chatApiRefusedId()
{
    Json data = Json::object();
    data["code"] = 400;
    data["message"] = tr3(QStringLiteral("This item cannot be found."), QStringLiteral("Cet élément est introuvable."),
                          QStringLiteral("Kipengee hiki hakipatikani."));
    return ApiResponse(400, std::move(data));
}

bool chatApiUsableId(const QString &id)
{
    return isAddressableSegment(id);
}

QString chatApiBase()
{
    try {
        return ServerConfig::instance().apiBaseUrl();
    } catch (...) {
        return {};
    }
}
} // namespace

ChatApi::ChatApi(ApiClient &api) : m_api(api) {}

ChatApi::ChatApi() : m_api(ApiClient::instance()) {}

QString ChatApi::conversationPath(const QString &conversationId, const QString &tail)
{
    return pathWithId(QStringLiteral("/chat/conversations"), conversationId) + tail;
}

QString ChatApi::messagePath(const QString &messageId, const QString &tail)
{
    return pathWithId(QStringLiteral("/chat/messages"), messageId) + tail;
}

QCoro::Task<ApiResponse> ChatApi::listConversations()
{
    co_return co_await m_api.get(QStringLiteral("/chat/conversations"));
}

QCoro::Task<ApiResponse> ChatApi::createDirect(QString recipientId, QString recipientName)
{
    Json body = Json::object();
    body["recipient_id"] = recipientId;
    body["recipient_name"] = recipientName;
    co_return co_await m_api.post(QStringLiteral("/chat/conversations/direct"), std::move(body));
}

QCoro::Task<ApiResponse> ChatApi::createGroup(QString name, QStringList memberIds)
{
    Json body = Json::object();
    body["name"] = name.trimmed();
    Json ids = Json::array();
    for (const QString &id : memberIds)
        ids.push_back(id);
    body["member_ids"] = std::move(ids);
    co_return co_await m_api.post(QStringLiteral("/chat/conversations/group"), std::move(body));
}

QCoro::Task<ApiResponse> ChatApi::messages(QString conversationId)
{
    if (!chatApiUsableId(conversationId))
        co_return chatApiRefusedId();
    const QString path = conversationPath(conversationId, QStringLiteral("/messages"));
    co_return co_await m_api.get(path);
}

QCoro::Task<ApiResponse> ChatApi::markRead(QString conversationId)
{
    if (!chatApiUsableId(conversationId))
        co_return chatApiRefusedId();
    const QString path = conversationPath(conversationId, QStringLiteral("/read"));
    Json body = Json::object();
    co_return co_await m_api.post(path, std::move(body));
}

QCoro::Task<ApiResponse> ChatApi::postMessage(QString conversationId, Json message)
{
    if (!chatApiUsableId(conversationId))
        co_return chatApiRefusedId();
    const QString path = conversationPath(conversationId, QStringLiteral("/messages"));
    co_return co_await m_api.post(path, std::move(message));
}

QCoro::Task<ApiResponse> ChatApi::editMessage(QString messageId, QString content)
{
    if (!chatApiUsableId(messageId))
        co_return chatApiRefusedId();
    Json body = Json::object();
    body["content"] = content.trimmed();
    const QString path = messagePath(messageId);
    co_return co_await m_api.put(path, std::move(body));
}

QCoro::Task<ApiResponse> ChatApi::deleteMessage(QString messageId)
{
    if (!chatApiUsableId(messageId))
        co_return chatApiRefusedId();
    const QString path = messagePath(messageId);
    co_return co_await m_api.del(path);
}

QCoro::Task<ApiResponse> ChatApi::react(QString messageId, QString emoji)
{
    if (!chatApiUsableId(messageId))
        co_return chatApiRefusedId();
    Json body = Json::object();
    body["emoji"] = emoji;
    const QString path = messagePath(messageId, QStringLiteral("/reactions"));
    co_return co_await m_api.post(path, std::move(body));
}

QCoro::Task<ApiResponse> ChatApi::report(QString messageId, QString reason)
{
    if (!chatApiUsableId(messageId))
        co_return chatApiRefusedId();
    Json body = Json::object();
    body["reason"] = reason.trimmed();
    const QString path = messagePath(messageId, QStringLiteral("/reports"));
    co_return co_await m_api.post(path, std::move(body));
}

QCoro::Task<ApiResponse> ChatApi::members(QString conversationId)
{
    if (!chatApiUsableId(conversationId))
        co_return chatApiRefusedId();
    const QString path = conversationPath(conversationId, QStringLiteral("/members"));
    co_return co_await m_api.get(path);
}

QCoro::Task<ApiResponse> ChatApi::addMembers(QString conversationId, QStringList userIds)
{
    if (!chatApiUsableId(conversationId))
        co_return chatApiRefusedId();
    Json body = Json::object();
    Json ids = Json::array();
    for (const QString &id : userIds)
        ids.push_back(id);
    body["user_ids"] = std::move(ids);
    const QString path = conversationPath(conversationId, QStringLiteral("/members"));
    co_return co_await m_api.post(path, std::move(body));
}

QCoro::Task<ApiResponse> ChatApi::setMemberRole(QString conversationId, QString userId, QString role)
{
    if (!chatApiUsableId(conversationId) || !chatApiUsableId(userId))
        co_return chatApiRefusedId();
    Json body = Json::object();
    body["role"] = role;
    const QString path = conversationPath(conversationId, QStringLiteral("/members/") + encodePathSegment(userId)
                                                              + QStringLiteral("/role"));
    co_return co_await m_api.patch(path, std::move(body));
}

QCoro::Task<ApiResponse> ChatApi::removeMember(QString conversationId, QString userId)
{
    if (!chatApiUsableId(conversationId) || !chatApiUsableId(userId))
        co_return chatApiRefusedId();
    const QString path = conversationPath(conversationId, QStringLiteral("/members/") + encodePathSegment(userId));
    co_return co_await m_api.del(path);
}

QCoro::Task<ApiResponse> ChatApi::searchUsers(QString text)
{
    QueryParams query;
    query.append({QStringLiteral("q"), text.trimmed()});
    co_return co_await m_api.get(QStringLiteral("/auth/users"), std::move(query));
}

QCoro::Task<ApiResponse> ChatApi::upload(QString conversationId, QByteArray bytes, QString fileName)
{
    if (!chatApiUsableId(conversationId))
        co_return chatApiRefusedId();
    const QString path = conversationPath(conversationId, QStringLiteral("/upload"));
    co_return co_await m_api.uploadFile(path, std::move(bytes), std::move(fileName));
}

QCoro::Task<RawResponse> ChatApi::download(QString fileUrl)
{
    const QString absolute = absoluteFileUrl(fileUrl);
    if (!isOpenableFileUrl(absolute))
        co_return RawResponse{};
    const QString base = chatApiBase();
    const QUrl url(absolute);
    if (!base.isEmpty() && ImageLoader::isGatewayOrigin(url) && absolute.startsWith(base + QLatin1Char('/'))) {
        const QString path = absolute.mid(base.size());
        co_return co_await m_api.getRaw(path);
    }
    // Another host: fetched without the session's headers.
    HttpRequest request;
    request.url = url;
    co_return co_await m_api.transport().send(std::move(request));
}

QList<Json> ChatApi::conversationsFrom(const ApiResponse &answer)
{
    QList<Json> out;
    const Json &body = answer.body();
    if (!body.is_array())
        return out;
    for (const Json &element : body)
        if (element.is_object())
            out.append(element);
    return out;
}

std::optional<QList<ChatMessage>> ChatApi::messagesFrom(const ApiResponse &answer)
{
    return messagesFromJson(answer.body());
}

QString ChatApi::createdIdFrom(const ApiResponse &answer)
{
    const Json &body = answer.body();
    const Json *id = json::find(body, "id");
    return id ? json::textForm(*id).value_or(QString()) : QString();
}

QList<Json> ChatApi::membersFrom(const ApiResponse &answer)
{
    QList<Json> out;
    for (const Json &element : answer.list())
        if (element.is_object())
            out.append(element);
    return out;
}

QList<ChatUserEntry> ChatApi::usersFrom(const ApiResponse &answer)
{
    return userEntriesFromJson(answer.body());
}

QString ChatApi::absoluteFileUrl(const QString &fileUrl)
{
    if (fileUrl.isEmpty() || fileUrl.startsWith(QLatin1String("http")))
        return fileUrl;
    // An address of another scheme ("file:", "javascript:") stays as it is, so that the link
    // check refuses it instead of it turning into a path on the gateway.
    if (!fileUrl.startsWith(QLatin1Char('/')) && !QUrl(fileUrl).scheme().isEmpty())
        return fileUrl;
    return chatApiBase() + fileUrl;
}

bool ChatApi::isOpenableFileUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty();
}

} // namespace vando::chat
