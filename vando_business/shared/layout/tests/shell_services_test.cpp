// The school, healthcare and hotel services the shell places: the school controller's module
// rules and words, the level switcher and calendar banner, the two branch switchers, and where
// the layout, the header and the sidebar put them.
#include "vando_business/shared/layout/tests/shell_test_support.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/router_view.h"
#include "vando_business/features/erp_healthcare/healthcare_branch_context.h"
#include "vando_business/features/erp_healthcare/healthcare_branch_switcher.h"
#include "vando_business/features/erp_hotel/hotel_branch_switcher.h"
#include "vando_business/features/erp_lms/lms_calendar_banner.h"
#include "vando_business/features/erp_lms/lms_institution_controller.h"
#include "vando_business/features/erp_lms/lms_level_switcher.h"
#include "vando_business/shared/layout/main_layout.h"
#include "vando_business/shared/widgets/app_header.h"
#include "vando_business/shared/widgets/app_sidebar.h"
#include "vando_business/shared/widgets/navigation_tree.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/storage/prefs_store.h"
#include "vando_lms/src/academic_calendar.h"
#include "vando_lms/src/academic_calendar_banner.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace vando::shellservicestest {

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

QStringList svcMenuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        out << QString(a->isChecked() ? "*" : "") + (a->isEnabled() ? "" : "~") + a->text();
    }
    return out;
}

class ShellServicesTest : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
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

TEST_F(ShellServicesTest, SchoolModulesFollowCategoryAndLevels)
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

TEST_F(ShellServicesTest, SchoolWordsPreferTheTenantThenLevelThenCategory)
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

TEST_F(ShellServicesTest, ALateTerminologyAnswerDoesNotReachTheNextInstitution)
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

TEST_F(ShellServicesTest, AControllerThatEndsWhileItsListIsOnTheWayIsNotTouched)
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

TEST_F(ShellServicesTest, InstitutionListSettlesTheActiveInstitutionAndItsLevel)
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

TEST_F(ShellServicesTest, LevelSwitcherShowsOnlyForSeveralLevels)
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

TEST_F(ShellServicesTest, SidebarUsesSchoolWordsHidesSchoolModulesAndHoldsTheLevelSwitcher)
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

// ---- healthcare -------------------------------------------------------------------------------

TEST_F(ShellServicesTest, HealthcareSwitcherOffersActiveBranchesAndSettlesTheStoredOne)
{
    signIn({"admin"}, {"employee.read"});
    gw.on("GET", "/api/v1/healthcare/hospitals",
          FakeReply::json(200, {{"data", Json::array({{{"id", 1}, {"name", "City"}},
                                                      {{"id", "h2"}, {"name", "Old"}, {"is_active", false}},
                                                      {{"name", "No id"}}})}}));
    gw.on("GET", "/api/v1/healthcare/hospitals/1/branches",
          FakeReply::json(200, Json::array({{{"id", "b1"}, {"name", "East"}},
                                            {{"id", "b2"}, {"name", "West"}, {"is_active", false}},
                                            {{"id", "b3"}, {"is_active", 0}}})));
    test::runTask(TokenStorage::saveActiveHealthcareBranchId("gone"));
    const int before = healthcare::HealthcareBranchContext::instance().revision();
    healthcare::HealthcareBranchSwitcher switcher;
    ASSERT_TRUE(test::waitUntil([&] { return !switcher.isLoading(); }));
    EXPECT_EQ(gw.count("GET", "/api/v1/healthcare/hospitals/h2/branches"), 0) << "a switched-off hospital is not asked";
    QMenu *menu = switcher.buildMenu();
    EXPECT_EQ(svcMenuTexts(menu), QStringList({"City / East", "City / "}));
    delete menu;
    EXPECT_FALSE(test::runTask(TokenStorage::getActiveHealthcareBranchId()).has_value()) << "a branch no longer offered is forgotten";
    EXPECT_EQ(switcher.toolTip(), "Select healthcare branch");
    EXPECT_EQ(healthcare::HealthcareBranchContext::instance().revision(), before);

    test::runTask(switcher.select("b1"));
    EXPECT_EQ(test::runTask(TokenStorage::getActiveHealthcareBranchId()), "b1");
    EXPECT_EQ(switcher.toolTip(), "City / East");
    EXPECT_EQ(healthcare::HealthcareBranchContext::instance().revision(), before + 1);
}

