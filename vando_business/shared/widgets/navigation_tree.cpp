#include "vando_business/shared/widgets/navigation_tree.h"

#include "vando_auth/src/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/route_resolver.h"
#include "vando_business/shared/layout/shell_extensions.h"
#include "vando_business/shared/widgets/navigation_tree_rows.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/vando_localizations.h"

#include <QPointer>
#include <QSet>

#include <array>
#include <memory>

namespace vando::nav {

namespace {

// Entries below the second level are drawn only by the palette; their glyph follows what the
// entry does.
QString deepEntryIcon(const QString &title)
{
    if (title.startsWith(QLatin1String("Add ")) || title.startsWith(QLatin1String("New "))
        || title.startsWith(QLatin1String("Create ")))
        return QStringLiteral("add_circle_outline");
    if (title.startsWith(QLatin1String("All ")))
        return QStringLiteral("list");
    return QStringLiteral("chevron_right");
}

NavIconStyle toStyle(rows::Style style)
{
    switch (style) {
    case rows::Outlined:
        return NavIconStyle::Outlined;
    case rows::Rounded:
        return NavIconStyle::Rounded;
    case rows::Filled:
        break;
    }
    return NavIconStyle::Filled;
}

NavItem itemFromRow(const rows::NavRow &row)
{
    NavItem item;
    item.title = QString::fromUtf8(row.title);
    item.route = QString::fromUtf8(row.route);
    if (*row.icon) {
        item.icon = QString::fromLatin1(row.icon);
        item.iconStyle = toStyle(row.style);
    } else if (row.depth > 2) {
        item.icon = deepEntryIcon(item.title);
    }
    item.requiredPermission = QString::fromLatin1(row.permission);
    if (*row.anyOf)
        item.requiredAnyPermissions = QString::fromLatin1(row.anyOf).split(QLatin1Char(','));
    item.requiredRole = QString::fromLatin1(row.role);
    item.moduleKey = QString::fromLatin1(row.moduleKey);
    return item;
}

// Reads the entries of one level starting at `index` (all of depth `depth`, each followed by its
// own deeper entries) and leaves `index` on the first row of a shallower depth.
QList<NavItem> readLevel(const rows::NavRowSpan &span, int &index, int depth)
{
    QList<NavItem> items;
    while (index < span.count && span.rows[index].depth == depth) {
        NavItem item = itemFromRow(span.rows[index]);
        ++index;
        if (index < span.count && span.rows[index].depth > depth)
            item.children = readLevel(span, index, depth + 1);
        items.append(std::move(item));
    }
    return items;
}

void appendGroups(QList<NavGroup> &groups, const rows::NavRowSpan &span)
{
    int index = 0;
    while (index < span.count) {
        Q_ASSERT(span.rows[index].depth == 0);
        NavGroup group;
        group.title = QString::fromUtf8(span.rows[index].title);
        ++index;
        group.items = readLevel(span, index, 1);
        groups.append(std::move(group));
    }
}

bool isCommercialGroup(const QString &title)
{
    return title == QLatin1String("SALES") || title == QLatin1String("ECOMMERCE")
           || title == QLatin1String("SUPPLY CHAIN") || title == QLatin1String("LOGISTICS");
}

bool isAdministrativeRole(const QString &role)
{
    return role == QLatin1String("admin") || role == QLatin1String("super_admin")
           || role == QLatin1String("hr_manager");
}

void walkCommands(const NavItem &item, const QStringList &trail, const NavAccess &access,
                  const VandoLocalizations &catalogue, QSet<QString> &taken, QList<NavCommand> &out)
{
    if (item.isSectionHeader() || !navItemVisible(item, access))
        return;
    const QString label = navLabel(catalogue, item.title);
    if (!item.route.isEmpty() && !taken.contains(item.route) && (item.isGrouping() || access.opens(item.route))) {
        taken.insert(item.route);
        out.append({label, item.route, item.icon, item.iconStyle, trail.join(QStringLiteral(" \u203A "))});
    }
    if (item.children.isEmpty())
        return;
    QStringList childTrail = trail;
    childTrail.append(label);
    for (const NavItem &child : item.children)
        walkCommands(child, childTrail, access, catalogue, taken, out);
}

} // namespace

QString NavItem::sectionPrefix()
{
    return QStringLiteral("\u2500\u2500 ");
}

bool NavAccess::isSchoolModuleVisible(const QString &moduleKey) const
{
    return !schoolModuleVisible || schoolModuleVisible(moduleKey);
}

NavAccess NavAccess::current()
{
    NavAccess access;
    if (const auto *auth = AppServices::find<VandoAuthController>()) {
        access.activeRole = auth->activeRole();
        access.permissions = auth->permissions();
    }
    // The modules' rules are asked at each test, never cached: a change of the school's
    // institution or level shows at the next build.
    if (ShellExtensions::instance().hasModuleRules())
        access.schoolModuleVisible = [](const QString &moduleKey) { return ShellExtensions::instance().isModuleVisible(moduleKey); };
    // The sign-in state as the router sees it now; a later change rebuilds the views that asked.
    if (auto *router = AppServices::find<AppRouter>(); router && router->signIn()) {
        QPointer<AppRouter> guard(router);
        auto opens = guardsOf(router->resolver(), router->signIn()->snapshot());
        access.routeOpens = [guard, opens](const QString &route) { return !guard || opens(route); };
    }
    return access;
}

std::function<bool(const QString &)> NavAccess::guardsOf(const RouteResolver &resolver, const SignInSnapshot &state)
{
    // One answer per route for the life of this access: a sidebar build asks for the same routes
    // again and again.
    auto judged = std::make_shared<QHash<QString, bool>>();
    return [&resolver, state, judged](const QString &route) {
        const auto it = judged->constFind(route);
        if (it != judged->constEnd())
            return *it;
        const bool opens = resolver.resolve(route, state).turnedAwayAt.isEmpty();
        judged->insert(route, opens);
        return opens;
    };
}

QList<NavGroup> declaredNavGroups()
{
    QList<NavGroup> groups;
    groups.reserve(38);
    for (const rows::NavRowSpan &span :
         {rows::navRowsPart1(), rows::navRowsPart2(), rows::navRowsPart3(), rows::navRowsPart4()})
        appendGroups(groups, span);
    return groups;
}

void orderCommercialOperations(QList<NavGroup> &groups)
{
    qsizetype insertAt = -1;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (isCommercialGroup(groups[i].title)) {
            insertAt = i;
            break;
        }
    }
    if (insertAt < 0)
        return;
    static const std::array<QLatin1String, 4> order = {QLatin1String("SALES"), QLatin1String("ECOMMERCE"),
                                                        QLatin1String("SUPPLY CHAIN"), QLatin1String("LOGISTICS")};
    QList<NavGroup> moved;
    for (const QLatin1String &title : order) {
        for (const NavGroup &group : std::as_const(groups)) {
            if (group.title == title) {
                moved.append(group);
                break;
            }
        }
    }
    groups.removeIf([](const NavGroup &group) { return isCommercialGroup(group.title); });
    for (qsizetype i = 0; i < moved.size(); ++i)
        groups.insert(insertAt + i, moved[i]);
}

