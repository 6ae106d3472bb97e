#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_picker_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;

using Reply = vando::sandbox::SandboxCallReply;

// The demo administrator signed in to a sandbox of its own.
class PickerHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SandboxOptions options;
        options.databasePath = QStringLiteral(":memory:");
        m_server = std::make_unique<SandboxServer>(options);
        ASSERT_NE(m_server->listen(QHostAddress::LocalHost, 0), 0);
        const Reply login = call("POST", "/auth/user/login", {{"username", "admin"}, {"password", "Admin#2024"}});
        ASSERT_EQ(login.status, 200);
        m_token = QByteArray::fromStdString(login.body["access_token"].get<std::string>());
    }

    Reply call(const QByteArray &method, const QString &path, const Json &body = nullptr, bool signedIn = true)
    {
        const QByteArray bytes = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        return vando::test::runTask(
            vando::sandbox::sendSandboxRequest(m_nam, method, QUrl(m_server->apiBase() + path), bytes, signedIn ? m_token : QByteArray()));
    }

    std::unique_ptr<SandboxServer> m_server;
    QNetworkAccessManager m_nam;
    QByteArray m_token;
};

TEST_F(PickerHandlersTest, PaymentIntentSettlesOverAFewStatusChecks)
{
    EXPECT_EQ(call("POST", "/payment-gateway/payment-intents", {{"amount", 0}}).status, 422);

    const Json request{{"idempotency_key", "payment-1-2"}, {"amount", 1500.5}, {"currency", "KES"}, {"method", "card"}};
    const Reply created = call("POST", "/payment-gateway/payment-intents", request);
    ASSERT_EQ(created.status, 201);
    const Json intent = created.body["data"];
    EXPECT_EQ(intent["status"], "pending");
    EXPECT_EQ(intent["amount"], 1500.5);
    EXPECT_TRUE(intent.contains("checkout_url"));
    const std::string id = intent["id"];

    // A retry with the same key answers the same intent instead of a second one.
    const Reply repeated = call("POST", "/payment-gateway/payment-intents", request);
    EXPECT_EQ(repeated.status, 200);
    EXPECT_EQ(repeated.body["data"]["id"], id);

    const QString check = QStringLiteral("/payment-gateway/payment-intents/%1/check-status").arg(QString::fromStdString(id));
    QStringList statuses;
    for (int i = 0; i < 4; ++i)
        statuses << QString::fromStdString(call("POST", check, Json::object()).body["data"]["status"].get<std::string>());
    EXPECT_EQ(statuses, (QStringList{"processing", "processing", "completed", "completed"}));
    EXPECT_EQ(call("GET", QStringLiteral("/payment-gateway/payment-intents/") + QString::fromStdString(id)).body["data"]["status"],
              "completed");
    EXPECT_EQ(call("POST", "/payment-gateway/payment-intents/nope/check-status", Json::object()).status, 404);
    // A method the handlers do not take: the generic list answers it, or it is refused.
    const Json listed = call("GET", "/payment-gateway/payment-intents").body["data"];
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [&id](const Json &row) { return row.value("id", std::string()) == id; }), 1);
    EXPECT_EQ(call("GET", check).status, 405);
}

