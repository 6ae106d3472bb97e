#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/settings/settings_kit.h"

#include "vando_business/core/router/app_router.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::settings {

namespace {
std::function<void(const QString &)> &settingsNavigationSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

} // namespace

void settingsGo(const QString &location)
{
    if (settingsNavigationSink()) {
        settingsNavigationSink()(location);
        return;
    }
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(location);
}

void setSettingsNavigationSink(std::function<void(const QString &)> sink)
{
    settingsNavigationSink() = std::move(sink);
}

void TextBinder::label(QLabel *label, Tr3 text)
{
    custom(label, [label, text] { label->setText(text.text()); });
}

void TextBinder::button(QAbstractButton *button, Tr3 text)
{
    custom(button, [button, text] { button->setText(text.text()); });
}

void TextBinder::tooltip(QWidget *widget, Tr3 text)
{
    custom(widget, [widget, text] { widget->setToolTip(text.text()); });
}

void TextBinder::placeholder(QLineEdit *edit, Tr3 text)
{
    custom(edit, [edit, text] { edit->setPlaceholderText(text.text()); });
}

void TextBinder::custom(QObject *owner, std::function<void()> apply)
{
    apply();
    m_bindings.append({QPointer<QObject>(owner), std::move(apply)});
}

void TextBinder::apply()
{
    for (const Binding &binding : std::as_const(m_bindings))
        if (binding.owner)
            binding.apply();
}

StatusBox::StatusBox(QWidget *parent) : QLabel(parent)
{
    // Outcomes carry the server's own words: shown as written, never read as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setContentsMargins(12, 10, 12, 10);
    hide();
    VandoTheme::follow(this, [this] { restyle(); });
}

void StatusBox::restyle()
{
    const VandoTheme::ChipColors colours = VandoTheme::chipColors(m_error ? palette::red700 : palette::green700);
    setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:8px;").arg(colours.fill.name(QColor::HexArgb), colours.text.name()));
}

void StatusBox::showMessage(const std::optional<QString> &message, bool isError)
{
    m_error = isError;
    if (!message) {
        clear();
        hide();
        return;
    }
    setText(*message);
    restyle();
    show();
}

QVBoxLayout *makeScrollColumn(QWidget *page, int margin)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(12);
    return column;
}

QCoro::Task<std::optional<ApiResponse>> settingsGet(QString path, QueryParams query)
{
    std::optional<ApiResponse> response;
    try {
        response = co_await ApiClient::instance().get(path, query);
    } catch (...) {
    }
    co_return response;
}

int availableWidth(const QWidget *widget)
{
    for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(p);
        if (!area || !area->widget())
            continue;
        const int overflow = std::max(0, area->widget()->width() - area->viewport()->width());
        return widget->width() - overflow;
    }
    return widget->width();
}

BreakpointRow::BreakpointRow(Config config, QWidget *lead, QWidget *trail, QWidget *parent)
    : QFrame(parent), m_config(std::move(config)), m_lead(lead), m_trail(trail)
{
    setObjectName(QStringLiteral("breakpointRow"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(m_config.spacing);
    m_lead->setParent(this);
    m_trail->setParent(this);
    arrange();
}

void BreakpointRow::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    arrange();
}

void BreakpointRow::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    watchViewport();
    arrange();
}

void BreakpointRow::watchViewport()
{
    if (m_viewport)
        return;
    for (QWidget *p = parentWidget(); p; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(p)) {
            m_viewport = area->viewport();
            m_viewport->installEventFilter(this);
            return;
        }
    }
}

bool BreakpointRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        arrange();
    return QFrame::eventFilter(watched, event);
}

void BreakpointRow::arrange()
{
    const int width = m_config.measure ? m_config.measure() : availableWidth(this);
    const bool side = m_config.inclusive ? width >= m_config.breakpoint : width > m_config.breakpoint;
    if (m_placed && side == m_sideBySide)
        return;
    m_sideBySide = side;
    m_placed = true;
    place();
}

