#include "vando_business/features/erp_crm/crm_profile_parts.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/card_button.h"
#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vando::crm {

QString crmDatePart(const Json &value)
{
    const QString text = json::textForm(value).value_or(QString());
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    return t < 0 ? text : text.left(t);
}

std::optional<QString> crmNonBlank(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    const QString text = json::textForm(*value).value_or(QString()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString crmInitial(const QString &title)
{
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

void crmGo(const QString &location)
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(location);
}

QLabel *crmPlainLabel(const QString &text, QWidget *parent, bool selectable)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void crmTint(QLabel *label, const QColor &tone)
{
    VandoTheme::follow(label, [label, tone] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::on(tone)))); });
}

QFrame *crmCard(QWidget *parent, const QString &objectName)
{
    auto *card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setFrameShape(QFrame::StyledPanel);
    return card;
}

QLabel *crmPill(const QString &text, const QColor &tone, QWidget *parent, int pixelSize)
{
    QLabel *pill = crmPlainLabel(text, parent);
    pill->setWordWrap(false);
    VandoTheme::follow(pill, [pill, tone, pixelSize] {
        const VandoTheme::ChipColors colors = VandoTheme::chipColors(tone);
        pill->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 4px; padding: 2px 6px; font-weight: 600; font-size: %3px;")
                                .arg(erptone::css(colors.fill), erptone::css(colors.text))
                                .arg(pixelSize));
    });
    return pill;
}

QWidget *crmChip(const QString &icon, const QString &text, const std::optional<QColor> &tone, QWidget *parent)
{
    auto *chip = new QWidget(parent);
    chip->setObjectName(QStringLiteral("crmChip"));
    chip->setToolTip(text);
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *glyph = new QLabel(chip);
    auto *label = new ElidedLabel(text, 1, chip);
    label->setObjectName(QStringLiteral("crmChipText"));
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    // The chip asks for its whole text; the flow cuts it only where the row is narrower.
    label->setMinimumWidth(qMin(QFontMetrics(font).horizontalAdvance(text) + 4, 320));
    VandoTheme::follow(chip, [glyph, label, icon, tone] {
        const QColor ink = tone ? erptone::on(*tone) : erptone::hint();
        glyph->setPixmap(VandoIcons::pixmap(icon, 14, ink));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ink);
        label->setPalette(palette);
    });
    row->addWidget(glyph);
    row->addWidget(label, 1);
    return chip;
}

CrmMetricGrid::CrmMetricGrid(QList<CrmMetric> metrics, std::function<int(int)> columnsForWidth, QWidget *parent)
    : QWidget(parent), m_columnsFor(std::move(columnsForWidth))
{
    setObjectName(QStringLiteral("crmMetrics"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(12);
    for (const CrmMetric &metric : metrics) {
        QFrame *tile = crmCard(this, QStringLiteral("crmMetric"));
        tile->setProperty("metricLabel", metric.label);
        tile->setProperty("metricValue", metric.value);
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(10);
        auto *icon = new QLabel(tile);
        icon->setFixedSize(34, 34);
        icon->setAlignment(Qt::AlignCenter);
        const QColor tone = metric.tone;
        const QString iconName = metric.icon;
        VandoTheme::follow(icon, [icon, tone, iconName] {
            icon->setPixmap(VandoIcons::pixmap(iconName, 18, erptone::on(tone, erptone::tintOnCard(tone, 38))));
            icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(erptone::css(erptone::tintOnCard(tone, 38))));
        });
        row->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *label = crmPlainLabel(metric.label, tile);
        label->setWordWrap(false);
        QFont small = label->font();
        small.setPixelSize(11);
        label->setFont(small);
        VandoTheme::follow(label, [label] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint()))); });
        auto *value = new ElidedLabel(metric.value, 1, tile);
        value->setObjectName(QStringLiteral("crmMetricValue"));
        QFont strong = value->font();
        strong.setPixelSize(14);
        strong.setWeight(QFont::DemiBold);
        value->setFont(strong);
        texts->addStretch(1);
        texts->addWidget(label);
        texts->addWidget(value);
        texts->addStretch(1);
        row->addLayout(texts, 1);
        m_tiles.append(tile);
    }
    arrange(width());
}

void CrmMetricGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width());
}

void CrmMetricGrid::arrange(int width)
{
    const int columns = qMax(1, m_columnsFor(width));
    const int tileWidth = qMax(1, (width - 12 * (columns - 1)) / columns);
    const int tileHeight = qBound(56, int(tileWidth / 2.6), 120);
    for (QWidget *tile : std::as_const(m_tiles))
        tile->setFixedHeight(tileHeight);
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (QWidget *tile : std::as_const(m_tiles))
        m_grid->removeWidget(tile);
    for (int i = 0; i < m_tiles.size(); ++i)
        m_grid->addWidget(m_tiles[i], i / columns, i % columns);
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
}

