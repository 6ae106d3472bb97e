#include "vando_ui/src/launchpad/vando_launchpad.h"

#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vando {

QList<VandoModuleCategory> allModuleCategories()
{
    QList<VandoModuleCategory> all;
    for (int i = int(VandoModuleCategory::home); i <= int(VandoModuleCategory::other); ++i)
        all << VandoModuleCategory(i);
    return all;
}

QString defaultCategoryLabel(VandoModuleCategory category)
{
    switch (category) {
    case VandoModuleCategory::home: return QStringLiteral("Home");
    case VandoModuleCategory::hr: return QStringLiteral("HR");
    case VandoModuleCategory::finance: return QStringLiteral("Finance");
    case VandoModuleCategory::sales: return QStringLiteral("Sales");
    case VandoModuleCategory::crm: return QStringLiteral("CRM");
    case VandoModuleCategory::inventory: return QStringLiteral("Inventory");
    case VandoModuleCategory::procurement: return QStringLiteral("Procurement");
    case VandoModuleCategory::operations: return QStringLiteral("Operations");
    case VandoModuleCategory::logistics: return QStringLiteral("Logistics");
    case VandoModuleCategory::manufacturing: return QStringLiteral("Manufacturing");
    case VandoModuleCategory::projects: return QStringLiteral("Projects");
    case VandoModuleCategory::marketing: return QStringLiteral("Marketing");
    case VandoModuleCategory::documents: return QStringLiteral("Documents");
    case VandoModuleCategory::compliance: return QStringLiteral("Compliance");
    case VandoModuleCategory::analytics: return QStringLiteral("Analytics");
    case VandoModuleCategory::ai: return QStringLiteral("AI Studio");
    case VandoModuleCategory::settings: return QStringLiteral("Settings");
    case VandoModuleCategory::other: return QStringLiteral("Other");
    }
    return QString();
}

QMap<VandoModuleCategory, QList<VandoModule>> ModuleRegistry::visibleFor(const QSet<QString> &permissions) const
{
    QMap<VandoModuleCategory, QList<VandoModule>> visible;
    for (const VandoModule &m : modules) {
        if (permissions.contains(m.permission))
            visible[m.category].append(m);
    }
    for (auto &list : visible) {
        // Stable, so entries with equal order and title keep catalogue order.
        std::stable_sort(list.begin(), list.end(), [](const VandoModule &a, const VandoModule &b) {
            if (a.order != b.order)
                return a.order < b.order;
            return a.title < b.title; // code-unit order
        });
    }
    return visible;
}

int launchpadColumnsFor(int width)
{
    return std::clamp((width + 12) / 152, 2, 6);
}

VandoLaunchpadTile::VandoLaunchpadTile(const VandoModule &module, std::function<void()> onTap, QWidget *parent)
    : QFrame(parent), m_module(module), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("launchpadTile_") + module.id);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(module.title);
    VandoTheme::follow(this, [this] {
        const auto &pal = VandoTheme::current().palette;
        setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %4; border-radius: 14px; }"
                                     "QFrame#%1:hover { border-color: %3; }")
                          .arg(objectName(), pal.card.name(), QColor(m_module.color).name(), pal.border.name()));
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);
    auto *badge = new QLabel(this);
    badge->setObjectName(QStringLiteral("launchpadTileBadge"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    QColor tint(module.color);
    tint.setAlphaF(0.12);
    badge->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); border: none; border-radius: 10px;")
                             .arg(tint.red()).arg(tint.green()).arg(tint.blue()).arg(tint.alphaF()));
    badge->setPixmap(VandoIcons::pixmap(module.icon, 22, QColor(module.color), devicePixelRatioF()));
    column->addWidget(badge, 0, Qt::AlignLeft);
    column->addSpacing(20);
    auto *title = new QLabel(module.title, this);
    title->setObjectName(QStringLiteral("launchpadTileTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    QFont f = title->font();
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    title->setMaximumHeight(QFontMetrics(f).lineSpacing() * 2 + 2); // at most two lines
    column->addWidget(title);
    column->addStretch(1);
}

void VandoLaunchpadTile::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void VandoLaunchpadTile::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && m_onTap) {
        m_onTap();
        return;
    }
    QFrame::keyPressEvent(event);
}

