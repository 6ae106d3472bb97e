#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QCoro/QCoroTask>

namespace vando {
class AuthController;
}

namespace vando::notifications {

// The unread count of the user's in-app notifications. It polls while a user is signed in and
// the application is in the foreground, and stops at sign-out.
class InAppNotificationController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 120 * 1000;

    explicit InAppNotificationController(QObject *parent = nullptr);

    // Joins the application's life cycle and follows the app-wide sign-in controller, which must
    // be registered first.
    void onRegistered();

    int unreadCount() const { return m_unread; }
    bool isPolling() const { return m_timer.isActive(); }
    bool isForeground() const { return m_foreground; }

    // Loads the unread count now.
    QCoro::Task<> refreshUnreadCount();

Q_SIGNALS:
    void unreadCountChanged(int count);

private:
    void follow();
    void setForeground(bool foreground);

    QPointer<AuthController> m_auth;
    QTimer m_timer;
    bool m_foreground = true;
    bool m_signedIn = false;
    int m_unread = 0;
};

} // namespace vando::notifications
