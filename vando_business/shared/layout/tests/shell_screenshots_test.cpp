#include "vando_business/shared/layout/tests/shell_test_support.h"

#include "vando_business/features/dashboard/main_dashboard.h"
#include "vando_business/shared/layout/main_layout.h"
#include "vando_business/shared/widgets/command_palette.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDir>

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
        ASSERT_TRUE(test::waitUntil([&] { return !page->isLoading(); }, 8000));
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

} // namespace vando::shellshots
