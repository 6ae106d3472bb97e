#include "vando_ui/src/kit/page_header.h"

#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>

namespace vando {

namespace {

const char *const spacerWidthProperty = "vandoActionSpacerWidth";
// The trail's accent stays the brand's own colour whatever the tenant's primary colour is, made
// just dark or light enough to read on the page's background.
constexpr QRgb crumbAccent = 0xFF5F63F2;

QColor crumbColor(bool last)
{
    const VandoPalette &p = VandoTheme::current().palette;
    return last ? VandoTheme::readableOn(QColor::fromRgba(crumbAccent), p.scaffoldBackground) : p.textSecondary;
}

void replaceLayout(QWidget *widget, QLayout *layout)
{
    delete widget->layout();
    widget->setLayout(layout);
}

} // namespace

VandoPageHeader *buildVandoPageHeader(const QString &title, const QList<QWidget *> &actions,
                                      const std::optional<QStringList> &breadcrumbs,
                                      const std::optional<QString> &subtitle, QWidget *parent)
{
    return new VandoPageHeader({.title = title,
                                .subtitle = subtitle,
                                .actions = actions,
                                .breadcrumbs = breadcrumbs},
                               parent);
}

VandoPageHeader::VandoPageHeader(const Config &config, QWidget *parent)
    : QWidget(parent)
    , m_config(config)
{
    setObjectName(QStringLiteral("pageHeader"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("pageHeaderTop"));

    m_titleBlock = new QWidget(m_top);
    auto *titleLayout = new QVBoxLayout(m_titleBlock);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(4);
    m_title = new QLabel(config.title, m_titleBlock);
    m_title->setObjectName(QStringLiteral("pageHeaderTitle"));
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    titleLayout->addWidget(m_title);
    m_subtitle = new QLabel(m_titleBlock);
    m_subtitle->setObjectName(QStringLiteral("pageHeaderSubtitle"));
    m_subtitle->setWordWrap(true);
    m_subtitle->setTextFormat(Qt::PlainText);
    VandoTheme::setTextRole(m_subtitle, VandoTextRole::bodyMedium);
    titleLayout->addWidget(m_subtitle);
    setSubtitle(config.subtitle);

    m_actions = new QWidget(m_top);
    m_actions->setObjectName(QStringLiteral("pageHeaderActions"));
    // The wide row shares its width 3:2 whatever the texts would like, so both parts ignore
    // their preferred widths.
    QSizePolicy sharePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sharePolicy.setHeightForWidth(true);
    m_titleBlock->setSizePolicy(sharePolicy);
    m_actions->setSizePolicy(sharePolicy);
    for (QWidget *action : std::as_const(m_config.actions))
        action->setParent(m_actions);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 24);
    outer->setSpacing(0);
    outer->addWidget(m_top);
    m_crumbGap = new QWidget(this);
    m_crumbGap->setFixedHeight(8);
    outer->addWidget(m_crumbGap);
    m_crumbs = new QWidget(this);
    m_crumbs->setObjectName(QStringLiteral("pageHeaderBreadcrumbs"));
    auto *crumbLayout = new FlowLayout(m_crumbs, 0, 4);
    Q_UNUSED(crumbLayout);
    outer->addWidget(m_crumbs);
    buildCrumbs();
    VandoTheme::follow(m_crumbs, [this] { paintCrumbs(); });

    arrange(layoutForWidth(width()));
}

VandoPageHeader::Layout VandoPageHeader::layoutForWidth(int width)
{
    if (width >= wideMinWidth)
        return Layout::wide;
    if (width >= narrowMinWidth)
        return Layout::narrow;
    return Layout::compact;
}

QWidget *VandoPageHeader::actionSpacer(int width)
{
    auto *spacer = new QWidget;
    spacer->setObjectName(QStringLiteral("pageHeaderActionSpacer"));
    spacer->setProperty(spacerWidthProperty, width);
    spacer->setFixedSize(width, 0);
    return spacer;
}

void VandoPageHeader::setTitle(const QString &title)
{
    m_config.title = title;
    m_title->setText(title);
}

void VandoPageHeader::setSubtitle(const std::optional<QString> &subtitle)
{
    m_config.subtitle = subtitle;
    m_subtitle->setText(subtitle.value_or(QString()));
    m_subtitle->setVisible(subtitle.has_value());
}

void VandoPageHeader::setBreadcrumbs(const std::optional<QStringList> &breadcrumbs)
{
    m_config.breadcrumbs = breadcrumbs;
    buildCrumbs();
}

void VandoPageHeader::buildCrumbs()
{
    QLayout *layout = m_crumbs->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool hasTrail = m_config.breadcrumbs.has_value();
    m_crumbGap->setVisible(hasTrail);
    m_crumbs->setVisible(hasTrail && !m_config.breadcrumbs->isEmpty());
    if (!hasTrail)
        return;
    const QStringList &crumbs = *m_config.breadcrumbs;
    for (qsizetype i = 0; i < crumbs.size(); ++i) {
        if (i > 0) {
            auto *chevron = new QLabel(m_crumbs);
            chevron->setObjectName(QStringLiteral("pageHeaderChevron"));
            chevron->setContentsMargins(6, 0, 6, 0);
            layout->addWidget(chevron);
        }
        const bool last = i + 1 == crumbs.size();
        auto *crumb = new QLabel(crumbs.at(i), m_crumbs);
        crumb->setObjectName(QStringLiteral("pageHeaderCrumb%1").arg(i));
        crumb->setTextFormat(Qt::PlainText);
        crumb->setProperty("lastCrumb", last);
        layout->addWidget(crumb);
    }
    paintCrumbs();
}

void VandoPageHeader::paintCrumbs()
{
    for (QLabel *label : m_crumbs->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->objectName() == QLatin1String("pageHeaderChevron")) {
            label->setPixmap(VandoIcons::pixmap(QStringLiteral("chevron_right"), 14, crumbColor(false), devicePixelRatioF()));
            continue;
        }
        const bool last = label->property("lastCrumb").toBool();
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: %2;")
                                 .arg(crumbColor(last).name())
                                 .arg(last ? 500 : 400));
    }
}

