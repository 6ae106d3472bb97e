#include "sandbox/src/sandbox_server.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_settings_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;

struct SetReply {
    int status = 0;
    Json body;
    QByteArray raw;
};

QCoro::Task<SetReply> sendSettings(QNetworkAccessManager &nam, QByteArray method, QUrl url, QByteArray body, QByteArray token)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("X-User-Token", "Bearer " + token);
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    co_await reply;
    const QByteArray bytes = reply->readAll();
    SetReply answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                    Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false), bytes};
    reply->deleteLater();
    co_return answer;
}

class SettingsHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SandboxOptions options;
        options.databasePath = QStringLiteral(":memory:");
        options.clock = [] { return QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC); };
        m_server = std::make_unique<SandboxServer>(options);
        ASSERT_NE(m_server->listen(QHostAddress::LocalHost, 0), 0);
        const SetReply login = call("POST", "/auth/user/login", {{"username", "admin"}, {"password", "Admin#2024"}});
        ASSERT_EQ(login.status, 200);
        m_token = QByteArray::fromStdString(login.body["access_token"].get<std::string>());
    }
    SetReply call(const QByteArray &method, const QString &path, const Json &body = nullptr)
    {
        const QByteArray bytes = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        return vando::test::runTask(sendSettings(m_nam, method, QUrl(m_server->apiBase() + path), bytes, m_token));
    }
    std::unique_ptr<SandboxServer> m_server;
    QNetworkAccessManager m_nam;
    QByteArray m_token;
};

TEST_F(SettingsHandlersTest, SettingsLogsAndAudit)
{
    EXPECT_EQ(call("GET", "/settings/security").body["data"]["lockout_duration_minutes"], 10);
    EXPECT_EQ(call("PUT", "/settings/security", {{"lockout_duration_minutes", 2000}}).status, 422);
    EXPECT_EQ(call("PUT", "/settings/security", {{"lockout_duration_minutes", "x"}}).status, 422);
    ASSERT_EQ(call("PUT", "/settings/security", {{"lockout_duration_minutes", 60}}).status, 200);
    EXPECT_EQ(call("GET", "/settings/security").body["data"]["lockout_duration_minutes"], 60);

    const SetReply first = call("GET", "/settings/audit-log?page=1&limit=50");
    EXPECT_EQ(first.body["logs"].size(), 50u);
    EXPECT_TRUE(first.body["modules"].is_array());
    EXPECT_EQ(call("GET", "/settings/audit-log?page=3&limit=50").body["logs"].size(), 37u);
    // Kept in a named answer: the loop must not walk a temporary's list.
    const SetReply crm = call("GET", "/settings/audit-log?page=1&limit=50&module=crm");
    ASSERT_FALSE(crm.body["logs"].empty());
    for (const Json &row : crm.body["logs"])
        EXPECT_EQ(row["module"], "crm");
    const SetReply csv = call("GET", "/settings/audit-log/export?from=2026-03-14&to=2026-03-15&format=csv");
    EXPECT_EQ(csv.status, 200);
    EXPECT_TRUE(csv.raw.startsWith("id,created_at,action"));
    EXPECT_EQ(call("PUT", "/settings/audit-log/retention", {{"settings", Json::array({{{"key", "audit_retention_days"}, {"value", "0"}}})}}).status, 422);

    EXPECT_EQ(call("GET", "/logs/app-logs?page=1&limit=500&level=ERROR").body["data"].size(), 260u);
    EXPECT_EQ(call("GET", "/logs/gateway-logs?page=2&limit=500").body["data"].size(), 400u);
}

TEST_F(SettingsHandlersTest, WebhooksAutomationsAndClients)
{
    const SetReply created = call("POST", "/settings/integrations/webhooks", {{"url", "https://x.example/hook"}, {"active", true}});
    ASSERT_EQ(created.status, 201);
    const QString id = QString::fromStdString(created.body["data"]["id"].get<std::string>());
    EXPECT_EQ(call("PATCH", "/settings/integrations/webhooks/" + id + "/toggle", Json::object()).body["data"]["active"], false);
    const Json deliveries = call("GET", "/settings/integrations/webhooks/" + id + "/deliveries?limit=50").body["data"]["deliveries"];
    ASSERT_EQ(deliveries.size(), 5u);
    EXPECT_EQ(call("POST", "/settings/integrations/webhooks/" + id + "/deliveries/dl_2/redeliver", Json::object()).status, 202);
    EXPECT_EQ(call("GET", "/settings/integrations/webhooks/" + id + "/deliveries").body["data"]["deliveries"][1]["status"], "in_flight");
    EXPECT_EQ(call("GET", "/settings/integrations").body["data"]["webhooks"].size(), 1u);
    EXPECT_EQ(call("DELETE", "/settings/integrations/webhooks/" + id).status, 200);
    EXPECT_EQ(call("GET", "/settings/integrations").body["data"]["webhooks"].size(), 0u);

    EXPECT_EQ(call("POST", "/automations", {{"name", ""}}).status, 422);
    const SetReply rule = call("POST", "/automations", {{"name", "Big"}, {"trigger_event", "invoice.created"}, {"enabled", true},
                                                        {"conditions", Json::array({{{"field", "data.total_amount"}, {"op", "gt"}, {"value", 100000}}})}});
    ASSERT_EQ(rule.status, 201);
    const QString ruleId = QString::fromStdString(rule.body["data"]["id"].get<std::string>());
    EXPECT_EQ(call("PUT", "/automations/" + ruleId + "/enabled", {{"enabled", false}}).body["data"]["enabled"], false);
    const SetReply preview = call("POST", "/automations/preview", {{"rule", rule.body["data"]}});
    EXPECT_EQ(preview.body["data"]["matched"], true);
    EXPECT_EQ(call("POST", "/automations/preview", {{"rule", {{"trigger_event", "order.created"}}}}).body["data"]["source"], "none");
    EXPECT_EQ(call("GET", "/automations/" + ruleId + "/runs?limit=100&include_skipped=true").body["data"].size(), 3u);

    EXPECT_EQ(call("POST", "/clients", {{"name", "Sync"}, {"client_secret", "short"}}).status, 422);
    const SetReply client = call("POST", "/clients", {{"client_id", "erp_x"}, {"name", "Sync"}, {"scopes", {"crm.read"}},
                                                      {"client_secret", std::string(43, 'a')}});
    ASSERT_EQ(client.status, 201);
    EXPECT_FALSE(client.body["data"].contains("secret_sha256"));
    EXPECT_FALSE(call("GET", "/clients").body["data"][0].contains("secret_sha256"));
}

} // namespace sandbox_settings_tests

