#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/utils/tenant_currency.h"
#include "vando_business/shared/erp/erp_module_dashboard.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/charts/chart_views.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/stat_card.h"
#include "vando_ui/src/kit/elided_label.h"

#include "vando_l10n/src/locale_controller.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <memory>

namespace vando::test::dashtest {

ErpModuleDashboard crmDashboard()
{
    return {
        .module = "crm",
        .title = {"CRM Dashboard", "Tableau de bord CRM", "Dashibodi ya CRM"},
        .breadcrumbs = {{"CRM", "CRM", "CRM"}, {"Dashboard", "Tableau de bord", "Dashibodi"}},
        .stats = {
            {.label = {"Total Customers"}, .key = "total_customers", .icon = "people_outline",
             .color = QColor(0xFF5F63F2), .background = QColor(0xFFEEEEFF)},
            {.label = {"Pipeline Value"}, .key = "pipeline_value", .icon = "trending_up",
             .color = QColor(0xFF10B981), .background = QColor(0xFFD1FAE5), .isCurrency = true},
            {.label = {"Status"}, .key = "status", .icon = "flag",
             .color = QColor(0xFF2FC6F6), .background = QColor(0xFFE6F9FF)},
        },
        .quickActions = {{.label = {"Add Customer"}, .route = "/crm/customers/add", .icon = "person_add"}},
        .recentResource = "leads",
        .recentTitle = {"Recent Leads"},
        .recentLabelKey = "name",
        .recentRoute = "/crm/leads",
        .chartTitle = {"Monthly Leads"},
        .chartEndpoint = "reports/monthly",
        .chartValueKey = "count",
    };
}

class ErpModuleDashboardTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        TenantCurrency::resetForTests();
    }

    void TearDown() override
    {
        window.reset();
        TenantCurrency::resetForTests();
        AppServices::clear();
        CoreTest::TearDown();
    }

    // Callers wrap this in ASSERT_NO_FATAL_FAILURE: the checks read what the first load shows.
    void open(ErpModuleDashboard config, int width = 1200, bool wait = true)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, 1000);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new ErpModuleDashboardPage(std::move(config), window.get());
        layout->addWidget(page);
        window->show();
        if (wait) {
            ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        }
        pumpEvents(5);
    }

    // The /crm/ requests in the order they arrived (the tenant currency lookup aside).
    QStringList crmRequests() const
    {
        QStringList out;
        for (const RecordedRequest &r : gw.requests())
            if (r.path.startsWith("/api/v1/crm/"))
                out.append(QString::fromLatin1(r.target));
        return out;
    }

    void scriptCrm(const Json &summary, const Json &monthly, const Json &leads)
    {
        gw.on("GET", "/api/v1/crm/reports/summary", FakeReply::json(200, summary));
        gw.on("GET", "/api/v1/crm/reports/monthly", FakeReply::json(200, monthly));
        gw.on("GET", "/api/v1/crm/leads", FakeReply::json(200, leads));
    }

    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        return page->findChild<T *>(name);
    }

    FakeGateway gw;
    std::unique_ptr<QWidget> window;
    ErpModuleDashboardPage *page = nullptr;
};

TEST_F(ErpModuleDashboardTest, SendsItsThreeRequestsInOrderAndShowsTheAnswers)
{
    scriptCrm({{"data", {{"total_customers", 1234}, {"pipeline_value", 950}, {"currency", " kes "}}}},
              {{"data", Json::array({{{"month", "Jan 2026"}, {"count", 4}}, {{"month", "Feb 2026"}, {"count", 7}}})}},
              {{"items", Json::array({{{"id", 7}, {"name", " Acme "}}, {{"name", "No id"}}})}, {"total", 12}});
    ASSERT_NO_FATAL_FAILURE(open(crmDashboard()));

    EXPECT_EQ(crmRequests(), (QStringList{"/api/v1/crm/reports/summary", "/api/v1/crm/reports/monthly",
                                          "/api/v1/crm/leads?limit=6&sort=created_at&order=desc"}));
    EXPECT_EQ(find<VandoStatCard>("dashStat_total_customers")->valueView()->text(), "1,234");
    EXPECT_EQ(find<VandoStatCard>("dashStat_pipeline_value")->valueView()->text(), "KES 950");
    EXPECT_EQ(find<VandoStatCard>("dashStat_status")->valueView()->text(), "\u2014");
    EXPECT_TRUE(find<charts::BarChartView>("dashChart")->isVisible());
    EXPECT_EQ(find<charts::BarChartView>("dashChart")->spec().values, (QList<double>{4, 7}));

    // Recent records: the first list member of the answer; only a row with an id opens.
    const QList<QWidget *> rows = find<QWidget>("dashRecentList")->findChildren<QWidget *>("dashRecentRow");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->findChild<ElidedLabel *>()->text(), "Acme");
    EXPECT_EQ(rows[0]->property("route").toString(), "/crm/leads/7");
    EXPECT_EQ(rows[1]->property("route").toString(), "");
    EXPECT_TRUE(find<QToolButton>("dashRefresh")->isEnabled());
    EXPECT_EQ(page->reportsRoute(), "/crm/reports");
    EXPECT_TRUE(find<QLabel>("dashQuickActionsHeading") != nullptr);
}

