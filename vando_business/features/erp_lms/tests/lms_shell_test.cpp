// The school's part of the shell: the school controller's module rules and words, the level
// switcher and calendar banner, and the sidebar that reads them once the school has registered
// its part.
#include "vando_business/shared/layout/tests/shell_test_support.h"

#include "vando_business/features/erp_lms/lms_calendar_banner.h"
#include "vando_business/features/erp_lms/lms_institution_controller.h"
#include "vando_business/features/erp_lms/lms_level_switcher.h"
#include "vando_business/features/erp_lms/lms_shell.h"
#include "vando_business/shared/widgets/app_sidebar.h"
#include "vando_business/shared/widgets/navigation_tree.h"
#include "vando_core/src/storage/prefs_store.h"
#include "vando_lms/src/academic_calendar.h"
#include "vando_lms/src/academic_calendar_banner.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace vando::lmsshelltest {

using test::FakeReply;
using Json = nlohmann::ordered_json;
using lms::LmsInstitutionController;

Json svcInstitution(const char *id, const char *category, const char *level, std::initializer_list<const char *> levels)
{
    Json record{{"id", id}, {"category", category}, {"level", level}};
    if (levels.size() > 0) {
        Json list = Json::array();
        for (const char *l : levels)
            list.push_back(l);
        record["levels"] = list;
    }
    return record;
}

class LmsShellTest : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        lms::registerLmsShell(ShellExtensions::instance());
        school = std::make_unique<LmsInstitutionController>();
        AppServices::put<LmsInstitutionController>(school.get());
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        school.reset();
    }
    // Makes the record active as a list answer with it alone would.
    void activate(const Json &record, bool terminology = false)
    {
        gw.on("GET", "/api/v1/lms/lms-settings",
              FakeReply::json(200, terminology ? Json::array({{{"key", "term.student"}, {"value", "Scholar"}},
                                                              {{"key", "term.course_plural"}, {"value", ""}}})
                                               : Json::array()));
        test::runTask(school->selectInstitution(record));
    }
    std::unique_ptr<LmsInstitutionController> school;
};

// ---- school controller ------------------------------------------------------------------------

TEST_F(LmsShellTest, SchoolModulesFollowCategoryAndLevels)
{
    EXPECT_TRUE(school->isModuleVisible("hostel")) << "no institution: everything shows";
    const struct {
        Json institution;
        const char *chosen;
        const char *key;
        bool visible;
    } cases[] = {
        // Two levels, none chosen: shown while one level shows it.
        {svcInstitution("a", "k12", "", {"primary", "junior_secondary"}), "", "hostel", true},
        {svcInstitution("a", "k12", "", {"primary", "junior_secondary"}), "", "school_subject", true},
        {svcInstitution("a", "vocational", "", {"primary", "junior_secondary"}), "", "gamification", false},
        {svcInstitution("a", "higher_education", "", {"primary", "junior_secondary"}), "", "attendance", false},
        {svcInstitution("a", "higher_education", "", {"primary", "junior_secondary"}), "primary", "hostel", false},
        {svcInstitution("a", "higher_education", "", {"primary", "junior_secondary"}), "junior_secondary", "hostel", true},
        // The category wins whatever the level.
        {svcInstitution("b", "k12", "", {"senior_secondary", "undergraduate"}), "senior_secondary", "course", false},
        // One level: its own row decides.
        {svcInstitution("c", "online", "postgraduate", {}), "", "transport", false},
        {svcInstitution("c", "online", "postgraduate", {}), "", "course", true},
        {svcInstitution("d", "unknown", "unknown", {}), "", "hostel", true},
    };
    for (const auto &c : cases) {
        activate(c.institution);
        school->selectLevel(c.chosen);
        EXPECT_EQ(school->isModuleVisible(c.key), c.visible) << c.institution.dump() << " " << c.chosen << " " << c.key;
    }
}

