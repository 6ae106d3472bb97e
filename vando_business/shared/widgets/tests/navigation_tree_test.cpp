#include "vando_business/shared/widgets/navigation_tree.h"

#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/route_resolver.h"
#include "vando_business/core/router/sign_in_snapshot.h"
#include "vando_l10n/src/vando_localizations.h"
#include "vando_ui/src/kit/vando_icons.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace vando::nav {
namespace {

std::unique_ptr<VandoLocalizations> navCatalogue(const char *code)
{
    return VandoLocalizations::lookup(VandoLocale{QString::fromLatin1(code), {}});
}

void forEachEntry(const QList<NavItem> &items, int depth, const std::function<void(const NavItem &, int)> &visit)
{
    for (const NavItem &item : items) {
        visit(item, depth);
        forEachEntry(item.children, depth + 1, visit);
    }
}

void forEachEntry(const std::function<void(const QString &group, const NavItem &, int depth)> &visit)
{
    for (const NavGroup &group : orderedNavGroups())
        forEachEntry(group.items, 1, [&](const NavItem &item, int depth) { visit(group.title, item, depth); });
}

QStringList everyPermissionOfTheTree()
{
    QSet<QString> codes;
    forEachEntry([&](const QString &, const NavItem &item, int) {
        if (!item.requiredPermission.isEmpty())
            codes.insert(item.requiredPermission);
        for (const QString &code : item.requiredAnyPermissions)
            codes.insert(code);
    });
    return QStringList(codes.begin(), codes.end());
}

NavAccess navAccessAs(const char *role, QStringList permissions = {})
{
    NavAccess access;
    access.activeRole = QString::fromLatin1(role);
    access.permissions = std::move(permissions);
    return access;
}

const NavItem *findEntry(const QString &groupTitle, const QStringList &path)
{
    for (const NavGroup &group : orderedNavGroups()) {
        if (group.title != groupTitle)
            continue;
        const QList<NavItem> *level = &group.items;
        const NavItem *found = nullptr;
        for (const QString &title : path) {
            found = nullptr;
            for (const NavItem &item : *level) {
                if (item.title == title) {
                    found = &item;
                    break;
                }
            }
            if (!found)
                return nullptr;
            level = &found->children;
        }
        return found;
    }
    return nullptr;
}

TEST(NavigationTree, HoldsEveryGroupAndEntry)
{
    int entries = 0, headers = 0, groupings = 0, parents = 0, permissions = 0, anyOf = 0, roles = 0, keyed = 0;
    std::map<int, int> byDepth;
    QSet<QString> routes;
    QSet<QString> deepGroups;
    forEachEntry([&](const QString &group, const NavItem &item, int depth) {
        ++entries;
        ++byDepth[depth];
        headers += item.isSectionHeader();
        groupings += item.isGrouping();
        parents += item.hasChildren();
        permissions += !item.requiredPermission.isEmpty();
        anyOf += !item.requiredAnyPermissions.isEmpty();
        if (!item.requiredRole.isEmpty()) {
            ++roles;
            EXPECT_EQ(item.requiredRole, "admin") << item.title.toStdString();
        }
        if (!item.moduleKey.isEmpty()) {
            ++keyed;
            EXPECT_EQ(group, "LEARNING (LMS)") << item.title.toStdString();
        }
        if (depth == 4)
            deepGroups.insert(group);
        if (item.isSectionHeader()) {
            EXPECT_FALSE(item.hasChildren()) << item.title.toStdString();
        } else if (depth <= 2) {
            EXPECT_FALSE(item.icon.isEmpty()) << item.title.toStdString();
        }
        routes.insert(item.route);
    });
    EXPECT_EQ(orderedNavGroups().size(), 38);
    EXPECT_EQ(entries, 1049);
    EXPECT_EQ(byDepth, (std::map<int, int>{{1, 39}, {2, 366}, {3, 570}, {4, 74}}));
    EXPECT_EQ(headers, 25);
    EXPECT_EQ(groupings, 12);
    EXPECT_EQ(parents, 266);
    EXPECT_EQ(permissions, 202);
    EXPECT_EQ(anyOf, 6);
    EXPECT_EQ(roles, 7);
    EXPECT_EQ(keyed, 48);
    EXPECT_EQ(routes.size(), 768);
    EXPECT_EQ(deepGroups, (QSet<QString>{"SUPPLY CHAIN", "PROJECTS", "LEARNING (LMS)"}));
}

TEST(NavigationTree, GroupsComeInDisplayOrderWithTheirSizes)
{
    struct GroupCase {
        const char *title;
        int entries;
    };
    const GroupCase expected[] = {
        {"MAIN", 1}, {"HUMAN RESOURCES", 61}, {"CUSTOMER RELATIONS", 23}, {"MARKETING", 29},
        {"FINANCE", 102}, {"AGRICULTURE", 55}, {"ASSET MANAGEMENT", 24}, {"CONTRACTS", 15},
        {"COMPLIANCE", 38}, {"CONSTRUCTION", 36}, {"SALES", 11}, {"ECOMMERCE", 22},
        {"SUPPLY CHAIN", 34}, {"LOGISTICS", 54}, {"PROJECTS", 29}, {"MANUFACTURING", 45},
        {"POINT OF SALE", 22}, {"HEALTHCARE", 66}, {"WELLNESS & BOOKINGS", 26}, {"HOTEL", 16},
        {"PAYMENT GATEWAY", 14}, {"ANALYTICS", 1}, {"NGO", 34}, {"SERVICE DESK", 15},
        {"STRATEGY", 26}, {"DOCUMENTS", 4}, {"COMMUNICATIONS", 21}, {"SYSTEM", 12},
        {"LEARNING (LMS)", 155}, {"ADMINISTRATION", 10}, {"AI STUDIO", 10}, {"CHAT", 1},
        {"MASTER DATA", 4}, {"ACCESS", 7}, {"MAPS", 4}, {"SETTINGS", 10}, {"LOGS", 4},
        {"HELP & SUPPORT", 8},
    };
    const QList<NavGroup> &groups = orderedNavGroups();
    ASSERT_EQ(groups.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].title, QString::fromUtf8(expected[i].title)) << i;
        int count = 0;
        forEachEntry(groups[i].items, 1, [&](const NavItem &, int) { ++count; });
        EXPECT_EQ(count, expected[i].entries) << expected[i].title;
        EXPECT_EQ(groups[i].items.size(), groups[i].title == "ADMINISTRATION" ? 2 : 1) << expected[i].title;
    }
    // A second read is the same list, not moved again.
    EXPECT_EQ(&orderedNavGroups(), &groups);
    EXPECT_EQ(orderedNavGroups()[10].title, "SALES");
}

