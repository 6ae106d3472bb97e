#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

// Fetches images named by record data. Only http and https addresses are fetched; the session
// headers go only to the gateway's own origin, never to another host named in a record.
class ImageLoader {
public:
    static bool isFetchable(const QUrl &url);
    static bool isGatewayOrigin(const QUrl &url);
    // The image bytes; absent for an address that may not be fetched, a failure or a non-2xx answer.
    static QCoro::Task<std::optional<QByteArray>> fetch(QString url);
};

} // namespace vando
