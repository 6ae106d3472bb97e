#pragma once

#include <QList>

namespace vando {

// A geographic point in degrees.
struct GeoPoint {
    double lat = 0;
    double lng = 0;

    bool operator==(const GeoPoint &) const = default;
};

using GeoPointList = QList<GeoPoint>;

} // namespace vando
