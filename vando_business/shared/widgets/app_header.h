#pragma once

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QToolButton>

#include <functional>

class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace vando {

class ElidedLabel;

// The bar across the top of the shell: sidebar button, page search, theme, bell, language,
// settings and the user menu. It keeps no state of its own; every control follows the
// application-wide controllers.
class AppHeader : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;
    static constexpr int kCompactBelow = 430;
    static constexpr int kSearchPillFrom = 900;

    struct Config {
        bool isDark = false;
        // Given on narrow windows (opens the drawer); without it the button toggles the
        // sidebar-collapsed flag.
        std::function<void()> onMenu{};
        // Opens the command palette from the header's search.
        std::function<void(QWidget *context)> onSearch{};
    };

    explicit AppHeader(Config config, QWidget *parent = nullptr);

    void setDark(bool dark);
    void setMenuHandler(std::function<void()> onMenu) { m_config.onMenu = std::move(onMenu); }
    // The width classes follow the window, not the header (the sidebar takes its share).
    void setWindowWidth(int width);
    void setLocation(const QString &path);
    bool isCompact() const { return m_windowWidth < kCompactBelow; }

    // The user menu as it would open now; tests read its entries.
    QMenu *buildUserMenu();
    QMenu *buildLanguageMenu();

    static QString badgeText(int unread);

    // The module's header widget of that name (ShellExtensions::HeaderWidget) shown for the
    // current location; none outside the module's pages.
    QWidget *moduleWidget(const QString &name) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuildUser();
    void refreshBadge();
    void applyWidths();
    void retranslate();
    void restyle();
    void onUserChoice(const QString &value);
    void updateModuleWidgets();

    Config m_config;
    int m_windowWidth = 1280;
    QString m_locationPath;
    QToolButton *m_menu = nullptr;
    QToolButton *m_searchPill = nullptr;
    QToolButton *m_search = nullptr;
    QToolButton *m_theme = nullptr;
    QToolButton *m_bell = nullptr;
    QLabel *m_badge = nullptr;
    QToolButton *m_language = nullptr;
    QToolButton *m_settings = nullptr;
    QToolButton *m_user = nullptr;
    QWidget *m_userGap = nullptr;
    QLabel *m_avatar = nullptr;
    QWidget *m_userText = nullptr;
    ElidedLabel *m_userName = nullptr;
    ElidedLabel *m_userRole = nullptr;
    QHBoxLayout *m_row = nullptr;
    QHash<QString, QPointer<QWidget>> m_moduleWidgets;
};

} // namespace vando