TEST(NavigationTree, CommercialGroupsMoveTogetherOnce)
{
    auto titlesOf = [](const QList<NavGroup> &groups) {
        QStringList titles;
        for (const NavGroup &g : groups)
            titles << g.title;
        return titles;
    };
    auto groupsOf = [](const QStringList &titles) {
        QList<NavGroup> groups;
        for (const QString &t : titles)
            groups.append({t, {}});
        return groups;
    };
    struct OrderCase {
        QStringList before;
        QStringList after;
    };
    const OrderCase cases[] = {
        {{"MAIN", "FINANCE"}, {"MAIN", "FINANCE"}},
        {{"MAIN", "LOGISTICS", "X", "SUPPLY CHAIN", "ECOMMERCE", "SALES"},
         {"MAIN", "SALES", "ECOMMERCE", "SUPPLY CHAIN", "LOGISTICS", "X"}},
        {{"A", "SALES", "B", "SUPPLY CHAIN", "C", "LOGISTICS", "D", "ECOMMERCE"},
         {"A", "SALES", "ECOMMERCE", "SUPPLY CHAIN", "LOGISTICS", "B", "C", "D"}},
    };
    for (const OrderCase &c : cases) {
        QList<NavGroup> groups = groupsOf(c.before);
        orderCommercialOperations(groups);
        EXPECT_EQ(titlesOf(groups), c.after) << c.before.join(',').toStdString();
        orderCommercialOperations(groups);
        EXPECT_EQ(titlesOf(groups), c.after) << "twice: " << c.before.join(',').toStdString();
    }
    // The declared order keeps the four apart; only the display order brings them together.
    const QStringList declared = titlesOf(declaredNavGroups());
    EXPECT_LT(declared.indexOf("SALES"), declared.indexOf("SUPPLY CHAIN"));
    EXPECT_GT(declared.indexOf("ECOMMERCE"), declared.indexOf("HEALTHCARE"));
}

