#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_demo_records_tests {

using Json = nlohmann::ordered_json;
using DemoReply = vando::sandbox::SandboxCallReply;

class DemoRecordsTest : public vando::sandbox::SandboxAdminTest {
protected:
    Json list(const QString &path)
    {
        const DemoReply r = call("GET", path);
        EXPECT_EQ(r.status, 200) << path.toStdString();
        return r.body.contains("data") ? r.body["data"] : Json::array();
    }
};

// Every record page opens on the first row of its list: each list holds rows, and the first one
// reads back with the fields its page shows.
TEST_F(DemoRecordsTest, EachRecordListOpensOnARecordWithWhatItsPageShows)
{
    struct Case {
        const char *list;
        size_t least;
        const char *read; // the record read, "%1" standing for the first row's id
        std::vector<const char *> fields; // member paths ("person/full_name") of the read record
    };
    const Case cases[] = {
        {"/party/persons", 3, "/party/persons/%1", {"person/full_name", "person/date_of_birth", "contact_points", "addresses", "roles"}},
        {"/party/organizations", 2, "/party/organizations/%1", {"organization/legal_name", "organization/registration_no", "addresses"}},
        {"/party/committees", 1, "/party/committees/%1", {"committee/name", "committee/committee_type", "members"}},
        {"/accounting/credit-notes", 2, "/accounting/credit-notes/%1", {"credit_note_number", "invoice_number", "total_amount", "reason", "lines"}},
        {"/accounting/accounts", 5, "/accounting/accounts/%1", {"code", "name", "type"}},
        {"/notifications/email-providers", 2, "/notifications/email-providers/%1", {"custom_name", "mailer", "data/host"}},
        {"/notifications/sms-channels", 2, "/notifications/sms-channels/%1", {"name", "send_message_url", "credentials", "success_values"}},
        {"/notifications/instant-message-channels", 2, "/notifications/instant-message-channels/%1", {"name", "app_type", "body"}},
        {"/notifications/contacts", 4, "/notifications/contacts/%1", {"name", "email", "phone"}},
        {"/notifications/contact-groups", 2, "/notifications/contact-groups/%1", {"group/name", "group/member_count", "members"}},
        {"/notifications/campaigns", 2, "/notifications/campaigns/%1", {"name", "channel", "message", "total_recipients", "sent_count"}},
        {"/notifications/notifications", 3, "/notifications/notifications/%1", {"channel", "recipient", "message", "status"}},
        {"/documents/documents", 2, "/documents/documents/%1", {"name", "title", "mime_type", "file_size"}},
    };
    for (const Case &c : cases) {
        const Json rows = list(QString::fromLatin1(c.list));
        ASSERT_GE(rows.size(), c.least) << c.list;
        const QString id = QString::fromStdString(rows[0]["id"].get<std::string>());
        const DemoReply read = call("GET", QString::fromLatin1(c.read).arg(id));
        ASSERT_EQ(read.status, 200) << c.read;
        for (const char *field : c.fields) {
            const Json *at = &read.body["data"];
            for (const QString &part : QString::fromLatin1(field).split(QLatin1Char('/'))) {
                ASSERT_TRUE(at->is_object() && at->contains(part.toStdString())) << c.read << " lacks " << field;
                at = &(*at)[part.toStdString()];
            }
            EXPECT_FALSE(at->is_null() || (at->is_string() && at->get<std::string>().empty()) || (at->is_array() && at->empty()))
                << c.read << " " << field;
        }
    }
    // The credit note a walk edits is the draft, as only a draft may be edited.
    EXPECT_EQ(list("/accounting/credit-notes")[0]["status"], "draft");
}

TEST_F(DemoRecordsTest, TheDemoHistoriesAddUp)
{
    // A finished campaign's recipients say how each send went, in line with its counts.
    const Json campaign = list("/notifications/campaigns")[0];
    ASSERT_EQ(campaign["status"], "completed");
    const Json recipients = list(QString::fromStdString("/notifications/campaigns/" + campaign["id"].get<std::string>() + "/recipients"));
    int sent = 0, failed = 0;
    for (const Json &r : recipients)
        (r["status"] == "sent" ? sent : failed) += 1;
    EXPECT_EQ(int(recipients.size()), campaign["total_recipients"].get<int>());
    EXPECT_EQ(sent, campaign["sent_count"].get<int>());
    EXPECT_EQ(failed, campaign["failed_count"].get<int>());

    // A document downloads the bytes its size announces.
    const Json document = list("/documents/documents")[0];
    const DemoReply file = call("GET", QString::fromStdString("/documents/documents/" + document["id"].get<std::string>() + "/download"));
    ASSERT_EQ(file.status, 200);
    EXPECT_EQ(file.bytes.size(), document["file_size"].get<qsizetype>());
    EXPECT_EQ(file.contentType, QByteArray::fromStdString(document["mime_type"].get<std::string>()));

    // The administrator has conversations with unread messages, each with its history.
    const Json conversations = list("/chat/conversations");
    ASSERT_EQ(conversations.size(), 2u);
    for (const Json &conv : conversations) {
        EXPECT_GT(conv["unread_count"].get<int>(), 0) << conv.dump();
        const Json messages = list(QString::fromStdString("/chat/conversations/" + conv["id"].get<std::string>() + "/messages"));
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back()["content"], conv["last_message"]);
    }
    EXPECT_GE(conversations[0]["last_message_at"].get<std::string>(), conversations[1]["last_message_at"].get<std::string>())
        << "the latest conversation first";
}

} // namespace sandbox_demo_records_tests
