#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_scm_stock_tests {

using Json = nlohmann::ordered_json;
using StockReply = vando::sandbox::SandboxCallReply;

// Works on a product and two warehouses of its own, so that other demo stock does not count.
class ScmStockHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    QString create(const char *resource, const char *name)
    {
        const StockReply made = call("POST", QStringLiteral("/scm/") + resource, {{"name", name}});
        EXPECT_LT(made.status, 300);
        return QString::fromStdString(made.body["data"]["id"].get<std::string>());
    }
    StockReply adjust(const QString &product, const QString &warehouse, double delta, const char *variant = nullptr)
    {
        Json body{{"product_id", product.toStdString()}, {"warehouse_id", warehouse.toStdString()}, {"quantity_delta", delta},
                  {"reason", "physical_count"}, {"reference_type", "manual"}, {"reference_id", ""}, {"notes", "counted"}};
        if (variant)
            body["product_variant_id"] = variant;
        return call("POST", "/scm/inventory/adjustments", body);
    }
    Json levels(const QString &query) { return call("GET", "/scm/inventory?" + query).body["data"]; }
};

TEST_F(ScmStockHandlersTest, AdjustmentsBookTheLevelOfTheirSelectionAndWriteAMovement)
{
    const QString product = create("products", "Stock test bolt");
    const QString wh1 = create("warehouses", "Stock test east");
    const QString wh2 = create("warehouses", "Stock test west");
    const struct {
        const QString &warehouse;
        double delta;
        const char *variant;
        double onHand;
    } steps[] = {
        {wh1, 10, nullptr, 10},
        {wh1, -2.5, nullptr, 7.5},
        {wh2, 4, nullptr, 4},
        {wh1, 3, "var-a", 3},
    };
    for (const auto &s : steps) {
        const StockReply answer = adjust(product, s.warehouse, s.delta, s.variant);
        ASSERT_EQ(answer.status, 201);
        EXPECT_EQ(answer.body["availability"]["on_hand"].get<double>(), s.onHand);
        EXPECT_EQ(answer.body["availability"]["available"].get<double>(), s.onHand);
    }
    const QString p = "product_id=" + product;
    EXPECT_EQ(levels(p).size(), 3u);
    EXPECT_EQ(levels(p + "&warehouse_id=" + wh1).size(), 2u);
    const Json variantLevel = levels(p + "&warehouse_id=" + wh1 + "&product_variant_id=var-a");
    ASSERT_EQ(variantLevel.size(), 1u);
    EXPECT_EQ(variantLevel[0]["quantity"].get<double>(), 3);
    EXPECT_TRUE(levels(p + "&warehouse_id=" + wh1 + "&product_variant_id=var-b").empty());

    const StockReply journal = call("GET", "/scm/inventory/movements");
    ASSERT_EQ(journal.status, 200) << journal.bytes.toStdString();
    int mine = 0;
    for (const Json &movement : journal.body["data"])
        if (movement.value("product_id", std::string()) == product.toStdString()) {
            ++mine;
            EXPECT_EQ(movement["movement_type"], "physical_count");
            EXPECT_EQ(movement["notes"], "counted");
        }
    EXPECT_EQ(mine, 4);
}

TEST_F(ScmStockHandlersTest, AdjustmentsWithoutAStockChangeOrAKnownRecordAreRefused)
{
    const QString product = create("products", "Stock test nut");
    const QString warehouse = create("warehouses", "Stock test north");
    EXPECT_EQ(adjust(product, warehouse, 0).status, 422);
    EXPECT_EQ(adjust(QStringLiteral("no-such-product"), warehouse, 1).status, 422);
    EXPECT_EQ(adjust(product, QStringLiteral("no-such-warehouse"), 1).status, 422);
    EXPECT_EQ(adjust(product, QString(), 1).status, 422);
    EXPECT_TRUE(levels("product_id=" + product).empty());
}

TEST_F(ScmStockHandlersTest, TheDemoStockAgreesWithItsMovements)
{
    const Json level = levels(QStringLiteral("product_id=scm-prod-1&warehouse_id=scm-wh-1"));
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0]["quantity"].get<double>(), 117);
    // Whole stock reads whole, as the inventory list shows it.
    EXPECT_TRUE(level[0]["quantity"].is_number_integer());
}

} // namespace sandbox_scm_stock_tests
