#pragma once

#include "vando_core/src/api/api_response.h"

#include <QByteArray>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class QHttpMultiPart;
class QNetworkAccessManager;

namespace vando {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HeaderList headers; // sent in this order
    QByteArray body;
    bool hasBody = false;
    // A multipart body (uploads); when set it is sent instead of `body`.
    std::shared_ptr<QHttpMultiPart> multipart;
    // Overrides the client's start limit for this request; zero means no limit.
    std::optional<std::chrono::milliseconds> startLimit;
};

// The transport under every request. Bounds the wait for the answer to begin (status and
// headers; the body that follows is not bounded by it) and turns every transport failure into a
// ConnectionFailure, logged once on "vando.network". Redirects are followed only within the same
// origin, so session headers never travel to another host.
class ConnectionAwareClient {
public:
    ConnectionAwareClient();
    ~ConnectionAwareClient();

    QCoro::Task<RawResponse> send(HttpRequest request);

    std::chrono::milliseconds startLimit() const { return m_startLimit; }
    void setStartLimit(std::chrono::milliseconds limit) { m_startLimit = limit; }
    // An answer larger than this is refused as a transport failure rather than held in memory.
    qint64 maxBodyBytes() const { return m_maxBodyBytes; }
    void setMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }

    QNetworkAccessManager *manager() const { return m_manager.get(); }

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::chrono::milliseconds m_startLimit = std::chrono::seconds(30);
    qint64 m_maxBodyBytes = 512LL * 1024 * 1024;
};

} // namespace vando
