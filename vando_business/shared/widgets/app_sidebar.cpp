#include "vando_business/shared/widgets/app_sidebar.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/layout/shell_extensions.h"
#include "vando_business/shared/widgets/navigation_tree.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/tenant/tenant_brand.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/tenant_logo.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <functional>

namespace vando {

namespace {

// The brand's own colour marks the active entry whatever the tenant's primary colour is.
constexpr QRgb kSidebarAccent = 0xFF5F63F2;
constexpr QRgb kSidebarAccentBg = 0xFFEEEEFF;

QColor sidebarAlpha(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

QString sidebarCss(const QColor &c)
{
    return c.alpha() == 255 ? c.name() : QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QColor sidebarOver(const QColor &top, const QColor &ground)
{
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + ground.redF() * (1 - a), top.greenF() * a + ground.greenF() * (1 - a),
                            top.blueF() * a + ground.blueF() * (1 - a));
}

// The panel's colours for one brightness. The active entry sits on the brand's pale tint in the
// light theme and on a deep one in the dark theme, its text the brand colour readable there.
struct SidebarColors {
    VandoPalette p;
    QColor activeFill;
    QColor activeInk;
    QColor idleInk;

    explicit SidebarColors(bool dark) : p(VandoTheme::paletteFor(dark))
    {
        const QColor brand = QColor::fromRgba(kSidebarAccent);
        activeFill = dark ? sidebarOver(sidebarAlpha(brand, 0.22), p.card) : QColor::fromRgba(kSidebarAccentBg);
        activeInk = VandoTheme::readableOn(brand, activeFill);
        idleInk = p.textSecondary;
    }
};

// Glyphs are drawn once per name, size and colour: a rebuild of the list reuses them.
QPixmap sidebarGlyph(const QString &name, int size, const QColor &color, qreal dpr)
{
    static QHash<QString, QPixmap> cache;
    const QString key = name + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') + color.name(QColor::HexArgb)
        + QLatin1Char('|') + QString::number(dpr);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, VandoIcons::pixmap(name, size, color, dpr));
    return *it;
}

QString sidebarPathOf(const QString &location)
{
    const int q = location.indexOf(QLatin1Char('?'));
    return q < 0 ? location : location.left(q);
}

bool sidebarAnyDescendantActive(const QList<nav::NavItem> &children, const QString &location)
{
    for (const nav::NavItem &child : children) {
        if (sidebarRouteMatches(location, child.route) || sidebarAnyDescendantActive(child.children, location))
            return true;
    }
    return false;
}

// One clickable row of the panel.
class SidebarRow : public QFrame {
public:
    explicit SidebarRow(QWidget *parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("sidebarRow"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_StyledBackground);
    }
    std::function<void(SidebarRow *)> onTap;

    // The active fill of a first- or second-level tile, drawn by the row itself so that a change
    // of the active state fades rather than jumps. The row is rebuilt when it changes, so the fade
    // starts from what the row it replaces showed.
    void setActiveFill(const QColor &color, bool wasActive, bool active, bool animate)
    {
        m_fillColor = color;
        if (wasActive == active || !animate) {
            setFill(active ? 1.0 : 0.0);
            return;
        }
        setFill(wasActive ? 1.0 : 0.0);
        auto *fade = new QVariantAnimation(this);
        fade->setObjectName(QStringLiteral("sidebarTileAnimation"));
        fade->setDuration(AppSidebar::kTileAnimationMs);
        fade->setEasingCurve(QEasingCurve::Linear);
        fade->setStartValue(wasActive ? 1.0 : 0.0);
        fade->setEndValue(active ? 1.0 : 0.0);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setFill(v.toDouble()); });
        // A new row is shown right after it is built; the fade runs from then.
        if (isVisible())
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        else
            m_pendingFade = fade;
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QFrame::showEvent(event);
        if (m_pendingFade) {
            m_pendingFade->start(QAbstractAnimation::DeleteWhenStopped);
            m_pendingFade = nullptr;
        }
    }
    void paintEvent(QPaintEvent *event) override
    {
        if (m_fill > 0 && m_fillColor.isValid()) {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            QColor c = m_fillColor;
            c.setAlphaF(float(c.alphaF() * m_fill));
            p.setBrush(c);
            // Inside the row's 8 px side margins, as the style sheet's rounded fill was.
            p.drawRoundedRect(QRectF(rect()).adjusted(8, 0, -8, 0), 8, 8);
        }
        QFrame::paintEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QFrame::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap(this);
    }

private:
    void setFill(double fill)
    {
        m_fill = fill;
        setProperty("navFill", fill);
        update();
    }

