#include "vando_business/shared/map/slippy_map_view.h"

#include "vando_business/shared/map/map_tiles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vando {

namespace slippy_map_detail {

// Web Mercator stops short of the poles.
constexpr double kMaxLatitude = 85.0511287798;
constexpr int kDragThreshold = 4;
constexpr int kLongPressMs = 500;
constexpr int kKeyPanPixels = 64;

double worldSize(double zoom)
{
    return MapTileLoader::kTileSize * std::pow(2.0, zoom);
}

} // namespace slippy_map_detail

using namespace slippy_map_detail;

SlippyMapView::SlippyMapView(QString tileUrlTemplate, QWidget *parent)
    : QWidget(parent), m_tiles(MapTileLoader::forTemplate(tileUrlTemplate))
{
    setObjectName(QStringLiteral("slippyMap"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        if (!m_pressed || m_dragged)
            return;
        m_longPressFired = true;
        Q_EMIT longPressed(toGeo(m_pressPos));
    });
    connect(m_tiles, &MapTileLoader::tileLoaded, this, [this] { update(); });
}

QPointF SlippyMapView::project(const GeoPoint &point, double zoom)
{
    const double size = worldSize(zoom);
    const double lat = std::clamp(point.lat, -kMaxLatitude, kMaxLatitude) * M_PI / 180.0;
    const double x = (point.lng + 180.0) / 360.0 * size;
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / M_PI) / 2.0 * size;
    return {x, y};
}

GeoPoint SlippyMapView::unproject(const QPointF &world, double zoom)
{
    const double size = worldSize(zoom);
    const double lng = world.x() / size * 360.0 - 180.0;
    const double n = M_PI - 2.0 * M_PI * world.y() / size;
    const double lat = 180.0 / M_PI * std::atan(std::sinh(n));
    return {lat, lng};
}

QPointF SlippyMapView::toScreen(const GeoPoint &point) const
{
    return project(point, m_zoom) - project(m_center, m_zoom) + QPointF(width() / 2.0, height() / 2.0);
}

GeoPoint SlippyMapView::toGeo(const QPointF &screen) const
{
    return unproject(project(m_center, m_zoom) + screen - QPointF(width() / 2.0, height() / 2.0), m_zoom);
}

void SlippyMapView::setCenter(const GeoPoint &center)
{
    m_center = {std::clamp(center.lat, -kMaxLatitude, kMaxLatitude), center.lng};
    update();
    Q_EMIT cameraChanged();
}

void SlippyMapView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    update();
    Q_EMIT cameraChanged();
}

void SlippyMapView::moveTo(const GeoPoint &center, double zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    setCenter(center);
}

void SlippyMapView::fitBounds(const GeoPointList &points, int padding)
{
    if (points.isEmpty())
        return;
    if (points.size() == 1) {
        setCenter(points.first());
        return;
    }
    QPointF min = project(points.first(), 0);
    QPointF max = min;
    for (const GeoPoint &p : points) {
        const QPointF w = project(p, 0);
        min = {std::min(min.x(), w.x()), std::min(min.y(), w.y())};
        max = {std::max(max.x(), w.x()), std::max(max.y(), w.y())};
    }
    const double spanX = std::max(max.x() - min.x(), 1e-9);
    const double spanY = std::max(max.y() - min.y(), 1e-9);
    const double roomX = std::max(1, width() - 2 * padding);
    const double roomY = std::max(1, height() - 2 * padding);
    m_zoom = std::clamp(std::log2(std::min(roomX / spanX, roomY / spanY)), kMinZoom, kMaxZoom);
    setCenter(unproject((min + max) / 2.0, 0));
}

void SlippyMapView::setPolylines(QList<MapPolyline> lines)
{
    m_polylines = std::move(lines);
    update();
}

void SlippyMapView::setPolygons(QList<MapPolygon> polygons)
{
    m_polygons = std::move(polygons);
    update();
}

void SlippyMapView::setMarkers(QList<MapMarker> markers)
{
    m_markers = std::move(markers);
    update();
}

void SlippyMapView::setAttribution(const QString &text)
{
    m_attribution = text;
    update();
}

void SlippyMapView::setAttributionInset(int bottom)
{
    m_attributionInset = std::max(0, bottom);
    update();
}