TEST_F(ErpModuleDashboardTest, FailedOrOddAnswersLeaveTheCardsEmptyWithoutAMessage)
{
    gw.on("GET", "/api/v1/crm/reports/summary", FakeReply::dropped());
    gw.on("GET", "/api/v1/crm/reports/monthly", FakeReply::json(200, {{"items", Json::array({{{"count", 1}}})}}));
    gw.on("GET", "/api/v1/crm/leads", FakeReply::json(500, {{"message", "boom"}}));
    ASSERT_NO_FATAL_FAILURE(open(crmDashboard()));
    EXPECT_EQ(find<VandoStatCard>("dashStat_total_customers")->valueView()->text(), "\u2014");
    EXPECT_TRUE(find<QLabel>("dashChartEmpty")->isVisible());
    EXPECT_EQ(find<QLabel>("dashChartEmpty")->text(), "No data");
    EXPECT_TRUE(find<QLabel>("dashRecentEmpty")->isVisible());
    EXPECT_EQ(find<QLabel>("dashRecentEmpty")->text(), "No records");
}

TEST_F(ErpModuleDashboardTest, WhileLoadingTilesShowAnEllipsisAndRefreshIsDisabled)
{
    gw.setFallback(FakeReply::hanging());
    ASSERT_NO_FATAL_FAILURE(open(crmDashboard(), 1200, false));
    EXPECT_TRUE(page->isLoading());
    EXPECT_EQ(page->statText(0), "\u2026");
    EXPECT_FALSE(find<QToolButton>("dashRefresh")->isEnabled());
    EXPECT_TRUE(find<QLabel>("dashChartEmpty")->isVisible());
}

TEST_F(ErpModuleDashboardTest, AnOlderRefreshNeverReplacesANewerOne)
{
    scriptCrm({{"total_customers", 1}}, Json::array(), Json::array());
    ASSERT_NO_FATAL_FAILURE(open(crmDashboard()));
    // The first refresh's summary comes late; a second refresh answers at once.
    gw.reset();
    gw.on("GET", "/api/v1/crm/reports/summary", FakeReply::json(200, {{"total_customers", 2}}).after(400));
    gw.on("GET", "/api/v1/crm/reports/summary", FakeReply::json(200, {{"total_customers", 3}}));
    gw.setFallback(FakeReply::json(200, Json::array()));
    page->refresh();
    ASSERT_TRUE(gw.waitForRequests(1));
    page->refresh();
    ASSERT_TRUE(waitUntil([&] { return gw.requests().size() >= 6; }));
    ASSERT_TRUE(waitUntil([&] { return page->statText(0) == "3"; }));
    pumpEvents(100); // the older refresh ends in this time, and must change nothing
    EXPECT_EQ(page->statText(0), "3");
}

TEST_F(ErpModuleDashboardTest, AChangeOfLanguageRerendersTheTexts)
{
    LocaleController locale;
    AppServices::put(&locale);
    scriptCrm(Json::object(), Json::array(), Json::array());
    ASSERT_NO_FATAL_FAILURE(open(crmDashboard()));
    runTask(locale.setLocale("fr"));
    // The page hears of the language on a later turn of the event loop.
    ASSERT_TRUE(waitUntil([&] { return find<QPushButton>("dashViewReports")->text() == "Voir les rapports"; }));
    EXPECT_EQ(find<QPushButton>("dashViewReports")->text(), "Voir les rapports");
    EXPECT_EQ(find<QLabel>("dashChartEmpty")->text(), "Aucune donnée");
    EXPECT_EQ(find<QLabel>("dashRecentEmpty")->text(), "Aucun enregistrement");
    EXPECT_EQ(find<QLabel>("dashQuickActionsHeading")->text(), "Actions rapides");
    EXPECT_EQ(page->findChild<VandoPageHeader *>()->title(), "Tableau de bord CRM");
    runTask(locale.setLocale("sw"));
    ASSERT_TRUE(waitUntil([&] { return find<QPushButton>("dashViewReports")->text() == "Angalia Ripoti"; }));
    EXPECT_EQ(find<QPushButton>("dashViewReports")->text(), "Angalia Ripoti");
    EXPECT_EQ(find<QToolButton>("dashRefresh")->toolTip(), "Onyesha upya");
    runTask(locale.setLocale("en"));
    AppServices::remove<LocaleController>();
}

