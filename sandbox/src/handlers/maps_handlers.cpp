#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace vando::sandbox {

namespace maps_detail {

// A small gazetteer instead of a geocoding provider: places the demo workspaces deal with.
struct Place {
    const char *id;
    const char *name;
    const char *address;
    double lat;
    double lng;
};

constexpr Place kPlaces[] = {
    {"place-nbo-cbd", "Nairobi CBD", "Kenyatta Avenue, Nairobi, Kenya", -1.28333, 36.81667},
    {"place-nbo-westlands", "Westlands", "Westlands Road, Westlands, Nairobi, Kenya", -1.26750, 36.81111},
    {"place-nbo-industrial", "Industrial Area", "Enterprise Road, Industrial Area, Nairobi, Kenya", -1.30917, 36.85139},
    {"place-nbo-jkia", "Jomo Kenyatta International Airport", "Airport North Road, Embakasi, Nairobi, Kenya", -1.31924, 36.92776},
    {"place-mombasa", "Mombasa", "Moi Avenue, Mombasa, Kenya", -4.04350, 39.66820},
    {"place-nakuru", "Nakuru", "Kenyatta Avenue, Nakuru, Kenya", -0.30310, 36.08000},
    {"place-kisumu", "Kisumu", "Oginga Odinga Street, Kisumu, Kenya", -0.09170, 34.76800},
    {"place-eldoret", "Eldoret", "Uganda Road, Eldoret, Kenya", 0.51430, 35.26980},
    {"place-thika", "Thika", "Kenyatta Highway, Thika, Kenya", -1.03330, 37.06930},
    {"place-arusha", "Arusha", "Sokoine Road, Arusha, Tanzania", -3.38690, 36.68300},
    {"place-moshi", "Moshi", "Rindi Lane, Moshi, Tanzania", -3.33490, 37.34040},
    {"place-dar", "Dar es Salaam", "Samora Avenue, Dar es Salaam, Tanzania", -6.79240, 39.20830},
    {"place-kampala", "Kampala", "Kampala Road, Kampala, Uganda", 0.31360, 32.58110},
    {"place-kigali", "Kigali", "KN 4 Avenue, Kigali, Rwanda", -1.94410, 30.06190},
};

Json placeJson(const Place &p)
{
    return Json{{"place_id", p.id}, {"formatted_address", p.address}, {"location", {{"lat", p.lat}, {"lng", p.lng}}}};
}

// A place matches when every word of the query starts a word of its name or address.
bool matchesQuery(const Place &p, const QString &query)
{
    const QString haystack = QString::fromUtf8(p.name) + QLatin1Char(' ') + QString::fromUtf8(p.address);
    const QStringList words = haystack.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    const QStringList wanted = query.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (wanted.isEmpty())
        return false;
    for (const QString &w : wanted) {
        bool found = false;
        for (const QString &word : words)
            found = found || word.startsWith(w, Qt::CaseInsensitive);
        if (!found)
            return false;
    }
    return true;
}

// As providers answer a search that finds nothing: a success without a place, which the client
// tells apart from a failed request.
SandboxReply noResults()
{
    return {200, Json{{"data", {{"status", "ZERO_RESULTS"}}}}};
}

SandboxReply autocomplete(HandlerContext &c)
{
    const QString input = c.query().queryItemValue(QStringLiteral("input"), QUrl::FullyDecoded).trimmed();
    Json rows = Json::array();
    for (const Place &p : kPlaces)
        if (rows.size() < 5 && matchesQuery(p, input))
            rows.push_back(Json{{"description", p.address}, {"place_id", p.id}});
    return {200, Json{{"data", rows}}};
}

SandboxReply geocode(HandlerContext &c)
{
    const QString placeId = jsonText(c.body, "place_id").trimmed();
    const QString address = jsonText(c.body, "address").trimmed();
    if (placeId.isEmpty() && address.isEmpty())
        return SandboxReply::error(422, QStringLiteral("address or place_id is required"));
    for (const Place &p : kPlaces) {
        const bool hit = placeId.isEmpty() ? (address.compare(QString::fromUtf8(p.address), Qt::CaseInsensitive) == 0 || matchesQuery(p, address))
                                           : placeId == QLatin1String(p.id);
        if (hit)
            return {200, Json{{"data", placeJson(p)}}};
    }
    return noResults();
}

// The nearest place of the gazetteer, when one lies within 50 km.
SandboxReply reverseGeocode(HandlerContext &c)
{
    const Json *lat = c.body.is_object() && c.body.contains("lat") ? &c.body["lat"] : nullptr;
    const Json *lng = c.body.is_object() && c.body.contains("lng") ? &c.body["lng"] : nullptr;
    if (!lat || !lng || !lat->is_number() || !lng->is_number() || std::abs(lat->get<double>()) > 90 || std::abs(lng->get<double>()) > 180)
        return SandboxReply::error(422, QStringLiteral("lat and lng must be coordinates"));
    const double la = lat->get<double>(), ln = lng->get<double>();
    const Place *nearest = nullptr;
    double best = 0;
    for (const Place &p : kPlaces) {
        // An equirectangular distance is close enough at these scales.
        const double x = (p.lng - ln) * std::cos((p.lat + la) / 2 * M_PI / 180);
        const double y = p.lat - la;
        const double km = std::sqrt(x * x + y * y) * 111.32;
        if (!nearest || km < best) {
            nearest = &p;
            best = km;
        }
    }
    if (!nearest || best > 50)
        return noResults();
    Json answer = placeJson(*nearest);
    answer["location"] = {{"lat", la}, {"lng", ln}};
    return {200, Json{{"data", answer}}};
}

} // namespace maps_detail

void registerMapsHandlers(HandlerTable &table)
{
    using namespace maps_detail;
    table.add("GET", QStringLiteral("maps/autocomplete"), autocomplete);
    table.add("POST", QStringLiteral("maps/geocode"), geocode);
    table.add("POST", QStringLiteral("maps/reverse-geocode"), reverseGeocode);
}

} // namespace vando::sandbox
