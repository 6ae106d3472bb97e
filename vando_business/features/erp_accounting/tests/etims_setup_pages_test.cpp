#include "vando_business/features/erp_accounting/tests/etims_test_fixture.h"

#include "vando_business/shared/erp/erp_form_config.h"

namespace vando::accounting::etimssetuptest {
namespace {

using vando::accounting::etimstest::EtimsPageTest;
using vando::test::FakeReply;
using vando::test::runTask;
using vando::test::waitUntil;

const Json kEtimsSetupCredentials = Json::array({Json{{"id", "c1"}, {"name", "HQ device"}}});

TEST_F(EtimsPageTest, ASettingWithOnlyItsSourceSendsFalseTogglesNullChoicesAndEmptyNotes)
{
    gw.on("GET", "/api/v1/accounting/etims-credentials", FakeReply::json(200, {{"data", kEtimsSetupCredentials}}));
    gw.on("POST", "/api/v1/accounting/etims-settings", FakeReply::json(201, {{"data", {{"id", "s1"}}}}));
    auto *form = show(new ErpFormPage(EtimsSettingAddPage::config(), window.get()));
    ASSERT_TRUE(waitUntil([&] { return form->apiOptions("credential_id").size() == 1; }));
    EXPECT_EQ(form->apiOptions("credential_id").first(), (ErpChoice{"HQ device", "c1"}));
    runTask(form->submitAndWait());
    EXPECT_EQ(form->validationError("source_module").value_or(QString()), "Source Module is required");
    form->chooseSelection("source_module", QStringLiteral("sales"));
    runTask(form->submitAndWait());
    ASSERT_EQ(gw.count("POST", "/api/v1/accounting/etims-settings"), 1);
    const Json sent = gw.requests("POST", "/api/v1/accounting/etims-settings").first().json();
    const Json expected{{"source_module", "sales"}, {"enabled", false}, {"auto_submit", false}, {"require_buyer_pin", false},
                        {"default_tax_code", nullptr}, {"credential_id", nullptr}, {"notes", ""}};
    EXPECT_EQ(sent, expected) << sent.dump();
}

TEST_F(EtimsPageTest, TheItemAndCustomerFormsAskForTheirRequiredFieldsOnly)
{
    const struct {
        ErpFormConfig (*config)();
        QStringList required;
        const char *path;
    } cases[] = {
        {&EtimsItemAddPage::config, {"item_cd", "item_cls_cd", "item_nm", "tax_ty_cd"}, "/api/v1/accounting/etims-items"},
        {&EtimsCustomerAddPage::config, {"customer_pin", "customer_nm"}, "/api/v1/accounting/etims-customers"},
    };
    gw.on("GET", "/api/v1/accounting/etims-credentials", FakeReply::json(200, {{"data", kEtimsSetupCredentials}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        auto *form = show(new ErpFormPage(c.config(), window.get()));
        runTask(form->submitAndWait());
        EXPECT_EQ(gw.count("POST", c.path), 0);
        QStringList flagged;
        const QList<ErpField> fields = form->config().fields;
        for (const ErpField &field : fields)
            if (form->validationError(field.key))
                flagged << field.key;
        EXPECT_EQ(flagged, c.required);
        delete form;
    }
}

TEST_F(EtimsPageTest, ACustomerKeepsAnyEmailAndPhoneText)
{
    gw.on("POST", "/api/v1/accounting/etims-customers", FakeReply::json(201, {{"data", {{"id", "k1"}}}}));
    auto *form = show(new ErpFormPage(EtimsCustomerAddPage::config(), window.get()));
    form->editText("customer_pin", "P051987654Y");
    form->editText("customer_nm", "Baraka Hardware  ");
    form->editText("email", "accounts at baraka");
    form->editText("tel_no", "ext. 12");
    runTask(form->submitAndWait());
    ASSERT_EQ(gw.count("POST", "/api/v1/accounting/etims-customers"), 1);
    const Json sent = gw.requests("POST", "/api/v1/accounting/etims-customers").first().json();
    EXPECT_EQ(sent.value("customer_nm", ""), "Baraka Hardware");
    EXPECT_EQ(sent.value("email", ""), "accounts at baraka");
    EXPECT_EQ(sent.value("tel_no", ""), "ext. 12");
    EXPECT_TRUE(sent.value("credential_id", Json(1)).is_null());
}

TEST_F(EtimsPageTest, SetupListsOfferDeleteAndSyncButNeitherViewNorEdit)
{
    const struct {
        ErpListConfig (*config)();
        const char *path;
        QStringList actions;
        const char *custom; // where the row action goes, absent when there is none
    } cases[] = {
        {&EtimsSettingsPage::config, "/api/v1/accounting/etims-settings", {"delete"}, nullptr},
        {&EtimsItemsListPage::config, "/api/v1/accounting/etims-items", {"custom", "delete"}, "/accounting/etims/items/a%2Fb/sync"},
        {&EtimsCustomersListPage::config, "/api/v1/accounting/etims-customers", {"custom", "delete"}, "/accounting/etims/customers/a%2Fb/sync"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        gw.on("GET", c.path, FakeReply::json(200, {{"data", Json::array({Json{{"id", "a/b"}, {"tax_ty_cd", "B"}}})}}));
        ErpListPage *page = list(c.config());
        ASSERT_EQ(page->allRowCount(), 1);
        EXPECT_EQ(page->rowActions(0), c.actions);
        if (c.custom) {
            page->runRowAction(0, QStringLiteral("custom"));
            EXPECT_EQ(router->location(), c.custom);
        }
        delete page;
    }
}

TEST_F(EtimsPageTest, AmountsCarryTheRecordsCurrencyElseTheTenants)
{
    loadCurrency();
    const struct {
        Json value;
        Json row;
        const char *shown;
    } cases[] = {
        {2340.0, Json::object(), "KES 2,340"},
        {1160.5, Json::object(), "KES 1,160.50"},
        {"2340", Json{{"currency", "ugx"}}, "UGX 2,340"},
        {12.5, Json{{"currency", "KWD"}}, "KWD 12.500"},
        {12.5, Json{{"currency", "shillings"}}, "KES 12.50"},
        {nullptr, Json::object(), "—"},
        {"n/a", Json::object(), "n/a"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(etimsMoneyCell(c.value, c.row).text, c.shown) << c.value.dump() << " " << c.row.dump();

    // The item list's default price, drawn once the tenant's currency is known.
    gw.on("GET", "/api/v1/accounting/etims-items", FakeReply::json(200, {{"data", Json::array({Json{{"id", "i1"}, {"dft_prc", 2340.0}}})}}));
    ErpListPage *page = list(EtimsItemsListPage::config());
    const ErpColumn price = page->tableColumns().at(4);
    ASSERT_EQ(price.key, "dft_prc");
    ASSERT_TRUE(price.cellBuilder);
    EXPECT_EQ(price.cellBuilder(page->filteredRow(0)["dft_prc"], page->filteredRow(0)).text, "KES 2,340");
}

TEST_F(EtimsPageTest, SyncPagesEncodeTheIdAndGoBackToTheirListOnlyAfterSuccess)
{
    const struct {
        EtimsActionPageSpec (*spec)(const QString &);
        const char *path;
        const char *done;
        const char *list;
    } cases[] = {
        {&EtimsItemSyncPage::spec, "/api/v1/accounting/etims-items/a%2Fb/sync", "Item synced with KRA", "/accounting/etims/items"},
        {&EtimsCustomerSyncPage::spec, "/api/v1/accounting/etims-customers/a%2Fb/sync", "Customer synced with KRA", "/accounting/etims/customers"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        router->go(QStringLiteral("/accounting/etims"));
        auto *page = show(new EtimsActionPage(c.spec(QStringLiteral("a/b")), window.get()));
        EXPECT_EQ(gw.count("POST", c.path), 0) << "opening the page sends nothing";
        gw.on("POST", c.path, FakeReply::json(409, {{"message", "No initialised eTIMS device"}}));
        page->button()->click();
        ASSERT_TRUE(waitUntil([&] { return !page->button()->isBusy() && snackText() == "No initialised eTIMS device"; }));
        EXPECT_EQ(router->location(), "/accounting/etims");
        gw.on("POST", c.path, FakeReply::json(200, Json::object()));
        page->button()->click();
        ASSERT_TRUE(waitUntil([&] { return snackText() == c.done; })) << snackText().toStdString();
        EXPECT_EQ(router->location(), c.list);
        delete page;
    }
    // An id that cannot stand as one segment never reaches a request.
    for (const char *id : {"", ".", ".."}) {
        EXPECT_EQ(EtimsItemSyncPage::spec(QLatin1String(id)).button.path, QString()) << id;
        auto *page = show(new EtimsActionPage(EtimsCustomerSyncPage::spec(QLatin1String(id)), window.get()));
        EXPECT_FALSE(page->button()->isEnabled()) << id;
        delete page;
    }
}

} // namespace
} // namespace vando::accounting::etimssetuptest