TEST_F(ShellServicesTest, HealthcareSwitcherChoosesALoneBranchAndSaysWhenThereIsNone)
{
    signIn({"admin"}, {"employee.read"});
    gw.on("GET", "/api/v1/healthcare/hospitals", FakeReply::json(200, Json::array({{{"id", "h"}, {"name", "Only"}}})));
    gw.on("GET", "/api/v1/healthcare/hospitals/h/branches", FakeReply::json(200, {{"data", Json::array({{{"id", "b"}, {"name", "Main"}}})}}));
    const int before = healthcare::HealthcareBranchContext::instance().revision();
    {
        healthcare::HealthcareBranchSwitcher switcher;
        ASSERT_TRUE(test::waitUntil([&] { return !switcher.isLoading(); }));
        EXPECT_EQ(switcher.toolTip(), "Only / Main");
    }
    EXPECT_EQ(test::runTask(TokenStorage::getActiveHealthcareBranchId()), "b");
    EXPECT_EQ(healthcare::HealthcareBranchContext::instance().revision(), before + 1);

    gw.on("GET", "/api/v1/healthcare/hospitals", FakeReply::json(500, {{"message", "down"}}));
    healthcare::HealthcareBranchSwitcher failed;
    ASSERT_TRUE(test::waitUntil([&] { return !failed.isLoading(); }));
    QMenu *menu = failed.buildMenu();
    EXPECT_EQ(svcMenuTexts(menu), QStringList({"~No hospital branches configured"}));
    delete menu;
}

// ---- hotel ------------------------------------------------------------------------------------

TEST_F(ShellServicesTest, HotelSwitcherMenuNamesBranchesAndHotelsWithoutThem)
{
    signIn({"admin"}, {"employee.read"});
    const struct {
        Json hotels;
        Json branches; // of hotel "1"
        QStringList menu;
        std::optional<QString> stored;
    } cases[] = {
        {Json::array(), Json::array(), {"*All hotels and branches", "~Add a hotel and branch in Hotel Settings"}, std::nullopt},
        {Json{{"hotels", Json::array({{{"id", 1}, {"name", "Bay"}}, {{"id", 2}, {"name", "Off"}, {"is_active", false}}})}},
         Json::array(),
         {"*All hotels and branches", "~Bay (no branches - add one in Hotel Settings)"},
         std::nullopt},
        // A lone branch is chosen and stored.
        {Json::array({{{"id", 1}, {"name", "Bay"}}}), Json{{"branches", Json::array({{{"id", "x"}, {"name", "Pier"}}})}},
         {"All hotels and branches", "*Bay / Pier"}, QString("x")},
        {Json::array({{{"id", 1}, {"name", "Bay"}}}),
         Json::array({{{"id", "x"}, {"name", "Pier"}}, {{"id", "y"}, {"is_active", "false"}}}),
         {"*All hotels and branches", "Bay / Pier", "Bay / "}, std::nullopt},
    };
    for (const auto &c : cases) {
        test::runTask(TokenStorage::clearActiveHotelBranchId());
        gw.reset(); // each case's answers only
        gw.on("GET", "/api/v1/hotel/hotels", FakeReply::json(200, {{"data", c.hotels}}));
        gw.on("GET", "/api/v1/hotel/hotels/1/branches", FakeReply::json(200, c.branches));
        hotel::HotelBranchSwitcher switcher;
        ASSERT_TRUE(test::waitUntil([&] { return !switcher.isLoading(); }));
        QMenu *menu = switcher.buildMenu();
        EXPECT_EQ(svcMenuTexts(menu), c.menu) << c.hotels.dump();
        delete menu;
        EXPECT_EQ(test::runTask(TokenStorage::getActiveHotelBranchId()), c.stored) << c.hotels.dump();
    }
}

