#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace vando {

namespace nav {
struct NavItem;
}

// What the modules add to the shell without the shell knowing them: widgets in the header on a
// module's own pages, banners above the page, widgets in the sidebar after a group's caption, a
// say in which navigation entries show and what they are called, the bell's count and panel, and
// the events after which the page on screen is built afresh. Each module registers its entries
// from its own register function at start-up; an entry registered again under the same name
// replaces the first, so a second start-up in the same process adds nothing twice.
class ShellExtensions {
public:
    // Calls `onChange` with `receiver` as its context whenever what an entry reads changes, and
    // answers the connection (an empty one when there is nothing to follow).
    using Watch = std::function<QMetaObject::Connection(QObject *receiver, std::function<void()> onChange)>;

    // Shown in the header between the free space and the theme switch while the location's path
    // is one of the module's; made on entering those pages and dropped on leaving them.
    struct HeaderWidget {
        QString name;
        std::function<bool(const QString &path)> showsOn;
        std::function<QWidget *(QWidget *parent)> create;
    };

    // Made once with each frame, above the page; it decides itself where it shows.
    struct PageBanner {
        QString name;
        std::function<QWidget *(QWidget *parent)> create;
    };

    // Placed in the expanded panel and in the rail right after the caption of one group, while
    // that group shows.
    struct SidebarDecoration {
        QString name;
        QString groupTitle;
        std::function<QWidget *(bool collapsed, QWidget *parent)> create;
        std::function<void(QWidget *decoration, bool collapsed)> setCollapsed;
    };

    // A module's say in the navigation. Every rule is asked at each build, never cached.
    struct Navigation {
        QString name;
        // Whether the entries keyed with this module key show; unset: they do.
        std::function<bool(const QString &moduleKey)> moduleVisible;
        // The module's own word for an entry; none: the entry keeps its title.
        std::function<std::optional<QString>(const nav::NavItem &item)> label;
        // When the answers above may have changed; the sidebar builds its list again.
        Watch changes;
    };

    // The header's bell: its unread count and what a press opens (anchored at the bell).
    struct NotificationBell {
        std::function<int()> unreadCount;
        Watch changes;
        std::function<void(QWidget *bell)> open;
    };

    // An event after which the page on screen is built again from scratch and loads again.
    struct PageReset {
        QString name;
        Watch changes;
    };

    static ShellExtensions &instance();

    void addHeaderWidget(HeaderWidget entry);
    void addPageBanner(PageBanner entry);
    void addSidebarDecoration(SidebarDecoration entry);
    void addNavigation(Navigation entry);
    void addPageReset(PageReset entry);
    void setNotificationBell(NotificationBell bell);

    const QList<HeaderWidget> &headerWidgets() const { return m_headerWidgets; }
    const QList<PageBanner> &pageBanners() const { return m_pageBanners; }
    const QList<SidebarDecoration> &sidebarDecorations() const { return m_sidebarDecorations; }
    const QList<Navigation> &navigations() const { return m_navigations; }
    const QList<PageReset> &pageResets() const { return m_pageResets; }
    const NotificationBell &notificationBell() const { return m_bell; }

    // Whether every module lets the entries of this module key show.
    bool isModuleVisible(const QString &moduleKey) const;
    bool hasModuleRules() const;
    // The first word a module has for the entry.
    std::optional<QString> labelFor(const nav::NavItem &item) const;
    // Follows every module's navigation changes.
    void watchNavigation(QObject *receiver, const std::function<void()> &onChange) const;

    // Forgets every entry (tests start from an empty shell).
    void clear();

private:
    QList<HeaderWidget> m_headerWidgets;
    QList<PageBanner> m_pageBanners;
    QList<SidebarDecoration> m_sidebarDecorations;
    QList<Navigation> m_navigations;
    QList<PageReset> m_pageResets;
    NotificationBell m_bell;
};

} // namespace vando
