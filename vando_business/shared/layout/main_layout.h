#pragma once

#include "vando_business/core/router/shell_host.h"

#include <QHash>
#include <QPointer>

class QHBoxLayout;
class QVBoxLayout;

namespace vando {

class AppHeader;
class AppSidebar;
class PlainShellHost;

// The frame around every page of a signed-in user: the sidebar at the left (in a drawer on
// narrow windows), the header across the top and the routed page below it. It also owns the
// palette shortcut (Ctrl+K, or Meta+K) of the whole window.
class MainLayout : public ShellHost {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 768;
    static constexpr int kWideFrom = 1100;
    static constexpr int kDrawerWidth = 260;

    enum class WidthClass { narrow, medium, wide };
    static WidthClass widthClassFor(int width);
    static int bodyPaddingFor(int width);

    explicit MainLayout(QWidget *parent = nullptr);
    ~MainLayout() override;

    void setPage(QWidget *page, bool scrolls) override;

    QWidget *currentPage() const;
    bool currentScrolls() const;
    AppHeader *header() const { return m_header; }
    // A module's banner of that name above the page (ShellExtensions::PageBanner), made with the
    // frame; the school calendar shows itself only on school pages.
    QWidget *pageBanner(const QString &name) const;
    // The sidebar in the row (wide and medium windows); hidden on narrow ones.
    AppSidebar *sidebar() const { return m_sidebar; }
    // The drawer's sidebar, built when the drawer first opens.
    AppSidebar *drawerSidebar() const { return m_drawerSidebar; }
    bool isDrawerOpen() const;
    void openDrawer();
    void closeDrawer();
    WidthClass widthClass() const { return widthClassFor(width()); }
    int bodyPadding() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyWidth();
    void applyTheme();
    void onLocation();
    void openPalette(QWidget *context);

    AppHeader *m_header = nullptr;
    AppSidebar *m_sidebar = nullptr;
    AppSidebar *m_drawerSidebar = nullptr;
    QWidget *m_drawer = nullptr;
    QWidget *m_pageArea = nullptr;
    QWidget *m_bodyFrame = nullptr;
    PlainShellHost *m_body = nullptr;
    QHash<QString, QPointer<QWidget>> m_banners;
    bool m_profileWarmed = false;
};

// The shell frame the router builds around signed-in pages.
ShellHost *createMainLayout(QWidget *parent);

} // namespace vando
