#include "vando_business/shared/layout/tests/shell_test_support.h"

#include "vando_business/shared/widgets/app_header.h"

#include <QLabel>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace vando::headertest {

QStringList headerMenuValues(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            out << "-";
        else if (!a->data().toString().isEmpty())
            out << a->data().toString();
        else
            out << "[" + a->text() + "]";
    }
    return out;
}

TEST(AppHeaderBadge, ShowsTheCountUpTo99)
{
    const std::pair<int, const char *> cases[] = {{0, ""}, {-3, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {4321, "99+"}};
    for (const auto &[n, text] : cases)
        EXPECT_EQ(AppHeader::badgeText(n), text) << n;
}

class AppHeaderTest : public shelltest::ShellFixture {
protected:
    bool shown(AppHeader &h, const char *name) const
    {
        auto *w = h.findChild<QWidget *>(name);
        return w && w->isVisibleTo(&h);
    }
};

TEST_F(AppHeaderTest, ControlsFollowTheWindowWidth)
{
    signIn({"admin"}, {"employee.read"});
    AppHeader header({});
    const struct {
        int width;
        bool pill, language, settings, name;
    } cases[] = {
        {429, false, false, false, false},
        {430, false, true, true, true},
        {899, false, true, true, true},
        {900, true, true, true, true},
    };
    for (const auto &c : cases) {
        header.setWindowWidth(c.width);
        EXPECT_EQ(shown(header, "headerSearchPill"), c.pill) << c.width;
        EXPECT_EQ(shown(header, "headerSearch"), !c.pill) << c.width;
        EXPECT_EQ(shown(header, "headerLanguage"), c.language) << c.width;
        EXPECT_EQ(shown(header, "headerSettings"), c.settings) << c.width;
        EXPECT_EQ(shown(header, "headerUserName"), c.name) << c.width;
    }
    EXPECT_EQ(header.findChild<QToolButton *>("headerSearch")->toolTip(), "Search pages");
    EXPECT_EQ(header.findChild<QLabel *>("headerAvatar")->text(), "A");
}

TEST_F(AppHeaderTest, UserMenuOffersTheEligibleRolesProfileServerAndSignOut)
{
    signIn({"admin", "hr_manager", "employee", "cashier"}, {"employee.read"});
    AppHeader header({});
    QMenu *menu = header.buildUserMenu();
    EXPECT_EQ(headerMenuValues(menu), QStringList({"[SWITCH WORKSPACE]", "role:admin", "role:hr_manager", "-", "profile", "-",
                                                   "change-server", "-", "logout"}));
    delete menu;

    signIn({"admin", "employee"}, {"employee.read"});
    menu = header.buildUserMenu();
    EXPECT_EQ(headerMenuValues(menu), QStringList({"profile", "-", "change-server", "-", "logout"}));
    delete menu;
}

TEST_F(AppHeaderTest, MenuButtonTogglesTheSidebarUnlessTheDrawerTakesIt)
{
    AppHeader header({});
    auto *button = header.findChild<QToolButton *>("headerMenu");
    EXPECT_FALSE(theme.sidebarCollapsed());
    button->click();
    EXPECT_TRUE(theme.sidebarCollapsed());
    int opened = 0;
    header.setMenuHandler([&] { ++opened; });
    button->click();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(theme.sidebarCollapsed());
    header.findChild<QToolButton *>("headerTheme")->click();
    EXPECT_TRUE(theme.isDark());
}

TEST_F(AppHeaderTest, LanguageMenuChecksTheCurrentLanguageAndSwitches)
{
    useLanguage("en");
    AppHeader header({});
    QMenu *menu = header.buildLanguageMenu();
    QStringList names;
    for (QAction *a : menu->actions())
        names << (a->isChecked() ? "*" : "") + a->text();
    EXPECT_EQ(names, QStringList({"*English", "Kiswahili", "Français"}));
    menu->actions().at(2)->trigger();
    test::waitUntil([&] { return locale->tag() == "fr"; });
    EXPECT_EQ(locale->tag(), "fr");
    delete menu;
    menu = header.buildUserMenu();
    EXPECT_EQ(menu->actions().last()->text(), "Déconnexion");
    delete menu;
}

TEST_F(AppHeaderTest, SettingsIsNotOpenedAgainOnTheSettingsPage)
{
    signIn({"admin"}, {"employee.read"});
    router().go("/settings");
    AppHeader header({});
    header.setLocation("/settings");
    const auto before = router().stack().size();
    header.findChild<QToolButton *>("headerSettings")->click();
    EXPECT_EQ(router().stack().size(), before);
    router().go("/dashboard");
    header.setLocation("/dashboard");
    header.findChild<QToolButton *>("headerSettings")->click();
    EXPECT_EQ(router().location(), "/settings");
    EXPECT_EQ(router().stack().size(), 2);
}

TEST_F(AppHeaderTest, ChangingServerAsksFirstAndCancellingKeepsTheSession)
{
    signIn({"admin"}, {"employee.read"});
    router().go("/dashboard");
    AppHeader header({});
    auto choose = [&](const QString &value) {
        QMenu *menu = header.buildUserMenu();
        for (QAction *a : menu->actions())
            if (a->data().toString() == value)
                a->trigger();
        delete menu;
        QDialog *open = nullptr; // an answered one may linger until the event loop deletes it
        for (QDialog *d : header.findChildren<QDialog *>("changeServerDialog"))
            if (d->isVisible())
                open = d;
        return open;
    };
    QDialog *dialog = choose("change-server");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->findChild<QLabel *>("changeServerBody")->text().startsWith("You are currently connected to:\n\n"));
    QPointer<QDialog> cancelled(dialog);
    dialog->findChild<QPushButton *>("changeServerCancel")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !cancelled || !cancelled->isVisible(); }));
    test::pumpEvents(20);
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_TRUE(ServerConfig::instance().isConfigured());
    EXPECT_EQ(router().location(), "/dashboard");

    dialog = choose("change-server");
    ASSERT_TRUE(dialog);
    dialog->findChild<QPushButton *>("changeServerConfirm")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !auth->isLoggedIn(); }));
    ASSERT_TRUE(test::waitUntil([&] { return router().location().startsWith("/connect"); })) << router().location().toStdString();
}

} // namespace vando::headertest