TEST_F(LmsShellTest, SchoolWordsPreferTheTenantThenLevelThenCategory)
{
    EXPECT_EQ(school->labelP("course", "Academics"), "Academics") << "no institution: the fallback";
    const struct {
        Json institution;
        bool terminology;
        const char *key;
        const char *plural;
        const char *singular;
    } cases[] = {
        {svcInstitution("a", "k12", "junior_secondary", {}), false, "instructor", "Teachers", "Teacher"},
        {svcInstitution("a", "k12", "junior_secondary", {}), false, "student", "Pupils", "Pupil"},
        {svcInstitution("a", "higher_education", "primary", {}), false, "course", "Units", "Unit"},
        // The built-in plural wins over the tenant's singular with an "s".
        {svcInstitution("a", "k12", "primary", {}), true, "student", "Pupils", "Scholar"},
        {svcInstitution("a", "online", "", {}), true, "student", "Learners", "Scholar"},
        {svcInstitution("a", "higher_education", "", {}), true, "student", "Scholars", "Scholar"},
        {svcInstitution("a", "k12", "junior_secondary", {}), false, "class_teacher", "Form Teachers", "Form Teacher"},
        // An empty tenant value is not stored; the default shows.
        {svcInstitution("a", "corporate", "", {}), true, "course", "Trainings", "Training"},
        {svcInstitution("a", "corporate", "", {}), false, "term", "Terms", "Term"},
    };
    for (const auto &c : cases) {
        activate(c.institution, c.terminology);
        EXPECT_EQ(school->labelP(c.key, "Terms"), c.plural) << c.institution.dump() << " " << c.key;
        EXPECT_EQ(school->label(c.key, "Term"), c.singular) << c.institution.dump() << " " << c.key;
    }
    EXPECT_EQ(LmsInstitutionController::levelLabel("primary"), "Primary");
    EXPECT_EQ(LmsInstitutionController::levelLabel("year_9"), "year_9");
}

TEST_F(LmsShellTest, ALateTerminologyAnswerDoesNotReachTheNextInstitution)
{
    gw.on("GET", "/api/v1/lms/lms-settings",
          FakeReply::json(200, Json::array({{{"key", "term.student"}, {"value", "Scholar"}}})).after(300));
    gw.on("GET", "/api/v1/lms/lms-settings", FakeReply::json(200, Json::array()));
    auto first = school->selectInstitution(svcInstitution("a", "higher_education", "", {}));
    ASSERT_TRUE(test::waitUntil([&] { return gw.count("GET", "/api/v1/lms/lms-settings") == 1; }));
    test::runTask(school->selectInstitution(svcInstitution("b", "higher_education", "", {})));
    ASSERT_TRUE(test::waitUntil([&] { return first.isReady(); }));
    EXPECT_EQ(school->activeInstitutionId(), "b");
    EXPECT_EQ(school->label("student", "Student"), "Student") << "the first institution's words stay with it";
}

TEST_F(LmsShellTest, AControllerThatEndsWhileItsListIsOnTheWayIsNotTouched)
{
    gw.on("GET", "/api/v1/lms/institutions",
          FakeReply::json(200, Json::array({svcInstitution("s1", "k12", "primary", {})})).after(150));
    auto *ending = new LmsInstitutionController;
    auto pending = ending->loadInstitutions();
    ASSERT_TRUE(test::waitUntil([&] { return gw.count("GET", "/api/v1/lms/institutions") == 1; }));
    delete ending;
    EXPECT_TRUE(test::waitUntil([&] { return pending.isReady(); }));
    EXPECT_FALSE(PrefsStore::instance().getStringNow("lms_active_institution_id").has_value());
}

