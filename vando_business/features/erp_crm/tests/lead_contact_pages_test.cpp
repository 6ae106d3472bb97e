#include "vando_business/features/erp_crm/tests/crm_fixture.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_crm/crm_conversion.h"
#include "vando_business/features/erp_crm/crm_record_settings.h"
#include "vando_business/features/erp_crm/customer_pages.h"
#include "vando_business/features/erp_crm/lead_contact_pages.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <QPushButton>
#include <QUrlQuery>

namespace vando::crm::crmtest {
namespace {

class CrmLeadContactPagesTest : public CrmTest {};

TEST(CrmLeadContactConfigTest, FieldListsInOrderWithTheLinkedPersonTheOneRequiredField)
{
    const struct {
        QList<ErpField> fields;
        QStringList keys;
    } cases[] = {
        {_leadFields(), {"party_id", "company", "source", "status", "assigned_to", "next_follow_up_at", "follow_up_notes", "notes"}},
        {_contactFields(), {"party_id", "company", "job_title", "source", "next_follow_up_at", "follow_up_notes", "notes"}},
    };
    for (const auto &c : cases) {
        QStringList keys;
        for (const ErpField &f : c.fields) {
            keys << f.key;
            EXPECT_EQ(f.required, f.key == "party_id") << f.key.toStdString();
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(c.fields[0].type, ErpFieldType::partyPersonPicker);
    }
    const QList<ErpField> lead = _leadFields();
    EXPECT_EQ(lead[2].type, ErpFieldType::staticDropdown);
    EXPECT_EQ(lead[4].optionsModule, "auth");
    EXPECT_EQ(lead[4].optionsResource, "users");
    EXPECT_EQ(lead[4].optionLabelKey, "display_name");
    EXPECT_EQ(lead[5].type, ErpFieldType::datetime);
    const QList<ErpField> contact = _contactFields();
    EXPECT_EQ(contact[3].type, ErpFieldType::text);
    EXPECT_EQ(contact[3].helpText.value_or(Tr3{}).en, "Where this contact originated from");
    // The contact's source stays editable while the user types into it.
    EXPECT_FALSE(contact[3].lockedWhen.has_value());
}

TEST(CrmLeadContactConfigTest, EditPagesConvertLeadsToContactsAndContactsToCustomers)
{
    const ConvertablePageConfig lead = LeadEditPage::config(QStringLiteral("l/1"));
    const ConvertablePageConfig contact = ContactEditPage::config(QStringLiteral("c1"));
    EXPECT_EQ(lead.resource, "leads");
    EXPECT_EQ(lead.convertPath, "/crm/leads/l%2F1/convert");
    EXPECT_EQ(lead.targetRoute, "/crm/contacts");
    EXPECT_EQ(lead.newIdKey, "contact_id");
    EXPECT_EQ(lead.convertedIdKey, "converted_contact_id");
    EXPECT_EQ(lead.blockedStatuses, QStringList{"Converted"});
    EXPECT_FALSE(lead.originIdKey.has_value());
    EXPECT_EQ(lead.title.fr, "Modifier le prospect");
    EXPECT_EQ(lead.returnTo, "/crm/leads");
    EXPECT_EQ(contact.convertPath, "/crm/contacts/c1/convert");
    EXPECT_EQ(contact.targetRoute, "/crm/customers");
    EXPECT_EQ(contact.convertedIdKey, "customer_id");
    EXPECT_FALSE(contact.blockedStatuses.has_value());
    EXPECT_EQ(contact.originIdKey, "lead_id");
    EXPECT_EQ(contact.originRoute, "/crm/leads");
    EXPECT_EQ(contact.targetLabel.sw, "Mteja");
    EXPECT_EQ(contact.lastConvertedIdKey, "last_converted_customer_id");
    EXPECT_EQ(contact.breadcrumbs.last().en, "Edit");

    PageRegistry registry;
    registerCrmRecordPages(registry);
    for (const char *key : {"crm/LeadsListPage", "crm/LeadAddPage", "crm/LeadEditPage", "crm/ContactsListPage", "crm/ContactAddPage",
                            "crm/ContactEditPage"})
        EXPECT_TRUE(registry.contains(QString::fromLatin1(key))) << key;
    for (const char *key : {"crm/LeadDetailPage", "crm/ContactDetailPage"})
        EXPECT_FALSE(registry.contains(QString::fromLatin1(key))) << key;
}

TEST(CrmLeadContactConfigTest, PersonNameCellReadsOnlyTheLinkedPerson)
{
    const struct {
        const char *row;
        const char *name;
    } cases[] = {
        {R"({"person":{"full_name":"David Ochieng","display_name":"David"}})", "David Ochieng"},
        {R"({"person":{"full_name":null,"display_name":"David"}})", "David"},
        {R"({"person":{"full_name":""}})", ""},
        {R"({"company":"Lakeside"})", "—"},
        {R"({"person":"David","company":"Lakeside"})", "—"},
        {R"({"person":{}})", "—"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(crmPersonNameCell(crmJson(c.row)).text, QString::fromUtf8(c.name)) << c.row;
}

TEST_F(CrmLeadContactPagesTest, LeadSourceAndStatusCellsShowTheirLabelsExactly)
{
    const struct {
        const char *lang;
        const char *key;
        const char *value; // JSON
        const char *shown;
    } cases[] = {
        {"fr", "status", R"("New")", "Nouveau"},        {"sw", "status", R"("New")", "Mpya"},
        {"sw", "status", R"("Qualified")", "Qualified"}, {"fr", "status", R"("Converted")", "Converted"},
        {"en", "status", R"("new")", "new"},             {"en", "status", "null", "—"},
        {"en", "source", R"("social_media")", "Social Media"}, {"sw", "source", R"("email")", "Barua pepe"},
        {"en", "source", R"("")", "—"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.key + " " + c.value);
        useLanguage(c.lang);
        const QList<ErpColumn> columns = LeadsListPage::config(false, {}).columns;
        const ErpColumn &column = std::string(c.key) == "status" ? columns[3] : columns[2];
        EXPECT_EQ(column.cellBuilder(crmJson(c.value), Json::object()).text, QString::fromUtf8(c.shown));
    }
}

TEST_F(CrmLeadContactPagesTest, TheShowConvertedChipAddsItsQueryAndTakesItAway)
{
    const struct {
        const char *path;
        std::function<CrmConvertedListPage *()> open;
    } cases[] = {
        {"/api/v1/crm/leads", [] { return LeadsListPage::create(); }},
        {"/api/v1/crm/contacts", [] { return ContactsListPage::create(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QLatin1String(c.path);
        gw.on("GET", path, FakeReply::json(200, {{"data", Json::array({{{"id", "r1"}, {"person", {{"full_name", "Njeri"}}}}})}}));
        CrmConvertedListPage *page = place(c.open());
        ASSERT_TRUE(waitUntil([&] { return gw.count("GET", path) == 1 && !page->list()->isLoading(); }));
        EXPECT_TRUE(gw.requests("GET", path).last().query.isEmpty());
        for (bool on : {true, false}) {
            QPushButton *chip = shown<QPushButton>(page, "crmShowConverted");
            ASSERT_TRUE(chip);
            EXPECT_EQ(chip->isChecked(), !on);
            chip->click();
            const int loads = on ? 2 : 3;
            ASSERT_TRUE(waitUntil([&] { return gw.count("GET", path) == loads && !page->list()->isLoading(); }));
            const QUrlQuery query = gw.requests("GET", path).last().query;
            EXPECT_EQ(query.queryItemValue("show_converted"), on ? "true" : "");
            EXPECT_EQ(query.queryItems().size(), on ? 1 : 0);
            EXPECT_EQ(page->showsConverted(), on);
        }
        EXPECT_EQ(page->list()->tableColumns()[0].cellBuilder(Json(), page->list()->visibleRows()[0]).text, "Njeri");
        delete page;
    }
}

TEST_F(CrmLeadContactPagesTest, AddFormsNeedTheLinkedPersonBeforeSaving)
{
    const struct {
        const char *path;
        ErpFormConfig config;
    } cases[] = {
        {"/api/v1/crm/leads", LeadAddPage::config()},
        {"/api/v1/crm/contacts", ContactAddPage::config()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QLatin1String(c.path);
        gw.on("POST", path, FakeReply::json(201, {{"data", {{"id", "n1"}}}}));
        auto *form = place(new ErpFormPage(c.config));
        EXPECT_TRUE(form->config().initialValues.isEmpty());
        form->editText("company", QStringLiteral("Lakeside Traders"));
        runTask(form->submitAndWait());
        EXPECT_EQ(gw.count("POST", path), 0);
        EXPECT_EQ(form->validationError("party_id").value_or(QString()), "Linked Person (Party Master) is required");
        EXPECT_EQ(form->text("company"), "Lakeside Traders");
        form->pickParty("party_id", QStringLiteral("pp-1002"), QStringLiteral("David Ochieng"));
        runTask(form->submitAndWait());
        ASSERT_EQ(gw.count("POST", path), 1);
        const Json sent = gw.requests("POST", path).first().json();
        EXPECT_EQ(sent.value("party_id", ""), "pp-1002");
        EXPECT_EQ(sent.value("company", ""), "Lakeside Traders");
        delete form;
    }
}

} // namespace
} // namespace vando::crm::crmtest
