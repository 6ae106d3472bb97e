#include "vando_ui/src/theme/vando_theme.h"
#include "vando_business/features/notifications/in_app_notification_panel.h"

#include "vando_business/features/notifications/in_app_notification_navigation.h"
#include "vando_business/features/notifications/notifications_common.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_l10n/src/vando_localizations.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vando::notifications {

namespace {

const Tr3 kPanelTitle{"Notifications", "Notifications", "Arifa"};
const Tr3 kMarkAllRead{"Mark all read", "Tout marquer comme lu", "Tia alama zote zimesomwa"};
const Tr3 kTabAll{"All", "Tout", "Zote"};
const Tr3 kTabUnread{"Unread", "Non lu", "Haijasomwa"};
const Tr3 kWentWrong{"Something went wrong. Please try again.", "Une erreur s’est produite. Veuillez réessayer.",
                     "Kuna hitilafu. Tafadhali jaribu tena."};
const Tr3 kRetry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 kNoUnread{"No unread notifications", "Aucune notification non lue", "Hakuna arifa ambazo hazijasomwa"};
const Tr3 kNoneYet{"No notifications yet", "Aucune notification pour le moment", "Bado hakuna arifa"};
const Tr3 kViewAll{"View All", "Tout voir", "Ona Zote"};
const Tr3 kDelete{"Delete", "Supprimer", "Futa"};
const Tr3 kClose{"Close", "Fermer", "Funga"};

QString countForm(const VandoLocalizations &c, qint64 n, const Tr3 &one, const Tr3 &other)
{
    if (n == 1)
        return tr3(c, one.en, one.fr, one.sw);
    return tr3(c, other.en, other.fr, other.sw).arg(n);
}

QLabel *panelDot(const InAppNotification &n, QWidget *parent)
{
    auto *dot = new QLabel(parent);
    dot->setObjectName(QStringLiteral("tileDot"));
    dot->setFixedSize(8, 8);
    const bool read = n.isRead;
    const QColor tone = inAppCategoryColor(n.category);
    notifStyle(dot, [read, tone](const VandoPalette &p) -> QString {
        return read ? QStringLiteral("border: 1px solid %1; border-radius: 4px;").arg(notifCss(p.textSecondary))
                    : QStringLiteral("background: %1; border-radius: 4px;").arg(tone.name());
    });
    return dot;
}

} // namespace

