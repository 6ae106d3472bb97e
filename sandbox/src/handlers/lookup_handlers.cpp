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

} // namespace lookup_handlers_detail

void registerLookupHandlers(HandlerTable &table)
{
    using namespace lookup_handlers_detail;
    table.add("GET", QStringLiteral("lookups/countries"), countries);
    table.addPublic("GET", QStringLiteral("public/lookups/countries"), countries);
}

} // namespace vando::sandbox
