#include "map_test_support.h"
#include "vando_core/tests/core_fixture.h"

#include "vando_business/shared/erp/erp_field_actions.h"
#include "vando_business/shared/map/device_location.h"
#include "vando_business/shared/map/map_picker_buttons.h"
#include "vando_business/shared/map/map_picker_sheet.h"
#include "vando_business/shared/map/map_tiles.h"
#include "vando_business/shared/map/slippy_map_view.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

namespace vando::maptest {

using test::FakeGateway;
using test::FakeReply;
using test::runTask;
using test::waitUntil;

// A form's field access as the record form gives it: a map of texts.
class FakeFieldActions : public ErpFieldActions {
public:
    QMap<QString, QString> values;
    QStringList writes;
    void setValue(const QString &key, const QString &text) override
    {
        values[key] = text;
        writes << key;
    }
    QString getValue(const QString &key) const override { return values.value(key); }
    void setImageGallery(const QString &, const QStringList &) override {}
};

// A scripted device: the permission answers and a position or an error.
class ScriptedLocation : public DeviceLocationService {
public:
    LocationPermission initial = LocationPermission::granted;
    LocationPermission afterRequest = LocationPermission::granted;
    std::optional<GeoPoint> position = GeoPoint{-1.3, 36.9};
    int requests = 0;
    QCoro::Task<LocationPermission> checkPermission() override { co_return initial; }
    QCoro::Task<LocationPermission> requestPermission() override
    {
        ++requests;
        co_return afterRequest;
    }
    QCoro::Task<GeoPoint> currentPosition() override
    {
        if (!position)
            throw std::runtime_error("GPS is off");
        co_return *position;
    }
};

class MapTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        serveTiles(gw);
        tileTemplate = gw.origin() + QStringLiteral("/tiles/{z}/{x}/{y}.png");
        // Maps opened through show() read the setting: the local fake, never the public service.
        qputenv("VANDO_MAP_TILE_URL", tileTemplate.toUtf8());
        window.resize(800, 600);
        VandoSnackHost::install(&window);
        auto scripted = std::make_unique<ScriptedLocation>();
        location = scripted.get();
        DeviceLocationService::setInstance(std::move(scripted));
    }
    void TearDown() override
    {
        DeviceLocationService::setInstance(nullptr);
        qunsetenv("VANDO_MAP_TILE_URL");
        CoreTest::TearDown();
    }

    std::unique_ptr<MapPickerSheet> openSheet(MapPickerSheetConfig config)
    {
        config.tileUrlTemplate = tileTemplate;
        auto sheet = std::make_unique<MapPickerSheet>(std::move(config), &window);
        sheet->setDebounceMsForTests(30);
        sheet->show();
        return sheet;
    }
    MapPickerSheet *openedSheet()
    {
        MapPickerSheet *sheet = nullptr;
        waitUntil([&] {
            sheet = window.findChild<MapPickerSheet *>();
            return sheet && sheet->isVisible();
        });
        return sheet;
    }
    static QString snackOf(QWidget *view)
    {
        VandoSnackHost *host = VandoSnackHost::of(view);
        return host && host->current() ? host->current()->message() : QString();
    }
    template <typename T = QWidget>
    static T *child(QObject *root, const char *name)
    {
        return root->findChild<T *>(QString::fromLatin1(name));
    }

    FakeGateway gw;
    QString tileTemplate;
    QWidget window;
    ScriptedLocation *location = nullptr;
};

// ---- the map widget ----------------------------------------------------------------------------

TEST_F(MapTest, ProjectionFollowsTheSlippyMapScheme)
{
    EXPECT_EQ(SlippyMapView::project({0, 0}, 0), QPointF(128, 128));
    const QPointF corner = SlippyMapView::project({85.0511287798, -180}, 0);
    EXPECT_NEAR(corner.x(), 0, 1e-6);
    EXPECT_NEAR(corner.y(), 0, 1e-6);
    // Nairobi's tile at zoom 13 in the usual z/x/y addressing.
    const QPointF nairobi = SlippyMapView::project({-1.286389, 36.817223}, 13) / 256.0;
    EXPECT_EQ(int(nairobi.x()), 4933);
    EXPECT_EQ(int(nairobi.y()), 4125);
    for (const GeoPoint p : {GeoPoint{-1.286389, 36.817223}, GeoPoint{51.5, -0.12}, GeoPoint{-33.9, 151.2}}) {
        const GeoPoint back = SlippyMapView::unproject(SlippyMapView::project(p, 15.5), 15.5);
        EXPECT_NEAR(back.lat, p.lat, 1e-9);
        EXPECT_NEAR(back.lng, p.lng, 1e-9);
    }
}

