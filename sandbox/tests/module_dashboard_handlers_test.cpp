#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_module_dashboard_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;

using DashReply = vando::sandbox::SandboxCallReply;

// The demo administrator on a sandbox whose clock stands on 15 March 2026 at noon.
class ModuleDashboardHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SandboxOptions options;
        options.databasePath = QStringLiteral(":memory:");
        options.clock = [this] { return m_now; };
        m_server = std::make_unique<SandboxServer>(options);
        ASSERT_NE(m_server->listen(QHostAddress::LocalHost, 0), 0);
        signIn();
    }

    void signIn()
    {
        const DashReply login = call("POST", "/auth/user/login", {{"username", "admin"}, {"password", "Admin#2024"}});
        ASSERT_EQ(login.status, 200);
        m_token = QByteArray::fromStdString(login.body["access_token"].get<std::string>());
    }

    DashReply call(const QByteArray &method, const QString &path, const Json &body = nullptr)
    {
        const QByteArray bytes = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        return vando::test::runTask(vando::sandbox::sendSandboxRequest(m_nam, method, QUrl(m_server->apiBase() + path), bytes, m_token));
    }

    void create(const QString &path, std::initializer_list<Json> docs)
    {
        for (const Json &doc : docs)
            ASSERT_EQ(call("POST", path, doc).status, 201) << path.toStdString();
    }

    QDateTime m_now = QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);
    std::unique_ptr<SandboxServer> m_server;
    QNetworkAccessManager m_nam;
    QByteArray m_token;
};

TEST_F(ModuleDashboardHandlersTest, SummariesCountTheStoredRecords)
{
    const DashReply before = call("GET", "/hrm/reports/summary");
    ASSERT_EQ(before.status, 200);
    const int employees = before.body["data"]["total_employees"].get<int>();
    EXPECT_GT(employees, 0); // the demo workspace's staff
    const int openDeals = call("GET", "/crm/reports/summary").body["data"]["active_deals"].get<int>(); // the demo pipeline

    create("/hrm/employees", {{{"full_name", "New One"}, {"hire_date", "2026-03-02"}},
                              {{"full_name", "New Two"}, {"hire_date", "2026-03-14"}}});
    create("/hrm/leave-applications", {
        {{"status", "approved"}, {"start_date", "2026-03-14"}, {"end_date", "2026-03-16"}},
        {{"status", "approved"}, {"start_date", "2026-03-10"}, {"end_date", "2026-03-14"}},
        {{"status", "pending"}, {"start_date", "2026-03-15"}, {"end_date", "2026-03-15"}},
    });
    create("/project-management/projects", {{{"status", "active"}, {"budget", 1000}, {"actual_cost", 250}},
                                             {{"status", "closed"}, {"budget", "1000"}, {"actual_cost", 500}}});
    create("/project-management/tasks", {{{"status", "open"}, {"due_date", "2026-03-10"}},
                                         {{"status", "open"}, {"due_date", "2026-03-15"}},
                                         {{"status", "done"}, {"due_date", "2026-03-01"}}});
    create("/crm/opportunities", {{{"stage", "proposal"}, {"amount", 1200.5}}, {{"stage", "won"}, {"amount", 800}}});

    struct FigureCase {
        const char *path;
        const char *key;
        Json expected;
    };
    const FigureCase cases[] = {
        {"/hrm/reports/summary", "total_employees", employees + 2},
        {"/hrm/reports/summary", "on_leave_today", 1},
        {"/hrm/reports/summary", "pending_leave_requests", 1},
        {"/project-management/reports/summary", "active_projects", 1},
        {"/project-management/reports/summary", "budget_utilisation", 37.5},
        {"/project-management/reports/summary", "overdue_tasks", 1},
        {"/project-management/reports/summary", "tasks_due_today", 1},
        {"/crm/reports/summary", "pipeline_value", 1200.5},
        {"/crm/reports/summary", "active_deals", openDeals + 1},
        {"/crm/reports/summary", "won_this_month", 1},
        {"/marketing/reports/summary", "active_campaigns", 0},
    };
    for (const FigureCase &c : cases) {
        const DashReply r = call("GET", QString::fromLatin1(c.path));
        ASSERT_EQ(r.status, 200) << c.path;
        EXPECT_EQ(r.body["data"][c.key], c.expected) << c.path << " " << c.key;
    }
    // Every figure of a module is answered, zero when nothing is stored.
    const DashReply pos = call("GET", "/pos/reports/summary");
    for (const char *key : {"sales_today", "transactions_today", "items_sold_today", "mtd_revenue"})
        EXPECT_EQ(pos.body["data"][key], 0) << key;
}

