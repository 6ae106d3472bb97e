#include "vando_business/features/chat/chat_push.h"

#include "vando_business/core/services/push/firebase_bootstrap.h"
#include "vando_business/core/services/push/push_routes.h"
#include "vando_business/features/chat/chat_api.h"
#include "vando_core/src/async/shared_task.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/errors/state_error.h"

#include <QHash>
#include <QLocale>
#include <QLoggingCategory>

namespace vando::chat {

namespace {
Q_LOGGING_CATEGORY(lcChatPush, "vando.chat.push")

const Tr3 kChatPushDraftTitle{QStringLiteral("Your reply was not sent"), QString::fromUtf8("Votre réponse n'a pas été envoyée"),
                              QStringLiteral("Jibu lako halikutumwa")};

class UnavailableChatNotifications final : public ChatLocalNotifications {
public:
    QCoro::Task<> initialize() override { co_return; }
    QCoro::Task<> show(int, QString, QString, QString) override
    {
        throw StateError(QStringLiteral("Local notifications are not available on this platform."));
        co_return;
    }
};

std::unique_ptr<ChatLocalNotifications> &chatPushPlugin()
{
    static std::unique_ptr<ChatLocalNotifications> plugin;
    return plugin;
}

SharedTask<void> &chatPushInit()
{
    static SharedTask<void> task;
    return task;
}

std::function<void(const Json &)> &chatPushOpenHandler()
{
    static std::function<void(const Json &)> handler;
    return handler;
}

bool chatPushEquals(const Json &data, std::string_view key, std::string_view expected)
{
    const Json *value = json::find(data, key);
    return value && value->is_string() && value->get_ref<const std::string &>() == expected;
}

int chatPushId(const QString &key)
{
    return int(qHash(key) & 0x7fffffff);
}

void chatPushReport(const QString &failure)
{
    // The failure only: the reply itself is what the user typed and stays out of the log.
    qCWarning(lcChatPush).noquote() << "A chat notification reply failed:" << failure;
}
} // namespace

bool isChatPush(const Json &data)
{
    return chatPushEquals(data, "module", "chat") || chatPushEquals(data, "event_type", "chat_message");
}

QString chatPushRoute(const Json &data)
{
    return QStringLiteral("/chat?conversation_id=") + PushRoutes::encodeQueryComponent(json::text(data, "conversation_id"))
        + QStringLiteral("&reply=true");
}

ChatLocalNotifications &ChatPush::plugin()
{
    std::unique_ptr<ChatLocalNotifications> &plugin = chatPushPlugin();
    if (!plugin)
        plugin = std::make_unique<UnavailableChatNotifications>();
    return *plugin;
}

void ChatPush::setPlugin(std::unique_ptr<ChatLocalNotifications> plugin)
{
    chatPushPlugin() = std::move(plugin);
}

QCoro::Task<> ChatPush::initialize()
{
    SharedTask<void> &slot = chatPushInit();
    if (!slot.isValid())
        slot = SharedTask<void>::start(plugin().initialize());
    const SharedTask<void> pending = slot;
    co_await pending;
}

void ChatPush::setOpenHandler(std::function<void(const Json &)> handler)
{
    chatPushOpenHandler() = std::move(handler);
}

const std::function<void(const Json &)> &ChatPush::openHandler()
{
    return chatPushOpenHandler();
}

QString ChatPush::languageTag()
{
    const QString language = QLocale::system().name().section(QLatin1Char('_'), 0, 0).toLower();
    if (language == QLatin1String("fr") || language == QLatin1String("sw"))
        return language;
    return QStringLiteral("en");
}

QString ChatPush::text(const Tr3 &text)
{
    const QString tag = languageTag();
    const QString &chosen = tag == QLatin1String("fr") ? text.fr : tag == QLatin1String("sw") ? text.sw : text.en;
    return chosen.isEmpty() ? text.en : chosen;
}

QCoro::Task<> ChatPush::show(PushMessage message)
{
    co_await initialize();
    const QString key = message.messageId ? *message.messageId : json::text(message.data, "conversation_id");
    const QString title = message.notificationTitle ? *message.notificationTitle : json::text(message.data, "title");
    const QString body = message.notificationBody ? *message.notificationBody : json::text(message.data, "body");
    const QString payload = QString::fromUtf8(json::dump(message.data));
    const int id = chatPushId(key);
    co_await plugin().show(id, title, body, payload);
}

QCoro::Task<> ChatPush::handleReply(ChatNotificationResponse response)
{
    if (response.actionId != QLatin1String("chat_reply"))
        co_return;
    const QString input = response.input.value_or(QString());
    Json data = Json::object();
    QString failure;
    try {
        const std::optional<Json> decoded =
            response.payload ? json::parse(*response.payload) : std::optional<Json>(Json::object());
        if (!decoded || !decoded->is_object())
            throw FormatError(QStringLiteral("Invalid chat notification."));
        data = *decoded;
        co_await sendNotificationReply(data, input);
        co_return;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    chatPushReport(failure);
    co_await initialize();
    // The typed text comes back with the notification, so opening it puts the text in the input.
    data["draft"] = input;
    const QString payload = QString::fromUtf8(json::dump(data));
    const int id = chatPushId(json::text(data, "conversation_id"));
    const QString title = text(kChatPushDraftTitle);
    co_await plugin().show(id, title, input, payload);
}

void ChatPush::resetForTests()
{
    chatPushInit() = {};
    chatPushPlugin().reset();
    chatPushOpenHandler() = {};
}

QCoro::Task<> sendNotificationReply(Json data, QString text)
{
    const QString reply = text.trimmed();
    const QString conversationId = json::text(data, "conversation_id");
    const QString tenantId = json::text(data, "tenant_id");
    const QString recipientId = json::text(data, "recipient_id");
    const std::optional<Json> profile = co_await TokenStorage::getUserProfile();
    const std::optional<QString> storedTenant = co_await TokenStorage::getTenantId();
    const std::optional<QString> token = co_await TokenStorage::getToken();
    const QString profileId = profile ? json::text(*profile, "id") : QString();
    const bool allowed = !reply.isEmpty() && !conversationId.isEmpty() && !tenantId.isEmpty() && !recipientId.isEmpty()
        && storedTenant && tenantId == *storedTenant && recipientId == profileId && token && !token->isEmpty();
    if (!allowed)
        throw StateError(QStringLiteral("The notification does not match the signed-in session."));
    Json message = Json::object();
    message["content"] = reply;
    message["message_type"] = "text";
    ChatApi api;
    const ApiResponse answer = co_await api.postMessage(conversationId, std::move(message));
    if (!answer.isSuccess())
        throw StateError(answer.message());
}

QCoro::Task<> handleRemoteIosReply(Json map)
{
    ChatNotificationResponse response;
    response.actionId = QStringLiteral("chat_reply");
    const Json *input = json::find(map, "input");
    if (input && !input->is_null())
        response.input = json::textForm(*input);
    const Json *data = json::find(map, "data");
    response.payload = QString::fromUtf8(json::dump(data ? *data : Json()));
    co_await ChatPush::handleReply(std::move(response));
}

} // namespace vando::chat
