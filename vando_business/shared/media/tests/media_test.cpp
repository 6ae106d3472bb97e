#include "vando_business/shared/documents/tests/documents_test_support.h"
#include "vando_core/tests/core_fixture.h"

#include "vando_business/shared/eam/eam_lifecycle_panel.h"
#include "vando_business/shared/media/image_gallery_grid.h"
#include "vando_business/shared/media/image_loader.h"
#include "vando_business/shared/media/product_photo_section.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/services/app_services.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace vando::mediatest {

using doctest::file;
using doctest::clickShown;
using doctest::ScriptedPicker;
using doctest::shown;
using doctest::waitShown;
using test::FakeReply;
using test::RecordedRequest;
using test::runTask;
using test::waitUntil;

const QString kDocs = QStringLiteral("/api/v1/documents/documents/");
const QString kLinks = QStringLiteral("/api/v1/documents/documents/links");

QByteArray png()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class MediaTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        host.resize(900, 700);
    }
    void TearDown() override
    {
        AppServices::clear();
        CoreTest::TearDown();
    }
    test::FakeGateway gw;
    QWidget host;
};

TEST_F(MediaTest, ImagesAreFetchedOnlyOverHttpAndCarryTheSessionOnlyToTheGateway)
{
    runTask(TokenStorage::saveToken(test::jwtExpiringIn(3600)));
    gw.on("GET", "/img.png", FakeReply::text(200, png(), "image/png"));
    const QString other = QStringLiteral("http://localhost:%1/img.png").arg(gw.port());
    const struct {
        QString url;
        bool fetched;
        bool withSession;
    } cases[] = {
        {gw.origin() + "/img.png", true, true},
        {other, true, false},
        {"file:///etc/passwd", false, false},
        {"data:image/png;base64,AAAA", false, false},
        {"ftp://127.0.0.1/img.png", false, false},
        {"/relative/img.png", false, false},
    };
    for (const auto &c : cases) {
        gw.clearRequests();
        const std::optional<QByteArray> bytes = runTask(ImageLoader::fetch(c.url));
        EXPECT_EQ(bytes.has_value(), c.fetched) << c.url.toStdString();
        ASSERT_EQ(gw.requests().size(), c.fetched ? 1 : 0) << c.url.toStdString();
        if (c.fetched) {
            EXPECT_EQ(gw.requests().first().hasHeader("X-User-Token"), c.withSession) << c.url.toStdString();
        }
    }
}

TEST_F(MediaTest, GalleryLayoutByNumberOfImages)
{
    const struct {
        int n;
        QList<QRect> cells;
        int overflow;
    } cases[] = {
        {0, {}, 0},
        {1, {QRect(0, 0, 603, 360)}, 0},
        {2, {QRect(0, 0, 300, 360), QRect(303, 0, 300, 360)}, 0},
        {3, {QRect(0, 0, 400, 360), QRect(403, 0, 200, 178), QRect(403, 181, 200, 179)}, 0},
        {4, {QRect(0, 0, 300, 178), QRect(303, 0, 300, 178), QRect(0, 181, 300, 179), QRect(303, 181, 300, 179)}, 0},
        {7, {QRect(0, 0, 300, 178), QRect(303, 0, 300, 178), QRect(0, 181, 300, 179), QRect(303, 181, 300, 179)}, 3},
    };
    for (const auto &c : cases) {
        QList<ImageItem> images;
        for (int i = 0; i < c.n; ++i)
            images.append({QStringLiteral("ftp://none/%1").arg(i), QStringLiteral("caption %1").arg(i)});
        ImageGalleryGrid grid(images);
        EXPECT_EQ(grid.cellRects(603), c.cells) << c.n;
        EXPECT_EQ(grid.overflowCount(), c.overflow) << c.n;
        EXPECT_EQ(grid.sizeHint().height(), c.n == 0 ? 0 : 360) << c.n;
    }
}

