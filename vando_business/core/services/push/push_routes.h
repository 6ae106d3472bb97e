#pragma once

#include "vando_core/src/json/json.h"

#include <QString>

#include <optional>

namespace vando {

// What a failure of the push registration carries, as far as the reason text reads it.
struct PushFailure {
    std::optional<int> statusCode;
    std::optional<Json> response; // a map that may hold "statusCode" and "data"
    std::optional<Json> data;     // the answer's body, or a map that may hold them
    QString text;                 // the failure's own text
};

class PushRoutes {
public:
    // The in-app route a tapped push message opens, from its data map: an explicit link ("route",
    // "path", "deep_link", ...) reduced to its path and query, else a route built from the
    // conversation, module, resource and record keys; absent when the data names nothing.
    static std::optional<QString> extractRouteFromPushData(const Json &data);

    // Push data comes from outside: only an in-app path (beginning with one "/", no scheme or
    // authority, no "." or ".." segment) may be opened.
    static bool isSafeInAppRoute(const QString &route);

    // The reason text of a push failure: status and body when known (a body longer than 300
    // characters is cut to 300 and "..."), else the failure's own text.
    static QString formatFailure(const PushFailure &failure);

    // An encoded query component as the route builders write it (a blank becomes "+").
    static QString encodeQueryComponent(const QString &value);
};

} // namespace vando
