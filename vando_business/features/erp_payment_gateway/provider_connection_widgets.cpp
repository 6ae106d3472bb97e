#include "vando_business/features/erp_payment_gateway/provider_connection_widgets.h"

#include "vando_business/features/erp_payment_gateway/payment_gateway_toolkit.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace vando::gateway {

namespace {

QColor connWidgetsTint(const QColor &colour, double opacity)
{
    return erptone::tintOnCard(colour, int(opacity * 255));
}

} // namespace

ProviderIconBox::ProviderIconBox(const QString &code, int side, QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("providerIconBox"));
    setFixedSize(side, side);
    setAlignment(Qt::AlignCenter);
    const QColor colour = _providerColor(code);
    const QString icon = _providerIcon(code);
    VandoTheme::follow(this, [this, colour, icon, side] {
        const QColor ground = connWidgetsTint(colour, 0.10);
        setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; }").arg(ground.name(QColor::HexArgb)));
        setPixmap(VandoIcons::pixmap(icon, side / 2 + 2, VandoTheme::readableOn(colour, ground, 3.0)));
    });
}

ProviderHeaderBox::ProviderHeaderBox(ProviderHeaderSpec spec, QWidget *parent) : QFrame(parent), m_spec(std::move(spec))
{
    setObjectName(QStringLiteral("providerHeaderBox"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    row->addWidget(new ProviderIconBox(m_spec.code, 48, this), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("providerHeaderName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    m_name->setText(m_spec.name);
    QFont bold = connEnlarged(m_name->font(), 3);
    bold.setBold(true);
    m_name->setFont(bold);
    column->addWidget(m_name);
    if (!m_spec.category.isEmpty()) {
        auto *category = new QLabel(this);
        category->setObjectName(QStringLiteral("providerHeaderCategory"));
        category->setTextFormat(Qt::PlainText);
        category->setText(m_spec.category);
        VandoTheme::follow(category, [category] { category->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint()))); });
        column->addWidget(category);
    }
    auto *badges = new QWidget(this);
    auto *flow = new FlowLayout(badges, 6, 6);
    const QList<std::tuple<bool, Tr3, QRgb, const char *>> capabilities{
        {m_spec.collections, conn_text::collect, tone::green, "badgeCollect"},
        {m_spec.disbursement, conn_text::send, tone::blue, "badgeSend"},
        {m_spec.hostedPay, conn_text::hostedPay, tone::purple, "badgeHostedPay"},
    };
    for (const auto &[shown, label, colour, name] : capabilities) {
        if (!shown)
            continue;
        auto *badge = new Badge(label.text(), QColor::fromRgba(colour), badges);
        badge->setObjectName(QLatin1String(name));
        flow->addWidget(badge);
    }
    column->addWidget(badges);
    row->addLayout(column, 1);
    VandoTheme::follow(this, [this] { restyle(); });
}

void ProviderHeaderBox::restyle()
{
    const QColor colour = _providerColor(m_spec.code);
    const QColor ground = connWidgetsTint(colour, 0.08);
    QColor border = colour;
    border.setAlphaF(0.2);
    setStyleSheet(QStringLiteral("QFrame#providerHeaderBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(ground.name(QColor::HexArgb), border.name(QColor::HexArgb)));
    m_name->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(VandoTheme::readableOn(colour, ground).name()));
}

ConnectionErrorBox::ConnectionErrorBox(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("connectionErrorBox"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    m_icon = new QLabel(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("connectionErrorText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    hide();
    VandoTheme::follow(this, [this] { restyle(); });
}

void ConnectionErrorBox::restyle()
{
    const QColor red = QColor::fromRgba(tone::red);
    const QColor ground = erptone::tintOnCard(red, 20);
    const QColor ink = VandoTheme::readableOn(red, ground);
    setStyleSheet(QStringLiteral("QFrame#connectionErrorBox { background: %1; border-radius: 8px; } QLabel { color: %2; background: transparent; }")
                      .arg(ground.name(QColor::HexArgb), ink.name()));
    m_icon->setPixmap(VandoIcons::pixmap(QStringLiteral("error_outline"), 18, ink));
}

void ConnectionErrorBox::setError(const std::optional<QString> &text)
{
    m_text->setText(text.value_or(QString()));
    setVisible(text.has_value());
}

QString ConnectionErrorBox::text() const
{
    return isHidden() ? QString() : m_text->text();
}

TwoWayChoice::TwoWayChoice(QString name, QList<Option> options, QWidget *parent) : QWidget(parent), m_options(std::move(options))
{
    setObjectName(name);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    m_segments = new QWidget(this);
    auto *row = new QHBoxLayout(m_segments);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < m_options.size(); ++i) {
        auto *button = new QPushButton(m_segments);
        button->setObjectName(name + QStringLiteral("_") + m_options[i].value);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        VandoTheme::setStyleProperty(button, "vandoVariant", QStringLiteral("outlined"));
        const QString value = m_options[i].value;
        connect(button, &QPushButton::clicked, this, [this, value] { choose(value); });
        m_buttons << button;
        row->addWidget(button, 1);
    }
    m_combo = new QComboBox(this);
    m_combo->setObjectName(name + QStringLiteral("DropDown"));
    for (const Option &option : std::as_const(m_options))
        m_combo->addItem(option.label.text(), option.value);
    connect(m_combo, &QComboBox::activated, this, [this](int index) { choose(m_combo->itemData(index).toString()); });
    m_combo->hide();
    stack->addWidget(m_segments);
    stack->addWidget(m_combo);
    retranslate();
    show(m_value);
}

QAbstractButton *TwoWayChoice::segment(int index) const
{
    return m_buttons.value(index);
}

void TwoWayChoice::retranslate()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        const Option &option = m_options[i];
        m_buttons[i]->setText(option.label.text());
        m_combo->setItemText(i, option.label.text());
        if (!option.icon.isEmpty())
            m_buttons[i]->setIcon(VandoIcons::icon(option.icon, erptone::text(), 18));
    }
}

void TwoWayChoice::setValue(const QString &value)
{
    m_value = value;
    show(value);
}

void TwoWayChoice::choose(const QString &value)
{
    m_value = value;
    show(value);
    if (m_onChange)
        m_onChange(value);
}

void TwoWayChoice::show(const QString &value)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        const bool on = m_options[i].value == value;
        m_buttons[i]->setChecked(on);
        // The checked segment is filled; the other stays outlined.
        VandoTheme::setStyleProperty(m_buttons[i], "vandoVariant", on ? QString() : QStringLiteral("outlined"));
    }
    int index = -1;
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i].value == value)
            index = i;
    m_combo->setCurrentIndex(index);
}

