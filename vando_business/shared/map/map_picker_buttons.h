#pragma once

#include "vando_business/shared/map/geo_point.h"

#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QPushButton;

namespace vando {

class ErpFieldActions;
class VandoSpinner;

// A coordinate as a form field holds it: exactly six decimals, no grouping.
QString formatCoordinate(double value);
// The vertices as a JSON array of {"lat", "lng"} numbers, in order.
QString polygonJson(const GeoPointList &points);
// The vertices of a stored polygon text: entries that are objects whose "lat" and "lng" read as
// numbers (numbers or numeric texts). Anything malformed gives no points.
GeoPointList parsePolygonPoints(const QString &text);

struct MapPickerButtonConfig {
    QString latitudeKey;
    QString longitudeKey;
    std::optional<QString> addressKey;
    ErpFieldActions *actions = nullptr;
    double defaultLatitude = -1.286389;
    double defaultLongitude = 36.817223;
};

// "Pick on map" and "Current Location" beside a form's coordinate fields.
class MapPickerButton : public QWidget {
    Q_OBJECT
public:
    explicit MapPickerButton(MapPickerButtonConfig config, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    void pickOnMap();
    void useCurrentLocation();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> runPick();
    QCoro::Task<> runLocate();
    void retranslate();
    void render();

    MapPickerButtonConfig m_config;
    bool m_busy = false;
    QPushButton *m_pick = nullptr;
    QPushButton *m_locate = nullptr;
    VandoSpinner *m_spinner = nullptr;
};

struct MapPolygonPickerButtonConfig {
    QString pointsKey;
    QString centerLatitudeKey;
    QString centerLongitudeKey;
    ErpFieldActions *actions = nullptr;
};

// "Draw boundary": a zone drawn on the map, written as its vertex list and centre.
class MapPolygonPickerButton : public QWidget {
    Q_OBJECT
public:
    explicit MapPolygonPickerButton(MapPolygonPickerButtonConfig config, QWidget *parent = nullptr);

    void drawBoundary();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> runDraw();

    MapPolygonPickerButtonConfig m_config;
    QPushButton *m_button = nullptr;
};

struct GetCoordinatesButtonConfig {
    QString addressKey;
    QString latitudeKey;
    QString longitudeKey;
    ErpFieldActions *actions = nullptr;
};

// "Get coordinates from location": geocodes the form's address text into its coordinate fields.
class GetCoordinatesButton : public QWidget {
    Q_OBJECT
public:
    explicit GetCoordinatesButton(GetCoordinatesButtonConfig config, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    void lookUp();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> runLookUp(QString address);
    void render();

    GetCoordinatesButtonConfig m_config;
    bool m_busy = false;
    QPushButton *m_button = nullptr;
    VandoSpinner *m_spinner = nullptr;
};

} // namespace vando
