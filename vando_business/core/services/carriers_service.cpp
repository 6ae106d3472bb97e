#include "vando_business/core/services/carriers_service.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace vando {

namespace carriers_detail {

bool isTrue(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

int priorityOf(const Json &object)
{
    const Json *value = json::find(object, "priority");
    if (!value || !value->is_number())
        return 100;
    if (value->is_number_integer()) {
        const qint64 whole = value->is_number_unsigned() ? qint64(std::min<quint64>(value->get<quint64>(), INT_MAX))
                                                         : value->get<qint64>();
        return int(std::clamp<qint64>(whole, INT_MIN, INT_MAX));
    }
    const double number = value->get<double>();
    return int(std::clamp<double>(std::trunc(number), INT_MIN, INT_MAX));
}

void putCommonFields(Json &body, const CarrierConnectionInput &v)
{
    body["supports_rate"] = v.supportsRate;
    body["supports_label"] = v.supportsLabel;
    body["supports_tracking"] = v.supportsTracking;
    body["supports_pickup"] = v.supportsPickup;
    body["supports_return"] = v.supportsReturn;
    body["supports_intl"] = v.supportsIntl;
    body["supports_cod"] = v.supportsCod;
    body["supported_countries"] = v.supportedCountries;
    body["supported_currencies"] = v.supportedCurrencies;
    body["base_url"] = v.baseUrl;
    body["account_number"] = v.accountNumber;
    body["webhook_secret"] = v.webhookSecret;
    body["is_test"] = v.isTest;
    body["is_active"] = v.isActive;
    body["is_default"] = v.isDefault;
    body["priority"] = v.priority;
    body["notes"] = v.notes;
}

CarrierCredentialField field(const char *key, const char *label, CarrierCredentialType type, bool required,
                             const char *help = "")
{
    return {QString::fromUtf8(key), QString::fromUtf8(label), QString::fromUtf8(help), type, required, Json::array()};
}

} // namespace carriers_detail

CarrierConnection CarrierConnection::fromJson(const Json &json)
{
    using carriers_detail::isTrue;
    CarrierConnection c;
    c.id = json::text(json, "id");
    c.kind = json::text(json, "kind");
    c.name = json::text(json, "name");
    c.description = json::text(json, "description");
    c.supportsRate = isTrue(json, "supports_rate");
    c.supportsLabel = isTrue(json, "supports_label");
    c.supportsTracking = isTrue(json, "supports_tracking");
    c.supportsPickup = isTrue(json, "supports_pickup");
    c.supportsReturn = isTrue(json, "supports_return");
    c.supportsIntl = isTrue(json, "supports_intl");
    c.supportsCod = isTrue(json, "supports_cod");
    c.supportedCountries = json::textList(json::list(json, "supported_countries"));
    c.supportedCurrencies = json::textList(json::list(json, "supported_currencies"));
    c.baseUrl = json::text(json, "base_url");
    c.accountNumber = json::text(json, "account_number");
    c.webhookSecret = json::text(json, "webhook_secret");
    c.isTest = isTrue(json, "is_test");
    c.isActive = isTrue(json, "is_active");
    c.isDefault = isTrue(json, "is_default");
    c.priority = carriers_detail::priorityOf(json);
    c.notes = json::text(json, "notes");
    return c;
}

const QList<QPair<QString, QString>> &carrierKinds()
{
    static const QList<QPair<QString, QString>> kinds = {
        {QStringLiteral("dhl"), QStringLiteral("DHL Express")},
        {QStringLiteral("fedex"), QStringLiteral("FedEx")},
        {QStringLiteral("ups"), QStringLiteral("UPS")},
        {QStringLiteral("sendy"), QStringLiteral("Sendy")},
        {QStringLiteral("posta"), QStringLiteral("Posta Kenya")},
        {QStringLiteral("custom"), QStringLiteral("Custom courier")},
        {QStringLiteral("internal_fleet"), QStringLiteral("In-house fleet")},
    };
    return kinds;
}

QList<CarrierCredentialField> carrierCredentialFields(const QString &kind)
{
    using carriers_detail::field;
    using T = CarrierCredentialType;
    if (kind == u"dhl")
        return {
            field("username", "API username", T::text, true, "DHL Express MyDHL API user (from the developer portal)."),
            field("password", "API password", T::secret, true),
            field("account_number", "Account number", T::text, true,
                  "DHL shipper account number. Also stored on the row itself."),
            field("sandbox", "Use DHL sandbox host", T::boolean, false, "express.api.dhl.com/mydhlapi/test"),
            field("webhook_secret", "Webhook HMAC secret", T::secret, false,
                  "Shared secret DHL signs X-DHL-Signature with. Leave blank for dev-mode."),
        };
    if (kind == u"fedex")
        return {
            field("client_id", "Client ID (API key)", T::text, true),
            field("client_secret", "Client secret", T::secret, true),
            field("account_number", "Account number", T::text, true),
            field("meter_number", "Meter number", T::text, false,
                  "Optional \u2014 required by some FedEx service tiers."),
            field("sandbox", "Use FedEx sandbox host", T::boolean, false, "apis-sandbox.fedex.com"),
            field("webhook_secret", "Webhook HMAC secret", T::secret, false),
        };
    if (kind == u"ups")
        return {
            field("client_id", "Client ID", T::text, true),
            field("client_secret", "Client secret", T::secret, true),
            field("account_number", "Shipper number", T::text, true),
            field("sandbox", "Use UPS sandbox host", T::boolean, false, "wwwcie.ups.com"),
            field("webhook_secret", "Webhook HMAC secret", T::secret, false),
        };
    if (kind == u"sendy") {
        CarrierCredentialField vehicle =
            field("vendor_type", "Vehicle type", T::select, false, "Which Sendy vehicle class this account defaults to.");
        vehicle.options = Json::array({
            Json{{"value", 1}, {"label", "Motorbike"}},
            Json{{"value", 2}, {"label", "Pickup"}},
            Json{{"value", 3}, {"label", "Truck"}},
            Json{{"value", 4}, {"label", "Van"}},
        });
        return {
            field("api_key", "API key", T::text, true),
            field("api_username", "API username", T::text, true),
            vehicle,
            field("sandbox", "Use Sendy staging host", T::boolean, false, "apistaging.sendyit.com"),
            field("webhook_secret", "Webhook HMAC secret", T::secret, false),
        };
    }
    if (kind == u"posta")
        return {field("account_number", "Posta account number", T::text, false,
                      "Optional \u2014 used only for the printed manifest.")};
    return {};
}

Json defaultCapabilitiesFor(const QString &kind)
{
    // rate, label, tracking, pickup, return, intl, cod
    std::array<bool, 7> flags = {true, false, false, false, false, false, false};
    if (kind == u"dhl" || kind == u"fedex" || kind == u"ups")
        flags = {true, true, true, true, true, true, false};
    else if (kind == u"sendy")
        flags = {true, true, true, true, false, false, true};
    else if (kind == u"posta")
        flags = {true, false, false, false, false, false, true};
    else if (kind == u"internal_fleet" || kind == u"custom")
        flags = {true, false, true, true, false, false, true};
    static constexpr const char *kKeys[] = {"supports_rate", "supports_label", "supports_tracking", "supports_pickup",
                                            "supports_return", "supports_intl", "supports_cod"};
    Json capabilities = Json::object();
    for (size_t i = 0; i < flags.size(); ++i)
        capabilities[kKeys[i]] = flags[i];
    return capabilities;
}

CarriersService::CarriersService(ApiClient &api) : m_api(api) {}

CarriersService::CarriersService() : m_api(ApiClient::instance()) {}

Json CarriersService::createBody(const CarrierConnectionInput &values)
{
    Json body = Json::object();
    body["kind"] = values.kind;
    body["name"] = values.name;
    body["description"] = values.description;
    body["credentials"] = values.credentials.is_object() ? values.credentials : Json::object();
    carriers_detail::putCommonFields(body, values);
    return body;
}

Json CarriersService::updateBody(const CarrierConnectionInput &values, const std::optional<Json> &credentials)
{
    Json body = Json::object();
    body["name"] = values.name;
    body["description"] = values.description;
    if (credentials)
        body["credentials"] = *credentials;
    carriers_detail::putCommonFields(body, values);
    return body;
}

QCoro::Task<QList<CarrierConnection>> CarriersService::list()
{
    const QString path = kPath;
    const ApiResponse response = co_await m_api.get(path);
    QList<CarrierConnection> connections;
    if (!response.isSuccess())
        co_return connections;
    for (const Json &row : response.list())
        if (row.is_object())
            connections.append(CarrierConnection::fromJson(row));
    co_return connections;
}

QCoro::Task<CarrierConnectionCreateResult> CarriersService::create(CarrierConnectionInput values)
{
    // Path and body are built into named locals: no temporary may live across the wait.
    const QString path = kPath;
    Json body = createBody(values);
    const ApiResponse response = co_await m_api.post(path, std::move(body));
    if (!response.isSuccess())
        co_return CarrierConnectionCreateResult::failure(response.message());
    co_return CarrierConnectionCreateResult::success(json::text(response.body(), "id"));
}

QCoro::Task<CarrierConnectionUpdateResult> CarriersService::update(QString id, CarrierConnectionInput values,
                                                                   std::optional<Json> credentials)
{
    const QString path = pathWithId(kPath, id);
    Json body = updateBody(values, credentials);
    const ApiResponse response = co_await m_api.put(path, std::move(body));
    if (!response.isSuccess())
        co_return CarrierConnectionUpdateResult::failure(response.message());
    co_return CarrierConnectionUpdateResult::success();
}

QCoro::Task<CarrierConnectionUpdateResult> CarriersService::del(QString id)
{
    const QString path = pathWithId(kPath, id);
    const ApiResponse response = co_await m_api.del(path);
    if (!response.isSuccess())
        co_return CarrierConnectionUpdateResult::failure(response.message());
    co_return CarrierConnectionUpdateResult::success();
}

} // namespace vando
