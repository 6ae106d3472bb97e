#include "stock_page_fixture.h"

#include "vando_business/features/erp_scm/scm_pickers.h"
#include "vando_business/features/erp_scm/stock_adjust_page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vando::scm::stocktest {
namespace {

const QString kVariantsOfP1 = QStringLiteral("/api/v1/scm/products/p1/variants");

Json products()
{
    return {{"data", Json::array({{{"id", "p1"}, {"name", "Bolt"}, {"sku", "B-1"}}, {{"id", "a/b"}, {"name", "Odd id"}}})}};
}

Json oneWarehouse() { return {{"data", Json::array({{{"id", "w1"}, {"name", "Main store"}}})}}; }

Json twoWarehouses() { return {{"data", Json::array({{{"id", "w1"}, {"name", "Main store"}}, {{"id", "w2"}, {"name", "Annex"}}})}}; }

Json variants(int count)
{
    Json rows = Json::array();
    for (int i = 1; i <= count; ++i)
        rows.push_back({{"id", "v" + std::to_string(i)}, {"sku", "B-1-" + std::to_string(i)}});
    return {{"data", rows}};
}

Json stock(double quantity) { return {{"data", Json::array({{{"quantity", quantity}}})}}; }

class StockAdjustPageTest : public StockPageTest {
protected:
    StockAdjustPage *open(Json warehouses = oneWarehouse())
    {
        gw.on("GET", kProducts, FakeReply::json(200, products()));
        gw.on("GET", kWarehouses, FakeReply::json(200, warehouses));
        auto *page = show<StockAdjustPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    // Picks the product at `row` in the search field and waits until its variants and stock are in.
    void pick(StockAdjustPage *page, int row)
    {
        ASSERT_TRUE(page->productSearch());
        page->productSearch()->chooseOption(row);
        ASSERT_TRUE(waitUntil([&] { return !page->isVariantsLoading() && !page->isStockLoading(); }));
    }
    void typeQuantity(StockAdjustPage *page, const QString &text) { child<QLineEdit>(page, "adjustQuantity")->setText(text); }
    void save(StockAdjustPage *page) { child<QPushButton>(page, "adjustSave")->click(); }
    QList<Json> sent() const
    {
        QList<Json> bodies;
        for (const RecordedRequest &request : gw.requests("POST", kAdjustments))
            bodies.append(request.json());
        return bodies;
    }
};

TEST_F(StockAdjustPageTest, TheOnlyWarehouseIsChosenAtStartAndTheOnlyVariantFetchesItsOwnStock)
{
    gw.on("GET", kVariantsOfP1, FakeReply::json(200, variants(1)));
    gw.on("GET", kInventory, FakeReply::json(200, stock(12)));
    StockAdjustPage *page = open();
    EXPECT_EQ(gw.requests("GET", kProducts).first().query.queryItemValue("limit"), "1000");
    EXPECT_FALSE(gw.requests("GET", kWarehouses).first().query.hasQueryItem("limit"));
    EXPECT_EQ(page->selectedWarehouse().value_or(QString()), "w1");
    EXPECT_TRUE(shown(page, "adjustAutoSelected"));

    pick(page, 0);
    EXPECT_EQ(page->selectedVariant().value_or(QString()), "v1");
    const QUrlQuery query = gw.requests("GET", kInventory).last().query;
    EXPECT_EQ(query.queryItemValue("product_id"), "p1");
    EXPECT_EQ(query.queryItemValue("warehouse_id"), "w1");
    EXPECT_EQ(query.queryItemValue("product_variant_id"), "v1");
    EXPECT_EQ(labelText(page, "adjustCurrentStock"), "Current on hand: 12");

    // Set to Count starts from the stock; Add / Remove starts from 0 again.
    child<QPushButton>(page, "adjustModeSet")->click();
    EXPECT_EQ(page->quantityText(), "12");
    child<QPushButton>(page, "adjustModeDelta")->click();
    EXPECT_EQ(page->quantityText(), "0");
}

TEST_F(StockAdjustPageTest, SeveralWarehousesWaitForAChoiceAndIdsTravelEncoded)
{
    gw.on("GET", "/api/v1/scm/products/a%2Fb/variants", FakeReply::json(200, variants(0)));
    gw.on("GET", kInventory, FakeReply::json(200, {{"data", Json::array()}}));
    StockAdjustPage *page = open(twoWarehouses());
    EXPECT_FALSE(page->selectedWarehouse());
    EXPECT_FALSE(shown(page, "adjustAutoSelected"));
    pick(page, 1);
    EXPECT_EQ(gw.count("GET", "/api/v1/scm/products/a%2Fb/variants"), 1);
    EXPECT_EQ(gw.count("GET", kInventory), 0);

    auto *warehouses = child<QComboBox>(page, "adjustWarehouse");
    warehouses->setCurrentIndex(1);
    Q_EMIT warehouses->activated(1);
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kInventory) == 1 && !page->isStockLoading(); }));
    EXPECT_EQ(gw.requests("GET", kInventory).first().query.queryItemValue("product_id", QUrl::FullyDecoded), "a/b");
    EXPECT_EQ(gw.requests("GET", kInventory).first().target.contains("product_id=a%2Fb"), true);
    // An empty answer is a stock of 0.
    EXPECT_EQ(labelText(page, "adjustCurrentStock"), "Current on hand: 0");
}

