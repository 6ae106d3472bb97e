#include "vando_business/features/chat/chat_push.h"

#include "vando_business/core/services/push/firebase_bootstrap.h"
#include "vando_business/core/services/push/push_routes.h"
#include "vando_core/src/async/shared_task.h"

#include <QLocale>
#include <QSystemTrayIcon>

#include <optional>

namespace vando::chat {

namespace {
SharedTask<void> &chatPushInit()
{
    static SharedTask<void> task;
    return task;
}

QCoro::Task<> prepareChatNotifications()
{
    // Local notifications on the desktop are the tray's messages: nothing to prepare but the
    // question whether a tray exists.
    QSystemTrayIcon::isSystemTrayAvailable();
    co_return;
}

bool jsonEquals(const Json &data, std::string_view key, std::string_view expected)
{
    const Json *value = json::find(data, key);
    return value && value->is_string() && value->get_ref<const std::string &>() == expected;
}
} // namespace

bool isChatPush(const Json &data)
{
    return jsonEquals(data, "module", "chat") || jsonEquals(data, "event_type", "chat_message");
}

QString chatPushRoute(const Json &data)
{
    const Json *id = json::find(data, "conversation_id");
    const QString conversation = id ? json::textForm(*id).value_or(QString()) : QString();
    return QStringLiteral("/chat?conversation_id=") + PushRoutes::encodeQueryComponent(conversation)
        + QStringLiteral("&reply=true");
}

QCoro::Task<> ChatPush::initialize()
{
    SharedTask<void> &slot = chatPushInit();
    if (!slot.isValid())
        slot = SharedTask<void>::start(prepareChatNotifications());
    const SharedTask<void> pending = slot;
    co_await pending;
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

void ChatPush::resetForTests()
{
    chatPushInit() = {};
}

ChatNotificationService::ChatNotificationService(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("chatNotificationService"));
    ChatPush::initialize();
    connect(&FirebaseBootstrap::platform(), &PushPlatform::foregroundMessage, this,
            &ChatNotificationService::onForegroundMessage);
}

void ChatNotificationService::onForegroundMessage(const PushMessage &message)
{
    if (!isChatPush(message.data))
        return;
    const QString title = json::text(message.data, "title", json::text(message.data, "sender_name"));
    const QString body = json::text(message.data, "body", json::text(message.data, "message"));
    m_shown.append(title);
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        auto *tray = new QSystemTrayIcon(this);
        tray->show();
        tray->showMessage(title, body);
    }
}

} // namespace vando::chat
