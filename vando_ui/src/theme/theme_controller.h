#pragma once

#include <QObject>

namespace vando {

// App-wide holder of the theme mode and the main layout's sidebar-collapsed flag. Neither is
// stored: every start is light with the sidebar expanded.
class ThemeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(ThemeMode themeMode READ themeMode WRITE setThemeMode NOTIFY themeModeChanged)
    Q_PROPERTY(bool sidebarCollapsed READ sidebarCollapsed WRITE setSidebarCollapsed NOTIFY
                   sidebarCollapsedChanged)
public:
    enum class ThemeMode { light, dark };
    Q_ENUM(ThemeMode)

    explicit ThemeController(QObject *parent = nullptr);

    ThemeMode themeMode() const { return m_themeMode; }
    void setThemeMode(ThemeMode mode);
    bool isDark() const { return m_themeMode == ThemeMode::dark; }
    void toggleTheme();

    bool sidebarCollapsed() const { return m_sidebarCollapsed; }
    void setSidebarCollapsed(bool collapsed);
    void toggleSidebar();

Q_SIGNALS:
    void themeModeChanged(vando::ThemeController::ThemeMode mode);
    void sidebarCollapsedChanged(bool collapsed);

private:
    ThemeMode m_themeMode = ThemeMode::light;
    bool m_sidebarCollapsed = false;
};

} // namespace vando