TEST_F(MapTest, TilesComeFromTheConfiguredAddressWithTheApplicationsUserAgent)
{
    EXPECT_EQ(MapTileSettings::urlTemplate(), tileTemplate);
    SlippyMapView map(tileTemplate);
    map.resize(300, 200);
    map.moveTo({-1.286389, 36.817223}, 13);
    map.show();
    ASSERT_TRUE(waitUntil([&] { return map.tiles()->pendingCount() == 0 && gw.requests().size() >= 4; }));
    const auto tiles = gw.requests();
    QStringList paths;
    for (const auto &request : tiles) {
        EXPECT_EQ(request.header("User-Agent"), "VandoSlippyMap (com.vando.business)");
        paths << request.path;
    }
    EXPECT_TRUE(paths.contains("/tiles/13/4933/4125.png")) << paths.join(' ').toStdString();
    // Drawn: the centre pixel is no longer the empty background.
    ASSERT_TRUE(waitUntil([&] {
        map.repaint();
        return map.grab().toImage().pixelColor(150, 100) != QColor(0xE5, 0xE3, 0xDF);
    }));
    // A tile already loaded is not fetched again by a second map.
    const qsizetype before = gw.requests().size();
    SlippyMapView again(tileTemplate);
    again.resize(300, 200);
    again.moveTo({-1.286389, 36.817223}, 13);
    again.grab();
    test::pumpEvents(50);
    EXPECT_EQ(gw.requests().size(), before);
}

TEST_F(MapTest, FailedTileIsNotAskedForAgainOnEveryRepaint)
{
    SlippyMapView map(gw.origin() + QStringLiteral("/missing/{z}/{x}/{y}.png"));
    map.resize(200, 200);
    map.moveTo({0, 0}, 3);
    map.grab();
    ASSERT_TRUE(waitUntil([&] { return map.tiles()->pendingCount() == 0 && !gw.requests().isEmpty(); }));
    const qsizetype asked = gw.requests().size();
    for (int i = 0; i < 3; ++i)
        map.grab();
    test::pumpEvents(50);
    EXPECT_EQ(gw.requests().size(), asked);
}

TEST_F(MapTest, WheelKeysAndDragMoveTheCameraAndAClickReportsThePointUnderIt)
{
    SlippyMapView map(tileTemplate);
    map.resize(400, 300);
    map.moveTo({0, 0}, 5);
    map.show();

    // Wheel: one notch zooms in by one, keeping the point under the cursor where it was.
    const QPointF cursor(300, 100);
    const GeoPoint under = map.toGeo(cursor);
    QWheelEvent wheel(cursor, map.mapToGlobal(cursor), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&map, &wheel);
    EXPECT_DOUBLE_EQ(map.zoom(), 6);
    EXPECT_NEAR(map.toScreen(under).x(), cursor.x(), 1e-6);
    EXPECT_NEAR(map.toScreen(under).y(), cursor.y(), 1e-6);

    struct KeyCase {
        Qt::Key key;
        double zoom;
        int dx, dy; // where the old centre moves on screen
    } keys[] = {{Qt::Key_Plus, 7, 0, 0}, {Qt::Key_Minus, 6, 0, 0}, {Qt::Key_Left, 6, 64, 0},
                {Qt::Key_Right, 6, -64, 0}, {Qt::Key_Up, 6, 0, 64}, {Qt::Key_Down, 6, 0, -64}};
    for (const KeyCase &k : keys) {
        const GeoPoint before = map.center();
        QTest::keyClick(&map, k.key);
        EXPECT_DOUBLE_EQ(map.zoom(), k.zoom) << k.key;
        const QPointF moved = map.toScreen(before) - QPointF(200, 150);
        EXPECT_NEAR(moved.x(), k.dx, 1e-6) << k.key;
        EXPECT_NEAR(moved.y(), k.dy, 1e-6) << k.key;
    }

    // A drag pans and reports no tap; a still click reports the point under it.
    QList<GeoPoint> taps;
    QObject::connect(&map, &SlippyMapView::tapped, &map, [&](const GeoPoint &p) { taps << p; });
    const GeoPoint start = map.toGeo({100, 100});
    QTest::mousePress(&map, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&map, QPoint(130, 120));
    QTest::mouseMove(&map, QPoint(160, 140));
    QTest::mouseRelease(&map, Qt::LeftButton, {}, QPoint(160, 140));
    EXPECT_TRUE(taps.isEmpty());
    EXPECT_NEAR(map.toScreen(start).x(), 160, 1e-6);
    EXPECT_NEAR(map.toScreen(start).y(), 140, 1e-6);
    const GeoPoint expected = map.toGeo({50, 60});
    QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(50, 60));
    ASSERT_EQ(taps.size(), 1);
    EXPECT_NEAR(taps[0].lat, expected.lat, 1e-9);
    EXPECT_NEAR(taps[0].lng, expected.lng, 1e-9);
}