void BreakpointRow::place()
{
    auto *grid = static_cast<QGridLayout *>(layout());
    grid->removeWidget(m_lead);
    grid->removeWidget(m_trail);
    for (int i = 0; i < 2; ++i) {
        grid->setColumnStretch(i, 0);
        grid->setRowStretch(i, 0);
    }
    if (m_sideBySide) {
        if (m_config.leadWidth > 0)
            m_lead->setFixedWidth(m_config.leadWidth);
        grid->addWidget(m_lead, 0, 0);
        grid->addWidget(m_trail, 0, 1, m_config.trailStretch > 0 ? Qt::Alignment() : Qt::AlignTop);
        grid->setColumnStretch(0, m_config.leadStretch);
        grid->setColumnStretch(1, m_config.trailStretch);
    } else {
        if (m_config.leadWidth > 0) {
            m_lead->setMinimumWidth(0);
            m_lead->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        grid->addWidget(m_lead, 0, 0);
        grid->addWidget(m_trail, 1, 0, m_config.trailStretch > 0 ? Qt::Alignment() : m_config.trailBelow);
        grid->setColumnStretch(0, 1);
    }
    m_lead->show();
    m_trail->show();
}

QFrame *makeCard(QWidget *parent, int radius)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("settingsCard"));
    // Matched by a property, not the name: pages rename cards for their tests.
    card->setProperty("settingsCard", true);
    setThemedStyleSheet(card, [radius] {
        const VandoPalette &p = VandoTheme::current().palette;
        return QStringLiteral("QFrame[settingsCard=\"true\"]{border:1px solid %1;border-radius:%2px;background:%3;}")
            .arg(p.border.name())
            .arg(radius)
            .arg(p.card.name());
    });
    return card;
}

QToolButton *makeRefreshButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("refreshButton"));
    VandoTheme::follow(button, [button] { button->setIcon(VandoIcons::icon(QStringLiteral("refresh"), erptone::hint())); });
    button->setAutoRaise(true);
    return button;
}

QLabel *makeHeading(QWidget *parent, int pointSize)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QLabel *makeHint(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    styleHint(label);
    return label;
}

QString chipStyle(const QColor &text, const QColor &background, int radius, int px)
{
    return QStringLiteral("color:%1;background:%2;border-radius:%3px;padding:2px 6px;font-size:%4px;")
        .arg(text.name(), background.name(QColor::HexArgb))
        .arg(radius)
        .arg(px + 2);
}

void setThemedStyleSheet(QWidget *widget, std::function<QString()> style)
{
    VandoTheme::follow(widget, [widget, style = std::move(style)] { widget->setStyleSheet(style()); });
}

void styleToneChip(QLabel *chip, const QColor &tone, int radius, int px)
{
    setThemedStyleSheet(chip, [tone, radius, px] {
        const VandoTheme::ChipColors colours = VandoTheme::chipColors(tone);
        return chipStyle(colours.text, colours.fill, radius, px);
    });
}

void styleNeutralChip(QLabel *chip, int radius, int px)
{
    setThemedStyleSheet(chip, [radius, px] {
        const VandoPalette &p = VandoTheme::current().palette;
        return chipStyle(VandoTheme::readableOn(p.textSecondary, p.chipBackground), p.chipBackground, radius, px);
    });
}

void styleToneText(QLabel *label, const QColor &tone, const QString &more)
{
    setThemedStyleSheet(label, [tone, more]() -> QString { return QStringLiteral("color:%1;").arg(erptone::on(tone).name()) + more; });
}

void styleHint(QLabel *label, const QString &more)
{
    setThemedStyleSheet(label, [more]() -> QString { return QStringLiteral("color:%1;").arg(erptone::hint().name()) + more; });
}

std::optional<qint64> parseWholeNumber(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,15}$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace vando::settings