namespace {

QWidget *launchpadEmptyState(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("launchpadEmpty"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(48, 48, 48, 48);
    column->setAlignment(Qt::AlignCenter);
    auto *icon = new QLabel(box);
    VandoTheme::follow(icon, [icon] {
        icon->setPixmap(VandoIcons::pixmap(QStringLiteral("apps"), 48, VandoTheme::current().palette.textSecondary));
    });
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addSpacing(12);
    auto *text = new QLabel(QStringLiteral("No modules available"), box);
    text->setObjectName(QStringLiteral("launchpadEmptyText"));
    text->setAlignment(Qt::AlignCenter);
    VandoTheme::setTextRole(text, VandoTextRole::titleMedium);
    column->addWidget(text);
    return box;
}

} // namespace

VandoLaunchpad::VandoLaunchpad(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("vandoLaunchpad"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const auto visible = m_config.registry.visibleFor(m_config.permissions);
    if (visible.isEmpty()) {
        // The header greets a user who has something to pick; alone, the empty state says why not.
        delete m_config.header;
        m_config.header = nullptr;
        outer->addWidget(launchpadEmptyState(this));
        return;
    }
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("launchpadScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    if (m_config.header) {
        m_config.header->setParent(content);
        column->addWidget(m_config.header);
    }
    column->addSpacing(20);
    for (VandoModuleCategory category : allModuleCategories()) {
        if (!visible.contains(category))
            continue;
        m_shown << category;
        const QString label = m_config.categoryLabels.value(category, defaultCategoryLabel(category));
        auto *heading = new QLabel(label.toUpper(), content);
        heading->setObjectName(QStringLiteral("launchpadCategory"));
        QFont f = heading->font();
        f.setPixelSize(11);
        f.setWeight(QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        heading->setFont(f);
        VandoTheme::follow(heading, [heading] {
            heading->setStyleSheet(QStringLiteral("color: %1;").arg(VandoTheme::current().palette.textSecondary.name()));
        });
        column->addWidget(heading);
        column->addSpacing(12);
        auto *gridHost = new QWidget(content);
        auto *grid = new QGridLayout(gridHost);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(12);
        QList<VandoLaunchpadTile *> sectionTiles;
        for (const VandoModule &module : visible.value(category)) {
            QPointer<VandoLaunchpad> self(this);
            auto *tile = new VandoLaunchpadTile(module, [self, module] {
                if (self && self->m_config.onModuleTap)
                    self->m_config.onModuleTap(self, module);
            }, gridHost);
            sectionTiles << tile;
            m_tiles << tile;
        }
        m_grids << grid;
        m_sectionTiles << sectionTiles;
        column->addWidget(gridHost);
        column->addSpacing(24);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    layoutGrids(width());
}

void VandoLaunchpad::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutGrids(width());
}

void VandoLaunchpad::layoutGrids(int width)
{
    const int columns = launchpadColumnsFor(width);
    const int inner = std::max(0, width - 40 - 12 * (columns - 1));
    const int tileHeight = int((inner / double(columns)) / 0.85);
    const bool regrid = columns != m_columns;
    m_columns = columns;
    for (int s = 0; s < m_grids.size(); ++s) {
        QGridLayout *grid = m_grids[s];
        const auto &tiles = m_sectionTiles[s];
        for (int i = 0; i < tiles.size(); ++i) {
            if (regrid) {
                grid->removeWidget(tiles[i]);
                grid->addWidget(tiles[i], i / columns, i % columns);
            }
            tiles[i]->setFixedHeight(std::max(tileHeight, 96));
        }
        if (regrid) {
            for (int c = 0; c < 6; ++c)
                grid->setColumnStretch(c, c < columns ? 1 : 0);
        }
    }
}

} // namespace vando