TEST_F(MapTest, FitBoundsShowsEveryPointInsideThePadding)
{
    SlippyMapView map(tileTemplate);
    map.resize(500, 400);
    const GeoPointList points{{-1.20, 36.70}, {-1.35, 36.95}, {-1.28, 36.80}};
    map.fitBounds(points, 40);
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const GeoPoint &p : points) {
        const QPointF s = map.toScreen(p);
        left = std::min(left, s.x());
        right = std::max(right, s.x());
        top = std::min(top, s.y());
        bottom = std::max(bottom, s.y());
    }
    EXPECT_GE(left, 40 - 1e-6);
    EXPECT_LE(right, 460 + 1e-6);
    EXPECT_GE(top, 40 - 1e-6);
    EXPECT_LE(bottom, 360 + 1e-6);
    // The tighter side is filled: the box is not needlessly small.
    EXPECT_TRUE(std::abs(right - left - 420) < 1e-3 || std::abs(bottom - top - 320) < 1e-3);
}

// ---- the sheet ---------------------------------------------------------------------------------

TEST_F(MapTest, PointModeStartsWithThePinAtTheCentreAndConfirmsWithTheAddress)
{
    gw.on("POST", "/api/v1/maps/reverse-geocode",
          FakeReply::json(200, {{"data", {{"formatted_address", "Kenyatta Ave, Nairobi"}}}}));
    auto sheet = openSheet({});
    EXPECT_EQ(sheet->map()->center(), (GeoPoint{-1.286389, 36.817223}));
    EXPECT_EQ(sheet->map()->zoom(), 13);
    EXPECT_EQ(sheet->pickedPoint(), (GeoPoint{-1.286389, 36.817223}));
    EXPECT_TRUE(child<QPushButton>(sheet.get(), "mapPickerConfirm")->isEnabled());
    EXPECT_EQ(child<QLabel>(sheet.get(), "mapBannerText")->text(), u"Pin placed — confirm or move it");
    EXPECT_EQ(child<QLabel>(sheet.get(), "mapPickerTitle")->text(), u"Pick a Location");
    EXPECT_FALSE(child(sheet.get(), "mapPickerUndo")->isVisible());

    sheet->tapMap({-1.25, 36.85});
    sheet->longPressMap({-1.2512345678, 36.8512345678});
    child<QPushButton>(sheet.get(), "mapPickerConfirm")->click();
    sheet->confirm(); // a second press while the address is looked up
    ASSERT_TRUE(waitUntil([&] { return sheet->result().has_value(); }));
    EXPECT_EQ(gw.count("POST", "/api/v1/maps/reverse-geocode"), 1);
    const Json body = gw.requests("POST", "/api/v1/maps/reverse-geocode").first().json();
    EXPECT_EQ(body, (Json{{"lat", -1.2512345678}, {"lng", 36.8512345678}}));
    EXPECT_EQ(sheet->result()->latitude, -1.2512345678);
    EXPECT_EQ(sheet->result()->formattedAddress, u"Kenyatta Ave, Nairobi");
    EXPECT_TRUE(sheet->result()->points.isEmpty());
}

TEST_F(MapTest, PointConfirmWithoutAnAddressStillGivesThePoint)
{
    struct Case {
        const char *name;
        FakeReply reply;
    } cases[] = {
        {"server error", FakeReply::json(500, {{"formatted_address", "ignored"}})},
        {"no address", FakeReply::json(200, {{"place", "x"}})},
        {"not an object", FakeReply::json(200, Json::array({1, 2}))},
        {"transport failure", FakeReply::dropped()},
    };
    for (const Case &c : cases) {
        gw.reset();
        serveTiles(gw);
        gw.on("POST", "/api/v1/maps/reverse-geocode", c.reply);
        auto sheet = openSheet({.initialLatitude = 0.5, .initialLongitude = 35.25});
        sheet->confirm();
        ASSERT_TRUE(waitUntil([&] { return sheet->result().has_value(); })) << c.name;
        EXPECT_EQ(sheet->result()->latitude, 0.5) << c.name;
        EXPECT_EQ(sheet->result()->longitude, 35.25) << c.name;
        EXPECT_EQ(sheet->result()->formattedAddress, std::nullopt) << c.name;
    }
}

TEST_F(MapTest, PolygonModeNeedsThreeVerticesAndConfirmsTheirMean)
{
    auto sheet = openSheet({.mode = MapPickerMode::polygon, .initialPoints = {{0, 0}, {0, 2}}});
    auto *confirm = child<QPushButton>(sheet.get(), "mapPickerConfirm");
    auto *undo = child<QToolButton>(sheet.get(), "mapPickerUndo");
    auto *clear = child<QToolButton>(sheet.get(), "mapPickerClear");
    auto *banner = child<QLabel>(sheet.get(), "mapBannerText");
    EXPECT_EQ(child<QLabel>(sheet.get(), "mapPickerTitle")->text(), u"Draw a Zone");
    EXPECT_EQ(sheet->pickedPoint(), std::nullopt);
    EXPECT_FALSE(child(sheet.get(), "mapUseLocation")->isVisible());
    EXPECT_EQ(sheet->map()->markers().size(), 2) << "the numbered vertices";
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(banner->text(), u"Add at least 3 points to complete the zone");
    sheet->longPressMap({5, 5});
    EXPECT_EQ(sheet->vertices().size(), 2) << "a long press adds nothing in polygon mode";

    sheet->tapMap({2, 2});
    EXPECT_TRUE(confirm->isEnabled());
    EXPECT_EQ(banner->text(), u"3 points — confirm or adjust");
    undo->click();
    EXPECT_EQ(sheet->vertices().size(), 2);
    EXPECT_FALSE(confirm->isEnabled());
    clear->click();
    EXPECT_TRUE(sheet->vertices().isEmpty());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(clear->isEnabled());

    for (const GeoPoint p : {GeoPoint{0, 0}, GeoPoint{0, 2}, GeoPoint{2, 2}})
        sheet->tapMap(p);
    confirm->click();
    ASSERT_TRUE(sheet->result());
    EXPECT_NEAR(sheet->result()->latitude, 0.6667, 1e-4);
    EXPECT_NEAR(sheet->result()->longitude, 1.3333, 1e-4);
    EXPECT_EQ(sheet->result()->points, (GeoPointList{{0, 0}, {0, 2}, {2, 2}}));
    EXPECT_EQ(sheet->result()->formattedAddress, std::nullopt);
    test::pumpEvents(20);
    EXPECT_EQ(gw.count("POST", "/api/v1/maps/reverse-geocode"), 0);
}

