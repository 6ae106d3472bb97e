#pragma once

#include "vando_business/features/chat/chat_records.h"
#include "vando_core/src/api/api_response.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

namespace vando {
class ApiClient;
}

namespace vando::chat {

// Every REST call of team chat. Answers come back as ApiResponse values (an error status is an
// ordinary answer); a transport failure raises ConnectionFailure. Every id goes into its path as
// one percent-encoded segment, so an id holding "/" or "?" can never address another resource;
// an empty id is answered 400 here without a request.
class ChatApi {
public:
    explicit ChatApi(ApiClient &api);
    // The application's client.
    ChatApi();

    // C1 GET /chat/conversations
    QCoro::Task<ApiResponse> listConversations();
    // C2 POST /chat/conversations/direct {"recipient_id", "recipient_name"}
    QCoro::Task<ApiResponse> createDirect(QString recipientId, QString recipientName);
    // C3 POST /chat/conversations/group {"name": trimmed, "member_ids"}
    QCoro::Task<ApiResponse> createGroup(QString name, QStringList memberIds);
    // C4 GET /chat/conversations/<id>/messages
    QCoro::Task<ApiResponse> messages(QString conversationId);
    // C5 POST /chat/conversations/<id>/read {}
    QCoro::Task<ApiResponse> markRead(QString conversationId);
    // C6 POST /chat/conversations/<id>/messages with a message object
    QCoro::Task<ApiResponse> postMessage(QString conversationId, Json message);
    // C7 PUT /chat/messages/<id> {"content": trimmed}
    QCoro::Task<ApiResponse> editMessage(QString messageId, QString content);
    // C8 DELETE /chat/messages/<id>
    QCoro::Task<ApiResponse> deleteMessage(QString messageId);
    // C9 POST /chat/messages/<id>/reactions {"emoji"}
    QCoro::Task<ApiResponse> react(QString messageId, QString emoji);
    // C10 POST /chat/messages/<id>/reports {"reason": trimmed}
    QCoro::Task<ApiResponse> report(QString messageId, QString reason);
    // C11 GET /chat/conversations/<id>/members
    QCoro::Task<ApiResponse> members(QString conversationId);
    // C12 POST /chat/conversations/<id>/members {"user_ids"}
    QCoro::Task<ApiResponse> addMembers(QString conversationId, QStringList userIds);
    // C13 PATCH /chat/conversations/<id>/members/<user>/role {"role"}
    QCoro::Task<ApiResponse> setMemberRole(QString conversationId, QString userId, QString role);
    // C14 DELETE /chat/conversations/<id>/members/<user>
    QCoro::Task<ApiResponse> removeMember(QString conversationId, QString userId);
    // C15 GET /auth/users?q=<trimmed text>
    QCoro::Task<ApiResponse> searchUsers(QString text);
    // U: multipart POST /chat/conversations/<id>/upload, one part "file". Any 2xx is a stored file.
    QCoro::Task<ApiResponse> upload(QString conversationId, QByteArray bytes, QString fileName);
    // A file of a message, fetched through the signed-in client when it lies under the API base
    // (session headers go to the gateway only); absent when the address is not openable.
    QCoro::Task<RawResponse> download(QString fileUrl);

    // Readers of the answers.
    // C1: the body's conversation objects; anything but an array gives an empty list.
    static QList<Json> conversationsFrom(const ApiResponse &answer);
    // C4: absent when the body is not an array.
    static std::optional<QList<ChatMessage>> messagesFrom(const ApiResponse &answer);
    // C2: the new direct conversation's id, empty when the body does not name one.
    static QString createdIdFrom(const ApiResponse &answer);
    // C11: the member objects of the answer's list.
    static QList<Json> membersFrom(const ApiResponse &answer);
    // C15: the search entries (no status check: any other answer gives none).
    static QList<ChatUserEntry> usersFrom(const ApiResponse &answer);

    // A message's file address made absolute: used unchanged when it begins with "http" (or names
    // another scheme, which isOpenableFileUrl then refuses), else the API base followed by it.
    static QString absoluteFileUrl(const QString &fileUrl);
    // True only for http or https addresses with a host: what a file link may open.
    static bool isOpenableFileUrl(const QString &url);

    // The request paths, for tests and for callers that log what they send.
    static QString conversationPath(const QString &conversationId, const QString &tail = {});
    static QString messagePath(const QString &messageId, const QString &tail = {});

private:
    ApiClient &m_api;
};

} // namespace vando::chat
