#include "sandbox/src/sandbox_server.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_reports_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;

struct ReportReply {
    int status = 0;
    Json body;
};

QCoro::Task<ReportReply> sendReport(QNetworkAccessManager &nam, QByteArray method, QUrl url, QByteArray body,
                                    QByteArray token)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        request.setRawHeader("X-User-Token", "Bearer " + token);
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    co_await reply;
    const QByteArray bytes = reply->readAll();
    ReportReply answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                       Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false)};
    reply->deleteLater();
    co_return answer;
}

class ReportsHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SandboxOptions options;
        options.databasePath = QStringLiteral(":memory:");
        m_server = std::make_unique<SandboxServer>(options);
        ASSERT_NE(m_server->listen(QHostAddress::LocalHost, 0), 0);
        const ReportReply login = call("POST", "/auth/user/login", {{"username", "admin"}, {"password", "Admin#2024"}});
        ASSERT_EQ(login.status, 200);
        m_token = QByteArray::fromStdString(login.body["access_token"].get<std::string>());
    }

    ReportReply call(const QByteArray &method, const QString &path, const Json &body = nullptr)
    {
        const QByteArray bytes = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        return vando::test::runTask(sendReport(m_nam, method, QUrl(m_server->apiBase() + path), bytes, m_token));
    }

    std::unique_ptr<SandboxServer> m_server;
    QNetworkAccessManager m_nam;
    QByteArray m_token;
};

TEST_F(ReportsHandlersTest, SummaryFiguresCountAndSumTheModulesRecords)
{
    ASSERT_EQ(call("POST", "/crm/opportunities", {{"name", "Big deal"}, {"amount", 1500.5}}).status, 201);
    ASSERT_EQ(call("POST", "/crm/opportunities", {{"name", "Small deal"}, {"amount", "99.5"}}).status, 201);
    ASSERT_EQ(call("POST", "/crm/leads", {{"name", "Lead A"}, {"status", "open"}}).status, 201);
    ASSERT_EQ(call("POST", "/crm/leads", {{"name", "Lead B"}, {"status", "won"}}).status, 201);
    const ReportReply crm = call("GET", "/crm/reports/summary");
    ASSERT_EQ(crm.status, 200);
    EXPECT_EQ(crm.body["data"]["total_customers"], 5);
    EXPECT_EQ(crm.body["data"]["open_leads"], 1);
    EXPECT_DOUBLE_EQ(crm.body["data"]["pipeline_value"].get<double>(), 1600);

    const ReportReply other = call("GET", "/agriculture/reports/summary");
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(other.body["data"], Json::object());
}

TEST_F(ReportsHandlersTest, MonthlyCountsTheLastSixMonthsOfCreatedRecords)
{
    const ReportReply hrm = call("GET", "/hrm/reports/monthly");
    ASSERT_EQ(hrm.status, 200);
    const Json &rows = hrm.body["data"];
    ASSERT_EQ(rows.size(), 6u);
    const QDate today = QDateTime::currentDateTimeUtc().date();
    EXPECT_EQ(rows.back()["month"], QLocale(QLocale::English).toString(today, "MMMM yyyy").toStdString());
    EXPECT_EQ(rows.front()["month"],
              QLocale(QLocale::English).toString(today.addMonths(-5), "MMMM yyyy").toStdString());
    int total = 0;
    for (const Json &row : rows)
        total += row["count"].get<int>();
    EXPECT_EQ(total, 5); // the demo employees, created minutes ago
    EXPECT_EQ(call("GET", "/agriculture/reports/monthly").body["data"], Json::array());
}

} // namespace sandbox_reports_tests
