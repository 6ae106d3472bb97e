#include "stock_page_fixture.h"

#include <QPushButton>
#include <QTableWidget>

namespace vando::scm::stocktest {
namespace {

QStringList tableRow(QWidget *page, const QString &table, int row)
{
    auto *widget = page->findChild<QTableWidget *>(table);
    QStringList cells;
    if (!widget || row >= widget->rowCount())
        return {QStringLiteral("<no row %1>").arg(row)};
    for (int c = 0; c < widget->columnCount(); ++c)
        cells << (widget->item(row, c) ? widget->item(row, c)->text() : QString());
    return cells;
}

Json namedRows()
{
    return {{"data",
             Json::array({{{"id", "p1"}, {"name", "Bolt"}}, {{"id", 7}, {"name", "Nut"}}, {{"id", "p-noname"}}, "not a row"})}};
}

class InventoryListPageTest : public StockPageTest {
protected:
    InventoryListPage *open()
    {
        auto *page = show<InventoryListPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
};

TEST_F(InventoryListPageTest, RowsShowNamesQuantitiesBatchesAndDatesAsTheServerSentThem)
{
    gw.on("GET", kProducts, FakeReply::json(200, namedRows()));
    gw.on("GET", kWarehouses, FakeReply::json(200, {{"items", Json::array({{{"id", "w1"}, {"name", "Main store"}}})}}));
    gw.on("GET", kInventory,
          FakeReply::rawJson(200, R"({"results":[
              {"product_id":"p1","warehouse_id":"w1","quantity":12.5,"batch_number":"B-9","expiry_date":"2025-03-31T00:00:00Z"},
              {"product_id":7,"warehouse_id":"w-gone","quantity":40,"expiry_date":"2025-03-31"},
              {"product_id":"p-noname","warehouse_id":"w1"},
              {"product_id":"p-unknown"},
              {"warehouse_id":"w1","quantity":3.0},
              5]})"));
    InventoryListPage *page = open();
    EXPECT_EQ(gw.requests("GET", kProducts).first().query.queryItemValue("limit"), "1000");
    EXPECT_EQ(gw.requests("GET", kWarehouses).first().query.queryItemValue("limit"), "1000");
    EXPECT_FALSE(page->errorText());
    const QList<QStringList> expected{
        {"Bolt", "Main store", "12.5", "B-9", "2025-03-31"},
        {"Nut", "w-gone", "40", "", "2025-03-31"},
        {"p-noname", "Main store", "0", "", ""},
        {"p-unknown", "", "0", "", ""},
        {"", "Main store", "3.0", "", ""},
    };
    ASSERT_EQ(page->records().size(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        EXPECT_EQ(tableRow(page, "inventoryTable", r), expected[r]) << r;
    EXPECT_TRUE(shown(page, "inventoryTable"));
}

TEST_F(InventoryListPageTest, AFailedLoadShowsTheServersMessageUntilARefreshSucceeds)
{
    gw.on("GET", kProducts, FakeReply::json(200, namedRows()));
    gw.on("GET", kWarehouses, FakeReply::json(500, {{"message", "down"}}));
    gw.on("GET", kInventory, FakeReply::json(500, {{"message", "Stock service unavailable"}}));
    InventoryListPage *page = open();
    EXPECT_EQ(page->errorText().value_or(QString()), "Stock service unavailable");
    EXPECT_TRUE(shown(page, "inventoryError"));
    EXPECT_EQ(labelText(page, "inventoryError"), "Stock service unavailable");
    EXPECT_TRUE(page->warehouseNames().isEmpty());

    gw.reset();
    gw.on("GET", kProducts, FakeReply::json(200, namedRows()));
    gw.on("GET", kWarehouses, FakeReply::json(500, {{"message", "down"}}));
    gw.on("GET", kInventory, FakeReply::json(200, {{"data", Json::array({{{"product_id", "p1"}, {"warehouse_id", "w1"}, {"quantity", 2}}})}}));
    child<QPushButton>(page, "inventoryRefresh")->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && gw.count("GET", kInventory) == 1; }));
    EXPECT_FALSE(page->errorText());
    // Without the warehouses the cell shows the id itself.
    EXPECT_EQ(tableRow(page, "inventoryTable", 0), (QStringList{"Bolt", "w1", "2", "", ""}));

    gw.reset();
    gw.on("GET", kProducts, FakeReply::json(200, namedRows()));
    gw.on("GET", kWarehouses, FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", kInventory, FakeReply::json(200, {{"data", Json::array()}}));
    child<QPushButton>(page, "inventoryRefresh")->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && gw.count("GET", kInventory) == 1; }));
    EXPECT_TRUE(shown(page, "inventoryEmpty"));
    EXPECT_EQ(labelText(page, "inventoryEmpty"), "No inventory records found.");
}

