#include "delivery_fixture.h"

#include "vando_business/shared/map/device_location.h"
#include "vando_business/shared/map/map_picker_sheet.h"

#include <QFrame>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

#include <stdexcept>

namespace vando::sales::deliverytest {
namespace {

// A device whose permission and position the test sets.
class ScriptedLocation : public DeviceLocationService {
public:
    LocationPermission checked = LocationPermission::granted;
    LocationPermission requested = LocationPermission::granted;
    std::optional<GeoPoint> position = GeoPoint{-1.2675, 36.8111};
    int positionsAsked = 0;

    QCoro::Task<LocationPermission> checkPermission() override { co_return checked; }
    QCoro::Task<LocationPermission> requestPermission() override { co_return requested; }
    QCoro::Task<GeoPoint> currentPosition() override
    {
        ++positionsAsked;
        if (!position)
            throw std::runtime_error("Location services are off");
        co_return *position;
    }
};

Json suggestions(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    Json list = Json::array();
    for (const auto &[description, placeId] : rows)
        list.push_back(description ? Json{{"description", description}, {"place_id", placeId}} : Json{{"place_id", placeId}});
    return Json{{"data", list}};
}

class DeliveryDestinationTest : public DeliveryPageTest {
protected:
    void TearDown() override
    {
        DeviceLocationService::setInstance(nullptr);
        DeliveryPageTest::TearDown();
    }
    CreateDeliveryPage *ready()
    {
        CreateDeliveryPage *page = open();
        EXPECT_TRUE(waitUntil([&] { return !page->address().text().isEmpty(); }));
        return page;
    }
    static void typeAddress(CreateDeliveryPage *page, const QString &text)
    {
        page->addressField()->findChild<QPlainTextEdit *>(QStringLiteral("addressText"))->setPlainText(text);
    }
    QString distanceText(CreateDeliveryPage *page) { return child<QLineEdit>(page, "deliveryDistance")->text(); }
};

TEST_F(DeliveryDestinationTest, SuggestionsAreAskedAfterAPauseForThreeCharactersOrMore)
{
    answer("GET", kAutocomplete, {FakeReply::json(200, suggestions({{"Moi Avenue, Mombasa", "p-moi"}, {"Moshi", "p-moshi"}}))});
    CreateDeliveryPage *page = ready();
    SalesAddressField *field = page->addressField();

    const struct {
        const char *text;
        int requests;
        const char *sent;
    } cases[] = {
        {"Mo", 0, nullptr},
        {"  Mo  ", 0, nullptr},
        {"Moi", 1, "Moi"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        gw.clearRequests();
        typeAddress(page, QString::fromLatin1(c.text));
        if (c.requests == 0) {
            pumpEvents(SalesAddressField::kDebounceMs + 150);
            EXPECT_EQ(gw.count("GET", kAutocomplete), 0);
        } else {
            ASSERT_TRUE(waitUntil([&] { return field->isListOpen(); }));
            EXPECT_EQ(gw.count("GET", kAutocomplete), c.requests);
            EXPECT_EQ(gw.requests("GET", kAutocomplete).last().query.queryItemValue("input"), c.sent);
        }
    }
    EXPECT_EQ(field->suggestionList()->findChild<QListWidget *>()->count(), 2);

    // A fourth character within the pause replaces the waiting request by one with all four.
    gw.clearRequests();
    typeAddress(page, QStringLiteral("Moi "));
    typeAddress(page, QStringLiteral("Moi A"));
    ASSERT_TRUE(gw.waitForRequests(1));
    pumpEvents(SalesAddressField::kDebounceMs + 150);
    ASSERT_EQ(gw.count("GET", kAutocomplete), 1);
    EXPECT_EQ(gw.requests("GET", kAutocomplete).first().query.queryItemValue("input"), "Moi A");

    // Under three characters the open list closes.
    typeAddress(page, QStringLiteral("M"));
    EXPECT_FALSE(field->isListOpen());
}

TEST_F(DeliveryDestinationTest, AnAnswerWithoutDescriptionsClosesTheListAndAFailureKeepsIt)
{
    answer("GET", kAutocomplete,
           {FakeReply::json(200, suggestions({{"Moi Avenue, Mombasa", "p-moi"}})), FakeReply::json(500, {{"message", "maps down"}}),
            FakeReply::json(200, suggestions({{nullptr, "p-1"}, {"", "p-2"}}))});
    CreateDeliveryPage *page = ready();
    SalesAddressField *field = page->addressField();
    typeAddress(page, QStringLiteral("Moi"));
    ASSERT_TRUE(waitUntil([&] { return field->isListOpen(); }));
    typeAddress(page, QStringLiteral("Moi Av"));
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kAutocomplete) == 2; }));
    pumpEvents(100);
    EXPECT_TRUE(field->isListOpen());
    typeAddress(page, QStringLiteral("Moi Ave"));
    ASSERT_TRUE(waitUntil([&] { return !field->isListOpen(); }));
    EXPECT_TRUE(field->suggestions().isEmpty());
}

