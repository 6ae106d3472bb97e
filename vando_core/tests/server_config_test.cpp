#include "core_fixture.h"

#include "vando_core/src/errors/state_error.h"
#include "vando_core/src/storage/prefs_store.h"

namespace vando {
namespace coretest {

using test::runTask;

TEST(ServerConfig, GatewayUrlValidation)
{
    const QString credentials = "Enter a valid Gateway URL without credentials, query, or fragment.";
    const QString https = "Gateway URLs must use HTTPS. HTTP is allowed only for localhost development.";
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"https://erp.example.com", std::nullopt},
        {"  https://erp.example.com/base/  ", std::nullopt},
        {"http://localhost:8080", std::nullopt},
        {"http://127.0.0.1:8765", std::nullopt},
        {"http://127.10.200.3", std::nullopt},
        {"http://[::1]", std::nullopt},
        {"http://[::1]:9000/x", std::nullopt},
        {"http://192.168.1.10", https},
        {"http://erp.example.com", https},
        {"http://127.0.0.1.example.com", https},
        {"ftp://localhost", https},
        {"ws://127.0.0.1", https},
        {"https://user:pw@erp.example.com", credentials},
        {"https://erp.example.com?", credentials},
        {"https://erp.example.com/?a=1", credentials},
        {"https://erp.example.com#", credentials},
        {"erp.example.com", credentials},
        {"", credentials},
        {"https://", credentials},
    };
    for (const auto &[url, expected] : cases)
        EXPECT_EQ(ServerConfig::gatewayUrlError(QString::fromUtf8(url)), expected) << url;
}

class ServerConfigTest : public test::CoreTest {};

TEST_F(ServerConfigTest, StoredUrlAndApiBase)
{
    initializeWith("https://hosted.example.com/");
    ServerConfig &config = ServerConfig::instance();
    EXPECT_EQ(config.apiBaseUrl(), QStringLiteral("https://hosted.example.com/api/v1"));

    runTask(config.setGatewayUrl("https://erp.example.com/tenant//"));
    EXPECT_EQ(PrefsStore::instance().getStringNow("erp_server_url"), QStringLiteral("https://erp.example.com/tenant"));
    EXPECT_EQ(config.apiBaseUrl(), QStringLiteral("https://erp.example.com/tenant/api/v1"));

    EXPECT_THROW(runTask(config.setGatewayUrl("http://10.0.0.2")), FormatError);
    EXPECT_EQ(config.gatewayBaseUrl(), QStringLiteral("https://erp.example.com/tenant"));

    runTask(config.clear());
    EXPECT_EQ(config.gatewayBaseUrl(), QStringLiteral("https://hosted.example.com/"));
    EXPECT_FALSE(PrefsStore::instance().getStringNow("erp_server_url"));
}

TEST_F(ServerConfigTest, InvalidStoredUrlIsDroppedAtStart)
{
    PrefsStore::instance().setStringNow("erp_server_url", "http://10.0.0.2");
    initializeWith("https://hosted.example.com");
    EXPECT_EQ(ServerConfig::instance().gatewayBaseUrl(), QStringLiteral("https://hosted.example.com"));
    EXPECT_FALSE(PrefsStore::instance().getStringNow("erp_server_url"));
}

TEST_F(ServerConfigTest, MissingEnvironmentAndNamedGateway)
{
    EXPECT_THROW(ServerConfig::instance().apiBaseUrl(), StateError);
    EXPECT_THROW(AppEnv::instance(), StateError);

    AppEnv env = AppEnv::business();
    env.defaultGatewayUrl = "https://hosted.example.com";
    env.defaultGatewayName = "  Vando Cloud ";
    runTask(VandoCore::initialize(env));
    EXPECT_EQ(AppConstants::serverLabel(), QStringLiteral("Vando Cloud"));
    runTask(AppConstants::setServerUrl("https://onprem.example.com"));
    EXPECT_EQ(AppConstants::serverLabel(), QStringLiteral("https://onprem.example.com"));
    EXPECT_FALSE(AppConstants::isSaasDeployment());
}

TEST_F(ServerConfigTest, DefaultGatewayOverrideMustBeValid)
{
    qputenv("VANDO_DEFAULT_GATEWAY", "http://127.0.0.1:8765");
    EXPECT_EQ(AppEnv::buildDefaultGatewayUrl(), QStringLiteral("http://127.0.0.1:8765"));
    qputenv("VANDO_DEFAULT_GATEWAY", "http://evil.example.com");
    EXPECT_TRUE(AppEnv::buildDefaultGatewayUrl().startsWith("https://"));
    qunsetenv("VANDO_DEFAULT_GATEWAY");
}

} // namespace coretest
} // namespace vando
