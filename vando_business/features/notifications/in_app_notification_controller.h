#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QCoro/QCoroTask>

namespace vando {
class AuthController;
}

namespace vando::notifications {

// One notification of the signed-in user's in-app inbox. Immutable: a change is a new copy.
struct InAppNotification {
    QString id;
    QString type;
    QString entityId;
    QString title;
    QString message;
    QString category = QStringLiteral("system");
    QString priority = QStringLiteral("normal");
    bool isRead = false;
    QString createdAt;

    static InAppNotification fromJson(const Json &object);
    InAppNotification copyWith(bool read) const;
    bool operator==(const InAppNotification &) const = default;
};

// The one app-wide owner of the in-app inbox: the unread count behind the bell (polled while a
// user is signed in and the application is in the foreground), the loaded pages of
// notifications and the state of the last list fetch or action. Every view reads this object, so
// a change made in one place shows everywhere at once.
class InAppNotificationController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 120 * 1000;
    static constexpr int kPageSize = 50;

    explicit InAppNotificationController(QObject *parent = nullptr);
    ~InAppNotificationController() override;

    // Joins the application's life cycle and follows the app-wide sign-in controller, which must
    // be registered first.
    void onRegistered();
    // Stops polling and stops listening; nothing is sent and the state stays as it is.
    void onClose();

    int unreadCount() const { return m_unread; }
    const QList<InAppNotification> &notifications() const { return m_items; }
    bool isLoading() const { return m_loading; }
    const QString &errorText() const { return m_error; }
    bool moreAvailable() const { return m_more; }
    bool isPolling() const { return m_timer.isActive(); }
    bool isForeground() const { return m_foreground; }

    // Starts or stops the unread-count poll to match the signed-in flag and the foreground flag.
    void syncPolling(bool signedIn);
    void didChangeAppLifecycleState(Qt::ApplicationState state);

    QCoro::Task<> fetchUnreadCount();
    QCoro::Task<> fetchNotifications(bool loadMore = false, bool unreadOnly = false);
    QCoro::Task<bool> markAsRead(QString id);
    QCoro::Task<bool> markAllRead();
    QCoro::Task<bool> deleteNotification(QString id);

Q_SIGNALS:
    void unreadCountChanged(int count);
    // Any of the list, the loading flag, the error text or the more-available flag changed.
    void changed();

private:
    void follow();
    void setUnread(int count);
    void setError(const QString &text);

    QPointer<AuthController> m_auth;
    QMetaObject::Connection m_authWatch;
    QMetaObject::Connection m_lifecycleWatch;
    QTimer m_timer;
    bool m_foreground = false;
    bool m_signedIn = false;
    bool m_unreadInFlight = false;
    int m_unread = 0;
    QList<InAppNotification> m_items;
    bool m_loading = false;
    QString m_error;
    bool m_more = false;
};

// The description of a failed request: the connection sentence for a transport failure, else the
// error's own text.
QString notificationFailureText(std::exception_ptr error);

} // namespace vando::notifications