QString inAppTimeAgo(const QString &createdAt, const QDateTime &now, const VandoLocalizations &c)
{
    QDateTime created = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    if (!created.isValid())
        created = QDateTime::fromString(createdAt, Qt::ISODate);
    if (!created.isValid())
        return {};
    created = created.toLocalTime();
    const qint64 seconds = created.secsTo(now);
    const qint64 minutes = seconds / 60;
    if (minutes <= 0)
        return tr3(c, QStringLiteral("Just now"), QStringLiteral("À l'instant"), QStringLiteral("Sasa hivi"));
    if (minutes < 60)
        return countForm(c, minutes, {"1 minute ago", "Il y a 1 minute", "Dakika 1 iliyopita"},
                         {"%1 minutes ago", "Il y a %1 minutes", "Dakika %1 zilizopita"});
    const qint64 hours = seconds / 3600;
    if (hours < 24)
        return countForm(c, hours, {"1 hour ago", "Il y a 1 heure", "Saa 1 iliyopita"},
                         {"%1 hours ago", "Il y a %1 heures", "Saa %1 zilizopita"});
    const qint64 days = seconds / 86400;
    if (days < 7)
        return countForm(c, days, {"1 day ago", "Il y a 1 jour", "Siku 1 iliyopita"},
                         {"%1 days ago", "Il y a %1 jours", "Siku %1 zilizopita"});
    const QDate d = created.date();
    return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

QString inAppTimeAgo(const QString &createdAt)
{
    return inAppTimeAgo(createdAt, QDateTime::currentDateTime(), VandoLocalizations::current());
}

QColor inAppCategoryColor(const QString &category)
{
    if (category == QLatin1String("alert"))
        return QColor(0xFF, 0x4D, 0x4F);
    if (category == QLatin1String("payment"))
        return QColor(0x20, 0xC9, 0x97);
    if (category == QLatin1String("task"))
        return QColor(0xFF, 0xCD, 0x3C);
    if (category == QLatin1String("message"))
        return QColor(0x2F, 0xC6, 0xF6);
    return QColor(0x5F, 0x63, 0xF2);
}

// ---------------------------------------------------------------------------------------------
// Tile

InAppNotificationTile::InAppNotificationTile(InAppNotification notification, bool compact, QWidget *parent)
    : QFrame(parent), m_notification(std::move(notification)), m_compact(compact),
      m_route(inAppNotificationRoute(m_notification))
{
    setObjectName(QStringLiteral("notificationTile_") + m_notification.id);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_StyledBackground, true);
    const bool read = m_notification.isRead;
    notifStyle(this, [this, read](const VandoPalette &) -> QString {
        return QStringLiteral("QFrame#%1 { background: %2; }").arg(objectName(), read ? QStringLiteral("transparent") : notifCss(notifUnreadFill()));
    });
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto *dotColumn = new QVBoxLayout;
    dotColumn->setContentsMargins(0, 6, 0, 0);
    dotColumn->addWidget(panelDot(m_notification, this));
    dotColumn->addStretch(1);
    row->addLayout(dotColumn);

    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("tileTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setWeight(m_notification.isRead ? QFont::Normal : QFont::DemiBold);
    title->setFont(titleFont);
    auto *message = new QLabel(m_notification.message, this);
    message->setObjectName(QStringLiteral("tileMessage"));
    message->setTextFormat(Qt::PlainText);
    notifHint(message);
    auto *time = new QLabel(inAppTimeAgo(m_notification.createdAt), this);
    time->setObjectName(QStringLiteral("tileTime"));
    notifHint(time, QStringLiteral("font-size: 11px;"));
    if (m_compact) {
        const QFontMetrics fm(titleFont);
        title->setText(fm.elidedText(m_notification.title, Qt::ElideRight, 230));
        title->setToolTip(m_notification.title);
        // Two lines at most: the text is cut to what two lines of the panel hold.
        const QFontMetrics mm(message->font());
        message->setText(mm.elidedText(m_notification.message, Qt::ElideRight, 2 * 260));
        message->setWordWrap(true);
        titleRow->addWidget(title, 1);
        titleRow->addWidget(time);
        column->addLayout(titleRow);
        column->addWidget(message);
    } else {
        title->setText(m_notification.title);
        title->setWordWrap(true);
        message->setWordWrap(true);
        titleRow->addWidget(title, 1);
        column->addLayout(titleRow);
        column->addWidget(message);
        column->addWidget(time);
    }
    if (const auto cue = inAppNotificationCueLabel(m_notification)) {
        auto *pill = new QLabel(*cue, this);
        pill->setObjectName(QStringLiteral("tileCue"));
        notifStyle(pill, [](const VandoPalette &) -> QString {
            return notifChipCss(QColor(0x16, 0x77, 0xff)) + QStringLiteral(" border-radius: 9px; padding: 1px 8px; font-size: 11px;");
        });
        auto *pillRow = new QHBoxLayout;
        pillRow->addWidget(pill);
        pillRow->addStretch(1);
        column->addLayout(pillRow);
    }
    row->addLayout(column, 1);
    if (m_route) {
        auto *open = new QLabel(this);
        open->setObjectName(QStringLiteral("tileOpen"));
        notifPicture(open, QStringLiteral("open_in_new"), 16, NotifInk::secondary);
        open->setAlignment(Qt::AlignTop);
        row->addWidget(open, 0, Qt::AlignTop);
    }
    if (!m_compact) {
        auto *del = new QToolButton(this);
        del->setObjectName(QStringLiteral("tileDelete"));
        notifIcon(del, QStringLiteral("delete_outline"), 18, NotifInk::secondary);
        del->setToolTip(kDelete.text());
        del->setAutoRaise(true);
        connect(del, &QToolButton::clicked, this, [this] { remove(); });
        row->addWidget(del, 0, Qt::AlignTop);
    }
}

void InAppNotificationTile::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void InAppNotificationTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
    QFrame::mouseReleaseEvent(event);
}

