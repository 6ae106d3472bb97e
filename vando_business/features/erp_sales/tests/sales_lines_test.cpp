#include "vando_business/features/erp_sales/sales_lines.h"

#include "vando_core/tests/core_fixture.h"
#include "test_support/src/fake_gateway.h"
#include "test_support/src/run_task.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace vando::sales {
namespace {

using test::FakeGateway;
using test::FakeReply;
using test::waitUntil;

Json slTestProducts()
{
    return Json::array({
        {{"id", "p-goods"}, {"name", "Cement"}, {"sku", "CEM"}, {"product_type", "goods"}, {"price", 1500}},
        {{"id", "p-svc"}, {"name", "Install"}, {"product_type", "service"}},
        {{"id", "p-cons"}, {"name", "Glue"}, {"code", "G-1"}, {"product_type", "consumable"}, {"price", "12.5"}},
    });
}

class SalesLinesEditorTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
    }
    void answerOptions(const Json &products, const Json &warehouses)
    {
        gw.on("GET", "/api/v1/scm/products", FakeReply::json(200, {{"data", products}}));
        gw.on("GET", "/api/v1/scm/warehouses", FakeReply::json(200, {{"data", warehouses}}));
    }
    QuoteLinesEditor *open(QList<Json> lines = {})
    {
        editor = std::make_unique<QuoteLinesEditor>(std::move(lines), [this](QList<Json> records) {
            ++reports;
            reported = std::move(records);
        });
        editor->resize(900, 400);
        editor->show();
        EXPECT_TRUE(waitUntil([&] { return editor->optionsLoaded(); }));
        return editor.get();
    }
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    FakeGateway gw;
    std::unique_ptr<QuoteLinesEditor> editor;
    int reports = 0;
    QList<Json> reported;
};

TEST_F(SalesLinesEditorTest, BlankEditorReportsOneLineOnceOptionsLoad)
{
    answerOptions(slTestProducts(), Json::array());
    QuoteLinesEditor *e = open();
    ASSERT_EQ(e->lines().size(), 1);
    EXPECT_EQ(e->quantityInput(0)->text(), "1");
    EXPECT_EQ(e->unitPriceInput(0)->text(), "0");
    EXPECT_EQ(e->lineTotalLabel(0)->text(), "0");
    EXPECT_EQ(e->totalLabel()->text(), "Total: 0");
    EXPECT_FALSE(e->removeButton(0)->isEnabled());
    ASSERT_EQ(reports, 1);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(json::dump(reported.first()),
              R"({"product_id":"","product_type":"","warehouse_id":"","product_name":"","quantity":1,"unit_price":0})");

    const auto requests = gw.requests("GET", "/api/v1/scm/products");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().query.queryItemValue("can_be_sold"), "true");
    EXPECT_EQ(requests.first().query.queryItemValue("limit"), "100");
    EXPECT_EQ(gw.requests("GET", "/api/v1/scm/warehouses").first().query.queryItemValue("limit"), "100");
}

// The figure on the screen and the figure in the record come from one reading of the quantity;
// what does not read as a whole number of at least one is marked and refused.
TEST_F(SalesLinesEditorTest, LineTotalsMatchLineRecords)
{
    struct Case {
        const char *quantity;
        qint64 recorded;
        const char *lineTotal;
        bool markedAtOnce;
    };
    const Case cases[] = {
        {"2", 2, "20", false},
        {"2.5", 0, "0", true},
        {"abc", 0, "0", true},
        {"0", 0, "0", false},
        {"-1", -1, "-10", false},
        {"1,000", 1000, "10,000", false},
    };
    answerOptions(slTestProducts(), Json::array());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quantity);
        QuoteLinesEditor *e = open();
        typeInto(e->unitPriceInput(0), QStringLiteral("10"));
        typeInto(e->quantityInput(0), QString::fromUtf8(c.quantity));
        ASSERT_EQ(reported.size(), 1);
        EXPECT_EQ(json::integer(reported.first(), "quantity"), c.recorded);
        EXPECT_EQ(e->lineTotalLabel(0)->text(), c.lineTotal);
        EXPECT_EQ(e->total(), quoteItemsTotal(reported));
        EXPECT_EQ(e->quantityError(0)->isVisible(), c.markedAtOnce);
        const bool refused = c.recorded <= 0;
        EXPECT_EQ(hasInvalidQuantity(reported), refused);
        EXPECT_EQ(e->markInputProblems(), refused);
        EXPECT_EQ(e->quantityError(0)->isVisible(), refused);
    }
}

