#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vando {
struct PushMessage;
}

namespace vando::chat {

// True when a push message's data is a chat message: "module" is "chat" or "event_type" is
// "chat_message" (texts compared as they are).
bool isChatPush(const Json &data);
// "/chat?conversation_id=<id>&reply=true" for a chat push's data (the id query-encoded).
QString chatPushRoute(const Json &data);

// The platform's local notifications. This desktop build has none: set-up does nothing and showing
// one fails. Tests install a fake.
class ChatLocalNotifications {
public:
    virtual ~ChatLocalNotifications() = default;
    virtual QCoro::Task<> initialize() = 0;
    // Throws when the platform cannot show notifications.
    virtual QCoro::Task<> show(int id, QString title, QString body, QString payload) = 0;
};

// What the user did on a notification: the action, the text typed into it and its payload.
struct ChatNotificationResponse {
    QString actionId;
    std::optional<QString> input;
    std::optional<QString> payload;
};

// Chat pushes outside the chat page: showing them as notifications and posting a reply typed
// into one.
class ChatPush {
public:
    // The local notifications of this platform (the desktop's: none).
    static ChatLocalNotifications &plugin();
    static void setPlugin(std::unique_ptr<ChatLocalNotifications> plugin);

    // Prepares the local notifications once per run; every call answers the same work.
    static QCoro::Task<> initialize();
    // The root view's chat-opening function, for a tapped notification (none when unset).
    static void setOpenHandler(std::function<void(const Json &)> handler);
    static const std::function<void(const Json &)> &openHandler();

    // The language of texts shown without a view: the platform's, among English, French and
    // Swahili (English when none matches).
    static QString languageTag();
    static QString text(const Tr3 &text);

    // Shows a chat push as a local notification; fails where the platform cannot.
    static QCoro::Task<> show(PushMessage message);
    // A notification action: a "chat_reply" posts its input to the conversation; a failure is
    // reported and the typed text comes back as a notification of its own (its "draft").
    static QCoro::Task<> handleReply(ChatNotificationResponse response);

    static void resetForTests();
};

// Posts a reply typed into a notification, only when the push was meant for the session signed
// in now (same workspace, same user, a token stored). Throws StateError otherwise or when the
// server refuses.
QCoro::Task<> sendNotificationReply(Json data, QString text);
// A reply handed over through the remote-reply channel: {"input", "data"}.
QCoro::Task<> handleRemoteIosReply(Json map);

} // namespace vando::chat
