#pragma once

#include "vando_core/src/json/json.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

// The tenant profile ("/auth/tenant-profile"), loaded once and shared until reset: currency,
// country, date and time settings. A failed load is kept as an empty profile until the next reset.
class TenantProfileCache {
public:
    static QCoro::Task<Json> get();
    // A three-letter code from "currency" (else "default_currency"), upper-cased; else fallback.
    static QCoro::Task<QString> currency(QString fallback = QStringLiteral("USD"));
    // A two-letter code from "country" (else "country_code"), upper-cased; else "KE".
    static QCoro::Task<QString> countryCode();
    // The currency found by the last load, when it had a usable one.
    static std::optional<QString> cachedCurrency();
    // Called at sign-in, at sign-out and when the company settings are saved.
    static void reset();

    static std::optional<QString> currencyOf(const Json &profile);
    static std::optional<QString> countryOf(const Json &profile);
};

} // namespace vando
