#include "vando_business/shared/layout/tests/shell_test_support.h"

#include "vando_business/features/dashboard/main_dashboard.h"
#include "vando_business/features/erp_healthcare/healthcare_branch_switcher.h"
#include "vando_business/features/erp_hotel/hotel_branch_switcher.h"
#include "vando_business/features/erp_lms/lms_institution_controller.h"
#include "vando_business/features/erp_healthcare/healthcare_shell.h"
#include "vando_business/features/erp_hotel/hotel_shell.h"
#include "vando_business/features/feature_shell.h"
#include "vando_business/shared/widgets/app_header.h"
#include "vando_business/shared/layout/main_layout.h"
#include "vando_business/shared/widgets/command_palette.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>

namespace vando::shellshots {

// Renders the shell into PNGs for review when VANDO_SCREENSHOTS names a folder; skipped otherwise.
class ShellScreenshots : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("VANDO_SCREENSHOTS");
        if (folder.isEmpty())
            GTEST_SKIP() << "VANDO_SCREENSHOTS not set";
        QDir().mkpath(folder);
        ShellFixture::SetUp();
        registerFeatureShell(ShellExtensions::instance());
        signIn({"admin", "hr_manager"}, {"employee.read", "branch.read", "customer.read", "sales_order.read", "account.read",
                                         "purchase_order.read", "shipment.read", "project.read", "campaign.read", "farm.read",
                                         "patient.read", "user.read", "trash.read"},
               "Amina Wanjiru");
        const std::pair<const char *, nlohmann::ordered_json> figures[] = {
            {"hrm", {{"total_employees", 148}}},           {"crm", {{"total_customers", 2315}}},
            {"sales", {{"mtd_revenue", 1845000.5}}},       {"accounting", {{"accounts_receivable", 642300}}},
            {"scm", {{"open_pos", 37}}},                   {"logistics", {{"active_shipments", 12}}},
            {"project-management", {{"active_projects", 9}}}, {"marketing", {{"active_campaigns", 4}}},
            {"agriculture", {{"active_farms", 6}}},        {"construction", {{"active_projects", 3}}},
        };
        for (const auto &[module, body] : figures)
            gw.on("GET", QStringLiteral("/api/v1/%1/reports/summary").arg(module), test::FakeReply::json(200, {{"data", body}}));
        gw.on("GET", "/api/v1/healthcare/reports/summary", test::FakeReply::json(400, {{"error_code", "healthcare_setup_required"}}));
    }
    void save(QWidget *widget, const QString &name)
    {
        test::pumpEvents(200);
        EXPECT_TRUE(widget->grab().save(folder + "/" + name + ".png"));
    }
    QString folder;
};

TEST_F(ShellScreenshots, Shell)
{
    for (const bool dark : {false, true}) {
        theme.setThemeMode(dark ? ThemeController::ThemeMode::dark : ThemeController::ThemeMode::light);
        VandoTheme::apply(dark ? VandoTheme::dark() : VandoTheme::light());
        router().go("/dashboard");
        QWidget window;
        window.resize(1280, 800);
        auto *layout = new MainLayout(&window);
        layout->resize(1280, 800);
        auto *page = new dashboard::MainDashboard;
        layout->setPage(page, false);
        window.show();
        page->show();
        ASSERT_TRUE(test::waitUntil([&] { return !page->isLoading(); }));
        save(&window, dark ? "main_dashboard_dark" : "main_dashboard_light");
        if (dark)
            continue;
        router().go("/hrm/branches/add");
        save(&window, "shell_sidebar_expanded");
        theme.setSidebarCollapsed(true);
        save(&window, "shell_sidebar_collapsed");
        theme.setSidebarCollapsed(false);
        showCommandPalette(layout);
        auto *palette = window.findChild<CommandPaletteDialog *>();
        ASSERT_TRUE(palette);
        palette->setQuery("branch");
        save(&window, "command_palette");
        palette->dismiss();
    }
    VandoTheme::apply(VandoTheme::light());
}

