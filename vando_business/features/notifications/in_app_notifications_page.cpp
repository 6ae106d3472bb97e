#include "vando_ui/src/theme/vando_theme.h"
#include "vando_business/features/notifications/in_app_notifications_page.h"

#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/in_app_notification_navigation.h"
#include "vando_business/features/notifications/in_app_notification_panel.h"
#include "vando_business/features/notifications/notifications_common.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_l10n/src/vando_localizations.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vando::notifications {

namespace {

const Tr3 kInboxTitle{"Notifications", "Notifications", "Arifa"};
const Tr3 kInboxSubtitle{"In-app alerts for machines, production deadlines, and QC failures.",
                         "Alertes internes pour les machines, les échéances de production et les échecs QC.",
                         "Tahadhari za ndani kwa mashine, tarehe za uzalishaji na kasoro za QC."};
const Tr3 kAll{"All", "Tout", "Zote"};
const Tr3 kUnread{"Unread", "Non lu", "Haijasomwa"};
const Tr3 kRefresh{"Refresh", "Actualiser", "Onyesha upya"};
const Tr3 kMarkAll{"Mark all read", "Tout marquer comme lu", "Tia alama zote zimesomwa"};
const Tr3 kWrong{"Something went wrong. Please try again.", "Une erreur s’est produite. Veuillez réessayer.",
                 "Kuna hitilafu. Tafadhali jaribu tena."};
const Tr3 kRetryText{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 kNoUnreadText{"No unread notifications", "Aucune notification non lue", "Hakuna arifa ambazo hazijasomwa"};
const Tr3 kNoneYetText{"No notifications yet", "Aucune notification pour le moment", "Bado hakuna arifa"};
const Tr3 kLoadMore{"Load More", "Charger plus", "Pakia Zaidi"};
const Tr3 kLoadingMore{"Loading…", "Chargement…", "Inapakia…"};

const Tr3 kMfgTitle{"Manufacturing Notifications", "Notifications de fabrication", "Arifa za Uzalishaji"};
const Tr3 kMfgMarkAll{"Mark all read", "Tout marquer comme lu", "Weka zote zimesomwa"};
const Tr3 kUnreadOnly{"Unread only", "Non lus seulement", "Ambazo hazijasomwa tu"};
const Tr3 kMfgCrumb{"Manufacturing", "Fabrication", "Uzalishaji"};
const Tr3 kMfgCrumbNotif{"Notifications", "Notifications", "Arifa"};
const Tr3 kMfgEmptyUnread{"No unread manufacturing notifications.", "Aucune notification de fabrication non lue.",
                          "Hakuna arifa za uzalishaji ambazo hazijasomwa."};
const Tr3 kMfgEmpty{"No manufacturing notifications yet.", "Aucune notification de fabrication pour le moment.",
                    "Bado hakuna arifa za uzalishaji."};
const Tr3 kMfgAlert{"Manufacturing alert", "Alerte de fabrication", "Tahadhari ya uzalishaji"};
const Tr3 kMfgDelete{"Delete", "Supprimer", "Futa"};

void inboxChipStyle(QPushButton *chip, bool selected)
{
    chip->setCheckable(true);
    chip->setChecked(selected);
    const VandoPalette &p = VandoTheme::current().palette;
    chip->setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; color: %2; font-weight: 600;"
                                                  " border: 1px solid %3; border-radius: 14px; padding: 4px 14px; }")
                                       .arg(notifCss(p.chipBackground), notifCss(VandoTheme::readableOn(p.primary, p.chipBackground)),
                                            notifCss(p.primary))
                                 : QStringLiteral("QPushButton { background: %1; color: %2; font-weight: 400;"
                                                  " border: 1px solid %3; border-radius: 14px; padding: 4px 14px; }")
                                       .arg(notifCss(p.card), notifCss(p.textSecondary), notifCss(p.border)));
}

