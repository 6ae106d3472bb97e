#include "vando_core/src/tenant/tenant_profile_cache.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/async/shared_task.h"

namespace vando {

namespace tenant_profile_detail {

struct CacheState {
    SharedTask<Json> load;
    std::optional<QString> cachedCurrency;
    quint64 generation = 0;
};

CacheState &state()
{
    static CacheState value;
    return value;
}

// The text form of key, or of fallbackKey when key is absent, trimmed and upper-cased.
QString codeOf(const Json &profile, std::string_view key, std::string_view fallbackKey)
{
    const Json *value = json::find(profile, key);
    if (!value || value->is_null())
        value = json::find(profile, fallbackKey);
    if (!value)
        return {};
    return json::textForm(*value).value_or(QString()).trimmed().toUpper();
}

QCoro::Task<Json> loadProfile(quint64 generation)
{
    Json profile = Json::object();
    try {
        const ApiResponse response = co_await ApiClient::instance().get(QStringLiteral("/auth/tenant-profile"));
        if (response.isSuccess() && response.data().is_object()) {
            const Json *data = json::find(response.data(), "data");
            profile = data && data->is_object() ? *data : response.data();
        }
    } catch (...) {
    }
    // A reset while the answer was on its way leaves the currency of the next load alone.
    if (state().generation == generation)
        state().cachedCurrency = TenantProfileCache::currencyOf(profile);
    co_return profile;
}

} // namespace tenant_profile_detail

std::optional<QString> TenantProfileCache::currencyOf(const Json &profile)
{
    const QString code = tenant_profile_detail::codeOf(profile, "currency", "default_currency");
    return code.size() == 3 ? std::optional<QString>(code) : std::nullopt;
}

std::optional<QString> TenantProfileCache::countryOf(const Json &profile)
{
    const QString code = tenant_profile_detail::codeOf(profile, "country", "country_code");
    return code.size() == 2 ? std::optional<QString>(code) : std::nullopt;
}

QCoro::Task<Json> TenantProfileCache::get()
{
    auto &state = tenant_profile_detail::state();
    if (!state.load.isValid())
        state.load = SharedTask<Json>::start(tenant_profile_detail::loadProfile(state.generation));
    const SharedTask<Json> load = state.load;
    co_return co_await load;
}

QCoro::Task<QString> TenantProfileCache::currency(QString fallback)
{
    const Json profile = co_await get();
    co_return currencyOf(profile).value_or(fallback);
}

QCoro::Task<QString> TenantProfileCache::countryCode()
{
    const Json profile = co_await get();
    co_return countryOf(profile).value_or(QStringLiteral("KE"));
}

std::optional<QString> TenantProfileCache::cachedCurrency()
{
    return tenant_profile_detail::state().cachedCurrency;
}

void TenantProfileCache::reset()
{
    auto &state = tenant_profile_detail::state();
    state.load = {};
    state.cachedCurrency.reset();
    ++state.generation;
}

} // namespace vando
