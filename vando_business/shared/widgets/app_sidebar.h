#pragma once

#include <QEasingCurve>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class QLabel;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;

namespace vando {

namespace nav {
struct NavItem;
}

// Whether the location (path, maybe with a query) lies at or under the route.
bool sidebarRouteMatches(const QString &location, const QString &route);
// A module's own word for an entry (the school's plural for a school entry, ShellExtensions);
// none for the other entries.
std::optional<QString> sidebarSchoolLabel(const nav::NavItem &item);

// The navigation panel at the left of the shell: the groups and entries the user may see on up to
// three levels, expanded (260 wide) or as a rail of icons (72 wide) whose branches open as
// flyouts. The rows that hold the location are marked, their branches unfolded, and the first
// marked row is brought into view once per new location.
class AppSidebar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kExpandedWidth = 260;
    static constexpr int kCollapsedWidth = 72;
    // The panel's width moves between the rail and the panel; a tile's active fill fades; the
    // row of a new location glides to the middle of the list.
    static constexpr int kWidthAnimationMs = 250;
    static constexpr int kTileAnimationMs = 150;
    static constexpr int kRevealAnimationMs = 220;
    static QEasingCurve revealCurve();

    struct Config {
        bool collapsed = false;
        bool isDark = false;
    };

    explicit AppSidebar(Config config, QWidget *parent = nullptr);
    ~AppSidebar() override;

    bool isCollapsed() const { return m_config.collapsed; }
    void setCollapsed(bool collapsed);
    void setDark(bool dark);
    void setLocation(const QString &location);
    QString location() const { return m_location; }

    // The rows as built now (each carries "navRoute", "navTitle", "navDepth" and "navActive").
    QList<QWidget *> rows() const;
    // The row that took the active key in the last build, if any.
    QWidget *activeRow() const { return m_activeRow; }
    // Flips the branch of a first- or second-level item, as its tap does.
    void toggleBranch(const QString &key);
    // Opens the flyout of a first-level item of the rail; answers the menu (tests read it).
    class QMenu *showFlyout(QWidget *tile, const nav::NavItem &item);
    void navigate(const QString &route);
    QScrollArea *scrollArea() const { return m_scroll; }
    // The running (or last) width change and reveal; none before the first one.
    QVariantAnimation *widthAnimation() const { return m_widthAnimation; }
    QVariantAnimation *revealAnimation() const { return m_revealAnimation; }

Q_SIGNALS:
    // An item was chosen: the drawer holding the sidebar closes.
    void navigated();

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void forgetBuiltRows();
    QString holderSignature(const nav::NavItem &item) const;
    void rebuildUser();
    void restyle();
    QWidget *buildL1(const nav::NavItem &item, QWidget *parent);
    void buildL2(const nav::NavItem &item, QVBoxLayout *into, QWidget *parent);
    QWidget *buildL3(const nav::NavItem &item, QWidget *parent);
    QWidget *markActive(QWidget *row, bool marked);
    bool isUnfolded(const QString &key, bool active) const;
    void setPanelWidth(int target);
    void scheduleReveal(const QString &location);
    void reveal(int generation, int attempt);

    Config m_config;
    QString m_location;
    QHash<QString, bool> m_expanded;
    QWidget *m_brand = nullptr;
    QLabel *m_wordmark = nullptr;
    QWidget *m_logo = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QWidget *m_user = nullptr;
    QLabel *m_avatar = nullptr;
    QWidget *m_userText = nullptr;
    QLabel *m_userName = nullptr;
    QLabel *m_userEmail = nullptr;
    QWidget *m_logout = nullptr;
    QPointer<QWidget> m_activeRow;
    bool m_activeAssigned = false;
    QString m_lastRevealed;
    bool m_hasLastRevealed = false;
    int m_revealGeneration = 0;
    struct HolderEntry {
        QPointer<QWidget> widget;
        QString signature;
    };
    // The first-level rows with their branches, by group and item, with what they were built for.
    QHash<QString, HolderEntry> m_holders;
    QHash<QString, QPointer<QLabel>> m_captions;
    // The modules' widgets after their groups' captions (the school's level switcher), by name.
    QHash<QString, QPointer<QWidget>> m_decorations;
    // The first- and second-level tiles that were active in the last build.
    QSet<QString> m_activeTiles;
    QVariantAnimation *m_widthAnimation = nullptr;
    QVariantAnimation *m_revealAnimation = nullptr;
    bool m_revealScrolling = false;
};

} // namespace vando
