#include "vando_business/core/services/push/firebase_bootstrap.h"

#include <stdexcept>

namespace vando {

namespace {
std::unique_ptr<PushPlatform> &pushPlatformSlot()
{
    static std::unique_ptr<PushPlatform> platform;
    return platform;
}
} // namespace

QCoro::Task<> UnavailablePushPlatform::initializeDefaultApp()
{
    throw std::runtime_error("The push service is not available on this platform");
    co_return;
}

QCoro::Task<QString> UnavailablePushPlatform::requestPermission()
{
    throw std::runtime_error("The push service is not available on this platform");
    co_return QString();
}

QCoro::Task<std::optional<QString>> UnavailablePushPlatform::deviceToken()
{
    throw std::runtime_error("The push service is not available on this platform");
    co_return std::nullopt;
}

QCoro::Task<std::optional<PushMessage>> UnavailablePushPlatform::initialMessage()
{
    co_return std::nullopt;
}

PushPlatform &FirebaseBootstrap::platform()
{
    auto &slot = pushPlatformSlot();
    if (!slot)
        slot = std::make_unique<UnavailablePushPlatform>();
    return *slot;
}

void FirebaseBootstrap::setPlatform(std::unique_ptr<PushPlatform> platform)
{
    pushPlatformSlot() = std::move(platform);
}

QCoro::Task<bool> FirebaseBootstrap::ensureInitialized()
{
    try {
        PushPlatform &p = platform();
        if (p.applicationCount() > 0)
            co_return true;
        co_await p.initializeDefaultApp();
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<std::optional<QString>> FirebaseBootstrap::getMessagingToken()
{
    const std::optional<QString> token = co_await platform().deviceToken();
    co_return token;
}

} // namespace vando