namespace sandbox_settings_tests {

TEST_F(SettingsHandlersTest, WalletTopUpCompletesOverPollsAndBackups)
{
    EXPECT_EQ(call("GET", "/erp/services/wallet").body["preferred_currency"], "KES");
    EXPECT_EQ(call("GET", "/erp/payment-gateway/provider-connections?currency=KES").body["items"][0]["provider_code"], "mpesa");
    EXPECT_EQ(call("POST", "/erp/services/wallet/topups/mpesa", {{"amount", 0}, {"phone", "07"}}).status, 422);
    const Json request{{"amount", 100.0}, {"currency", "KES"}, {"phone", "0712345678"}, {"idempotency_key", "k1"}};
    const SetReply first = call("POST", "/erp/services/wallet/topups/mpesa", request);
    ASSERT_EQ(first.status, 201);
    const SetReply again = call("POST", "/erp/services/wallet/topups/mpesa", request);
    EXPECT_EQ(again.body["id"], first.body["id"]);
    const QString id = QString::fromStdString(first.body["id"].get<std::string>());
    EXPECT_EQ(call("GET", "/erp/services/wallet/topups/" + id + "/status").body["status"], "processing");
    EXPECT_EQ(call("GET", "/erp/services/wallet/topups/" + id + "/status").body["status"], "processing");
    EXPECT_EQ(call("GET", "/erp/services/wallet/topups/" + id + "/status").body["status"], "succeeded");
    EXPECT_EQ(call("GET", "/erp/services/wallet").body["available_balance"], 2600.0);
    EXPECT_EQ(call("GET", "/erp/services/wallet/entries?currency=KES").body["items"].size(), 1u);
    EXPECT_TRUE(call("POST", "/erp/services/wallet/topups/paystack", {{"amount", 5}, {"currency", "USD"}}).body.contains("checkout_url"));

    EXPECT_EQ(call("PUT", "/settings/backup", {{"auto_backup", true}, {"frequency", "weekly"}, {"retention_days", 0}}).status, 422);
    EXPECT_EQ(call("POST", "/settings/backup/trigger", Json::object()).status, 202);
    const Json backups = call("GET", "/settings/backup").body["data"]["backups"];
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0]["status"], "completed");
    // The finished backup names its stored file, which downloads as a gzip file.
    ASSERT_TRUE(backups[0].contains("document_id"));
    const QString documentId = QString::fromStdString(backups[0]["document_id"].get<std::string>());
    const SetReply file = call("GET", "/media/documents/" + documentId + "/download");
    EXPECT_EQ(file.status, 200);
    EXPECT_TRUE(file.raw.startsWith(QByteArray("\x1f\x8b", 2)));
    EXPECT_EQ(call("GET", "/settings/backup").body["data"]["backups"][0]["document_id"], backups[0]["document_id"])
        << "a second look does not store the file again";
}

} // namespace sandbox_settings_tests

namespace sandbox_settings_tests {

TEST_F(SettingsHandlersTest, MapsConfigCredentialsAndUsage)
{
    EXPECT_EQ(call("GET", "/maps-config").body["data"]["can_configure"], false);
    ASSERT_EQ(call("POST", "/maps-credentials", {{"provider", "google"}, {"enabled", true}, {"web_key", "abcdef"}}).status, 200);
    EXPECT_EQ(call("GET", "/maps-config").body["data"]["can_configure"], true);
    const Json credentials = call("GET", "/maps-credentials").body["data"];
    ASSERT_EQ(credentials.size(), 2u);
    EXPECT_EQ(credentials[1]["hint"]["web_key"], "…def");
    EXPECT_EQ(call("POST", "/maps-credentials/google/test", Json::object()).status, 200);
    EXPECT_EQ(call("PUT", "/maps-config", {{"render_provider", "osm"}, {"service_routing", {{"geocoding", "google"}}}, {"fallback_order", {"osm"}}}).status, 200);
    EXPECT_EQ(call("GET", "/maps-config").body["data"]["config"]["render_provider"], "osm");
    EXPECT_EQ(call("DELETE", "/maps-credentials/google").status, 200);
    EXPECT_EQ(call("GET", "/maps-usage/summary?days=7").body["data"]["rows"][0]["total_calls"], 287);
}

} // namespace sandbox_settings_tests
