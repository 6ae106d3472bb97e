#include "map_test_support.h"
#include "vando_core/tests/core_fixture.h"

#include "vando_business/shared/map/map_picker_sheet.h"
#include "vando_business/shared/map/map_tiles.h"
#include "vando_business/shared/map/slippy_map_view.h"

#include <QDir>

namespace vando::maptest {

using test::waitUntil;

// The picker in both modes over tiles from the local fake. With VANDO_SHARED_SCREENSHOTS set to
// the shared views' folder the images are written to map/screenshots there.
TEST(MapScreenshots, PointAndPolygonModes)
{
    test::FakeGateway tiles;
    serveTiles(tiles);
    QWidget window;
    window.resize(1000, 700);
    const QString folder = qEnvironmentVariable("VANDO_SHARED_SCREENSHOTS");

    struct Shot {
        const char *file;
        MapPickerSheetConfig config;
    } shots[] = {
        {"map_picker_point.png",
         {.initialLatitude = -1.2864, .initialLongitude = 36.8172,
          .hintMarkers = {{"Depot", -1.2921, 36.8219}, {"Stop 2", -1.2790, 36.8120}},
          .hintPolyline = GeoPointList{{-1.2921, 36.8219}, {-1.2864, 36.8172}, {-1.2790, 36.8120}}}},
        {"map_picker_polygon.png",
         {.mode = MapPickerMode::polygon, .initialLatitude = -1.2864, .initialLongitude = 36.8172,
          .initialPoints = {{-1.2790, 36.8090}, {-1.2800, 36.8260}, {-1.2950, 36.8240}, {-1.2930, 36.8100}}}},
    };
    for (Shot &shot : shots) {
        shot.config.tileUrlTemplate = tiles.origin() + QStringLiteral("/tiles/{z}/{x}/{y}.png");
        MapPickerSheet sheet(shot.config, &window);
        sheet.show();
        sheet.setGeometry(0, 0, 1000, 700);
        sheet.map()->setZoom(15);
        test::pumpEvents(30);
        sheet.map()->grab();
        // Tiles were drawn: the map's middle is not the empty background. A tile that arrives late
        // or fails on a loaded machine is asked for again by the next paint.
        QImage image;
        QPoint middle;
        const auto drawn = [&] {
            if (sheet.map()->tiles()->pendingCount() != 0)
                return false;
            image = sheet.grab().toImage();
            middle = sheet.map()->mapTo(&sheet, sheet.map()->rect().center());
            return !image.isNull() && image.pixelColor(middle + QPoint(40, 40)) != QColor(0xE5, 0xE3, 0xDF);
        };
        EXPECT_TRUE(waitUntil(drawn)) << shot.file;
        ASSERT_FALSE(image.isNull());
        EXPECT_NE(image.pixelColor(middle + QPoint(40, 40)), QColor(0xE5, 0xE3, 0xDF)) << shot.file;
        if (!folder.isEmpty()) {
            const QString dir = QDir(folder).filePath(QStringLiteral("map/screenshots"));
            QDir().mkpath(dir);
            image.save(QDir(dir).filePath(QString::fromLatin1(shot.file)));
        }
    }
}

} // namespace vando::maptest