TEST_F(MediaTest, TheOverflowCellOpensTheFourthImageAndReachesTheRest)
{
    QList<ImageItem> images;
    for (int i = 0; i < 5; ++i)
        images.append({QStringLiteral("ftp://none/%1").arg(i), QStringLiteral("c%1").arg(i)});
    auto *grid = new ImageGalleryGrid(images, &host);
    grid->resize(603, 360);
    host.show();
    EXPECT_EQ(grid->indexAt(QPoint(400, 300)), 3);
    FullscreenGallery *gallery = grid->openGallery(grid->indexAt(QPoint(400, 300)));
    EXPECT_EQ(gallery->currentIndex(), 3);
    EXPECT_EQ(gallery->count(), 5);
    gallery->findChild<QPushButton *>("galleryNext")->click();
    EXPECT_EQ(gallery->currentIndex(), 4);
    EXPECT_EQ(gallery->findChild<QLabel *>("galleryCounter")->text(), "5 / 5");
    EXPECT_FALSE(gallery->findChild<QPushButton *>("galleryNext")->isVisibleTo(gallery));
    // An address that cannot be fetched is a broken cell, still clickable.
    ASSERT_TRUE(waitUntil([grid] { return grid->isBroken(0); }));
    gallery->close();
}

class PhotoTest : public MediaTest {
protected:
    // nullptr when the section never finished loading (the failure is recorded); callers assert on it.
    ProductPhotoSection *makeSection(ProductPhotoSectionConfig config)
    {
        auto *section = new ProductPhotoSection(std::move(config), &host);
        section->resize(600, 400);
        host.show();
        section->show();
        const bool loaded = waitUntil([section] { return !section->isLoading(); });
        EXPECT_TRUE(loaded) << "the section never finished loading";
        return loaded ? section : nullptr;
    }
    static Json link(const char *id, const char *docId, const char *mime)
    {
        Json row{{"id", id}, {"doc_mime_type", mime}};
        if (docId)
            row["document_id"] = docId;
        return row;
    }
};

TEST_F(PhotoTest, ExistingPhotosAreTheImageLinksAndOnlyA200GivesBytes)
{
    gw.on("GET", kLinks,
          FakeReply::json(200, {{"data", Json::array({link("l1", "d1", "image/png"), link("l2", "d2", "application/pdf"),
                                                      link("l3", nullptr, "image/jpeg"), link("l4", "d4", "image/png")})}}));
    gw.on("GET", kDocs + "d1/download", FakeReply::text(200, png(), "image/png"));
    gw.on("GET", kDocs + "d4/download", FakeReply::empty(204));
    ProductPhotoSection *section = makeSection({.linkedType = "scm_product_gallery", .title = "Gallery Photos",
                                                .multiple = true, .linkedId = QStringLiteral("p1")});
    ASSERT_TRUE(section);
    ASSERT_EQ(section->existingPhotos().size(), 3);
    ASSERT_TRUE(waitUntil([section] { return section->existingPhotos()[0].bytes.has_value(); }));
    // The empty answer for the last photo has to arrive before its lack of bytes means anything.
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kDocs + "d4/download") == 1; }));
    test::pumpEvents(100);
    EXPECT_FALSE(section->existingPhotos()[1].bytes.has_value());
    EXPECT_FALSE(section->existingPhotos()[2].bytes.has_value());
    EXPECT_EQ(gw.count("GET", kDocs + "d2/download"), 0);
    // A stored photo shows its image, or the progress mark while it has no content; never the badge.
    const auto spinnerIn = [&](const char *tile) {
        QWidget *t = waitShown<QWidget>(&host, tile);
        return t && t->findChild<QWidget *>("ppsTileLoading") != nullptr;
    };
    EXPECT_FALSE(spinnerIn("ppsExisting_0"));
    EXPECT_TRUE(spinnerIn("ppsExisting_1"));
    EXPECT_FALSE(shown<QLabel>(&host, "ppsPendingBadge_0"));
}

