#include "vando_business/shared/layout/tests/shell_test_support.h"

#include "vando_business/shared/widgets/app_sidebar.h"
#include "vando_business/shared/widgets/navigation_tree.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

namespace vando::sidebartest {

TEST(AppSidebarRoutes, MatchesTheRouteItsSubpagesAndItsQueries)
{
    const struct {
        const char *location;
        const char *route;
        bool matches;
    } cases[] = {
        {"/hrm/branches", "/hrm/branches", true},
        {"/hrm/branches/add", "/hrm/branches", true},
        {"/hrm/branches/42/edit", "/hrm/branches", true},
        {"/hrm/branches?page=2", "/hrm/branches", true},
        {"/hrm/branchesx", "/hrm/branches", false},
        {"/hrm/branch", "/hrm/branches", false},
        {"/hrm", "/hrm/branches", false},
        {"/HRM/branches", "/hrm/branches", false},
        {"/hrm/branches", "", false},
        {"/manufacturing/lots?expiring_soon=true", "/manufacturing/lots?expiring_soon=true", true},
        {"/manufacturing/lots", "/manufacturing/lots?expiring_soon=true", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sidebarRouteMatches(c.location, c.route), c.matches) << c.location << " ~ " << c.route;
}

class AppSidebarTest : public shelltest::ShellFixture {
protected:
    QStringList rowTitles(AppSidebar &bar, int depth, bool activeOnly = false) const
    {
        QStringList out;
        for (QWidget *row : bar.rows()) {
            if (row->property("navDepth").toInt() == depth && (!activeOnly || row->property("navActive").toBool()))
                out << row->property("navTitle").toString();
        }
        return out;
    }
    QWidget *row(AppSidebar &bar, const QString &title, int depth) const
    {
        for (QWidget *r : bar.rows()) {
            if (r->property("navTitle").toString() == title && r->property("navDepth").toInt() == depth)
                return r;
        }
        return nullptr;
    }
    QStringList captions(AppSidebar &bar) const
    {
        QStringList out;
        for (QLabel *l : bar.findChildren<QLabel *>("sidebarGroupCaption"))
            out << l->text();
        return out;
    }
};

TEST_F(AppSidebarTest, AnAdministratorSeesTheLocationUnfoldedAndKeyedAtItsFirstRow)
{
    signIn({"admin"}, {"employee.read", "branch.read", "user.read"});
    AppSidebar bar({.collapsed = false});
    bar.resize(260, 600);
    bar.show();
    bar.setLocation("/hrm/branches/add");
    EXPECT_TRUE(captions(bar).contains("MASTER DATA"));
    EXPECT_TRUE(captions(bar).contains("HUMAN RESOURCES"));
    EXPECT_TRUE(rowTitles(bar, 0, true).contains("HRM"));
    EXPECT_EQ(rowTitles(bar, 1, true), QStringList({"Branches"}));
    EXPECT_EQ(rowTitles(bar, 2, true), QStringList({"All Branches", "Add Branch"}));
    ASSERT_TRUE(bar.activeRow());
    EXPECT_EQ(bar.activeRow()->property("navTitle").toString(), "All Branches");

    // Folding the branch that holds the location keeps it folded while moving inside it.
    bar.toggleBranch("/hrm/employees");
    EXPECT_TRUE(rowTitles(bar, 1).isEmpty() || !rowTitles(bar, 1).contains("Branches"));
    bar.setLocation("/hrm/branches");
    EXPECT_FALSE(rowTitles(bar, 1).contains("Branches"));
    EXPECT_FALSE(bar.activeRow() && bar.activeRow()->property("navDepth").toInt() > 0);
    bar.toggleBranch("/hrm/employees");
    EXPECT_TRUE(rowTitles(bar, 1).contains("Branches"));
}

TEST_F(AppSidebarTest, AnEmployeeSeesOnlyWhatTheirRoleAndPermissionsAllow)
{
    // Sign-in never makes the portal role "employee" active: an employee works in their other role.
    signIn({"employee", "team_lead"}, {"employee.read", "leave.apply"});
    ASSERT_EQ(auth->activeRole(), "team_lead");
    AppSidebar bar({.collapsed = false});
    const QStringList groups = captions(bar);
    EXPECT_TRUE(groups.contains("MAIN"));
    EXPECT_TRUE(groups.contains("HUMAN RESOURCES"));
    EXPECT_FALSE(groups.contains("MASTER DATA"));
    EXPECT_FALSE(groups.contains("ADMINISTRATION")); // needs "user.read" or "trash.read"
    EXPECT_FALSE(groups.contains("HEALTHCARE"));
    const QStringList top = rowTitles(bar, 0);
    EXPECT_TRUE(top.contains("HRM"));
    EXPECT_FALSE(top.contains("Auth Management"));
}

TEST_F(AppSidebarTest, ASchoolUserSeesTheSchoolGroupButNotMasterDataOrHiddenModules)
{
    signIn({"school_admin"}, {"student.read", "institution.read"});
    AppSidebar bar({.collapsed = false});
    bar.setLocation("/lms/students/7");
    const QStringList groups = captions(bar);
    EXPECT_TRUE(groups.contains("LEARNING (LMS)")) << groups.join(", ").toStdString();
    EXPECT_FALSE(groups.contains("MASTER DATA"));
    EXPECT_FALSE(groups.contains("HUMAN RESOURCES"));
    EXPECT_TRUE(rowTitles(bar, 0, true).contains("LMS"));
    EXPECT_TRUE(rowTitles(bar, 1, true).contains("Community"));
    EXPECT_EQ(rowTitles(bar, 2, true), QStringList({"Students"}));
}

TEST_F(AppSidebarTest, TheRailShowsIconsAndOpensBranchesAsFlyouts)
{
    signIn({"admin"}, {"employee.read", "branch.read"});
    router().go("/hrm/branches");
    AppSidebar bar({.collapsed = true});
    bar.setLocation("/hrm/branches");
    EXPECT_EQ(bar.width(), AppSidebar::kCollapsedWidth);
    EXPECT_TRUE(captions(bar).isEmpty());
    EXPECT_TRUE(bar.findChildren<QWidget *>("sidebarSectionHeader").isEmpty());
    EXPECT_TRUE(rowTitles(bar, 1).isEmpty());
    QWidget *hrm = row(bar, "HRM", 0);
    ASSERT_TRUE(hrm);
    EXPECT_FALSE(hrm->toolTip().isEmpty());
    EXPECT_EQ(bar.activeRow(), hrm);

    QMenu *flyout = bar.showFlyout(hrm, *[&] {
        for (const auto &g : nav::orderedNavGroups())
            for (const auto &i : g.items)
                if (i.title == "HRM")
                    return &i;
        return static_cast<const nav::NavItem *>(nullptr);
    }());
    ASSERT_TRUE(flyout);
    QStringList routes;
    QAction *addBranch = nullptr;
    for (QAction *a : flyout->actions()) {
        if (!a->data().toString().isEmpty())
            routes << a->data().toString();
        if (a->data().toString() == "/hrm/branches/add")
            addBranch = a;
    }
    EXPECT_EQ(flyout->actions().first()->text(), "HRM");
    ASSERT_TRUE(addBranch);
    int navigated = 0;
    QObject::connect(&bar, &AppSidebar::navigated, [&] { ++navigated; });
    addBranch->trigger();
    EXPECT_EQ(navigated, 1);
    EXPECT_EQ(router().location(), "/hrm/branches/add");
    delete flyout;
}

TEST_F(AppSidebarTest, ChoosingTheShownPageClosesTheDrawerWithoutNavigatingAgain)
{
    signIn({"admin"}, {"employee.read", "branch.read"});
    router().go("/hrm/branches?page=2");
    AppSidebar bar({.collapsed = false});
    int navigated = 0;
    QObject::connect(&bar, &AppSidebar::navigated, [&] { ++navigated; });
    const int stackBefore = int(router().stack().size());
    bar.navigate("/hrm/branches");
    EXPECT_EQ(navigated, 1);
    EXPECT_EQ(router().location(), "/hrm/branches?page=2");
    EXPECT_EQ(int(router().stack().size()), stackBefore);
    bar.navigate("");
    EXPECT_EQ(navigated, 1);
}

TEST_F(AppSidebarTest, ANewLocationScrollsItsRowIntoViewOnceAndLeavesTheUserScrollAlone)
{
    signIn({"admin"}, {"user.read", "trash.read", "settings.read"});
    AppSidebar bar({.collapsed = false});
    bar.resize(260, 300);
    bar.show();
    bar.setLocation("/trash");
    QScrollBar *scroll = bar.scrollArea()->verticalScrollBar();
    // The row is revealed once the list has been laid out, a few turns of the event loop later.
    ASSERT_TRUE(test::waitUntil([&] { return scroll->maximum() > 0 && scroll->value() > 0; }));
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_GT(scroll->value(), 0);
    scroll->setValue(0);
    bar.setDark(true); // a rebuild for the same location
    test::pumpEvents(20);
    EXPECT_EQ(scroll->value(), 0);
}

TEST_F(AppSidebarTest, ThePanelWidthMovesBetweenRailAndPanel)
{
    signIn({"admin"}, {"employee.read"});
    AppSidebar bar({.collapsed = false});
    bar.resize(AppSidebar::kExpandedWidth, 500);
    bar.show();
    ASSERT_TRUE(test::waitUntil([&] { return bar.isVisible(); }));
    const struct {
        bool collapsed;
        int from, to;
    } steps[] = {{true, AppSidebar::kExpandedWidth, AppSidebar::kCollapsedWidth},
                 {false, AppSidebar::kCollapsedWidth, AppSidebar::kExpandedWidth}};
    for (const auto &step : steps) {
        bar.setCollapsed(step.collapsed);
        QVariantAnimation *move = bar.widthAnimation();
        ASSERT_TRUE(move);
        EXPECT_EQ(move->state(), QAbstractAnimation::Running) << step.collapsed;
        EXPECT_EQ(move->duration(), 250);
        EXPECT_EQ(move->easingCurve().type(), QEasingCurve::Linear);
        EXPECT_EQ(move->startValue().toInt(), step.from);
        EXPECT_EQ(move->endValue().toInt(), step.to);
        move->setCurrentTime(move->duration());
        EXPECT_EQ(bar.width(), step.to) << step.collapsed;
    }
}

TEST_F(AppSidebarTest, ATileWhoseActiveStateChangesFadesItsFill)
{
    signIn({"admin"}, {"employee.read", "branch.read"});
    AppSidebar bar({.collapsed = false});
    bar.resize(AppSidebar::kExpandedWidth, 700);
    bar.setLocation("/hrm/branches"); // built before it shows: nothing to fade
    bar.show();
    ASSERT_TRUE(test::waitUntil([&] { return bar.isVisible(); }));
    ASSERT_TRUE(row(bar, "HRM", 0));
    EXPECT_EQ(row(bar, "HRM", 0)->property("navFill").toDouble(), 1.0) << "built active before: no fade";
    EXPECT_FALSE(row(bar, "HRM", 0)->findChild<QVariantAnimation *>("sidebarTileAnimation"));

    bar.setLocation("/dashboard");
    const struct {
        const char *title;
        double from, to;
    } cases[] = {{"Dashboard", 0.0, 1.0}, {"HRM", 1.0, 0.0}};
    for (const auto &c : cases) {
        QWidget *tile = row(bar, c.title, 0);
        ASSERT_TRUE(tile) << c.title;
        auto *fade = tile->findChild<QVariantAnimation *>("sidebarTileAnimation");
        ASSERT_TRUE(fade) << c.title;
        EXPECT_EQ(fade->duration(), 150);
        EXPECT_EQ(fade->startValue().toDouble(), c.from) << c.title;
        EXPECT_EQ(fade->endValue().toDouble(), c.to) << c.title;
        fade->setCurrentTime(fade->duration());
        EXPECT_EQ(tile->property("navFill").toDouble(), c.to) << c.title;
    }
}

TEST_F(AppSidebarTest, TheRevealGlidesTheRowToTheMiddleAndGivesWayToTheUser)
{
    signIn({"admin"}, {"user.read", "trash.read", "settings.read"});
    AppSidebar bar({.collapsed = false});
    bar.resize(AppSidebar::kExpandedWidth, 300);
    bar.show();
    bar.setLocation("/trash");
    QScrollBar *scroll = bar.scrollArea()->verticalScrollBar();
    ASSERT_TRUE(test::waitUntil([&] { return bar.revealAnimation() != nullptr; }));
    QVariantAnimation *glide = bar.revealAnimation();
    EXPECT_EQ(glide->duration(), 220);
    EXPECT_EQ(glide->easingCurve().type(), QEasingCurve::BezierSpline);
    EXPECT_EQ(glide->easingCurve().toCubicSpline(), AppSidebar::revealCurve().toCubicSpline());
    EXPECT_NEAR(glide->easingCurve().valueForProgress(0.5), 0.685, 0.005) << "eases out";
    ASSERT_TRUE(bar.activeRow());
    const QWidget *list = bar.scrollArea()->widget();
    const int centred = bar.activeRow()->mapTo(list, QPoint(0, 0)).y() + bar.activeRow()->height() / 2
        - bar.scrollArea()->viewport()->height() / 2;
    EXPECT_EQ(glide->endValue().toInt(), std::clamp(centred, 0, scroll->maximum()));
    glide->setCurrentTime(glide->duration());
    EXPECT_EQ(scroll->value(), glide->endValue().toInt());

    // A scroll of the user's own while the row glides stops the glide where the user put it.
    scroll->setValue(0);
    bar.setLocation("/hrm/branches");
    bar.setLocation("/trash/x");
    ASSERT_TRUE(test::waitUntil([&] { return glide->state() == QAbstractAnimation::Running; }));
    scroll->setValue(5);
    EXPECT_EQ(glide->state(), QAbstractAnimation::Stopped);
    test::pumpEvents(20);
    EXPECT_EQ(scroll->value(), 5);
}

} // namespace vando::sidebartest
