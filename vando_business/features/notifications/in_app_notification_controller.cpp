#include "vando_business/features/notifications/in_app_notification_controller.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_core/src/json/json_count.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"

#include <limits>
#include <QGuiApplication>

#include <stdexcept>

namespace vando::notifications {

namespace {

QString inAppTextOf(const Json &object, std::string_view key, const QString &fallback = {})
{
    const Json *value = json::find(object, key);
    if (!value)
        return fallback;
    return json::textForm(*value).value_or(fallback);
}

// The count may sit at the top, under "data", or under "data" within "data"; an integer or a
// text holding one, anything else reads as 0.
int unreadCountOf(const Json &body)
{
    const Json *data = json::find(body, "data");
    const Json &holder = data && data->is_object() ? *data : body;
    const Json *value = json::find(holder, "unread_count");
    if (!value)
        return 0;
    // Held to what a badge can count, so that a count past the range never wraps to a negative.
    if (value->is_number_integer())
        return int(std::min<qint64>(json::countOf(*value).value_or(0), std::numeric_limits<int>::max()));
    bool ok = false;
    const int parsed = json::textForm(*value).value_or(QString()).trimmed().toInt(&ok);
    return ok ? parsed : 0;
}

// An id that cannot stay one path segment never reaches a request.
QString inAppItemPath(const QString &id, const QString &suffix = {})
{
    if (!isAddressableSegment(id))
        throw std::runtime_error("Invalid notification");
    return pathWithId(QStringLiteral("/notifications/in-app"), id) + suffix;
}

} // namespace

QString notificationFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConnectionFailure &failure) {
        return failure.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

InAppNotification InAppNotification::fromJson(const Json &object)
{
    InAppNotification n;
    n.id = inAppTextOf(object, "id");
    n.type = inAppTextOf(object, "type");
    n.entityId = inAppTextOf(object, "entity_id");
    n.title = inAppTextOf(object, "title");
    n.message = inAppTextOf(object, "message");
    n.category = inAppTextOf(object, "category", QStringLiteral("system"));
    n.priority = inAppTextOf(object, "priority", QStringLiteral("normal"));
    const Json *read = json::find(object, "is_read");
    n.isRead = read && read->is_boolean() && read->get<bool>();
    n.createdAt = inAppTextOf(object, "created_at");
    return n;
}

InAppNotification InAppNotification::copyWith(bool read) const
{
    InAppNotification copy = *this;
    copy.isRead = read;
    return copy;
}

InAppNotificationController::InAppNotificationController(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(kPollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { fetchUnreadCount(); });
}

InAppNotificationController::~InAppNotificationController() = default;

void InAppNotificationController::onRegistered()
{
    // A state not reported yet counts as the foreground (offscreen and some window systems
    // never report one).
    m_foreground = true;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const Qt::ApplicationState state = app->applicationState();
        m_foreground = state == Qt::ApplicationActive || QGuiApplication::platformName() == QLatin1String("offscreen");
        m_lifecycleWatch = connect(app, &QGuiApplication::applicationStateChanged, this,
                                   &InAppNotificationController::didChangeAppLifecycleState);
    }
    m_auth = AppServices::find<AuthController>();
    if (m_auth)
        m_authWatch = connect(m_auth, &VandoAuthController::changed, this, &InAppNotificationController::follow);
    follow();
}

void InAppNotificationController::onClose()
{
    m_timer.stop();
    disconnect(m_authWatch);
    disconnect(m_lifecycleWatch);
}

void InAppNotificationController::follow()
{
    syncPolling(m_auth && m_auth->isLoggedIn());
}

void InAppNotificationController::didChangeAppLifecycleState(Qt::ApplicationState state)
{
    m_foreground = state == Qt::ApplicationActive;
    syncPolling(m_auth ? m_auth->isLoggedIn() : m_signedIn);
}

void InAppNotificationController::syncPolling(bool signedIn)
{
    m_signedIn = signedIn;
    if (!signedIn) {
        m_timer.stop();
        setUnread(0);
    } else if (!m_foreground) {
        m_timer.stop();
    } else if (!m_timer.isActive()) {
        fetchUnreadCount();
        m_timer.start();
    }
}

void InAppNotificationController::setUnread(int count)
{
    if (count == m_unread)
        return;
    m_unread = count;
    Q_EMIT unreadCountChanged(count);
}

void InAppNotificationController::setError(const QString &text)
{
    if (text == m_error)
        return;
    m_error = text;
    Q_EMIT changed();
}

