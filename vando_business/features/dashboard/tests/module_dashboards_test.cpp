#include "vando_business/features/dashboard/module_dashboards.h"

#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/route_resolver.h"
#include "vando_business/shared/erp/erp_module_dashboard.h"
#include "vando_business/shared/erp/erp_module_report.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/vando_localizations.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace vando::dashboard {
namespace {

using vando::test::FakeReply;

struct DashboardFacts {
    const char *page;
    ErpModuleDashboard config;
    const char *module;
    const char *crumb;
    int stats;
    int actions;
    bool showsAmounts;
    const char *reportsRoute;
};

QList<DashboardFacts> dashboardFacts()
{
    return {
        {"HrmDashboardPage", HrmDashboardPage::config(), "hrm", "HRM", 7, 3, false, "/hrm/reports"},
        {"CrmDashboardPage", CrmDashboardPage::config(), "crm", "CRM", 6, 4, false, "/crm/reports"},
        {"SalesDashboardPage", SalesDashboardPage::config(), "sales", "Sales", 5, 2, true, "/sales/reports"},
        {"ScmDashboardPage", ScmDashboardPage::config(), "scm", "SCM", 5, 2, false, "/scm/reports"},
        {"LogisticsDashboardPage", LogisticsDashboardPage::config(), "logistics", "Logistics", 6, 2, false, "/logistics/reports"},
        {"PosDashboardPage", PosDashboardPage::config(), "pos", "POS", 4, 2, true, "/pos/reports"},
        {"PmDashboardPage", PmDashboardPage::config(), "project-management", "Project Management", 5, 2, false, "/pm/reports"},
        {"MarketingDashboardPage", MarketingDashboardPage::config(), "marketing", "Marketing", 4, 1, false, "/marketing/reports"},
    };
}

struct ReportFacts {
    const char *page;
    ErpModuleReport config;
    const char *module;
    int sections;
    int exports;
};

QList<ReportFacts> reportFacts()
{
    return {
        {"HrmReportPage", HrmReportPage::config(), "hrm", 4, 4},
        {"CrmReportPage", CrmReportPage::config(), "crm", 12, 4},
        {"SalesReportPage", SalesReportPage::config(), "sales", 4, 3},
        {"ScmReportPage", ScmReportPage::config(), "scm", 3, 4},
        {"LogisticsReportPage", LogisticsReportPage::config(), "logistics", 4, 5},
        {"PmReportPage", PmReportPage::config(), "project-management", 4, 5},
        {"MarketingReportPage", MarketingReportPage::config(), "marketing", 3, 3},
    };
}

std::unique_ptr<VandoLocalizations> dashCatalogue(const char *code)
{
    return VandoLocalizations::lookup(VandoLocale{QString::fromLatin1(code), {}});
}

SignInSnapshot dashAdmin()
{
    SignInSnapshot s;
    s.isServerConfigured = true;
    s.isLoggedIn = true;
    s.activeRole = QStringLiteral("admin");
    return s;
}

TEST(ModuleDashboards, EachModuleHasItsConfiguration)
{
    const RouteResolver resolver(appRouteTable());
    const auto en = dashCatalogue("en");
    for (const DashboardFacts &f : dashboardFacts()) {
        SCOPED_TRACE(f.page);
        const ErpModuleDashboard &c = f.config;
        EXPECT_EQ(c.module, QString::fromLatin1(f.module));
        ASSERT_EQ(c.breadcrumbs.size(), 2);
        EXPECT_EQ(c.breadcrumbs[0].text(*en), QString::fromLatin1(f.crumb));
        EXPECT_EQ(c.breadcrumbs[1], (Tr3{"Dashboard", "Tableau de bord", "Dashibodi"}));
        EXPECT_EQ(c.stats.size(), f.stats);
        EXPECT_EQ(c.quickActions.size(), f.actions);
        EXPECT_EQ(c.recentAmountKey.has_value(), f.showsAmounts);
        EXPECT_EQ(c.bottomPanels.size(), c.module == "crm" ? 2 : 0);
        EXPECT_TRUE(c.topPanels.isEmpty());
        EXPECT_TRUE(c.chartOrder.isEmpty());
        QStringList keys;
        for (const DashStat &s : c.stats) {
            EXPECT_FALSE(keys.contains(s.key)) << s.key.toStdString();
            keys << s.key;
            EXPECT_FALSE(s.label.fr.isEmpty() || s.label.sw.isEmpty()) << s.key.toStdString();
        }
        // Every place a dashboard leads to is a page of the route table.
        QStringList targets{c.recentRoute + QStringLiteral("/r1"), QString::fromLatin1(f.reportsRoute)};
        for (const DashAction &a : c.quickActions)
            targets << a.route;
        for (const QString &target : targets) {
            const Resolution r = resolver.resolve(target, dashAdmin());
            EXPECT_TRUE(r.isPage()) << target.toStdString();
            EXPECT_EQ(r.location, target) << target.toStdString();
        }
    }
    for (const ReportFacts &f : reportFacts()) {
        SCOPED_TRACE(f.page);
        EXPECT_EQ(f.config.module, QString::fromLatin1(f.module));
        EXPECT_EQ(f.config.sections.size(), f.sections);
        EXPECT_EQ(f.config.exportTypes.size(), f.exports);
        EXPECT_EQ(f.config.breadcrumbs.value(1), (Tr3{"Reports", "Rapports", "Ripoti"}));
        for (const ReportSection &s : f.config.sections) {
            EXPECT_FALSE(s.module.has_value());
            EXPECT_FALSE(s.secondaryValueKey.has_value());
            EXPECT_TRUE(s.endpoint.startsWith("reports/")) << s.endpoint.toStdString();
        }
    }
}

TEST(ModuleDashboards, SharedEndpointsDrawTheirOwnValues)
{
    const ErpModuleReport crm = CrmReportPage::config();
    struct PairCase {
        int section;
        const char *endpoint;
        const char *valueKey;
    };
    const PairCase pairs[] = {
        {0, "reports/pipeline-funnel", "total"},
        {1, "reports/pipeline-funnel", "count"},
        {5, "reports/lead-source-effectiveness", "total"},
        {6, "reports/lead-source-effectiveness", "conversion_rate"},
    };
    for (const PairCase &p : pairs) {
        EXPECT_EQ(crm.sections[p.section].endpoint, QString::fromLatin1(p.endpoint)) << p.section;
        EXPECT_EQ(crm.sections[p.section].valueKey, QString::fromLatin1(p.valueKey)) << p.section;
    }
    const ReportSection projectsByStatus = PmReportPage::config().sections[1];
    EXPECT_EQ(projectsByStatus.endpoint, "reports/projects-by-priority");
    EXPECT_EQ(projectsByStatus.labelKey, "status");
}

TEST(ModuleDashboards, TextsFollowTheLanguage)
{
    const auto fr = dashCatalogue("fr");
    const auto sw = dashCatalogue("sw");
    const ErpModuleDashboard marketing = MarketingDashboardPage::config();
    const ErpModuleReport crm = CrmReportPage::config();
    EXPECT_EQ(marketing.breadcrumbs[0].text(*fr), "Marketing");
    EXPECT_EQ(marketing.breadcrumbs[0].text(*sw), "Masoko");
    EXPECT_EQ(crm.exportTypes[2].label.text(*fr), "Contacts");
    EXPECT_EQ(crm.exportTypes[2].label.text(*sw), "Anwani");
    EXPECT_EQ(HrmDashboardPage::config().title.text(*sw), "Dashibodi ya HR");
    EXPECT_EQ(PmReportPage::config().breadcrumbs[0].text(*fr), "Gestion de projets");
}

TEST(ModuleDashboards, RegisteredUnderTheRouteTablesKeys)
{
    PageRegistry registry;
    registerModuleDashboardPages(registry);
    EXPECT_EQ(registry.keys().size(), 15);
    const RouteResolver resolver(appRouteTable());
    const char *routes[] = {"/hrm/dashboard", "/hrm/reports", "/crm/dashboard", "/crm/reports",
                            "/sales/dashboard", "/sales/reports", "/scm/dashboard", "/scm/reports",
                            "/logistics/dashboard", "/logistics/reports", "/pos/dashboard", "/pm/dashboard",
                            "/pm/reports", "/marketing/dashboard", "/marketing/reports"};
    for (const char *route : routes) {
        const Resolution r = resolver.resolve(QString::fromLatin1(route), dashAdmin());
        EXPECT_TRUE(registry.contains(r.pageKey)) << route << " -> " << r.pageKey.toStdString();
    }
}

// A module dashboard in a window, talking to a fake gateway.
class ModuleDashboardPageTest : public vando::test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        gw.on("GET", "/api/v1/accounting/fx/settings", FakeReply::json(200, {{"functional_currency", "kes"}}));
    }

    void TearDown() override
    {
        window.reset();
        AppServices::clear();
        CoreTest::TearDown();
    }

    template <typename Page>
    Page *open(QWidget *widget, int width = 1200, int height = 900)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        widget->setParent(window.get());
        layout->addWidget(widget);
        window->show();
        return qobject_cast<Page *>(widget);
    }

    vando::test::FakeGateway gw;
    std::unique_ptr<QWidget> window;
};