TEST_F(DeliveryDestinationTest, AChosenSuggestionSetsTheDestinationAndMeasuresTheRoad)
{
    const struct {
        const char *name;
        FakeReply geocode;
        FakeReply directions;
        const char *lat;       // nullptr: untouched
        const char *distance;
    } cases[] = {
        {"road distance", FakeReply::json(200, {{"data", {{"location", {{"lat", -4.0435}, {"lng", 39.6682}}}}}}),
         FakeReply::json(200, {{"data", {{"distance_meters", 12500}}}}), "-4.0435000", "12.50"},
        {"no road: great circle", FakeReply::json(200, {{"data", {{"location", {{"lat", -1.3}, {"lng", 36.8}}}}}}),
         FakeReply::json(200, {{"data", {{"distance_meters", 0}}}}), "-1.3000000", "0.00"},
        {"directions failed: great circle", FakeReply::json(200, {{"data", {{"location", {{"lat", -1.2}, {"lng", 36.8}}}}}}),
         FakeReply::json(502, {{"message", "no route"}}), "-1.2000000", "11.12"},
        {"a text latitude is ignored", FakeReply::json(200, {{"data", {{"location", {{"lat", "-4.0"}, {"lng", 39.6}}}}}}),
         FakeReply::json(200, {{"data", {{"distance_meters", 9000}}}}), nullptr, "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.clearRequests();
        answer("GET", kAutocomplete, {FakeReply::json(200, suggestions({{"Moi Avenue, Mombasa", "p-moi"}}))});
        answer("POST", kGeocode, {c.geocode});
        answer("POST", kDirections, {c.directions});
        CreateDeliveryPage *page = ready();
        typeAddress(page, QStringLiteral("Moi"));
        ASSERT_TRUE(waitUntil([&] { return page->addressField()->isListOpen(); }));
        page->addressField()->chooseSuggestion(0);
        EXPECT_FALSE(page->addressField()->isListOpen());
        EXPECT_EQ(page->address().text(), "Moi Avenue, Mombasa");
        ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kGeocode) == 1; }));
        EXPECT_EQ(bodies("POST", kGeocode).first()["place_id"], "p-moi");
        if (c.lat) {
            ASSERT_TRUE(waitUntil([&] { return distanceText(page) == QString::fromLatin1(c.distance); })) << distanceText(page).toStdString();
            EXPECT_EQ(child<QLineEdit>(page, "deliveryLat")->text(), QString::fromLatin1(c.lat));
            const Json asked = bodies("POST", kDirections).first();
            EXPECT_EQ(asked["origin"], Json({{"lat", -1.3}, {"lng", 36.8}}));
            EXPECT_EQ(asked["mode"], "driving");
            EXPECT_FALSE(page->isMeasuring());
        } else {
            pumpEvents(150);
            EXPECT_TRUE(child<QLineEdit>(page, "deliveryLat")->text().isEmpty());
            EXPECT_EQ(gw.count("POST", kDirections), 0);
            EXPECT_EQ(distanceText(page), "0");
        }
        delete page;
    }
}