TEST_F(ModuleDashboardHandlersTest, MonthlyChartsCoverTheLastSixMonths)
{
    create("/sales/orders", {{{"status", "confirmed"}, {"total_amount", 100.5}},
                             {{"status", "confirmed"}, {"total_amount", "200"}},
                             {{"status", "cancelled"}, {"total_amount", 999}}});
    const DashReply sales = call("GET", "/sales/reports/monthly");
    ASSERT_EQ(sales.status, 200);
    const Json rows = sales.body["data"];
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0]["month"], "Oct 2025");
    EXPECT_EQ(rows[5]["month"], "Mar 2026");
    EXPECT_EQ(rows[5]["value"], 300.5);
    EXPECT_EQ(rows[4]["value"], 0);

    // Headcount adds the staff hired before the window to every month.
    create("/hrm/employees", {{{"full_name", "Old"}, {"hire_date", "2019-01-01"}},
                              {{"full_name", "Recent"}, {"hire_date", "2026-02-10"}}});
    const Json headcount = call("GET", "/hrm/reports/monthly").body["data"];
    ASSERT_EQ(headcount.size(), 6u);
    EXPECT_GE(headcount[0]["count"].get<int>(), 1);
    EXPECT_EQ(headcount[4]["count"].get<int>(), headcount[3]["count"].get<int>() + 1);
    EXPECT_EQ(headcount[5]["count"], headcount[4]["count"]);

    const DashReply deliveries = call("GET", "/logistics/reports/monthly-deliveries");
    ASSERT_EQ(deliveries.status, 200);
    EXPECT_EQ(deliveries.body["data"].size(), 6u);
}

TEST_F(ModuleDashboardHandlersTest, FollowUpsDueAndStaleLeads)
{
    create("/crm/leads", {{{"name", "Late lead"}, {"status", "new"}, {"follow_up_date", "2026-03-15T07:00:00Z"}, {"notes", "Pricing"}},
                          {{"name", "Tomorrow"}, {"status", "new"}, {"follow_up_date", "2026-03-16T08:00:00Z"}},
                          {{"name", "Next week"}, {"status", "new"}, {"follow_up_date", "2026-03-22"}}});
    create("/crm/opportunities", {{{"name", "Big deal"}, {"stage", "proposal"}, {"follow_up_date", "2026-03-14T12:00:00Z"}}});
    const DashReply due = call("GET", "/crm/tasks/due?window=24h&limit=8");
    ASSERT_EQ(due.status, 200);
    const Json rows = due.body["data"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["title"], "Big deal");
    EXPECT_EQ(rows[0]["kind"], "opportunity");
    EXPECT_EQ(rows[0]["overdue_hours"], 24);
    EXPECT_EQ(rows[1]["title"], "Late lead");
    EXPECT_EQ(rows[1]["notes"], "Pricing");
    EXPECT_EQ(rows[2]["overdue_hours"], 0);
    EXPECT_EQ(call("GET", "/crm/tasks/due?window=24h&limit=1").body["data"].size(), 1u);
    // The panel opens the record each row names.
    EXPECT_EQ(rows[0]["entity_type"], "opportunity");
    EXPECT_EQ(rows[0]["entity_id"], rows[0]["id"]);
    EXPECT_EQ(rows[1]["entity_type"], "lead");

    // A contact's follow-up is its "next_follow_up_at", with its follow-up notes.
    create("/crm/contacts", {{{"name", "Call Juma"}, {"next_follow_up_at", "2026-03-13T12:00:00Z"}, {"follow_up_notes", "Renewal"}}});
    const Json withContact = call("GET", "/crm/tasks/due?window=24h&limit=8").body["data"];
    ASSERT_EQ(withContact.size(), 4u);
    EXPECT_EQ(withContact[0]["entity_type"], "contact");
    EXPECT_EQ(withContact[0]["notes"], "Renewal");

    // Leads stored now are fresh: none is stale until the clock has moved past the idle days.
    const DashReply stale = call("GET", "/crm/tasks/stale-leads?days=14&limit=6");
    ASSERT_EQ(stale.status, 200);
    EXPECT_TRUE(stale.body["data"].empty());

    // Three weeks later the open leads are idle; a converted one is not followed up any more.
    create("/crm/leads", {{{"name", "Won already"}, {"status", "converted"}}});
    m_now = m_now.addDays(21);
    signIn();
    const Json idle = call("GET", "/crm/tasks/stale-leads?days=14&limit=2").body["data"];
    ASSERT_EQ(idle.size(), 2u);
    for (const Json &lead : idle) {
        EXPECT_NE(lead["status"], "converted");
        EXPECT_EQ(lead["days_since_touch"], 21);
        EXPECT_TRUE(lead["name"].is_string() && !lead["name"].get<std::string>().empty());
    }
}

} // namespace sandbox_module_dashboard_tests