TEST_F(ModuleDashboardPageTest, HrDashboardReadsItsModule)
{
    gw.on("GET", "/api/v1/hrm/reports/summary",
          FakeReply::json(200, {{"data", {{"total_employees", 42}, {"mtd_payroll", 1250000.5}, {"attendance_rate", 93}}}}));
    gw.on("GET", "/api/v1/hrm/reports/monthly",
          FakeReply::json(200, {{"data", {{{"month", "Jan 2026"}, {"count", 40}}, {{"month", "Feb 2026"}, {"count", 42}}}}}));
    gw.on("GET", "/api/v1/hrm/employees",
          FakeReply::json(200, {{"data", {{{"id", "e1"}, {"full_name", "Amina Njoroge"}}}}}));
    auto *page = open<ErpModuleDashboardPage>(HrmDashboardPage::create(nullptr));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(vando::test::waitUntil([&] {
        return !page->isLoading() && page->statText(0) == "42" && page->chartRows().size() == 2 && page->recentRows().size() == 1;
    }));

    const auto recent = gw.requests("GET", "/api/v1/hrm/employees");
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent[0].query.queryItemValue("limit"), "6");
    EXPECT_EQ(recent[0].query.queryItemValue("sort"), "created_at");
    EXPECT_EQ(recent[0].query.queryItemValue("order"), "desc");
    EXPECT_EQ(page->statText(0), "42");
    EXPECT_EQ(page->statText(1), QString::fromUtf8("—")); // on leave today: not in the answer
    EXPECT_TRUE(page->statText(3).endsWith("1,250,000.50")) << page->statText(3).toStdString();
    EXPECT_EQ(page->chartRows().size(), 2);
    EXPECT_EQ(page->recentRows().size(), 1);
    EXPECT_EQ(page->reportsRoute(), "/hrm/reports");
}

