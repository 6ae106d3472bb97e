#include "vando_business/features/erp_scm/tests/scm_var_fixture.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_scm/warehouse_pages.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

namespace vando::scm::vartest {
namespace {

TEST(WarehouseConfigTest, FormFieldsInOrderWithTheirKindsAndOneRequired)
{
    const QList<ErpField> fields = _warehouseFields();
    const struct {
        const char *key;
        const char *label;
        ErpFieldType type;
        bool required;
        bool extra;
    } expected[] = {
        {"name", "Warehouse Name", ErpFieldType::text, true, false},
        {"location", "Location", ErpFieldType::text, false, false},
        {"latitude", "Latitude", ErpFieldType::number, false, true},
        {"longitude", "Longitude", ErpFieldType::number, false, false},
        {"capacity", "Capacity (m³)", ErpFieldType::number, false, false},
        {"is_default", "Default dispatch warehouse", ErpFieldType::checkbox, false, false},
    };
    ASSERT_EQ(fields.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(fields[i].key, expected[i].key);
        EXPECT_EQ(fields[i].label.en, QString::fromUtf8(expected[i].label));
        EXPECT_EQ(fields[i].type, expected[i].type);
        EXPECT_EQ(fields[i].required, expected[i].required);
        EXPECT_EQ(bool(fields[i].extraBuilder), expected[i].extra);
    }
    // French keeps the English coordinate labels; only Swahili differs.
    EXPECT_EQ(fields[2].label.fr, "Latitude");
    EXPECT_EQ(fields[3].label.fr, "Longitude");
    EXPECT_EQ(fields[2].label.sw, "Latitudo");
}

TEST(WarehouseConfigTest, ListAndFormsPointAtTheWarehouseResource)
{
    const ErpListConfig list = WarehousesListPage::config();
    EXPECT_EQ(list.module, "scm");
    EXPECT_EQ(list.resource, "warehouses");
    EXPECT_EQ(list.addRoute, "/scm/warehouses/add");
    EXPECT_FALSE(list.addReplacesRoute);
    EXPECT_EQ(list.recordRoute, "/scm/warehouses");
    EXPECT_TRUE(list.showImport && list.showEdit && list.showDelete);
    EXPECT_FALSE(list.initialSort);
    QStringList columns, sorts;
    for (const ErpColumn &c : list.columns)
        columns << c.key;
    for (const ErpSortOption &o : list.sortOptions)
        sorts << o.value;
    EXPECT_EQ(columns, QStringList({"name", "location", "latitude", "longitude", "is_default", "capacity"}));
    EXPECT_EQ(sorts, QStringList({"name_asc", "name_desc", "capacity_desc", "capacity_asc", "default_first", "created_desc", "created_asc"}));

    const ErpFormConfig add = WarehouseAddPage::config();
    EXPECT_FALSE(add.recordId);
    EXPECT_EQ(add.title.en, "Add Warehouse");
    const ErpFormConfig edit = WarehouseEditPage::config(QStringLiteral("scm-wh-1"));
    EXPECT_EQ(edit.recordId, "scm-wh-1");
    EXPECT_EQ(edit.title.en, "Edit Warehouse");
    EXPECT_FALSE(edit.usePatch);
    EXPECT_TRUE(edit.showCustomFields);
    EXPECT_FALSE(edit.attachPendingDocs);
    EXPECT_EQ(edit.returnTo, "/scm/warehouses");
}

TEST(WarehouseConfigTest, EveryRouteKeyHasAPage)
{
    PageRegistry registry;
    registerVariantAndWarehousePages(registry);
    for (const char *key : {"scm/ProductVariantsPage", "scm/WarehousesListPage", "scm/WarehouseAddPage", "scm/WarehouseEditPage"})
        EXPECT_TRUE(registry.contains(QString::fromLatin1(key))) << key;
}

class WarehouseFormTest : public ScmVarTest {};

TEST_F(WarehouseFormTest, AFormWhoseLoadFailedNeverSaves)
{
    const QString record = QStringLiteral("/api/v1/scm/warehouses/wh%2F1");
    gw.setFallback(FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", record, FakeReply::json(500, {{"message", "down"}}));
    gw.on("GET", record, FakeReply::json(200, {{"data", {{"id", "wh/1"}, {"name", "Main Warehouse"}}}}));
    gw.on("PUT", record, FakeReply::json(200, {{"data", {{"id", "wh/1"}}}}));
    auto *form = new ErpFormPage(WarehouseEditPage::config(QStringLiteral("wh/1")));
    place(form);
    ASSERT_TRUE(waitUntil([&] { return !form->isLoadingRecord() && form->loadError(); }));
    form->submit();
    pumpEvents(50);
    EXPECT_EQ(gw.count("PUT", record), 0);

    form->retryLoad();
    ASSERT_TRUE(waitUntil([&] { return !form->isLoadingRecord() && !form->loadError(); }));
    form->submit();
    ASSERT_TRUE(waitUntil([&] { return gw.count("PUT", record) == 1; }));
    EXPECT_EQ(gw.requests("PUT", record).first().json()["name"], "Main Warehouse");
}

} // namespace
} // namespace vando::scm::vartest
