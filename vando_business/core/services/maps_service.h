#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

class ApiClient;

struct MapsCredentialTestResult {
    bool ok = false;
    std::optional<Json> data;    // an object, when the server answered one
    std::optional<QString> error;
};

// The maps administration endpoints: the tenant's provider credentials, the maps configuration and
// the usage summary. Keeps no state between calls. HTTP errors never raise; transport failures
// reach the caller.
class MapsService {
public:
    explicit MapsService(ApiClient &api);
    // Over the application's one API client.
    MapsService();

    QCoro::Task<std::optional<Json>> usageSummary(int days);
    QCoro::Task<QList<Json>> listCredentials();
    QCoro::Task<std::optional<Json>> getAdminConfig();
    QCoro::Task<bool> updateAdminConfig(Json config);
    QCoro::Task<bool> upsertCredentials(Json credentials);
    QCoro::Task<bool> deleteCredentials(QString provider);
    QCoro::Task<MapsCredentialTestResult> testCredentials(QString provider);

private:
    ApiClient &m_api;
};

// A free-text address turned into coordinates by the back end.
struct OsmGeocodeResult {
    double latitude = 0;
    double longitude = 0;
    QString formattedAddress;
};

class OsmGeocodingService {
public:
    // Absent for a blank address (nothing is sent) and for an answer without numeric coordinates.
    // Raises std::runtime_error "Maps geocode failed (<status>)" on any status but 200.
    static QCoro::Task<std::optional<OsmGeocodeResult>> search(QString address);
};

} // namespace vando
