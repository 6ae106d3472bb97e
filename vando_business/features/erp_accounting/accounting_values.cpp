#include "vando_business/features/erp_accounting/accounting_values.h"

#include "vando_business/core/utils/tenant_currency.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"

#include <cmath>

namespace vando::accounting {

namespace {

std::optional<QString> accountingValuesCurrencyCode(const QString &raw)
{
    const QString code = raw.trimmed().toUpper();
    if (code.size() != 3)
        return std::nullopt;
    for (const QChar c : code)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return std::nullopt;
    return code;
}

} // namespace

double _toDouble(const Json *value)
{
    if (!value || value->is_null() || value->is_discarded())
        return 0;
    if (value->is_number()) {
        const double d = value->get<double>();
        return std::isfinite(d) ? d : 0;
    }
    QString text;
    if (value->is_string())
        text = json::toQString(value->get_ref<const std::string &>());
    else
        text = json::textForm(*value).value_or(QString());
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

double _toDouble(const Json &value)
{
    return _toDouble(&value);
}

double _toDouble(const Json &object, std::string_view key)
{
    return _toDouble(json::find(object, key));
}

QString tenantCurrencyCode()
{
    if (auto code = accountingValuesCurrencyCode(TenantCurrency::cachedCode()))
        return *code;
    if (const auto cached = TenantProfileCache::cachedCurrency())
        if (auto code = accountingValuesCurrencyCode(*cached))
            return *code;
    return {};
}

QString accountingCurrency(const Json &answer)
{
    if (const auto own = json::optText(answer, "currency"))
        if (auto code = accountingValuesCurrencyCode(*own))
            return *code;
    return tenantCurrencyCode();
}

QCoro::Task<QString> loadTenantCurrencyCode()
{
    if (tenantCurrencyCode().isEmpty()) {
        try {
            QCoro::Task<QString> functional = TenantCurrency::load();
            co_await std::move(functional);
        } catch (...) {
        }
    }
    if (tenantCurrencyCode().isEmpty()) {
        QCoro::Task<QString> profile = TenantProfileCache::currency(QString());
        co_await std::move(profile);
    }
    co_return tenantCurrencyCode();
}

} // namespace vando::accounting