void clearInboxLayout(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

QWidget *inboxEmptyView(const QString &text, QWidget *parent, const QString &name)
{
    auto *empty = new QWidget(parent);
    empty->setObjectName(name);
    auto *v = new QVBoxLayout(empty);
    v->setContentsMargins(0, 40, 0, 40);
    auto *icon = new QLabel(empty);
    notifPicture(icon, QStringLiteral("notifications_none"), 48, NotifInk::secondary);
    icon->setAlignment(Qt::AlignCenter);
    auto *label = new QLabel(text, empty);
    label->setObjectName(name + QStringLiteral("Text"));
    label->setAlignment(Qt::AlignCenter);
    notifHint(label);
    v->addWidget(icon);
    v->addWidget(label);
    return empty;
}

// A manufacturing row: tap marks read and opens the record; "Delete" from the context menu
// (standing in for the swipe) removes it once the server agreed.
class MfgRow : public QFrame {
public:
    // Narrower than this, the age moves under the title so that a long title keeps the line.
    static constexpr int kWideFrom = 420;

    MfgRow(const InAppNotification &n, QWidget *parent) : QFrame(parent), m_n(n) {}
    std::function<void()> onTap;
    std::function<void()> onDelete;
    QBoxLayout *titleLine = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        if (titleLine)
            titleLine->setDirection(width() >= kWideFrom ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            QTimer::singleShot(0, this, onTap);
        QFrame::mouseReleaseEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu menu(this);
        QAction *del = menu.addAction(kMfgDelete.text());
        if (menu.exec(event->globalPos()) == del && onDelete)
            onDelete();
    }

private:
    InAppNotification m_n;
};

QCoro::Task<> mfgOpen(InAppNotification n)
{
    auto *controller = AppServices::find<InAppNotificationController>();
    if (!controller)
        co_return;
    if (!n.isRead)
        co_await controller->markAsRead(n.id);
    // The navigation happens whether the marking succeeded or not.
    if (const auto route = inAppNotificationRoute(n))
        notifGo(*route);
}

QCoro::Task<> mfgMarkAllThenReload(bool unreadOnly)
{
    auto *controller = AppServices::find<InAppNotificationController>();
    if (!controller)
        co_return;
    QPointer<InAppNotificationController> guard(controller);
    co_await controller->markAllRead();
    if (guard)
        co_await guard->fetchNotifications(false, unreadOnly);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Inbox

InAppNotificationsPage::InAppNotificationsPage(QWidget *parent)
    : QWidget(parent), m_controller(AppServices::find<InAppNotificationController>())
{
    setObjectName(QStringLiteral("inAppNotificationsPage"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 16, 24, 24);
    col->setSpacing(12);
    m_header = new VandoPageHeader({.title = kInboxTitle.text(), .subtitle = kInboxSubtitle.text()}, this);
    col->addWidget(m_header);

    auto *controls = new QHBoxLayout;
    m_all = new QPushButton(this);
    m_all->setObjectName(QStringLiteral("inboxChipAll"));
    m_unread = new QPushButton(this);
    m_unread->setObjectName(QStringLiteral("inboxChipUnread"));
    m_refresh = new QPushButton(this);
    m_refresh->setObjectName(QStringLiteral("inboxRefresh"));
    notifIcon(m_refresh, QStringLiteral("refresh"), 18, NotifInk::onPrimary);
    m_markAll = new QPushButton(this);
    m_markAll->setObjectName(QStringLiteral("inboxMarkAll"));
    notifIcon(m_markAll, QStringLiteral("done_all"), 18, NotifInk::onPrimary);
    controls->addWidget(m_all);
    controls->addWidget(m_unread);
    controls->addStretch(1);
    controls->addWidget(m_refresh);
    controls->addWidget(m_markAll);
    col->addLayout(controls);
    connect(m_all, &QPushButton::clicked, this, [this] {
        m_unreadOnly = false;
        render();
    });
    connect(m_unread, &QPushButton::clicked, this, [this] {
        m_unreadOnly = true;
        render();
    });
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->fetchNotifications();
    });
    connect(m_markAll, &QPushButton::clicked, this, &InAppNotificationsPage::markAllReadFromPage);

    m_banner = new QFrame(this);
    m_banner->setObjectName(QStringLiteral("inboxErrorBanner"));
    notifStyle(m_banner, [](const VandoPalette &) -> QString { return QStringLiteral("QFrame#inboxErrorBanner { %1 }").arg(notifBoxCss(kNotifRed)); });
    auto *bannerRow = new QHBoxLayout(m_banner);
    m_bannerText = new QLabel(m_banner);
    notifStyle(m_bannerText, [](const VandoPalette &) -> QString { return QStringLiteral("color: %1;").arg(notifCss(VandoTheme::chipColors(kNotifRed).text)); });
    m_retry = new QPushButton(m_banner);
    m_retry->setObjectName(QStringLiteral("inboxRetry"));
    bannerRow->addWidget(m_bannerText, 1);
    bannerRow->addWidget(m_retry);
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->fetchNotifications();
    });
    col->addWidget(m_banner);

    m_listHost = new QWidget(this);
    m_listHost->setObjectName(QStringLiteral("inboxList"));
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    col->addWidget(m_listHost);
    m_loadMore = new QPushButton(this);
    m_loadMore->setObjectName(QStringLiteral("inboxLoadMore"));
    connect(m_loadMore, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->fetchNotifications(true);
    });
    col->addWidget(m_loadMore, 0, Qt::AlignHCenter);
    col->addStretch(1);

    if (m_controller) {
        connect(m_controller, &InAppNotificationController::changed, this, &InAppNotificationsPage::scheduleRender);
        connect(m_controller, &InAppNotificationController::unreadCountChanged, this,
                &InAppNotificationsPage::scheduleRender);
    }
    render();
    VandoTheme::onChange(this, [this] { scheduleRender(); });
}

void InAppNotificationsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // After the first frame, and only while the page is still there.
    QTimer::singleShot(0, this, [this] {
        if (m_controller)
            m_controller->fetchNotifications();
    });
}

void InAppNotificationsPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        render();
    QWidget::changeEvent(event);
}

void InAppNotificationsPage::scheduleRender()
{
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_renderQueued = false;
        render();
    });
}

void InAppNotificationsPage::markAllReadFromPage()
{
    if (m_markingAll || !m_controller)
        return;
    m_markingAll = true;
    render();
    QPointer<InAppNotificationsPage> self(this);
    QCoro::connect(m_controller->markAllRead(), this, [self](bool) {
        if (!self)
            return;
        self->m_markingAll = false;
        self->render();
    });
}

void InAppNotificationsPage::render()
{
    m_header->setTitle(kInboxTitle.text());
    m_header->setSubtitle(kInboxSubtitle.text());
    m_all->setText(kAll.text());
    m_unread->setText(kUnread.text());
    inboxChipStyle(m_all, !m_unreadOnly);
    inboxChipStyle(m_unread, m_unreadOnly);
    m_refresh->setText(kRefresh.text());
    m_markAll->setText(kMarkAll.text());
    m_bannerText->setText(kWrong.text());
    m_retry->setText(kRetryText.text());

    const bool loading = m_controller && m_controller->isLoading();
    const QString error = m_controller ? m_controller->errorText() : QString();
    const int unread = m_controller ? m_controller->unreadCount() : 0;
    m_refresh->setEnabled(!loading);
    m_markAll->setEnabled(!m_markingAll && unread != 0);
    m_banner->setVisible(!error.isEmpty());
    m_retry->setEnabled(!loading);

    clearInboxLayout(m_list);
    QList<InAppNotification> visible;
    if (m_controller)
        for (const InAppNotification &n : m_controller->notifications())
            if (!m_unreadOnly || !n.isRead)
                visible.append(n);
    if (loading && visible.isEmpty()) {
        auto *spinner = new VandoSpinner(36, 4, m_listHost);
        spinner->setObjectName(QStringLiteral("inboxSpinner"));
        m_list->addWidget(spinner, 0, Qt::AlignCenter);
    } else if (!visible.isEmpty() || !error.isEmpty()) {
        for (const InAppNotification &n : visible) {
            auto *card = new QFrame(m_listHost);
            card->setObjectName(QStringLiteral("inboxCard"));
            notifCard(card);
            auto *v = new QVBoxLayout(card);
            v->setContentsMargins(0, 0, 0, 0);
            v->addWidget(new InAppNotificationTile(n, false, card));
            m_list->addWidget(card);
        }
    } else {
        m_list->addWidget(inboxEmptyView(m_unreadOnly ? kNoUnreadText.text() : kNoneYetText.text(), m_listHost,
                                         QStringLiteral("inboxEmpty")));
    }
    const bool more = m_controller && m_controller->moreAvailable();
    m_loadMore->setVisible(more);
    m_loadMore->setText(loading ? kLoadingMore.text() : kLoadMore.text());
    m_loadMore->setEnabled(!loading);
}

// ---------------------------------------------------------------------------------------------
// Manufacturing

