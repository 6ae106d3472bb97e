#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_scm_catalog_tests {

using Json = nlohmann::ordered_json;
using CatReply = vando::sandbox::SandboxCallReply;

class ScmCatalogHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    // The skus of this test's own products in the answer, in its order (other demos may add
    // products of their own).
    QStringList ownSkus(const QString &query)
    {
        const CatReply reply = call("GET", "/scm/products" + query);
        EXPECT_EQ(reply.status, 200) << query.toStdString();
        QStringList skus;
        for (const Json &row : reply.body["data"])
            if (row.value("sku", std::string()).rfind("T-CAT-", 0) == 0)
                skus.append(QString::fromStdString(row["sku"].get<std::string>()));
        return skus;
    }
};

TEST_F(ScmCatalogHandlersTest, ProductsNarrowByEachFilterAndOrderBySortCode)
{
    const Json products[] = {
        {{"sku", "T-CAT-B"}, {"name", "Beans"}, {"price", 300}, {"category_id", "c1"}, {"product_type", "goods"},
         {"available_in_pos", true}, {"available_in_ecommerce", false}},
        {{"sku", "T-CAT-A"}, {"name", "Consulting"}, {"price", 1200.5}, {"product_type", "service"}, {"available_in_pos", false}},
        {{"sku", "T-CAT-C"}, {"name", "Apples"}, {"price", 20}, {"category_id", "c1"}, {"product_type", "goods"},
         {"available_in_pos", "true"}, {"available_in_ecommerce", true}},
    };
    for (const Json &p : products)
        ASSERT_EQ(call("POST", "/scm/products", p).status, 201);
    const struct {
        const char *query;
        QStringList skus;
    } cases[] = {
        {"", {"T-CAT-B", "T-CAT-A", "T-CAT-C"}},
        {"?category_id=c1", {"T-CAT-B", "T-CAT-C"}},
        {"?product_type=service", {"T-CAT-A"}},
        {"?available_in_pos=true", {"T-CAT-B", "T-CAT-C"}},
        {"?available_in_pos=false", {"T-CAT-A"}},
        {"?available_in_ecommerce=false", {"T-CAT-B", "T-CAT-A"}},
        {"?category_id=c1&available_in_ecommerce=true", {"T-CAT-C"}},
        {"?sort=name_asc", {"T-CAT-C", "T-CAT-B", "T-CAT-A"}},
        {"?sort=sku_desc", {"T-CAT-C", "T-CAT-B", "T-CAT-A"}},
        {"?sort=price_asc", {"T-CAT-C", "T-CAT-B", "T-CAT-A"}},
        {"?sort=price_desc&product_type=goods", {"T-CAT-B", "T-CAT-C"}},
        {"?sort=created_desc", {"T-CAT-C", "T-CAT-A", "T-CAT-B"}},
        {"?search=t-cat-a", {"T-CAT-A"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ownSkus(QLatin1String(c.query)), c.skus) << c.query;
    EXPECT_EQ(call("GET", "/scm/products?sort=colour_asc").status, 400);
    EXPECT_EQ(call("GET", "/scm/products?available_in_pos=maybe").status, 400);
}

TEST_F(ScmCatalogHandlersTest, ARequisitionIsDecidedOnceWhilePending)
{
    const struct {
        const char *action;
        const char *byKey;
        const char *status;
    } cases[] = {{"approve", "approved_by", "approved"}, {"reject", "rejected_by", "rejected"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        const CatReply made = call("POST", "/scm/requisitions", {{"requisition_number", "REQ-1"}, {"status", "Pending"}});
        ASSERT_EQ(made.status, 201);
        const QString base = "/scm/requisitions/" + QString::fromStdString(made.body["data"]["id"].get<std::string>()) + "/";
        const CatReply decided = call("POST", base + c.action, {{c.byKey, "Amina"}, {"notes", "  ok  "}});
        ASSERT_EQ(decided.status, 200);
        EXPECT_EQ(decided.body["data"]["status"], c.status);
        EXPECT_EQ(decided.body["data"]["approved_by"], "Amina");
        EXPECT_EQ(decided.body["data"]["approval_notes"], "ok");
        EXPECT_FALSE(decided.body["data"].value("approval_date", std::string()).empty());
        // Decided once: a second decision of either kind is refused and changes nothing.
        EXPECT_EQ(call("POST", base + "approve", {{"approved_by", "Other"}, {"notes", ""}}).status, 422);
        EXPECT_EQ(call("GET", base.chopped(1)).body["data"]["status"], c.status);
    }
    EXPECT_EQ(call("POST", "/scm/requisitions/nope/approve", {{"approved_by", "A"}, {"notes", ""}}).status, 404);
}

TEST_F(ScmCatalogHandlersTest, TheCatalogueDemoRecordsAreThere)
{
    const struct {
        const char *path;
        const char *id;
        const char *name;
    } cases[] = {
        {"/scm/product-categories/scm-cat-2", "scm-cat-2", "Hot Drinks"},
        {"/scm/product-attributes/scm-attr-1", "scm-attr-1", "Size"},
        {"/scm/units-of-measure/scm-uom-2", "scm-uom-2", "Kilogram"},
    };
    for (const auto &c : cases) {
        const CatReply reply = call("GET", QLatin1String(c.path));
        EXPECT_EQ(reply.status, 200) << c.path;
        EXPECT_EQ(reply.body["data"]["id"], c.id);
        EXPECT_EQ(reply.body["data"]["name"], c.name);
    }
}

} // namespace sandbox_scm_catalog_tests
