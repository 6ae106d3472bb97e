#pragma once

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace vando {

// Where raster map tiles come from. The address is a setting: the build's VANDO_MAP_TILE_URL,
// unless the environment variable of the same name gives another template.
class MapTileSettings {
public:
    // An address template with "{z}", "{x}" and "{y}" ("https://tile.example/{z}/{x}/{y}.png").
    static QString urlTemplate();
    // The "User-Agent" of every tile request: the map component and the application's package.
    static QString userAgent();
    static inline const QString kPackageId = QStringLiteral("com.vando.business");
};

// Fetches 256-pixel raster tiles for the map views, keeps the recent ones in memory and lets
// QNetworkDiskCache keep them on disk between runs. One loader per URL template is shared by every
// map on screen.
class MapTileLoader : public QObject {
    Q_OBJECT
public:
    static MapTileLoader *forTemplate(const QString &urlTemplate);

    explicit MapTileLoader(QString urlTemplate, QObject *parent = nullptr);
    ~MapTileLoader() override;

    const QString &urlTemplate() const { return m_template; }
    QString tileUrl(int z, int x, int y) const;
    // The tile when it is in memory; otherwise a null pixmap, and the tile is requested (once).
    QPixmap tile(int z, int x, int y);
    int pendingCount() const { return m_pending.size(); }
    // A tile that failed is asked for again only after a pause, so that a map drawn many times a
    // second does not hammer a service that is down.
    static constexpr qint64 kRetryAfterMs = 30000;

    static constexpr int kTileSize = 256;
    static constexpr int kMaxZoom = 19;

Q_SIGNALS:
    void tileLoaded(int z, int x, int y);

private:
    static quint64 keyOf(int z, int x, int y) { return (quint64(z) << 48) | (quint64(x) << 24) | quint64(y); }
    void onFinished(QNetworkReply *reply, quint64 key, int z, int x, int y);

    QString m_template;
    QNetworkAccessManager *m_network;
    QCache<quint64, QPixmap> m_memory;
    QSet<quint64> m_pending;
    QHash<quint64, qint64> m_failedAt; // milliseconds since the epoch
};

} // namespace vando