TEST_F(MapTest, SearchWaitsForThreeCharactersAndAPauseAndKeepsDescribedSuggestions)
{
    gw.on("GET", "/api/v1/maps/autocomplete",
          FakeReply::rawJson(200, R"({"data": [
              {"description": "Nairobi CBD", "place_id": "p1"},
              {"description": "", "place_id": "p2"},
              {"place_id": "p3"},
              {"description": "Nairobi West"},
              "stray"
          ]})"));
    auto sheet = openSheet({});
    for (const char *text : {"Na", "  Na  "}) {
        sheet->setSearchText(text);
        test::pumpEvents(80);
    }
    EXPECT_EQ(gw.count("GET", "/api/v1/maps/autocomplete"), 0);

    sheet->setSearchText("Nai");
    sheet->setSearchText("Nair");
    ASSERT_TRUE(waitUntil([&] { return !sheet->suggestions().isEmpty(); }));
    test::pumpEvents(80);
    const auto sent = gw.requests("GET", "/api/v1/maps/autocomplete");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].query.queryItemValue("input"), u"Nair");
    EXPECT_EQ(sheet->suggestions(),
              (QList<std::pair<QString, QString>>{{"Nairobi CBD", "p1"}, {"Nairobi West", ""}}));
    EXPECT_EQ(child<QListWidget>(sheet.get(), "mapSuggestions")->count(), 2);
    EXPECT_FALSE(sheet->isSearching());

    // Shorter again: the list goes without a request.
    sheet->setSearchText("Na");
    EXPECT_TRUE(sheet->suggestions().isEmpty());

    // An error answer shows nothing and says nothing.
    gw.reset();
    serveTiles(gw);
    gw.on("GET", "/api/v1/maps/autocomplete", FakeReply::json(500, {{"message", "quota"}}));
    sheet->setSearchText("Mombasa");
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/maps/autocomplete") == 1 && !sheet->isSearching(); }));
    EXPECT_TRUE(sheet->suggestions().isEmpty());
    EXPECT_EQ(snackOf(sheet.get()), QString());
}

TEST_F(MapTest, AnswerOvertakenByANewerSearchIsDropped)
{
    gw.setHandler([](const test::RecordedRequest &request) -> std::optional<FakeReply> {
        if (request.path != u"/api/v1/maps/autocomplete")
            return std::nullopt;
        const QString input = request.query.queryItemValue("input");
        FakeReply reply = FakeReply::json(200, Json::array({{{"description", input.toStdString()}}}));
        return input == u"Kisumu" ? reply.after(200) : reply;
    });
    auto sheet = openSheet({});
    sheet->setSearchText("Kisumu");
    ASSERT_TRUE(waitUntil([&] { return sheet->isSearching(); }));
    sheet->setSearchText("Nakuru");
    const QList<std::pair<QString, QString>> newer{{"Nakuru", ""}};
    ASSERT_TRUE(waitUntil([&] { return sheet->suggestions() == newer; }));
    test::pumpEvents(400); // the overtaken answer comes in meanwhile, and must change nothing
    EXPECT_EQ(sheet->suggestions(), newer);
}