// The header's branch switchers with their menus open, and the school group of the sidebar with
// its level switcher and the calendar banner above a school page.
TEST_F(ShellScreenshots, BranchAndLevelSwitchers)
{
    using Json = nlohmann::ordered_json;
    gw.on("GET", "/api/v1/healthcare/hospitals", test::FakeReply::json(200, Json::array({{{"id", "h1"}, {"name", "Aga Khan"}}})));
    gw.on("GET", "/api/v1/healthcare/hospitals/h1/branches",
          test::FakeReply::json(200, Json::array({{{"id", "b1"}, {"name", "Parklands"}}, {{"id", "b2"}, {"name", "Kisumu"}}})));
    gw.on("GET", "/api/v1/hotel/hotels",
          test::FakeReply::json(200, Json::array({{{"id", "o1"}, {"name", "Serena"}}, {{"id", "o2"}, {"name", "Lake Lodge"}}})));
    gw.on("GET", "/api/v1/hotel/hotels/o1/branches",
          test::FakeReply::json(200, Json::array({{{"id", "s1"}, {"name", "Nairobi"}}, {{"id", "s2"}, {"name", "Mombasa"}}})));
    gw.on("GET", "/api/v1/hotel/hotels/o2/branches", test::FakeReply::json(200, Json::array()));
    // The frame and the open menu of a switcher, side by side in one picture.
    const auto shoot = [this](QWidget &window, QToolButton *button, QMenu *menu, const QString &name) {
        test::pumpEvents(200);
        const QPixmap frame = window.grab(QRect(0, 0, window.width(), 260));
        menu->adjustSize();
        const QPixmap open = menu->grab();
        QPixmap out(frame.width(), frame.height());
        out.fill(Qt::white);
        QPainter p(&out);
        p.drawPixmap(0, 0, frame);
        const QPoint at = button->mapTo(&window, QPoint(button->width() - open.width(), button->height() + 4));
        p.drawPixmap(std::max(0, at.x()), at.y(), open);
        p.end();
        EXPECT_TRUE(out.save(folder + "/" + name + ".png"));
    };
    for (const char *location : {"/healthcare/dashboard", "/hotel"}) {
        router().go(location);
        QWidget window;
        window.resize(1280, 800);
        auto *layout = new MainLayout(&window);
        layout->resize(1280, 800);
        auto *page = new QLabel(&window);
        layout->setPage(page, false);
        window.show();
        const bool healthcare = QString(location).startsWith("/healthcare");
        auto *button = qobject_cast<QToolButton *>(layout->header()->moduleWidget(healthcare ? healthcare::kHealthcareBranchSwitcher
                                                                                              : hotel::kHotelBranchSwitcher));
        ASSERT_TRUE(button);
        ASSERT_TRUE(test::waitUntil([&] { return button->isEnabled(); }));
        QMenu *menu = healthcare ? static_cast<healthcare::HealthcareBranchSwitcher *>(button)->buildMenu()
                                 : static_cast<hotel::HotelBranchSwitcher *>(button)->buildMenu();
        shoot(window, button, menu, healthcare ? "header_healthcare_branch_switcher" : "header_hotel_branch_switcher");
        delete menu;
    }

    lms::LmsInstitutionController school;
    AppServices::put<lms::LmsInstitutionController>(&school);
    signIn({"admin"}, {"student.read", "course.read", "instructor.read", "academic_year.read", "academic_term.read",
                       "institution.read", "academic_unit.read", "enrollment.read"},
           "Amina Wanjiru");
    gw.on("GET", "/api/v1/lms/institutions",
          test::FakeReply::json(200, Json::array({{{"id", "i1"}, {"name", "Mwangaza School"}, {"category", "k12"},
                                                   {"levels", Json::array({"primary", "junior_secondary", "senior_secondary"})}}})));
    gw.on("GET", "/api/v1/lms/lms-settings", test::FakeReply::json(200, Json::array()));
    gw.on("GET", "/api/v1/lms/academic-years",
          test::FakeReply::json(200, Json::array({{{"id", "y"}, {"name", "2026"}, {"is_current", true},
                                                   {"start_date", "2026-01-05"}, {"end_date", "2026-11-27"}}})));
    gw.on("GET", "/api/v1/lms/academic-terms",
          test::FakeReply::json(200, Json::array({{{"academic_year_id", "y"}, {"name", "Term 1"}, {"start_date", "2026-01-05"},
                                                   {"end_date", "2026-04-03"}}})));
    test::runTask(school.loadInstitutions());
    school.selectLevel("junior_secondary");
    router().go("/lms/students");
    QWidget window;
    window.resize(1280, 800);
    auto *layout = new MainLayout(&window);
    layout->resize(1280, 800);
    auto *page = new QLabel(&window);
    layout->setPage(page, false);
    window.show();
    test::pumpEvents(400);
    save(&window, "sidebar_school_level_switcher");
    AppServices::remove<lms::LmsInstitutionController>();
}

} // namespace vando::shellshots
