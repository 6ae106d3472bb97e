#include "public_session_client.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/env/app_env.h"
#include "vando_core/src/server/server_config.h"

namespace vando {

PublicSessionClient &PublicSessionClient::instance()
{
    static PublicSessionClient client;
    return client;
}

void PublicSessionClient::resetForTests()
{
    m_token.reset();
    m_expiry.reset();
    m_pending = {};
    m_mintLimit = std::chrono::seconds(30);
    m_clock = nullptr;
}

QDateTime PublicSessionClient::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

bool PublicSessionClient::isFresh() const
{
    return m_token && m_expiry && now().addSecs(10) < *m_expiry;
}

void PublicSessionClient::invalidate()
{
    m_token.reset();
    m_expiry.reset();
}

QCoro::Task<std::optional<QString>> PublicSessionClient::ensureToken()
{
    if (isFresh())
        co_return m_token;
    if (!m_pending.isValid() || m_pending.isDone())
        m_pending = SharedTask<std::optional<QString>>::start(mintWithinLimit());
    const SharedTask<std::optional<QString>> pending = m_pending;
    co_return co_await pending;
}

QCoro::Task<std::optional<QString>> PublicSessionClient::mintWithinLimit()
{
    try {
        QCoro::Task<std::optional<QString>> minting = mint();
        std::optional<std::optional<QString>> minted = co_await withTimeout(std::move(minting), m_mintLimit);
        co_return minted ? *minted : std::nullopt;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> PublicSessionClient::mint()
{
    const AppEnv &env = AppEnv::instance();
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(ServerConfig::instance().apiBaseUrl() + QStringLiteral("/public/session"));
    request.headers = appHeaders();
    Json body = Json::object();
    body["app_id"] = env.appId;
    request.body = json::dump(body);
    request.hasBody = true;
    const RawResponse answer = co_await ApiClient::instance().transport().send(std::move(request));
    if (!answer.isSuccess())
        co_return std::nullopt;
    const std::optional<Json> decoded = json::parse(QByteArrayView(answer.body));
    if (!decoded || !decoded->is_object())
        co_return std::nullopt;
    const std::optional<QString> token = json::optText(*decoded, "session_token");
    if (!token || token->isEmpty())
        co_return std::nullopt;

    QDateTime expiry;
    if (const std::optional<QString> expiresAt = json::optText(*decoded, "expires_at")) {
        expiry = QDateTime::fromString(*expiresAt, Qt::ISODateWithMs);
        if (!expiry.isValid())
            expiry = QDateTime::fromString(QString(*expiresAt).replace(QLatin1Char(' '), QLatin1Char('T')),
                                           Qt::ISODateWithMs);
    }
    if (!expiry.isValid())
        expiry = now().addSecs(300);
    m_token = token;
    m_expiry = expiry;
    co_return token;
}

bool PublicSessionClient::isVerificationRequired(const RawResponse &answer)
{
    if (answer.statusCode != 400 && answer.statusCode != 403)
        return false;
    const std::optional<Json> body = json::parse(QByteArrayView(answer.body));
    if (!body || !body->is_object())
        return false;
    return json::text(*body, "message").toLower().contains(QLatin1String("verification"));
}

} // namespace vando
