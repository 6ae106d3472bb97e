#include "vando_business/features/auth/auth_layout.h"

#include "vando_business/core/router/app_router.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/tenant/tenant_brand.h"
#include "vando_ui/src/kit/tenant_logo.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vando::auth {

namespace {

QColor brandColour() { return VandoTheme::current().palette.primary; }

QString cssColour(const QColor &c) { return c.name(QColor::HexArgb); }

QPixmap whiteIcon(const QString &name, int size)
{
    return VandoIcons::pixmap(name, size, Qt::white);
}

bool brandHasLogo() { return !TenantBrand::logoUrl().isEmpty(); }

QString brandTitle(const AuthBrandContent &content)
{
    if (content.tenantBrand && brandHasLogo() && !TenantBrand::wordmark().isEmpty())
        return TenantBrand::wordmark();
    return content.title.text();
}

} // namespace

// --- AuthTexts -------------------------------------------------------------------------------

void AuthTexts::label(QLabel *label, Tr3 text)
{
    QPointer<QLabel> target(label);
    custom([target, text] {
        if (target)
            target->setText(text.text());
    });
}

void AuthTexts::button(QAbstractButton *button, Tr3 text)
{
    QPointer<QAbstractButton> target(button);
    custom([target, text] {
        if (target)
            target->setText(text.text());
    });
}

void AuthTexts::placeholder(QLineEdit *edit, Tr3 text)
{
    QPointer<QLineEdit> target(edit);
    custom([target, text] {
        if (target)
            target->setPlaceholderText(text.text());
    });
}

void AuthTexts::toolTip(QWidget *widget, Tr3 text)
{
    QPointer<QWidget> target(widget);
    custom([target, text] {
        if (target)
            target->setToolTip(text.text());
    });
}

void AuthTexts::custom(std::function<void()> apply)
{
    apply();
    m_appliers.push_back(std::move(apply));
}

void AuthTexts::apply() const
{
    for (const auto &applier : m_appliers)
        applier();
}

// --- AuthBrandPanel --------------------------------------------------------------------------

AuthBrandPanel::AuthBrandPanel(AuthBrandContent content, QWidget *parent)
    : QWidget(parent), m_content(std::move(content))
{
    setObjectName(QStringLiteral("authBrandPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(48, 48, 48, 48);
    outer->addStretch(1);

    m_tile = new QWidget(this);
    m_tile->setFixedSize(80, 80);
    m_tile->setStyleSheet(QStringLiteral("background-color: rgba(255,255,255,0.18); border-radius: 20px;"));
    auto *tileLayout = new QVBoxLayout(m_tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    m_tileIcon = new QLabel(m_tile);
    m_tileIcon->setAlignment(Qt::AlignCenter);
    m_tileIcon->setStyleSheet(QStringLiteral("background: transparent;"));
    tileLayout->addWidget(m_tileIcon);
    m_logo = new TenantLogo(80, std::nullopt, std::nullopt, m_tile);
    tileLayout->addWidget(m_logo, 0, Qt::AlignCenter);
    outer->addWidget(m_tile, 0, Qt::AlignHCenter);
    outer->addSpacing(24);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("authBrandTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 34px; font-weight: 800; background: transparent;"));
    outer->addWidget(m_title);
    outer->addSpacing(8);

    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("authBrandSubtitle"));
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    m_subtitle->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.85); font-size: 16px; background: transparent;"));
    outer->addWidget(m_subtitle);

    if (!m_content.pills.isEmpty())
        outer->addSpacing(32);
    for (int i = 0; i < m_content.pills.size(); ++i) {
        auto *pill = new QFrame(this);
        pill->setObjectName(QStringLiteral("authBrandPill"));
        pill->setStyleSheet(QStringLiteral("QFrame#authBrandPill { background-color: rgba(255,255,255,0.15);"
                                           " border-radius: 18px; }"));
        auto *row = new QHBoxLayout(pill);
        row->setContentsMargins(14, 8, 18, 8);
        row->setSpacing(8);
        auto *check = new QLabel(pill);
        check->setPixmap(whiteIcon(QStringLiteral("check_circle"), 18));
        check->setStyleSheet(QStringLiteral("background: transparent;"));
        auto *text = new QLabel(pill);
        text->setStyleSheet(QStringLiteral("color: white; font-size: 14px; font-weight: 500; background: transparent;"));
        row->addWidget(check);
        row->addWidget(text);
        m_pillTexts.append(text);
        outer->addWidget(pill, 0, Qt::AlignHCenter);
        outer->addSpacing(10);
    }
    outer->addStretch(1);

    connect(&TenantBrand::instance(), &TenantBrand::changesChanged, this, [this] { retranslate(); });
    retranslate();
}

void AuthBrandPanel::rebuildTile()
{
    const bool logo = m_content.tenantBrand && brandHasLogo();
    m_logo->setVisible(logo);
    m_tileIcon->setVisible(!logo);
    if (logo) {
        m_logo->setLogoUrl(TenantBrand::logoUrl());
        m_logo->setName(TenantBrand::wordmark());
    } else {
        m_tileIcon->setPixmap(whiteIcon(m_content.icon, 44));
    }
}