TEST_F(StockAdjustPageTest, AProductWithVariantsIsNotAdjustedWithoutOne)
{
    gw.on("GET", kVariantsOfP1, FakeReply::json(200, variants(2)));
    gw.on("GET", kInventory, FakeReply::json(200, stock(4)));
    StockAdjustPage *page = open();
    pick(page, 0);
    EXPECT_FALSE(page->selectedVariant());
    EXPECT_EQ(gw.count("GET", kInventory), 0);
    EXPECT_FALSE(shown(page, "adjustStockBox"));
    typeQuantity(page, "5");
    save(page);
    EXPECT_EQ(page->errorText().value_or(QString()), "Please select a variant.");
    pumpEvents(50);
    EXPECT_TRUE(sent().isEmpty());

    auto *box = child<QComboBox>(page, "adjustVariant");
    EXPECT_EQ(box->itemText(1), "B-1-2");
    box->setCurrentIndex(1);
    Q_EMIT box->activated(1);
    ASSERT_TRUE(waitUntil([&] { return page->currentStock().has_value(); }));
    gw.on("POST", kAdjustments, FakeReply::json(201, {{"availability", {{"on_hand", 9}, {"available", 9}}}}));
    typeQuantity(page, "5");
    save(page);
    ASSERT_TRUE(waitUntil([&] { return sent().size() == 1 && !page->isSaving(); }));
    EXPECT_EQ(sent().first().value("product_variant_id", std::string()), "v2");
}

TEST_F(StockAdjustPageTest, ACountIsSavedOnlyAgainstAKnownStock)
{
    gw.on("GET", kVariantsOfP1, FakeReply::json(200, variants(0)));
    gw.on("GET", kInventory, FakeReply::json(500, {{"message", "later"}}));
    StockAdjustPage *page = open();
    pick(page, 0);
    EXPECT_FALSE(page->currentStock());
    child<QPushButton>(page, "adjustModeSet")->click();
    typeQuantity(page, "8");
    EXPECT_FALSE(page->preview());
    save(page);
    EXPECT_EQ(page->errorText().value_or(QString()), "The current stock is not known yet; a count can be saved once it has loaded.");
    pumpEvents(50);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(page->quantityText(), "8");
}

