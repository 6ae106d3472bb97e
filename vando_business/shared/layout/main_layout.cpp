#include "vando_business/shared/layout/main_layout.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/route_location.h"
#include "vando_business/shared/layout/shell_extensions.h"
#include "vando_business/shared/widgets/app_header.h"
#include "vando_business/shared/widgets/app_sidebar.h"
#include "vando_business/shared/widgets/command_palette.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_ui/src/theme/theme_controller.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace vando {

namespace {

QCoro::Task<> warmTenantProfile()
{
    // Only starts the one shared load; later readers of the currency and country find it cached.
    co_await TenantProfileCache::get();
}

QString layoutLocationPath(const QString &location)
{
    const int q = location.indexOf(QLatin1Char('?'));
    return q < 0 ? location : location.left(q);
}

// The dimmed area beside the open drawer; a click on it closes the drawer.
class DrawerScrim : public QWidget {
public:
    DrawerScrim(MainLayout *layout, QWidget *parent) : QWidget(parent), m_layout(layout)
    {
        setObjectName(QStringLiteral("mainLayoutDrawer"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("QWidget#mainLayoutDrawer { background: rgba(0,0,0,0.38); }"));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->position().x() > MainLayout::kDrawerWidth)
            m_layout->closeDrawer();
    }

private:
    MainLayout *m_layout;
};

} // namespace

ShellHost *createShellHost(QWidget *parent)
{
    return new MainLayout(parent);
}

ShellHost *createMainLayout(QWidget *parent)
{
    return new MainLayout(parent);
}

MainLayout::WidthClass MainLayout::widthClassFor(int width)
{
    if (width < kNarrowBelow)
        return WidthClass::narrow;
    return width < kWideFrom ? WidthClass::medium : WidthClass::wide;
}

int MainLayout::bodyPaddingFor(int width)
{
    return widthClassFor(width) == WidthClass::wide ? 24 : 16;
}