    QColor m_fillColor;
    double m_fill = 0;
    QPointer<QVariantAnimation> m_pendingFade;
};

QString sidebarTileKey(const nav::NavItem &item, int depth)
{
    return QString::number(depth) + QLatin1Char('|') + item.route + QLatin1Char('|') + item.title;
}

void sidebarTagRow(QWidget *row, const nav::NavItem &item, int depth, bool active)
{
    row->setProperty("navRoute", item.route);
    row->setProperty("navTitle", item.title);
    row->setProperty("navDepth", depth);
    row->setProperty("navActive", active);
}

QLabel *sidebarCaption(const QString &text, int indent, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(10);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(f);
    label->setContentsMargins(indent, 12, 12, 4);
    return label;
}

QWidget *sidebarSectionHeader(const QString &text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("sidebarSectionHeader"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(28, 6, 12, 2);
    column->setSpacing(4);
    auto *line = new QFrame(box);
    line->setObjectName(QStringLiteral("sidebarSectionLine"));
    line->setFixedHeight(1);
    column->addWidget(line);
    QString t = text;
    if (t.startsWith(nav::NavItem::sectionPrefix()))
        t = t.mid(nav::NavItem::sectionPrefix().size());
    auto *label = new QLabel(t.toUpper(), box);
    label->setObjectName(QStringLiteral("sidebarSectionText"));
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(10);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    label->setFont(f);
    column->addWidget(label);
    return box;
}

} // namespace

std::optional<QString> sidebarSchoolLabel(const nav::NavItem &item)
{
    return ShellExtensions::instance().labelFor(item);
}

bool sidebarRouteMatches(const QString &location, const QString &route)
{
    if (route.isEmpty())
        return false;
    if (location == route)
        return true;
    if (location.size() > route.size() && location.startsWith(route)) {
        const QChar next = location.at(route.size());
        return next == QLatin1Char('/') || next == QLatin1Char('?');
    }
    return false;
}

