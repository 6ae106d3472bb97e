#include "vando_ui/src/theme/theme_controller.h"

namespace vando {

ThemeController::ThemeController(QObject *parent)
    : QObject(parent)
{
}

void ThemeController::setThemeMode(ThemeMode mode)
{
    if (mode == m_themeMode)
        return;
    m_themeMode = mode;
    Q_EMIT themeModeChanged(mode);
}

void ThemeController::toggleTheme()
{
    setThemeMode(isDark() ? ThemeMode::light : ThemeMode::dark);
}

void ThemeController::setSidebarCollapsed(bool collapsed)
{
    if (collapsed == m_sidebarCollapsed)
        return;
    m_sidebarCollapsed = collapsed;
    Q_EMIT sidebarCollapsedChanged(collapsed);
}

void ThemeController::toggleSidebar()
{
    setSidebarCollapsed(!m_sidebarCollapsed);
}

} // namespace vando