void AuthBrandPanel::retranslate()
{
    rebuildTile();
    m_title->setText(brandTitle(m_content));
    m_subtitle->setText(m_content.subtitle.text());
    m_subtitle->setVisible(!m_content.subtitle.isEmpty());
    for (int i = 0; i < m_pillTexts.size(); ++i)
        m_pillTexts[i]->setText(m_content.pills[i].text());
}

QString AuthBrandPanel::titleText() const { return m_title->text(); }

void AuthBrandPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor brand = brandColour();
    QLinearGradient ground(rect().topLeft(), rect().bottomRight());
    ground.setColorAt(0, brand);
    ground.setColorAt(1, brand.darker(150));
    p.fillRect(rect(), ground);
    // Two faint circles keep the large flat area from looking empty.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 20));
    const int w = width();
    const int h = height();
    p.drawEllipse(QPointF(w * 0.9, h * 0.1), w * 0.35, w * 0.35);
    p.drawEllipse(QPointF(w * 0.05, h * 0.95), w * 0.28, w * 0.28);
}

void AuthBrandPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// --- AuthBrandMark ---------------------------------------------------------------------------

AuthBrandMark::AuthBrandMark(AuthBrandContent content, int tileSize, QWidget *parent)
    : QWidget(parent), m_content(std::move(content)), m_tileSize(tileSize)
{
    setObjectName(QStringLiteral("authBrandMark"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(10);
    m_tile = new QWidget(this);
    m_tile->setFixedSize(tileSize, tileSize);
    auto *tileLayout = new QVBoxLayout(m_tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    m_tileIcon = new QLabel(m_tile);
    m_tileIcon->setAlignment(Qt::AlignCenter);
    tileLayout->addWidget(m_tileIcon);
    m_logo = new TenantLogo(tileSize, std::nullopt, std::nullopt, m_tile);
    tileLayout->addWidget(m_logo, 0, Qt::AlignCenter);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("authBrandMarkTitle"));
    m_row->addWidget(m_tile);
    m_row->addWidget(m_title);
    m_row->addStretch(1);
    connect(&TenantBrand::instance(), &TenantBrand::changesChanged, this, [this] { render(); });
    render();
}

void AuthBrandMark::addTrailing(QWidget *widget) { m_row->addWidget(widget); }

QString AuthBrandMark::titleText() const { return m_title->text(); }

void AuthBrandMark::render()
{
    const QColor brand = brandColour();
    m_tile->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px;")
                              .arg(cssColour(brand))
                              .arg(m_tileSize / 4));
    const bool logo = m_content.tenantBrand && brandHasLogo();
    m_logo->setVisible(logo);
    m_tileIcon->setVisible(!logo);
    if (logo) {
        m_logo->setLogoUrl(TenantBrand::logoUrl());
        m_logo->setName(TenantBrand::wordmark());
    } else {
        m_tileIcon->setPixmap(whiteIcon(m_content.icon, m_tileSize * 5 / 9));
    }
    m_title->setText(brandTitle(m_content));
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: 800;").arg(cssColour(brand)));
}

void AuthBrandMark::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        render();
}

// --- AuthErrorBox ----------------------------------------------------------------------------

AuthErrorBox::AuthErrorBox(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("authErrorBox"));
    const QColor error = VandoTheme::current().palette.error;
    QColor ground = error;
    ground.setAlphaF(0.08);
    setStyleSheet(QStringLiteral("QFrame#authErrorBox { background-color: %1; border: 1px solid %2;"
                                 " border-radius: 8px; }")
                      .arg(cssColour(ground), cssColour(error)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    m_icon = new QLabel(this);
    m_icon->setPixmap(VandoIcons::pixmap(QStringLiteral("error_outline"), 20, error));
    m_icon->setAlignment(Qt::AlignTop);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("authErrorText"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent; border: none;")
                              .arg(cssColour(error)));
    row->addWidget(m_icon);
    row->addWidget(m_text, 1);
    hide();
}

void AuthErrorBox::setMessage(const std::optional<QString> &message)
{
    m_message = message;
    m_text->setText(message.value_or(QString()));
    setVisible(message.has_value());
}

QString AuthErrorBox::text() const { return m_message.value_or(QString()); }

// --- BusyButton ------------------------------------------------------------------------------

BusyButton::BusyButton(Tr3 label, QWidget *parent) : QPushButton(parent), m_label(std::move(label))
{
    setMinimumHeight(kBusyButtonHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    m_spinner = new VandoSpinner(18, 2.5, this);
    m_spinner->setColor(Qt::white);
    m_spinner->hide();
    render();
}

void BusyButton::setLabel(Tr3 label)
{
    m_label = std::move(label);
    render();
}

void BusyButton::setBusyLabel(Tr3 label)
{
    m_busyLabel = std::move(label);
    render();
}

void BusyButton::setIconName(const QString &name)
{
    m_iconName = name;
    render();
}

void BusyButton::setOutlined(bool outlined)
{
    m_outlined = outlined;
    VandoTheme::setStyleProperty(this, "vandoVariant", outlined ? QStringLiteral("outlined") : QString());
    m_spinner->setColor(outlined ? brandColour() : QColor(Qt::white));
    render();
}

void BusyButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    render();
}

bool BusyButton::spinnerShown() const { return m_busy && !m_spinner->isHidden(); }

void BusyButton::render()
{
    setEnabled(!m_busy);
    if (m_busy) {
        setIcon(QIcon());
        setText(m_busyLabel ? m_busyLabel->text() : QString());
        m_spinner->show();
        placeSpinner();
    } else {
        m_spinner->hide();
        setText(m_label.text());
        const QColor iconColour = m_outlined ? brandColour() : QColor(Qt::white);
        setIcon(m_iconName.isEmpty() ? QIcon() : VandoIcons::icon(m_iconName, iconColour, 20));
    }
}

void BusyButton::placeSpinner()
{
    const QSize s = m_spinner->sizeHint();
    m_spinner->resize(s);
    const QString shown = text();
    int x = (width() - s.width()) / 2;
    if (!shown.isEmpty()) {
        const int textWidth = fontMetrics().horizontalAdvance(shown);
        x = (width() - textWidth) / 2 - s.width() - 10;
    }
    m_spinner->move(qMax(4, x), (height() - s.height()) / 2);
}

void BusyButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void BusyButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    if (m_busy)
        placeSpinner();
}