AppSidebar::AppSidebar(Config config, QWidget *parent) : QFrame(parent), m_config(config)
{
    setObjectName(QStringLiteral("appSidebar"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_brand = new QWidget(this);
    m_brand->setObjectName(QStringLiteral("sidebarBrand"));
    m_brand->setFixedHeight(64);
    auto *brandRow = new QHBoxLayout(m_brand);
    brandRow->setContentsMargins(20, 0, 16, 0);
    brandRow->setSpacing(12);
    m_logo = new TenantLogo(32, std::nullopt, std::nullopt, m_brand);
    brandRow->addWidget(m_logo);
    m_wordmark = new QLabel(m_brand);
    m_wordmark->setObjectName(QStringLiteral("sidebarWordmark"));
    m_wordmark->setTextFormat(Qt::PlainText);
    QFont wf = m_wordmark->font();
    wf.setPixelSize(18);
    wf.setBold(true);
    m_wordmark->setFont(wf);
    brandRow->addWidget(m_wordmark, 1);
    column->addWidget(m_brand);
    auto divider = [this] {
        auto *line = new QFrame(this);
        line->setObjectName(QStringLiteral("sidebarDivider"));
        line->setFixedHeight(1);
        return line;
    };
    column->addWidget(divider());

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sidebarScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll, 1);
    column->addWidget(divider());

    m_user = new QWidget(this);
    m_user->setObjectName(QStringLiteral("sidebarUser"));
    auto *userRow = new QHBoxLayout(m_user);
    userRow->setContentsMargins(16, 12, 12, 12);
    userRow->setSpacing(10);
    m_avatar = new QLabel(m_user);
    m_avatar->setObjectName(QStringLiteral("sidebarAvatar"));
    m_avatar->setFixedSize(36, 36);
    m_avatar->setAlignment(Qt::AlignCenter);
    userRow->addWidget(m_avatar);
    m_userText = new QWidget(m_user);
    auto *texts = new QVBoxLayout(m_userText);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    m_userName = new QLabel(m_userText);
    m_userName->setObjectName(QStringLiteral("sidebarUserName"));
    QFont nf = m_userName->font();
    nf.setPixelSize(13);
    nf.setWeight(QFont::DemiBold);
    m_userName->setFont(nf);
    m_userEmail = new QLabel(m_userText);
    m_userEmail->setObjectName(QStringLiteral("sidebarUserEmail"));
    QFont ef = m_userEmail->font();
    ef.setPixelSize(11);
    m_userEmail->setFont(ef);
    texts->addWidget(m_userName);
    texts->addWidget(m_userEmail);
    userRow->addWidget(m_userText, 1);
    auto *logout = new QToolButton(m_user);
    logout->setObjectName(QStringLiteral("sidebarLogout"));
    logout->setAutoRaise(true);
    logout->setIcon(VandoIcons::icon(QStringLiteral("logout"), QColor(0xFFFF4D4F), 20));
    logout->setCursor(Qt::PointingHandCursor);
    connect(logout, &QToolButton::clicked, this, [] {
        if (auto *auth = AppServices::find<VandoAuthController>())
            auth->logout();
    });
    m_logout = logout;
    userRow->addWidget(logout);
    column->addWidget(m_user);

    if (auto *auth = AppServices::find<VandoAuthController>()) {
        connect(auth, &VandoAuthController::changed, this, [this] {
            forgetBuiltRows();
            rebuildUser();
            rebuild();
        });
    }
    // The modules' rules and words (the school's institution and level) change what the list
    // shows and says.
    ShellExtensions::instance().watchNavigation(this, [this] {
        forgetBuiltRows();
        rebuild();
    });
    connect(&TenantBrand::instance(), &TenantBrand::changesChanged, this, [this] {
        m_wordmark->setText(TenantBrand::wordmark());
        static_cast<TenantLogo *>(m_logo)->setName(TenantBrand::wordmark());
    });
    m_wordmark->setText(TenantBrand::wordmark());
    static_cast<TenantLogo *>(m_logo)->setName(TenantBrand::wordmark());
    restyle();
    rebuildUser();
    rebuild();
}

AppSidebar::~AppSidebar()
{
    ++m_revealGeneration;
}

void AppSidebar::setPanelWidth(int target)
{
    // A panel not yet on screen takes its width at once: nothing to watch move.
    if (!isVisible() || width() == target) {
        if (m_widthAnimation)
            m_widthAnimation->stop();
        setFixedWidth(target);
        return;
    }
    if (!m_widthAnimation) {
        m_widthAnimation = new QVariantAnimation(this);
        m_widthAnimation->setObjectName(QStringLiteral("sidebarWidthAnimation"));
        m_widthAnimation->setDuration(kWidthAnimationMs);
        m_widthAnimation->setEasingCurve(QEasingCurve::Linear);
        connect(m_widthAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setFixedWidth(v.toInt()); });
    }
    m_widthAnimation->stop();
    m_widthAnimation->setStartValue(width());
    m_widthAnimation->setEndValue(target);
    m_widthAnimation->start();
}

void AppSidebar::setCollapsed(bool collapsed)
{
    if (m_config.collapsed == collapsed && width() > 0)
        return;
    m_config.collapsed = collapsed;
    forgetBuiltRows();
    restyle();
    rebuildUser();
    rebuild();
}

void AppSidebar::setDark(bool dark)
{
    if (m_config.isDark == dark)
        return;
    m_config.isDark = dark;
    forgetBuiltRows();
    restyle();
    rebuild();
}

void AppSidebar::setLocation(const QString &location)
{
    if (m_location == location)
        return;
    m_location = location;
    rebuild();
}

void AppSidebar::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        forgetBuiltRows();
        rebuildUser();
        rebuild();
    }
}

