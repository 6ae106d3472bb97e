#pragma once

#include "vando_business/features/notifications/in_app_notification_controller.h"

#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <QRect>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vando {
class VandoLocalizations;
}

namespace vando::notifications {

// "Just now", "5 minutes ago", ..., then the local date as d/M/yyyy from seven days on; empty
// for a creation time that does not read as ISO 8601.
QString inAppTimeAgo(const QString &createdAt, const QDateTime &now, const VandoLocalizations &catalogue);
QString inAppTimeAgo(const QString &createdAt);

// The dot colour of an unread notification by its category.
QColor inAppCategoryColor(const QString &category);

// One in-app notification: compact in the panel, full on the inbox page. A click marks it read
// and opens the record it is about; "Delete" (button, or the context menu that stands in for a
// swipe) deletes it through the controller, and the tile goes only when that succeeded.
class InAppNotificationTile : public QFrame {
    Q_OBJECT
public:
    InAppNotificationTile(InAppNotification notification, bool compact, QWidget *parent = nullptr);

    // Runs before a navigation (the panel closes itself there).
    void setBeforeNavigate(std::function<void()> callback) { m_beforeNavigate = std::move(callback); }
    const InAppNotification &notification() const { return m_notification; }

    QCoro::Task<> activate();
    QCoro::Task<bool> remove();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    InAppNotification m_notification;
    bool m_compact;
    std::optional<QString> m_route;
    std::function<void()> m_beforeNavigate;
};

// Where the panel goes in a window of the given size under a bell at the given rectangle
// (window coordinates): its width, left and top edges and its greatest height.
QRect inAppPanelGeometry(const QSize &window, const QRect &bell);

// The drop-down under the header's bell.
class NotificationPanelDialog : public QFrame {
    Q_OBJECT
public:
    NotificationPanelDialog(QRect bell, std::function<void()> onViewAll, QWidget *window);

    bool unreadOnly() const { return m_unreadOnly; }
    void setUnreadOnly(bool on);
    void closePanel();

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A click inside the panel never reaches the layer behind it (which closes the panel).
    void mousePressEvent(QMouseEvent *event) override;

private:
    void render();
    void place();

    QPointer<InAppNotificationController> m_controller;
    QWidget *m_barrier = nullptr;
    QRect m_bell;
    std::function<void()> m_onViewAll;
    bool m_unreadOnly = false;
    QLabel *m_title = nullptr;
    QPushButton *m_markAll = nullptr;
    QPushButton *m_all = nullptr;
    QPushButton *m_unread = nullptr;
    QWidget *m_listHost = nullptr;
    QVBoxLayout *m_list = nullptr;
    QPushButton *m_viewAll = nullptr;
};

// Opens the panel under the bell: fetches the first page, places the panel and leads to the inbox
// page from "View All". Answers the panel (it deletes itself when closed).
NotificationPanelDialog *showNotificationPanel(QWidget *bell);

} // namespace vando::notifications
