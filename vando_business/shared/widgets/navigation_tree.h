#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vando {
class RouteResolver;
class VandoLocalizations;
struct SignInSnapshot;
}

namespace vando::nav {

// How an entry's glyph is drawn: the Material icon set's filled, outlined or rounded style.
enum class NavIconStyle : unsigned char { Filled, Outlined, Rounded };

// One entry of the navigation tree. Kinds, all of this one record:
// - a page entry has no children and opens its route;
// - a parent has children; the sidebar opens and closes it, the palette lists its route;
// - a grouping entry is a parent whose route begins with "#": it has no page, the route is only
//   its identity (the key of its expanded state, for instance);
// - a section header's title begins with "── "; it has no children, is shown as a caption and
//   never becomes a command.
struct NavItem {
    QString title;  // English; also the key of its label (navLabel)
    QString icon;   // Material glyph name
    NavIconStyle iconStyle = NavIconStyle::Filled;
    QString route;
    QList<NavItem> children;
    QString requiredPermission;
    QStringList requiredAnyPermissions;
    QString requiredRole;
    QString moduleKey; // a school module the active institution must show

    bool isSectionHeader() const { return title.startsWith(sectionPrefix()); }
    bool isGrouping() const { return route.startsWith(QLatin1Char('#')); }
    bool hasChildren() const { return !children.isEmpty(); }

    static QString sectionPrefix(); // "── "
};

// A group of the tree under one upper-case title ("HUMAN RESOURCES"), which is also the key of its
// caption (sectionTitle).
struct NavGroup {
    QString title;
    QList<NavItem> items;
};

// One command of the palette: an entry's label, route and icon, and where it sits (the group's
// caption and the labels of the entry's ancestors, joined by " › ").
struct NavCommand {
    QString label;
    QString route;
    QString icon;
    NavIconStyle iconStyle = NavIconStyle::Filled;
    QString breadcrumb;
};

// What the visibility rules read of the user. `current()` copies it from the registered sign-in
// controller and the modules' navigation rules (the school's, ShellExtensions) at the moment of
// the call, so nothing is cached between two rebuilds of a view; tests build one by hand.
struct NavAccess {
    QString activeRole;
    QStringList permissions;
    // Whether the modules (the active school institution) show a module key; unset: every module
    // shows.
    std::function<bool(const QString &moduleKey)> schoolModuleVisible;
    // Whether the route table lets this user open a route (no route guard sends her elsewhere);
    // unset: every route opens. The navigation never offers what the router would refuse.
    std::function<bool(const QString &route)> routeOpens;

    bool hasPermission(const QString &code) const { return permissions.contains(code); }
    bool isSchoolModuleVisible(const QString &moduleKey) const;
    bool opens(const QString &route) const { return !routeOpens || routeOpens(route); }

    // The route guards of `resolver`'s table judged for one sign-in state, each route once. The
    // resolver must outlive the answer.
    static std::function<bool(const QString &route)> guardsOf(const RouteResolver &resolver, const SignInSnapshot &state);
    // Also reads the application's router and its sign-in source, when they are registered.
    static NavAccess current();
};

// The groups in display order. Built on first use, kept for the run; the commercial groups (sales,
// e-commerce, supply chain, logistics) are moved together once, when it is built.
const QList<NavGroup> &orderedNavGroups();

// The groups in their declared order, before the commercial groups are moved together.
QList<NavGroup> declaredNavGroups();

// Moves "SALES", "ECOMMERCE", "SUPPLY CHAIN" and "LOGISTICS", in that order, to where the first of
// them stands. Nothing moves when none of them is present.
void orderCommercialOperations(QList<NavGroup> &groups);

// Whether a whole group may show for the role (none: no active role).
bool sectionAllowedForRole(const QString &groupTitle, const QString &role);

// Whether the school-module rule lets the entry show.
bool lmsModuleVisible(const NavItem &item, const NavAccess &access);

// Whether the entry shows for this user: the school-module rule, then role, permission and any-of
// permissions; a page entry also needs a route the user may open, a parent one visible child that
// is not a section header.
bool navItemVisible(const NavItem &item, const NavAccess &access);
bool navItemVisible(const NavItem &item);

// The commands of the visible tree, in walk order, each route once; a parent's route only when
// the user may open it.
QList<NavCommand> visibleNavCommands(const NavAccess &access, const VandoLocalizations &catalogue);
QList<NavCommand> visibleNavCommands();

// Labels. A title or group title that the tables lack comes back unchanged.
QString navLabel(const VandoLocalizations &catalogue, const QString &title);
QString navLabel(const QString &title);
QString sectionTitle(const VandoLocalizations &catalogue, const QString &groupTitle);
QString sectionTitle(const QString &groupTitle);
QString stripSectionPrefix(const QString &text);
QString titleCase(const QString &text);

// The catalogue message a title's label comes from, when the title has one (tests read it).
QString navLabelKey(const QString &title);

} // namespace vando::nav