TEST_F(LmsShellTest, InstitutionListSettlesTheActiveInstitutionAndItsLevel)
{
    // One institution and none active: it is chosen and remembered, with its stored level.
    PrefsStore::instance().setStringNow("lms_active_level_s1", "primary");
    gw.on("GET", "/api/v1/lms/institutions",
          FakeReply::json(200, {{"data", Json::array({svcInstitution("s1", "k12", "primary", {"primary", "junior_secondary"})})}}));
    gw.on("GET", "/api/v1/lms/lms-settings", FakeReply::json(200, Json::array()));
    test::runTask(school->loadInstitutions());
    EXPECT_TRUE(school->isLoaded());
    EXPECT_EQ(school->activeInstitutionId(), "s1");
    EXPECT_EQ(school->chosenLevel(), "primary");
    EXPECT_EQ(PrefsStore::instance().getStringNow("lms_active_institution_id"), "s1");

    // A level the institution does not offer changes nothing; "All" forgets the stored one.
    school->selectLevel("postgraduate");
    EXPECT_EQ(school->chosenLevel(), "primary");
    school->selectLevel("");
    EXPECT_EQ(school->chosenLevel(), "");
    EXPECT_FALSE(PrefsStore::instance().getStringNow("lms_active_level_s1").has_value());

    // A remembered institution the server no longer lists is dropped with its saved keys.
    gw.on("GET", "/api/v1/lms/institutions", FakeReply::json(200, {{"data", Json::array({svcInstitution("s2", "k12", "", {}),
                                                                                          svcInstitution("s3", "k12", "", {})})}}));
    test::runTask(school->loadInstitutions());
    EXPECT_FALSE(school->hasActiveInstitution());
    EXPECT_FALSE(PrefsStore::instance().getStringNow("lms_active_institution_id").has_value());
    EXPECT_TRUE(school->isModuleVisible("course"));
}

// ---- level switcher and sidebar ---------------------------------------------------------------

TEST_F(LmsShellTest, LevelSwitcherShowsOnlyForSeveralLevels)
{
    gw.on("GET", "/api/v1/lms/institutions", FakeReply::json(200, Json::array()));
    lms::LmsLevelSwitcher switcher(false);
    EXPECT_FALSE(switcher.hasContent()) << "no institution";
    activate(svcInstitution("a", "k12", "primary", {"primary"}));
    EXPECT_FALSE(switcher.hasContent()) << "one level";

    activate(svcInstitution("a", "k12", "", {"primary", "junior_secondary"}));
    ASSERT_TRUE(switcher.hasContent());
    QStringList chips;
    for (auto *chip : switcher.findChildren<QToolButton *>("lmsLevelChip"))
        chips << QString(chip->isChecked() ? "*" : "") + chip->text();
    EXPECT_EQ(chips, QStringList({"*All", "Primary", "Junior Secondary"}));
    switcher.findChildren<QToolButton *>("lmsLevelChip").at(1)->click();
    ASSERT_TRUE(test::waitUntil([&] { return school->chosenLevel() == "primary"; }));
    EXPECT_EQ(PrefsStore::instance().getStringNow("lms_active_level_a"), "primary");

    switcher.setCollapsed(true);
    auto *badge = switcher.findChild<QLabel *>("lmsLevelBadge");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), "P");
    EXPECT_EQ(badge->toolTip(), "Primary");
    school->selectLevel("");
    EXPECT_EQ(switcher.findChild<QLabel *>("lmsLevelBadge")->text(), "*");
}