TEST_F(PickerHandlersTest, PartySearchAndDuplicateChecks)
{
    const Reply person = call("POST", "/party/persons",
                              {{"first_name", "Grace"}, {"last_name", "Wanjiru"},
                               {"contact_points", Json::array({Json{{"kind", "email"}, {"value", "grace@example.com"}},
                                                               Json{{"kind", "phone_mobile"}, {"value", "+254712345678"}}})}});
    ASSERT_EQ(person.status, 201);
    EXPECT_EQ(person.body["data"]["party_id"], person.body["data"]["id"]);
    EXPECT_EQ(person.body["data"]["full_name"], "Grace Wanjiru");
    call("POST", "/party/persons", {{"first_name", "Otieno"}, {"last_name", "Ouma"}});
    const Reply org = call("POST", "/party/organizations", {{"legal_name", "Mavuno Ltd"}, {"email_primary", "info@mavuno.co"}});
    ASSERT_EQ(org.status, 201);

    const Reply found = call("GET", "/party/persons?q=wanj&limit=10");
    ASSERT_EQ(found.body["data"].size(), 1u) << found.body.dump();
    EXPECT_EQ(found.body["data"][0]["first_name"], "Grace");

    struct Case {
        const char *path;
        Json body;
        bool exists;
        const char *name;
    } cases[] = {
        {"/party/persons/duplicate-check", {{"email", " GRACE@example.com "}}, true, "Grace Wanjiru"},
        {"/party/persons/duplicate-check", {{"phone", "+254712345678"}}, true, "Grace Wanjiru"},
        {"/party/persons/duplicate-check", {{"email", "other@example.com"}}, false, ""},
        {"/party/organizations/duplicate-check", {{"email", "info@mavuno.co"}}, true, "Mavuno Ltd"},
        {"/party/organizations/duplicate-check", {{"registration_number", "C.123"}}, false, ""},
    };
    for (const Case &c : cases) {
        const Reply answer = call("POST", c.path, c.body);
        ASSERT_EQ(answer.status, 200) << c.body.dump();
        EXPECT_EQ(answer.body["exists"], c.exists) << c.body.dump();
        if (c.exists) {
            EXPECT_EQ(answer.body["display_name"], c.name);
        }
    }
    EXPECT_EQ(call("POST", "/party/persons/duplicate-check", {{"email", "grace@example.com"}}).body["party_id"],
              person.body["data"]["id"]);
}

// The quick-create sheet sends the new person's first contact points, roles and identifications
// inside the create body; the person's detail reads each from its own sub-record list.
TEST_F(PickerHandlersTest, TheNestedListsOfACreatedPersonBecomeItsSubRecords)
{
    const Reply created = call("POST", "/party/persons",
                               {{"first_name", "Amina"},
                                {"last_name", "Hassan"},
                                {"contact_points", Json::array({Json{{"kind", "email"}, {"value", "amina@example.com"}, {"is_primary", true}}})},
                                {"roles", Json::array({Json{{"kind", "auth_user"}, {"role_ref_id", "u1"}}})},
                                {"identifications", Json::array({Json{{"kind", "national_id"}, {"value", "12345678"}, {"is_primary", true}}})}});
    ASSERT_EQ(created.status, 201) << created.body.dump();
    const std::string id = created.body["data"]["party_id"].get<std::string>();
    const Reply detail = call("GET", QString::fromStdString("/party/persons/" + id));
    ASSERT_EQ(detail.status, 200);
    const Json &data = detail.body["data"];
    const struct {
        const char *list;
        const char *key;
        const char *value;
    } cases[] = {
        {"contact_points", "value", "amina@example.com"},
        {"roles", "role_ref_id", "u1"},
        {"identifications", "value", "12345678"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(data["person"].contains(c.list)) << c.list;
        ASSERT_EQ(data[c.list].size(), 1u) << c.list << data.dump();
        EXPECT_EQ(data[c.list][0][c.key], c.value) << c.list;
        EXPECT_EQ(data[c.list][0]["party_id"], id) << c.list;
        EXPECT_TRUE(data[c.list][0].contains("id")) << c.list;
    }
    // An identification is then changed like any other: by its own id under the party.
    const std::string identification = data["identifications"][0]["id"].get<std::string>();
    EXPECT_EQ(call("DELETE", QString::fromStdString("/party/parties/" + id + "/identifications/" + identification)).status, 200);
}

TEST_F(PickerHandlersTest, CountryLookupAnswersSignedInAndPublic)
{
    for (const auto &[path, signedIn] : {std::pair{"/lookups/countries", true}, std::pair{"/public/lookups/countries", false}}) {
        const Reply answer = call("GET", path, nullptr, signedIn);
        ASSERT_EQ(answer.status, 200) << path;
        bool kenya = false;
        for (const Json &row : answer.body["data"])
            kenya |= row["code"] == "KE" && row["name"] == "Kenya";
        EXPECT_TRUE(kenya) << path;
    }
}

} // namespace sandbox_picker_tests