void AppSidebar::restyle()
{
    const bool dark = m_config.isDark;
    const bool collapsed = m_config.collapsed;
    if (objectName() != QLatin1String("drawerSidebar") || collapsed)
        setPanelWidth(collapsed ? kCollapsedWidth : kExpandedWidth);
    const SidebarColors c(dark);
    const VandoPalette &p = c.p;
    setStyleSheet(QStringLiteral("QFrame#appSidebar, QFrame#drawerSidebar { background: %1; border: none; border-right: 1px solid %2; }"
                                 "QFrame#sidebarDivider { background: %2; border: none; }"
                                 "QScrollArea#sidebarScroll, QScrollArea#sidebarScroll > QWidget > QWidget { background: transparent; }"
                                 "QLabel#sidebarWordmark, QLabel#sidebarUserName { color: %3; }"
                                 "QLabel#sidebarUserEmail { color: %4; }"
                                 // Rows take their look from these rules, not from a sheet of their own: a
                                 // sheet per row made every change of location restyle the whole list.
                                 "QFrame#sidebarRow { background: transparent; border-radius: 8px; margin: 0 8px; }"
                                 // First- and second-level tiles draw their own fill, which fades.
                                 "QFrame#sidebarRow[navActive=\"true\"][navDepth=\"2\"] { background: %5; }"
                                 "QLabel#sidebarRowLabel { color: %4; background: transparent; font-size: 13px; font-weight: 500; }"
                                 "QLabel#sidebarRowLabel[navDepth=\"1\"] { font-size: 12px; }"
                                 "QLabel#sidebarRowLabel[navDepth=\"2\"] { font-size: 12px; font-weight: 400; }"
                                 "QLabel#sidebarRowLabel[navActive=\"true\"] { color: %6; font-weight: 600; }"
                                 "QFrame#sidebarDot { background: %4; border-radius: 2px; }"
                                 "QLabel#sidebarGroupCaption { color: %4; }"
                                 "QFrame#sidebarSectionLine { background: %7; border: none; }"
                                 "QLabel#sidebarSectionText { color: %8; }"
                                 "QFrame#sidebarDot[navActive=\"true\"] { background: %6; }"
                                 "QScrollBar:vertical { width: 6px; background: transparent; margin: 0; border: none; }"
                                 "QScrollBar::handle:vertical { background: %9; border-radius: 3px; min-height: 24px; }"
                                 "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
                                 "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
                      .arg(p.card.name(), p.border.name(), p.textMain.name(), p.textSecondary.name(), c.activeFill.name(),
                           c.activeInk.name(), sidebarCss(sidebarAlpha(p.textSecondary, 0.15)),
                           sidebarCss(sidebarAlpha(p.textSecondary, 0.85)), sidebarCss(sidebarAlpha(p.textSecondary, 0.35))));
    // The initial sits on the active entry's tint, in its colour.
    m_avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 18px; font-weight: 600;")
                                .arg(c.activeFill.name(), c.activeInk.name()));
    m_wordmark->setVisible(!collapsed);
    m_brand->layout()->setContentsMargins(collapsed ? 20 : 20, 0, collapsed ? 20 : 16, 0);
}

void AppSidebar::rebuildUser()
{
    const auto *auth = AppServices::find<VandoAuthController>();
    const QString name = auth ? auth->displayName() : QString();
    m_avatar->setText(name.isEmpty() ? QStringLiteral("U") : name.left(1).toUpper());
    m_userName->setText(name);
    QString email;
    if (auth && auth->user() && auth->user()->email)
        email = *auth->user()->email;
    m_userEmail->setText(email);
    m_userEmail->setVisible(!email.isEmpty());
    m_userText->setVisible(!m_config.collapsed);
    m_logout->setVisible(!m_config.collapsed);
    m_logout->setToolTip(tr3(QStringLiteral("Logout"), QStringLiteral("Déconnexion"), QStringLiteral("Toka")));
    m_user->layout()->setContentsMargins(m_config.collapsed ? 18 : 16, 12, 12, 12);
}

bool AppSidebar::isUnfolded(const QString &key, bool active) const
{
    const auto it = m_expanded.constFind(key);
    return it != m_expanded.constEnd() ? *it : active;
}

void AppSidebar::toggleBranch(const QString &key)
{
    // The row's active state decides the current unfolded state when the user has not chosen.
    bool active = false;
    for (QWidget *row : rows()) {
        const int depth = row->property("navDepth").toInt();
        const QString rowKey = row->property("navRoute").toString() + (depth == 1 ? QStringLiteral("_l2") : QString());
        if (rowKey == key && depth <= 1) {
            active = row->property("navActive").toBool();
            break;
        }
    }
    m_expanded.insert(key, !isUnfolded(key, active));
    rebuild();
}

QList<QWidget *> AppSidebar::rows() const
{
    QList<QWidget *> out;
    if (!m_list)
        return out;
    for (QWidget *w : m_list->findChildren<QWidget *>(QStringLiteral("sidebarRow")))
        out << w;
    return out;
}

QWidget *AppSidebar::markActive(QWidget *row, bool marked)
{
    if (marked && !m_activeAssigned) {
        m_activeAssigned = true;
        m_activeRow = row;
        row->setProperty("navKeyed", true);
    }
    return row;
}