TEST(NavigationTree, EveryGlyphIsInTheIconFont)
{
    if (!VandoIcons::isAvailable())
        GTEST_SKIP() << "the Material icon font is not installed";
    QStringList missing;
    forEachEntry([&](const QString &, const NavItem &item, int) {
        if (!item.icon.isEmpty() && !VandoIcons::has(item.icon))
            missing << item.title + QStringLiteral(": ") + item.icon;
    });
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

TEST(NavigationTree, FirstLevelEntriesCarryTheirGlyphs)
{
    constexpr auto O = NavIconStyle::Outlined;
    const struct {
        const char *title;
        const char *icon;
        NavIconStyle style;
    } expected[] = {
        {"Dashboard", "dashboard", O}, {"HRM", "badge", O}, {"CRM", "groups", O},
        {"Marketing", "campaign", O}, {"Accounting", "account_balance", O}, {"Agriculture", "eco", O},
        {"EAM", "settings_input_component", O}, {"Contract Lifecycle", "description", O},
        {"Compliance", "gavel", O}, {"Construction", "construction", O}, {"Sales", "shopping_bag", O},
        {"Ecommerce", "storefront", O}, {"SCM", "inventory_2", O}, {"Logistics", "local_shipping", O},
        {"Project Mgmt", "rocket_launch", O}, {"Manufacturing", "precision_manufacturing", O},
        {"POS", "point_of_sale", O}, {"Healthcare", "local_hospital", O}, {"Wellness", "fitness_center", O},
        {"Hotel", "hotel", O}, {"Payment Gateway", "account_balance_wallet", O}, {"Analytics", "insights", O},
        {"NGO", "volunteer_activism", O}, {"Service Desk", "headset_mic", O},
        {"Balanced Scorecard", "track_changes", O}, {"Documents", "folder_copy", O},
        {"Notifications", "notifications", O}, {"Monitor", "monitor_heart", O}, {"LMS", "school", O},
        {"Auth Management", "admin_panel_settings", O}, {"Trash & Restore", "delete_sweep", O},
        {"AI Studio", "psychology", O}, {"Chat", "chat", O}, {"Master Data", "account_tree", O},
        {"Access", "download_for_offline", O}, {"Maps & Geodata", "map", O}, {"Settings", "settings", O},
        {"Logs", "receipt_long", O}, {"Help & Support", "help_outline", NavIconStyle::Filled},
    };
    QList<const NavItem *> firstLevel;
    for (const NavGroup &group : orderedNavGroups())
        for (const NavItem &item : group.items)
            firstLevel << &item;
    ASSERT_EQ(firstLevel.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < firstLevel.size(); ++i) {
        EXPECT_EQ(firstLevel[i]->title, QString::fromUtf8(expected[i].title)) << i;
        EXPECT_EQ(firstLevel[i]->icon, QString::fromUtf8(expected[i].icon)) << expected[i].title;
        EXPECT_EQ(firstLevel[i]->iconStyle, expected[i].style) << expected[i].title;
    }
}

TEST(NavigationTree, EveryRouteOpensAPageOfTheRouteTable)
{
    SignInSnapshot state;
    state.isServerConfigured = true;
    state.isLoggedIn = true;
    state.activeRole = QStringLiteral("admin");
    state.permissions = everyPermissionOfTheTree();
    const RouteResolver resolver(appRouteTable());
    int checked = 0;
    forEachEntry([&](const QString &, const NavItem &item, int) {
        if (item.isGrouping()) {
            EXPECT_TRUE(item.hasChildren()) << item.title.toStdString();
            return;
        }
        ASSERT_TRUE(item.route.startsWith('/')) << item.title.toStdString();
        const Resolution r = resolver.resolve(item.route, state);
        EXPECT_TRUE(r.isPage()) << item.route.toStdString() << ": " << r.error.toStdString();
        EXPECT_NE(r.pageKey, kRouteErrorPageKey) << item.route.toStdString();
        ++checked;
    });
    EXPECT_EQ(checked, 1049 - 12);
}

TEST(NavigationRules, GroupsFollowTheActiveRole)
{
    struct RoleCase {
        const char *role;
        const char *group;
        bool allowed;
    };
    const RoleCase cases[] = {
        {"admin", "MASTER DATA", true},
        {"super_admin", "MASTER DATA", true},
        {"hr_manager", "MASTER DATA", true},
        {"hr_manager", "FINANCE", true},
        {"employee", "MAIN", true},
        {"employee", "HUMAN RESOURCES", false},
        {"employee", "MASTER DATA", false},
        {"accountant", "FINANCE", true},
        {"accountant", "MASTER DATA", false},
        {"", "FINANCE", true},
        {"", "MASTER DATA", false},
        {"Admin", "MASTER DATA", false}, // roles compare exactly
    };
    for (const RoleCase &c : cases)
        EXPECT_EQ(sectionAllowedForRole(QString::fromLatin1(c.group), QString::fromLatin1(c.role)), c.allowed)
            << c.role << " / " << c.group;
}

NavItem navLeaf(const char *title, const char *route)
{
    NavItem item;
    item.title = QString::fromUtf8(title);
    item.route = QString::fromLatin1(route);
    return item;
}

TEST(NavigationRules, EntriesFollowRolePermissionsAndChildren)
{
    NavItem adminOnly = navLeaf("Settings", "/x/settings");
    adminOnly.requiredRole = QStringLiteral("admin");
    NavItem needsRead = navLeaf("Wards", "/x/wards");
    needsRead.requiredPermission = QStringLiteral("ward.read");
    NavItem anyOf = navLeaf("Hub", "/x/hub");
    anyOf.requiredAnyPermissions = {QStringLiteral("a.read"), QStringLiteral("b.read")};
    NavItem header = navLeaf("── Setup", "/x/settings");

    NavItem parentOfGuarded = navLeaf("Setup", "#x/setup");
    parentOfGuarded.children = {header, adminOnly, needsRead};
    NavItem parentOfHeaderOnly = navLeaf("Only", "/x/only");
    parentOfHeaderOnly.children = {header, needsRead};
    NavItem guardedParent = navLeaf("Guarded", "/x/g");
    guardedParent.requiredPermission = QStringLiteral("g.read");
    guardedParent.children = {navLeaf("Open", "/x/open")};

    struct VisibilityCase {
        const char *what;
        const NavItem *item;
        NavAccess access;
        bool visible;
    };
    const VisibilityCase cases[] = {
        {"role matches", &adminOnly, navAccessAs("admin"), true},
        {"role is exact", &adminOnly, navAccessAs("super_admin"), false},
        {"no role", &adminOnly, navAccessAs(""), false},
        {"permission held", &needsRead, navAccessAs("clerk", {"ward.read"}), true},
        {"permission missing", &needsRead, navAccessAs("admin", {"ward.write"}), false},
        {"one of any-of", &anyOf, navAccessAs("clerk", {"b.read"}), true},
        {"none of any-of", &anyOf, navAccessAs("clerk", {"c.read"}), false},
        {"header's own conditions", &header, navAccessAs("clerk"), true},
        {"parent with a visible child", &parentOfGuarded, navAccessAs("clerk", {"ward.read"}), true},
        {"parent through its admin child", &parentOfGuarded, navAccessAs("admin"), true},
        {"parent without a visible child", &parentOfGuarded, navAccessAs("clerk"), false},
        {"a header does not keep its parent", &parentOfHeaderOnly, navAccessAs("clerk"), false},
        {"parent's own condition fails", &guardedParent, navAccessAs("admin"), false},
        {"parent's own condition holds", &guardedParent, navAccessAs("admin", {"g.read"}), true},
    };
    for (const VisibilityCase &c : cases)
        EXPECT_EQ(navItemVisible(*c.item, c.access), c.visible) << c.what;
}

const NavItem *entryWithRoute(const QString &route)
{
    const NavItem *found = nullptr;
    forEachEntry([&](const QString &, const NavItem &item, int) {
        if (!found && item.route == route && !item.hasChildren())
            found = &item;
    });
    return found;
}

SignInSnapshot signedInSnapshot(const NavAccess &access)
{
    SignInSnapshot state;
    state.isServerConfigured = true;
    state.isLoggedIn = true;
    state.activeRole = access.activeRole;
    state.permissions = access.permissions;
    return state;
}

// The navigation offers only what the router opens: an entry whose route's guard would send the
// user elsewhere stays hidden, in one rule for the sidebar and the palette.
TEST(NavigationRules, EntriesFollowTheRouteGuards)
{
    const RouteResolver resolver(appRouteTable());
    const QStringList all = everyPermissionOfTheTree();
    const auto as = [&](const char *role, const QStringList &permissions) {
        NavAccess access = navAccessAs(role, permissions);
        access.routeOpens = NavAccess::guardsOf(resolver, signedInSnapshot(access));
        return access;
    };
    const QStringList hotelFood{QStringLiteral("hotel_food.read")};
    struct GuardCase {
        const char *route;
        const char *role;
        QStringList permissions;
        bool visible;
    };
    const GuardCase cases[] = {
        {"/dashboard", "employee", {}, true},
        {"/dashboard", "team_lead", all, true},
        {"/accounting/dashboard", "admin", all, true},
        {"/accounting/dashboard", "hr_manager", all, true},
        {"/accounting/dashboard", "team_lead", all, false},
        {"/accounting/dashboard", "employee", all, false},
        {"/settings/general", "super_admin", all, true},
        {"/settings/general", "team_lead", all, false},
        {"/hotel/restaurant", "team_lead", hotelFood, true},
        {"/hotel/restaurant", "admin", {}, false},
        {"/bsc/kpis", "team_lead", all, true},
        {"/bsc/kpis/add", "team_lead", all, false},
        {"/bsc/kpis/add", "admin", all, true},
        {"/chat", "employee", all, true},
    };
    for (const GuardCase &c : cases) {
        const NavItem *item = entryWithRoute(QString::fromLatin1(c.route));
        ASSERT_NE(item, nullptr) << c.route;
        EXPECT_EQ(navItemVisible(*item, as(c.role, c.permissions)), c.visible) << c.route << " for " << c.role;
    }

    // A parent whose every entry is refused goes with them; unset, the rule lets every route open.
    const NavItem *accounting = findEntry("FINANCE", {"Accounting"});
    ASSERT_NE(accounting, nullptr);
    EXPECT_FALSE(navItemVisible(*accounting, as("team_lead", all)));
    EXPECT_TRUE(navItemVisible(*accounting, as("admin", all)));
    EXPECT_TRUE(navItemVisible(*accounting, navAccessAs("team_lead", all)));

    // Across the whole tree and every kind of role: what the navigation offers, the router opens.
    const auto en = navCatalogue("en");
    for (const char *role : {"admin", "hr_manager", "team_lead", "employee", "accountant"}) {
        const NavAccess access = as(role, all);
        const SignInSnapshot state = signedInSnapshot(access);
        int offered = 0;
        for (const NavCommand &c : visibleNavCommands(access, *en)) {
            if (c.route.startsWith('#'))
                continue;
            ++offered;
            EXPECT_EQ(resolver.resolve(c.route, state).turnedAwayAt, QString()) << role;
        }
        EXPECT_GT(offered, 0) << role;
    }
}

TEST(NavigationRules, SchoolModulesHideTheirEntries)
{
    const NavItem *operations = findEntry("LEARNING (LMS)", {"LMS", "Operations"});
    ASSERT_NE(operations, nullptr);
    const QStringList operationKeys = [&] {
        QStringList keys;
        for (const NavItem &child : operations->children)
            if (!child.moduleKey.isEmpty())
                keys << child.moduleKey;
        return keys;
    }();
    ASSERT_FALSE(operationKeys.isEmpty());

    const QStringList allPermissions = everyPermissionOfTheTree();
    auto hiding = [&](QStringList hidden) {
        NavAccess access = navAccessAs("admin", allPermissions);
        access.schoolModuleVisible = [hidden](const QString &key) { return !hidden.contains(key); };
        return access;
    };
    NavItem keyed = navLeaf("Hostel", "/lms/hostel");
    keyed.moduleKey = QStringLiteral("hostel");
    NavItem unkeyedParent = navLeaf("Plain", "/x");
    unkeyedParent.children = {navLeaf("A", "/x/a")};

    struct SchoolCase {
        const char *what;
        const NavItem *item;
        NavAccess access;
        bool passes;
    };
    const SchoolCase cases[] = {
        {"no institution: every key passes", operations, navAccessAs("admin", allPermissions), true},
        {"key hidden", &keyed, hiding({"hostel"}), false},
        {"other key hidden", &keyed, hiding({"library"}), true},
        {"every child's key hidden", operations, hiding(operationKeys), false},
        {"one child's key left", operations, hiding(operationKeys.mid(1)), true},
        {"no keys below", &unkeyedParent, hiding(operationKeys), true},
    };
    for (const SchoolCase &c : cases) {
        EXPECT_EQ(lmsModuleVisible(*c.item, c.access), c.passes) << c.what;
        EXPECT_EQ(navItemVisible(*c.item, c.access), c.passes) << c.what;
    }
}

TEST(NavigationCommands, FollowTheVisibleTree)
{
    const auto en = navCatalogue("en");
    const QList<NavCommand> employee = visibleNavCommands(navAccessAs("employee", everyPermissionOfTheTree()), *en);
    ASSERT_EQ(employee.size(), 1);
    EXPECT_EQ(employee[0].route, "/dashboard");
    EXPECT_EQ(employee[0].label, "Dashboard");
    EXPECT_EQ(employee[0].breadcrumb, "Main");

    const QList<NavCommand> admin = visibleNavCommands(navAccessAs("admin", everyPermissionOfTheTree()), *en);
    QSet<QString> routes;
    QHash<QString, NavCommand> byRoute;
    for (const NavCommand &c : admin) {
        EXPECT_FALSE(routes.contains(c.route)) << c.route.toStdString();
        routes.insert(c.route);
        byRoute.insert(c.route, c);
        EXPECT_FALSE(c.label.startsWith(NavItem::sectionPrefix())) << c.label.toStdString();
    }
    EXPECT_EQ(byRoute.value("/hrm/branches/add").breadcrumb, "Human Resources \u203A HRM \u203A Branches");
    EXPECT_EQ(byRoute.value("/hrm/branches").label, "Branches");
    EXPECT_EQ(byRoute.value("/hrm/employees").label, "HRM");
    EXPECT_EQ(byRoute.value("/payment-gateway").label, "Payment Gateway");
    EXPECT_EQ(byRoute.value("/settings/maps").label, "Maps & Geodata");
    EXPECT_TRUE(byRoute.value("/lms/dashboard").breadcrumb.startsWith("Learning (lms)"));
    EXPECT_TRUE(routes.contains("#healthcare/setup"));
    EXPECT_TRUE(routes.contains("/party/persons")); // master data shows for an administrator

    // Any other role sees every group but the master data; a role-only entry needs its role.
    const QList<NavCommand> clerk = visibleNavCommands(navAccessAs("clerk", everyPermissionOfTheTree()), *en);
    QSet<QString> clerkRoutes;
    for (const NavCommand &c : clerk)
        clerkRoutes.insert(c.route);
    EXPECT_FALSE(clerkRoutes.contains("/party/persons"));
    EXPECT_FALSE(clerkRoutes.contains("/healthcare/settings"));
    EXPECT_TRUE(clerkRoutes.contains("/healthcare/wards"));

    // Without the permission of a parent, nothing below it becomes a command.
    QStringList withoutEmployees = everyPermissionOfTheTree();
    withoutEmployees.removeAll("employee.read");
    for (const NavCommand &c : visibleNavCommands(navAccessAs("admin", withoutEmployees), *en))
        EXPECT_FALSE(c.route.startsWith("/hrm/")) << c.route.toStdString();

    const auto fr = navCatalogue("fr");
    const QList<NavCommand> french = visibleNavCommands(navAccessAs("admin", everyPermissionOfTheTree()), *fr);
    ASSERT_FALSE(french.isEmpty());
    EXPECT_EQ(french[0].label, "Tableau de bord");
    EXPECT_EQ(french[0].breadcrumb, "Principal");
    for (const NavCommand &c : french) {
        if (c.route == "/scm/suppliers") {
            EXPECT_TRUE(c.breadcrumb.startsWith(QString::fromUtf8("Chaîne D'approvisionnement")))
                << c.breadcrumb.toStdString();
        }
    }
}

TEST(NavigationLabels, TitlesReadInTheActiveLanguage)
{
    const auto en = navCatalogue("en");
    const auto fr = navCatalogue("fr");
    const auto sw = navCatalogue("sw");
    struct LabelCase {
        const char *title;
        const char *en;
        const char *fr;
        const char *sw;
    };
    const LabelCase cases[] = {
        {"Dashboard", "Dashboard", "Tableau de bord", "Dashibodi"},
        {"Reports", "Reports", "Rapports", "Ripoti"},
        {"── Setup", "── Setup", "── Configuration", "── Mpangilio"},
        {"All Branches", "All Branches", "Tous les Succursales", "Matawi Zote"},
        {"── Setup · Fleet", "── Setup · Fleet", "── Configuration · Flotte", "── Mpangilio · Kikundi cha magari"},
        {"── Fleet", "── Fleet", "── Flotte", "── Magari"},
        {"AI Assistant", "AI Assistant", "Assistant IA", "Msaidizi wa AI"},
        {"Open", "Open", "Ouvrir", "Fungua"},
        {"Booking Requests", "Vando Care Requests", "Vando Soins Demandes", "Vando Huduma Maombi"},
        {"Add Position", "Add Position", "Add Position", "Add Position"},
        {"Insights", "Insights", "Insights", "Insights"},
        {"HRM", "HRM", "HRM", "HRM"},
        {"Organization Unit Types", "Organization Unit Types", "Organization Unit Types", "Organization Unit Types"},
        {"all branches", "all branches", "all branches", "all branches"},
        {"All Branches ", "All Branches ", "All Branches ", "All Branches "},
        {"A tenant's own term", "A tenant's own term", "A tenant's own term", "A tenant's own term"},
    };
    for (const LabelCase &c : cases) {
        const QString title = QString::fromUtf8(c.title);
        EXPECT_EQ(navLabel(*en, title), QString::fromUtf8(c.en)) << c.title;
        EXPECT_EQ(navLabel(*fr, title), QString::fromUtf8(c.fr)) << c.title;
        EXPECT_EQ(navLabel(*sw, title), QString::fromUtf8(c.sw)) << c.title;
    }
    // Booking requests read as the care requests, English included; a school label equal to an
    // unused title ("Fleet") is translated.
    for (const auto *cat : {en.get(), fr.get(), sw.get()}) {
        EXPECT_EQ(navLabel(*cat, "Booking Requests"), navLabel(*cat, "Vando Care Requests"));
        EXPECT_EQ(navLabel(*cat, "Fleet"), cat->text(QStringView(u"navFleet")).value());
    }
    EXPECT_EQ(navLabel(*en, "Booking Requests"), "Vando Care Requests");
    EXPECT_NE(navLabel(*fr, "All Branches"), "All Branches");
    EXPECT_NE(navLabel(*fr, "── Fleet"), "── Fleet");
    EXPECT_TRUE(navLabel(*fr, "── Fleet").startsWith(NavItem::sectionPrefix()));
}

TEST(NavigationLabels, EveryTreeTitleHasItsMessage)
{
    const QSet<QString> shownAsTheyAre = {"Scan Receipts & Invoices", "Checklists", "All Checklists",
                                          "New Checklist", "Regulatory Reports", "New Report", "Insights",
                                          "HRM", "CRM", "LMS", "Organization Unit Types"};
    const auto catalogues = {navCatalogue("en"), navCatalogue("fr"), navCatalogue("sw")};
    QSet<QString> titles;
    forEachEntry([&](const QString &, const NavItem &item, int) { titles.insert(item.title); });
    EXPECT_EQ(titles.size(), 870);
    for (const QString &title : std::as_const(titles)) {
        const QString key = navLabelKey(title);
        if (shownAsTheyAre.contains(title)) {
            EXPECT_TRUE(key.isEmpty()) << title.toStdString();
            continue;
        }
        ASSERT_FALSE(key.isEmpty()) << title.toStdString();
        for (const auto &cat : catalogues)
            EXPECT_TRUE(cat->text(QStringView(key)).has_value()) << key.toStdString();
        if (title != "Booking Requests") {
            EXPECT_EQ(navLabel(**catalogues.begin(), title), title) << title.toStdString();
        }
    }
    struct KeyCase {
        const char *title;
        const char *key;
    };
    const KeyCase keys[] = {
        {"All Branches", "navAllBranches"},          {"── Setup", "navSetup"},
        {"HR Documents", "navHrDocuments"},          {"eTIMS (KRA)", "navEtimsKra"},
        {"── Setup · Fleet", "navSetupFleet"},       {"AI Assistant", "bizNavAIAssistant"},
        {"── Fleet", "bizNavFleetSection"},          {"IC Netting Runs", "bizNavICNettingRuns"},
        {"── Payroll", "navPayroll2"},               {"Setup", "navSetup2"},
        {"Lots / Batches", "mfgLotsAndBatches"},     {"Open", "commonOpen"},
        {"Booking Requests", "navVandoCareRequests"}, {"Community", "bizUiCommunity"},
    };
    for (const KeyCase &c : keys)
        EXPECT_EQ(navLabelKey(QString::fromUtf8(c.title)), QString::fromLatin1(c.key)) << c.title;
}

TEST(NavigationLabels, GroupCaptionsAndTextHelpers)
{
    const auto en = navCatalogue("en");
    const auto fr = navCatalogue("fr");
    const auto sw = navCatalogue("sw");
    struct CaptionCase {
        const char *group;
        const char *en;
        const char *fr;
        const char *sw;
    };
    const CaptionCase captions[] = {
        {"NGO", "NGO", "ONG", "NGO"},
        {"HOTEL", "HOTEL", "HOTEL", "HOTEL"},
        {"SUPPLY CHAIN", "SUPPLY CHAIN", "CHAÎNE D'APPROVISIONNEMENT", "MNYORORO WA UGAVI"},
        {"MASTER DATA", "MASTER DATA", "MAÎTRE DONNÉES", "YA MSINGI DATA"},
        {"HELP & SUPPORT", "HELP & SUPPORT", "HELP & SUPPORT", "HELP & SUPPORT"},
    };
    for (const CaptionCase &c : captions) {
        const QString group = QString::fromUtf8(c.group);
        EXPECT_EQ(sectionTitle(*en, group), QString::fromUtf8(c.en)) << c.group;
        EXPECT_EQ(sectionTitle(*fr, group), QString::fromUtf8(c.fr)) << c.group;
        EXPECT_EQ(sectionTitle(*sw, group), QString::fromUtf8(c.sw)) << c.group;
    }
    struct TextCase {
        const char *in;
        const char *titleCased;
        const char *stripped;
    };
    const TextCase texts[] = {
        {"HUMAN RESOURCES", "Human Resources", "HUMAN RESOURCES"},
        {"LEARNING (LMS)", "Learning (lms)", "LEARNING (LMS)"},
        {"AI STUDIO", "Ai Studio", "AI STUDIO"},
        {"CHAÎNE D'APPROVISIONNEMENT", "Chaîne D'approvisionnement", "CHAÎNE D'APPROVISIONNEMENT"},
        {"", "", ""},
        {"A  B", "A  B", "A  B"},
        {"── Setup", "── Setup", "Setup"},
        {"── ── Twice", "── ── Twice", "── Twice"},
        {"──Setup", "──setup", "──Setup"},
    };
    for (const TextCase &c : texts) {
        EXPECT_EQ(titleCase(QString::fromUtf8(c.in)), QString::fromUtf8(c.titleCased)) << c.in;
        EXPECT_EQ(stripSectionPrefix(QString::fromUtf8(c.in)), QString::fromUtf8(c.stripped)) << c.in;
    }
}

} // namespace
} // namespace vando::nav