const QList<NavGroup> &orderedNavGroups()
{
    static const QList<NavGroup> groups = [] {
        QList<NavGroup> declared = declaredNavGroups();
        orderCommercialOperations(declared);
        return declared;
    }();
    return groups;
}

bool sectionAllowedForRole(const QString &groupTitle, const QString &role)
{
    if (isAdministrativeRole(role))
        return true;
    if (groupTitle == QLatin1String("MASTER DATA"))
        return false;
    if (role == QLatin1String("employee"))
        return groupTitle == QLatin1String("MAIN");
    return true;
}

bool lmsModuleVisible(const NavItem &item, const NavAccess &access)
{
    if (!item.moduleKey.isEmpty() && !access.isSchoolModuleVisible(item.moduleKey))
        return false;
    if (item.children.isEmpty())
        return true;
    bool anyKeyed = false;
    for (const NavItem &child : item.children) {
        if (!child.moduleKey.isEmpty()) {
            anyKeyed = true;
            break;
        }
    }
    if (!anyKeyed)
        return true;
    for (const NavItem &child : item.children) {
        if (lmsModuleVisible(child, access))
            return true;
    }
    return false;
}

bool navItemVisible(const NavItem &item, const NavAccess &access)
{
    if (!lmsModuleVisible(item, access))
        return false;
    if (!item.requiredRole.isEmpty() && access.activeRole != item.requiredRole)
        return false;
    if (!item.requiredPermission.isEmpty() && !access.hasPermission(item.requiredPermission))
        return false;
    if (!item.requiredAnyPermissions.isEmpty()) {
        bool any = false;
        for (const QString &code : item.requiredAnyPermissions) {
            if (access.hasPermission(code)) {
                any = true;
                break;
            }
        }
        if (!any)
            return false;
    }
    if (!item.children.isEmpty()) {
        for (const NavItem &child : item.children) {
            if (!child.isSectionHeader() && navItemVisible(child, access))
                return true;
        }
        return false;
    }
    return item.isSectionHeader() || access.opens(item.route);
}

bool navItemVisible(const NavItem &item)
{
    return navItemVisible(item, NavAccess::current());
}

QList<NavCommand> visibleNavCommands(const NavAccess &access, const VandoLocalizations &catalogue)
{
    QList<NavCommand> commands;
    QSet<QString> taken;
    for (const NavGroup &group : orderedNavGroups()) {
        if (!sectionAllowedForRole(group.title, access.activeRole))
            continue;
        const QStringList trail{titleCase(sectionTitle(catalogue, group.title))};
        for (const NavItem &item : group.items)
            walkCommands(item, trail, access, catalogue, taken, commands);
    }
    return commands;
}

QList<NavCommand> visibleNavCommands()
{
    return visibleNavCommands(NavAccess::current(), VandoLocalizations::current());
}

} // namespace vando::nav
