#include "vando_business/shared/media/image_loader.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/server/server_config.h"

namespace vando {

bool ImageLoader::isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool ImageLoader::isGatewayOrigin(const QUrl &url)
{
    QUrl gateway;
    try {
        gateway = QUrl(ServerConfig::instance().gatewayBaseUrl());
    } catch (...) {
        return false;
    }
    const auto port = [](const QUrl &u) { return u.port(u.scheme().toLower() == QLatin1String("https") ? 443 : 80); };
    return gateway.isValid() && url.scheme().compare(gateway.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(gateway.host(), Qt::CaseInsensitive) == 0 && port(url) == port(gateway);
}

QCoro::Task<std::optional<QByteArray>> ImageLoader::fetch(QString address)
{
    const QUrl url(address);
    if (!isFetchable(url))
        co_return std::nullopt;
    try {
        HttpRequest request;
        request.method = "GET";
        request.url = url;
        if (isGatewayOrigin(url)) {
            const HeaderList headers = co_await ApiClient::instance().headers(true);
            request.headers = headers;
        }
        const RawResponse raw = co_await ApiClient::instance().transport().send(std::move(request));
        if (!raw.isSuccess())
            co_return std::nullopt;
        co_return raw.body;
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace vando
