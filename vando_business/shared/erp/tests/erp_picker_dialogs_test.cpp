#include "vando_business/shared/erp/erp_form_dialogs.h"
#include "vando_core/tests/core_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace vando::test {
namespace {

class ErpPickerDialogsTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
    }
    FakeGateway gw;
};

Json assets(int n)
{
    Json rows = Json::array();
    for (int i = 0; i < n; ++i)
        rows.push_back(Json{{"name", "asset " + std::to_string(i)}, {"type", i % 2 ? "image" : "document"}, {"url", "https://x/" + std::to_string(i)}});
    return rows;
}

TEST_F(ErpPickerDialogsTest, AssetLibraryAnswersInEveryShapeAndFailuresShowInPlace)
{
    const struct {
        const char *name;
        FakeReply reply;
        int items;
        QString error;
    } cases[] = {
        {"bare list", FakeReply::json(200, assets(3)), 3, ""},
        {"rows under data", FakeReply::json(200, Json{{"data", assets(2)}}), 2, ""},
        {"rows under items", FakeReply::json(200, Json{{"items", assets(2)}, {"total", 2}}), 2, ""},
        {"rows under results", FakeReply::json(200, Json{{"count", 4}, {"results", assets(4)}}), 4, ""},
        {"150 records offer the first 100", FakeReply::json(200, Json{{"data", assets(150)}}), 100, ""},
        {"refused with a message", FakeReply::json(403, Json{{"message", "Not allowed"}}), 0, "Exception: Not allowed"},
        {"refused without a message", FakeReply::empty(500), 0, "Exception: Unknown error"},
        {"connection lost", FakeReply::dropped(), 0, "We couldn't connect to the server. Check your connection and try again."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("GET", "/api/v1/marketing/assets", c.reply);
        ErpAssetPickerDialog dialog("marketing", "assets");
        ASSERT_TRUE(waitUntil([&] { return !dialog.isLoading(); }));
        EXPECT_EQ(dialog.items().size(), c.items);
        EXPECT_EQ(dialog.errorText().value_or(QString()), c.error);
        EXPECT_EQ(gw.requests().first().target, QByteArray("/api/v1/marketing/assets?page_size=100"));
    }
}

TEST_F(ErpPickerDialogsTest, AssetSearchAndChoice)
{
    gw.on("GET", "/api/v1/marketing/assets",
          FakeReply::json(200, Json::array({Json{{"name", "Logo"}, {"type", "image"}, {"url", "https://x/l.png"}},
                                            Json{{"name", "Price list"}, {"type", "document"}, {"mime_type", "application/pdf"}}})));
    ErpAssetPickerDialog dialog("marketing", "assets");
    ASSERT_TRUE(waitUntil([&] { return !dialog.isLoading(); }));
    dialog.setSearch("  DOC ");
    dialog.choose(0);
    ASSERT_TRUE(dialog.chosen());
    EXPECT_EQ(json::text(*dialog.chosen(), "name"), "Price list");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    ErpAssetPickerDialog empty("marketing", "assets");
    ASSERT_TRUE(waitUntil([&] { return !empty.isLoading(); }));
    empty.setSearch("zzz");
    EXPECT_TRUE(empty.findChild<QLabel *>() != nullptr);
    bool saysNoResults = false;
    for (QLabel *label : empty.findChildren<QLabel *>())
        saysNoResults |= label->text() == "No results";
    EXPECT_TRUE(saysNoResults);
}

TEST_F(ErpPickerDialogsTest, SearchablePickerFiltersLabelsAsTyped)
{
    const QList<ErpChoice> options{{"Nairobi", "nbo"}, {"Mombasa", "mba"}, {"Kisumu", "ksm"}, {"", "nakuru"}};
    const struct {
        QString query;
        QStringList values;
    } cases[] = {
        {"NAI", {"nbo"}},
        {" nai", {}},          // the search text is not trimmed
        {"nakuru", {}},        // only labels are searched
        {"m", {"mba", "ksm"}},
        {"", {"nbo", "mba", "ksm", "nakuru"}}, // cleared: every option, in the given order
    };
    ErpSearchablePickerDialog dialog("City", options, QString("mba"));
    EXPECT_EQ(dialog.filtered().size(), 4);
    for (const auto &c : cases) {
        dialog.setSearch(c.query);
        QStringList values;
        for (const ErpChoice &choice : dialog.filtered())
            values << choice.value;
        EXPECT_EQ(values, c.values) << c.query.toStdString();
    }
    dialog.setSearch("ki");
    dialog.choose(0);
    EXPECT_EQ(dialog.chosen(), QString("ksm"));
}

TEST_F(ErpPickerDialogsTest, ThumbnailsAreFetchedOnlyOverHttp)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    gw.on("GET", "/media/t.png", FakeReply::text(200, png, "image/png"));
    const struct {
        QString url;
        bool broken;
    } cases[] = {
        {gw.origin() + "/media/t.png", false},
        {gw.origin() + "/media/missing.png", true},
        {"file:///etc/hostname", true}, // a record may not make the client read local files
        {"data:image/png;base64," + QString::fromLatin1(png.toBase64()), true},
    };
    for (const auto &c : cases) {
        ErpNetworkThumb thumb(48);
        thumb.setUrl(c.url);
        ASSERT_TRUE(waitUntil([&] { return thumb.isBroken() || !thumb.styleSheet().contains("border"); })) << c.url.toStdString();
        pumpEvents(20);
        EXPECT_EQ(thumb.isBroken(), c.broken) << c.url.toStdString();
    }
}

} // namespace
} // namespace vando::test