TEST_F(DeliveryDestinationTest, ThePositionOfTheDeviceBecomesTheDestinationUnlessRefused)
{
    const struct {
        const char *name;
        LocationPermission checked;
        LocationPermission requested;
        bool hasPosition;
        FakeReply reverse;
        const char *address; // what the address holds afterwards
        const char *lat;
    } cases[] = {
        {"granted", LocationPermission::granted, LocationPermission::granted, true,
         FakeReply::json(200, {{"data", {{"formatted_address", "Westlands Road, Nairobi"}}}}), "Westlands Road, Nairobi", "-1.2675000"},
        {"granted on asking, no address", LocationPermission::denied, LocationPermission::granted, true, FakeReply::json(500, {{"message", "x"}}),
         "Moi Avenue, Mombasa", "-1.2675000"},
        {"refused", LocationPermission::denied, LocationPermission::denied, true, FakeReply::json(200, Json::object()), "Moi Avenue, Mombasa", ""},
        {"refused for good", LocationPermission::deniedForever, LocationPermission::granted, true, FakeReply::json(200, Json::object()),
         "Moi Avenue, Mombasa", ""},
        {"service off", LocationPermission::granted, LocationPermission::granted, false, FakeReply::json(200, Json::object()), "Moi Avenue, Mombasa", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto location = std::make_unique<ScriptedLocation>();
        location->checked = c.checked;
        location->requested = c.requested;
        if (!c.hasPosition)
            location->position.reset();
        DeviceLocationService::setInstance(std::move(location));
        answer("POST", kReverseGeocode, {c.reverse});
        answer("POST", kDirections, {FakeReply::json(200, {{"data", {{"distance_meters", 3000}}}})});
        CreateDeliveryPage *page = ready();
        page->addressField()->findChild<QToolButton *>(QStringLiteral("addressUseCurrentLocation"))->click();
        ASSERT_TRUE(waitUntil([&] { return !page->isLocating() && !page->isMeasuring(); }));
        pumpEvents(50);
        EXPECT_FALSE(page->isLocating());
        EXPECT_EQ(page->address().text(), QString::fromLatin1(c.address));
        EXPECT_EQ(child<QLineEdit>(page, "deliveryLat")->text(), QString::fromLatin1(c.lat));
        EXPECT_EQ(distanceText(page), *c.lat ? "3.00" : "0");
        delete page;
    }
}

TEST_F(DeliveryDestinationTest, TheMapOpensAtTheDestinationOrNairobiAndWritesSevenDecimals)
{
    answer("POST", kDirections, {FakeReply::json(200, {{"data", {{"distance_meters", 1000}}}})});
    answer("POST", kReverseGeocode, {FakeReply::json(200, {{"data", {{"formatted_address", "Picked place"}}}})});
    const struct {
        const char *name;
        const char *lat;
        double startLat;
    } cases[] = {{"empty coordinates", "", MapPickerSheet::kDefaultLatitude}, {"typed coordinates", "-3.5", -3.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CreateDeliveryPage *page = ready();
        type(page, "deliveryLat", c.lat);
        page->addressField()->findChild<QToolButton *>(QStringLiteral("addressChooseOnMap"))->click();
        MapPickerSheet *sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *s = qobject_cast<MapPickerSheet *>(w); s && s->isVisible())
                    sheet = s;
            return sheet != nullptr;
        }));
        EXPECT_DOUBLE_EQ(sheet->config().initialLatitude, c.startLat);
        EXPECT_DOUBLE_EQ(sheet->config().initialLongitude, MapPickerSheet::kDefaultLongitude);
        sheet->tapMap(GeoPoint{1.5, 36.8});
        sheet->confirm();
        ASSERT_TRUE(waitUntil([&] { return distanceText(page) == "1.00"; }));
        EXPECT_EQ(child<QLineEdit>(page, "deliveryLat")->text(), "1.5000000");
        EXPECT_EQ(child<QLineEdit>(page, "deliveryLng")->text(), "36.8000000");
        delete page;
    }
}

TEST_F(DeliveryDestinationTest, NoPickupCoordinatesMeansNoMeasurement)
{
    answer("GET", kWarehouses, {FakeReply::json(200, {{"data", Json::array({warehouse("w1", "Main", true, std::nullopt, std::nullopt)})}})});
    answer("GET", kAutocomplete, {FakeReply::json(200, suggestions({{"Moi Avenue, Mombasa", "p-moi"}}))});
    answer("POST", kGeocode, {FakeReply::json(200, {{"data", {{"location", {{"lat", -4.0}, {"lng", 39.6}}}}}})});
    CreateDeliveryPage *page = ready();
    type(page, "deliveryDistance", "42");
    typeAddress(page, QStringLiteral("Moi"));
    ASSERT_TRUE(waitUntil([&] { return page->addressField()->isListOpen(); }));
    page->addressField()->chooseSuggestion(0);
    ASSERT_TRUE(waitUntil([&] { return child<QLineEdit>(page, "deliveryLat")->text() == "-4.0000000"; }));
    pumpEvents(100);
    EXPECT_EQ(gw.count("POST", kDirections), 0);
    EXPECT_EQ(distanceText(page), "42");
}

TEST(DeliveryDistance, GreatCircleDistancesMatchKnownRoutes)
{
    const struct {
        double lat1, lng1, lat2, lng2, km;
    } cases[] = {
        {-1.3, 36.8, -1.3, 36.8, 0},
        {-1.2833, 36.8167, -4.0435, 39.6682, 440.7},
        {0, 0, 0, 180, 20015.1},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(haversineKm(c.lat1, c.lng1, c.lat2, c.lng2), c.km, 0.5);
}

} // namespace
} // namespace vando::sales::deliverytest
