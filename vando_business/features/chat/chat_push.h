#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QObject>
#include <QCoro/QCoroTask>

namespace vando {
struct PushMessage;
}

namespace vando::chat {

// True when a push message's data is a chat message.
bool isChatPush(const Json &data);
// "/chat?conversation_id=<id>&reply=true" for a chat push's data.
QString chatPushRoute(const Json &data);

// The chat's local notifications.
class ChatPush {
public:
    // Prepares the chat's local notifications once per run; every call answers the same work.
    static QCoro::Task<> initialize();
    // The language of chat notifications: the platform's, among English, French and Swahili.
    static QString languageTag();
    // A chat notification text in that language.
    static QString text(const Tr3 &text);

    static void resetForTests();
};

// Listens to push messages that arrive while the application is in the foreground and shows the
// chat ones as local notifications.
class ChatNotificationService : public QObject {
    Q_OBJECT
public:
    explicit ChatNotificationService(QObject *parent = nullptr);

    // The notifications shown in this run (their titles), for tests and diagnostics.
    const QStringList &shown() const { return m_shown; }

private:
    void onForegroundMessage(const vando::PushMessage &message);

    QStringList m_shown;
};

} // namespace vando::chat
