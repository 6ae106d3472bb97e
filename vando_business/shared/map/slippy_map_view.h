#pragma once

#include "vando_business/shared/map/geo_point.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vando {

class MapTileLoader;

// A marker drawn at a point. paint draws it with the point at (0, 0); hitBox is the clickable
// area around the point in the same coordinates.
struct MapMarker {
    GeoPoint point;
    std::function<void(QPainter &)> paint;
    QRectF hitBox;
};

struct MapPolyline {
    GeoPointList points;
    QColor color = QColor(0x1E, 0x88, 0xE5);
    qreal width = 2.5;
};

struct MapPolygon {
    GeoPointList points;
    QColor fill;
    QColor border;
    qreal borderWidth = 0;
};

// The slippy map of the application: raster tiles in the usual z/x/y scheme (Web Mercator, 256
// pixels), with markers, polylines and polygons over them. Drag pans; the wheel, double-click and
// the +/- keys zoom; the arrow keys pan. A click that did not drag reports the point under it; a
// press held still reports a long press.
class SlippyMapView : public QWidget {
    Q_OBJECT
public:
    explicit SlippyMapView(QString tileUrlTemplate, QWidget *parent = nullptr);

    static constexpr double kMinZoom = 1;
    static constexpr double kMaxZoom = 19;

    GeoPoint center() const { return m_center; }
    double zoom() const { return m_zoom; }
    void setCenter(const GeoPoint &center);
    void setZoom(double zoom);
    void moveTo(const GeoPoint &center, double zoom);
    // Centres the points and takes the largest zoom that shows them all inside the padding.
    void fitBounds(const GeoPointList &points, int padding = 32);

    // Layers, bottom to top after the tiles: polylines, polygons, markers.
    void setPolylines(QList<MapPolyline> lines);
    void setPolygons(QList<MapPolygon> polygons);
    void setMarkers(QList<MapMarker> markers);
    const QList<MapMarker> &markers() const { return m_markers; }
    void setAttribution(const QString &text);
    // Keeps the attribution clear of panels that float over the map's bottom edge.
    void setAttributionInset(int bottom);

    // Between the widget's pixels and the globe, at the current centre and zoom.
    QPointF toScreen(const GeoPoint &point) const;
    GeoPoint toGeo(const QPointF &screen) const;

    // Web Mercator world pixels at a zoom level (256 << zoom pixels around the globe).
    static QPointF project(const GeoPoint &point, double zoom);
    static GeoPoint unproject(const QPointF &world, double zoom);

    MapTileLoader *tiles() const { return m_tiles; }
    QSize sizeHint() const override { return {640, 480}; }

Q_SIGNALS:
    void tapped(const vando::GeoPoint &point);
    void longPressed(const vando::GeoPoint &point);
    void markerTapped(int index);
    void cameraChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void zoomAround(const QPointF &anchor, double zoom);
    void panBy(const QPointF &delta);
    int markerAt(const QPointF &position) const;
    void drawTiles(QPainter &painter);

    QPointer<MapTileLoader> m_tiles;
    GeoPoint m_center{-1.286389, 36.817223};
    double m_zoom = 13;
    QList<MapPolyline> m_polylines;
    QList<MapPolygon> m_polygons;
    QList<MapMarker> m_markers;
    QString m_attribution;
    int m_attributionInset = 0;

    bool m_pressed = false;
    bool m_dragged = false;
    bool m_longPressFired = false;
    QPointF m_pressPos;
    QPointF m_lastPos;
    QTimer m_longPress;
};

} // namespace vando