TEST_F(InventoryListPageTest, NoAnswerAtAllEndsTheLoadWithTheConnectionSentence)
{
    gw.on("GET", kProducts, FakeReply::json(200, namedRows()));
    gw.on("GET", kWarehouses, FakeReply::json(200, namedRows()));
    gw.on("GET", kInventory, FakeReply::dropped());
    InventoryListPage *page = open();
    ASSERT_TRUE(page->errorText());
    EXPECT_FALSE(page->errorText()->isEmpty());
    EXPECT_TRUE(shown(page, "inventoryRefresh"));
    EXPECT_TRUE(child<QPushButton>(page, "inventoryRefresh")->isEnabled());
}

TEST(StockMovementsFormat, DeltaTypeAndShortIdFollowTheJournalsRules)
{
    const struct {
        Json delta;
        const char *text;
        bool green;
    } deltas[] = {
        {5, "+5.00", true}, {-3.5, "-3.50", false}, {0, "+0.00", true}, {"12", "+12.00", true},
        {"abc", "+0.00", true}, {nullptr, "+0.00", true}, {-0.001, "-0.00", false},
    };
    for (const auto &d : deltas) {
        SCOPED_TRACE(json::dump(d.delta).toStdString());
        const Json *value = d.delta.is_null() ? nullptr : &d.delta;
        EXPECT_EQ(StockMovementsPage::_fmtDelta(value), d.text);
        EXPECT_EQ(StockMovementsPage::_deltaColor(value), d.green ? QColor(0xFF388E3C) : QColor(0xFFD32F2F));
    }
    const Json type = "customer_return";
    EXPECT_EQ(StockMovementsPage::_fmtType(&type), "customer return");
    EXPECT_EQ(StockMovementsPage::_fmtType(nullptr), "");
    const Json longId = "123e4567-e89b-12d3-a456-426614174000";
    const Json eight = "abcdefgh";
    EXPECT_EQ(StockMovementsPage::_shortId(&longId), QStringLiteral("…14174000"));
    EXPECT_EQ(StockMovementsPage::_shortId(&eight), "abcdefgh");
    EXPECT_EQ(StockMovementsPage::_shortId(nullptr), "");
}

class StockMovementsPageTest : public StockPageTest {};

TEST_F(StockMovementsPageTest, RowsNameTheirRecordsOrShortenUnknownIdsAndAdjustStockLeadsToTheAdjustment)
{
    gw.on("GET", kProducts, FakeReply::json(200, namedRows()));
    gw.on("GET", kWarehouses, FakeReply::json(200, {{"data", Json::array({{{"id", "w1"}, {"name", "Main store"}}})}}));
    gw.on("GET", kMovements,
          FakeReply::json(200, {{"data", Json::array({
                                             {{"created_at", "2025-01-15T08:30:00Z"}, {"product_id", "p1"}, {"warehouse_id", "w1"},
                                              {"quantity_delta", -3.5}, {"movement_type", "physical_count"}, {"notes", "shelf 4"}},
                                             {{"product_id", "p-noname"}, {"warehouse_id", "123e4567-e89b-12d3-a456-426614174000"},
                                              {"quantity_delta", "12"}},
                                         })}}));
    auto *page = show<StockMovementsPage>();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(tableRow(page, "movementsTable", 0), (QStringList{"2025-01-15", "Bolt", "Main store", "-3.50", "physical count", "shelf 4"}));
    EXPECT_EQ(tableRow(page, "movementsTable", 1), (QStringList{"", "p-noname", QStringLiteral("…14174000"), "+12.00", "", ""}));
    auto *table = child<QTableWidget>(page, "movementsTable");
    EXPECT_TRUE(table->item(0, 3)->font().weight() >= QFont::DemiBold);
    EXPECT_EQ(table->columnWidth(5), 200);

    child<QPushButton>(page, "movementsAdjust")->click();
    EXPECT_TRUE(waitUntil([&] { return router->location() == "/scm/inventory/adjust"; }));
}

TEST_F(StockMovementsPageTest, AFailedJournalShowsItsMessageAndAnEmptyOneSaysSo)
{
    const struct {
        FakeReply reply;
        const char *label;
        const char *text;
    } cases[] = {
        {FakeReply::json(403, {{"message", "Not allowed"}}), "movementsError", "Not allowed"},
        {FakeReply::json(200, {{"data", Json::array()}}), "movementsEmpty", "No stock movements recorded yet."},
    };
    for (const auto &c : cases) {
        gw.reset();
        gw.on("GET", kProducts, FakeReply::json(500, Json::object()));
        gw.on("GET", kWarehouses, FakeReply::json(500, Json::object()));
        gw.on("GET", kMovements, c.reply);
        auto *page = show<StockMovementsPage>();
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        EXPECT_TRUE(shown(page, c.label)) << c.label;
        EXPECT_EQ(labelText(page, c.label), c.text);
        delete page;
    }
}

} // namespace
} // namespace vando::scm::stocktest