TEST_F(ModuleDashboardPageTest, ProjectsAskUnderTheirModuleNameAndReportUnderPm)
{
    gw.on("GET", "/api/v1/project-management/reports/summary", FakeReply::json(200, {{"data", {{"active_projects", 3}}}}));
    gw.on("GET", "/api/v1/project-management/reports/monthly", FakeReply::json(200, {{"data", nlohmann::ordered_json::array()}}));
    gw.on("GET", "/api/v1/project-management/tasks", FakeReply::json(200, {{"data", nlohmann::ordered_json::array()}}));
    auto *page = open<ErpModuleDashboardPage>(PmDashboardPage::create(nullptr));
    ASSERT_TRUE(vando::test::waitUntil([&] { return !page->isLoading() && page->statText(0) == "3"; }));
    for (const auto &request : gw.requests()) {
        if (!request.path.contains("accounting")) {
            EXPECT_TRUE(request.path.startsWith("/api/v1/project-management/")) << request.path.toStdString();
        }
    }
    EXPECT_EQ(page->statText(0), "3");
    EXPECT_EQ(page->reportsRoute(), "/pm/reports");
}

TEST_F(ModuleDashboardPageTest, CrmPanelsListFollowUpsAndReadAnswersByShape)
{
    gw.on("GET", "/api/v1/crm/reports/summary", FakeReply::json(200, {{"data", {{"total_customers", 8}}}}));
    gw.on("GET", "/api/v1/crm/reports/monthly", FakeReply::json(200, {{"data", nlohmann::ordered_json::array()}}));
    gw.on("GET", "/api/v1/crm/leads", FakeReply::json(200, {{"data", nlohmann::ordered_json::array()}}));
    gw.on("GET", "/api/v1/crm/tasks/due",
          FakeReply::json(200, {{"data", {{{"title", "Call back Mwangi"}, {"entity_type", "lead"}, {"entity_id", "l1"}, {"notes", "Pricing"}, {"overdue_hours", 5}},
                                          {{"title", "Send proposal"}, {"entity_type", "opportunity"}, {"entity_id", "o1"}, {"overdue_hours", 0}}}}}));
    gw.on("GET", "/api/v1/crm/tasks/stale-leads", FakeReply::json(500, {{"message", "Database unavailable"}}));
    open<ErpModuleDashboardPage>(CrmDashboardPage::create(nullptr), 1200, 1400);
    ASSERT_TRUE(vando::test::waitUntil([&] {
        return gw.count("GET", "/api/v1/crm/tasks/due") == 1 && gw.count("GET", "/api/v1/crm/tasks/stale-leads") == 1;
    }));

    const auto due = gw.requests("GET", "/api/v1/crm/tasks/due");
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due[0].query.queryItemValue("window"), "24h");
    EXPECT_EQ(due[0].query.queryItemValue("limit"), "8");
    const auto stale = gw.requests("GET", "/api/v1/crm/tasks/stale-leads");
    ASSERT_EQ(stale.size(), 1);
    EXPECT_EQ(stale[0].query.queryItemValue("days"), "14");
    EXPECT_EQ(stale[0].query.queryItemValue("limit"), "6");

    QWidget *dueCard = window->findChild<QWidget *>("crmDueTasks");
    ASSERT_NE(dueCard, nullptr);
    ASSERT_TRUE(vando::test::waitUntil([&] { return dueCard->findChildren<QLabel *>("crmPanelBadge").size() == 2; }));
    const auto badges = dueCard->findChildren<QLabel *>("crmPanelBadge");
    EXPECT_EQ(badges[0]->text(), "Overdue 5h");
    EXPECT_EQ(badges[1]->text(), "Upcoming");

    ASSERT_TRUE(vando::test::waitUntil([&] { return window->findChild<QLabel *>("crmStaleLeads.message") != nullptr; }));
    // The status is not read: a refusal without rows reads as no stale leads.
    EXPECT_EQ(window->findChild<QLabel *>("crmStaleLeads.message")->text(), "No stale leads — every lead has had recent activity.");

    // An empty answer says there is nothing to follow up, and the refresh button asks again.
    gw.on("GET", "/api/v1/crm/tasks/due", FakeReply::json(200, nlohmann::ordered_json::array()));
    auto *refresh = window->findChild<QToolButton *>("crmDueTasks.refresh");
    ASSERT_NE(refresh, nullptr);
    refresh->click();
    ASSERT_TRUE(vando::test::waitUntil([&] { return window->findChild<QLabel *>("crmDueTasks.message") != nullptr; }));
    EXPECT_TRUE(window->findChild<QLabel *>("crmDueTasks.message")->text().startsWith("No follow-ups due."));
}

} // namespace
} // namespace vando::dashboard
