#include "vando_core/tests/core_fixture.h"

#include "vando_business/shared/media/image_gallery_grid.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace vando::gallerytest {

using test::FakeReply;
using test::waitUntil;

QByteArray picture(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(QPen(Qt::white, 6));
    p.drawEllipse(QRect(w / 4, h / 4, w / 2, h / 2));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class FullscreenGalleryTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        gw.on("GET", "/img/a.png", FakeReply::text(200, picture(400, 300, QColor(0x5F, 0x63, 0xF2)), "image/png"));
        gw.on("GET", "/img/b.png", FakeReply::text(200, picture(300, 400, QColor(0x2E, 0x7D, 0x32)), "image/png"));
        gw.on("GET", "/img/c.png", FakeReply::text(200, picture(500, 250, QColor(0xEF, 0x6C, 0x00)), "image/png"));
        gw.on("GET", "/img/gone.png", FakeReply::json(404, Json{{"message", "gone"}}));
        host.resize(900, 640);
        host.show();
    }
    void TearDown() override
    {
        delete gallery;
        CoreTest::TearDown();
    }

    ImageItem item(const QString &name, const QString &caption = {}) { return {gw.origin() + "/img/" + name, caption}; }

    FullscreenGallery *open(QList<ImageItem> images, int start)
    {
        gallery = new FullscreenGallery(std::move(images), start, &host);
        gallery->open();
        test::pumpEvents(10);
        return gallery;
    }

    bool shown(const char *name) const
    {
        QWidget *w = gallery->findChild<QWidget *>(QString::fromLatin1(name));
        return w && w->isVisibleTo(gallery);
    }
    QString counter() const { return shown("galleryCounter") ? gallery->findChild<QLabel *>("galleryCounter")->text() : QString(); }
    QString caption() const { return shown("galleryCaption") ? gallery->findChild<QLabel *>("galleryCaption")->text() : QString(); }
    void press(const char *name) { gallery->findChild<QPushButton *>(QString::fromLatin1(name))->click(); }

    test::FakeGateway gw;
    QWidget host;
    QPointer<FullscreenGallery> gallery;
};

TEST_F(FullscreenGalleryTest, CounterCaptionAndButtonsFollowTheCurrentPage)
{
    const QList<ImageItem> three{item("a.png", "Front"), item("b.png"), item("c.png", "Back")};
    const struct {
        const char *name;
        QList<ImageItem> images;
        int start;
        QStringList steps; // "next", "prev", "right", "left"
        int index;
        QString counter; // empty: hidden
        QString caption; // empty: hidden
        bool prev, next;
    } cases[] = {
        {"single image", {item("a.png", "Only")}, 0, {}, 0, "", "Only", false, false},
        {"single image without caption", {item("a.png")}, 0, {}, 0, "", "", false, false},
        {"opened at the first", three, 0, {}, 0, "1 / 3", "Front", false, true},
        {"opened at the last", three, 2, {}, 2, "3 / 3", "Back", true, false},
        {"one step in from the first", three, 0, {"next"}, 1, "2 / 3", "", true, true},
        {"one step in from the last", three, 2, {"prev"}, 1, "2 / 3", "", true, true},
        {"to a page with a caption", three, 1, {"next"}, 2, "3 / 3", "Back", true, false},
        {"arrow keys stop at the ends", three, 0, {"left", "right", "right", "right"}, 2, "3 / 3", "Back", true, false},
        {"start out of range is clamped", three, 7, {}, 2, "3 / 3", "Back", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.images, c.start);
        for (const QString &step : c.steps) {
            if (step == "next" || step == "prev")
                press(step == "next" ? "galleryNext" : "galleryPrev");
            else
                QTest::keyClick(gallery, step == "right" ? Qt::Key_Right : Qt::Key_Left);
        }
        EXPECT_EQ(gallery->currentIndex(), c.index);
        EXPECT_EQ(counter(), c.counter);
        EXPECT_EQ(caption(), c.caption);
        EXPECT_EQ(shown("galleryPrev"), c.prev);
        EXPECT_EQ(shown("galleryNext"), c.next);
        EXPECT_TRUE(shown("galleryClose"));
        delete gallery;
    }
}

TEST_F(FullscreenGalleryTest, AnUnreachableImageIsBrokenOnItsPageOnly)
{
    open({item("a.png"), item("gone.png"), item("c.png")}, 1);
    ASSERT_TRUE(waitUntil([&] { return gallery->isBroken(1) && gallery->isLoaded(0) && gallery->isLoaded(2); }));
    EXPECT_FALSE(gallery->isBroken(0));
    EXPECT_TRUE(gallery->imageRect().isEmpty()) << "nothing but the broken sign on that page";
    press("galleryNext");
    EXPECT_FALSE(gallery->imageRect().isEmpty());
}

TEST_F(FullscreenGalleryTest, DraggingTurnsPagesAndTheWheelZoomsWithinLimits)
{
    open({item("a.png"), item("b.png"), item("c.png")}, 0);
    ASSERT_TRUE(waitUntil([&] { return gallery->isLoaded(0) && gallery->isLoaded(1); }));
    const QPoint middle(450, 320);
    const auto drag = [&](int dx) {
        QTest::mousePress(gallery, Qt::LeftButton, {}, middle);
        for (int i = 1; i <= 5; ++i) {
            QMouseEvent move(QEvent::MouseMove, QPointF(middle + QPoint(dx * i / 5, 0)), gallery->mapToGlobal(QPointF(middle + QPoint(dx * i / 5, 0))),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(gallery, &move);
        }
        QTest::mouseRelease(gallery, Qt::LeftButton, {}, middle + QPoint(dx, 0));
    };
    drag(-80); // less than a fifth of the width: the page slides back
    EXPECT_EQ(gallery->currentIndex(), 0);
    drag(-300);
    EXPECT_EQ(gallery->currentIndex(), 1);
    drag(300);
    EXPECT_EQ(gallery->currentIndex(), 0);
    drag(300); // nothing before the first page
    EXPECT_EQ(gallery->currentIndex(), 0);

    const auto wheel = [&](int notches) {
        QWheelEvent event(QPointF(middle), gallery->mapToGlobal(QPointF(middle)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(gallery, &event);
    };
    wheel(20);
    EXPECT_DOUBLE_EQ(gallery->zoom(), FullscreenGallery::kMaxZoom);
    // Zoomed in, a drag pans instead of turning the page.
    const QRectF before = gallery->imageRect();
    drag(-300);
    EXPECT_EQ(gallery->currentIndex(), 0);
    EXPECT_NEAR(gallery->imageRect().center().x(), before.center().x() - 300, 1.0);
    wheel(-40);
    EXPECT_DOUBLE_EQ(gallery->zoom(), FullscreenGallery::kMinZoom);
    // A new page starts unzoomed.
    press("galleryNext");
    EXPECT_DOUBLE_EQ(gallery->zoom(), 1.0);
}

TEST_F(FullscreenGalleryTest, ABackdropClickClosesAndAnImageClickDoesNot)
{
    open({item("a.png")}, 0);
    ASSERT_TRUE(waitUntil([&] { return gallery->isLoaded(0); }));
    QTest::mouseClick(gallery, Qt::LeftButton, {}, gallery->imageRect().center().toPoint());
    EXPECT_TRUE(gallery->isVisible());
    QTest::mouseClick(gallery, Qt::LeftButton, {}, QPoint(5, gallery->height() / 2));
    EXPECT_FALSE(gallery->isVisible());
}

} // namespace vando::gallerytest