void AppSidebar::forgetBuiltRows()
{
    for (auto &entry : m_holders) {
        if (entry.widget) {
            entry.widget->setParent(nullptr);
            entry.widget->deleteLater();
        }
    }
    m_holders.clear();
    for (auto &caption : m_captions) {
        if (caption) {
            caption->setParent(nullptr);
            caption->deleteLater();
        }
    }
    m_captions.clear();
}

QString AppSidebar::holderSignature(const nav::NavItem &item) const
{
    const bool active = sidebarRouteMatches(m_location, item.route) || sidebarAnyDescendantActive(item.children, m_location);
    const bool unfolded = item.hasChildren() && !m_config.collapsed && isUnfolded(item.route, active);
    // A row that neither holds the location nor shows its branch looks the same wherever the
    // user is: it is kept from one build to the next.
    if (!active && !unfolded)
        return QStringLiteral("idle");
    QString sig = m_location + (unfolded ? QStringLiteral("|open|") : QStringLiteral("|shut|"));
    for (auto it = m_expanded.constBegin(); it != m_expanded.constEnd(); ++it)
        sig += it.key() + (it.value() ? QLatin1Char('+') : QLatin1Char('-'));
    return sig;
}

void AppSidebar::rebuild()
{
    const nav::NavAccess access = nav::NavAccess::current();
    m_activeAssigned = false;
    m_activeRow = nullptr;
    if (!m_list) {
        m_list = new QWidget;
        m_list->setObjectName(QStringLiteral("sidebarList"));
        auto *column = new QVBoxLayout(m_list);
        column->setContentsMargins(0, 8, 0, 8);
        column->setSpacing(2);
        m_scroll->setWidget(m_list);
    }
    auto *column = static_cast<QVBoxLayout *>(m_list->layout());
    const int offset = m_scroll->verticalScrollBar()->value();
    while (QLayoutItem *taken = column->takeAt(0))
        delete taken; // the item only; its widget stays for reuse
    QHash<QString, HolderEntry> kept;
    QHash<QString, QPointer<QLabel>> keptCaptions;
    QSet<QString> decorationsShown;
    for (const nav::NavGroup &group : nav::orderedNavGroups()) {
        if (!nav::sectionAllowedForRole(group.title, access.activeRole))
            continue;
        QList<const nav::NavItem *> items;
        for (const nav::NavItem &item : group.items) {
            if (nav::navItemVisible(item, access))
                items << &item;
        }
        if (items.isEmpty())
            continue;
        if (!m_config.collapsed) {
            QPointer<QLabel> caption = m_captions.take(group.title);
            if (!caption)
                caption = sidebarCaption(nav::sectionTitle(group.title), 20, m_list, "sidebarGroupCaption");
            column->addWidget(caption);
            keptCaptions.insert(group.title, caption);
        }
        for (const ShellExtensions::SidebarDecoration &decoration : ShellExtensions::instance().sidebarDecorations()) {
            if (decoration.groupTitle != group.title || !decoration.create || decorationsShown.contains(decoration.name))
                continue;
            QPointer<QWidget> &widget = m_decorations[decoration.name];
            if (!widget)
                widget = decoration.create(m_config.collapsed, m_list);
            else if (decoration.setCollapsed)
                decoration.setCollapsed(widget, m_config.collapsed);
            if (!widget)
                continue;
            // It shows or hides itself (the level switcher has nothing to show for one level).
            column->addWidget(widget);
            decorationsShown.insert(decoration.name);
        }
        for (const nav::NavItem *item : std::as_const(items)) {
            const QString key = group.title + QLatin1Char('\n') + item->route + QLatin1Char('\n') + item->title;
            const QString signature = holderSignature(*item);
            HolderEntry entry = m_holders.take(key);
            if (!entry.widget || entry.signature != signature) {
                if (entry.widget) {
                    entry.widget->setParent(nullptr);
                    entry.widget->deleteLater();
                }
                // The branch first, so the deepest matching row takes the key before its parent.
                auto *holder = new QWidget(m_list);
                auto *hl = new QVBoxLayout(holder);
                hl->setContentsMargins(0, 0, 0, 0);
                hl->setSpacing(2);
                QWidget *tile = buildL1(*item, holder);
                hl->insertWidget(0, tile);
                entry = {holder, signature};
            }
            column->addWidget(entry.widget);
            entry.widget->show();
            kept.insert(key, entry);
        }
    }
    column->addStretch(1);
    for (auto it = m_decorations.begin(); it != m_decorations.end();) {
        if (decorationsShown.contains(it.key())) {
            ++it;
            continue;
        }
        if (*it) {
            (*it)->setParent(nullptr);
            (*it)->deleteLater();
        }
        it = m_decorations.erase(it);
    }
    // Rows no longer shown (another role, another language) go; the clicked one may still be
    // delivering its event, hence later.
    forgetBuiltRows();
    m_holders = std::move(kept);
    m_captions = std::move(keptCaptions);
    // What the tiles showed, so that the next build fades the ones whose state changes.
    m_activeTiles.clear();
    for (QWidget *row : rows()) {
        const int depth = row->property("navDepth").toInt();
        if (depth <= 1 && row->property("navActive").toBool())
            m_activeTiles.insert(QString::number(depth) + QLatin1Char('|') + row->property("navRoute").toString()
                                 + QLatin1Char('|') + row->property("navTitle").toString());
    }
    m_scroll->verticalScrollBar()->setValue(offset);
    if (m_activeAssigned)
        scheduleReveal(m_location);
}