void VandoPageHeader::arrange(Layout layout)
{
    if (m_arranged && layout == m_layout)
        return;
    m_arranged = true;
    m_layout = layout;
    const bool hasActions = !m_config.actions.isEmpty();

    VandoTheme::setTextRole(m_title, layout == Layout::compact ? VandoTextRole::titleLarge
                                                               : VandoTextRole::headlineMedium);

    if (layout == Layout::compact) {
        auto *stack = new QVBoxLayout;
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        for (QWidget *action : std::as_const(m_config.actions)) {
            const QVariant spacerWidth = action->property(spacerWidthProperty);
            if (spacerWidth.isValid())
                action->setFixedSize(0, 8);
            stack->addWidget(action, 0, Qt::AlignLeft);
        }
        replaceLayout(m_actions, stack);
    } else {
        auto *flow = new FlowLayout(nullptr, 8, 8);
        flow->setRowAlignment(layout == Layout::wide ? Qt::AlignRight : Qt::AlignLeft);
        for (QWidget *action : std::as_const(m_config.actions)) {
            const QVariant spacerWidth = action->property(spacerWidthProperty);
            if (spacerWidth.isValid())
                action->setFixedSize(spacerWidth.toInt(), 0);
            flow->addWidget(action);
        }
        replaceLayout(m_actions, flow);
    }
    m_actions->setVisible(hasActions);

    if (layout == Layout::wide) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        row->addWidget(m_titleBlock, 3, Qt::AlignTop);
        if (hasActions)
            row->addWidget(m_actions, 2, Qt::AlignTop);
        replaceLayout(m_top, row);
    } else {
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(m_titleBlock);
        if (hasActions)
            column->addWidget(m_actions);
        replaceLayout(m_top, column);
    }
    updateGeometry();
}

void VandoPageHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(layoutForWidth(event->size().width()));
}

} // namespace vando