TEST_F(MapTest, ChosenSuggestionIsGeocodedByPlaceThenAddress)
{
    gw.on("GET", "/api/v1/maps/autocomplete",
          FakeReply::json(200, Json::array({{{"description", "Westlands"}}, {{"description", "Karen"}, {"place_id", "k1"}}})));
    gw.on("POST", "/api/v1/maps/geocode", FakeReply::json(200, {{"data", {{"location", {{"lat", -1.3}, {"lng", "36.7"}}}}}}));
    gw.on("POST", "/api/v1/maps/geocode", FakeReply::json(200, {{"location", {{"lat", -1.319}, {"lng", 36.707}}}}));
    auto sheet = openSheet({});
    sheet->setSearchText("Kar");
    ASSERT_TRUE(waitUntil([&] { return sheet->suggestions().size() == 2; }));
    sheet->chooseSuggestion(1);
    EXPECT_EQ(child<QLineEdit>(sheet.get(), "mapSearch")->text(), u"Karen");
    EXPECT_TRUE(sheet->suggestions().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !sheet->isSearching(); }));
    const auto geocodes = gw.requests("POST", "/api/v1/maps/geocode");
    ASSERT_EQ(geocodes.size(), 2) << "a lng that is not a number moves on to the address";
    EXPECT_EQ(geocodes[0].json(), (Json{{"place_id", "k1"}}));
    EXPECT_EQ(geocodes[1].json(), (Json{{"address", "Karen"}}));
    EXPECT_EQ(sheet->pickedPoint(), (GeoPoint{-1.319, 36.707}));
    EXPECT_EQ(sheet->map()->center(), (GeoPoint{-1.319, 36.707}));
    EXPECT_EQ(sheet->map()->zoom(), 15);

    // Without a place id only the address is tried; nothing found leaves the pin where it was.
    gw.clearRequests();
    gw.on("POST", "/api/v1/maps/geocode", FakeReply::json(404, {{"message", "none"}}));
    sheet->setSearchText("Wes");
    ASSERT_TRUE(waitUntil([&] { return sheet->suggestions().size() == 2; }));
    sheet->chooseSuggestion(0);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isSearching(); }));
    const auto byAddress = gw.requests("POST", "/api/v1/maps/geocode");
    ASSERT_EQ(byAddress.size(), 1);
    EXPECT_EQ(byAddress[0].json(), (Json{{"address", "Westlands"}}));
    EXPECT_EQ(sheet->pickedPoint(), (GeoPoint{-1.319, 36.707}));
}

TEST_F(MapTest, SuggestionInPolygonModeMovesTheMapOnly)
{
    gw.on("GET", "/api/v1/maps/autocomplete", FakeReply::json(200, Json::array({{{"description", "Thika"}, {"place_id", "t"}}})));
    gw.on("POST", "/api/v1/maps/geocode", FakeReply::json(200, {{"location", {{"lat", -1.03}, {"lng", 37.07}}}}));
    auto sheet = openSheet({.mode = MapPickerMode::polygon});
    sheet->setSearchText("Thi");
    ASSERT_TRUE(waitUntil([&] { return sheet->suggestions().size() == 1; }));
    sheet->chooseSuggestion(0);
    ASSERT_TRUE(waitUntil([&] { return sheet->map()->center() == GeoPoint{-1.03, 37.07}; }));
    EXPECT_TRUE(sheet->vertices().isEmpty());
}

TEST_F(MapTest, CurrentLocationAsksPermissionOnceAndReportsFailures)
{
    location->initial = LocationPermission::denied;
    location->afterRequest = LocationPermission::granted;
    auto sheet = openSheet({});
    child<QToolButton>(sheet.get(), "mapUseLocation")->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->isLocating(); }));
    EXPECT_EQ(location->requests, 1);
    EXPECT_EQ(sheet->pickedPoint(), (GeoPoint{-1.3, 36.9}));
    EXPECT_EQ(sheet->map()->zoom(), 16);

    struct Case {
        LocationPermission initial, afterRequest;
        bool hasPosition;
        const char *snack;
    } cases[] = {
        {LocationPermission::denied, LocationPermission::denied, true,
         "Could not get current location: Location permission denied"},
        {LocationPermission::deniedForever, LocationPermission::granted, true,
         "Could not get current location: Location permission denied"},
        {LocationPermission::granted, LocationPermission::granted, false, "Could not get current location: GPS is off"},
    };
    for (const Case &c : cases) {
        location->initial = c.initial;
        location->afterRequest = c.afterRequest;
        location->position = c.hasPosition ? std::optional(GeoPoint{5, 5}) : std::nullopt;
        auto failing = openSheet({});
        failing->useCurrentLocation();
        ASSERT_TRUE(waitUntil([&] { return !failing->isLocating(); }));
        EXPECT_EQ(snackOf(failing.get()), QString::fromUtf8(c.snack));
        EXPECT_EQ(failing->pickedPoint(), (GeoPoint{-1.286389, 36.817223}));
        EXPECT_TRUE(child(failing.get(), "mapUseLocation")->isEnabled());
    }
}

TEST_F(MapTest, HintMarkersAndBackControl)
{
    auto sheet = openSheet({.initialLatitude = -1.28, .initialLongitude = 36.82,
                            .hintMarkers = {{"Depot", -1.30, 36.85}},
                            .hintPolyline = GeoPointList{{-1.28, 36.82}, {-1.30, 36.85}}});
    sheet->map()->setZoom(14);
    // A click on the hint marker's pin moves the map there and places the pin on it.
    const QPointF pin = sheet->map()->toScreen({-1.30, 36.85}) - QPointF(0, 10);
    QTest::mouseClick(sheet->map(), Qt::LeftButton, {}, pin.toPoint());
    EXPECT_EQ(sheet->map()->center(), (GeoPoint{-1.30, 36.85}));
    EXPECT_EQ(sheet->map()->zoom(), 14);
    EXPECT_EQ(sheet->pickedPoint(), (GeoPoint{-1.30, 36.85}));

    child<QToolButton>(sheet.get(), "mapPickerBack")->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), std::nullopt);
}