QCoro::Task<> InAppNotificationController::fetchUnreadCount()
{
    if (!m_signedIn || !m_foreground || m_unreadInFlight)
        co_return;
    QPointer<InAppNotificationController> self(this);
    m_unreadInFlight = true;
    std::optional<ApiResponse> res;
    try {
        const QString path = QStringLiteral("/notifications/in-app/me/unread-count");
        res = co_await ApiClient::instance().get(path);
    } catch (...) {
        // The badge keeps its last count until the next poll.
    }
    if (!self)
        co_return;
    m_unreadInFlight = false;
    if (!res || !m_signedIn || !m_foreground)
        co_return;
    if (res->isSuccess() && res->body().is_object())
        setUnread(unreadCountOf(res->body()));
}

QCoro::Task<> InAppNotificationController::fetchNotifications(bool loadMore, bool unreadOnly)
{
    if (m_loading)
        co_return;
    QPointer<InAppNotificationController> self(this);
    m_loading = true;
    m_error.clear();
    Q_EMIT changed();
    const qsizetype offset = loadMore ? m_items.size() : 0;
    QString path = QStringLiteral("/notifications/in-app/me?limit=%1&offset=%2").arg(kPageSize).arg(offset);
    if (unreadOnly)
        path += QStringLiteral("&is_read=false");
    QString failure;
    QList<InAppNotification> page;
    bool ok = false;
    try {
        const ApiResponse res = co_await ApiClient::instance().get(path);
        if (!res.isSuccess()) {
            failure = res.message();
        } else {
            const Json &body = res.body();
            const Json *rows = &body;
            if (body.is_object()) {
                const Json *data = json::find(body, "data");
                rows = data ? data : &json::emptyList();
            }
            if (rows->is_null())
                rows = &json::emptyList();
            if (!rows->is_array())
                throw std::runtime_error("Invalid notifications response");
            for (const Json &row : *rows) {
                if (!row.is_object())
                    throw std::runtime_error("Invalid notifications response");
                page.append(InAppNotification::fromJson(row));
            }
            ok = true;
        }
    } catch (...) {
        failure = notificationFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (ok) {
        if (loadMore)
            m_items.append(page);
        else
            m_items = page;
        m_more = page.size() == kPageSize;
    } else {
        m_error = failure;
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<bool> InAppNotificationController::markAsRead(QString id)
{
    QPointer<InAppNotificationController> self(this);
    setError({});
    QString failure;
    bool ok = false;
    try {
        const QString path = inAppItemPath(id, QStringLiteral("/read"));
        const Json empty = Json::object();
        const ApiResponse res = co_await ApiClient::instance().patch(path, empty);
        ok = res.isSuccess();
        if (!ok)
            failure = res.message();
    } catch (...) {
        failure = notificationFailureText(std::current_exception());
    }
    if (!self)
        co_return ok;
    if (!ok) {
        setError(failure);
        co_return false;
    }
    bool wasUnread = true; // a notification that is not loaded counts as unread
    for (auto &item : m_items) {
        if (item.id == id) {
            wasUnread = !item.isRead;
            item = item.copyWith(true);
            break;
        }
    }
    Q_EMIT changed();
    if (wasUnread && m_unread > 0)
        setUnread(m_unread - 1);
    co_return true;
}

QCoro::Task<bool> InAppNotificationController::markAllRead()
{
    QPointer<InAppNotificationController> self(this);
    setError({});
    QString failure;
    bool ok = false;
    try {
        const QString path = QStringLiteral("/notifications/in-app/me/read-all");
        const Json empty = Json::object();
        const ApiResponse res = co_await ApiClient::instance().post(path, empty);
        ok = res.isSuccess();
        if (!ok)
            failure = res.message();
    } catch (...) {
        failure = notificationFailureText(std::current_exception());
    }
    if (!self)
        co_return ok;
    if (!ok) {
        setError(failure);
        co_return false;
    }
    for (auto &item : m_items)
        item = item.copyWith(true);
    Q_EMIT changed();
    setUnread(0);
    co_return true;
}

QCoro::Task<bool> InAppNotificationController::deleteNotification(QString id)
{
    QPointer<InAppNotificationController> self(this);
    setError({});
    QString failure;
    bool ok = false;
    try {
        const QString path = inAppItemPath(id);
        const ApiResponse res = co_await ApiClient::instance().del(path);
        ok = res.isSuccess();
        if (!ok)
            failure = res.message();
    } catch (...) {
        failure = notificationFailureText(std::current_exception());
    }
    if (!self)
        co_return ok;
    if (!ok) {
        setError(failure);
        co_return false;
    }
    std::optional<bool> wasUnread;
    for (const auto &item : std::as_const(m_items)) {
        if (item.id == id) {
            wasUnread = !item.isRead;
            break;
        }
    }
    for (qsizetype i = m_items.size() - 1; i >= 0; --i)
        if (m_items[i].id == id)
            m_items.removeAt(i);
    Q_EMIT changed();
    if (wasUnread.value_or(false) && m_unread > 0)
        setUnread(m_unread - 1);
    co_return true;
}

} // namespace vando::notifications
