#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_scm_variant_tests {

using Json = nlohmann::ordered_json;
using VarReply = vando::sandbox::SandboxCallReply;

// The demo workspace: product prd-1006 with variants scm-var-1 and -2, warehouses scm-wh-1 and
// -2, storefronts scm-sf-1 (two categories) and scm-sf-2.
class ScmVariantHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    QStringList variantIds(const QString &product)
    {
        QStringList ids;
        const Json rows = call("GET", "/scm/products/" + product + "/variants").body["data"];
        for (const Json &row : rows)
            ids << QString::fromStdString(row["id"].get<std::string>());
        return ids;
    }
};

TEST_F(ScmVariantHandlersTest, VariantsLiveUnderTheirProduct)
{
    EXPECT_EQ(variantIds("prd-1006"), QStringList({"scm-var-1", "scm-var-2"}));
    EXPECT_EQ(call("GET", "/scm/products/nope/variants").status, 404);

    const VarReply made = call("POST", "/scm/products/prd-1001/variants",
                               Json{{"sku", "MF-RED"}, {"price_delta", 12.5}, {"is_active", false}, {"values", Json::array()}});
    EXPECT_EQ(made.status, 201);
    const QString id = QString::fromStdString(made.body["data"]["id"].get<std::string>());
    EXPECT_TRUE(id.startsWith("scm-var-"));
    EXPECT_EQ(made.body["data"]["price_delta"], Json(12.5));
    EXPECT_EQ(variantIds("prd-1001"), QStringList({id}));
    EXPECT_EQ(call("POST", "/scm/products/prd-1001/variants", Json{{"price_delta", "abc"}}).status, 422);

    EXPECT_EQ(call("DELETE", "/scm/products/prd-1006/variants/" + id).status, 404);
    EXPECT_EQ(call("DELETE", "/scm/products/prd-1001/variants/" + id).status, 200);
    EXPECT_TRUE(variantIds("prd-1001").isEmpty());
}

TEST_F(ScmVariantHandlersTest, PublishingTwiceToOneStorefrontUpdatesThePublication)
{
    const VarReply storefronts = call("GET", "/ecommerce/merchant/storefronts");
    ASSERT_EQ(storefronts.status, 200);
    QStringList names;
    for (const Json &row : storefronts.body["data"])
        names << QString::fromStdString(row["name"].get<std::string>());
    EXPECT_TRUE(names.contains("Acme Online Shop"));
    EXPECT_EQ(call("GET", "/ecommerce/categories?storefront_id=scm-sf-1").body["data"].size(), 2u);

    Json publication{{"storefront_id", "scm-sf-1"}, {"product_id", "prd-1002"}, {"title", "Oil"}, {"price", 385}, {"currency", "KES"},
                     {"visibility", "published"}};
    const VarReply first = call("POST", "/ecommerce/product-publications", publication);
    EXPECT_EQ(first.status, 201);
    publication["price"] = 400;
    const VarReply again = call("POST", "/ecommerce/product-publications", publication);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["data"]["id"], first.body["data"]["id"]);
    const Json listed = call("GET", "/ecommerce/product-publications?product_id=prd-1002").body["data"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["price"], Json(400));

    publication["storefront_id"] = "nope";
    EXPECT_EQ(call("POST", "/ecommerce/product-publications", publication).status, 422);
    publication["storefront_id"] = "scm-sf-2";
    publication["price"] = -1;
    EXPECT_EQ(call("POST", "/ecommerce/product-publications", publication).status, 422);
}

TEST_F(ScmVariantHandlersTest, TheTwoDemoWarehousesExist)
{
    const struct {
        const char *id;
        const char *name;
    } cases[] = {{"scm-wh-1", "Main Warehouse"}, {"scm-wh-2", "Nairobi Depot"}};
    for (const auto &c : cases) {
        const VarReply answer = call("GET", QStringLiteral("/scm/warehouses/") + c.id);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body["data"]["name"], c.name);
    }
}

} // namespace sandbox_scm_variant_tests