TEST_F(MapTest, ShowWithoutCoordinatesOpensAtTheDefaultCentre)
{
    QWidget context(&window);
    std::optional<std::optional<MapPickerResult>> outcome;
    auto run = [&]() -> QCoro::Task<> { outcome = co_await MapPickerSheet::show(&context); };
    run();
    MapPickerSheet *sheet = openedSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->config().tileUrlTemplate, tileTemplate);
    EXPECT_EQ(sheet->map()->center(), (GeoPoint{-1.286389, 36.817223}));
    EXPECT_TRUE(sheet->canConfirm());
    sheet->reject();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, std::nullopt);
}

TEST_F(MapTest, SheetTextsFollowTheLanguage)
{
    LocaleController locale;
    AppServices::put(&locale);
    auto point = openSheet({});
    auto zone = openSheet({.mode = MapPickerMode::polygon, .initialPoints = {{0, 0}, {1, 1}, {1, 0}}});
    struct Case {
        const char *tag, *pickTitle, *zoneTitle, *confirm, *pinBanner, *zoneBanner, *hint;
    } cases[] = {
        {"fr", "Choisir un lieu", "Tracer une zone", "Confirmer", "Épingle placée — confirmez ou déplacez-la",
         "3 points — confirmez ou ajustez", "Rechercher un lieu..."},
        {"sw", "Chagua Mahali", "Chora Eneo", "Thibitisha", "Pini imewekwa — thibitisha au ihamisha",
         "Pointi 3 — thibitisha au rekebisha", "Tafuta mahali..."},
        {"en", "Pick a Location", "Draw a Zone", "Confirm", "Pin placed — confirm or move it",
         "3 points — confirm or adjust", "Search for a place..."},
    };
    for (const Case &c : cases) {
        runTask(locale.setLocale(c.tag));
        // The sheets hear of the language on a later turn of the event loop.
        EXPECT_TRUE(waitUntil([&] {
            return child<QLabel>(point.get(), "mapPickerTitle")->text() == QString::fromUtf8(c.pickTitle)
                   && child<QLabel>(zone.get(), "mapPickerTitle")->text() == QString::fromUtf8(c.zoneTitle);
        })) << c.tag;
        EXPECT_EQ(child<QLabel>(point.get(), "mapPickerTitle")->text(), QString::fromUtf8(c.pickTitle)) << c.tag;
        EXPECT_EQ(child<QLabel>(zone.get(), "mapPickerTitle")->text(), QString::fromUtf8(c.zoneTitle)) << c.tag;
        EXPECT_EQ(child<QPushButton>(point.get(), "mapPickerConfirm")->text(), QString::fromUtf8(c.confirm)) << c.tag;
        EXPECT_EQ(child<QLabel>(point.get(), "mapBannerText")->text(), QString::fromUtf8(c.pinBanner)) << c.tag;
        EXPECT_EQ(child<QLabel>(zone.get(), "mapBannerText")->text(), QString::fromUtf8(c.zoneBanner)) << c.tag;
        EXPECT_EQ(child<QLineEdit>(point.get(), "mapSearch")->placeholderText(), QString::fromUtf8(c.hint)) << c.tag;
    }
    AppServices::remove<LocaleController>();
}

TEST_F(MapTest, ResolvePlaceLocationTriesEachCandidateInTurn)
{
    struct Case {
        const char *name;
        const char *address;
        const char *placeId;
        QList<FakeReply> replies;
        int requests;
        std::optional<GeoPoint> expected;
    } cases[] = {
        {"both empty", "", "", {}, 0, std::nullopt},
        {"place id answers", "Karen", "k1", {FakeReply::json(201, {{"location", {{"lat", 1.5}, {"lng", 2}}}})}, 1,
         GeoPoint{1.5, 2}},
        {"missing lng, then address", "Karen", "k1",
         {FakeReply::json(200, {{"location", {{"lat", 1.5}}}}), FakeReply::json(200, {{"data", {{"location", {{"lat", 3}, {"lng", 4}}}}}})},
         2, GeoPoint{3, 4}},
        {"failures everywhere", "Karen", "k1", {FakeReply::dropped(), FakeReply::dropped(), FakeReply::json(500, {})},
         -1, std::nullopt},
        {"not an object", "Karen", "", {FakeReply::json(200, Json::array({1}))}, 1, std::nullopt},
    };
    for (const Case &c : cases) {
        gw.reset();
        for (const FakeReply &reply : c.replies)
            gw.on("POST", "/api/v1/maps/geocode", reply);
        const auto point = runTask(resolvePlaceLocation(ApiClient::instance(), c.address, c.placeId));
        EXPECT_EQ(point, c.expected) << c.name;
        // A dropped connection may be sent again by Qt itself, so that case counts only its end.
        if (c.requests >= 0)
            EXPECT_EQ(gw.count("POST", "/api/v1/maps/geocode"), c.requests) << c.name;
        else
            EXPECT_EQ(gw.last()->json(), (Json{{"address", c.address}})) << c.name;
    }
}