ManufacturingInAppNotificationsPage::ManufacturingInAppNotificationsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("manufacturingNotificationsPage"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 16, 24, 24);
    col->setSpacing(12);
    m_refresh = new QPushButton(this);
    m_refresh->setObjectName(QStringLiteral("mfgRefresh"));
    notifIcon(m_refresh, QStringLiteral("refresh"), 18, NotifInk::onPrimary);
    m_markAll = new QPushButton(this);
    m_markAll->setObjectName(QStringLiteral("mfgMarkAll"));
    notifIcon(m_markAll, QStringLiteral("done_all"), 18, NotifInk::onPrimary);
    m_header = new VandoPageHeader({.title = kMfgTitle.text(),
                                    .subtitle = kInboxSubtitle.text(),
                                    .actions = {m_refresh, m_markAll},
                                    .breadcrumbs = QStringList{kMfgCrumb.text(), kMfgCrumbNotif.text()}},
                                   this);
    col->addWidget(m_header);
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        if (auto *c = AppServices::find<InAppNotificationController>())
            c->fetchNotifications(false, m_unreadOnly);
    });
    connect(m_markAll, &QPushButton::clicked, this, [this] { mfgMarkAllThenReload(m_unreadOnly); });

    auto *chips = new QHBoxLayout;
    m_all = new QPushButton(this);
    m_all->setObjectName(QStringLiteral("mfgChipAll"));
    m_unread = new QPushButton(this);
    m_unread->setObjectName(QStringLiteral("mfgChipUnread"));
    chips->addWidget(m_all);
    chips->addWidget(m_unread);
    chips->addStretch(1);
    col->addLayout(chips);
    connect(m_all, &QPushButton::clicked, this, [this] {
        m_unreadOnly = false;
        render();
    });
    connect(m_unread, &QPushButton::clicked, this, [this] {
        m_unreadOnly = true;
        render();
    });
    m_bodyHost = new QWidget(this);
    m_bodyHost->setObjectName(QStringLiteral("mfgBody"));
    m_body = new QVBoxLayout(m_bodyHost);
    m_body->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_bodyHost);
    col->addStretch(1);

    if (auto *c = AppServices::find<InAppNotificationController>()) {
        connect(c, &InAppNotificationController::changed, this, &ManufacturingInAppNotificationsPage::scheduleRender);
        connect(c, &InAppNotificationController::unreadCountChanged, this,
                &ManufacturingInAppNotificationsPage::scheduleRender);
        c->fetchNotifications();
    }
    render();
    VandoTheme::onChange(this, [this] { scheduleRender(); });
}

bool ManufacturingInAppNotificationsPage::isManufacturingNotification(const InAppNotification &n)
{
    if (n.category.toLower() == QLatin1String("manufacturing"))
        return true;
    const QString type = n.type.toLower();
    for (const char *prefix : {"machine_", "prod_", "qc_", "manufacturing_"})
        if (type.startsWith(QLatin1String(prefix)))
            return true;
    const QString text = (n.title + QLatin1Char(' ') + n.message + QLatin1Char(' ') + n.category + QLatin1Char(' ') + n.type).toLower();
    for (const char *word : {"manufacturing", "machine", "production order", "production deadline", "quality check", "qc ",
                             "maintenance"})
        if (text.contains(QLatin1String(word)))
            return true;
    return false;
}

QColor ManufacturingInAppNotificationsPage::dotColor(const InAppNotification &n)
{
    if (n.isRead)
        return {};
    const QString type = n.type.toLower();
    const QString message = n.message.toLower();
    if (type.startsWith(QLatin1String("qc_")) || message.contains(QLatin1String("failed")))
        return QColor(0xFF, 0x4D, 0x4F);
    if (type.startsWith(QLatin1String("machine_")) || message.contains(QLatin1String("maintenance")))
        return QColor(0xFF, 0xCD, 0x3C);
    if (type.startsWith(QLatin1String("prod_")))
        return QColor(0x5F, 0x63, 0xF2);
    return QColor(0x2F, 0xC6, 0xF6);
}

QString ManufacturingInAppNotificationsPage::timeAgo(const QString &createdAt, const QDateTime &now)
{
    const auto created = DateValue::parseIso(createdAt);
    if (!created)
        return {};
    if (created->toLocalTime().secsTo(now) >= 7 * 86400)
        return formatDateTime(DateValue(created->toLocalTime()));
    return inAppTimeAgo(createdAt, now, VandoLocalizations::current());
}

void ManufacturingInAppNotificationsPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        render();
    QWidget::changeEvent(event);
}

void ManufacturingInAppNotificationsPage::scheduleRender()
{
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_renderQueued = false;
        render();
    });
}

QList<InAppNotification> ManufacturingInAppNotificationsPage::filteredItems() const
{
    QList<InAppNotification> items;
    if (auto *c = AppServices::find<InAppNotificationController>())
        for (const InAppNotification &n : c->notifications())
            if (isManufacturingNotification(n) && (!m_unreadOnly || !n.isRead))
                items.append(n);
    return items;
}

