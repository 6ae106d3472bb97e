#include "vando_business/features/chat/chat_notification_service.h"

#include "vando_business/core/services/push/firebase_bootstrap.h"
#include "vando_business/features/chat/chat_push.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::chat {

namespace {
int gChatPushBannerShowMs = 5000;
int gChatPushBannerSlideMs = 300;

const Tr3 kChatPushBannerNewNotification{QStringLiteral("New notification"), QStringLiteral("Nouvelle notification"),
                                     QStringLiteral("Arifa mpya")};
const Tr3 kChatPushBannerNewMessage{QStringLiteral("New chat message"), QStringLiteral("Nouveau message de discussion"),
                                QStringLiteral("Ujumbe mpya wa gumzo")};
const Tr3 kChatPushBannerReply{QStringLiteral("Reply"), QString::fromUtf8("Répondre"), QStringLiteral("Jibu")};

QCoro::Task<> chatPushBannerPrepare()
{
    try {
        co_await ChatPush::initialize();
    } catch (...) {
    }
}

} // namespace

// ---- the banner

ChatPushBanner::ChatPushBanner(const QString &title, const QString &content, QWidget *host) : QFrame(host), m_host(host)
{
    setObjectName(QStringLiteral("chatPushBanner"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("#chatPushBanner { background: #075E54; border-radius: 12px; border: 1px solid rgba(0,0,0,40); }"
                                 "#chatPushBannerTitle { color: white; font-weight: bold; background: transparent; }"
                                 "#chatPushBannerContent { color: #D9FDD3; background: transparent; }"
                                 "#chatPushBannerAvatar { background: rgba(95,99,242,200); color: white; border-radius: 18px;"
                                 " font-weight: bold; }"
                                 "#chatPushBannerReply { color: white; background: transparent; border: none; font-weight: bold; }"
                                 "#chatPushBannerClose { color: #D9FDD3; background: transparent; border: none; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);

    auto *avatar = new QLabel(title.isEmpty() ? QStringLiteral("?") : title.left(1).toUpper(), this);
    avatar->setObjectName(QStringLiteral("chatPushBannerAvatar"));
    avatar->setFixedSize(36, 36);
    avatar->setAlignment(Qt::AlignCenter);
    row->addWidget(avatar, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("chatPushBannerTitle"));
    m_content = new QLabel(content, this);
    m_content->setObjectName(QStringLiteral("chatPushBannerContent"));
    m_content->setWordWrap(true);
    // Two lines at most: what does not fit is cut.
    m_content->setMaximumHeight(m_content->fontMetrics().lineSpacing() * 2 + 2);
    m_content->setTextFormat(Qt::PlainText);
    m_title->setTextFormat(Qt::PlainText);
    texts->addWidget(m_title);
    texts->addWidget(m_content);
    row->addLayout(texts, 1);

    auto *reply = new QPushButton(kChatPushBannerReply.text(), this);
    reply->setObjectName(QStringLiteral("chatPushBannerReply"));
    reply->setCursor(Qt::PointingHandCursor);
    connect(reply, &QPushButton::clicked, this, [this] {
        if (onReply)
            onReply();
    });
    row->addWidget(reply, 0, Qt::AlignVCenter);

    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("chatPushBannerClose"));
    close->setText(QString::fromUtf8("✕"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &ChatPushBanner::dismiss);
    row->addWidget(close, 0, Qt::AlignTop);

    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(0.0);
    setGraphicsEffect(m_opacity);
    m_slide = new QPropertyAnimation(this, "pos", this);
    m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
    for (QPropertyAnimation *animation : {m_slide, m_fade}) {
        animation->setDuration(gChatPushBannerSlideMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
    }

    if (m_host)
        m_host->installEventFilter(this);
    place();
    const QPoint rest = pos();
    m_slide->setStartValue(QPoint(rest.x(), rest.y() - height()));
    m_slide->setEndValue(rest);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    show();
    raise();
    m_slide->start();
    m_fade->start();

    m_autoDismiss.setSingleShot(true);
    connect(&m_autoDismiss, &QTimer::timeout, this, &ChatPushBanner::dismiss);
    m_autoDismiss.start(gChatPushBannerShowMs);
}

ChatPushBanner::~ChatPushBanner()
{
    m_autoDismiss.stop();
}

QString ChatPushBanner::title() const
{
    return m_title->text();
}

QString ChatPushBanner::content() const
{
    return m_content->text();
}

void ChatPushBanner::setTimesForTests(int showMs, int slideMs)
{
    gChatPushBannerShowMs = showMs;
    gChatPushBannerSlideMs = slideMs;
}

int ChatPushBanner::restingY() const
{
    return 8;
}

void ChatPushBanner::place()
{
    if (!m_host)
        return;
    const int width = qMax(120, m_host->width() - 32);
    const int height = qMax(64, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
    setGeometry(16, m_slide && m_slide->state() == QAbstractAnimation::Running ? y() : restingY(), width, height);
}

bool ChatPushBanner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize && !m_dismissing)
        place();
    return QFrame::eventFilter(watched, event);
}

void ChatPushBanner::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
        onTap();
}

void ChatPushBanner::dismiss()
{
    if (m_dismissing)
        return;
    m_dismissing = true;
    m_autoDismiss.stop();
    m_slide->stop();
    m_fade->stop();
    m_slide->setStartValue(pos());
    m_slide->setEndValue(QPoint(x(), restingY() - height()));
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(0.0);
    QPointer<ChatPushBanner> self(this);
    connect(m_slide, &QPropertyAnimation::finished, this, [self] {
        if (self && self->onDismiss)
            self->onDismiss();
    });
    m_slide->start();
    m_fade->start();
}

// ---- the service

ChatNotificationService::ChatNotificationService(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("chatNotificationService"));
    chatPushBannerPrepare();
    connect(&FirebaseBootstrap::platform(), &PushPlatform::foregroundMessage, this, &ChatNotificationService::onMessage);
}

ChatNotificationService::~ChatNotificationService()
{
    for (const QPointer<ChatPushBanner> &banner : m_banners)
        delete banner.data();
}

void ChatNotificationService::setShell(Shell shell)
{
    m_shell = std::move(shell);
}

QList<ChatPushBanner *> ChatNotificationService::banners() const
{
    QList<ChatPushBanner *> out;
    for (const QPointer<ChatPushBanner> &banner : m_banners)
        if (banner)
            out.append(banner.data());
    return out;
}

void ChatNotificationService::onMessage(const PushMessage &message)
{
    QWidget *host = m_shell.overlayHost ? m_shell.overlayHost() : nullptr;
    // Without a window the texts follow the platform's language, as notifications do.
    const auto text = [host](const Tr3 &tr) { return host ? tr.text() : ChatPush::text(tr); };
    if (!isChatPush(message.data)) {
        QString title = message.notificationTitle.value_or(json::text(message.data, "title"));
        if (title.isEmpty() && !message.notificationTitle)
            title = text(kChatPushBannerNewNotification);
        const QString body = message.notificationBody.value_or(json::text(message.data, "body"));
        showSnackbar(title, body);
        return;
    }
    if (host && m_shell.currentLocation) {
        const std::optional<QString> location = m_shell.currentLocation();
        // The chat page already has the message over its live connection.
        if (location && location->startsWith(QLatin1String("/chat")))
            return;
    }
    const QString title = message.notificationTitle.value_or(text(kChatPushBannerNewMessage));
    const QString content = message.notificationBody.value_or(json::text(message.data, "content"));
    showBanner(json::text(message.data, "conversation_id"), content, title);
}

void ChatNotificationService::showBanner(const QString &conversationId, const QString &content, const QString &title)
{
    QWidget *host = m_shell.overlayHost ? m_shell.overlayHost() : nullptr;
    if (!host)
        return;
    auto *banner = new ChatPushBanner(title, content, host);
    m_banners.append(banner);
    m_shown.append(title);
    QPointer<ChatPushBanner> guard(banner);
    const auto remove = [this, guard] {
        m_banners.removeAll(guard);
        if (guard)
            guard->deleteLater();
    };
    const auto open = [this, remove, conversationId] {
        remove();
        if (m_shell.go && m_shell.overlayHost && m_shell.overlayHost()) {
            Json data = Json::object();
            data["conversation_id"] = conversationId;
            m_shell.go(chatPushRoute(data));
        }
    };
    banner->onTap = open;
    banner->onReply = open;
    banner->onDismiss = remove;
}

void ChatNotificationService::showSnackbar(const QString &title, const QString &body)
{
    QWidget *host = m_shell.overlayHost ? m_shell.overlayHost() : nullptr;
    VandoSnackHost *snacks = host ? VandoSnackHost::of(host) : VandoSnackHost::appHost();
    if (!snacks)
        return;
    m_shown.append(title);
    SnackBarSpec spec;
    spec.tone = SnackTone::info;
    spec.title = title;
    spec.message = body;
    spec.durationMs = 5000;
    snacks->enqueue(spec);
}

} // namespace vando::chat