void SlippyMapView::drawTiles(QPainter &painter)
{
    painter.fillRect(rect(), QColor(0xE5, 0xE3, 0xDF));
    if (!m_tiles)
        return;
    const int z = std::clamp(int(std::lround(m_zoom)), 0, MapTileLoader::kMaxZoom);
    const double scale = std::pow(2.0, m_zoom - z);
    const double tile = MapTileLoader::kTileSize;
    const QPointF centre = project(m_center, z);
    const QPointF topLeft = centre - QPointF(width() / 2.0, height() / 2.0) / scale;
    const QPointF bottomRight = centre + QPointF(width() / 2.0, height() / 2.0) / scale;
    const int count = 1 << z;
    const int x0 = int(std::floor(topLeft.x() / tile));
    const int x1 = int(std::floor(bottomRight.x() / tile));
    const int y0 = std::max(0, int(std::floor(topLeft.y() / tile)));
    const int y1 = std::min(count - 1, int(std::floor(bottomRight.y() / tile)));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1.0);
    for (int ty = y0; ty <= y1; ++ty) {
        for (int tx = x0; tx <= x1; ++tx) {
            const int wrapped = ((tx % count) + count) % count;
            const QRectF target(QPointF((tx * tile - topLeft.x()) * scale, (ty * tile - topLeft.y()) * scale),
                                QSizeF(tile * scale, tile * scale));
            const QPixmap pixmap = m_tiles->tile(z, wrapped, ty);
            if (!pixmap.isNull())
                painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
        }
    }
}

void SlippyMapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawTiles(painter);
    painter.setRenderHint(QPainter::Antialiasing);

    for (const MapPolyline &line : m_polylines) {
        if (line.points.size() < 2)
            continue;
        QPainterPath path;
        path.moveTo(toScreen(line.points.first()));
        for (int i = 1; i < line.points.size(); ++i)
            path.lineTo(toScreen(line.points[i]));
        painter.setPen(QPen(line.color, line.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    for (const MapPolygon &polygon : m_polygons) {
        if (polygon.points.isEmpty())
            continue;
        QPolygonF shape;
        for (const GeoPoint &p : polygon.points)
            shape << toScreen(p);
        painter.setPen(polygon.borderWidth > 0 ? QPen(polygon.border, polygon.borderWidth) : QPen(Qt::NoPen));
        painter.setBrush(polygon.fill);
        painter.drawPolygon(shape);
    }
    for (const MapMarker &marker : m_markers) {
        if (!marker.paint)
            continue;
        painter.save();
        painter.translate(toScreen(marker.point));
        marker.paint(painter);
        painter.restore();
    }

    if (!m_attribution.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        const QRectF text = painter.fontMetrics().boundingRect(m_attribution).adjusted(-6, -3, 6, 3);
        const QRectF box(width() - text.width() - 4, height() - m_attributionInset - text.height() - 4, text.width(),
                         text.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawRect(box);
        painter.setPen(QColor(0x33, 0x33, 0x33));
        painter.drawText(box, Qt::AlignCenter, m_attribution);
    }
}

int SlippyMapView::markerAt(const QPointF &position) const
{
    // The top-most marker wins.
    for (int i = m_markers.size() - 1; i >= 0; --i) {
        const MapMarker &marker = m_markers[i];
        if (!marker.hitBox.isEmpty() && marker.hitBox.translated(toScreen(marker.point)).contains(position))
            return i;
    }
    return -1;
}

void SlippyMapView::panBy(const QPointF &delta)
{
    setCenter(unproject(project(m_center, m_zoom) - delta, m_zoom));
}

void SlippyMapView::zoomAround(const QPointF &anchor, double zoom)
{
    // The point under the anchor stays under it.
    const GeoPoint fixed = toGeo(anchor);
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    const QPointF offset = anchor - QPointF(width() / 2.0, height() / 2.0);
    setCenter(unproject(project(fixed, m_zoom) - offset, m_zoom));
}

void SlippyMapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    m_pressed = true;
    m_dragged = false;
    m_longPressFired = false;
    m_pressPos = m_lastPos = event->position();
    m_longPress.start();
}

void SlippyMapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF position = event->position();
    if (!m_dragged && (position - m_pressPos).manhattanLength() > kDragThreshold) {
        m_dragged = true;
        m_longPress.stop();
        setCursor(Qt::ClosedHandCursor);
    }
    if (m_dragged) {
        panBy(position - m_lastPos);
        m_lastPos = position;
    }
}

void SlippyMapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    m_longPress.stop();
    unsetCursor();
    if (m_dragged || m_longPressFired)
        return;
    const int marker = markerAt(event->position());
    if (marker >= 0)
        Q_EMIT markerTapped(marker);
    else
        Q_EMIT tapped(toGeo(event->position()));
}

void SlippyMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        zoomAround(event->position(), std::round(m_zoom) + 1);
}

void SlippyMapView::wheelEvent(QWheelEvent *event)
{
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomAround(event->position(), m_zoom + steps);
    event->accept();
}

void SlippyMapView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        panBy({kKeyPanPixels, 0});
        break;
    case Qt::Key_Right:
        panBy({-kKeyPanPixels, 0});
        break;
    case Qt::Key_Up:
        panBy({0, kKeyPanPixels});
        break;
    case Qt::Key_Down:
        panBy({0, -kKeyPanPixels});
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        setZoom(std::round(m_zoom) + 1);
        break;
    case Qt::Key_Minus:
        setZoom(std::round(m_zoom) - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace vando
