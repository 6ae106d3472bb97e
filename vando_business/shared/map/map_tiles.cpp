#include "vando_business/shared/map/map_tiles.h"

#include <QDateTime>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QUrl>

#ifndef VANDO_MAP_TILE_URL
#define VANDO_MAP_TILE_URL "https://tile.openstreetmap.org/{z}/{x}/{y}.png"
#endif

namespace vando {

QString MapTileSettings::urlTemplate()
{
    const QString override = qEnvironmentVariable("VANDO_MAP_TILE_URL").trimmed();
    if (!override.isEmpty() && override.contains(QLatin1String("{z}")) && override.contains(QLatin1String("{x}"))
        && override.contains(QLatin1String("{y}")))
        return override;
    return QStringLiteral(VANDO_MAP_TILE_URL);
}

QString MapTileSettings::userAgent()
{
    return QStringLiteral("VandoSlippyMap (%1)").arg(kPackageId);
}

MapTileLoader *MapTileLoader::forTemplate(const QString &urlTemplate)
{
    static QHash<QString, MapTileLoader *> loaders;
    MapTileLoader *&loader = loaders[urlTemplate];
    if (!loader)
        loader = new MapTileLoader(urlTemplate, qApp);
    return loader;
}

MapTileLoader::MapTileLoader(QString urlTemplate, QObject *parent)
    : QObject(parent), m_template(std::move(urlTemplate)), m_network(new QNetworkAccessManager(this)),
      m_memory(256)
{
    auto *cache = new QNetworkDiskCache(m_network);
    cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                             + QStringLiteral("/map-tiles"));
    cache->setMaximumCacheSize(100 * 1024 * 1024);
    m_network->setCache(cache);
}

MapTileLoader::~MapTileLoader() = default;

QString MapTileLoader::tileUrl(int z, int x, int y) const
{
    QString url = m_template;
    url.replace(QLatin1String("{z}"), QString::number(z));
    url.replace(QLatin1String("{x}"), QString::number(x));
    url.replace(QLatin1String("{y}"), QString::number(y));
    return url;
}

QPixmap MapTileLoader::tile(int z, int x, int y)
{
    const quint64 key = keyOf(z, x, y);
    if (const QPixmap *cached = m_memory.object(key))
        return *cached;
    if (m_pending.contains(key))
        return {};
    if (const auto failed = m_failedAt.constFind(key); failed != m_failedAt.constEnd()) {
        if (QDateTime::currentMSecsSinceEpoch() - *failed < kRetryAfterMs)
            return {};
        m_failedAt.erase(failed);
    }
    const QUrl url(tileUrl(z, x, y));
    if (!url.isValid())
        return {};
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, MapTileSettings::userAgent());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(30000);
    m_pending.insert(key);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key, z, x, y] { onFinished(reply, key, z, x, y); });
    return {};
}

void MapTileLoader::onFinished(QNetworkReply *reply, quint64 key, int z, int x, int y)
{
    reply->deleteLater();
    m_pending.remove(key);
    QPixmap pixmap;
    if (reply->error() != QNetworkReply::NoError || !pixmap.loadFromData(reply->readAll())) {
        m_failedAt.insert(key, QDateTime::currentMSecsSinceEpoch());
        return;
    }
    m_memory.insert(key, new QPixmap(pixmap));
    Q_EMIT tileLoaded(z, x, y);
}

} // namespace vando
