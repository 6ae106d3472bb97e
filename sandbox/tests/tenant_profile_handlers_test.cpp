#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_tenant_profile_tests {

using Json = nlohmann::ordered_json;
using ProfileReply = vando::sandbox::SandboxCallReply;

class TenantProfileHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    QStringList codes(const QString &path, const char *key)
    {
        QStringList out;
        const ProfileReply reply = call("GET", path);
        for (const Json &row : reply.body["data"])
            out << QString::fromStdString(row[key].get<std::string>());
        return out;
    }

    ProfileReply publicGet(const QString &url)
    {
        return vando::test::runTask(vando::sandbox::sendSandboxRequest(m_nam, "GET", QUrl(url), {}, {}));
    }
};

TEST_F(TenantProfileHandlersTest, TheSettingsListsOfferWhatTheWorkspacesUse)
{
    EXPECT_TRUE(codes("/lookups/currencies", "code").contains("KES"));
    EXPECT_TRUE(codes("/lookups/currencies", "code").contains("TZS"));
    EXPECT_TRUE(codes("/lookups/timezones", "name").contains("Africa/Nairobi"));
    EXPECT_TRUE(codes("/lookups/timezones", "name").contains("Africa/Dar_es_Salaam"));
    EXPECT_EQ(codes("/lookups/languages", "code"), (QStringList{"en", "fr", "sw"}));
    const ProfileReply zones = call("GET", "/lookups/timezones");
    for (const Json &zone : zones.body["data"])
        EXPECT_TRUE(QString::fromStdString(zone["utc_offset"].get<std::string>()).contains(QRegularExpression("^[+-]\\d\\d:\\d\\d$")));
}

TEST_F(TenantProfileHandlersTest, ASaveChangesTheProfileAndRefusesUnknownChoices)
{
    const ProfileReply saved = call("PUT", "/auth/tenant-profile",
                                    {{"name", " Acme Trading (EA) Ltd "}, {"currency", "TZS"}, {"timezone", "Africa/Dar_es_Salaam"},
                                     {"language", "sw"}, {"city", "Arusha"}, {"date_format", "YYYY-MM-DD"}, {"show_seconds", true},
                                     {"slug", "taken-over"}});
    ASSERT_EQ(saved.status, 200) << saved.body.dump();
    const Json profile = call("GET", "/auth/tenant-profile").body;
    EXPECT_EQ(profile["name"], "Acme Trading (EA) Ltd");
    EXPECT_EQ(profile["currency"], "TZS");
    EXPECT_EQ(profile["timezone"], "Africa/Dar_es_Salaam");
    EXPECT_EQ(profile["language"], "sw");
    EXPECT_EQ(profile["city"], "Arusha");
    EXPECT_EQ(profile["date_format"], "YYYY-MM-DD");
    EXPECT_EQ(profile["show_seconds"], true);
    EXPECT_EQ(profile["slug"], "acme-trading") << "the address of a workspace is not a setting";
    EXPECT_EQ(profile["country"], "KE") << "what a save leaves out stays";

    struct Refused {
        Json body;
        int status;
    };
    const Refused refused[] = {{{{"currency", "XYZ"}}, 422}, {{{"timezone", "Mars/Olympus"}}, 422},
                               {{{"language", "de"}}, 422},  {{{"name", "   "}}, 422},
                               {Json::array(), 400}};
    for (const Refused &r : refused)
        EXPECT_EQ(call("PUT", "/auth/tenant-profile", r.body).status, r.status) << r.body.dump();
    EXPECT_EQ(call("GET", "/auth/tenant-profile").body["currency"], "TZS") << "a refused save changes nothing";
    // An empty choice keeps the setting.
    EXPECT_EQ(call("PUT", "/auth/tenant-profile", {{"currency", ""}}).status, 200);
    EXPECT_EQ(call("GET", "/auth/tenant-profile").body["currency"], "TZS");
}

TEST_F(TenantProfileHandlersTest, ALogoIsServedFromItsOwnAddressUntilRemoved)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(24, '\x01');
    const ProfileReply saved = call("PUT", "/auth/tenant-profile/logo", {{"base64", png.toBase64().toStdString()}});
    ASSERT_EQ(saved.status, 200) << saved.body.dump();
    const QString url = QString::fromStdString(saved.body["data"]["logo_url"].get<std::string>());
    EXPECT_TRUE(url.startsWith(m_server->origin())) << url.toStdString();
    EXPECT_EQ(call("GET", "/auth/tenant-profile").body["logo_url"], url.toStdString());
    const ProfileReply file = publicGet(url);
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.bytes, png);
    EXPECT_EQ(file.contentType, "image/png");

    for (const QByteArray &bad : {QByteArray("not a picture"), QByteArray()})
        EXPECT_EQ(call("PUT", "/auth/tenant-profile/logo", {{"base64", bad.toBase64().toStdString()}}).status, 422);
    EXPECT_EQ(call("PUT", "/auth/tenant-profile/logo", {{"base64", "@@@"}}).status, 422);

    EXPECT_EQ(call("DELETE", "/auth/tenant-profile/logo").body["data"]["logo_url"], "");
    EXPECT_EQ(call("GET", "/auth/tenant-profile").body["logo_url"], "");
    EXPECT_EQ(publicGet(url).status, 404);
}

TEST_F(TenantProfileHandlersTest, FunctionalCurrencyFollowsTheProfileUntilSaved)
{
    const ProfileReply fx = call("GET", "/accounting/fx/settings");
    ASSERT_EQ(fx.status, 200);
    EXPECT_EQ(fx.body["data"]["functional_currency"], "KES");
    EXPECT_EQ(call("PUT", "/accounting/fx/settings", {{"functional_currency", "us"}}).status, 422);
    const ProfileReply saved = call("PUT", "/accounting/fx/settings", {{"functional_currency", "usd"}, {"auto_revaluation", true}});
    ASSERT_EQ(saved.status, 200);
    EXPECT_EQ(call("GET", "/accounting/fx/settings").body["data"]["functional_currency"], "USD");
    EXPECT_EQ(call("GET", "/accounting/fx/settings").body["data"]["reporting_currency"], "KES");
    EXPECT_EQ(call("GET", "/accounting/fx/settings").body["data"]["auto_revaluation"], true);
}

} // namespace sandbox_tenant_profile_tests