// ---- the form buttons --------------------------------------------------------------------------

TEST_F(MapTest, CoordinatesAndPolygonsAreWrittenInTheFormsFormat)
{
    struct Case {
        double value;
        const char *text;
    } coordinates[] = {{-1.2863894, "-1.286389"}, {0, "0.000000"}, {36.8172236, "36.817224"}, {-180, "-180.000000"},
                       {1e-7, "0.000000"}};
    for (const Case &c : coordinates)
        EXPECT_EQ(formatCoordinate(c.value), QString::fromLatin1(c.text)) << c.value;

    EXPECT_EQ(polygonJson({{-1.3, 36.8}, {0.1, 2}, {-1.25, 36.85}}),
              uR"([{"lat":-1.3,"lng":36.8},{"lat":0.1,"lng":2.0},{"lat":-1.25,"lng":36.85}])");
    const GeoPointList back = parsePolygonPoints(polygonJson({{-1.2863894, 36.8172231}}));
    EXPECT_EQ(back, (GeoPointList{{-1.2863894, 36.8172231}})) << "the shortest text that reads back the same";

    struct ParseCase {
        const char *text;
        GeoPointList points;
    } stored[] = {
        {R"([{"lat": "-1.3", "lng": 36.8}, {"lat": 2}])", {{-1.3, 36.8}}},
        {R"([1, "x", {"lat": "north", "lng": 3}, {"lat": 1, "lng": 2}])", {{1, 2}}},
        {"", {}},
        {"not json", {}},
        {R"({"lat": 1, "lng": 2})", {}},
    };
    for (const ParseCase &c : stored)
        EXPECT_EQ(parsePolygonPoints(c.text), c.points) << c.text;
}

TEST_F(MapTest, PickOnMapOpensAtTheFieldsAndWritesTheChoice)
{
    gw.on("POST", "/api/v1/maps/reverse-geocode", FakeReply::json(200, {{"formatted_address", "Ngong Rd"}}));
    gw.on("POST", "/api/v1/maps/reverse-geocode", FakeReply::json(200, {{"formatted_address", ""}}));
    FakeFieldActions form;
    form.values = {{"latitude", "north"}, {"longitude", " 36.8 "}, {"location", "typed"}};
    MapPickerButton button({.latitudeKey = "latitude", .longitudeKey = "longitude", .addressKey = QString("location"),
                            .actions = &form},
                           &window);
    child<QPushButton>(&button, "mapPickOnMap")->click();
    MapPickerSheet *sheet = openedSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->map()->center(), (GeoPoint{-1.286389, 36.8}));
    EXPECT_FALSE(button.isBusy());
    sheet->tapMap({-1.2863894, 36.75});
    sheet->confirm();
    ASSERT_TRUE(waitUntil([&] { return form.values["location"] == u"Ngong Rd"; }));
    EXPECT_EQ(form.values["latitude"], u"-1.286389");
    EXPECT_EQ(form.values["longitude"], u"36.750000");

    // An empty address leaves the address field as it is; a cancelled sheet writes nothing.
    child<QPushButton>(&button, "mapPickOnMap")->click();
    sheet = openedSheet();
    ASSERT_TRUE(sheet);
    sheet->tapMap({0, 0});
    sheet->confirm();
    ASSERT_TRUE(waitUntil([&] { return form.values["latitude"] == u"0.000000"; }));
    test::pumpEvents(20);
    EXPECT_EQ(form.values["location"], u"Ngong Rd");
    form.writes.clear();
    child<QPushButton>(&button, "mapPickOnMap")->click();
    sheet = openedSheet();
    ASSERT_TRUE(sheet);
    sheet->reject();
    test::pumpEvents(30);
    EXPECT_TRUE(form.writes.isEmpty());
}