QWidget *ManufacturingInAppNotificationsPage::buildRow(const InAppNotification &n, QWidget *parent)
{
    auto *row = new MfgRow(n, parent);
    row->setObjectName(QStringLiteral("mfgRow_") + n.id);
    row->setAttribute(Qt::WA_StyledBackground, true);
    row->setCursor(Qt::PointingHandCursor);
    if (!n.isRead)
        notifStyle(row, [row](const VandoPalette &) -> QString { return QStringLiteral("QFrame#%1 { background: %2; }").arg(row->objectName(), notifCss(notifUnreadFill())); });
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(12, 10, 12, 10);
    auto *dot = new QLabel(row);
    dot->setObjectName(QStringLiteral("mfgDot"));
    dot->setFixedSize(10, 10);
    const QColor color = dotColor(n);
    dot->setStyleSheet(color.isValid() ? QStringLiteral("background: %1; border-radius: 5px;").arg(color.name())
                                       : QStringLiteral("background: transparent;"));
    h->addWidget(dot, 0, Qt::AlignTop);
    auto *v = new QVBoxLayout;
    auto *top = new QBoxLayout(QBoxLayout::LeftToRight);
    row->titleLine = top;
    auto *title = new QLabel(n.title.isEmpty() ? kMfgAlert.text() : n.title, row);
    title->setObjectName(QStringLiteral("mfgTitle"));
    title->setWordWrap(true);
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setWeight(n.isRead ? QFont::Medium : QFont::Bold);
    title->setFont(f);
    auto *age = new QLabel(timeAgo(n.createdAt, QDateTime::currentDateTime()), row);
    age->setObjectName(QStringLiteral("mfgAge"));
    notifHint(age, QStringLiteral("font-size: 11px;"));
    top->addWidget(title, 1);
    top->addWidget(age, 0, Qt::AlignLeft | Qt::AlignTop);
    v->addLayout(top);
    auto *message = new QLabel(n.message, row);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    v->addWidget(message);
    if (const auto cue = inAppNotificationCueLabel(n)) {
        auto *pill = new QLabel(*cue, row);
        pill->setObjectName(QStringLiteral("mfgCue"));
        notifStyle(pill, [](const VandoPalette &) -> QString {
            return notifChipCss(QColor(0x16, 0x77, 0xff)) + QStringLiteral(" border-radius: 9px; padding: 1px 8px; font-size: 11px;");
        });
        v->addWidget(pill, 0, Qt::AlignLeft);
    }
    h->addLayout(v, 1);
    if (inAppNotificationRoute(n)) {
        auto *open = new QLabel(row);
        open->setObjectName(QStringLiteral("mfgOpen"));
        notifPicture(open, QStringLiteral("open_in_new"), 16, NotifInk::secondary);
        h->addWidget(open, 0, Qt::AlignTop);
    }
    row->onTap = [n] { mfgOpen(n); };
    // The row stays until the server agreed to the delete; the controller's list drives it.
    row->onDelete = [id = n.id] {
        if (auto *c = AppServices::find<InAppNotificationController>())
            c->deleteNotification(id);
    };
    return row;
}

void ManufacturingInAppNotificationsPage::render()
{
    auto *c = AppServices::find<InAppNotificationController>();
    m_header->setTitle(kMfgTitle.text());
    m_header->setSubtitle(kInboxSubtitle.text());
    m_refresh->setText(kRefresh.text());
    m_markAll->setText(kMfgMarkAll.text());
    m_markAll->setVisible(c && c->unreadCount() >= 1);
    m_all->setText(kAll.text());
    m_unread->setText(kUnreadOnly.text());
    inboxChipStyle(m_all, !m_unreadOnly);
    inboxChipStyle(m_unread, m_unreadOnly);

    clearInboxLayout(m_body);
    if (c && c->isLoading()) {
        auto *spinner = new VandoSpinner(36, 4, m_bodyHost);
        spinner->setObjectName(QStringLiteral("mfgSpinner"));
        m_body->addWidget(spinner, 0, Qt::AlignCenter);
        return;
    }
    auto *box = new QFrame(m_bodyHost);
    box->setObjectName(QStringLiteral("mfgBox"));
    notifCard(box);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    const QList<InAppNotification> items = filteredItems();
    if (items.isEmpty()) {
        v->addWidget(inboxEmptyView(m_unreadOnly ? kMfgEmptyUnread.text() : kMfgEmpty.text(), box,
                                    QStringLiteral("mfgEmpty")));
    } else {
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0) {
                auto *line = new QFrame(box);
                line->setFrameShape(QFrame::HLine);
                notifStyle(line, [](const VandoPalette &p) -> QString { return QStringLiteral("color: %1;").arg(notifCss(p.border)); });
                v->addWidget(line);
            }
            v->addWidget(buildRow(items[i], box));
        }
    }
    m_body->addWidget(box);
}

} // namespace vando::notifications
