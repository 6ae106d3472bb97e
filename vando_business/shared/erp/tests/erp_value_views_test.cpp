#include "vando_business/shared/erp/erp_value_views.h"
#include "vando_core/tests/core_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>

namespace vando::test {
namespace {

class ErpValueViewsTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
    }
    FakeGateway gw;
};

QStringList hoursLines(const Json &value)
{
    OpeningHoursSummary view(value);
    QStringList lines;
    for (const char *day : {"mon", "tue", "wed", "thu", "fri", "sat", "sun"}) {
        auto *name = view.findChild<QLabel *>(QStringLiteral("openingHoursDay_") + QLatin1String(day));
        auto *hours = view.findChild<QLabel *>(QStringLiteral("openingHoursHours_") + QLatin1String(day));
        if (!name || !hours)
            return {view.findChild<QLabel *>(QStringLiteral("openingHoursEmpty")) ? QStringLiteral("—") : QStringLiteral("?")};
        lines << name->text() + QLatin1Char('=') + hours->text();
    }
    return lines;
}

TEST_F(ErpValueViewsTest, OpeningHoursShowSevenDaysMondayFirst)
{
    const QStringList closedWeek{"Monday=Closed", "Tuesday=Closed", "Wednesday=Closed", "Thursday=Closed",
                                 "Friday=Closed", "Saturday=Closed", "Sunday=Closed"};
    const auto week = [&](std::initializer_list<std::pair<int, QString>> open) {
        QStringList lines = closedWeek;
        for (const auto &[day, text] : open)
            lines[day] = lines[day].section('=', 0, 0) + '=' + text;
        return lines;
    };
    const struct {
        const char *name;
        Json value;
        QStringList lines;
    } cases[] = {
        {"only monday", Json{{"mon", {{"open", "08:00"}, {"close", "17:00"}}}}, week({{0, "08:00 – 17:00"}})},
        {"empty map", Json::object(), {"—"}},
        {"a list", Json::array({1, 2}), {"—"}},
        {"a text", Json("mon 8-5"), {"—"}},
        {"null", Json(), {"—"}},
        {"empty close is closed", Json{{"tue", {{"open", "09:00"}, {"close", ""}}}}, closedWeek},
        {"missing open is closed", Json{{"tue", {{"close", "12:00"}}}}, closedWeek},
        {"day set to null or a text", Json{{"wed", nullptr}, {"thu", "9-5"}}, closedWeek},
        {"other order and extra keys", Json{{"sun", {{"open", "10:00"}, {"close", "14:00"}}}, {"holiday", true},
                                           {"mon", {{"open", "07:30"}, {"close", "19:00"}}}},
         week({{0, "07:30 – 19:00"}, {6, "10:00 – 14:00"}})},
        {"times shown as stored", Json{{"fri", {{"open", "7:5"}, {"close", "late"}}}}, week({{4, "7:5 – late"}})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hoursLines(c.value), c.lines) << c.name;
}

QByteArray png()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(ErpValueViewsTest, ImagePreviewShowsTheImageOrSaysWhyNot)
{
    gw.on("GET", "/media/logo.png", FakeReply::text(200, png(), "image/png"));
    gw.on("GET", "/media/missing.png", FakeReply::json(404, Json{{"message", "gone"}}));
    gw.on("GET", "/media/not-an-image", FakeReply::text(200, "hello"));
    const struct {
        QString url;
        ErpImagePreview::State state;
        int height;
        QString text;
    } cases[] = {
        {gw.origin() + "/media/logo.png", ErpImagePreview::State::shown, 180, ""},
        {"  " + gw.origin() + "/media/logo.png  ", ErpImagePreview::State::shown, 180, ""},
        {gw.origin() + "/media/missing.png", ErpImagePreview::State::failed, 80, "Image could not be loaded."},
        {gw.origin() + "/media/not-an-image", ErpImagePreview::State::failed, 80, "Image could not be loaded."},
        {"file:///etc/passwd", ErpImagePreview::State::failed, 80, "Image could not be loaded."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        ErpImagePreview view(c.url, "Logo");
        // An address that may not be fetched fails at once; the others show the spinner first.
        if (c.url.contains("http")) {
            EXPECT_EQ(view.state(), ErpImagePreview::State::loading);
            EXPECT_EQ(view.height(), 180);
        }
        EXPECT_EQ(view.accessibleName(), "Logo");
        ASSERT_TRUE(waitUntil([&] { return view.state() != ErpImagePreview::State::loading; }));
        EXPECT_EQ(view.state(), c.state);
        EXPECT_EQ(view.height(), c.height);
        auto *text = view.findChild<QLabel *>(QStringLiteral("erpImagePreviewText"));
        EXPECT_EQ(text->isVisibleTo(&view) ? text->text() : QString(), c.text);
    }

    // Without an address nothing is fetched.
    gw.clearRequests();
    for (const QString &url : {QString(), QStringLiteral("   ")}) {
        ErpImagePreview view(url, "Logo");
        EXPECT_EQ(view.state(), ErpImagePreview::State::empty);
        EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("erpImagePreviewText"))->text(), "—");
    }
    pumpEvents(50);
    EXPECT_TRUE(gw.requests().isEmpty());
}

} // namespace
} // namespace vando::test
