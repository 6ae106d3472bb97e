#include "vando_business/core/services/maps_service.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"

#include <stdexcept>

namespace vando {

namespace maps_detail {

Json geocodeBody(const QString &query)
{
    return Json{{"address", query}, {"language", "en"}};
}

[[noreturn]] void throwGeocodeFailure(int status)
{
    throw std::runtime_error("Maps geocode failed (" + std::to_string(status) + ")");
}

} // namespace maps_detail

MapsService::MapsService(ApiClient &api) : m_api(api) {}

MapsService::MapsService() : m_api(ApiClient::instance()) {}

QCoro::Task<std::optional<Json>> MapsService::usageSummary(int days)
{
    QueryParams query;
    query.append({QString::fromLatin1("days"), QString::number(days)});
    const ApiResponse response = co_await m_api.get(QStringLiteral("/maps-usage/summary"), query);
    if (response.isSuccess() && response.body().is_object())
        co_return response.body();
    co_return std::nullopt;
}

QCoro::Task<QList<Json>> MapsService::listCredentials()
{
    const ApiResponse response = co_await m_api.get(QStringLiteral("/maps-credentials"));
    QList<Json> credentials;
    if (response.isSuccess() && response.body().is_array())
        for (const Json &entry : response.body())
            if (entry.is_object())
                credentials.append(entry);
    co_return credentials;
}

QCoro::Task<std::optional<Json>> MapsService::getAdminConfig()
{
    const ApiResponse response = co_await m_api.get(QStringLiteral("/maps-config"));
    if (response.isSuccess() && response.body().is_object())
        co_return response.body();
    co_return std::nullopt;
}

QCoro::Task<bool> MapsService::updateAdminConfig(Json config)
{
    const ApiResponse response = co_await m_api.put(QStringLiteral("/maps-config"), std::move(config));
    co_return response.isSuccess();
}

QCoro::Task<bool> MapsService::upsertCredentials(Json credentials)
{
    const ApiResponse response = co_await m_api.post(QStringLiteral("/maps-credentials"), std::move(credentials));
    co_return response.isSuccess();
}

// The provider name goes into the path percent-encoded, so that a name holding "/" or ".." cannot
// address another resource; plain provider names are sent as they are.
QCoro::Task<bool> MapsService::deleteCredentials(QString provider)
{
    const QString path = pathWithId(QStringLiteral("/maps-credentials"), provider);
    const ApiResponse response = co_await m_api.del(path);
    co_return response.isSuccess();
}

QCoro::Task<MapsCredentialTestResult> MapsService::testCredentials(QString provider)
{
    const QString path = pathWithId(QStringLiteral("/maps-credentials"), provider) + QStringLiteral("/test");
    Json body = Json::object();
    const ApiResponse response = co_await m_api.post(path, std::move(body));
    if (!response.isSuccess())
        co_return MapsCredentialTestResult{false, std::nullopt, response.message()};
    MapsCredentialTestResult result{true, std::nullopt, std::nullopt};
    if (response.body().is_object())
        result.data = response.body();
    co_return result;
}

QCoro::Task<std::optional<OsmGeocodeResult>> OsmGeocodingService::search(QString address)
{
    const QString query = address.trimmed();
    if (query.isEmpty())
        co_return std::nullopt;
    // Always English, whatever the user's language: the formatted address is stored as it comes.
    const Json body = maps_detail::geocodeBody(query);
    const ApiResponse response = co_await ApiClient::instance().post(QStringLiteral("/maps/geocode"), body);
    if (response.statusCode() != 200)
        maps_detail::throwGeocodeFailure(response.statusCode());
    const Json &payload = response.body();
    const Json *location = json::find(payload, "location");
    if (!location || !location->is_object())
        co_return std::nullopt;
    const Json *lat = json::find(*location, "lat");
    const Json *lng = json::find(*location, "lng");
    if (!lat || !lng || !lat->is_number() || !lng->is_number())
        co_return std::nullopt;
    const Json *formatted = json::find(payload, "formatted_address");
    const std::optional<QString> formattedText = formatted ? json::textForm(*formatted) : std::nullopt;
    co_return OsmGeocodeResult{lat->get<double>(), lng->get<double>(), formattedText.value_or(query)};
}

} // namespace vando
