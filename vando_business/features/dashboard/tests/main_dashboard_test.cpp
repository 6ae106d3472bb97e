#include "vando_business/shared/layout/tests/shell_test_support.h"

#include "vando_business/features/dashboard/main_dashboard.h"

#include <QLabel>

namespace vando::dashboard {

using test::FakeReply;
using test::waitUntil;

TEST(MainDashboardFigures, FormatsCountsAmountsAndOtherValues)
{
    const struct {
        const char *json; // the figure as the server writes it; empty: no figure at all
        bool money;
        const char *currency;
        const char *text;
    } cases[] = {
        {"1234", false, "", "1.2K"},
        {"1234.0", false, "", "1234"},
        {"999", false, "", "999"},
        {"999999", false, "", "1000.0K"},
        {"-5000", false, "", "-5000"},
        {"2500000", true, "KES", "KES 2.5M"},
        {"12.5", true, "", "12.50"},
        {"250", true, "", "250"},
        {"\"n/a\"", false, "", "n/a"},
        {"null", false, "", "—"},
        {"", true, "KES", "—"},
    };
    for (const auto &c : cases) {
        const std::string raw = c.json;
        const Json value = raw.empty() ? Json() : Json::parse(raw);
        EXPECT_EQ(formatDashboardValue(raw.empty() ? nullptr : &value, c.money, c.currency), QString::fromUtf8(c.text)) << raw;
    }
}

TEST(MainDashboardFigures, ColumnsChartWidthAndGreeting)
{
    const std::pair<int, int> columns[] = {{1101, 4}, {1100, 3}, {751, 3}, {750, 2}, {501, 2}, {500, 1}};
    for (const auto &[width, n] : columns)
        EXPECT_EQ(dashboardCardColumns(width), n) << width;
    EXPECT_EQ(dashboardChartWidth(600, 10), 800);
    EXPECT_EQ(dashboardChartWidth(600, 3), 600);
    EXPECT_EQ(dashboardGreeting(QTime(11, 59)), "Good morning");
    EXPECT_EQ(dashboardGreeting(QTime(16, 59)), "Good afternoon");
    EXPECT_EQ(dashboardGreeting(QTime(17, 0)), "Good evening");
}

class MainDashboardTest : public shelltest::ShellFixture {
protected:
    QStringList errorLines(QWidget *page) const
    {
        QStringList out;
        for (QLabel *l : page->findChildren<QLabel *>("dashboardErrorLine"))
            out << l->text();
        return out;
    }
    QString cardValue(QWidget *page, const QString &id) const
    {
        auto *card = page->findChild<QWidget *>("dashboardCard_" + id);
        return card ? card->findChild<QLabel *>("dashboardCardValue")->text() : QStringLiteral("<no card>");
    }
};

TEST_F(MainDashboardTest, ModuleTitlesInEachLanguage)
{
    const struct {
        const char *tag;
        const char *hrm;
        const char *accounting;
        const char *scm;
    } cases[] = {
        {"en", "HR", "Finance", "Supply Chain"},
        {"fr", "HR", "Finance", "Chaîne d'approvisionnement"},
        {"sw", "HR", "Fedha", "Mnyororo wa Ugavi"},
    };
    for (const auto &c : cases) {
        useLanguage(c.tag);
        QHash<QString, QString> titles;
        for (const DashboardModuleInfo &m : allDashboardModules())
            titles.insert(m.id, m.title);
        EXPECT_EQ(titles.value("hrm"), QString::fromUtf8(c.hrm)) << c.tag;
        EXPECT_EQ(titles.value("accounting"), QString::fromUtf8(c.accounting)) << c.tag;
        EXPECT_EQ(titles.value("scm"), QString::fromUtf8(c.scm)) << c.tag;
    }
}

TEST_F(MainDashboardTest, AsksEveryPermittedModuleAndNamesEachFailure)
{
    signIn({"admin"}, {"employee.read", "customer.read", "sales_order.read", "project.read", "ai.read"});
    gw.on("GET", "/api/v1/hrm/reports/summary", FakeReply::json(404, {{"message", "Not found"}}));
    gw.on("GET", "/api/v1/crm/reports/summary", FakeReply::json(400, {{"error_code", "crm_setup_required"}}));
    gw.on("GET", "/api/v1/sales/reports/summary", FakeReply::json(200, Json::array({1, 2})));
    gw.on("GET", "/api/v1/project-management/reports/summary", FakeReply::json(200, {{"data", {{"active_projects", 1234}}}}));
    gw.on("GET", "/api/v1/construction/reports/summary", FakeReply::dropped());
    gw.clearRequests();
    MainDashboard page;
    ASSERT_TRUE(waitUntil([&] {
        return !page.isLoading() && errorLines(&page).size() == 3 && cardValue(&page, "project-management") == "1.2K";
    }));

    QStringList ids;
    for (const auto &m : page.modules())
        ids << m.id;
    EXPECT_EQ(ids, QStringList({"hrm", "crm", "sales", "project-management", "construction"}));
    EXPECT_EQ(gw.count("GET", "/api/v1/hrm/reports/summary"), 1);
    EXPECT_GE(gw.count("GET", "/api/v1/construction/reports/summary"), 1);
    QStringList lines = errorLines(&page);
    lines.sort();
    EXPECT_EQ(lines, QStringList({"Construction: We couldn't connect to the server. Check your connection and try again.",
                                  "HR: HTTP 404: Not found", "Sales: Invalid summary response"}));
    EXPECT_EQ(cardValue(&page, "hrm"), "—");
    EXPECT_EQ(cardValue(&page, "crm"), "—"); // not set up yet: no failure line
    EXPECT_EQ(cardValue(&page, "project-management"), "1.2K");
    EXPECT_TRUE(page.findChild<QWidget *>("dashboardRetry"));
}

TEST_F(MainDashboardTest, WithoutAnyModulePermissionNothingIsAsked)
{
    signIn({"admin"}, {"unrelated.read"});
    gw.clearRequests();
    MainDashboard page;
    EXPECT_FALSE(page.isLoading());
    test::pumpEvents(10);
    for (const auto &r : gw.requests())
        EXPECT_FALSE(r.path.endsWith("/reports/summary")) << r.path.toStdString();
    ASSERT_TRUE(page.findChild<QLabel *>("dashboardEmpty"));
    EXPECT_EQ(page.findChild<QLabel *>("dashboardEmpty")->text(), "No modules available. Contact your administrator.");
}

TEST_F(MainDashboardTest, OnlyTheLatestLoadAppliesItsAnswers)
{
    signIn({"admin"}, {"project.read"});
    // The first load's answers come late, after the second load has finished.
    gw.on("GET", "/api/v1/project-management/reports/summary", FakeReply::json(200, {{"active_projects", 1}}).after(400));
    gw.on("GET", "/api/v1/project-management/reports/summary", FakeReply::json(200, {{"active_projects", 2}}));
    gw.on("GET", "/api/v1/construction/reports/summary", FakeReply::json(200, {{"active_projects", 7}}).after(400));
    gw.on("GET", "/api/v1/construction/reports/summary", FakeReply::json(500, {{"message", "boom"}}));
    gw.clearRequests();
    MainDashboard page; // the first load
    page.load();
    ASSERT_TRUE(waitUntil([&] { return !page.isLoading() && cardValue(&page, "project-management") == "2" && !errorLines(&page).isEmpty(); }));
    EXPECT_EQ(cardValue(&page, "project-management"), "2");
    EXPECT_EQ(errorLines(&page), QStringList({"Construction: HTTP 500: boom"}));
    EXPECT_TRUE(waitUntil([&] { return gw.requests().size() >= 4; }));
    test::pumpEvents(600); // time for the first load's late answers to come in
    EXPECT_EQ(cardValue(&page, "project-management"), "2");
    EXPECT_EQ(errorLines(&page), QStringList({"Construction: HTTP 500: boom"}));
}

} // namespace vando::dashboard
