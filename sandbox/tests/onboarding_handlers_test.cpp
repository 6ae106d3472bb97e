#include "sandbox/src/sandbox_server.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_onboarding_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;

struct Reply {
    int status = 0;
    Json body;
};

QCoro::Task<Reply> send(QNetworkAccessManager &nam, QByteArray method, QUrl url, QByteArray body, QByteArray token)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token);
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    co_await reply;
    const QByteArray bytes = reply->readAll();
    Reply answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false)};
    reply->deleteLater();
    co_return answer;
}

// A hosted sandbox and one registered onboarding account.
class OnboardingHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SandboxOptions options;
        options.deploymentMode = QStringLiteral("saas");
        server = std::make_unique<SandboxServer>(options);
        ASSERT_NE(server->listen(QHostAddress::LocalHost, 0), 0);
    }

    Reply call(const QByteArray &method, const QString &path, const Json &body = nullptr, const std::string &token = {})
    {
        const QByteArray bytes = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        return vando::test::runTask(
            send(nam, method, QUrl(server->apiBase() + path), bytes, QByteArray::fromStdString(token)));
    }

    static Json registration(const std::string &email = "owner@acme.example")
    {
        return Json{{"name", "Amina Otieno"}, {"company", "Acme Trading"}, {"email", email},
                    {"password", "Secret#2024"}, {"confirm_password", "Secret#2024"}, {"phone", "+254711000000"},
                    {"agree_terms", true}};
    }

    std::string registerOwner(const std::string &email = "owner@acme.example")
    {
        const Reply r = call("POST", "/tenant/auth/register", registration(email));
        EXPECT_EQ(r.status, 201) << r.body.dump();
        return r.body["data"].value("token", "");
    }

    static Json provisioning(const std::string &slug, const std::string &username)
    {
        return Json{{"deploymentMode", "saas"},
                    {"saasProvisioning",
                     {{"organisation", "Acme Trading"}, {"tenantCode", "VANDO-ACMET-AB12"}, {"tenantSlug", slug},
                      {"country", "KE"}, {"timezone", "Africa/Nairobi"}, {"currency", "KES"},
                      {"adminEmail", "owner@acme.example"}, {"adminUsername", username},
                      {"adminPasswordMode", "set"}, {"adminPassword", "Admin#Pass1"},
                      {"managedServices", Json::array()}}}};
    }

    QNetworkAccessManager nam;
    std::unique_ptr<SandboxServer> server;
};

TEST_F(OnboardingHandlersTest, ReportsTheHostedModeAndServesThePublicLookups)
{
    EXPECT_EQ(call("GET", "/auth/settings/preferences").body["data"]["deployment_mode"], "saas");
    for (const char *path : {"/public/lookups/countries", "/public/lookups/currencies", "/public/lookups/timezones"}) {
        const Reply r = call("GET", path);
        EXPECT_EQ(r.status, 200) << path;
        EXPECT_TRUE(r.body["data"].is_array() && !r.body["data"].empty()) << path;
    }
}

TEST_F(OnboardingHandlersTest, RegistrationRefusesBadFormsAndExistingAccounts)
{
    struct Case {
        const char *key;
        Json value;
        int status;
    };
    const Case cases[] = {
        {"email", "owner@acme", 422},           {"password", "short", 422},
        {"confirm_password", "Other#2024", 422}, {"company", "  ", 422},
        {"agree_terms", false, 422},
    };
    for (const Case &c : cases) {
        Json body = registration();
        body[c.key] = c.value;
        EXPECT_EQ(call("POST", "/tenant/auth/register", body).status, c.status) << c.key;
    }
    const std::string token = registerOwner();
    EXPECT_FALSE(token.empty());
    const Reply again = call("POST", "/tenant/auth/register", registration("OWNER@acme.example"));
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.body["code"], "account_exists");

    // The session opens the onboarding endpoints; none and a signed-in user's kind do not.
    EXPECT_EQ(call("GET", "/tenant/services/catalog", nullptr, token).body["data"]["services"],
              Json::array({"email", "sms", "payments"}));
    EXPECT_EQ(call("GET", "/tenant/services/catalog").status, 401);
    EXPECT_EQ(call("GET", "/tenant/services/catalog", nullptr, "not-a-token").status, 401);

    const Reply login = call("POST", "/tenant/auth/login", {{"email", "owner@acme.example"}, {"password", "Secret#2024"}});
    EXPECT_EQ(login.status, 200);
    EXPECT_FALSE(login.body["data"].value("token", "").empty());
    EXPECT_EQ(call("POST", "/tenant/auth/login", {{"email", "owner@acme.example"}, {"password", "Secret#2024 "}}).status, 401);
    const Reply renewed = call("POST", "/tenant/auth/refresh", {{"refresh_token", login.body["data"]["refresh_token"]}});
    EXPECT_EQ(renewed.status, 200);
    EXPECT_FALSE(renewed.body.value("token", "").empty());
}

TEST_F(OnboardingHandlersTest, AMultiFactorAccountSignsInWithItsCode)
{
    registerOwner("boss+mfa@acme.example");
    const Reply first = call("POST", "/tenant/auth/login", {{"email", "boss+mfa@acme.example"}, {"password", "Secret#2024"}});
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body["data"]["requires_mfa"], true);
    const std::string pending = first.body["data"].value("pending_token", "");
    EXPECT_EQ(call("POST", "/tenant/auth/verify-mfa", {{"pending_token", pending}, {"otp", "111111"}}).status, 401);
    const Reply verified = call("POST", "/tenant/auth/verify-mfa", {{"pending_token", pending}, {"otp", "246810"}});
    EXPECT_EQ(verified.status, 200);
    EXPECT_FALSE(verified.body["data"].value("token", "").empty());
}

