#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_crm_record_tests {

using Json = nlohmann::ordered_json;
using CrmReply = vando::sandbox::SandboxCallReply;

// The demo workspace: leads crm-lead-1 (open), crm-lead-2 (kept active after making crm-con-1),
// crm-lead-3 (converted to crm-con-2); contact crm-con-2 converted to crm-cust-3.
class CrmRecordHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    Json record(const QString &path) { return call("GET", path).body["data"]; }
};

TEST_F(CrmRecordHandlersTest, DemoRecordsCarryTheirLinkedPersonAndName)
{
    const struct {
        const char *path;
        const char *key;
        const char *inner; // "" for a top-level value
        const char *expected;
    } cases[] = {
        {"/crm/leads/crm-lead-1", "person", "full_name", "David Ochieng"},
        {"/crm/contacts/crm-con-1", "name", "", "Njeri Kamande"},
        {"/crm/customers/crm-cust-1", "person", "full_name", "Njeri Kamande"},
        {"/crm/customers/crm-cust-2", "organization", "display_name", "Baraka Hardware"},
        {"/crm/customers/crm-cust-1", "customer_type_label", "", "Individual"},
        {"/crm/customers/crm-cust-2", "customer_type_label", "", "Company"},
        {"/crm/opportunities/crm-opp-1", "stage", "", "Proposal"},
    };
    for (const auto &c : cases) {
        const Json row = record(QString::fromLatin1(c.path));
        const Json value = *c.inner ? row[c.key].value(c.inner, Json()) : row.value(c.key, Json());
        EXPECT_EQ(value, c.expected) << c.path << " " << c.key;
    }
}

TEST_F(CrmRecordHandlersTest, ConversionsMakeTheNextRecordAndLeaveTheirMarks)
{
    const struct {
        const char *from;
        bool keep;
        const char *newIdKey;
        const char *made;
        const char *doneKey;
        const char *lastKey;
        const char *backKey; // the new record's link to its source
    } cases[] = {
        {"/crm/leads/crm-lead-1", true, "contact_id", "/crm/contacts/", "converted_contact_id", "last_converted_contact_id", "lead_id"},
        {"/crm/leads/crm-lead-1", false, "contact_id", "/crm/contacts/", "converted_contact_id", "last_converted_contact_id", "lead_id"},
        {"/crm/contacts/crm-con-1", false, "customer_id", "/crm/customers/", "customer_id", "last_converted_customer_id", "contact_id"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.keep ? " kept" : ""));
        const QString from = QString::fromLatin1(c.from);
        const CrmReply answer = call("POST", from + "/convert", Json{{"keep_active", c.keep}});
        ASSERT_EQ(answer.status, 201);
        const QString newId = QString::fromStdString(answer.body["data"].value(c.newIdKey, std::string()));
        ASSERT_FALSE(newId.isEmpty());
        const Json made = record(QString::fromLatin1(c.made) + newId);
        EXPECT_EQ(made.value(c.backKey, std::string()), from.section('/', -1).toStdString());
        const Json source = record(from);
        if (c.keep)
            EXPECT_EQ(source.value(c.lastKey, std::string()), newId.toStdString());
        else
            EXPECT_NE(source.value(c.lastKey, std::string()), newId.toStdString());
        EXPECT_EQ(source.value(c.doneKey, std::string()), c.keep ? std::string() : newId.toStdString());
        EXPECT_FALSE(source.value("last_converted_at", std::string()).empty());
        EXPECT_TRUE(made["person"].is_object());
    }
    EXPECT_EQ(record("/crm/leads/crm-lead-1").value("status", std::string()), "Converted");
}

TEST_F(CrmRecordHandlersTest, RefusedConversionsChangeNothing)
{
    const struct {
        const char *path;
        Json body;
        int status;
    } cases[] = {
        {"/crm/leads/missing/convert", Json{{"keep_active", false}}, 404},
        {"/crm/leads/crm-lead-1/convert", Json{{"keep_active", "yes"}}, 422},
        {"/crm/leads/crm-lead-3/convert", Json{{"keep_active", true}}, 409},
        {"/crm/contacts/crm-con-2/convert", Json{{"keep_active", false}}, 409},
    };
    for (const auto &c : cases) {
        const CrmReply answer = call("POST", c.path, c.body);
        EXPECT_EQ(answer.status, c.status) << c.path;
        EXPECT_FALSE(answer.body.value("message", std::string()).empty()) << c.path;
    }
    EXPECT_EQ(record("/crm/leads/crm-lead-1").value("converted_contact_id", std::string()), "");
    EXPECT_EQ(record("/crm/leads/crm-lead-1").value("status", std::string()), "Qualified");
}

} // namespace sandbox_crm_record_tests