QWidget *AppSidebar::buildL1(const nav::NavItem &item, QWidget *parent)
{
    const nav::NavAccess access = nav::NavAccess::current();
    const bool own = sidebarRouteMatches(m_location, item.route);
    const bool descendant = sidebarAnyDescendantActive(item.children, m_location);
    const bool active = own || descendant;
    const bool collapsed = m_config.collapsed;
    const bool dark = m_config.isDark;
    auto *tile = new SidebarRow(parent);
    sidebarTagRow(tile, item, 0, active);
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(collapsed ? 0 : 12, 0, collapsed ? 0 : 12, 0);
    row->setSpacing(12);
    tile->setFixedHeight(40);
    const SidebarColors colors(dark);
    tile->setActiveFill(colors.activeFill, m_activeTiles.contains(sidebarTileKey(item, 0)), active, isVisible());
    const QColor fg = active ? colors.activeInk : colors.idleInk;
    auto *icon = new QLabel(tile);
    icon->setPixmap(sidebarGlyph(item.icon, 20, fg, devicePixelRatioF()));
    icon->setFixedSize(20, 20);
    const QString label = nav::navLabel(item.title);
    if (collapsed) {
        row->addWidget(icon, 0, Qt::AlignCenter);
        tile->setToolTip(label);
        markActive(tile, active);
        if (item.hasChildren()) {
            const nav::NavItem *itemPtr = &item;
            tile->onTap = [this, itemPtr](SidebarRow *self) { showFlyout(self, *itemPtr); };
        } else {
            const QString route = item.route;
            tile->onTap = [this, route](SidebarRow *) { navigate(route); };
        }
        return tile;
    }
    row->addWidget(icon);
    auto *text = new QLabel(label, tile);
    text->setObjectName(QStringLiteral("sidebarRowLabel"));
    text->setTextFormat(Qt::PlainText);
    text->setProperty("navActive", active);
    text->setProperty("navDepth", 0);
    row->addWidget(text, 1);
    if (!item.hasChildren()) {
        markActive(tile, active);
        const QString route = item.route;
        tile->onTap = [this, route](SidebarRow *) { navigate(route); };
        return tile;
    }
    const QString key = item.route;
    const bool unfolded = isUnfolded(key, active);
    auto *arrow = new QLabel(tile);
    arrow->setPixmap(sidebarGlyph(unfolded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"), 16, fg,
                                        devicePixelRatioF()));
    row->addWidget(arrow);
    tile->onTap = [this, key](SidebarRow *) { toggleBranch(key); };
    if (unfolded) {
        auto *holderLayout = qobject_cast<QVBoxLayout *>(parent->layout());
        for (const nav::NavItem &child : item.children) {
            if (nav::navItemVisible(child, access))
                buildL2(child, holderLayout, parent);
        }
    }
    markActive(tile, own && !descendant);
    return tile;
}

