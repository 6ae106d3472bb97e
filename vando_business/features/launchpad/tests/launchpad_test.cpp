#include "vando_business/shared/layout/tests/shell_test_support.h"

#include "vando_business/features/launchpad/launchpad_page.h"
#include "vando_ui/src/launchpad/vando_launchpad.h"

#include <QLabel>
#include <QTest>

namespace vando::launchpad {

using Cat = VandoModuleCategory;

// Categories and tile titles, in the order the launchpad shows them.
QStringList launchpadSections(const QSet<QString> &permissions)
{
    QStringList out;
    const auto visible = localizedRegistry().visibleFor(permissions);
    for (Cat c : allModuleCategories()) {
        if (!visible.contains(c))
            continue;
        QStringList titles;
        for (const VandoModule &m : visible.value(c))
            titles << m.title;
        out << defaultCategoryLabel(c) + ": " + titles.join(", ");
    }
    return out;
}

TEST(LaunchpadRegistry, ShowsOnlyPermittedModulesGroupedAndSorted)
{
    const struct {
        QSet<QString> permissions;
        QStringList sections;
    } cases[] = {
        {{"employee.read", "student.read"}, {"HR: Human Resources, Learning Management"}},
        {{"lms.instructor.self"}, {"HR: My Teaching Dashboard, My Students, My Homeworks, My Timetable"}},
        {{"ai.read"}, {"AI Studio: AI Studio, AI Models, HuggingFace, AI Assistant, AI Usage"}},
        {{"project.read"}, {"Operations: Construction", "Projects: Projects"}},
        {{"Employee.read", "employee.*"}, {}}, // exact codes only
        {{}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(launchpadSections(c.permissions), c.sections) << c.sections.join(" | ").toStdString();
}

TEST(LaunchpadRegistry, EveryPermissionGivesTheCategoriesInTheirOrder)
{
    QSet<QString> all;
    const ModuleRegistry &registry = businessModuleRegistry();
    for (const VandoModule &m : registry.modules)
        all.insert(m.permission);
    all.remove("lms.instructor.self");
    const QStringList sections = launchpadSections(all);
    QStringList heads;
    for (const QString &s : sections)
        heads << s.section(':', 0, 0);
    EXPECT_EQ(heads, QStringList({"HR", "Finance", "Sales", "CRM", "Procurement", "Operations", "Logistics", "Manufacturing",
                                  "Projects", "Marketing", "Compliance", "AI Studio", "Other"}));
    EXPECT_TRUE(sections.contains("Operations: Agriculture, Construction, Healthcare, Asset Management"));
    EXPECT_TRUE(sections.contains("Compliance: Compliance, Contracts"));
    EXPECT_EQ(businessModuleRegistry().modules.size(), 29);
}

TEST(LaunchpadRegistry, ColumnsAndGreetingFollowWidthAndHour)
{
    const std::pair<int, int> widths[] = {{140, 2}, {300, 2}, {760, 5}, {2000, 6}, {0, 2}};
    for (const auto &[width, columns] : widths)
        EXPECT_EQ(launchpadColumnsFor(width), columns) << width;
    const std::pair<QTime, const char *> hours[] = {
        {QTime(0, 0), "Good morning"}, {QTime(11, 59), "Good morning"}, {QTime(12, 0), "Good afternoon"},
        {QTime(16, 59), "Good afternoon"}, {QTime(17, 0), "Good evening"}, {QTime(23, 59), "Good evening"},
    };
    for (const auto &[time, text] : hours)
        EXPECT_EQ(launchpadGreetingFor(time), text) << time.toString().toStdString();
}

class LaunchpadPageTest : public shelltest::ShellFixture {
protected:
    QStringList headings(QWidget *page) const
    {
        QStringList out;
        for (QLabel *l : page->findChildren<QLabel *>("launchpadCategory"))
            out << l->text();
        return out;
    }
    QStringList tileTitles(QWidget *page) const
    {
        QStringList out;
        for (auto *t : page->findChildren<VandoLaunchpadTile *>())
            out << t->module().title;
        return out;
    }
};

TEST_F(LaunchpadPageTest, TeachingRolesSeeTheirOwnEntriesWithoutAnyPermission)
{
    signIn({"teacher"}, {"unrelated.read"});
    BusinessLaunchpadPage page;
    EXPECT_EQ(headings(&page), QStringList({"HR"}));
    EXPECT_EQ(tileTitles(&page), QStringList({"My Teaching Dashboard", "My Students", "My Homeworks", "My Timetable"}));
    // The added code lives only in the launchpad's set.
    EXPECT_FALSE(auth->hasPermission("lms.instructor.self"));
    EXPECT_TRUE(page.findChild<QWidget *>("launchpadHeader"));
    // A tap replaces the location with the module's start page (a page not built yet included).
    router().go("/apps");
    auto *tile = page.findChild<VandoLaunchpadTile *>("launchpadTile_teacher-students");
    ASSERT_TRUE(tile);
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(router().location(), "/lms/teachers/me/students");
    EXPECT_EQ(router().stack().size(), 1);
}

TEST_F(LaunchpadPageTest, NoPermittedModuleShowsOnlyTheEmptyState)
{
    signIn({"admin"}, {"unrelated.read"});
    BusinessLaunchpadPage page;
    EXPECT_TRUE(page.findChild<QWidget *>("launchpadEmpty"));
    EXPECT_FALSE(page.findChild<QWidget *>("launchpadHeader"));
    EXPECT_TRUE(tileTitles(&page).isEmpty());
}

TEST_F(LaunchpadPageTest, NamesAndHeadingsFollowTheLanguage)
{
    signIn({"admin"}, {"ai.read", "employee.read"});
    useLanguage("fr");
    {
        BusinessLaunchpadPage page;
        EXPECT_EQ(headings(&page), QStringList({"RH", "STUDIO IA"}));
        EXPECT_EQ(tileTitles(&page), QStringList({"Ressources humaines", "Studio IA", "Modèles d'IA", "HuggingFace",
                                                   "Assistant IA", "Utilisation de l'IA"}));
    }
    useLanguage("sw");
    BusinessLaunchpadPage page;
    EXPECT_EQ(headings(&page).first(), "RASILIMALI WATU");
    EXPECT_TRUE(tileTitles(&page).contains("HuggingFace"));
    EXPECT_TRUE(page.findChild<QLabel *>("launchpadGreeting")->text().endsWith(", ada"));
}

} // namespace vando::launchpad
