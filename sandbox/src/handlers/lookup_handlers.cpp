#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

namespace vando::sandbox {

namespace lookup_handlers_detail {

struct Country {
    const char *code;
    const char *name;
};

// Enough countries for the country and currency pickers to be walked through.
constexpr Country kCountries[] = {
    {"BI", "Burundi"},       {"CD", "Congo (DRC)"}, {"ET", "Ethiopia"},      {"FR", "France"},
    {"GH", "Ghana"},         {"KE", "Kenya"},       {"MW", "Malawi"},        {"NG", "Nigeria"},
    {"RW", "Rwanda"},        {"SN", "Senegal"},     {"ZA", "South Africa"},  {"SS", "South Sudan"},
    {"TZ", "Tanzania"},      {"UG", "Uganda"},      {"GB", "United Kingdom"}, {"US", "United States"},
    {"ZM", "Zambia"},
};

SandboxReply countries(HandlerContext &)
{
    Json rows = Json::array();
    for (const Country &country : kCountries)
        rows.push_back(Json{{"code", country.code}, {"name", country.name}});
    return {200, Json{{"data", rows}}};
}

struct Currency {
    const char *code;
    const char *name;
    const char *symbol;
};

// The currencies of the countries above, and the three a workspace reports in most.
constexpr Currency kCurrencies[] = {
    {"BIF", "Burundian Franc", "FBu"},  {"CDF", "Congolese Franc", "FC"},   {"ETB", "Ethiopian Birr", "Br"},
    {"EUR", "Euro", "€"},               {"GBP", "Pound Sterling", "£"},     {"GHS", "Ghanaian Cedi", "GH₵"},
    {"KES", "Kenyan Shilling", "KSh"},  {"MWK", "Malawian Kwacha", "MK"},   {"NGN", "Nigerian Naira", "₦"},
    {"RWF", "Rwandan Franc", "FRw"},    {"SSP", "South Sudanese Pound", "SSP"}, {"TZS", "Tanzanian Shilling", "TSh"},
    {"UGX", "Ugandan Shilling", "USh"}, {"USD", "US Dollar", "$"},          {"XOF", "West African CFA Franc", "CFA"},
    {"ZAR", "South African Rand", "R"}, {"ZMW", "Zambian Kwacha", "ZK"},
};

struct Zone {
    const char *name;
    const char *offset;
};

constexpr Zone kTimezones[] = {
    {"UTC", "+00:00"},
    {"Africa/Abidjan", "+00:00"},
    {"Africa/Accra", "+00:00"},
    {"Africa/Addis_Ababa", "+03:00"},
    {"Africa/Blantyre", "+02:00"},
    {"Africa/Bujumbura", "+02:00"},
    {"Africa/Dakar", "+00:00"},
    {"Africa/Dar_es_Salaam", "+03:00"},
    {"Africa/Johannesburg", "+02:00"},
    {"Africa/Juba", "+02:00"},
    {"Africa/Kampala", "+03:00"},
    {"Africa/Kigali", "+02:00"},
    {"Africa/Kinshasa", "+01:00"},
    {"Africa/Lagos", "+01:00"},
    {"Africa/Lusaka", "+02:00"},
    {"Africa/Nairobi", "+03:00"},
    {"Europe/London", "+00:00"},
    {"Europe/Paris", "+01:00"},
    {"America/New_York", "-05:00"},
};

struct Language {
    const char *code;
    const char *name;
};

// The languages the application is written in.
constexpr Language kLanguages[] = {{"en", "English"}, {"fr", "Français"}, {"sw", "Kiswahili"}};

SandboxReply currencies(HandlerContext &)
{
    Json rows = Json::array();
    for (const Currency &c : kCurrencies)
        rows.push_back(Json{{"code", c.code}, {"name", c.name}, {"symbol", c.symbol}});
    return {200, Json{{"data", rows}}};
}

SandboxReply timezones(HandlerContext &)
{
    Json rows = Json::array();
    for (const Zone &z : kTimezones)
        rows.push_back(Json{{"name", z.name}, {"utc_offset", z.offset}});
    return {200, Json{{"data", rows}}};
}

SandboxReply languages(HandlerContext &)
{
    Json rows = Json::array();
    for (const Language &l : kLanguages)
        rows.push_back(Json{{"code", l.code}, {"name", l.name}});
    return {200, Json{{"data", rows}}};
}

} // namespace lookup_handlers_detail

bool isKnownCurrency(const QString &code)
{
    for (const lookup_handlers_detail::Currency &c : lookup_handlers_detail::kCurrencies)
        if (code == QLatin1String(c.code))
            return true;
    return false;
}

bool isKnownTimezone(const QString &name)
{
    for (const lookup_handlers_detail::Zone &z : lookup_handlers_detail::kTimezones)
        if (name == QLatin1String(z.name))
            return true;
    return false;
}

bool isKnownLanguage(const QString &code)
{
    for (const lookup_handlers_detail::Language &l : lookup_handlers_detail::kLanguages)
        if (code == QLatin1String(l.code))
            return true;
    return false;
}

void registerLookupHandlers(HandlerTable &table)
{
    using namespace lookup_handlers_detail;
    table.add("GET", QStringLiteral("lookups/countries"), countries);
    table.addPublic("GET", QStringLiteral("public/lookups/countries"), countries);
    table.add("GET", QStringLiteral("lookups/currencies"), currencies);
    table.add("GET", QStringLiteral("lookups/timezones"), timezones);
    table.add("GET", QStringLiteral("lookups/languages"), languages);
}

} // namespace vando::sandbox