TEST_F(ErpModuleDashboardTest, StatTexts)
{
    struct Case {
        const char *name;
        Json summary;
        bool currency;
        const char *expected;
    };
    const Case cases[] = {
        {"missing key", Json::object(), false, "\u2014"},
        {"null", {{"v", nullptr}}, false, "\u2014"},
        {"text shown as it is", {{"v", "n/a"}}, false, "n/a"},
        {"integer grouped", {{"v", 1234567}}, false, "1,234,567"},
        {"decimal with two decimals", {{"v", 12.5}}, false, "12.50"},
        {"negative", {{"v", -5000}}, false, "-5,000"},
        {"currency from the summary, trimmed and upper-cased", {{"v", 950}, {"currency", " kes "}}, true, "KES 950"},
        {"currency unknown: the bare number", {{"v", 950}}, true, "950"},
        {"boolean as text", {{"v", true}}, false, "true"},
        {"summary not a map", Json::array({1}), false, "\u2014"},
    };
    for (const Case &c : cases) {
        gw.reset();
        gw.setFallback(FakeReply::json(200, Json::array()));
        gw.on("GET", "/api/v1/crm/reports/summary", FakeReply::json(200, c.summary));
        ErpModuleDashboard config = crmDashboard();
        config.stats = {{.label = {"V"}, .key = "v", .isCurrency = c.currency}};
        ErpModuleDashboardPage dash(config);
        ASSERT_TRUE(waitUntil([&] { return !dash.isLoading(); })) << c.name;
        EXPECT_EQ(dash.statText(0), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(ErpModuleDashboardRules, RowsFromAnswersAndRecentLabels)
{
    const std::pair<Json, int> answers[] = {
        {Json::array({1, 2}), 2},
        {{{"data", Json::array({1, 2, 3})}}, 3},
        {{{"total", 12}, {"items", Json::array({1})}, {"more", Json::array({1, 2})}}, 1},
        {{{"data", {{"x", 1}}}, {"rows", Json::array({1, 2})}}, 2},
        {{{"x", 1}}, 0},
        {42, 0},
    };
    for (const auto &[answer, count] : answers)
        EXPECT_EQ(ErpModuleDashboardPage::listFrom(answer).size(), count) << answer.dump();

    const std::pair<Json, const char *> labels[] = {
        {{{"name", " Acme "}}, "Acme"},
        {{{"name", nullptr}, {"display_name", "Shown"}}, "Shown"},
        {{{"name", nullptr}, {"person", {{"full_name", " Jane Doe "}}}}, "Jane Doe"},
        {{{"organization", {{"display_name", "Org"}}}}, "Org"},
        {{{"person", "not a map"}}, "\u2014"},
        {{{"name", "   "}}, "\u2014"},
        {{{"name", 42}}, "42"},
        {Json::array(), "\u2014"},
    };
    for (const auto &[row, expected] : labels)
        EXPECT_EQ(ErpModuleDashboardPage::recentLabel(row, "name"), QString::fromUtf8(expected)) << row.dump();
}

// A page whose chart rows are set by a scripted answer, for the chart rules.
class ErpModuleDashboardChartTest : public ErpModuleDashboardTest {
protected:
    void withRows(const Json &rows, QStringList order = {})
    {
        gw.on("GET", "/api/v1/crm/reports/monthly", FakeReply::json(200, rows));
        gw.setFallback(FakeReply::json(200, Json::object()));
        ErpModuleDashboard config = crmDashboard();
        config.chartOrder = std::move(order);
        open(config);
    }
};

TEST_F(ErpModuleDashboardChartTest, ChartOrderPutsListedLabelsFirstAndTheRestByText)
{
    ASSERT_NO_FATAL_FAILURE(withRows(Json::array({{{"status", "closed"}}, {{"status", "draft"}}, {{"status", "open"}}, {{"status", "archived"}}}),
                                     {"open", "closed"}));
    QStringList order;
    for (const Json &row : page->orderedChartRows())
        order.append(json::text(row, "status"));
    EXPECT_EQ(order, (QStringList{"open", "closed", "archived", "draft"}));
}

TEST_F(ErpModuleDashboardChartTest, BarValuesAndLabelsFollowTheWidth)
{
    Json rows = Json::array();
    for (int i = 0; i < 24; ++i)
        rows.push_back({{"month", i == 0 ? "January 2026" : "m" + std::to_string(i)},
                        {"count", i == 1 ? Json("12.5") : i == 2 ? Json("abc") : Json(i)}});
    ASSERT_NO_FATAL_FAILURE(withRows(rows));
    EXPECT_DOUBLE_EQ(page->barData(600).values[1], 12.5); // a numeric text is read
    EXPECT_DOUBLE_EQ(page->barData(600).values[2], 0);    // any other text is 0

    // 24 rows in 600 pixels: slots of 23, every third bar labelled.
    const charts::BarChartSpec wide = page->barData(600);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(wide.labels[i].isEmpty(), i % 3 != 0) << i;
    EXPECT_EQ(wide.labels[0], "January 2026");
    EXPECT_EQ(wide.axis.leftReserve, 48);
    // Below 420 the month of a "Month yyyy" label is cut to three letters.
    const charts::BarChartSpec compact = page->barData(419);
    EXPECT_EQ(compact.labels[0], "Jan");
    EXPECT_EQ(compact.axis.leftReserve, 36);
    EXPECT_EQ(page->barData(420).labels[0], "January 2026");
    // Bars are 60 % of a slot, kept between 4 and 14 pixels.
    EXPECT_DOUBLE_EQ(page->barData(100).barWidth, 4);
    EXPECT_DOUBLE_EQ(page->barData(5000).barWidth, 14);
}

TEST_F(ErpModuleDashboardChartTest, LabelsFallBackToTheIndex)
{
    ASSERT_NO_FATAL_FAILURE(withRows(Json::array({{{"label", "L"}}, {{"month", "M"}, {"label", "L"}}, {{"value", 3}}})));
    const charts::BarChartSpec spec = page->barData(1000);
    EXPECT_EQ(spec.labels, (QStringList{"L", "M", "2"}));
    EXPECT_EQ(spec.values, (QList<double>{0, 0, 3}));
}

TEST_F(ErpModuleDashboardTest, LayoutFollowsTheAvailableWidth)
{
    const std::pair<int, int> columns[] = {{1200, 4}, {901, 4}, {900, 2}, {601, 2}, {600, 1}, {300, 1}};
    for (const auto &[width, expected] : columns)
        EXPECT_EQ(ErpModuleDashboardPage::tileColumnsFor(width), expected) << width;
    EXPECT_FALSE(ErpModuleDashboardPage::isChartBesideRecent(600));
    EXPECT_TRUE(ErpModuleDashboardPage::isChartBesideRecent(601));

    scriptCrm(Json::object(), Json::array(), Json::array());
    ErpModuleDashboard config = crmDashboard();
    config.quickActions.clear();
    config.reportsRoute = "/pm/reports";
    // 632 wide minus the page's 16 + 16 margins: 600 available, the recent card goes below.
    ASSERT_NO_FATAL_FAILURE(open(config, 632));
    const QWidget *chart = find<QWidget>("dashChartCard");
    const QWidget *recent = find<QWidget>("dashRecentCard");
    ASSERT_TRUE(chart && recent);
    // The cards take their places when the page is laid out, a turn of the event loop later.
    EXPECT_TRUE(waitUntil([&] { return recent->y() > chart->y(); }));
    EXPECT_GT(recent->y(), chart->y());
    EXPECT_EQ(find<QLabel>("dashQuickActionsHeading"), nullptr);
    EXPECT_EQ(page->reportsRoute(), "/pm/reports");
    window->resize(900, 1000);
    EXPECT_TRUE(waitUntil([&] { return recent->y() == chart->y() && recent->x() > chart->x(); }));
    EXPECT_EQ(recent->y(), chart->y());
    EXPECT_GT(recent->x(), chart->x());
}

} // namespace vando::test::dashtest
