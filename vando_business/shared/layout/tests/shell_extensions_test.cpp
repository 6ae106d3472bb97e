// The places a module takes in the shell, filled with stand-ins: the shell builds what is
// registered, where it is registered, and follows what the module says changed.
#include "vando_business/shared/layout/tests/shell_test_support.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/router_view.h"
#include "vando_business/shared/layout/main_layout.h"
#include "vando_business/shared/layout/shell_extensions.h"
#include "vando_business/shared/widgets/app_header.h"
#include "vando_business/shared/widgets/app_sidebar.h"
#include "vando_business/shared/widgets/navigation_tree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

namespace vando::shellextensionstest {

// A change signal for the stand-ins: a new object name.
ShellExtensions::Watch extWatch(QObject *source)
{
    return [source](QObject *receiver, std::function<void()> onChange) {
        return QObject::connect(source, &QObject::objectNameChanged, receiver, [onChange] { onChange(); });
    };
}

class ShellExtensionsTest : public shelltest::ShellFixture {
protected:
    static ShellExtensions &shell() { return ShellExtensions::instance(); }
    static ShellExtensions::HeaderWidget extHeaderWidget(const QString &name, const QString &prefix)
    {
        return {
            .name = name,
            .showsOn = [prefix](const QString &path) { return path.startsWith(prefix); },
            .create = [name](QWidget *parent) -> QWidget * {
                auto *w = new QLabel(name, parent);
                w->setObjectName(name);
                return w;
            },
        };
    }
};

TEST_F(ShellExtensionsTest, HeaderWidgetsLiveOnTheirModulesPagesBeforeTheThemeSwitch)
{
    shell().addHeaderWidget(extHeaderWidget("alphaSwitcher", "/alpha"));
    shell().addHeaderWidget(extHeaderWidget("betaSwitcher", "/beta"));
    AppHeader header({});
    const struct {
        const char *path;
        bool alpha, beta;
    } cases[] = {
        {"/alpha", true, false}, {"/alpha/x", true, false}, {"/beta/y", false, true}, {"/dashboard", false, false},
    };
    for (const auto &c : cases) {
        header.setLocation(c.path);
        EXPECT_EQ(header.moduleWidget("alphaSwitcher") != nullptr, c.alpha) << c.path;
        EXPECT_EQ(header.moduleWidget("betaSwitcher") != nullptr, c.beta) << c.path;
    }
    header.setLocation("/alpha/1");
    QPointer<QWidget> first = header.moduleWidget("alphaSwitcher");
    header.setLocation("/alpha/2");
    EXPECT_EQ(header.moduleWidget("alphaSwitcher"), first.data()) << "the same widget (and its state) within the module";
    auto *row = static_cast<QHBoxLayout *>(header.layout());
    EXPECT_EQ(row->indexOf(first) + 1, row->indexOf(header.findChild<QToolButton *>("headerTheme")));

    // A second registration under the same name replaces the first.
    shell().addHeaderWidget(extHeaderWidget("alphaSwitcher", "/gamma"));
    EXPECT_EQ(shell().headerWidgets().size(), 2);
    header.setLocation("/alpha");
    EXPECT_FALSE(header.moduleWidget("alphaSwitcher"));
    header.setLocation("/gamma");
    EXPECT_TRUE(header.moduleWidget("alphaSwitcher"));
}

TEST_F(ShellExtensionsTest, BannersStandAboveThePage)
{
    shell().addPageBanner({.name = "notice", .create = [](QWidget *parent) -> QWidget * { return new QLabel("notice", parent); }});
    MainLayout layout;
    layout.resize(1280, 800);
    layout.show();
    auto *page = new QLabel("page");
    layout.setPage(page, false);
    QWidget *banner = layout.pageBanner("notice");
    ASSERT_TRUE(banner);
    EXPECT_FALSE(layout.pageBanner("other"));
    ASSERT_TRUE(test::waitUntil([&] { return page->isVisible() && banner->isVisible(); }));
    EXPECT_LT(banner->mapTo(&layout, QPoint(0, banner->height())).y(), page->mapTo(&layout, QPoint(0, 1)).y());
}

TEST_F(ShellExtensionsTest, ADecorationFollowsItsGroupsCaptionAndTheRail)
{
    QList<bool> collapsedCalls;
    shell().addSidebarDecoration({
        .name = "mainNote",
        .groupTitle = "MAIN",
        .create = [](bool collapsed, QWidget *parent) -> QWidget * {
            auto *w = new QLabel(collapsed ? "rail" : "panel", parent);
            w->setObjectName("mainNote");
            return w;
        },
        .setCollapsed = [&](QWidget *w, bool collapsed) {
            collapsedCalls << collapsed;
            static_cast<QLabel *>(w)->setText(collapsed ? "rail" : "panel");
        },
    });
    signIn({"admin"}, {"employee.read"});
    AppSidebar bar({.collapsed = false});
    auto *note = bar.findChild<QLabel *>("mainNote");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), "panel");
    auto *column = bar.scrollArea()->widget()->layout();
    const int at = column->indexOf(note);
    ASSERT_GT(at, 0);
    auto *caption = qobject_cast<QLabel *>(column->itemAt(at - 1)->widget());
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "MAIN");
    bar.setCollapsed(true);
    EXPECT_EQ(bar.findChild<QLabel *>("mainNote"), note) << "kept across builds";
    EXPECT_EQ(note->text(), "rail");
    EXPECT_EQ(collapsedCalls.last(), true);
}

