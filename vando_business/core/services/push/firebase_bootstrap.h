#pragma once

#include "vando_core/src/json/json.h"

#include <QObject>
#include <QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vando {

// A push message as the application sees it: its data map and, when the service gives them, its
// id and the title and body of its notification part.
struct PushMessage {
    Json data = Json::object();
    std::optional<QString> messageId{};
    std::optional<QString> notificationTitle{};
    std::optional<QString> notificationBody{};
};

// The push service's core and messaging as the application uses them. The desktop build has no
// push service: the default platform lists no application and cannot initialise one, so every
// push flow ends where its failure rules say. Tests install a working fake.
class PushPlatform : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual int applicationCount() const = 0;
    // Throws when the default application cannot be initialised.
    virtual QCoro::Task<> initializeDefaultApp() = 0;
    // Answers the permission status (only logged).
    virtual QCoro::Task<QString> requestPermission() = 0;
    virtual QCoro::Task<std::optional<QString>> deviceToken() = 0;
    // The message that launched the application, if any.
    virtual QCoro::Task<std::optional<PushMessage>> initialMessage() = 0;

Q_SIGNALS:
    void tokenRenewed(const QString &token);
    void messageOpened(const vando::PushMessage &message);
    void foregroundMessage(const vando::PushMessage &message);
};

// The platform of this desktop build: no push service.
class UnavailablePushPlatform final : public PushPlatform {
    Q_OBJECT
public:
    using PushPlatform::PushPlatform;
    int applicationCount() const override { return 0; }
    QCoro::Task<> initializeDefaultApp() override;
    QCoro::Task<QString> requestPermission() override;
    QCoro::Task<std::optional<QString>> deviceToken() override;
    QCoro::Task<std::optional<PushMessage>> initialMessage() override;
};

// The entry to the push service's core shared by the start-up and the push registration.
class FirebaseBootstrap {
public:
    // True when the core has an application already or initialises its default one now; false
    // when that fails in any way.
    static QCoro::Task<bool> ensureInitialized();
    static QCoro::Task<std::optional<QString>> getMessagingToken();

    static PushPlatform &platform();
    // Tests install a fake platform; null restores the desktop's.
    static void setPlatform(std::unique_ptr<PushPlatform> platform);
};

} // namespace vando
