#include "vando_business/shared/payment/provider_connection.h"

#include "vando_core/src/api/api_client.h"

namespace vando {

namespace {

QString providerConnectionText(const Json &record, std::string_view key)
{
    const Json *value = json::find(record, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

bool exactlyTrue(const Json &record, std::string_view key)
{
    const Json *value = json::find(record, key);
    return value && value->is_boolean() && value->get<bool>();
}

} // namespace

ProviderConnection ProviderConnection::fromJson(const Json &record)
{
    ProviderConnection c;
    c.id = providerConnectionText(record, "id");
    c.name = providerConnectionText(record, "name");
    c.label = providerConnectionText(record, "label");
    c.provider = providerConnectionText(record, "provider");
    c.providerCode = providerConnectionText(record, "provider_code");
    c.providerName = providerConnectionText(record, "provider_name");
    c.category = providerConnectionText(record, "category");
    c.environment = providerConnectionText(record, "environment");
    c.status = providerConnectionText(record, "status");
    c.createdAt = providerConnectionText(record, "created_at");
    c.c2bRegisteredAt = providerConnectionText(record, "c2b_registered_at");
    c.c2bConfirmationUrl = providerConnectionText(record, "c2b_confirmation_url").trimmed();
    c.c2bValidationUrl = providerConnectionText(record, "c2b_validation_url").trimmed();
    c.supportsCollections = exactlyTrue(record, "supports_collections");
    c.supportsDisbursement = exactlyTrue(record, "supports_disbursement");
    c.supportsHostedPay = exactlyTrue(record, "supports_hosted_pay");
    c.isDefault = exactlyTrue(record, "is_default");
    const Json &config = json::object(record, "credential_config");
    if (config.is_object())
        c.credentialConfig = config;
    return c;
}

QList<ProviderConnection> ProviderConnection::listFrom(const ApiResponse &answer)
{
    QList<ProviderConnection> connections;
    if (!answer.isSuccess())
        return connections;
    const Json &rows = answer.list();
    for (const Json &row : rows)
        if (row.is_object())
            connections.append(fromJson(row));
    return connections;
}

bool ProviderConnection::isActive() const
{
    const QString s = status.toLower();
    return s.isEmpty() || s == QLatin1String("active") || s == QLatin1String("live");
}

QString ProviderConnection::code() const
{
    return providerCode.trimmed().toLower();
}

QString ProviderConnection::environmentOrDefault() const
{
    return environment.isEmpty() ? QStringLiteral("sandbox") : environment;
}

QString ProviderConnection::statusOrDefault() const
{
    return status.isEmpty() ? QStringLiteral("active") : status;
}

QString ProviderConnection::pickerLabel() const
{
    return !name.isEmpty() ? name : providerCode;
}

QString ProviderConnection::b2cInitiatorName() const
{
    const QString initiator = providerConnectionText(credentialConfig, "initiator_name");
    return !initiator.isEmpty() ? initiator : providerConnectionText(credentialConfig, "b2c_initiator_name");
}

GatewayPaymentChannel ProviderConnection::channel(const QString &fallbackLabel) const
{
    return GatewayPaymentChannel{
        .id = id,
        .label = !name.isEmpty() ? name : !label.isEmpty() ? label : fallbackLabel,
        .provider = !provider.isEmpty() ? provider : providerCode,
    };
}

QString ProviderConnection::mpesaShortCode() const
{
    for (const char *key : {"business_shortcode", "shortcode", "short_code", "till_number", "paybill"}) {
        const QString value = providerConnectionText(credentialConfig, key).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QCoro::Task<QList<ProviderConnection>> fetchProviderConnections()
{
    const ApiResponse answer = co_await ApiClient::instance().get(QStringLiteral("/payment-gateway/provider-connections"));
    co_return ProviderConnection::listFrom(answer);
}

} // namespace vando
