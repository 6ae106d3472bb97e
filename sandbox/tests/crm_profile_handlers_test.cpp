#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_crm_profile_tests {

using Json = nlohmann::ordered_json;
using ProfReply = vando::sandbox::SandboxCallReply;

// Each case makes its own records, so that other demo seeds of the same resources do not count.
class CrmProfileHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    QString create(const QString &path, const Json &doc)
    {
        const ProfReply made = call("POST", path, doc);
        EXPECT_EQ(made.status, 201) << made.body.dump();
        const Json &data = made.body.contains("data") ? made.body["data"] : made.body;
        return QString::fromStdString(data.value("id", std::string()));
    }
};

TEST_F(CrmProfileHandlersTest, CustomerProfileGathersItsRecordsAndFigures)
{
    const QString customer = create("/crm/customers", {{"name", "Profile Test Ltd"}, {"segment", "Retail"}});
    const std::string cid = customer.toStdString();
    create("/crm/contacts", {{"customer_id", cid}, {"position", "Buyer"}});
    create("/crm/contacts", {{"customer_id", "someone-else"}});
    create("/crm/opportunities", {{"customer_id", cid}, {"title", "Open A"}, {"stage", "Proposal"}, {"value", 1000.5}});
    create("/crm/opportunities", {{"customer_id", cid}, {"title", "Open B"}, {"stage", "Negotiation"}, {"value", "250"}});
    create("/crm/opportunities", {{"customer_id", cid}, {"title", "Won"}, {"stage", "Closed Won"}, {"value", 4000}});
    create("/crm/opportunities", {{"customer_id", cid}, {"title", "Lost"}, {"stage", "Closed Lost"}, {"value", 9000}});
    create("/crm/activities", {{"entity_type", "customer"}, {"entity_id", cid}, {"type", "call"}, {"notes", "Hello"}});
    // Another record's interaction does not count.
    const QString lead = create("/crm/leads", {{"person", {{"full_name", "Other Lead"}}}, {"status", "New"}});
    create("/crm/activities", {{"entity_type", "lead"}, {"entity_id", lead.toStdString()}, {"type", "call"}, {"notes", "Other"}});

    const ProfReply profile = call("GET", "/crm/customers/" + customer + "/profile");
    ASSERT_EQ(profile.status, 200);
    const Json &data = profile.body["data"];
    EXPECT_EQ(data["customer"]["name"], "Profile Test Ltd");
    EXPECT_EQ(data["contacts"].size(), 1u);
    ASSERT_EQ(data["opportunities"].size(), 2u);
    EXPECT_EQ(data["pipeline_value"], 1250.5);
    EXPECT_EQ(data["won_value"], 4000.0);
    ASSERT_EQ(data["activities"].size(), 1u);
    EXPECT_EQ(data["activities"][0]["notes"], "Hello");

    EXPECT_EQ(call("GET", "/crm/customers/no-such-customer/profile").status, 404);
}

TEST_F(CrmProfileHandlersTest, ActivitiesAndAiTextsBelongToOneRecord)
{
    const QString lead = create("/crm/leads", {{"person", {{"full_name", "Neema Mushi"}}}, {"status", "New"}, {"source", "Expo"}});
    const QString contact = create("/crm/contacts", {{"person", {{"full_name", "Juma Ali"}}}});
    create("/crm/activities", {{"entity_type", "lead"}, {"entity_id", lead.toStdString()}, {"type", "email"}, {"notes", "Sent the price list"}});
    create("/crm/activities", {{"entity_type", "contact"}, {"entity_id", contact.toStdString()}, {"type", "call"}, {"notes", "Called"}});

    const ProfReply activities = call("GET", "/crm/activities/lead/" + lead);
    ASSERT_EQ(activities.status, 200);
    ASSERT_EQ(activities.body["data"].size(), 1u);
    EXPECT_EQ(activities.body["data"][0]["type"], "email");

    const ProfReply summary = call("GET", "/crm/ai/summarize/lead/" + lead);
    ASSERT_EQ(summary.status, 200);
    const Json &s = summary.body["data"];
    EXPECT_NE(s["summary"].get<std::string>().find("Neema Mushi"), std::string::npos);
    EXPECT_TRUE(s["highlights"].is_array());
    EXPECT_FALSE(s["next_action"].get<std::string>().empty());
    EXPECT_FALSE(s["engine"].get<std::string>().empty());

    const ProfReply draft = call("GET", "/crm/ai/draft-followup/lead/" + lead);
    ASSERT_EQ(draft.status, 200);
    EXPECT_NE(draft.body["data"]["subject"].get<std::string>().find("Neema Mushi"), std::string::npos);
    EXPECT_NE(draft.body["data"]["body"].get<std::string>().find("Neema Mushi"), std::string::npos);

    const struct {
        const char *path;
        int status;
    } refused[] = {
        {"/crm/ai/summarize/invoice/x", 404},
        {"/crm/ai/draft-followup/lead/no-such-lead", 404},
        {"/crm/activities/invoice/x", 404},
    };
    for (const auto &r : refused)
        EXPECT_EQ(call("GET", r.path).status, r.status) << r.path;
}

TEST_F(CrmProfileHandlersTest, DemoCustomerIsNamedAndJoinedToItsPeople)
{
    const ProfReply created = call("POST", "/crm/customers", Json{{"display_name", "Joined Ltd"}, {"person_party_id", "pp-1001"}});
    ASSERT_EQ(created.status, 201);
    const QString id = QString::fromStdString(created.body["data"].value("id", std::string()));
    call("POST", "/crm/contacts", Json{{"customer_id", id.toStdString()}, {"party_id", "pp-1003"}, {"job_title", "Buyer"}});
    const Json data = call("GET", "/crm/customers/" + id + "/profile").body["data"];
    EXPECT_EQ(data["customer"]["name"], "Joined Ltd");
    EXPECT_FALSE(data["customer"]["person"]["full_name"].get<std::string>().empty());
    ASSERT_EQ(data["contacts"].size(), 1u);
    EXPECT_EQ(data["contacts"][0]["position"], "Buyer");
    EXPECT_FALSE(data["contacts"][0]["person"]["email_primary"].get<std::string>().empty());
}

TEST_F(CrmProfileHandlersTest, DemoActivitiesNameTheDemoRecords)
{
    const ProfReply activities = call("GET", "/crm/activities/customer/crm-cust-1");
    ASSERT_EQ(activities.status, 200);
    QStringList ids;
    for (const Json &row : activities.body["data"])
        ids << QString::fromStdString(row.value("id", std::string()));
    EXPECT_TRUE(ids.contains("crm-act-p1"));
    EXPECT_TRUE(ids.contains("crm-act-p2"));
}

} // namespace sandbox_crm_profile_tests