void InAppNotificationTile::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *del = menu.addAction(kDelete.text());
    if (menu.exec(event->globalPos()) == del)
        remove();
}

QCoro::Task<> InAppNotificationTile::activate()
{
    auto *controller = AppServices::find<InAppNotificationController>();
    if (!controller)
        co_return;
    // The list redraws while we wait, which replaces this tile; its view (panel or page) decides
    // whether the tap may still navigate.
    QPointer<QWidget> view(parentWidget());
    const InAppNotification n = m_notification;
    const std::optional<QString> route = m_route;
    const std::function<void()> beforeNavigate = m_beforeNavigate;
    if (!n.isRead) {
        const bool ok = co_await controller->markAsRead(n.id);
        if (!ok)
            co_return;
    }
    if (!view || !route)
        co_return;
    if (beforeNavigate)
        beforeNavigate();
    notifGo(*route);
}

QCoro::Task<bool> InAppNotificationTile::remove()
{
    auto *controller = AppServices::find<InAppNotificationController>();
    if (!controller)
        co_return false;
    const QString id = m_notification.id;
    const bool ok = co_await controller->deleteNotification(id);
    co_return ok;
}

// ---------------------------------------------------------------------------------------------
// Panel

QRect inAppPanelGeometry(const QSize &window, const QRect &bell)
{
    const int width = std::clamp(window.width() - 16, 0, 380);
    const int maxLeft = std::max(8, window.width() - width - 8);
    const int left = std::clamp(bell.x() + bell.width() - width, 8, maxLeft);
    const int top = bell.y() + bell.height() + 8;
    return QRect(left, top, width, int(window.height() * 0.65));
}

namespace {
// The transparent layer over the window behind the panel: a click on it closes the panel.
class PanelBarrier : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (onClick)
            QTimer::singleShot(0, this, onClick);
    }
};
} // namespace

