#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_core/src/services/app_services.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace vando::test {
namespace {

constexpr const char *kErpDetailPath = "/api/v1/scm/products/p1";

class ErpDetailTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        AppDateFormat::instance().resetForTests();
        CustomFieldsApi::resetForTests();
    }

    void TearDown() override
    {
        window.reset();
        CustomFieldsApi::resetForTests();
        AppDateFormat::instance().resetForTests();
        AppServices::clear();
        CoreTest::TearDown();
    }

    static ErpDetailConfig config(QList<ErpField> fields)
    {
        return {
            .module = "scm",
            .resource = "products",
            .recordId = "p1",
            .title = {"Product", "Produit", "Bidhaa"},
            .fields = std::move(fields),
            .recordRoute = "/scm/products",
            .backRoute = "/scm/products",
        };
    }

    ErpDetailPage *open(ErpDetailConfig c, int width = 1000)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, 1200);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new ErpDetailPage(std::move(c), window.get());
        layout->addWidget(page);
        window->show();
        pumpEvents(10);
        return page;
    }

    void waitLoaded()
    {
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        pumpEvents(5);
    }

    FakeGateway gw;
    std::unique_ptr<QWidget> window;
    ErpDetailPage *page = nullptr;
};

TEST_F(ErpDetailTest, ShowsTheRecordsValuesAndCallsOnLoaded)
{
    gw.on("GET", kErpDetailPath,
          FakeReply::json(200, {{"data", {{"id", "p1"}, {"name", "Chair"}, {"in_stock", true}, {"notes", ""}}}}));
    std::optional<Json> loaded;
    ErpDetailConfig c = config({{.key = "name", .label = {"Name", "Nom", "Jina"}},
                                {.key = "in_stock", .label = {"In stock", "En stock", "Ipo"}, .type = ErpFieldType::checkbox},
                                {.key = "notes", .label = {"Notes", "Notes", "Maelezo"}, .type = ErpFieldType::multiline}});
    c.onLoaded = [&loaded](const Json &record) { loaded = record; };
    open(c);
    waitLoaded();
    ASSERT_TRUE(page->record());
    EXPECT_EQ(json::text(*page->record(), "name"), QStringLiteral("Chair"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(page->tileText("name"), QStringLiteral("Chair"));
    EXPECT_EQ(page->tileText("in_stock"), QStringLiteral("Yes"));
    EXPECT_EQ(page->tileText("notes"), QStringLiteral("—"));
    EXPECT_EQ(page->findChild<QLabel *>("erpDetailValue_name")->text(), QStringLiteral("Chair"));
}

TEST_F(ErpDetailTest, MissingRecordAndTransportFailureOfferRetry)
{
    gw.on("GET", kErpDetailPath, FakeReply::json(404, {{"message", "nope"}}));
    gw.on("GET", kErpDetailPath, FakeReply::dropped());
    open(config({{.key = "name", .label = {"Name", "Nom", "Jina"}}}));
    waitLoaded();
    EXPECT_EQ(page->errorText().value_or(QString()), QStringLiteral("Record not found."));
    EXPECT_TRUE(page->findChild<QWidget *>("erpDetailError")->isVisible());

    QTest::mouseClick(page->findChild<QPushButton *>("erpDetailRetry"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && gw.count("GET", kErpDetailPath) >= 2; }));
    ASSERT_TRUE(page->errorText());
    EXPECT_NE(*page->errorText(), QStringLiteral("Record not found."));

    gw.reset();
    gw.on("GET", kErpDetailPath, FakeReply::json(200, {{"data", {{"id", "p1"}, {"name", "Chair"}}}}));
    QTest::mouseClick(page->findChild<QPushButton *>("erpDetailRetry"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->record().has_value(); }));
    EXPECT_FALSE(page->errorText());
    EXPECT_TRUE(page->findChild<QWidget *>("erpDetailValues")->isVisible());
}

} // namespace
} // namespace vando::test
