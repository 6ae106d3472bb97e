#include "vando_ui/src/kit/vando_snack.h"

#include "vando_core/src/api/api_response.h"

#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace vando {

namespace {

constexpr int snackSideMargin = 15;
constexpr int snackBottomMargin = 10;
constexpr int snackMaxWidth = 720;

QPointer<VandoSnackHost> &appHostPointer()
{
    static QPointer<VandoSnackHost> host;
    return host;
}

const QString snackHostName = QStringLiteral("vandoSnackHost");

} // namespace

// ---- tones and message picking ----

SnackToneStyle VandoSnack::styleFor(SnackTone tone)
{
    return styleFor(tone, VandoTheme::current());
}

SnackToneStyle VandoSnack::styleFor(SnackTone tone, const VandoThemeData &theme)
{
    const VandoPalette &p = theme.palette;
    switch (tone) {
    case SnackTone::success:
        return {QColor::fromRgba(0xFF1B8B4B), Qt::white, QStringLiteral("check_circle_outline"), 3000};
    case SnackTone::info:
        return {p.primary, p.onPrimary, QStringLiteral("info_outline"), 3000};
    case SnackTone::warning:
        return {QColor::fromRgba(0xFFB7791F), Qt::white, QStringLiteral("warning_amber"), 5000};
    case SnackTone::error:
        return {p.error, p.onError, QStringLiteral("error_outline"), 5000};
    }
    return {};
}

SnackTone VandoSnack::toneForStatus(int status)
{
    if (status >= 200 && status <= 299)
        return SnackTone::success;
    if (status >= 400 && status <= 499)
        return SnackTone::warning;
    return SnackTone::error;
}

QString VandoSnack::pickMessage(const QString &message, const QString &fallback)
{
    const QString trimmed = message.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("Unknown error"))
        return fallback;
    return trimmed;
}

QString VandoSnack::textForStatus(int status, const QString &message, const QString &fallback)
{
    if (toneForStatus(status) == SnackTone::success)
        return message;
    return pickMessage(message, fallback);
}

void VandoSnack::forResponse(QWidget *view, const ApiResponse &response, const QString &fallback)
{
    forStatus(view, response.statusCode(), response.message(), fallback);
}

void VandoSnack::forStatus(QWidget *view, int status, const QString &message,
                           const QString &fallback)
{
    show(view, toneForStatus(status), textForStatus(status, message, fallback));
}

void VandoSnack::success(QWidget *view, const QString &message)
{
    show(view, SnackTone::success, message);
}

void VandoSnack::info(QWidget *view, const QString &message)
{
    show(view, SnackTone::info, message);
}

void VandoSnack::error(QWidget *view, const QString &message)
{
    show(view, SnackTone::error, message);
}

void VandoSnack::show(QWidget *view, SnackTone tone, const QString &message)
{
    VandoSnackHost *host = view ? VandoSnackHost::of(view) : VandoSnackHost::appHost();
    if (host)
        host->showMessage(tone, message);
}

// ---- the bar ----

VandoSnackBar::VandoSnackBar(SnackTone tone, const QString &message, QWidget *parent)
    : QFrame(parent)
    , m_tone(tone)
    , m_style(VandoSnack::styleFor(tone))
{
    build(message, {});
}

VandoSnackBar::VandoSnackBar(const SnackBarSpec &spec, QWidget *parent)
    : QFrame(parent)
    , m_tone(spec.tone)
    , m_style(VandoSnack::styleFor(spec.tone))
{
    if (spec.background)
        m_style.background = *spec.background;
    if (spec.foreground)
        m_style.foreground = *spec.foreground;
    if (spec.icon)
        m_style.icon = *spec.icon;
    if (spec.durationMs != 0)
        m_style.durationMs = spec.durationMs;
    build(spec.message, spec.onAction ? spec.actionLabel : QString(), spec.title);
}

