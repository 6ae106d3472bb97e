#pragma once

#include <QString>

#include <optional>

namespace vando {

enum class GatewayPaymentDirection { receive, payout };
enum class GatewayPaymentMode { automatic, manual };

// One configured gateway channel a payment screen offers.
struct GatewayPaymentChannel {
    QString id; // the provider connection's id
    QString label;
    QString provider;

    // Label and provider, each left out when blank, joined with " - ".
    QString displayLabel() const;
};

// What the payment dialog hands to the caller's submit operation. The dialog fills every text;
// a caller that builds one itself may leave them absent.
struct GatewayPaymentRequest {
    QString idempotencyKey;
    GatewayPaymentMode mode = GatewayPaymentMode::manual;
    GatewayPaymentDirection direction = GatewayPaymentDirection::receive;
    std::optional<QString> method;
    std::optional<QString> providerConnectionId;
    double amount = 0;
    std::optional<QString> currency;
    std::optional<QString> payerName;
    std::optional<QString> payerEmail;
    std::optional<QString> payerPhone;
    std::optional<QString> beneficiaryAccount;
    std::optional<QString> reference;
};

// A payment as the caller's submit or status-check operation reports it.
struct GatewayPaymentResult {
    QString status;
    std::optional<QString> id;
    std::optional<QString> reference;
    std::optional<QString> checkoutUrl;
    std::optional<QString> message;

    // The three status sets compare the status lower-cased; a status in none of them is neither
    // final nor pending.
    bool isSuccess() const;
    bool isPending() const;
    bool isFailure() const;
};

// The `method` of an automatic payment through a channel of this provider code.
QString gatewayMethodForProvider(const QString &provider);

} // namespace vando