TEST_F(SalesLinesEditorTest, ChoosingProductSetsTypeWarehouseAndPrice)
{
    struct Case {
        const char *name;
        Json warehouses;
        const char *product;
        const char *warehouse; // expected
        bool selectorShown;
        const char *price;
    };
    const Json one = Json::array({{{"id", "w1"}, {"name", "Main"}}});
    const Json flagged = Json::array({{{"id", "w1"}, {"name", "Main"}}, {{"id", "w2"}, {"name", "Port"}, {"is_default", true}}});
    const Json unflagged = Json::array({{{"id", "w1"}, {"name", "Main"}}, {{"id", "w2"}, {"name", "Port"}}});
    const Case cases[] = {
        {"goods, one warehouse", one, "p-goods", "w1", true, "1500"},
        {"goods, default flagged", flagged, "p-goods", "w2", true, "1500"},
        {"goods, none flagged", unflagged, "p-goods", "", true, "1500"},
        {"consumable takes its price text", flagged, "p-cons", "w2", true, "12.5"},
        {"service needs no warehouse, keeps typed price", one, "p-svc", "", false, "7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        answerOptions(slTestProducts(), c.warehouses);
        QuoteLinesEditor *e = open();
        typeInto(e->unitPriceInput(0), QStringLiteral("7"));
        e->chooseProduct(0, QString::fromUtf8(c.product));
        ASSERT_EQ(reported.size(), 1);
        EXPECT_EQ(json::text(reported.first(), "product_id"), c.product);
        EXPECT_EQ(json::text(reported.first(), "warehouse_id"), c.warehouse);
        EXPECT_EQ(e->warehouseSelector(0)->isVisibleTo(e), c.selectorShown);
        EXPECT_EQ(e->warehouseSelector(0)->currentData().toString(), c.warehouse);
        EXPECT_EQ(e->unitPriceInput(0)->text(), c.price);
        EXPECT_EQ(hasMissingWarehouse(reported), c.selectorShown && QString::fromUtf8(c.warehouse).isEmpty());
    }
}

TEST_F(SalesLinesEditorTest, FlaggedWarehouseIsOfferedWithDefaultSuffixAndFillsStoredGoodsLine)
{
    answerOptions(slTestProducts(),
                  Json::array({{{"id", "w1"}, {"name", "Main"}}, {{"id", 2}, {"name", "Port"}, {"is_default", true}}}));
    QuoteLinesEditor *e = open({Json{{"product_id", "p-goods"}, {"product_name", "Cement"}, {"quantity", 3}, {"unit_price", 2}}});
    QComboBox *box = e->warehouseSelector(0);
    EXPECT_EQ(box->findText(QStringLiteral("Port (Default)")), box->findData(QStringLiteral("2")));
    // The product's type comes from the catalogue, and the default warehouse fills the line.
    EXPECT_EQ(json::text(reported.first(), "product_type"), "goods");
    EXPECT_EQ(json::text(reported.first(), "warehouse_id"), "2");
    EXPECT_EQ(box->currentData().toString(), "2");
    EXPECT_EQ(e->productSearch(0)->text(), "Cement");
}

TEST_F(SalesLinesEditorTest, TypingAwayFromChosenProductClearsItWithNextReport)
{
    answerOptions(slTestProducts(), Json::array());
    QuoteLinesEditor *e = open();
    QLineEdit *search = e->productSearch(0)->lineEdit();
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("glu"));
    ASSERT_TRUE(waitUntil([&] { return e->productSearch(0)->isListOpen(); }));
    ASSERT_EQ(e->productSearch(0)->options().size(), 1);
    e->productSearch(0)->chooseOption(0);
    EXPECT_EQ(search->text(), "Glue (G-1)");
    EXPECT_EQ(json::text(reported.first(), "product_id"), "p-cons");
    const int before = reports;

    QTest::keyClicks(search, QStringLiteral("x"));
    EXPECT_EQ(reports, before);
    EXPECT_EQ(json::text(reported.first(), "product_id"), "p-cons");
    EXPECT_TRUE(e->lines().first().productId.isEmpty());
    typeInto(e->quantityInput(0), QStringLiteral("4"));
    EXPECT_EQ(json::text(reported.first(), "product_id"), "");
    EXPECT_EQ(json::text(reported.first(), "product_name"), "Glue");
}

TEST_F(SalesLinesEditorTest, AddAndRemoveLinesReportTheWholeList)
{
    answerOptions(slTestProducts(), Json::array());
    QuoteLinesEditor *e = open();
    e->addLine();
    ASSERT_EQ(reported.size(), 2);
    EXPECT_TRUE(e->removeButton(0)->isEnabled());
    typeInto(e->unitPriceInput(1), QStringLiteral("250.5"));
    typeInto(e->quantityInput(0), QStringLiteral("2"));
    EXPECT_EQ(e->totalLabel()->text(), "Total: 250.50");
    QTest::mouseClick(e->removeButton(0), Qt::LeftButton);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(json::dump(reported.first()["unit_price"]), "250.5");
    EXPECT_FALSE(e->removeButton(0)->isEnabled());
    EXPECT_EQ(e->totalLabel()->text(), "Total: 250.50");
}