void AppSidebar::buildL2(const nav::NavItem &item, QVBoxLayout *into, QWidget *parent)
{
    if (item.isSectionHeader()) {
        into->addWidget(sidebarSectionHeader(nav::navLabel(item.title), parent));
        return;
    }
    const nav::NavAccess access = nav::NavAccess::current();
    const bool own = sidebarRouteMatches(m_location, item.route);
    const bool descendant = sidebarAnyDescendantActive(item.children, m_location);
    const bool active = own || descendant;
    const bool dark = m_config.isDark;
    const SidebarColors colors(dark);
    const QColor fg = active ? colors.activeInk : colors.idleInk;
    auto *tile = new SidebarRow(parent);
    sidebarTagRow(tile, item, 1, active);
    tile->setFixedHeight(36);
    tile->setActiveFill(colors.activeFill, m_activeTiles.contains(sidebarTileKey(item, 1)), active, isVisible());
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(28, 0, 12, 0);
    row->setSpacing(10);
    auto *icon = new QLabel(tile);
    icon->setPixmap(sidebarGlyph(item.icon, 17, fg, devicePixelRatioF()));
    icon->setFixedSize(17, 17);
    row->addWidget(icon);
    auto *text = new QLabel(nav::navLabel(sidebarSchoolLabel(item).value_or(item.title)), tile);
    text->setObjectName(QStringLiteral("sidebarRowLabel"));
    text->setTextFormat(Qt::PlainText);
    text->setProperty("navActive", active);
    text->setProperty("navDepth", 1);
    row->addWidget(text, 1);
    into->addWidget(tile);
    if (!item.hasChildren()) {
        markActive(tile, active);
        const QString route = item.route;
        tile->onTap = [this, route](SidebarRow *) { navigate(route); };
        return;
    }
    const QString key = item.route + QStringLiteral("_l2");
    const bool unfolded = isUnfolded(key, active);
    auto *arrow = new QLabel(tile);
    arrow->setPixmap(sidebarGlyph(unfolded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"), 14, fg,
                                        devicePixelRatioF()));
    row->addWidget(arrow);
    tile->onTap = [this, key](SidebarRow *) { toggleBranch(key); };
    if (unfolded) {
        for (const nav::NavItem &child : item.children) {
            if (nav::navItemVisible(child, access))
                into->addWidget(buildL3(child, parent));
        }
    }
    markActive(tile, own && !descendant);
}

QWidget *AppSidebar::buildL3(const nav::NavItem &item, QWidget *parent)
{
    if (item.isSectionHeader())
        return sidebarSectionHeader(nav::stripSectionPrefix(nav::navLabel(item.title)), parent);
    const bool active = sidebarRouteMatches(m_location, item.route);
    auto *tile = new SidebarRow(parent);
    sidebarTagRow(tile, item, 2, active);
    tile->setFixedHeight(32);
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(64, 0, 12, 0);
    row->setSpacing(10);
    auto *dot = new QFrame(tile);
    dot->setObjectName(QStringLiteral("sidebarDot"));
    dot->setProperty("navActive", active);
    dot->setFixedSize(5, 5);
    row->addWidget(dot);
    // Third-level rows keep their title in every language.
    auto *text = new QLabel(sidebarSchoolLabel(item).value_or(item.title), tile);
    text->setObjectName(QStringLiteral("sidebarRowLabel"));
    text->setTextFormat(Qt::PlainText);
    text->setProperty("navActive", active);
    text->setProperty("navDepth", 2);
    row->addWidget(text, 1);
    markActive(tile, active);
    const QString route = item.route;
    tile->onTap = [this, route](SidebarRow *) { navigate(route); };
    return tile;
}