TEST_F(ShellExtensionsTest, NavigationRulesAndWordsAreAskedAtEachBuild)
{
    nav::NavItem keyed{.title = "Hostel", .route = "/lms/hostel", .moduleKey = "hostel"};
    EXPECT_FALSE(nav::NavAccess::current().schoolModuleVisible) << "no module rules: every module shows";
    QStringList hidden{"hostel"};
    QString word;
    QObject source;
    shell().addNavigation({
        .name = "stand-in",
        .moduleVisible = [&](const QString &key) { return !hidden.contains(key); },
        .label = [&](const nav::NavItem &item) -> std::optional<QString> {
            if (item.route == "/hrm/branches" && !word.isEmpty())
                return word;
            return std::nullopt;
        },
        .changes = extWatch(&source),
    });
    EXPECT_FALSE(nav::navItemVisible(keyed, nav::NavAccess::current()));
    hidden.clear();
    EXPECT_TRUE(nav::navItemVisible(keyed, nav::NavAccess::current()));

    signIn({"admin"}, {"employee.read", "branch.read"});
    AppSidebar bar({.collapsed = false});
    bar.setLocation("/hrm/branches");
    const auto branchesLabel = [&] {
        for (QWidget *row : bar.rows())
            if (row->property("navDepth").toInt() == 1 && row->property("navRoute").toString() == "/hrm/branches")
                return row->findChild<QLabel *>("sidebarRowLabel")->text();
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(branchesLabel(), "Branches");
    word = "Sites";
    source.setObjectName("changed");
    EXPECT_EQ(branchesLabel(), "Sites");
    EXPECT_EQ(sidebarSchoolLabel(nav::NavItem{.title = "Branches", .route = "/hrm/branches"}), "Sites");
}

TEST_F(ShellExtensionsTest, APageResetBuildsThePageAgain)
{
    QObject source;
    shell().addPageReset({.name = "context", .changes = extWatch(&source)});
    signIn({"admin"}, {"employee.read"});
    PageRegistry pages;
    int built = 0;
    pages.add("shell/MainDashboard", [&built](const PageArgs &, QWidget *parent) -> QWidget * {
        ++built;
        return new QLabel("page", parent);
    });
    router().go("/dashboard");
    RouterView view(&router(), pages, createMainLayout);
    view.resize(1280, 800);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.currentPage() != nullptr; }));
    QPointer<QWidget> page = view.currentPage();
    const int before = built;
    source.setObjectName("another branch");
    ASSERT_TRUE(test::waitUntil([&] { return built == before + 1; }));
    EXPECT_NE(view.currentPage(), page.data());
    EXPECT_EQ(router().location(), "/dashboard");
}

TEST_F(ShellExtensionsTest, TheBellShowsTheCountAndOpensWhatTheModuleGives)
{
    AppHeader bare({});
    bare.findChild<QToolButton *>("headerBell")->click(); // nothing registered: nothing happens
    EXPECT_TRUE(bare.findChild<QLabel *>("headerBellBadge")->isHidden());

    int unread = 3;
    QObject source;
    QWidget *openedAt = nullptr;
    shell().setNotificationBell({
        .unreadCount = [&] { return unread; },
        .changes = extWatch(&source),
        .open = [&](QWidget *bell) { openedAt = bell; },
    });
    AppHeader header({});
    auto *badge = header.findChild<QLabel *>("headerBellBadge");
    auto *bell = header.findChild<QToolButton *>("headerBell");
    EXPECT_EQ(badge->text(), "3");
    EXPECT_FALSE(badge->isHidden());
    unread = 0;
    source.setObjectName("read all");
    EXPECT_TRUE(badge->isHidden());
    bell->click();
    EXPECT_EQ(openedAt, bell);
}

} // namespace vando::shellextensionstest
