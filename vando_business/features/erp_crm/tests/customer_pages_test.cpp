#include "vando_business/features/erp_crm/tests/crm_fixture.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_crm/crm_record_settings.h"
#include "vando_business/features/erp_crm/customer_pages.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <QPushButton>
#include <QUrlQuery>

namespace vando::crm::crmtest {
namespace {

const QString kCustomersPath = QStringLiteral("/api/v1/crm/customers");

class CrmCustomerPagesTest : public CrmTest {};

TEST(CrmCustomerConfigTest, FieldsInOrderWithKindsRulesAndRequiredPickers)
{
    const QList<ErpField> fields = _customerFields();
    const struct {
        const char *key;
        ErpFieldType type;
        bool required;
        const char *visibleValue; // "" when always shown
    } expected[] = {
        {"customer_type", ErpFieldType::staticDropdown, true, ""},
        {"person_party_id", ErpFieldType::partyPersonPicker, true, "person"},
        {"organization_party_id", ErpFieldType::partyOrgPicker, true, "organization"},
        {"segment", ErpFieldType::staticDropdown, false, ""},
        {"address", ErpFieldType::multiline, false, ""},
        {"website", ErpFieldType::text, false, ""},
        {"notes", ErpFieldType::multiline, false, ""},
    };
    ASSERT_EQ(fields.size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(fields[i].key, expected[i].key);
        EXPECT_EQ(fields[i].type, expected[i].type);
        EXPECT_EQ(fields[i].required, expected[i].required);
        const QString visible = QString::fromLatin1(expected[i].visibleValue);
        ASSERT_EQ(fields[i].visibleWhen.has_value(), !visible.isEmpty());
        if (!visible.isEmpty()) {
            EXPECT_EQ(fields[i].visibleWhen->key, "customer_type");
            EXPECT_EQ(fields[i].visibleWhen->value, visible);
        }
    }
}

TEST(CrmCustomerConfigTest, ListAndFormsFollowTheSharedCrmSettings)
{
    const ErpListConfig list = CrmCustomersListPage::config(QStringLiteral("hide"), {});
    EXPECT_EQ(list.module, "crm");
    EXPECT_EQ(list.resource, "customers");
    EXPECT_EQ(list.addRoute, "/crm/customers/add");
    EXPECT_FALSE(list.addReplacesRoute);
    EXPECT_EQ(list.recordRoute, "/crm/customers");
    EXPECT_TRUE(list.showEdit && list.showDelete);
    EXPECT_FALSE(list.showImport || list.customLoader || list.headerActions || list.rowActionRoute || list.emptyContent);
    EXPECT_TRUE(list.sortOptions.isEmpty());
    ASSERT_EQ(list.breadcrumbs.size(), 2);
    EXPECT_EQ(list.breadcrumbs[0].en, "CRM");
    EXPECT_EQ(list.breadcrumbs[1].fr, "Clients");
    ASSERT_EQ(list.columns.size(), 2);
    EXPECT_EQ(list.columns[0].key, "person");
    EXPECT_EQ(list.columns[1].key, "segment");

    const ErpFormConfig add = CrmCustomerAddPage::config();
    EXPECT_FALSE(add.recordId);
    EXPECT_EQ(add.title.sw, "Ongeza Mteja");
    EXPECT_EQ(add.initialValues.value("customer_type").toString(), "person");
    EXPECT_EQ(add.breadcrumbs.last().fr, "Ajouter");
    const ErpFormConfig edit = CrmCustomerEditPage::config(QStringLiteral("crm-cust-1"));
    EXPECT_EQ(edit.recordId, "crm-cust-1");
    EXPECT_EQ(edit.title.fr, "Modifier le client");
    EXPECT_EQ(edit.breadcrumbs.last().sw, "Hariri");
    EXPECT_TRUE(edit.initialValues.isEmpty());
    for (const ErpFormConfig &form : {add, edit}) {
        EXPECT_EQ(form.module, "crm");
        EXPECT_EQ(form.resource, "customers");
        EXPECT_EQ(form.returnTo, "/crm/customers");
        EXPECT_FALSE(form.usePatch || form.attachPendingDocs || form.readOnly || form.embedded);
        EXPECT_TRUE(form.showHeader && form.showCustomFields);
    }

    PageRegistry registry;
    registerCrmRecordPages(registry);
    for (const char *key : {"crm/CrmCustomersListPage", "crm/CrmCustomerAddPage", "crm/CrmCustomerEditPage"})
        EXPECT_TRUE(registry.contains(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(registry.contains(QStringLiteral("crm/CustomerProfilePage")));
}

TEST(CrmCustomerConfigTest, NameCellFallsThroughOnlyOnNullAndTagsRealGuests)
{
    const struct {
        const char *row;
        const char *name;
        bool guest;
    } cases[] = {
        {R"({"display_name":"Baraka Hardware","person":{"full_name":"Other"}})", "Baraka Hardware", false},
        {R"({"person":{"full_name":"Amina Hassan","display_name":"Amina"}})", "Amina Hassan", false},
        {R"({"display_name":null,"person":{"full_name":null,"display_name":"Amina"}})", "Amina", false},
        {R"({"person":"Amina","organization":{"display_name":"Coastline Ltd"}})", "Coastline Ltd", false},
        {R"({"organization":{"display_name":"Coastline Ltd"}})", "Coastline Ltd", false},
        {R"({"id":"c1"})", "—", false},
        {R"({"display_name":"","person":{"full_name":"Hidden"}})", "", false},
        {R"({"display_name":"Guest 7","is_guest_shadow":true})", "Guest 7", true},
        {R"({"display_name":"Guest 8","is_guest_shadow":"true"})", "Guest 8", false},
        {R"({"display_name":42})", "42", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        const ErpCell cell = crmCustomerNameCell(crmJson(c.row));
        EXPECT_EQ(cell.text, QString::fromUtf8(c.name));
        EXPECT_EQ(cell.tag.has_value(), c.guest);
        if (c.guest) {
            EXPECT_EQ(*cell.tag, "Guest");
        }
    }
}

TEST_F(CrmCustomerPagesTest, SegmentCellsShowTheirLabelInEachLanguageOrTheStoredCode)
{
    const struct {
        const char *lang;
        const char *value; // JSON
        const char *shown;
    } cases[] = {
        {"en", R"("government")", "Government"}, {"fr", R"("government")", "Gouvernement"},
        {"sw", R"("government")", "Serikali"},   {"sw", R"("sme")", "SME"},
        {"fr", R"("individual")", "Particulier"}, {"en", R"("")", "—"},
        {"en", "null", "—"},                     {"en", R"("Government")", "Government"},
        {"en", R"("charity")", "charity"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.value);
        useLanguage(c.lang);
        const ErpCell cell = _optionCell(_customerFields(), QStringLiteral("segment"), crmJson(c.value));
        EXPECT_EQ(cell.text, QString::fromUtf8(c.shown));
    }
}

TEST_F(CrmCustomerPagesTest, GuestModesAskForTheirOwnQueryOnly)
{
    gw.on("GET", kCustomersPath,
          FakeReply::json(200, {{"data", Json::array({{{"id", "c1"}, {"display_name", "Baraka"}, {"segment", "sme"}},
                                                      {{"id", "c2"}, {"display_name", "Walk-in 4"}, {"is_guest_shadow", true}}})}}));
    auto *page = place(new CrmCustomersListPage());
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kCustomersPath) == 1 && !page->list()->isLoading(); }));
    EXPECT_EQ(page->guestMode(), "hide");
    EXPECT_TRUE(gw.requests("GET", kCustomersPath).last().query.isEmpty());
    ASSERT_TRUE(shown<QPushButton>(page, "crmGuestMode_hide")->isChecked());
    const struct {
        const char *mode;
        const char *param; // "" for none
    } cases[] = {{"only", "only_guests"}, {"include", "include_guests"}, {"hide", ""}};
    int loads = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        QPushButton *choice = shown<QPushButton>(page, QStringLiteral("crmGuestMode_") + QLatin1String(c.mode));
        ASSERT_TRUE(choice);
        choice->click();
        ++loads;
        ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kCustomersPath) == loads && !page->list()->isLoading(); }));
        const QUrlQuery query = gw.requests("GET", kCustomersPath).last().query;
        if (*c.param) {
            EXPECT_EQ(query.queryItems().size(), 1);
            EXPECT_EQ(query.queryItemValue(QLatin1String(c.param)), "true");
        } else {
            EXPECT_TRUE(query.isEmpty());
        }
        EXPECT_TRUE(waitUntil([&] {
            QPushButton *now = shown<QPushButton>(page, QStringLiteral("crmGuestMode_") + QLatin1String(c.mode));
            return now && now->isChecked();
        }));
    }
    // The chosen mode again loads nothing.
    shown<QPushButton>(page, "crmGuestMode_hide")->click();
    pumpEvents(30);
    EXPECT_EQ(gw.count("GET", kCustomersPath), loads);
    const QList<Json> rows = page->list()->visibleRows();
    ASSERT_EQ(rows.size(), 2);
    const QList<ErpColumn> columns = page->list()->tableColumns();
    EXPECT_EQ(columns[0].cellBuilder(Json(), rows[1]).tag.value_or(QString()), "Guest");
    EXPECT_EQ(columns[1].cellBuilder(Json("sme"), rows[0]).text, "SME");
}

