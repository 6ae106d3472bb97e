#include "vando_business/core/services/tenant_onboarding_api.h"

#include "vando_core/src/api/connection_aware_client.h"
#include "vando_core/src/async/shared_task.h"
#include "vando_core/src/env/app_env.h"
#include "vando_core/src/server/server_config.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/storage/kv_store.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_l10n/src/tr3.h"

namespace vando {

namespace onboarding_detail {

std::optional<QString> &password()
{
    static std::optional<QString> value;
    return value;
}

QString localeTag()
{
    if (const LocaleController *controller = AppServices::find<LocaleController>()) {
        const QString tag = controller->tag();
        if (!tag.isEmpty())
            return tag;
    }
    return QStringLiteral("en");
}

HeaderList headers(const QString &token)
{
    const AppEnv &env = AppEnv::instance();
    const QByteArray tag = localeTag().toUtf8();
    HeaderList list = {
        {"Content-Type", "application/json"},
        {"Accept", "application/json"},
        {"X-App-ID", env.appId.toUtf8()},
        {"X-App-Version", env.appVersion.toUtf8()},
        {"X-Locale", tag},
        {"Accept-Language", tag},
    };
    if (!token.isEmpty())
        list.append({"Authorization", "Bearer " + token.toUtf8()});
    return list;
}

QCoro::Task<QString> storedText(const QString &key)
{
    const std::optional<QString> value = co_await KvStore::instance().read(key);
    co_return value.value_or(QString());
}

// The text form of "token", or of "access_token" when "token" is absent.
QString accessTokenOf(const Json &answer)
{
    const Json *token = json::find(answer, "token");
    if (!token || token->is_null())
        token = json::find(answer, "access_token");
    return token ? json::textForm(*token).value_or(QString()) : QString();
}

// Waits for the whole exchange at most `limit`; a late answer counts as a transport failure.
QCoro::Task<RawResponse> exchange(HttpRequest request, std::chrono::milliseconds limit)
{
    request.startLimit = limit;
    QCoro::Task<RawResponse> sending = TenantOnboardingApi::transport().send(std::move(request));
    std::optional<RawResponse> answer = co_await withTimeout(std::move(sending), limit);
    if (!answer)
        throw std::runtime_error("onboarding request timed out");
    co_return std::move(*answer);
}

} // namespace onboarding_detail

ConnectionAwareClient &TenantOnboardingApi::transport()
{
    static ConnectionAwareClient *client = new ConnectionAwareClient;
    return *client;
}

QString TenantOnboardingApi::connectionMessage()
{
    return tr3(QStringLiteral("Unable to connect to the server. Please retry."),
               QStringLiteral("Impossible de se connecter au serveur. Veuillez réessayer."),
               QStringLiteral("Imeshindikana kuunganisha kwenye seva. Tafadhali jaribu tena."));
}

Json TenantOnboardingApi::decode(const QByteArray &body)
{
    if (std::optional<Json> value = json::parse(QByteArrayView(body)))
        return std::move(*value);
    return Json{{"message", QString::fromUtf8(body)}};
}

std::optional<QString> TenantOnboardingApi::registrationPassword()
{
    return onboarding_detail::password();
}

QCoro::Task<std::optional<TenantOnboardingApi>> TenantOnboardingApi::restore()
{
    const QString token = co_await onboarding_detail::storedText(kAccessTokenKey);
    if (token.isEmpty())
        co_return std::nullopt;
    co_return TenantOnboardingApi();
}

QCoro::Task<Json> TenantOnboardingApi::user()
{
    const std::optional<QString> stored = co_await KvStore::instance().read(kUserKey);
    if (!stored)
        co_return Json::object();
    std::optional<Json> decoded = json::parse(*stored);
    if (!decoded || !decoded->is_object())
        co_return Json::object();
    co_return std::move(*decoded);
}

QCoro::Task<> TenantOnboardingApi::saveRegistration(Json registration, QString password, QString companyEmail,
                                                    QString companyPhone)
{
    const QString accessToken = onboarding_detail::accessTokenOf(registration);
    const QString refreshToken = json::text(registration, "refresh_token");
    if (accessToken.isEmpty())
        throw OnboardingError(QStringLiteral("Registration did not return a tenant access token."));

    const Json *registrant = json::find(registration, "user");
    Json details = registrant && registrant->is_object() ? *registrant : Json::object();
    details["companyEmail"] = companyEmail;
    details["companyPhone"] = companyPhone;

    co_await KvStore::instance().write(kAccessTokenKey, accessToken);
    co_await KvStore::instance().write(kRefreshTokenKey, refreshToken);
    const QString detailsText = QString::fromUtf8(json::dump(details));
    co_await KvStore::instance().write(kUserKey, detailsText);
    onboarding_detail::password() = password;
}

QCoro::Task<> TenantOnboardingApi::saveWorkspaceDetails(Json details)
{
    Json merged = co_await user();
    if (details.is_object())
        for (auto it = details.begin(); it != details.end(); ++it)
            merged[it.key()] = it.value();
    const QString mergedText = QString::fromUtf8(json::dump(merged));
    co_await KvStore::instance().write(kUserKey, mergedText);
}

QCoro::Task<> TenantOnboardingApi::clear()
{
    co_await KvStore::instance().remove(kAccessTokenKey);
    co_await KvStore::instance().remove(kRefreshTokenKey);
    co_await KvStore::instance().remove(kUserKey);
    onboarding_detail::password().reset();
}

QCoro::Task<ApiResponse> TenantOnboardingApi::get(QString path) const
{
    co_return co_await send("GET", std::move(path), std::nullopt);
}

QCoro::Task<ApiResponse> TenantOnboardingApi::post(QString path, std::optional<Json> body) const
{
    co_return co_await send("POST", std::move(path), std::move(body));
}

QCoro::Task<ApiResponse> TenantOnboardingApi::put(QString path, std::optional<Json> body) const
{
    co_return co_await send("PUT", std::move(path), std::move(body));
}

QCoro::Task<ApiResponse> TenantOnboardingApi::send(QByteArray method, QString path, std::optional<Json> body) const
{
    if (method != "GET" && method != "PUT")
        method = "POST";
    try {
        for (int attempt = 1;; ++attempt) {
            const QString token = co_await onboarding_detail::storedText(kAccessTokenKey);
            HttpRequest request;
            request.method = method;
            request.headers = onboarding_detail::headers(token);
            request.url = QUrl(ServerConfig::instance().apiBaseUrl() + path);
            if (method != "GET") {
                request.body = body ? json::dump(*body) : QByteArray("{}");
                request.hasBody = true;
            }
            const RawResponse raw = co_await onboarding_detail::exchange(std::move(request), kRequestLimit);
            if (raw.statusCode == 401 && attempt == 1) {
                const bool renewed = co_await renew();
                if (renewed)
                    continue;
            }
            co_return ApiResponse(raw.statusCode, decode(raw.body));
        }
    } catch (...) {
    }
    co_return ApiResponse(0, Json{{"message", connectionMessage()}});
}

QCoro::Task<bool> TenantOnboardingApi::renew()
{
    try {
        const QString refreshToken = co_await onboarding_detail::storedText(kRefreshTokenKey);
        if (refreshToken.isEmpty())
            co_return false;
        HttpRequest request;
        request.method = "POST";
        request.headers = onboarding_detail::headers(QString());
        request.url = QUrl(ServerConfig::instance().apiBaseUrl() + QStringLiteral("/tenant/auth/refresh"));
        request.body = json::dump(Json{{"refresh_token", refreshToken}});
        request.hasBody = true;
        const RawResponse raw = co_await onboarding_detail::exchange(std::move(request), kRenewalLimit);
        if (!raw.isSuccess())
            co_return false;
        const std::optional<Json> answer = json::parse(QByteArrayView(raw.body));
        if (!answer || !answer->is_object())
            co_return false;
        const QString accessToken = onboarding_detail::accessTokenOf(*answer);
        if (accessToken.isEmpty())
            co_return false;
        co_await KvStore::instance().write(kAccessTokenKey, accessToken);
        const QString newRefresh = json::text(*answer, "refresh_token");
        if (!newRefresh.isEmpty())
            co_await KvStore::instance().write(kRefreshTokenKey, newRefresh);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

void TenantOnboardingApi::resetForTests()
{
    onboarding_detail::password().reset();
}

} // namespace vando
