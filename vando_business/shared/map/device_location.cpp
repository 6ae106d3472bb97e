#include "vando_business/shared/map/device_location.h"

#include <stdexcept>

namespace vando {

namespace device_location_detail {

class NoLocationService : public DeviceLocationService {
public:
    QCoro::Task<LocationPermission> checkPermission() override { co_return LocationPermission::granted; }
    QCoro::Task<LocationPermission> requestPermission() override { co_return LocationPermission::granted; }
    QCoro::Task<GeoPoint> currentPosition() override
    {
        throw std::runtime_error("No location service is available on this device");
        co_return GeoPoint{};
    }
};

std::unique_ptr<DeviceLocationService> &slot()
{
    static std::unique_ptr<DeviceLocationService> service;
    return service;
}

} // namespace device_location_detail

DeviceLocationService &DeviceLocationService::instance()
{
    auto &service = device_location_detail::slot();
    if (!service)
        service = std::make_unique<device_location_detail::NoLocationService>();
    return *service;
}

void DeviceLocationService::setInstance(std::unique_ptr<DeviceLocationService> service)
{
    device_location_detail::slot() = std::move(service);
}

QCoro::Task<GeoPoint> currentDevicePosition()
{
    DeviceLocationService &service = DeviceLocationService::instance();
    QCoro::Task<LocationPermission> check = service.checkPermission();
    LocationPermission permission = co_await std::move(check);
    if (permission == LocationPermission::denied) {
        QCoro::Task<LocationPermission> request = service.requestPermission();
        permission = co_await std::move(request);
    }
    if (permission != LocationPermission::granted)
        throw std::runtime_error("Location permission denied");
    QCoro::Task<GeoPoint> fix = service.currentPosition();
    const GeoPoint position = co_await std::move(fix);
    co_return position;
}

} // namespace vando