void TwoWayChoice::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool narrow = m_dropDownBelow > 0 && event->size().width() < m_dropDownBelow;
    m_segments->setVisible(!narrow);
    m_combo->setVisible(narrow);
}

QFont connEnlarged(QFont font, int steps)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() + steps * 4 / 3);
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + steps);
    return font;
}

void showLayoutItems(QLayout *layout)
{
    if (!layout->parentWidget() || !layout->parentWidget()->isVisible())
        return;
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget *w = layout->itemAt(i)->widget(); w && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->show();
}

void showGatewaySnack(QWidget *view, const QString &message, GatewaySnack kind, int durationMs, std::optional<QColor> background)
{
    VandoSnackHost *host = VandoSnackHost::of(view);
    if (!host)
        host = VandoSnackHost::appHost();
    if (!host)
        return;
    SnackBarSpec spec;
    spec.message = message;
    spec.durationMs = durationMs;
    switch (kind) {
    case GatewaySnack::progress:
        spec.tone = SnackTone::info;
        break;
    case GatewaySnack::success:
        spec.tone = SnackTone::success;
        spec.background = background.value_or(QColor::fromRgba(tone::green));
        spec.foreground = QColor(Qt::white);
        break;
    case GatewaySnack::failure:
        spec.tone = SnackTone::error;
        spec.background = background.value_or(QColor::fromRgba(tone::red));
        spec.foreground = QColor(Qt::white);
        if (durationMs == 0)
            spec.durationMs = 5000;
        break;
    }
    host->showBar(spec);
}

} // namespace vando::gateway