TEST_F(LmsShellTest, SidebarUsesSchoolWordsHidesSchoolModulesAndHoldsTheLevelSwitcher)
{
    gw.on("GET", "/api/v1/lms/institutions", FakeReply::json(200, Json::array()));
    signIn({"admin"}, {"course.read", "student.read", "academic_term.read", "academic_year.read", "institution.read"});
    nav::NavItem academics{.title = "Academics", .route = "/lms/courses"};
    nav::NavItem community{.title = "Community", .route = "/lms/students"};
    nav::NavItem terms{.title = "Terms", .route = "/lms/academic-terms"};
    EXPECT_EQ(sidebarSchoolLabel(academics), "Academics");
    EXPECT_EQ(sidebarSchoolLabel(terms), "Academic Terms");
    EXPECT_FALSE(sidebarSchoolLabel(community).has_value());
    EXPECT_FALSE(sidebarSchoolLabel(nav::NavItem{.title = "Branches", .route = "/hrm/branches"}).has_value());

    activate(svcInstitution("u", "higher_education", "undergraduate", {"undergraduate", "postgraduate"}));
    EXPECT_EQ(sidebarSchoolLabel(academics), "Units");
    EXPECT_EQ(sidebarSchoolLabel(terms), "Academic Terms");

    // A category that hides courses takes their entry out of the tree the sidebar reads.
    const nav::NavItem courses{.title = "Courses", .route = "/lms/courses", .moduleKey = "course"};
    EXPECT_TRUE(nav::navItemVisible(courses, nav::NavAccess::current()));
    activate(svcInstitution("k", "k12", "", {"primary", "junior_secondary"}));
    EXPECT_FALSE(nav::navItemVisible(courses, nav::NavAccess::current()));

    AppSidebar sidebar({.collapsed = false});
    sidebar.setLocation("/lms/students");
    auto *switcher = sidebar.findChild<lms::LmsLevelSwitcher *>();
    ASSERT_TRUE(switcher) << "the school group holds the level switcher";
    EXPECT_TRUE(switcher->hasContent());
    sidebar.setCollapsed(true);
    EXPECT_TRUE(sidebar.findChild<lms::LmsLevelSwitcher *>()->isCollapsed());
}

// ---- academic calendar ------------------------------------------------------------------------

TEST(AcademicCalendarStatusTest, WarningsAndTheTermOfToday)
{
    using W = lms::AcademicCalendarWarning;
    const QDateTime now(QDate(2026, 3, 15), QTime(10, 0));
    const Json year{{"id", 7}, {"name", "2026"}, {"is_current", true}, {"start_date", "2026-01-05"}, {"end_date", "2026-12-01"}};
    const auto term = [](const char *start, const char *end) {
        return Json{{"academic_year_id", 7}, {"name", "T"}, {"start_date", start}, {"end_date", end}};
    };
    const struct {
        const char *name;
        QList<Json> years;
        QList<Json> terms;
        std::optional<W> warning;
        bool hasTerm;
    } cases[] = {
        {"no current year", {Json{{"id", 7}, {"is_current", false}, {"start_date", "2026-01-01"}, {"end_date", "2026-12-31"}}}, {}, W::noYear, false},
        {"year ended yesterday", {Json{{"id", 7}, {"is_current", "true"}, {"start_date", "2025-01-01"}, {"end_date", "2026-03-14"}}},
         {term("2026-03-01", "2026-04-01")}, W::yearOutdated, false},
        {"year without dates", {Json{{"id", 7}, {"is_current", true}, {"name", "Y"}}}, {}, W::yearOutdated, false},
        {"no terms", {year}, {}, W::noTerms, false},
        {"term ends before it starts", {year}, {term("2026-03-01", "2026-02-01")}, W::noTerms, false},
        {"all terms ended", {year}, {term("2026-01-05", "2026-03-14")}, W::termsEnded, false},
        {"between terms", {year}, {term("2026-01-05", "2026-03-01"), term("2026-04-01", "2026-07-01")}, std::nullopt, false},
        {"in a term", {year}, {term("2026-03-01", "2026-03-15T23:00:00Z")}, std::nullopt, true},
        {"another year's term", {year}, {Json{{"academic_year_id", "7"}, {"start_date", "2026-03-01"}, {"end_date", "2026-04-01"}}}, W::noTerms, false},
    };
    for (const auto &c : cases) {
        const lms::AcademicCalendar calendar{c.years, c.terms};
        const lms::AcademicCalendarStatus status = calendar.status(now);
        EXPECT_EQ(status.warning, c.warning) << c.name;
        EXPECT_EQ(status.term.has_value(), c.hasTerm) << c.name;
    }
    EXPECT_THROW(lms::AcademicCalendar::fromJson(Json{{"years", Json::array({1})}, {"terms", Json::array()}}),
                 lms::AcademicCalendarFormatError);
    EXPECT_EQ(lms::academicPeriodDays(Json{{"start_date", "2026-01-01"}, {"end_date", "2026-01-31"}}), 31);
}