TEST_F(StockAdjustPageTest, CountsAndDeltasAreCheckedThenSentAsTheChange)
{
    gw.on("GET", kVariantsOfP1, FakeReply::json(200, variants(0)));
    gw.on("GET", kInventory, FakeReply::json(200, stock(10.25)));
    gw.on("POST", kAdjustments, FakeReply::json(201, {{"availability", {{"on_hand", 10}, {"available", 8}}}}));
    StockAdjustPage *page = open();
    pick(page, 0);

    const struct {
        const char *mode;
        const char *entry;
        const char *error;     // nullptr: sent
        double delta;
    } cases[] = {
        {"delta", "0", "Quantity must be a non-zero number.", 0},
        {"delta", "", "Quantity must be a non-zero number.", 0},
        {"delta", "abc", "Quantity must be a non-zero number.", 0},
        {"delta", "1e999", "Quantity must be a non-zero number.", 0},
        {"delta", " - 5 ", nullptr, -5},
        {"delta", "2.5e1", nullptr, 25},
        {"set", "-1", "Enter a valid target quantity (≥ 0).", 0},
        {"set", "x", "Enter a valid target quantity (≥ 0).", 0},
        {"set", "10.25", "Target quantity equals current stock — no change needed.", 0},
        {"set", "10", nullptr, -0.25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.entry);
        page->chooseMode(QString::fromLatin1(c.mode));
        // Each save is judged against the stock the page last fetched.
        gw.on("GET", kInventory, FakeReply::json(200, stock(10.25)));
        page->chooseWarehouse("w1");
        ASSERT_TRUE(waitUntil([&] { return page->currentStock() == 10.25; }));
        typeQuantity(page, QString::fromUtf8(c.entry));
        const qsizetype before = sent().size();
        save(page);
        if (c.error) {
            EXPECT_EQ(page->errorText().value_or(QString()), QString::fromUtf8(c.error));
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return sent().size() == before + 1 && !page->isSaving(); }));
        const Json body = sent().last();
        EXPECT_EQ(body["quantity_delta"].get<double>(), c.delta);
        EXPECT_TRUE(body["quantity_delta"].is_number_float());
        EXPECT_EQ(body["product_id"], "p1");
        EXPECT_EQ(body["warehouse_id"], "w1");
        EXPECT_EQ(body["reason"], "physical_count");
        EXPECT_EQ(body["reference_type"], "manual");
        EXPECT_EQ(body["reference_id"], "");
        EXPECT_FALSE(body.contains("product_variant_id"));
    }
    EXPECT_TRUE(gw.requests("POST", kAdjustments).last().body.contains("\"quantity_delta\":-0.25"));
}

TEST_F(StockAdjustPageTest, ThePreviewShowsTheDifferenceInItsTone)
{
    gw.on("GET", kVariantsOfP1, FakeReply::json(200, variants(0)));
    gw.on("GET", kInventory, FakeReply::json(200, stock(10.25)));
    StockAdjustPage *page = open();
    pick(page, 0);
    child<QPushButton>(page, "adjustModeSet")->click();
    EXPECT_EQ(page->quantityText(), "10.25");
    const struct {
        const char *entry;
        const char *text; // nullptr: no preview
    } cases[] = {{"10.25", "no change"}, {"10", "-0.25"}, {"12", "+1.75"}, {"abc", nullptr}};
    for (const auto &c : cases) {
        typeQuantity(page, c.entry);
        const auto shownPreview = page->preview();
        EXPECT_EQ(shownPreview.has_value(), c.text != nullptr) << c.entry;
        if (shownPreview && c.text) {
            EXPECT_EQ(shownPreview->first, c.text);
        }
    }
    typeQuantity(page, "10");
    typeQuantity(page, "12");
    ASSERT_TRUE(page->preview());
    const QColor up = page->preview()->second;
    typeQuantity(page, "10");
    EXPECT_NE(page->preview()->second, up);
    EXPECT_GT(up.green(), up.red());
    EXPECT_GT(page->preview()->second.red(), page->preview()->second.green());
}

TEST_F(StockAdjustPageTest, AStockAnswerForAnEarlierChoiceIsDropped)
{
    gw.on("GET", kVariantsOfP1, FakeReply::json(200, variants(0)));
    gw.setHandler([](const RecordedRequest &request) -> std::optional<FakeReply> {
        if (request.path != kInventory)
            return std::nullopt;
        if (request.query.queryItemValue("warehouse_id") == "w1")
            return FakeReply::json(200, stock(99)).after(400);
        return FakeReply::json(200, stock(5));
    });
    StockAdjustPage *page = open(twoWarehouses());
    page->productSearch()->chooseOption(0);
    ASSERT_TRUE(waitUntil([&] { return !page->isVariantsLoading(); }));
    page->chooseWarehouse("w1");
    page->chooseWarehouse("w2");
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kInventory) == 2 && !page->isStockLoading(); }));
    pumpEvents(600);
    EXPECT_EQ(page->currentStock(), 5.0);
    EXPECT_EQ(labelText(page, "adjustCurrentStock"), "Current on hand: 5");
}