TEST_F(PhotoTest, APhotoLeavesTheScreenOnlyWhenTheServerAcceptedTheRemoval)
{
    gw.on("GET", kLinks, FakeReply::json(200, {{"data", Json::array({link("l1", "d1", "image/png")})}}));
    ProductPhotoSection *section = makeSection({.linkedType = "scm_category_photo", .title = "Category Photo",
                                                .linkedId = QStringLiteral("c1")});
    ASSERT_TRUE(section);
    const struct {
        const char *name;
        FakeReply reply;
        int left;
    } cases[] = {
        {"refused", FakeReply::json(403, {{"message", "no"}}), 1},
        {"dropped", FakeReply::dropped(), 1},
        {"accepted", FakeReply::json(200, Json::object()), 0},
    };
    for (const auto &c : cases) {
        gw.on("DELETE", kLinks + "/l1", c.reply);
        const int before = gw.count("DELETE", kLinks + "/l1");
        ASSERT_TRUE(clickShown<QToolButton>(&host, "ppsRemoveExisting_0")) << c.name;
        ASSERT_TRUE(waitUntil([&] { return gw.count("DELETE", kLinks + "/l1") > before; })) << c.name;
        test::pumpEvents(50);
        EXPECT_TRUE(waitUntil([&] { return section->existingPhotos().size() == c.left; })) << c.name;
    }
}

TEST_F(PhotoTest, PendingPhotosAreUploadedOneByOneAndAllLeaveTheList)
{
    ScriptedPicker picker(QList<PickedFile>{file("first.png", png())});
    ProductPhotoSection *single = makeSection({.linkedType = "scm_product_feature_photo", .title = "Feature Photo"});
    ASSERT_TRUE(single);
    ASSERT_TRUE(clickShown<QPushButton>(&host, "ppsPick"));
    ASSERT_TRUE(waitUntil([single] { return single->pendingPhotos().size() == 1; }));
    picker.answer(QList<PickedFile>{file("second", png())});
    ASSERT_TRUE(clickShown<QPushButton>(&host, "ppsPick"));
    ASSERT_TRUE(waitUntil([single] { return single->pendingPhotos().first().fileName == "second"; }));
    EXPECT_EQ(single->pendingPhotos().size(), 1);
    EXPECT_EQ(single->pendingPhotos().first().mimeType, "image/jpeg");
    EXPECT_TRUE(picker.lastRequest.imagesOnly);
    delete single;

    ScriptedPicker many(QList<PickedFile>{file("a.png", png()), file("b.png", png()), file("c.png", png())});
    ProductPhotoSection *section = makeSection({.linkedType = "scm_product_gallery", .title = "Gallery Photos", .multiple = true});
    ASSERT_TRUE(section);
    ASSERT_TRUE(clickShown<QPushButton>(&host, "ppsPick"));
    ASSERT_TRUE(waitUntil([section] { return section->pendingPhotos().size() == 3; }));
    for (int i = 0; i < 3; ++i) {
        QLabel *badge = waitShown<QLabel>(&host, QStringLiteral("ppsPendingBadge_%1").arg(i));
        QWidget *tile = waitShown<QWidget>(&host, QStringLiteral("ppsPending_%1").arg(i));
        ASSERT_TRUE(badge && tile) << i;
        EXPECT_EQ(badge->text(), "Pending");
        EXPECT_TRUE(waitShown<QToolButton>(&host, QStringLiteral("ppsRemovePending_%1").arg(i)));
        EXPECT_FALSE(tile->findChild<QWidget *>("ppsTileLoading"));
    }
    int upload = 0;
    gw.setHandler([&upload](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.method == "POST" && r.path == "/api/v1/documents/documents/") {
            switch (++upload) {
            case 1: return FakeReply::json(500, {{"message", "disk full"}});
            case 2: return FakeReply::json(201, {{"data", Json::object()}});
            default: return FakeReply::json(201, {{"data", {{"id", "d3"}}}});
            }
        }
        return std::nullopt;
    });
    gw.on("POST", kLinks, FakeReply::json(201, Json::object()));
    gw.on("GET", kLinks, FakeReply::json(200, {{"data", Json::array({link("l3", "d3", "image/png")})}}));
    gw.on("GET", kDocs + "d3/download", FakeReply::text(200, png(), "image/png"));
    const QStringList failures = runTask(section->uploadAndLink("p9"));
    EXPECT_EQ(failures, (QStringList{"a.png: disk full", "b.png: upload returned no document ID"}));
    EXPECT_TRUE(section->pendingPhotos().isEmpty());
    ASSERT_EQ(gw.requests("POST", kLinks).size(), 1);
    EXPECT_EQ(gw.requests("POST", kLinks).first().json(),
              (Json{{"document_id", "d3"}, {"linked_type", "scm_product_gallery"}, {"linked_id", "p9"}}));
    EXPECT_EQ(gw.requests("POST", kDocs).first().json()["title"], "Gallery Photos");
    // The new record's photos show without remove buttons on a page that created it.
    ASSERT_TRUE(waitUntil([section] { return section->existingPhotos().size() == 1; }));
    ASSERT_TRUE(waitShown<QWidget>(&host, "ppsExisting_0"));
    EXPECT_FALSE(shown<QToolButton>(&host, "ppsRemoveExisting_0"));
}