TEST_F(ShellServicesTest, HotelSwitcherKeepsItsListsOnAFailureAndReopensThePageOnAChoice)
{
    signIn({"admin"}, {"employee.read"});
    PageRegistry pages;
    int built = 0;
    pages.add("hotel/HotelDashboardPage", [&built](const PageArgs &, QWidget *parent) -> QWidget * {
        ++built;
        return new QLabel("hotel", parent);
    });
    router().go("/hotel");
    QWidget window;
    window.resize(1280, 800);
    auto *snacks = VandoSnackHost::install(&window);
    RouterView view(&router(), pages, [](QWidget *parent) -> ShellHost * { return new PlainShellHost(parent); }, &window);
    auto *switcher = new hotel::HotelBranchSwitcher(&window);
    gw.on("GET", "/api/v1/hotel/hotels", FakeReply::json(200, Json::array({{{"id", "1"}, {"name", "Bay"}}})));
    gw.on("GET", "/api/v1/hotel/hotels/1/branches",
          FakeReply::json(200, Json::array({{{"id", "x"}, {"name", "Pier"}}, {{"id", "y"}, {"name", "Dock"}}})));
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return !switcher->isLoading(); }));
    ASSERT_EQ(switcher->branches().size(), 2);

    gw.on("GET", "/api/v1/hotel/hotels/1/branches", FakeReply::json(503, {{"message", "busy"}}));
    test::runTask(switcher->load());
    EXPECT_EQ(switcher->branches().size(), 2) << "a failed load replaces nothing";
    ASSERT_TRUE(snacks->current());
    EXPECT_EQ(snacks->current()->message(), "Could not load branches for Bay: busy");

    const int before = built;
    test::runTask(switcher->select("y"));
    EXPECT_EQ(test::runTask(TokenStorage::getActiveHotelBranchId()), "y");
    EXPECT_EQ(switcher->toolTip(), "Bay / Dock");
    ASSERT_TRUE(test::waitUntil([&] { return built == before + 1; })) << "the page opens afresh";
    test::runTask(switcher->select(""));
    EXPECT_FALSE(test::runTask(TokenStorage::getActiveHotelBranchId()).has_value());
    EXPECT_EQ(switcher->toolTip(), "All hotel branches");
}

// ---- where the shell puts them ----------------------------------------------------------------

TEST_F(ShellServicesTest, HeaderShowsEachBranchSwitcherInsideItsModuleOnly)
{
    signIn({"admin"}, {"employee.read"});
    gw.on("GET", "/api/v1/healthcare/hospitals", FakeReply::json(200, Json::array()));
    gw.on("GET", "/api/v1/hotel/hotels", FakeReply::json(200, Json::array()));
    AppHeader header({});
    const struct {
        const char *path;
        bool healthcare, hotel;
    } cases[] = {
        {"/healthcare/patients", true, false}, {"/hotel", false, true}, {"/hotel/reservations", false, true},
        {"/hrm/branches", false, false},        {"/dashboard", false, false},
    };
    for (const auto &c : cases) {
        header.setLocation(c.path);
        EXPECT_EQ(header.healthcareSwitcher() != nullptr, c.healthcare) << c.path;
        EXPECT_EQ(header.hotelSwitcher() != nullptr, c.hotel) << c.path;
    }
    // Moving between pages of one module keeps the same switcher (and its state).
    header.setLocation("/hotel");
    QWidget *first = header.hotelSwitcher();
    header.setLocation("/hotel/rooms");
    EXPECT_EQ(header.hotelSwitcher(), first);
}

TEST_F(ShellServicesTest, AHealthcareBranchChangeRebuildsThePageInTheLayout)
{
    signIn({"admin"}, {"employee.read"});
    PageRegistry pages;
    int built = 0;
    pages.add("healthcare/HealthcareDashboardPage", [&built](const PageArgs &, QWidget *parent) -> QWidget * {
        ++built;
        return new QLabel("page", parent);
    });
    gw.on("GET", "/api/v1/healthcare/hospitals", FakeReply::json(200, Json::array()));
    router().go("/healthcare/dashboard");
    RouterView view(&router(), pages, createMainLayout);
    view.resize(1280, 800);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.currentPage() != nullptr; }));
    QPointer<QWidget> page = view.currentPage();
    ASSERT_TRUE(page);
    const int before = built;
    healthcare::HealthcareBranchContext::instance().notifyChanged();
    ASSERT_TRUE(test::waitUntil([&] { return built == before + 1; }));
    EXPECT_NE(view.currentPage(), page.data());
    EXPECT_EQ(router().location(), "/healthcare/dashboard");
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

TEST_F(ShellServicesTest, CalendarBannerShowsOnSchoolPagesForReadersOnly)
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

TEST_F(ShellServicesTest, CalendarBannerShowsAFailureWithRetry)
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

} // namespace vando::shellservicestest