void VandoSnackBar::build(const QString &message, const QString &actionLabel, const QString &title)
{
    setObjectName(QStringLiteral("vandoSnackBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QFrame#vandoSnackBar { background-color: %1; border-radius: 4px; }"
                                 " QLabel { color: %2; font-size: 13px; background: transparent; }"
                                 " QPushButton { color: %2; background: transparent; border: none;"
                                 " font-weight: 600; padding: 0 4px; }")
                      .arg(m_style.background.name(QColor::HexArgb), m_style.foreground.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    // An empty icon name makes a plain bar: text only.
    if (!m_style.icon.isEmpty()) {
        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("vandoSnackIcon"));
        icon->setPixmap(VandoIcons::pixmap(m_style.icon, 20, m_style.foreground, devicePixelRatioF()));
        icon->setFixedSize(20, 20);
        row->addWidget(icon, 0, Qt::AlignVCenter);
    }
    m_message = new QLabel(message, this);
    m_message->setObjectName(QStringLiteral("vandoSnackMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    if (title.isEmpty()) {
        row->addWidget(m_message, 1);
    } else {
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_title = new QLabel(title, this);
        m_title->setObjectName(QStringLiteral("vandoSnackTitle"));
        m_title->setTextFormat(Qt::PlainText);
        m_title->setWordWrap(true);
        m_title->setStyleSheet(QStringLiteral("font-weight: bold;"));
        texts->addWidget(m_title);
        texts->addWidget(m_message);
        m_message->setVisible(!message.isEmpty());
        row->addLayout(texts, 1);
    }
    if (!actionLabel.isEmpty()) {
        m_action = new QPushButton(actionLabel, this);
        m_action->setObjectName(QStringLiteral("vandoSnackAction"));
        m_action->setCursor(Qt::PointingHandCursor);
        connect(m_action, &QPushButton::clicked, this, &VandoSnackBar::actionTriggered);
        row->addWidget(m_action, 0, Qt::AlignVCenter);
    }
}

QString VandoSnackBar::message() const
{
    return m_message->text();
}

QString VandoSnackBar::title() const
{
    return m_title ? m_title->text() : QString();
}

// ---- the host ----

VandoSnackHost::VandoSnackHost(QWidget *window)
    : QWidget(window)
{
    setObjectName(snackHostName);
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &VandoSnackHost::dismiss);
    window->installEventFilter(this);
    hide();
}

VandoSnackHost *VandoSnackHost::install(QWidget *window)
{
    auto *host = window->findChild<VandoSnackHost *>(snackHostName, Qt::FindDirectChildrenOnly);
    if (!host)
        host = new VandoSnackHost(window);
    appHostPointer() = host;
    return host;
}

VandoSnackHost *VandoSnackHost::installLocal(QWidget *window)
{
    auto *host = window->findChild<VandoSnackHost *>(snackHostName, Qt::FindDirectChildrenOnly);
    return host ? host : new VandoSnackHost(window);
}

VandoSnackHost *VandoSnackHost::of(QWidget *view)
{
    for (QWidget *w = view; w; w = w->parentWidget()) {
        if (auto *host = w->findChild<VandoSnackHost *>(snackHostName, Qt::FindDirectChildrenOnly))
            return host;
    }
    return nullptr;
}

VandoSnackHost *VandoSnackHost::appHost()
{
    return appHostPointer();
}

void VandoSnackHost::showMessage(SnackTone tone, const QString &message)
{
    showMessage(tone, message, -1);
}

void VandoSnackHost::showMessage(SnackTone tone, const QString &message, int durationMs)
{
    // The newest message replaces the one showing instead of queueing behind it.
    SnackBarSpec spec;
    spec.tone = tone;
    spec.message = message;
    spec.durationMs = durationMs > 0 ? durationMs : 0;
    showBar(spec);
}

void VandoSnackHost::showBar(const SnackBarSpec &spec)
{
    m_queue.clear();
    present(new VandoSnackBar(spec, this), spec.durationMs, spec.onAction);
}

void VandoSnackHost::enqueue(const SnackBarSpec &spec)
{
    if (m_current) {
        m_queue.enqueue(spec);
        return;
    }
    present(new VandoSnackBar(spec, this), spec.durationMs, spec.onAction);
}

void VandoSnackHost::present(VandoSnackBar *bar, int durationMs, std::function<void()> onAction)
{
    removeCurrent();
    m_current = bar;
    if (onAction) {
        connect(bar, &VandoSnackBar::actionTriggered, this, [this, onAction] {
            // The bar goes first: the action may navigate away or show another bar.
            dismiss();
            onAction();
        });
    }
    if (durationMs == -1)
        m_timer.stop();
    else
        m_timer.start(m_current->toneStyle().durationMs);
    place();
    m_current->show();
    show();
    raise();
}

void VandoSnackHost::removeCurrent()
{
    if (!m_current)
        return;
    // A bar with a button may be inside that button's click handler: it goes once the event
    // loop is back. A bar without one is never inside its own handler and goes at once.
    if (m_current->actionButton()) {
        m_current->hide();
        m_current->deleteLater();
        m_current = nullptr;
    } else {
        delete m_current;
    }
}

void VandoSnackHost::dismiss()
{
    m_timer.stop();
    removeCurrent();
    if (!m_queue.isEmpty()) {
        showNextQueued();
        return;
    }
    hide();
}

void VandoSnackHost::showNextQueued()
{
    const SnackBarSpec spec = m_queue.dequeue();
    present(new VandoSnackBar(spec, this), spec.durationMs, spec.onAction);
}

int VandoSnackHost::remainingMs() const
{
    return m_current ? m_timer.remainingTime() : -1;
}

void VandoSnackHost::place()
{
    QWidget *window = parentWidget();
    if (!window || !m_current)
        return;
    const int width = qMin(snackMaxWidth, qMax(0, window->width() - 2 * snackSideMargin));
    const int height = m_current->heightForWidth(width) > 0 ? m_current->heightForWidth(width)
                                                             : m_current->sizeHint().height();
    const int x = (window->width() - width) / 2;
    const int y = window->height() - snackBottomMargin - height;
    setGeometry(x, y, width, height);
    m_current->setGeometry(0, 0, width, height);
}

bool VandoSnackHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace vando
