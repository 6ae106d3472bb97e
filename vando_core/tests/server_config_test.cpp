#include "core_fixture.h"

#include "vando_core/src/services/last_route_store.h"
#include "vando_core/src/storage/prefs_store.h"

#include <QDir>
#include <QFile>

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

// The preferences file replaced by a folder: every write back fails, as on a read-only or full
// disk. Restored when the case ends.
class UnwritablePreferences {
public:
    UnwritablePreferences() : m_path(QSettings().fileName())
    {
        QSettings().sync();
        QFile::remove(m_path);
        QDir().mkpath(m_path);
    }
    ~UnwritablePreferences() { QDir(m_path).removeRecursively(); }

private:
    QString m_path;
};

TEST_F(ServerConfigTest, AFailedPreferenceWriteIsReportedNeverTakenAsSaved)
{
    initializeWith("https://hosted.example.com/");
    ServerConfig &config = ServerConfig::instance();
    runTask(config.setGatewayUrl("https://erp.example.com"));
    bool routeFailureReported = false;
    LastRouteStore::setWriteFailureReporter([&] { routeFailureReported = true; });
    {
        UnwritablePreferences broken;
        EXPECT_THROW(runTask(PrefsStore::instance().setString("some_key", "v")), PrefsWriteError);
        EXPECT_THROW(runTask(PrefsStore::instance().remove("some_key")), PrefsWriteError);
        EXPECT_FALSE(PrefsStore::instance().setStringNow("some_key", "v"));

        // The gateway: the caller hears of it and the gateway in force stays the stored one.
        EXPECT_THROW(runTask(config.setGatewayUrl("https://other.example.com")), PrefsWriteError);
        EXPECT_EQ(config.gatewayBaseUrl(), QStringLiteral("https://erp.example.com"));
        EXPECT_THROW(runTask(config.clear()), PrefsWriteError);
        EXPECT_EQ(config.gatewayBaseUrl(), QStringLiteral("https://erp.example.com"));

        // The remembered route: the run follows it, the failure reaches the reporter.
        runTask(LastRouteStore::remember(QUrl("/crm/leads")));
        EXPECT_EQ(LastRouteStore::lastRoute(), QStringLiteral("/crm/leads"));
        EXPECT_TRUE(routeFailureReported);
    }
    LastRouteStore::setWriteFailureReporter(nullptr);
    routeFailureReported = false;
    runTask(config.setGatewayUrl("https://other.example.com"));
    EXPECT_EQ(PrefsStore::instance().getStringNow("erp_server_url"), QStringLiteral("https://other.example.com"));
}

} // namespace coretest
} // namespace vando
