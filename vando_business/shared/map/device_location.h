#pragma once

#include "vando_business/shared/map/geo_point.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace vando {

enum class LocationPermission { granted, denied, deniedForever };

// The device's position, behind a small interface: the desktop has no location service, so the
// application's own answers that none is available, and tests put in a scripted one.
class DeviceLocationService {
public:
    virtual ~DeviceLocationService() = default;

    virtual QCoro::Task<LocationPermission> checkPermission() = 0;
    virtual QCoro::Task<LocationPermission> requestPermission() = 0;
    // One current position at high accuracy; raises std::runtime_error with the service's own
    // description when it cannot give one.
    virtual QCoro::Task<GeoPoint> currentPosition() = 0;

    static DeviceLocationService &instance();
    // Tests: replace the service (nullptr puts the application's own back).
    static void setInstance(std::unique_ptr<DeviceLocationService> service);
};

// Asks for permission once when it is denied, then for one position. Raises std::runtime_error
// "Location permission denied" when permission is refused, and whatever the service raises.
QCoro::Task<GeoPoint> currentDevicePosition();

} // namespace vando
