#pragma once

#include <QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace vando {

class ConnectionAwareClient;

// The public addresses of the platform's terms of service and privacy policy (absolute or
// relative to the website).
struct MarketingLinks {
    QString terms;
    QString privacy;

    bool operator==(const MarketingLinks &) const = default;
};

// Asks the gateway for the marketing links once per run; until it has answered them, every call
// asks again and falls back to the website's own "/terms" and "/privacy".
class MarketingLinksService {
public:
    static MarketingLinksService &instance();

    static constexpr std::chrono::milliseconds kLimit = std::chrono::seconds(5);

    // Raises only when the build environment is missing.
    QCoro::Task<MarketingLinks> links();

    // The website of the build environment without trailing "/", followed by "/terms" and
    // "/privacy".
    static MarketingLinks fallbackLinks();

    void resetForTests();

private:
    MarketingLinksService();
    ~MarketingLinksService();

    QCoro::Task<std::optional<MarketingLinks>> ask();

    std::unique_ptr<ConnectionAwareClient> m_client;
    std::optional<MarketingLinks> m_links;
};

} // namespace vando