TEST_F(CrmCustomerPagesTest, AFailedListAnswerIsAFailedLoad)
{
    gw.on("GET", kCustomersPath, FakeReply::json(500, {{"message", "down"}}));
    auto *page = place(new CrmCustomersListPage());
    ASSERT_TRUE(waitUntil([&] { return !page->list()->isLoading(); }));
    EXPECT_EQ(page->list()->allRowCount(), 0);
}

TEST_F(CrmCustomerPagesTest, TheAddFormSwitchesPickersAndChecksOnlyTheVisibleOne)
{
    gw.on("POST", kCustomersPath, FakeReply::json(201, {{"data", {{"id", "c9"}}}}));
    auto *form = place(new ErpFormPage(CrmCustomerAddPage::config()));
    EXPECT_EQ(form->selection("customer_type").value_or(QString()), "person");
    EXPECT_TRUE(form->isFieldVisible(*form->field("person_party_id")));
    EXPECT_FALSE(form->isFieldVisible(*form->field("organization_party_id")));
    form->pickParty("person_party_id", QStringLiteral("pp-1"), QStringLiteral("Amina Hassan"));
    form->chooseSelection("customer_type", QStringLiteral("organization"));
    EXPECT_FALSE(form->isFieldVisible(*form->field("person_party_id")));
    EXPECT_TRUE(form->isFieldVisible(*form->field("organization_party_id")));
    // The organisation is required now; the hidden person is not checked.
    runTask(form->submitAndWait());
    EXPECT_EQ(gw.count("POST", kCustomersPath), 0);
    EXPECT_EQ(form->validationError("organization_party_id").value_or(QString()), "Linked Organization (Party Master) is required");
    EXPECT_FALSE(form->validationError("person_party_id").has_value());
    form->pickParty("organization_party_id", QStringLiteral("po-3"), QStringLiteral("Coastline Ltd"));
    runTask(form->submitAndWait());
    ASSERT_EQ(gw.count("POST", kCustomersPath), 1);
    const Json sent = gw.requests("POST", kCustomersPath).first().json();
    EXPECT_EQ(sent.value("customer_type", ""), "organization");
    EXPECT_EQ(sent.value("organization_party_id", ""), "po-3");
    // The hidden picker's choice still goes with the body.
    EXPECT_EQ(sent.value("person_party_id", ""), "pp-1");
    for (const char *key : {"segment", "address", "website", "notes"})
        EXPECT_TRUE(sent.contains(key)) << key;
}