// --- AuthPageLayout --------------------------------------------------------------------------

AuthPageLayout::AuthPageLayout(AuthPageOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("authPageLayout"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (m_options.brand) {
        m_brand = new AuthBrandPanel(*m_options.brand, this);
        row->addWidget(m_brand, 1);
    }

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("authPageScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto *viewport = new QWidget;
    auto *centre = new QHBoxLayout(viewport);
    centre->setContentsMargins(m_options.margin, m_options.margin, m_options.margin, m_options.margin);
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    m_columnWidget = new QWidget(viewport);
    m_columnWidget->setObjectName(QStringLiteral("authFormColumn"));
    m_columnWidget->setMaximumWidth(m_options.columnWidth);
    m_columnWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column = new QVBoxLayout(m_columnWidget);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    middle->addWidget(m_columnWidget);
    middle->addStretch(1);
    centre->addStretch(1);
    centre->addLayout(middle, 100);
    centre->addStretch(1);
    m_scroll->setWidget(viewport);
    row->addWidget(m_scroll, 1);
    updateBrandPanel();
}

bool AuthPageLayout::isBrandPanelShown() const { return m_brand && !m_brand->isHidden(); }

void AuthPageLayout::setColumnContent(QWidget *content)
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_column->addWidget(content);
}

void AuthPageLayout::updateBrandPanel()
{
    if (m_brand)
        m_brand->setVisible(showsBrandPanel(width()));
}

void AuthPageLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateBrandPanel();
}

void AuthPageLayout::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_texts.apply();
        Q_EMIT languageChanged();
    }
}

// --- small pieces ----------------------------------------------------------------------------

QLabel *fieldLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 600;"));
    return label;
}

QLabel *fieldMessage(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(cssColour(VandoTheme::current().palette.error)));
    label->hide();
    return label;
}

void setFieldMessage(QLabel *message, const QString &text)
{
    message->setText(text);
    message->setVisible(!text.isEmpty());
}

QLabel *headingLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 700;"));
    return label;
}

QLabel *subtitleLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;")
                             .arg(cssColour(VandoTheme::current().palette.textSecondary)));
    return label;
}

QPushButton *linkButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    VandoTheme::setStyleProperty(button, "vandoVariant", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel *iconTile(const QString &icon, const QColor &ground, int size, QWidget *parent)
{
    auto *tile = new QLabel(parent);
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px;")
                            .arg(cssColour(ground))
                            .arg(size / 4));
    tile->setPixmap(whiteIcon(icon, size * 4 / 7));
    return tile;
}

void addLeadingIcon(QLineEdit *edit, const QString &icon)
{
    edit->addAction(VandoIcons::icon(icon, VandoTheme::current().palette.textSecondary, 20),
                    QLineEdit::LeadingPosition);
}

QAction *addPasswordToggle(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    const QColor colour = VandoTheme::current().palette.textSecondary;
    auto *action = edit->addAction(VandoIcons::icon(QStringLiteral("visibility"), colour, 20),
                                   QLineEdit::TrailingPosition);
    action->setObjectName(edit->objectName() + QStringLiteral("Eye"));
    QPointer<QLineEdit> field(edit);
    QObject::connect(action, &QAction::triggered, edit, [field, action, colour] {
        if (!field)
            return;
        const bool hidden = field->echoMode() == QLineEdit::Password;
        field->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        action->setIcon(VandoIcons::icon(hidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                         colour, 20));
    });
    return action;
}

void goTo(const QString &location)
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(location);
}

} // namespace vando::auth