TEST_F(LmsShellTest, CalendarBannerShowsOnSchoolPagesForReadersOnly)
{
    gw.on("GET", "/api/v1/lms/lms-settings", FakeReply::json(200, Json::array()));
    gw.on("GET", "/api/v1/lms/academic-years",
          FakeReply::json(200, Json::array({{{"id", "y"}, {"name", "2026"}, {"is_current", true}}})));
    gw.on("GET", "/api/v1/lms/academic-terms", FakeReply::json(200, Json::array()));
    test::runTask(school->selectInstitution(svcInstitution("i9", "k12", "primary", {})));
    const struct {
        QStringList permissions;
        const char *location;
        bool shown;
    } cases[] = {
        {{"academic_year.read", "academic_term.read"}, "/lms/students", true},
        {{"academic_year.read", "academic_term.read"}, "/lms", true},
        {{"academic_year.read", "academic_term.read"}, "/lmsx", false},
        {{"academic_year.read", "academic_term.read"}, "/hrm/branches", false},
        {{"academic_year.read"}, "/lms/students", false},
    };
    for (const auto &c : cases) {
        signIn({"admin"}, c.permissions);
        router().go(c.location);
        gw.clearRequests();
        lms::LmsCalendarBanner banner;
        EXPECT_EQ(banner.banner() != nullptr, c.shown) << c.location << " " << c.permissions.join(',').toStdString();
        if (!c.shown) {
            test::pumpEvents(3);
            EXPECT_EQ(gw.count("GET", "/api/v1/lms/academic-years"), 0) << "nothing is asked where it does not show";
            continue;
        }
        ASSERT_TRUE(test::waitUntil([&] { return !banner.banner()->isLoading(); }));
        EXPECT_EQ(gw.requests("GET", "/api/v1/lms/academic-years").last().query.queryItemValue("institution_id"), "i9");
        EXPECT_EQ(banner.banner()->findChild<QLabel *>("calendarYear")->text(), "Current academic year: 2026");
        EXPECT_EQ(banner.banner()->findChild<QLabel *>("calendarWarning")->text(),
                  lms::AcademicCalendarBanner::warningText(lms::AcademicCalendarWarning::yearOutdated));
    }
}

TEST_F(LmsShellTest, CalendarBannerShowsAFailureWithRetry)
{
    signIn({"admin"}, {"academic_year.read", "academic_term.read"});
    gw.on("GET", "/api/v1/lms/lms-settings", FakeReply::json(200, Json::array()));
    test::runTask(school->selectInstitution(svcInstitution("i9", "k12", "", {})));
    gw.on("GET", "/api/v1/lms/academic-years", FakeReply::json(200, Json::array()));
    gw.on("GET", "/api/v1/lms/academic-terms", FakeReply::json(403, {{"message", "no terms for you"}}));
    router().go("/lms/students");
    lms::LmsCalendarBanner banner;
    ASSERT_TRUE(banner.banner());
    ASSERT_TRUE(test::waitUntil([&] { return !banner.banner()->isLoading(); }));
    EXPECT_EQ(banner.banner()->findChild<QLabel *>("calendarError")->text(),
              "Could not load the current academic year and term.\nBad state: no terms for you");
    EXPECT_EQ(banner.banner()->findChild<QPushButton *>("calendarRefresh")->text(), "Retry");
}

} // namespace vando::lmsshelltest
