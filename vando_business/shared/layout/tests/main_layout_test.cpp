#include "vando_business/shared/layout/tests/shell_test_support.h"

#include "vando_business/shared/layout/main_layout.h"
#include "vando_business/shared/widgets/app_header.h"
#include "vando_business/shared/widgets/app_sidebar.h"
#include "vando_business/shared/widgets/command_palette.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace vando::layouttest {

TEST(MainLayoutWidths, ClassesAndPaddingByWindowWidth)
{
    using W = MainLayout::WidthClass;
    const struct {
        int width;
        W cls;
        int padding;
    } cases[] = {
        {320, W::narrow, 16}, {767, W::narrow, 16}, {768, W::medium, 16}, {1099, W::medium, 16}, {1100, W::wide, 24}, {1920, W::wide, 24},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MainLayout::widthClassFor(c.width), c.cls) << c.width;
        EXPECT_EQ(MainLayout::bodyPaddingFor(c.width), c.padding) << c.width;
    }
}

class MainLayoutTest : public shelltest::ShellFixture {
protected:
    // Palettes on screen (a closed one goes away on a later turn of the event loop).
    static QList<CommandPaletteDialog *> palettes(QWidget &window)
    {
        QList<CommandPaletteDialog *> out;
        for (auto *d : window.findChildren<CommandPaletteDialog *>())
            if (d->isVisible())
                out << d;
        return out;
    }
    void SetUp() override
    {
        ShellFixture::SetUp();
        signIn({"admin"}, {"employee.read", "branch.read"});
        router().go("/dashboard");
    }
    void resize(MainLayout &layout, int width)
    {
        layout.resize(width, 700);
        // The layout follows its width as the resize reaches it.
        ASSERT_TRUE(test::waitUntil([&] { return layout.width() == width; }));
    }
};

TEST_F(MainLayoutTest, SidebarMovesBetweenRowRailAndDrawer)
{
    MainLayout layout;
    layout.show();
    resize(layout, 768);
    EXPECT_TRUE(layout.sidebar()->isVisible());
    EXPECT_TRUE(layout.sidebar()->isCollapsed());

    // On a medium window the button flips the stored flag; the rail stays until the window widens.
    layout.header()->findChild<QToolButton *>("headerMenu")->click();
    EXPECT_TRUE(theme.sidebarCollapsed());
    layout.header()->findChild<QToolButton *>("headerMenu")->click();
    EXPECT_FALSE(theme.sidebarCollapsed());
    EXPECT_TRUE(layout.sidebar()->isCollapsed());
    resize(layout, 1100);
    EXPECT_FALSE(layout.sidebar()->isCollapsed());
    EXPECT_EQ(layout.bodyPadding(), 24);
    theme.setSidebarCollapsed(true);
    EXPECT_TRUE(layout.sidebar()->isCollapsed());

    resize(layout, 767);
    EXPECT_FALSE(layout.sidebar()->isVisible());
    EXPECT_FALSE(layout.isDrawerOpen());
    layout.header()->findChild<QToolButton *>("headerMenu")->click();
    EXPECT_TRUE(layout.isDrawerOpen());
    ASSERT_TRUE(layout.drawerSidebar());
    EXPECT_FALSE(layout.drawerSidebar()->isCollapsed());
    EXPECT_EQ(layout.drawerSidebar()->width(), MainLayout::kDrawerWidth);
    EXPECT_TRUE(theme.sidebarCollapsed()); // the drawer leaves the stored flag alone
    layout.drawerSidebar()->navigate("/hrm/branches");
    EXPECT_FALSE(layout.isDrawerOpen());
    EXPECT_EQ(router().location(), "/hrm/branches");
}

TEST_F(MainLayoutTest, PadsThePageOnAllFourSides)
{
    const struct {
        int width;
        int pad;
    } cases[] = {{700, 16}, {900, 16}, {1280, 24}};
    for (const auto &c : cases) {
        for (const bool scrolls : {false, true}) {
            MainLayout layout;
            layout.resize(c.width, 700);
            layout.show();
            auto *page = new QLabel("page");
            layout.setPage(page, scrolls);
            auto *area = layout.findChild<QWidget *>("mainLayoutPageArea");
            auto *body = layout.findChild<ShellHost *>("shellHost");
            ASSERT_TRUE(area && body);
            ASSERT_TRUE(test::waitUntil([&] { return layout.width() == c.width && body->isVisible(); }));
            const QRect inner(body->mapTo(area, QPoint(0, 0)), body->size());
            EXPECT_EQ(inner.left(), c.pad) << c.width << " " << scrolls;
            EXPECT_EQ(inner.top(), AppHeader::kHeight + c.pad) << c.width << " " << scrolls;
            EXPECT_EQ(area->width() - 1 - inner.right(), c.pad) << c.width << " " << scrolls;
            EXPECT_EQ(area->height() - 1 - inner.bottom(), c.pad) << c.width << " " << scrolls;
        }
    }
}

TEST_F(MainLayoutTest, ControlKOpensOnePaletteAndIsConsumed)
{
    QWidget window;
    auto *layout = new MainLayout(&window);
    window.resize(1200, 800);
    layout->resize(1200, 800);
    window.show();
    auto *page = new QLabel("page");
    layout->setPage(page, false);
    page->show();
    QTest::keyClick(page, Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(palettes(window).size(), 1);
    QTest::keyClick(palettes(window).first()->queryField(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(palettes(window).size(), 1);
    EXPECT_TRUE(palettes(window).first()->queryField()->text().isEmpty()); // consumed, not typed
    palettes(window).first()->dismiss();
    EXPECT_FALSE(isCommandPaletteOpen());
    QTest::keyClick(page, Qt::Key_K, Qt::MetaModifier);
    ASSERT_EQ(palettes(window).size(), 1);
    palettes(window).first()->dismiss();
}

TEST_F(MainLayoutTest, FollowsTheLocationAndTheTheme)
{
    MainLayout layout;
    layout.resize(1200, 800);
    layout.show();
    router().go("/hrm/branches/add");
    EXPECT_EQ(layout.sidebar()->location(), "/hrm/branches/add");
    ASSERT_TRUE(layout.sidebar()->activeRow());
    EXPECT_EQ(layout.sidebar()->activeRow()->property("navTitle").toString(), "All Branches");
    theme.setThemeMode(ThemeController::ThemeMode::dark);
    EXPECT_TRUE(layout.header()->styleSheet().contains("#272B41"));
}

} // namespace vando::layouttest
