#pragma once

#include "vando_business/shared/map/geo_point.h"

#include <QDialog>
#include <QTimer>
#include <QCoro/QCoroTask>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace vando {

class ApiClient;
class SlippyMapView;
class VandoSpinner;

enum class MapPickerMode { point, polygon };

// A labelled reference point shown on the map.
struct MapHintMarker {
    QString label;
    double lat = 0;
    double lng = 0;
};

// What a confirmed map picker gives back. In polygon mode the point is the mean of the vertices.
struct MapPickerResult {
    double latitude = 0;
    double longitude = 0;
    std::optional<QString> formattedAddress;
    GeoPointList points; // empty in point mode
};

struct MapPickerOptions {
    MapPickerMode mode = MapPickerMode::point;
    std::optional<QString> title;
    QList<MapHintMarker> hintMarkers;
    std::optional<GeoPointList> hintPolyline;
    GeoPointList initialPoints;
};

// The sheet's configuration; show() fills in the defaults.
struct MapPickerSheetConfig {
    MapPickerMode mode = MapPickerMode::point;
    double initialLatitude = -1.286389;
    double initialLongitude = 36.817223;
    GeoPointList initialPoints;
    std::optional<QString> title;
    QString tileUrlTemplate;
    QList<MapHintMarker> hintMarkers;
    std::optional<GeoPointList> hintPolyline;
};

// A place's coordinates from the back end's geocoder: by place id first, then by address.
// Nothing when neither gives a point; never raises.
QCoro::Task<std::optional<GeoPoint>> resolvePlaceLocation(ApiClient &api, QString address, QString placeId);

// A full-window map in which the user picks one point or draws a zone, with place search, the
// device's location and optional reference markers and route.
class MapPickerSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr double kDefaultLatitude = -1.286389;
    static constexpr double kDefaultLongitude = 36.817223;

    explicit MapPickerSheet(MapPickerSheetConfig config, QWidget *parent = nullptr);
    ~MapPickerSheet() override;

    using QDialog::show;
    // Opens the sheet over the context's window with the tile address of the settings; answers the
    // confirmed choice, or nothing when the user leaves without confirming.
    static QCoro::Task<std::optional<MapPickerResult>> show(QWidget *context, std::optional<double> lat = std::nullopt,
                                                            std::optional<double> lng = std::nullopt,
                                                            MapPickerOptions options = {});

    const MapPickerSheetConfig &config() const { return m_config; }
    SlippyMapView *map() const { return m_map; }
    std::optional<GeoPoint> pickedPoint() const { return m_picked; }
    const GeoPointList &vertices() const { return m_vertices; }
    const QList<std::pair<QString, QString>> &suggestions() const { return m_suggestions; }
    bool isSearching() const { return m_searching; }
    bool isLocating() const { return m_locating; }
    bool canConfirm() const;
    const std::optional<MapPickerResult> &result() const { return m_result; }

    // As the user does.
    void setSearchText(const QString &text);
    void chooseSuggestion(int index);
    void tapMap(const GeoPoint &point);
    void longPressMap(const GeoPoint &point);
    void tapHintMarker(int index);
    void undoLastPoint();
    void clearPolygon();
    void useCurrentLocation();
    void confirm();

    void setDebounceMsForTests(int ms) { m_debounce.setInterval(ms); }

    void done(int result) override;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void retranslate();
    void render();
    void renderLayers();
    void placeOverlays();
    void followWindow();
    QCoro::Task<> fetchSuggestions(QString query);
    void onSuggestions(quint64 generation, QList<std::pair<QString, QString>> suggestions);
    QCoro::Task<> resolveSuggestion(QString description, QString placeId);
    QCoro::Task<> locate();
    QCoro::Task<> confirmPoint(GeoPoint point);

    MapPickerSheetConfig m_config;
    ApiClient &m_api;
    QTimer m_debounce;
    QString m_pendingQuery;
    quint64 m_searchGeneration = 0;
    bool m_searching = false;
    bool m_locating = false;
    bool m_confirming = false;
    bool m_closed = false;
    QList<std::pair<QString, QString>> m_suggestions; // description, place id
    std::optional<GeoPoint> m_picked;
    GeoPointList m_vertices;
    std::optional<MapPickerResult> m_result;

    QLabel *m_title = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_undo = nullptr;
    QToolButton *m_clear = nullptr;
    QPushButton *m_confirm = nullptr;
    QWidget *m_mapArea = nullptr;
    SlippyMapView *m_map = nullptr;
    QFrame *m_searchPanel = nullptr;
    QLineEdit *m_search = nullptr;
    VandoSpinner *m_searchSpinner = nullptr;
    QToolButton *m_searchClear = nullptr;
    QListWidget *m_suggestionList = nullptr;
    QToolButton *m_locate = nullptr;
    VandoSpinner *m_locateSpinner = nullptr;
    QFrame *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
};

} // namespace vando
