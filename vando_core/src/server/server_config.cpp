#include "server_config.h"

#include "vando_core/src/env/app_env.h"
#include "vando_core/src/errors/state_error.h"
#include "vando_core/src/storage/prefs_store.h"

#include <QRegularExpression>
#include <QUrl>

namespace vando {

namespace {
const char kCredentialsText[] = "Enter a valid Gateway URL without credentials, query, or fragment.";
const char kHttpsText[] = "Gateway URLs must use HTTPS. HTTP is allowed only for localhost development.";

bool isLoopbackHost(QString host)
{
    host = host.toLower();
    if (host.startsWith(QLatin1Char('[')))
        host.remove(0, 1);
    if (host.endsWith(QLatin1Char(']')))
        host.chop(1);
    static const QRegularExpression ipv4Loopback(QStringLiteral("^127(?:\\.\\d{1,3}){3}$"));
    return host == QLatin1String("localhost") || host == QLatin1String("::1")
           || ipv4Loopback.match(host).hasMatch();
}
} // namespace

ServerConfig &ServerConfig::instance()
{
    static ServerConfig config;
    return config;
}

void ServerConfig::resetForTests()
{
    m_storedUrl.reset();
    m_loaded = false;
}

QString ServerConfig::withoutTrailingSlash(const QString &url)
{
    QString out = url;
    while (out.endsWith(QLatin1Char('/')))
        out.chop(1);
    return out;
}

std::optional<QString> ServerConfig::gatewayUrlError(const QString &input)
{
    const QString text = input.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return QString::fromLatin1(kCredentialsText);
    // "?" or "#" alone already make a query or a fragment part.
    if (url.hasQuery() || url.hasFragment() || text.contains(QLatin1Char('?'))
        || text.contains(QLatin1Char('#')))
        return QString::fromLatin1(kCredentialsText);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return std::nullopt;
    if (scheme == QLatin1String("http") && isLoopbackHost(url.host()))
        return std::nullopt;
    return QString::fromLatin1(kHttpsText);
}

QCoro::Task<> ServerConfig::load()
{
    if (m_loaded)
        co_return;
    m_loaded = true;
    const std::optional<QString> stored = co_await PrefsStore::instance().getString(kPreferenceKey);
    if (stored && gatewayUrlError(*stored)) {
        co_await PrefsStore::instance().remove(kPreferenceKey);
        m_storedUrl.reset();
        co_return;
    }
    m_storedUrl = stored;
}

QString ServerConfig::gatewayBaseUrl() const
{
    if (m_storedUrl && !m_storedUrl->isEmpty())
        return *m_storedUrl;
    return AppEnv::instance().defaultGatewayUrl;
}

QString ServerConfig::apiBaseUrl() const
{
    const QString base = gatewayBaseUrl();
    if (const auto error = gatewayUrlError(base))
        throw StateError(*error);
    return withoutTrailingSlash(base.trimmed()) + QStringLiteral("/api/v1");
}

QCoro::Task<> ServerConfig::setGatewayUrl(QString url)
{
    (void)AppEnv::instance();
    const QString value = withoutTrailingSlash(url.trimmed());
    if (const auto error = gatewayUrlError(value))
        throw FormatError(*error);
    // Stored first: a write that fails (PrefsWriteError reaches the caller) changes nothing.
    co_await PrefsStore::instance().setString(kPreferenceKey, value);
    m_storedUrl = value;
}

QCoro::Task<> ServerConfig::clear()
{
    (void)AppEnv::instance();
    co_await PrefsStore::instance().remove(kPreferenceKey);
    m_storedUrl.reset();
}

bool ServerConfig::isConfigured() const
{
    return !gatewayUrlError(gatewayBaseUrl());
}

std::optional<QString> ServerConfig::defaultGatewayName() const
{
    const AppEnv &env = AppEnv::instance();
    const QString name = env.defaultGatewayName.trimmed();
    if (name.isEmpty() || gatewayUrlError(env.defaultGatewayUrl))
        return std::nullopt;
    return name;
}

bool ServerConfig::isOnNamedGateway() const
{
    return defaultGatewayName().has_value()
           && withoutTrailingSlash(gatewayBaseUrl())
                  == withoutTrailingSlash(AppEnv::instance().defaultGatewayUrl);
}

QString ServerConfig::gatewayLabel() const
{
    if (isOnNamedGateway())
        return *defaultGatewayName();
    return gatewayBaseUrl();
}

bool AppConstants::isServerConfigured()
{
    return ServerConfig::instance().isConfigured();
}

bool AppConstants::isServerLocked()
{
    return AppEnv::instance().serverLocked;
}

QString AppConstants::serverLabel()
{
    return ServerConfig::instance().gatewayLabel();
}

std::optional<QString> AppConstants::defaultServerName()
{
    return ServerConfig::instance().defaultGatewayName();
}

QCoro::Task<> AppConstants::setServerUrl(QString url)
{
    co_await ServerConfig::instance().setGatewayUrl(url);
}

QCoro::Task<> AppConstants::clearServerUrl()
{
    co_await ServerConfig::instance().clear();
}

QString AppConstants::apiBase()
{
    return ServerConfig::instance().apiBaseUrl();
}

bool AppConstants::isSaasDeployment()
{
    return kDeploymentMode.trimmed().toLower() == QLatin1String("saas");
}

} // namespace vando