CrmHeaderCard::CrmHeaderCard(const QString &initial, const QString &title, const QList<QWidget *> &chips, const QList<QWidget *> &actions,
                             QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("crmHeaderCard"));
    setFrameShape(QFrame::StyledPanel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 14);
    outer->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    auto *avatar = new QLabel(initial, this);
    avatar->setObjectName(QStringLiteral("crmAvatar"));
    avatar->setTextFormat(Qt::PlainText);
    avatar->setFixedSize(52, 52);
    avatar->setAlignment(Qt::AlignCenter);
    VandoTheme::follow(avatar, [avatar] {
        const QColor ground = erptone::tintOnCard(crmtone::indigo, 0x1A);
        avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 26px; font-weight: 700; font-size: 20px;")
                                  .arg(erptone::css(ground), erptone::css(erptone::on(crmtone::indigo, ground))));
    });
    top->addWidget(avatar, 0, Qt::AlignTop);
    auto *identity = new QVBoxLayout;
    identity->setSpacing(6);
    QLabel *titleLabel = crmPlainLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("crmProfileTitle"));
    QFont big = titleLabel->font();
    big.setPixelSize(18);
    big.setWeight(QFont::DemiBold);
    titleLabel->setFont(big);
    identity->addWidget(titleLabel);
    if (!chips.isEmpty()) {
        auto *chipArea = new QWidget(this);
        auto *flow = new FlowLayout(chipArea, 14, 6);
        for (QWidget *chip : chips) {
            chip->setParent(chipArea);
            flow->addWidget(chip);
        }
        identity->addWidget(chipArea);
    }
    top->addLayout(identity, 1);
    m_side = new QWidget(this);
    auto *sideLayout = new QHBoxLayout(m_side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_side, 0, Qt::AlignTop);
    outer->addLayout(top);
    m_below = new QWidget(this);
    auto *belowLayout = new QHBoxLayout(m_below);
    belowLayout->setContentsMargins(0, 4, 0, 0);
    outer->addWidget(m_below);
    m_actions = new QWidget(this);
    auto *actionRow = new QHBoxLayout(m_actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(4);
    for (QWidget *action : actions) {
        action->setParent(m_actions);
        actionRow->addWidget(action);
    }
    sideLayout->addWidget(m_actions);
    m_below->hide();
}

void CrmHeaderCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    arrange();
}

void CrmHeaderCard::arrange()
{
    const bool wide = wideFor(window()->width());
    if (m_arranged && wide == m_wide)
        return;
    m_arranged = true;
    m_wide = wide;
    QWidget *target = wide ? m_side : m_below;
    target->layout()->addWidget(m_actions);
    m_below->setVisible(!wide);
    m_side->setVisible(wide);
}

} // namespace vando::crm

namespace vando::crm {

QWidget *crmListRow(const QString &icon, const QString &title, const QString &subtitle, QWidget *trailing,
                    const std::optional<QString> &location, QWidget *parent)
{
    QWidget *row = nullptr;
    if (location) {
        auto *button = new VandoCardButton(parent);
        const QString target = *location;
        QObject::connect(button, &QPushButton::clicked, button, [target] { crmGo(target); });
        row = button;
    } else {
        row = new QWidget(parent);
    }
    row->setObjectName(QStringLiteral("crmRow"));
    row->setProperty("rowTitle", title);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(10);
    auto *glyph = new QLabel(row);
    VandoTheme::follow(glyph, [glyph, icon] { glyph->setPixmap(VandoIcons::pixmap(icon, 20, erptone::hint())); });
    layout->addWidget(glyph, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new ElidedLabel(title, 1, row);
    titleLabel->setObjectName(QStringLiteral("crmRowTitle"));
    texts->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        auto *sub = new ElidedLabel(subtitle, 2, row);
        sub->setObjectName(QStringLiteral("crmRowSubtitle"));
        QFont small = sub->font();
        small.setPixelSize(12);
        sub->setFont(small);
        texts->addWidget(sub);
    }
    layout->addLayout(texts, 1);
    if (trailing) {
        trailing->setParent(row);
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    if (location)
        row->setMinimumHeight(row->sizeHint().height());
    return row;
}

QWidget *crmRowList(const QList<QWidget *> &rows, const QString &emptyText, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    if (rows.isEmpty()) {
        QLabel *empty = crmPlainLabel(emptyText, inner);
        empty->setObjectName(QStringLiteral("crmEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        VandoTheme::follow(empty, [empty] { empty->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint()))); });
        layout->addStretch(1);
        layout->addWidget(empty);
        layout->addStretch(1);
    } else {
        for (int i = 0; i < rows.size(); ++i) {
            if (i > 0) {
                auto *divider = new QFrame(inner);
                divider->setFrameShape(QFrame::HLine);
                layout->addWidget(divider);
            }
            rows[i]->setParent(inner);
            layout->addWidget(rows[i]);
        }
        layout->addStretch(1);
    }
    scroll->setWidget(inner);
    return scroll;
}

} // namespace vando::crm