TEST_F(MapTest, CurrentLocationButtonWritesTheFixAndItsAddress)
{
    gw.on("POST", "/api/v1/maps/reverse-geocode", FakeReply::json(200, {{"data", {{"formatted_address", "Upper Hill"}}}}));
    FakeFieldActions form;
    MapPickerButton withAddress({.latitudeKey = "gps_lat", .longitudeKey = "gps_lng", .addressKey = QString("location"),
                                 .actions = &form},
                                &window);
    location->position = GeoPoint{-1.29999999, 36.81234567};
    withAddress.useCurrentLocation();
    EXPECT_TRUE(withAddress.isBusy());
    EXPECT_FALSE(child<QPushButton>(&withAddress, "mapPickOnMap")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !withAddress.isBusy(); }));
    EXPECT_EQ(form.values["gps_lat"], u"-1.300000");
    EXPECT_EQ(form.values["gps_lng"], u"36.812346");
    EXPECT_EQ(form.values["location"], u"Upper Hill");
    EXPECT_EQ(gw.requests("POST", "/api/v1/maps/reverse-geocode").first().json(),
              (Json{{"lat", -1.29999999}, {"lng", 36.81234567}}));

    // Without an address key nothing is looked up; a refused permission is reported and writes nothing.
    gw.clearRequests();
    FakeFieldActions other;
    MapPickerButton plain({.latitudeKey = "center_lat", .longitudeKey = "center_lng", .actions = &other}, &window);
    plain.useCurrentLocation();
    ASSERT_TRUE(waitUntil([&] { return !plain.isBusy(); }));
    EXPECT_EQ(other.values.keys(), (QList<QString>{"center_lat", "center_lng"}));
    EXPECT_EQ(gw.requests().size(), 0);
    location->initial = LocationPermission::deniedForever;
    other.values.clear();
    plain.useCurrentLocation();
    ASSERT_TRUE(waitUntil([&] { return !plain.isBusy(); }));
    EXPECT_TRUE(other.values.isEmpty());
    EXPECT_EQ(snackOf(&plain), u"Could not get current location: Location permission denied");
    EXPECT_TRUE(child<QPushButton>(&plain, "mapCurrentLocation")->isEnabled());
}

TEST_F(MapTest, DrawBoundaryOpensWithTheStoredPointsAndWritesTheZone)
{
    FakeFieldActions form;
    form.values["polygon_coords"] = R"([{"lat": "-1.3", "lng": 36.8}, {"lat": -1.31}])";
    MapPolygonPickerButton button({.pointsKey = "polygon_coords", .centerLatitudeKey = "center_lat",
                                   .centerLongitudeKey = "center_lng", .actions = &form},
                                  &window);
    child<QPushButton>(&button, "mapDrawBoundary")->click();
    MapPickerSheet *sheet = openedSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->vertices(), (GeoPointList{{-1.3, 36.8}}));
    EXPECT_EQ(sheet->map()->center(), (GeoPoint{-1.3, 36.8}));
    EXPECT_EQ(child<QLabel>(sheet, "mapPickerTitle")->text(), u"Draw boundary");
    sheet->tapMap({-1.2, 36.8});
    sheet->tapMap({-1.2, 36.9});
    sheet->confirm();
    ASSERT_TRUE(waitUntil([&] { return form.values.contains("center_lat"); }));
    EXPECT_EQ(form.values["polygon_coords"], uR"([{"lat":-1.3,"lng":36.8},{"lat":-1.2,"lng":36.8},{"lat":-1.2,"lng":36.9}])");
    EXPECT_EQ(form.values["center_lat"], u"-1.233333");
    EXPECT_EQ(form.values["center_lng"], u"36.833333");
}

TEST_F(MapTest, GetCoordinatesGeocodesTheAddressField)
{
    FakeFieldActions form;
    GetCoordinatesButton button({.addressKey = "address", .latitudeKey = "latitude", .longitudeKey = "longitude",
                                 .actions = &form},
                                &window);
    auto *press = child<QPushButton>(&button, "mapGetCoordinates");
    form.values["address"] = "   ";
    press->click();
    EXPECT_FALSE(button.isBusy());
    EXPECT_EQ(snackOf(&button), u"Enter a Location first, then tap Get coordinates.");
    test::pumpEvents(20);
    EXPECT_EQ(gw.requests().size(), 0);

    struct Case {
        const char *name;
        FakeReply reply;
        const char *snack;
        bool writes;
    } cases[] = {
        {"found", FakeReply::json(200, {{"location", {{"lat", -1.2921}, {"lng", 36.8219}}}, {"formatted_address", "Nairobi, Kenya"}}),
         "Found: Nairobi, Kenya", true},
        {"found without address", FakeReply::json(200, {{"location", {{"lat", -1.2921}, {"lng", 36.8219}}}}),
         "Found: Nairobi", true},
        {"nothing found", FakeReply::json(200, {{"results", Json::array()}}), "No coordinates found for \"Nairobi\".", false},
        {"not found status", FakeReply::json(404, {{"message", "none"}}), "Lookup failed: Maps geocode failed (404)", false},
    };
    for (const Case &c : cases) {
        gw.reset();
        gw.on("POST", "/api/v1/maps/geocode", c.reply);
        form.values = {{"address", " Nairobi "}};
        press->click();
        EXPECT_TRUE(button.isBusy()) << c.name;
        EXPECT_EQ(press->text(), u"Locating…") << c.name;
        ASSERT_TRUE(waitUntil([&] { return !button.isBusy(); })) << c.name;
        EXPECT_EQ(snackOf(&button), QString::fromUtf8(c.snack)) << c.name;
        EXPECT_EQ(form.values.value("latitude"), c.writes ? u"-1.292100" : u"") << c.name;
        EXPECT_EQ(form.values.value("longitude"), c.writes ? u"36.821900" : u"") << c.name;
        EXPECT_EQ(press->text(), u"Get coordinates from location");
    }
}

} // namespace vando::maptest
