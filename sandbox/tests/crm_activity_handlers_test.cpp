#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <QDate>
#include <gtest/gtest.h>

namespace sandbox_crm_activity_tests {

using Json = nlohmann::ordered_json;
using ActReply = vando::sandbox::SandboxCallReply;

class CrmActivityHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    QString created(const QString &path, const Json &body)
    {
        const ActReply r = call("POST", path, body);
        EXPECT_EQ(r.status, 201) << path.toStdString() << r.body.dump();
        return QString::fromStdString(r.body["data"].value("id", std::string()));
    }
    static QStringList notesOf(const ActReply &r)
    {
        QStringList out;
        for (const Json &row : r.body["data"])
            out << QString::fromStdString(row.value("notes", std::string()));
        return out;
    }
};

TEST_F(CrmActivityHandlersTest, InteractionsAreLoggedAgainstExistingRecordsAndListedNewestFirst)
{
    const QString lead = created("/crm/leads", {{"title", "Savannah Logistics"}});
    const QString customer = created("/crm/customers", {{"name", "Acme"}});
    created("/crm/activities", {{"entity_type", "lead"}, {"entity_id", lead.toStdString()}, {"type", "call"}, {"notes", "First call"}});
    created("/crm/activities", {{"entity_type", "lead"}, {"entity_id", lead.toStdString()}, {"type", "note"}, {"notes", "  Follow up  "}});
    created("/crm/activities", {{"entity_type", "customer"}, {"entity_id", customer.toStdString()}, {"type", "email"}, {"notes", "Quote sent"}});

    const struct {
        Json body;
        int status;
    } refused[] = {
        {{{"entity_type", "campaign"}, {"entity_id", lead.toStdString()}, {"type", "call"}, {"notes", "x"}}, 422},
        {{{"entity_type", "lead"}, {"entity_id", lead.toStdString()}, {"type", "call"}, {"notes", "   "}}, 422},
        {{{"entity_type", "lead"}, {"entity_id", ""}, {"type", "call"}, {"notes", "x"}}, 422},
        {{{"entity_type", "lead"}, {"entity_id", "no-such-lead"}, {"type", "call"}, {"notes", "x"}}, 404},
        {Json::array(), 422},
    };
    for (const auto &r : refused)
        EXPECT_EQ(call("POST", "/crm/activities", r.body).status, r.status) << r.body.dump();

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    const QString own = "/crm/activities?entity_type=lead&entity_id=" + lead;
    const struct {
        QString query;
        QStringList notes;
        qint64 total;
    } lists[] = {
        {own, {"Follow up", "First call"}, 2},
        {own + "&type=note", {"Follow up"}, 1},
        {own + "&from=" + today + "&to=" + today, {"Follow up", "First call"}, 2},
        {own + "&from=" + tomorrow, {}, 0},
        {own + "&page=2&page_size=1", {"First call"}, 2},
        {own + "&limit=1", {"Follow up"}, 2},
        {"/crm/activities?entity_type=customer&entity_id=" + customer, {"Quote sent"}, 1},
    };
    for (const auto &l : lists) {
        const ActReply r = call("GET", l.query);
        ASSERT_EQ(r.status, 200) << l.query.toStdString();
        EXPECT_EQ(notesOf(r), l.notes) << l.query.toStdString();
        EXPECT_EQ(r.body["total"], l.total) << l.query.toStdString();
    }
    const ActReply mine = call("GET", own);
    EXPECT_FALSE(mine.body["data"][0].value("created_by", std::string()).empty());
    EXPECT_FALSE(mine.body["data"][0].value("created_at", std::string()).empty());
    EXPECT_EQ(call("GET", "/crm/activities?from=yesterday").status, 400);
    EXPECT_EQ(call("GET", "/crm/activities?page=0").status, 400);
}

TEST_F(CrmActivityHandlersTest, AnOpportunityChangesStage)
{
    const QString deal = created("/crm/opportunities", {{"title", "Fleet tracking"}, {"stage", "Prospecting"}, {"value", 1000}});
    const struct {
        QString id;
        Json body;
        int status;
    } cases[] = {
        {deal, {{"stage", "Proposal"}}, 200},
        {deal, {{"stage", ""}}, 422},
        {deal, {{"stage", 3}}, 422},
        {"no-such-deal", {{"stage", "Proposal"}}, 404},
    };
    for (const auto &c : cases)
        EXPECT_EQ(call("PATCH", "/crm/opportunities/" + c.id + "/stage", c.body).status, c.status) << c.body.dump();
    const ActReply stored = call("GET", "/crm/opportunities/" + deal);
    ASSERT_EQ(stored.status, 200);
    EXPECT_EQ(stored.body["data"]["stage"], "Proposal");
    EXPECT_EQ(stored.body["data"]["title"], "Fleet tracking");
}

TEST_F(CrmActivityHandlersTest, TheReminderSettingsAreOneRecordWrittenWhole)
{
    const ActReply first = call("GET", "/crm/settings/notifications/");
    ASSERT_EQ(first.status, 200);
    EXPECT_TRUE(first.body["data"].is_object());
    const Json good{{"notifications_enabled", true}, {"delivery_channels", {"email", "sms"}}, {"followup_lead_time_hours", 2},
                    {"daily_digest_time", "07:30"}, {"timezone", "Africa/Nairobi"}};
    ASSERT_EQ(call("PUT", "/crm/settings/notifications/", good).status, 200);
    const struct {
        Json change;
        const char *message;
    } refused[] = {
        {{{"delivery_channels", Json::array()}}, "Pick at least one delivery channel"},
        {{{"timezone", "Mars/Olympus"}}, "Unknown timezone: Mars/Olympus"},
        {{{"daily_digest_time", "7.30"}}, "daily_digest_time must be HH:mm"},
        {{{"stale_lead_threshold_days", 2.5}}, "stale_lead_threshold_days must be a whole number"},
    };
    for (const auto &r : refused) {
        Json body = good;
        body.update(r.change);
        const ActReply answer = call("PUT", "/crm/settings/notifications/", body);
        EXPECT_EQ(answer.status, 422) << r.change.dump();
        EXPECT_EQ(answer.body.value("message", std::string()), r.message);
    }
    const ActReply stored = call("GET", "/crm/settings/notifications/");
    EXPECT_EQ(stored.body["data"]["timezone"], "Africa/Nairobi");
    EXPECT_EQ(stored.body["data"]["delivery_channels"], Json({"email", "sms"}));
    EXPECT_EQ(call("GET", "/notifications/channels/catalog").status, 200);
}

TEST_F(CrmActivityHandlersTest, TheDemoWorkspaceHasInteractionsOnItsRecords)
{
    const ActReply lead = call("GET", "/crm/activities?entity_type=lead&entity_id=crm-lead-1");
    ASSERT_EQ(lead.status, 200);
    QStringList ids;
    for (const Json &row : lead.body["data"])
        ids << QString::fromStdString(row.value("id", std::string()));
    EXPECT_TRUE(ids.contains("crm-act-1") && ids.contains("crm-act-4")) << ids.join(",").toStdString();
    for (const char *id : {"crm-act-2", "crm-act-3"})
        EXPECT_EQ(call("GET", QStringLiteral("/crm/activities/") + id).status, 200) << id;
}

} // namespace sandbox_crm_activity_tests