MainLayout::MainLayout(QWidget *parent) : ShellHost(parent)
{
    setObjectName(QStringLiteral("mainLayout"));
    auto *theme = AppServices::find<ThemeController>();
    const bool dark = theme && theme->isDark();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // A narrow window is a supported size: the frame rearranges instead of holding the window wide.
    row->setSizeConstraint(QLayout::SetNoConstraint);
    m_sidebar = new AppSidebar(AppSidebar::Config{.collapsed = theme && theme->sidebarCollapsed(), .isDark = dark}, this);
    row->addWidget(m_sidebar);

    m_pageArea = new QWidget(this);
    m_pageArea->setObjectName(QStringLiteral("mainLayoutPageArea"));
    auto *column = new QVBoxLayout(m_pageArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<MainLayout> self(this);
    m_header = new AppHeader(AppHeader::Config{
                                 .isDark = dark,
                                 .onMenu = {},
                                 .onSearch = [self](QWidget *context) {
                                     if (self)
                                         self->openPalette(context);
                                 },
                             },
                             m_pageArea);
    column->addWidget(m_header);
    m_bodyFrame = new QWidget(m_pageArea);
    m_bodyFrame->setObjectName(QStringLiteral("mainLayoutBody"));
    auto *bodyLayout = new QVBoxLayout(m_bodyFrame);
    bodyLayout->setSpacing(0);
    // The modules' banners above the page (the school calendar on school pages).
    for (const ShellExtensions::PageBanner &entry : ShellExtensions::instance().pageBanners()) {
        if (!entry.create)
            continue;
        if (QWidget *banner = entry.create(m_bodyFrame)) {
            bodyLayout->addWidget(banner);
            m_banners.insert(entry.name, banner);
        }
    }
    m_body = new PlainShellHost(m_bodyFrame);
    bodyLayout->addWidget(m_body, 1);
    column->addWidget(m_bodyFrame, 1);
    row->addWidget(m_pageArea, 1);

    if (theme) {
        connect(theme, &ThemeController::themeModeChanged, this, &MainLayout::applyTheme);
        connect(theme, &ThemeController::sidebarCollapsedChanged, this, &MainLayout::applyWidth);
    }
    if (auto *router = AppServices::find<AppRouter>())
        connect(router, &AppRouter::locationChanged, this, &MainLayout::onLocation);
    connect(m_sidebar, &AppSidebar::navigated, this, &MainLayout::closeDrawer);
    // The page is keyed by the modules' contexts (the healthcare branch): a change discards its
    // state and it loads again. The header and the sidebar keep theirs.
    for (const ShellExtensions::PageReset &entry : ShellExtensions::instance().pageResets()) {
        if (entry.changes)
            entry.changes(this, [] {
                if (auto *router = AppServices::find<AppRouter>())
                    router->reload();
            });
    }

    qApp->installEventFilter(this);
    onLocation();
    applyWidth();
}

MainLayout::~MainLayout()
{
    qApp->removeEventFilter(this);
}

void MainLayout::setPage(QWidget *page, bool scrolls)
{
    m_body->setPage(page, scrolls);
}

QWidget *MainLayout::currentPage() const
{
    return m_body->currentPage();
}

bool MainLayout::currentScrolls() const
{
    return m_body->currentScrolls();
}

int MainLayout::bodyPadding() const
{
    return bodyPaddingFor(width());
}

void MainLayout::showEvent(QShowEvent *event)
{
    ShellHost::showEvent(event);
    if (!m_profileWarmed) {
        m_profileWarmed = true;
        warmTenantProfile();
    }
}

void MainLayout::resizeEvent(QResizeEvent *event)
{
    ShellHost::resizeEvent(event);
    applyWidth();
}

void MainLayout::applyWidth()
{
    const int w = width();
    const WidthClass cls = widthClassFor(w);
    auto *theme = AppServices::find<ThemeController>();
    const bool narrow = cls == WidthClass::narrow;
    m_sidebar->setVisible(!narrow);
    // A medium window always shows the rail; the stored flag applies again from the wide limit.
    m_sidebar->setCollapsed(cls == WidthClass::medium || (theme && theme->sidebarCollapsed()));
    if (narrow) {
        QPointer<MainLayout> self(this);
        m_header->setMenuHandler([self] {
            if (self)
                self->openDrawer();
        });
    } else {
        m_header->setMenuHandler({});
        closeDrawer();
    }
    m_header->setWindowWidth(window() ? window()->width() : w);
    const int pad = bodyPaddingFor(w);
    m_bodyFrame->layout()->setContentsMargins(pad, pad, pad, pad);
    if (m_drawer && m_drawer->isVisible())
        m_drawer->setGeometry(rect());
}

void MainLayout::applyTheme()
{
    auto *theme = AppServices::find<ThemeController>();
    const bool dark = theme && theme->isDark();
    m_header->setDark(dark);
    m_sidebar->setDark(dark);
    if (m_drawerSidebar)
        m_drawerSidebar->setDark(dark);
}

void MainLayout::onLocation()
{
    auto *router = AppServices::find<AppRouter>();
    const QString location = router ? router->location() : QString();
    m_header->setLocation(layoutLocationPath(location));
    m_sidebar->setLocation(location);
    if (m_drawerSidebar)
        m_drawerSidebar->setLocation(location);
}

QWidget *MainLayout::pageBanner(const QString &name) const
{
    return m_banners.value(name);
}

bool MainLayout::isDrawerOpen() const
{
    return m_drawer && m_drawer->isVisible();
}

void MainLayout::openDrawer()
{
    if (!m_drawer) {
        auto *theme = AppServices::find<ThemeController>();
        m_drawer = new DrawerScrim(this, this);
        auto *row = new QHBoxLayout(m_drawer);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_drawerSidebar = new AppSidebar(AppSidebar::Config{.collapsed = false, .isDark = theme && theme->isDark()}, m_drawer);
        m_drawerSidebar->setObjectName(QStringLiteral("drawerSidebar"));
        m_drawerSidebar->setFixedWidth(kDrawerWidth);
        connect(m_drawerSidebar, &AppSidebar::navigated, this, &MainLayout::closeDrawer);
        row->addWidget(m_drawerSidebar);
        row->addStretch(1);
        auto *router = AppServices::find<AppRouter>();
        m_drawerSidebar->setLocation(router ? router->location() : QString());
    }
    m_drawer->setGeometry(rect());
    m_drawer->show();
    m_drawer->raise();
}

void MainLayout::closeDrawer()
{
    if (m_drawer)
        m_drawer->hide();
}

void MainLayout::openPalette(QWidget *context)
{
    showCommandPalette(context ? context : this);
}

bool MainLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *target = qobject_cast<QWidget *>(watched);
        // Only keys meant for this window; a dialog over it (the palette itself) keeps its own.
        if (target && target->window() == window() && isCommandPaletteShortcut(key)) {
            openPalette(this);
            return true;
        }
    }
    return ShellHost::eventFilter(watched, event);
}

} // namespace vando
