#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vando {
class VandoPageHeader;
}

namespace vando::notifications {

class InAppNotificationController;
struct InAppNotification;

// The signed-in user's inbox at "/notifications/inbox".
class InAppNotificationsPage : public QWidget {
    Q_OBJECT
public:
    explicit InAppNotificationsPage(QWidget *parent = nullptr);

    bool unreadOnly() const { return m_unreadOnly; }
    bool isMarkingAll() const { return m_markingAll; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();
    void scheduleRender();
    void markAllReadFromPage();

    QPointer<InAppNotificationController> m_controller;
    bool m_unreadOnly = false;
    bool m_markingAll = false;
    bool m_started = false;
    bool m_renderQueued = false;
    VandoPageHeader *m_header = nullptr;
    QPushButton *m_all = nullptr;
    QPushButton *m_unread = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_markAll = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_listHost = nullptr;
    QVBoxLayout *m_list = nullptr;
    QPushButton *m_loadMore = nullptr;
};

// The manufacturing team's view of the same inbox, at "/manufacturing/notifications".
class ManufacturingInAppNotificationsPage : public QWidget {
    Q_OBJECT
public:
    explicit ManufacturingInAppNotificationsPage(QWidget *parent = nullptr);

    static bool isManufacturingNotification(const InAppNotification &n);
    // The unread dot's colour; invalid for a read notification.
    static QColor dotColor(const InAppNotification &n);
    static QString timeAgo(const QString &createdAt, const QDateTime &now);

    bool unreadOnly() const { return m_unreadOnly; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    void scheduleRender();
    QList<InAppNotification> filteredItems() const;
    QWidget *buildRow(const InAppNotification &n, QWidget *parent);

    bool m_unreadOnly = false;
    bool m_renderQueued = false;
    VandoPageHeader *m_header = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_markAll = nullptr;
    QPushButton *m_all = nullptr;
    QPushButton *m_unread = nullptr;
    QWidget *m_bodyHost = nullptr;
    QVBoxLayout *m_body = nullptr;
};

} // namespace vando::notifications