TEST_F(OnboardingHandlersTest, ProvisioningAdvancesOverPollsAndTheAdministratorSignsIn)
{
    const std::string token = registerOwner();
    EXPECT_EQ(call("GET", "/tenant/workspaces", nullptr, token).body["data"]["workspaces"], Json::array());
    const Reply created = call("POST", "/tenant/workspaces", Json::object(), token);
    ASSERT_EQ(created.status, 201);
    const std::string id = created.body["data"].value("id", "");
    const QString path = "/tenant/workspaces/" + QString::fromStdString(id);
    EXPECT_EQ(call("POST", "/tenant/workspaces", Json::object(), token).body["data"]["id"], id) << "one per account";

    const Json config = provisioning("acme-hq", "amina")["saasProvisioning"];
    EXPECT_EQ(call("PUT", path + "/saas-config", config, token).status, 200);
    EXPECT_EQ(call("GET", path + "/saas-config", nullptr, token).body["data"]["config"]["tenantSlug"], "acme-hq");

    // A URL name in use fails at once with a reason.
    const Reply taken = call("POST", path + "/deployment-mode", provisioning("acme-trading", "amina"), token);
    EXPECT_EQ(taken.body["erpProvisionStatus"], "failed") << taken.body.dump();
    EXPECT_NE(taken.body.value("erpProvisionError", ""), "");

    const Reply queued = call("POST", path + "/deployment-mode", provisioning("acme-hq", "amina"), token);
    EXPECT_EQ(queued.body["erpProvisionStatus"], "queued");
    EXPECT_EQ(call("GET", path, nullptr, token).body["data"]["erp_provision_status"], "provisioning");
    const Reply done = call("POST", path + "/deployment-mode", provisioning("acme-hq", "amina"), token);
    EXPECT_EQ(done.status, 200);
    EXPECT_EQ(done.body["erpProvisionStatus"], "provisioned");
    const Json listed = call("GET", "/tenant/workspaces", nullptr, token).body["data"]["workspaces"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0]["erp_provisioned_at"].is_string());
    EXPECT_EQ(call("PUT", path + "/saas-config", config, token).status, 409);

    EXPECT_EQ(call("POST", "/auth/user/login", {{"username", "amina"}, {"password", "Admin#Pass1"}}).status, 200);

    // Another account sees none of it.
    const std::string other = registerOwner("other@acme.example");
    EXPECT_EQ(call("GET", path, nullptr, other).status, 404);
}

TEST_F(OnboardingHandlersTest, SettlementAccountNeedsACountryBankAndNumber)
{
    const std::string token = registerOwner();
    EXPECT_EQ(call("GET", "/tenant/services/paystack/subaccount", nullptr, token).status, 404);
    const Json countries = call("GET", "/tenant/services/paystack/countries", nullptr, token).body["data"];
    ASSERT_FALSE(countries.empty());
    EXPECT_EQ(countries[0]["iso_code"], "KE");
    const Json banks = call("GET", "/tenant/services/paystack/banks?country=South%20Africa", nullptr, token).body["data"];
    EXPECT_EQ(banks.size(), 2u);
    EXPECT_EQ(call("GET", "/tenant/services/paystack/banks?country=Atlantis", nullptr, token).body["data"], Json::array());

    struct Case {
        const char *country;
        const char *bank;
        const char *number;
        int status;
    };
    const Case cases[] = {
        {"Atlantis", "01", "1234567890", 422},
        {"Kenya", "044", "1234567890", 422},
        {"Kenya", "01", "12ab", 422},
        {"kenya", "MPESA", " 0712345678 ", 201},
    };
    for (const Case &c : cases) {
        const Reply r = call("POST", "/tenant/services/paystack/subaccount",
                             {{"country", c.country}, {"settlement_bank", c.bank}, {"account_number", c.number}}, token);
        EXPECT_EQ(r.status, c.status) << c.country << " " << c.bank << " " << c.number;
    }
    const Json account = call("GET", "/tenant/services/paystack/subaccount", nullptr, token).body["data"];
    EXPECT_EQ(account["status"], "active");
    EXPECT_EQ(account["settlement_country"], "Kenya");
    EXPECT_EQ(account["currency"], "KES");
}

TEST_F(OnboardingHandlersTest, ServerSetupRunsOnceWithAValidForm)
{
    const Json good{{"tenant_name", "Mlima Farms"}, {"tenant_slug", "mlima-farms"}, {"country", "KE"},
                    {"currency", "KES"}, {"timezone", "Africa/Nairobi"}, {"admin_username", "mlima.admin"},
                    {"admin_password", " padded pass "}, {"admin_email", ""}, {"admin_first_name", ""},
                    {"admin_last_name", ""}};
    struct Case {
        const char *key;
        const char *value;
    };
    for (const Case &c : {Case{"tenant_name", " "}, Case{"tenant_slug", ""}, Case{"tenant_slug", "bad slug"},
                          Case{"admin_username", ""}, Case{"admin_password", "1234567"}}) {
        Json body = good;
        body[c.key] = c.value;
        EXPECT_EQ(call("POST", "/setup", body).status, 422) << c.key << "=" << c.value;
    }
    const Reply done = call("POST", "/setup", good);
    EXPECT_EQ(done.status, 201);
    EXPECT_FALSE(done.body["data"].value("message", "").empty());
    EXPECT_EQ(call("POST", "/setup", good).status, 403);
    // The password is kept exactly as sent, blanks included.
    EXPECT_EQ(call("POST", "/auth/user/login", {{"username", "mlima.admin"}, {"password", " padded pass "}}).status, 200);
    EXPECT_EQ(call("POST", "/auth/user/login", {{"username", "mlima.admin"}, {"password", "padded pass"}}).status, 401);
}

} // namespace sandbox_onboarding_tests