NotificationPanelDialog::NotificationPanelDialog(QRect bell, std::function<void()> onViewAll, QWidget *window)
    : QFrame(nullptr), m_controller(AppServices::find<InAppNotificationController>()), m_bell(bell),
      m_onViewAll(std::move(onViewAll))
{
    auto *barrier = new PanelBarrier(window);
    barrier->setObjectName(QStringLiteral("notificationPanelBarrier"));
    barrier->setAttribute(Qt::WA_NoSystemBackground);
    barrier->onClick = [this] { closePanel(); };
    m_barrier = barrier;
    setParent(barrier);
    setObjectName(QStringLiteral("notificationPanel"));
    setAttribute(Qt::WA_StyledBackground, true);
    notifStyle(this, [](const VandoPalette &p) -> QString {
        return QStringLiteral("QFrame#notificationPanel { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(notifCss(p.card), notifCss(p.border));
    });
    window->installEventFilter(this);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 4);
    col->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 0, 8, 4);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("panelTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(notifLarger(bold, 1));
    m_markAll = new QPushButton(this);
    m_markAll->setObjectName(QStringLiteral("panelMarkAll"));
    m_markAll->setFlat(true);
    connect(m_markAll, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->markAllRead();
    });
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("panelClose"));
    close->setAutoRaise(true);
    notifIcon(close, QStringLiteral("close"), 18, NotifInk::secondary);
    close->setToolTip(kClose.text());
    connect(close, &QToolButton::clicked, this, &NotificationPanelDialog::closePanel);
    header->addWidget(m_title, 1);
    header->addWidget(m_markAll);
    header->addWidget(close);
    col->addLayout(header);

    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(14, 4, 14, 8);
    tabs->setSpacing(8);
    m_all = new QPushButton(this);
    m_all->setObjectName(QStringLiteral("panelTabAll"));
    m_unread = new QPushButton(this);
    m_unread->setObjectName(QStringLiteral("panelTabUnread"));
    for (QPushButton *tab : {m_all, m_unread}) {
        tab->setFlat(true);
        tab->setCursor(Qt::PointingHandCursor);
        tabs->addWidget(tab);
    }
    tabs->addStretch(1);
    connect(m_all, &QPushButton::clicked, this, [this] { setUnreadOnly(false); });
    connect(m_unread, &QPushButton::clicked, this, [this] { setUnreadOnly(true); });
    col->addLayout(tabs);
    auto divider = [this] {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        notifStyle(line, [](const VandoPalette &p) -> QString { return QStringLiteral("color: %1;").arg(notifCss(p.border)); });
        return line;
    };
    col->addWidget(divider());
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("panelScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listHost = new QWidget(scroll);
    m_listHost->setObjectName(QStringLiteral("panelList"));
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    scroll->setWidget(m_listHost);
    QPalette white = m_listHost->palette();
    white.setColor(QPalette::Window, Qt::white);
    scroll->viewport()->setPalette(white);
    scroll->viewport()->setAutoFillBackground(true);
    m_listHost->setPalette(white);
    m_listHost->setAutoFillBackground(true);
    col->addWidget(scroll, 1);
    col->addWidget(divider());
    m_viewAll = new QPushButton(this);
    m_viewAll->setObjectName(QStringLiteral("panelViewAll"));
    m_viewAll->setFlat(true);
    connect(m_viewAll, &QPushButton::clicked, this, [this] {
        const auto action = m_onViewAll;
        closePanel();
        if (action)
            action();
    });
    col->addWidget(m_viewAll);

    if (m_controller) {
        // Redraws are queued: an action started from a tile changes the controller while the
        // tile's own click is still being handled.
        connect(m_controller, &InAppNotificationController::changed, this, &NotificationPanelDialog::render,
                Qt::QueuedConnection);
        connect(m_controller, &InAppNotificationController::unreadCountChanged, this,
                &NotificationPanelDialog::render, Qt::QueuedConnection);
    }
    render();
    VandoTheme::onChange(this, [this] { render(); });
    place();
    m_barrier->show();
    m_barrier->raise();
    show();
}

void NotificationPanelDialog::setUnreadOnly(bool on)
{
    m_unreadOnly = on;
    render();
}

void NotificationPanelDialog::closePanel()
{
    if (!m_barrier)
        return;
    if (QWidget *window = m_barrier->parentWidget())
        window->removeEventFilter(this);
    QWidget *barrier = m_barrier;
    m_barrier = nullptr;
    barrier->hide();
    Q_EMIT closed();
    barrier->deleteLater();
}