TEST_F(CrmCustomerPagesTest, TheEditFormOfAnOrganisationShowsItsPickerAndSavesWithPut)
{
    gw.on("GET", kCustomersPath + "/c%2F2",
          FakeReply::json(200, {{"data", {{"id", "c/2"}, {"customer_type", "organization"}, {"organization_party_id", "po-3"},
                                          {"segment", "enterprise"}, {"website", "coastline.co.ke"}}}}));
    gw.on("PUT", kCustomersPath + "/c%2F2", FakeReply::json(200, {{"data", {{"id", "c/2"}}}}));
    auto *form = place(new ErpFormPage(CrmCustomerEditPage::config(QStringLiteral("c/2"))));
    ASSERT_TRUE(waitUntil([&] { return !form->isLoadingRecord(); }));
    EXPECT_FALSE(form->loadError().has_value());
    EXPECT_TRUE(form->isFieldVisible(*form->field("organization_party_id")));
    EXPECT_FALSE(form->isFieldVisible(*form->field("person_party_id")));
    form->editText("website", QStringLiteral("coastline.example"));
    runTask(form->submitAndWait());
    ASSERT_EQ(gw.count("PUT", kCustomersPath + "/c%2F2"), 1);
    EXPECT_EQ(gw.count("PATCH", kCustomersPath + "/c%2F2"), 0);
    EXPECT_EQ(gw.requests("PUT", kCustomersPath + "/c%2F2").first().json().value("website", ""), "coastline.example");
    EXPECT_TRUE(waitUntil([&] { return router->location() == "/crm/customers"; }));
}

TEST_F(CrmCustomerPagesTest, AnEditFormWhoseLoadFailedNeverSaves)
{
    gw.on("GET", kCustomersPath + "/c1", FakeReply::json(500, {{"message", "down"}}));
    gw.on("PUT", kCustomersPath + "/c1", FakeReply::json(200, {{"data", {{"id", "c1"}}}}));
    auto *form = place(new ErpFormPage(CrmCustomerEditPage::config(QStringLiteral("c1"))));
    ASSERT_TRUE(waitUntil([&] { return !form->isLoadingRecord(); }));
    EXPECT_TRUE(form->loadError().has_value());
    runTask(form->submitAndWait());
    pumpEvents(20);
    EXPECT_EQ(gw.count("PUT", kCustomersPath + "/c1"), 0);
}

} // namespace
} // namespace vando::crm::crmtest