TEST_F(StockAdjustPageTest, ASavedAdjustmentReportsTheNewStockAndARefusalKeepsTheEntry)
{
    gw.on("GET", kVariantsOfP1, FakeReply::json(200, variants(0)));
    gw.on("GET", kInventory, FakeReply::json(200, stock(7)));
    StockAdjustPage *page = open();
    pick(page, 0);
    auto *notes = child<QPlainTextEdit>(page, "adjustNotes");

    gw.on("POST", kAdjustments, FakeReply::json(201, {{"availability", {{"on_hand", 12}, {"available", 10}}}}));
    typeQuantity(page, "5");
    notes->setPlainText("  recount  ");
    save(page);
    ASSERT_TRUE(waitUntil([&] { return page->successText().has_value(); }));
    EXPECT_EQ(sent().last()["notes"], "recount");
    EXPECT_EQ(*page->successText(), "Adjustment saved. On hand: 12  |  Available: 10");
    EXPECT_EQ(page->quantityText(), "0");
    EXPECT_EQ(page->currentStock(), 12.0);
    EXPECT_TRUE(page->notesText().isEmpty());

    // A refusal by the page keeps the earlier success; one by the server clears it.
    save(page);
    EXPECT_EQ(page->errorText().value_or(QString()), "Quantity must be a non-zero number.");
    EXPECT_TRUE(page->successText());
    gw.on("POST", kAdjustments, FakeReply::json(422, {{"message", "<b>Warehouse</b> is closed"}}));
    typeQuantity(page, "3");
    notes->setPlainText("late");
    save(page);
    ASSERT_TRUE(waitUntil([&] { return sent().size() == 2 && !page->isSaving(); }));
    EXPECT_EQ(page->errorText().value_or(QString()), "<b>Warehouse</b> is closed");
    // The server's words are shown as written, never as markup.
    EXPECT_EQ(child<QLabel>(page, "adjustError")->textFormat(), Qt::PlainText);
    EXPECT_FALSE(page->successText());
    EXPECT_EQ(page->quantityText(), "3");
    EXPECT_EQ(page->notesText(), "late");
    EXPECT_EQ(page->selectedProduct().value_or(QString()), "p1");

    // Without "availability" both quantities read "—", the stock is no longer known.
    gw.on("POST", kAdjustments, FakeReply::json(202, {{"message", "Queued"}}));
    child<QPushButton>(page, "adjustModeSet")->click();
    typeQuantity(page, "20");
    save(page);
    ASSERT_TRUE(waitUntil([&] { return sent().size() == 3 && !page->isSaving(); }));
    EXPECT_EQ(*page->successText(), "Adjustment saved. On hand: —  |  Available: —");
    EXPECT_EQ(page->quantityText(), "—");
    EXPECT_FALSE(page->currentStock());
    EXPECT_FALSE(shown(page, "adjustStockBox"));
}

TEST_F(StockAdjustPageTest, AFailedStartNeverSavesUntilRetrySucceeds)
{
    gw.on("GET", kProducts, FakeReply::json(500, {{"message", "Products are unavailable"}}));
    gw.on("GET", kWarehouses, FakeReply::json(200, oneWarehouse()));
    auto *page = show<StockAdjustPage>();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(labelText(page, "adjustLoadError"), "Products are unavailable");
    EXPECT_FALSE(child<QPushButton>(page, "adjustSave")->isEnabled());

    gw.reset();
    gw.on("GET", kProducts, FakeReply::json(200, products()));
    gw.on("GET", kWarehouses, FakeReply::json(200, oneWarehouse()));
    child<QPushButton>(page, "adjustRetry")->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && gw.count("GET", kWarehouses) == 1; }));
    EXPECT_FALSE(page->loadError());
    EXPECT_FALSE(shown(page, "adjustLoadError"));
    EXPECT_TRUE(child<QPushButton>(page, "adjustSave")->isEnabled());
    EXPECT_EQ(page->products().size(), 2);
}

TEST(StockAdjustLabels, VariantLabelsAndShortNumbers)
{
    const struct {
        Json variant;
        const char *label;
    } labels[] = {
        {{{"id", "v1"}, {"sku", "S"}, {"values", Json::array({{{"attribute_value", "Red"}}, {{"value", "XL"}}, {{"value", ""}}})}}, "S — Red / XL"},
        {{{"id", "v1"}, {"values", Json::array({{{"value", "XL"}}})}}, "XL"},
        {{{"id", "v1"}, {"sku", "S"}, {"values", Json::array()}}, "S"},
        {{{"id", 42}}, "42"},
        {Json::object(), ""},
    };
    for (const auto &l : labels)
        EXPECT_EQ(StockAdjustPage::_variantLabel(l.variant), l.label);
    const struct {
        double value;
        const char *text;
    } numbers[] = {{10, "10"}, {10.5, "10.50"}, {-0.25, "-0.25"}, {0, "0"}};
    for (const auto &n : numbers)
        EXPECT_EQ(StockAdjustPage::shortNumber(n.value), n.text);
}

} // namespace
} // namespace vando::scm::stocktest
