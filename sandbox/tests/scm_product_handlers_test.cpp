#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_scm_product_tests {

using Json = nlohmann::ordered_json;
using ProductReply = vando::sandbox::SandboxCallReply;

class ScmProductHandlersTest : public vando::sandbox::SandboxAdminTest {};

TEST_F(ScmProductHandlersTest, AnUpdateMustNameTheRevisionItWasLoadedAt)
{
    const ProductReply created = call("POST", "/scm/products", Json{{"name", "Tea 500g"}, {"version", 40}, {"price", 120}});
    ASSERT_EQ(created.status, 201);
    EXPECT_EQ(created.body["data"]["version"], Json(1));
    const QString path = "/scm/products/" + QString::fromStdString(created.body["data"]["id"].get<std::string>());

    const ProductReply first = call("PUT", path, Json{{"name", "Tea 500 g"}, {"version", 1}});
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body["data"]["version"], Json(2));
    // A second writer still at revision 1 is refused and changes nothing.
    const ProductReply stale = call("PUT", path, Json{{"name", "Stale"}, {"version", 1}});
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(call("GET", path).body["data"]["name"], "Tea 500 g");
    // A text revision reads as the number it writes.
    EXPECT_EQ(call("PUT", path, Json{{"name", "Tea"}, {"version", "2"}}).body["data"]["version"], Json(3));
    EXPECT_EQ(call("PUT", "/scm/products/scm-prod-none", Json{{"name", "x"}}).status, 404);
    EXPECT_EQ(call("POST", "/scm/products", Json{{"name", "  "}}).status, 422);
}

TEST_F(ScmProductHandlersTest, DemoProductsCarryWhatTheStockPagesRead)
{
    for (const char *id : {"scm-prod-1", "scm-prod-2"}) {
        SCOPED_TRACE(id);
        const Json product = call("GET", QStringLiteral("/scm/products/") + QLatin1String(id)).body["data"];
        EXPECT_EQ(product["barcode"].get<std::string>().size(), 13u);
        EXPECT_TRUE(product["unit_cost"].is_number());
        EXPECT_FALSE(product["category_id"].get<std::string>().empty());
        EXPECT_EQ(product["version"], Json(1));
        // The category the product names is one the category pages list.
        const QString category = QString::fromStdString(product["category_id"].get<std::string>());
        EXPECT_EQ(call("GET", "/scm/product-categories/" + category).status, 200);
    }
}

TEST_F(ScmProductHandlersTest, ASavedProductIsAnsweredWithItsCategoryAndUnitNames)
{
    const ProductReply created =
        call("POST", "/scm/products", Json{{"name", "Green Tea"}, {"category_id", "scm-cat-2"}, {"unit_id", "scm-uom-2"}});
    ASSERT_EQ(created.status, 201);
    EXPECT_EQ(created.body["data"]["category_name"], "Hot Drinks");
    EXPECT_EQ(created.body["data"]["unit_of_measure"], "Kilogram");
    const QString path = "/scm/products/" + QString::fromStdString(created.body["data"]["id"].get<std::string>());
    const ProductReply moved = call("PUT", path, Json{{"name", "Green Tea"}, {"category_id", "scm-cat-none"}, {"version", 1}});
    EXPECT_TRUE(moved.body["data"]["category_name"].is_null());
    EXPECT_TRUE(moved.body["data"]["unit_of_measure"].is_null());
}

} // namespace sandbox_scm_product_tests