TEST_F(SalesLinesEditorTest, FailedOptionsKeepStoredIds)
{
    gw.on("GET", "/api/v1/scm/products", FakeReply::json(500, {{"message", "down"}}));
    gw.on("GET", "/api/v1/scm/warehouses", FakeReply::json(500, {{"message", "down"}}));
    QuoteLinesEditor *e = open({Json{{"product_id", 9}, {"product_type", "goods"}, {"warehouse_id", "w-old"},
                                     {"product_name", "Old"}, {"quantity", 2.0}, {"unit_price", "3"}}});
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(json::dump(reported.first()),
              R"({"product_id":"9","product_type":"goods","warehouse_id":"w-old","product_name":"Old","quantity":2,"unit_price":3})");
    EXPECT_EQ(e->warehouseSelector(0)->currentData().toString(), "w-old");
    EXPECT_EQ(e->lineTotalLabel(0)->text(), "6");
    // Whole amounts stored as decimals read as typed figures.
    EXPECT_EQ(e->quantityInput(0)->text(), "2");
}

TEST(SalesLinesRecords, ItemsTotalSumsInMinorUnits)
{
    const QList<Json> lines = {
        Json{{"quantity", 2}, {"unit_price", 1500}},
        Json{{"quantity", "1"}, {"unit_price", 250.5}},
        Json{{"quantity", 1}, {"unit_price", 0.1}},
        Json{{"quantity", 1}, {"unit_price", "0.2"}},
        Json{{"unit_price", 99}},
    };
    EXPECT_EQ(quoteItemsTotal(lines).minorUnits(), 325080);
    EXPECT_EQ(json::dump(quoteItemsTotal(lines).toJson()), "3250.8");
    EXPECT_TRUE(quoteItemsTotal({}).isZero());
}

TEST(SalesLinesRecords, WarehouseAndQuantityRules)
{
    struct Case {
        Json line;
        bool missingWarehouse;
        bool invalidQuantity;
    };
    const Case cases[] = {
        {Json{{"product_type", "goods"}, {"warehouse_id", "  "}, {"quantity", 1}}, true, false},
        {Json{{"product_type", "consumable"}, {"quantity", 1}}, true, false},
        {Json{{"product_type", "Goods"}, {"quantity", 1}}, false, false},
        {Json{{"product_type", "service"}, {"warehouse_id", ""}, {"quantity", 0}}, false, true},
        {Json{{"quantity", -2}}, false, true},
        {Json{{"quantity", 2.5}}, false, true},
        {Json{{"product_type", "goods"}, {"warehouse_id", "w1"}}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(json::dump(c.line).toStdString());
        EXPECT_EQ(hasMissingWarehouse({c.line}), c.missingWarehouse);
        EXPECT_EQ(hasInvalidQuantity({c.line}), c.invalidQuantity);
    }
}

TEST(SalesLinesRecords, ProductLabelsAndCustomerNames)
{
    EXPECT_EQ(productLabel(Json{{"name", "Cable"}, {"sku", ""}, {"code", "C-1"}}), "Cable");
    EXPECT_EQ(productLabel(Json{{"name", "Cable"}, {"code", "C-1"}}), "Cable (C-1)");
    EXPECT_EQ(productLabel(Json{{"name", "Cable"}, {"sku", "S"}, {"code", "C-1"}}), "Cable (S)");

    struct Case {
        Json customer;
        std::optional<QString> name;
        std::optional<QString> label;
    };
    const Case cases[] = {
        {Json{{"display_name", " "}, {"person", {{"display_name", "Buyer One"}}}}, "Buyer One", "Buyer One"},
        {Json{{"organization", {{"display_name", " Org "}}}, {"customer_type_label", "Company"}}, "Org", "Org (Company)"},
        {Json{{"guest_name", "  Walk In "}}, "Walk In", "Walk In"},
        {Json::object(), std::nullopt, std::nullopt},
        {Json{{"customer_type_label", "Company"}}, std::nullopt, std::nullopt},
        {Json{{"display_name", "Acme Ltd"}, {"customer_type_label", "Company"}}, "Acme Ltd", "Acme Ltd (Company)"},
        {Json{{"display_name", "Acme Ltd"}, {"customer_type_label", " "}}, "Acme Ltd", "Acme Ltd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(json::dump(c.customer).toStdString());
        EXPECT_EQ(customerDisplayName(c.customer), c.name);
        EXPECT_EQ(customerDisplayLabel(c.customer), c.label);
    }
}

} // namespace
} // namespace vando::sales
