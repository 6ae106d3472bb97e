#pragma once

#include "vando_business/shared/payment/gateway_payment.h"
#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>
#include <QCoro/QCoroTask>

namespace vando {

class ApiResponse;

// One of the tenant's payment-gateway provider connections ("/payment-gateway/provider-connections"),
// read once here for every screen that offers them, so that each reads the same keys the same way.
// Stored credentials are write-only: nothing here is meant for display except the M-Pesa B2C
// initiator name.
struct ProviderConnection {
    QString id;           // "id" as text; empty when absent
    QString name;         // "name"
    QString label;        // "label"
    QString provider;     // "provider"
    QString providerCode; // "provider_code", as sent (letter case kept)
    QString providerName; // "provider_name"
    QString category;     // "category"
    QString environment;  // "environment" as sent; empty when absent (see environmentOrDefault)
    QString status;       // "status"; empty when absent (see statusOrDefault)
    QString createdAt;    // "created_at"
    QString c2bRegisteredAt;    // "c2b_registered_at"
    QString c2bConfirmationUrl; // "c2b_confirmation_url", trimmed
    QString c2bValidationUrl;   // "c2b_validation_url", trimmed
    // Capabilities and the default flag count only when they are exactly the boolean true: a
    // server that sends the text "true" has not said it.
    bool supportsCollections = false;
    bool supportsDisbursement = false;
    bool supportsHostedPay = false;
    bool isDefault = false;
    Json credentialConfig = Json::object(); // an object, empty when absent or of another kind

    static ProviderConnection fromJson(const Json &record);
    // The records of an answer's list that are objects, in order; none for a refused answer.
    static QList<ProviderConnection> listFrom(const ApiResponse &answer);

    // Offered for collections: no status, "active" or "live" (any case).
    bool isActive() const;
    // "provider_code" trimmed and lower-cased: what the method and payer rules match on.
    QString code() const;
    bool isMpesa() const { return code() == QLatin1String("mpesa"); }
    // "sandbox" when the server sent none.
    QString environmentOrDefault() const;
    // "active" when the server sent none.
    QString statusOrDefault() const;
    // "name", else the provider code: how pickers name a connection.
    QString pickerLabel() const;
    bool c2bRegistered() const { return !c2bRegisteredAt.trimmed().isEmpty(); }
    // The B2C initiator of an M-Pesa connection ("initiator_name", else "b2c_initiator_name").
    QString b2cInitiatorName() const;
    // The channel the payment dialog offers: labelled by "name", else "label", else `fallbackLabel`;
    // its provider "provider", else "provider_code".
    GatewayPaymentChannel channel(const QString &fallbackLabel) const;
    // The M-Pesa short code payers pay to: the first non-blank of the credential keys
    // "business_shortcode", "shortcode", "short_code", "till_number", "paybill"; else empty.
    QString mpesaShortCode() const;
};

// GET "/payment-gateway/provider-connections": the connections of a success, none otherwise.
// A transport failure raises ConnectionFailure.
QCoro::Task<QList<ProviderConnection>> fetchProviderConnections();

} // namespace vando