bool NotificationPanelDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (m_barrier && watched == m_barrier->parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void NotificationPanelDialog::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void NotificationPanelDialog::place()
{
    if (!m_barrier || !m_barrier->parentWidget())
        return;
    const QSize window = m_barrier->parentWidget()->size();
    m_barrier->setGeometry(QRect(QPoint(0, 0), window));
    const QRect g = inAppPanelGeometry(window, m_bell);
    setFixedWidth(g.width());
    setMaximumHeight(g.height());
    // The list takes what it needs, up to the panel's greatest height, and scrolls beyond it.
    const int chrome = sizeHint().height() - (m_listHost->parentWidget() ? m_listHost->parentWidget()->sizeHint().height() : 0);
    const int wanted = std::max(chrome, 0) + m_listHost->sizeHint().height() + 8;
    const int height = std::min(g.height(), std::max(wanted, 220));
    setGeometry(g.x(), g.y(), g.width(), height);
}

void NotificationPanelDialog::render()
{
    const int unread = m_controller ? m_controller->unreadCount() : 0;
    m_title->setText(kPanelTitle.text());
    m_markAll->setText(kMarkAllRead.text());
    m_markAll->setVisible(unread >= 1);
    m_all->setText(kTabAll.text());
    m_unread->setText(kTabUnread.text());
    const VandoPalette &palette = VandoTheme::current().palette;
    const QString selected = QStringLiteral("QPushButton { background: %1; color: %2; font-weight: 600; border-radius: 14px; padding: 4px 12px; }")
                                 .arg(notifCss(palette.chipBackground), notifCss(VandoTheme::readableOn(palette.primary, palette.chipBackground)));
    const QString plain = QStringLiteral("QPushButton { background: transparent; color: %1; border-radius: 14px; padding: 4px 12px; }")
                              .arg(notifCss(palette.textSecondary));
    m_all->setStyleSheet(m_unreadOnly ? plain : selected);
    m_unread->setStyleSheet(m_unreadOnly ? selected : plain);
    m_viewAll->setText(kViewAll.text());

    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (!m_controller || m_controller->isLoading()) {
        auto *spinner = new VandoSpinner(28, 3, m_listHost);
        spinner->setObjectName(QStringLiteral("panelSpinner"));
        m_list->addWidget(spinner, 0, Qt::AlignCenter);
    } else if (!m_controller->errorText().isEmpty()) {
        auto *box = new QWidget(m_listHost);
        box->setObjectName(QStringLiteral("panelError"));
        auto *v = new QVBoxLayout(box);
        auto *text = new QLabel(kWentWrong.text(), box);
        text->setObjectName(QStringLiteral("panelErrorText"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        auto *retry = new QPushButton(kRetry.text(), box);
        retry->setObjectName(QStringLiteral("panelRetry"));
        connect(retry, &QPushButton::clicked, this, [this] {
            if (m_controller)
                m_controller->fetchNotifications();
        });
        v->addWidget(text);
        v->addWidget(retry, 0, Qt::AlignCenter);
        m_list->addWidget(box);
    } else {
        int shown = 0;
        for (const InAppNotification &n : m_controller->notifications()) {
            if (m_unreadOnly && n.isRead)
                continue;
            if (shown > 0) {
                auto *line = new QFrame(m_listHost);
                line->setFrameShape(QFrame::HLine);
                line->setStyleSheet(QStringLiteral("color: %1;").arg(notifCss(palette.border)));
                m_list->addWidget(line);
            }
            auto *tile = new InAppNotificationTile(n, true, m_listHost);
            tile->setBeforeNavigate([panel = QPointer<NotificationPanelDialog>(this)] {
                if (panel)
                    panel->closePanel();
            });
            m_list->addWidget(tile);
            ++shown;
        }
        if (shown == 0) {
            auto *empty = new QWidget(m_listHost);
            empty->setObjectName(QStringLiteral("panelEmpty"));
            auto *v = new QVBoxLayout(empty);
            auto *icon = new QLabel(empty);
            notifPicture(icon, QStringLiteral("notifications_none"), 40, NotifInk::secondary);
            icon->setAlignment(Qt::AlignCenter);
            auto *text = new QLabel(m_unreadOnly ? kNoUnread.text() : kNoneYet.text(), empty);
            text->setObjectName(QStringLiteral("panelEmptyText"));
            text->setAlignment(Qt::AlignCenter);
            v->addWidget(icon);
            v->addWidget(text);
            m_list->addWidget(empty);
        }
    }
    // Shown now rather than on the next turn, so that the panel is measured with its rows.
    for (int i = 0; i < m_list->count(); ++i)
        if (QWidget *w = m_list->itemAt(i)->widget())
            w->show();
    m_list->addStretch(1);
    m_list->activate();
    place();
}

NotificationPanelDialog *showNotificationPanel(QWidget *bell)
{
    QWidget *window = bell ? bell->window() : nullptr;
    if (!window)
        return nullptr;
    if (auto *controller = AppServices::find<InAppNotificationController>())
        controller->fetchNotifications();
    QRect bellRect;
    if (bell->isVisible() && bell != window)
        bellRect = QRect(bell->mapTo(window, QPoint(0, 0)), bell->size());
    return new NotificationPanelDialog(bellRect, [] { notifGo(QStringLiteral("/notifications/inbox")); }, window);
}

} // namespace vando::notifications
