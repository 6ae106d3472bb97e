#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_notifications_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;

using NotifReply = vando::sandbox::SandboxCallReply;

class NotificationsHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    std::string created(const QString &path, const Json &doc)
    {
        const NotifReply r = call("POST", path, doc);
        EXPECT_EQ(r.status, 201) << path.toStdString() << r.body.dump();
        return r.body["data"]["id"].get<std::string>();
    }
};

TEST_F(NotificationsHandlersTest, InAppInboxCountsReadsAndDeletes)
{
    const NotifReply first = call("GET", "/notifications/in-app/me?limit=50&offset=0");
    ASSERT_EQ(first.status, 200);
    const Json rows = first.body["data"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(call("GET", "/notifications/in-app/me/unread-count").body["data"]["unread_count"], 3);
    const QString id = QString::fromStdString(rows[0]["id"].get<std::string>());
    EXPECT_EQ(call("PATCH", "/notifications/in-app/" + id + "/read", Json::object()).status, 200);
    EXPECT_EQ(call("GET", "/notifications/in-app/me/unread-count").body["data"]["unread_count"], 2);
    EXPECT_EQ(call("GET", "/notifications/in-app/me?is_read=false").body["data"].size(), 2u);
    EXPECT_EQ(call("DELETE", "/notifications/in-app/" + id).status, 200);
    EXPECT_EQ(call("GET", "/notifications/in-app/me").body["data"].size(), 2u);
    EXPECT_EQ(call("POST", "/notifications/in-app/me/read-all", Json::object()).status, 200);
    EXPECT_EQ(call("GET", "/notifications/in-app/me/unread-count").body["data"]["unread_count"], 0);
    EXPECT_EQ(call("PATCH", "/notifications/in-app/nope/read", Json::object()).status, 404);
}

TEST_F(NotificationsHandlersTest, CampaignMovesFromSendingToCompletedOverPolls)
{
    const std::string a = created("/notifications/contacts", {{"name", "Ada"}, {"phone", "+254700000001"}});
    const std::string b = created("/notifications/contacts", {{"name", "Bob"}, {"phone", "+254700000002"}});
    created("/notifications/contacts", {{"name", "No phone"}});
    const std::string g = created("/notifications/contact-groups", {{"name", "VIP"}});
    EXPECT_EQ(call("POST", QString::fromStdString("/notifications/contact-groups/" + g + "/members"),
                   {{"contact_ids", Json::array({a, b})}}).status, 200);
    EXPECT_EQ(call("GET", QString::fromStdString("/notifications/contact-groups/" + g)).body["data"]["group"]["member_count"], 2);
    EXPECT_EQ(call("GET", QString::fromStdString("/notifications/contact-groups/" + g)).body["data"]["members"].size(), 2u);

    const NotifReply made = call("POST", "/notifications/campaigns",
                                 {{"name", "Promo"}, {"channel", "sms"}, {"message", "Hi"}, {"contact_ids", Json::array({a})},
                                  {"group_ids", Json::array({g})}});
    ASSERT_EQ(made.status, 201);
    EXPECT_EQ(made.body["data"]["total_recipients"], 2) << "a contact in a chosen group counts once";
    const QString path = QString::fromStdString("/notifications/campaigns/" + made.body["data"]["id"].get<std::string>());
    EXPECT_EQ(call("POST", path + "/send", Json::object()).status, 202);
    QStringList statuses;
    for (int i = 0; i < 5; ++i)
        statuses << QString::fromStdString(call("GET", path).body["data"]["status"].get<std::string>());
    EXPECT_EQ(statuses.first(), "sending");
    EXPECT_EQ(statuses.last(), "completed");
    const Json done = call("GET", path).body["data"];
    EXPECT_EQ(done["sent_count"], 2);
    EXPECT_EQ(call("GET", path + "/recipients").body["data"][0]["status"], "sent");
    EXPECT_EQ(call("POST", path + "/send", Json::object()).status, 409);
}

TEST_F(NotificationsHandlersTest, TrashOfEveryResource)
{
    const struct {
        const char *resource;
        const char *segment;
        Json doc;
    } cases[] = {
        {"contacts", "contacts", {{"name", "Ada"}}},
        {"contact-groups", "contact_groups", {{"name", "VIP"}}},
        {"campaigns", "campaigns", {{"name", "C"}, {"channel", "sms"}, {"message", "m"}}},
        {"email-providers", "email_providers", {{"custom_name", "Mailer"}, {"mailer", "smtp"}}},
        {"sms-channels", "sms_channels", {{"name", "Main"}}},
        {"instant-message-channels", "instant_message_channels", {{"name", "WA"}}},
    };
    for (const auto &c : cases) {
        const QString base = QStringLiteral("/notifications/") + c.resource;
        const QString trash = QStringLiteral("/notifications/trash/") + c.segment;
        const size_t demo = call("GET", base).body["data"].size();
        const std::string id = created(base, c.doc);
        ASSERT_EQ(call("DELETE", base + "/" + QString::fromStdString(id)).status, 200) << c.resource;
        EXPECT_EQ(call("GET", base).body["data"].size(), demo) << c.resource;
        const Json listed = call("GET", trash).body["data"];
        ASSERT_EQ(listed.size(), 1u) << c.resource;
        EXPECT_FALSE(listed[0]["label"].is_null()) << c.resource;
        EXPECT_EQ(call("PATCH", trash + "/" + QString::fromStdString(id) + "/restore", Json::object()).status, 200);
        EXPECT_EQ(call("GET", base).body["data"].size(), demo + 1) << c.resource;
        ASSERT_EQ(call("DELETE", base + "/" + QString::fromStdString(id)).status, 200);
        EXPECT_EQ(call("DELETE", trash + "/" + QString::fromStdString(id)).status, 200);
        EXPECT_EQ(call("GET", trash).body["data"].size(), 0u) << c.resource;
        EXPECT_EQ(call("GET", base).body["data"].size(), demo) << c.resource;
    }
}

TEST_F(NotificationsHandlersTest, TemplatesCopySaveRestoreAndPreview)
{
    EXPECT_EQ(call("GET", "/notifications/email-templates").body["data"][0]["has_override"], false);
    EXPECT_EQ(call("PUT", "/notifications/email-templates/welcome", {{"subject", "x"}}).status, 409);
    EXPECT_EQ(call("POST", "/notifications/email-templates/welcome/copy", Json::object()).body["data"]["has_override"], true);
    const NotifReply saved = call("PUT", "/notifications/email-templates/welcome",
                                  {{"subject", "Hi {{name}}"}, {"body", "<p>{{name}}</p>"}, {"active", true}, {"enabled", false}});
    EXPECT_EQ(saved.body["data"]["subject"], "Hi {{name}}");
    EXPECT_EQ(saved.body["data"]["enabled"], false);
    const NotifReply preview = call("POST", "/notifications/email-templates/welcome/preview",
                                    {{"subject", "Hi {{name}}"}, {"body", "<p>{{name}}</p>"}, {"data", {{"name", "<Ada>"}}}});
    EXPECT_EQ(preview.body["data"]["subject"], "Hi &lt;Ada&gt;");
    EXPECT_EQ(preview.body["data"]["html"], "<p>&lt;Ada&gt;</p>");
    EXPECT_EQ(call("DELETE", "/notifications/email-templates/welcome").body["data"]["has_override"], false);
}

TEST_F(NotificationsHandlersTest, BatchUpsertCatalogueAndSending)
{
    const size_t demoContacts = call("GET", "/notifications/contacts").body["data"].size();
    const Json demoCatalog = call("GET", "/notifications/channels/catalog").body["data"];
    const Json contacts = Json::array({{{"name", "Ada"}, {"email", "ada@x"}, {"source", "crm-contacts"}, {"source_id", "1"}},
                                       {{"name", ""}, {"email", "skip@x"}}});
    const NotifReply synced = call("POST", "/notifications/contacts/batch-upsert", {{"contacts", contacts}, {"group_name", "CRM"}});
    EXPECT_EQ(synced.body["upserted"], 1);
    EXPECT_EQ(call("POST", "/notifications/contacts/batch-upsert", {{"contacts", contacts}, {"group_name", "CRM"}}).body["upserted"], 1);
    EXPECT_EQ(call("GET", "/notifications/contacts").body["data"].size(), demoContacts + 1) << "the second sync updates";
    const QString crm = QString::fromStdString(synced.body["group_id"].get<std::string>());
    EXPECT_EQ(call("GET", "/notifications/contact-groups/" + crm).body["data"]["group"]["member_count"], 1);

    created("/notifications/sms-channels", {{"name", "Main"}, {"is_active", true}});
    created("/notifications/sms-channels", {{"name", "Off"}, {"is_active", false}});
    const Json catalog = call("GET", "/notifications/channels/catalog").body["data"];
    EXPECT_EQ(catalog["sms_channels"].size(), demoCatalog["sms_channels"].size() + 1) << "only the active one is offered";
    EXPECT_EQ(catalog["email_providers"].size(), demoCatalog["email_providers"].size());
    EXPECT_EQ(call("POST", "/notifications/notifications", {{"channel", "sms"}, {"recipient", "+1"}, {"message", "m"}}).status, 202);
    EXPECT_EQ(call("POST", "/notifications/notifications", {{"channel", "sms"}}).status, 422);
}

TEST_F(NotificationsHandlersTest, ProviderTestEmailGoesToTheLogOnlyThroughAnActiveProvider)
{
    const size_t logged = call("GET", "/notifications/notifications").body["data"].size();
    struct Case {
        const char *provider;
        Json body;
        int status;
    };
    const Case cases[] = {
        {"ep-1001", {{"to", "grace@example.com"}}, 200},
        {"ep-1001", {{"to", "not an address"}}, 422},
        {"ep-1002", {{"to", "grace@example.com"}}, 409}, // inactive
        {"nope", {{"to", "grace@example.com"}}, 404},
    };
    for (const Case &c : cases) {
        const NotifReply r = call("POST", QStringLiteral("/notifications/email-providers/%1/test").arg(QLatin1String(c.provider)), c.body);
        EXPECT_EQ(r.status, c.status) << c.provider << " " << c.body.dump();
        EXPECT_FALSE(r.body["message"].get<std::string>().empty());
    }
    const Json log = call("GET", "/notifications/notifications").body["data"];
    ASSERT_EQ(log.size(), logged + 1);
    EXPECT_EQ(log.back()["recipient"], "grace@example.com");
    EXPECT_EQ(log.back()["provider"], "Acme Mail (SMTP)");
}

TEST_F(NotificationsHandlersTest, SmsTemplatesAreNoChannel)
{
    const NotifReply templates = call("GET", "/notifications/sms-channels/templates");
    ASSERT_EQ(templates.status, 200);
    ASSERT_GE(templates.body["data"].size(), 2u);
    int managed = 0;
    for (const Json &t : templates.body["data"]) {
        EXPECT_FALSE(t["name"].get<std::string>().empty());
        // The managed service is the one template without an endpoint of its own.
        if (t["target_mode"] == "managed") {
            ++managed;
            EXPECT_FALSE(t.contains("send_message_url")) << t.dump();
            continue;
        }
        EXPECT_EQ(t["send_message_url"].get<std::string>().rfind("https://", 0), 0u) << t.dump();
        EXPECT_TRUE(t["body"].is_object()) << t.dump();
    }
    EXPECT_EQ(managed, 1);
    EXPECT_EQ(call("GET", "/notifications/sms-channels/sms-1001").body["data"]["name"], "Africa's Talking");
}

TEST_F(NotificationsHandlersTest, PushRecipientsAreTheUsersWithActiveDevices)
{
    const auto recipients = [this] {
        QStringList out;
        const NotifReply reply = call("GET", "/notifications/push/tokens/recipients");
        for (const Json &r : reply.body["data"])
            out << QStringLiteral("%1:%2").arg(QString::fromStdString(r["user_id"].get<std::string>())).arg(r["active_tokens"].get<int>());
        return out;
    };
    EXPECT_EQ(recipients(), (QStringList{"usr-jane:2", "usr-sam:1"})) << "the administrator's old device is inactive";
    const Json device{{"token", "fcm-admin-new"}, {"platform", "android"}, {"app_id", "vando_business"}};
    EXPECT_EQ(call("POST", "/notifications/push/tokens", device).status, 201);
    EXPECT_EQ(call("POST", "/notifications/push/tokens", device).status, 201) << "registering again keeps one device";
    EXPECT_EQ(recipients(), (QStringList{"usr-jane:2", "usr-sam:1", "usr-admin:1"}));
    EXPECT_EQ(call("POST", "/notifications/push/tokens", {{"platform", "android"}}).status, 422);
    EXPECT_EQ(call("POST", "/notifications/push/tokens/deactivate", {{"token", "fcm-admin-new"}, {"app_id", "vando_business"}}).status, 200);
    EXPECT_EQ(recipients(), (QStringList{"usr-jane:2", "usr-sam:1"}));
}

TEST_F(NotificationsHandlersTest, EveryImportSourceListsPeopleByItsNameKey)
{
    // The record list of each source of "Import from Module", read without a query as the sheet
    // reads it, with the key that source's people are named by.
    const struct {
        const char *path, *nameKey;
    } sources[] = {
        {"/lms/students", "full_name"},     {"/lms/parents", "full_name"}, {"/logistics/drivers", "full_name"},
        {"/logistics/customers", "name"},   {"/crm/contacts", "name"},     {"/hrm/employees", "first_name"},
    };
    for (const auto &source : sources) {
        const NotifReply reply = call("GET", QString::fromLatin1(source.path));
        ASSERT_EQ(reply.status, 200) << source.path;
        const Json rows = reply.body["data"];
        ASSERT_GE(rows.size(), 2u) << source.path;
        for (const Json &row : rows) {
            EXPECT_TRUE(row.contains("id")) << row.dump();
            EXPECT_FALSE(row.value(source.nameKey, std::string()).empty()) << source.path << " " << row.dump();
        }
    }
}

TEST_F(NotificationsHandlersTest, TheLogSpeaksTheThreeDeliveryStatuses)
{
    EXPECT_EQ(call("POST", "/notifications/notifications", {{"channel", "sms"}, {"recipient", "+1"}, {"message", "m"}}).status, 202);
    const Json log = call("GET", "/notifications/notifications").body["data"];
    ASSERT_GE(log.size(), 4u);
    for (const Json &row : log) {
        const std::string status = row.value("status", std::string());
        EXPECT_TRUE(status == "sent" || status == "failed" || status == "pending") << row.dump();
    }
}

} // namespace sandbox_notifications_tests