QMenu *AppSidebar::showFlyout(QWidget *tile, const nav::NavItem &item)
{
    const nav::NavAccess access = nav::NavAccess::current();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sidebarFlyout"));
    menu->setMinimumWidth(220);
    menu->setMaximumWidth(260);
    QAction *title = menu->addAction(nav::navLabel(item.title).toUpper());
    title->setEnabled(false);
    menu->addSeparator();
    // The menu is drawn by the application's palette.
    const SidebarColors colors(VandoTheme::current().isDark());
    const QColor accent = VandoTheme::readableOn(QColor::fromRgba(kSidebarAccent), colors.p.surface);
    const QColor grey = colors.idleInk;
    auto strip = [](const QString &text) {
        return text.startsWith(nav::NavItem::sectionPrefix()) ? text.mid(nav::NavItem::sectionPrefix().size()) : text;
    };
    for (const nav::NavItem &child : item.children) {
        if (!nav::navItemVisible(child, access))
            continue;
        if (child.isSectionHeader()) {
            menu->addAction(strip(nav::navLabel(child.title)).toUpper())->setEnabled(false);
            continue;
        }
        if (!child.hasChildren()) {
            const bool on = sidebarRouteMatches(m_location, child.route);
            const std::optional<QString> school = sidebarSchoolLabel(child);
            QAction *a = menu->addAction(VandoIcons::icon(child.icon, on ? accent : grey, 16),
                                         school ? *school : nav::navLabel(child.title));
            a->setData(child.route);
            QFont f = a->font();
            f.setWeight(on ? QFont::DemiBold : QFont::Medium);
            a->setFont(f);
            continue;
        }
        const bool groupOn = m_location == child.route || sidebarAnyDescendantActive(child.children, m_location);
        QAction *head = menu->addAction(VandoIcons::icon(child.icon, groupOn ? accent : grey, 16), nav::navLabel(child.title));
        head->setEnabled(false);
        QFont hf = head->font();
        hf.setWeight(QFont::DemiBold);
        head->setFont(hf);
        for (const nav::NavItem &grand : child.children) {
            if (!nav::navItemVisible(grand, access))
                continue;
            if (grand.isSectionHeader()) {
                menu->addAction(QStringLiteral("      ") + strip(nav::navLabel(grand.title)).toUpper())->setEnabled(false);
                continue;
            }
            const bool on = sidebarRouteMatches(m_location, grand.route);
            QAction *a = menu->addAction(QStringLiteral("    • ") + sidebarSchoolLabel(grand).value_or(grand.title));
            a->setData(grand.route);
            QFont f = a->font();
            f.setWeight(on ? QFont::DemiBold : QFont::Normal);
            a->setFont(f);
        }
        menu->addSeparator();
    }
    QPointer<AppSidebar> self(this);
    connect(menu, &QMenu::triggered, this, [self](QAction *a) {
        const QString route = a->data().toString();
        if (self && !route.isEmpty())
            self->navigate(route);
    });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (tile && tile->isVisible())
        menu->popup(tile->mapToGlobal(QPoint(tile->width() + 4, 0)));
    return menu;
}

void AppSidebar::navigate(const QString &route)
{
    if (route.isEmpty())
        return;
    Q_EMIT navigated();
    auto *router = AppServices::find<AppRouter>();
    if (router && sidebarPathOf(router->location()) != route)
        router->go(route);
}

void AppSidebar::scheduleReveal(const QString &location)
{
    if (m_hasLastRevealed && location == m_lastRevealed)
        return;
    m_hasLastRevealed = true;
    m_lastRevealed = location;
    const int generation = ++m_revealGeneration;
    QPointer<AppSidebar> self(this);
    // After the list has been laid out; a newer location or the sidebar's end cancels the step.
    QTimer::singleShot(0, this, [self, generation] {
        if (self)
            self->reveal(generation, 0);
    });
}

void AppSidebar::reveal(int generation, int attempt)
{
    if (generation != m_revealGeneration || !m_activeRow)
        return;
    if (m_list && m_list->layout())
        m_list->layout()->activate();
    const int viewport = m_scroll->viewport()->height();
    const QPoint at = m_activeRow->mapTo(m_list, QPoint(0, 0));
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (bar->maximum() == 0 && attempt < 3 && m_list->height() > viewport) {
        // Not laid out yet: one more frame.
        QPointer<AppSidebar> self(this);
        QTimer::singleShot(0, this, [self, generation, attempt] {
            if (self)
                self->reveal(generation, attempt + 1);
        });
        return;
    }
    const int target = std::clamp(at.y() + m_activeRow->height() / 2 - viewport / 2, 0, bar->maximum());
    if (!m_revealAnimation) {
        m_revealAnimation = new QVariantAnimation(this);
        m_revealAnimation->setObjectName(QStringLiteral("sidebarRevealAnimation"));
        m_revealAnimation->setDuration(kRevealAnimationMs);
        m_revealAnimation->setEasingCurve(revealCurve());
        connect(m_revealAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_revealScrolling = true;
            m_scroll->verticalScrollBar()->setValue(v.toInt());
            m_revealScrolling = false;
        });
        // The user's own scrolling takes over from the reveal, as a drag takes over a scroll.
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (!m_revealScrolling && m_revealAnimation->state() == QAbstractAnimation::Running)
                m_revealAnimation->stop();
        });
    }
    m_revealAnimation->stop();
    if (bar->value() == target)
        return;
    m_revealAnimation->setStartValue(bar->value());
    m_revealAnimation->setEndValue(target);
    m_revealAnimation->start();
}

QEasingCurve AppSidebar::revealCurve()
{
    // Ease-out: a cubic Bézier through (0, 0), (0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace vando
