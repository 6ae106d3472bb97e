#include "vando_business/features/notifications/in_app_notification_controller.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/services/app_services.h"

#include <QGuiApplication>

namespace vando::notifications {

InAppNotificationController::InAppNotificationController(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(kPollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { refreshUnreadCount(); });
}

void InAppNotificationController::onRegistered()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_foreground = app->applicationState() == Qt::ApplicationActive
            || QGuiApplication::platformName() == QLatin1String("offscreen");
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { setForeground(state == Qt::ApplicationActive); });
    }
    m_auth = AppServices::find<AuthController>();
    if (m_auth)
        connect(m_auth, &VandoAuthController::changed, this, &InAppNotificationController::follow);
    follow();
}

void InAppNotificationController::setForeground(bool foreground)
{
    if (m_foreground == foreground)
        return;
    m_foreground = foreground;
    if (!foreground) {
        m_timer.stop();
    } else if (m_signedIn) {
        refreshUnreadCount();
        m_timer.start();
    }
}

void InAppNotificationController::follow()
{
    const bool signedIn = m_auth && m_auth->isLoggedIn();
    if (signedIn == m_signedIn)
        return;
    m_signedIn = signedIn;
    if (signedIn && m_foreground) {
        refreshUnreadCount();
        m_timer.start();
    } else if (!signedIn) {
        m_timer.stop();
        if (m_unread != 0) {
            m_unread = 0;
            Q_EMIT unreadCountChanged(0);
        }
    }
}

QCoro::Task<> InAppNotificationController::refreshUnreadCount()
{
    QPointer<InAppNotificationController> self(this);
    try {
        const ApiResponse res =
            co_await ApiClient::instance().get(QStringLiteral("/notifications/in-app/me/unread-count"));
        if (!self || !res.isSuccess() || !m_signedIn || !res.body().is_object())
            co_return;
        const Json &inner = json::object(res.body(), "data");
        const Json &holder = inner.empty() ? res.body() : inner;
        const auto count = json::integer(holder, "unread_count");
        const int value = count ? int(*count) : 0;
        if (value != m_unread) {
            m_unread = value;
            Q_EMIT unreadCountChanged(value);
        }
    } catch (...) {
        // The badge keeps its last count until the next poll.
    }
}

} // namespace vando::notifications