TEST_F(MediaTest, AssetLifecycleFiguresAndHiding)
{
    const auto makePanel = [this](FakeReply asset, FakeReply orders) {
        gw.reset();
        gw.on("GET", "/api/v1/eam/assets/a1", asset);
        gw.on("GET", "/api/v1/eam/work-orders", orders);
        gw.on("GET", "/api/v1/eam/pm-schedules", FakeReply::json(200, {{"data", {{"data", Json::array({1, 2})}}}}));
        gw.on("GET", "/api/v1/eam/downtime", FakeReply::json(200, Json::array({1})));
        auto panel = std::make_unique<EamLifecyclePanel>("a1");
        // Empty when it never finished loading (the failure is recorded); callers assert on it.
        const bool loaded = waitUntil([&panel] { return !panel->isLoading(); });
        EXPECT_TRUE(loaded) << "the panel never finished loading";
        return loaded ? std::move(panel) : nullptr;
    };
    const Json orders = Json::array({Json{{"status", "open"}}, Json{{"status", "completed"}}, Json{{"status", "cancelled"}},
                                     Json{{"status", "on_hold"}}, Json::object()});
    auto shownPanel = makePanel(FakeReply::json(200, {{"data", {{"data", {{"status", "in_service"}, {"criticality", "high"}}}}}}),
                                FakeReply::json(200, {{"data", orders}}));
    ASSERT_TRUE(shownPanel);
    ASSERT_TRUE(shownPanel->asset().has_value());
    EXPECT_EQ(shownPanel->activeWorkOrders(), 3);
    EXPECT_EQ(shownPanel->pmSchedules(), 2);
    EXPECT_EQ(shownPanel->downtimeEvents(), 1);
    EXPECT_EQ(gw.requests("GET", "/api/v1/eam/work-orders").first().query.queryItemValue("asset_id"), "a1");

    const struct {
        const char *value;
        const char *label;
    } labels[] = {{"in_service", "In Service"}, {"unknown", "Unknown"}, {"HIGH", "HIGH"}, {"__a__b", "A B"}};
    for (const auto &l : labels)
        EXPECT_EQ(EamLifecyclePanel::label(l.value), l.label);

    auto missing = makePanel(FakeReply::json(404, {{"message", "no"}}), FakeReply::json(200, {{"data", orders}}));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->asset().has_value());
    EXPECT_FALSE(missing->isVisibleTo(nullptr) && missing->isVisible());
    // A transport failure ends the spinner too.
    auto dropped = makePanel(FakeReply::dropped(), FakeReply::dropped());
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(dropped->isLoading());
    EXPECT_EQ(dropped->activeWorkOrders(), 0);
}

} // namespace vando::mediatest
