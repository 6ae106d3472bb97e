#include "vando_business/features/erp_crm/tests/crm_fixture.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_crm/customer_pages.h"
#include "vando_business/features/erp_crm/opportunity_campaign_pages.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTableView>

namespace vando::crm::crmtest {
namespace {

class CrmOpportunityCampaignTest : public CrmTest {
protected:
    // The text the list's table shows in a cell of its first row.
    static QString firstRowCell(ErpListPage *list, int column)
    {
        return list->table()->model()->data(list->table()->model()->index(0, column)).toString();
    }
};

TEST(CrmDealValueTest, DealValuesAreGroupedOrADash)
{
    const struct {
        const char *value; // JSON
        const char *shown;
    } cases[] = {
        {"1234567", "1,234,567"}, {R"("2500.5")", "2,500.50"}, {"2500.5", "2,500.50"}, {R"("1000")", "1,000"},
        {"0", "0"},               {"null", "—"},               {R"("abc")", "—"},      {R"("")", "—"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(crmDealValueCell(crmJson(c.value)).text, QString::fromUtf8(c.shown)) << c.value;
}

TEST(CrmOpportunityConfigTest, FieldsAndPagesFollowTheSharedSettings)
{
    const QList<ErpField> fields = _opportunityFields();
    QStringList keys;
    for (const ErpField &f : fields)
        keys << f.key;
    EXPECT_EQ(keys, QStringList({"title", "customer_id", "value", "stage", "assigned_to", "expected_close", "next_follow_up_at",
                                 "follow_up_notes", "description"}));
    EXPECT_TRUE(fields[0].required);
    EXPECT_EQ(fields[1].optionLabelKey, "person.full_name");
    EXPECT_EQ(fields[1].optionsResource, "customers");
    EXPECT_TRUE(fields[2].useThousands);
    ASSERT_EQ(fields[3].options.size(), 6);
    EXPECT_EQ(fields[3].options[4].value, "Closed Won");
    EXPECT_EQ(fields[5].type, ErpFieldType::date);
    const QList<ErpField> campaign = _campaignFields();
    ASSERT_EQ(campaign.size(), 6);
    EXPECT_TRUE(campaign[0].required);
    EXPECT_TRUE(campaign[4].useThousands);
    EXPECT_EQ(campaign[1].options[1].label.sw, "");

    EXPECT_EQ(OpportunityEditPage::config("o1").recordId, "o1");
    EXPECT_EQ(OpportunityEditPage::config("o1").returnTo, "/crm/opportunities");
    EXPECT_EQ(CampaignAddPage::config().title.sw, "Ongeza Kampeni");
    const ErpDetailConfig detail = CampaignDetailPage::config("k1");
    EXPECT_EQ(detail.resource, "campaigns");
    EXPECT_EQ(detail.breadcrumbs.last().fr, "Voir");
    EXPECT_TRUE(detail.showEdit && detail.showCustomFields);

    PageRegistry registry;
    registerCrmRecordPages(registry);
    for (const char *key : {"crm/OpportunitiesListPage", "crm/OpportunityAddPage", "crm/OpportunityEditPage", "crm/CampaignsListPage",
                            "crm/CampaignAddPage", "crm/CampaignDetailPage", "crm/CampaignEditPage"})
        EXPECT_TRUE(registry.contains(QString::fromLatin1(key))) << key;
    for (const char *key : {"crm/OpportunityDetailPage", "crm/OpportunitiesKanbanPage"})
        EXPECT_FALSE(registry.contains(QString::fromLatin1(key))) << key;
}

TEST_F(CrmOpportunityCampaignTest, ListsShowDatesAndAmountsAsEachColumnRendersThem)
{
    gw.on("GET", "/api/v1/crm/opportunities",
          FakeReply::json(200, {{"data", Json::array({{{"id", "o1"}, {"title", "Fit-out"}, {"value", "2500.5"}, {"stage", "Proposal"},
                                                       {"expected_close", "2025-06-30"}}})}}));
    gw.on("GET", "/api/v1/crm/campaigns",
          FakeReply::json(200, {{"data", Json::array({{{"id", "k1"}, {"name", "Festive"}, {"campaign_type", "social"},
                                                       {"start_date", "2025-06-30"}, {"end_date", "2025-07-05"}, {"budget", 1234567}}})}}));
    auto *opportunities = place(new ErpListPage(OpportunitiesListPage::config()));
    ASSERT_TRUE(waitUntil([&] { return !opportunities->isLoading() && opportunities->allRowCount() == 1; }));
    EXPECT_EQ(firstRowCell(opportunities, 1), "2,500.50");
    EXPECT_EQ(firstRowCell(opportunities, 2), "Proposal");
    EXPECT_EQ(firstRowCell(opportunities, 3), "2025-06-30");
    delete opportunities;
    useLanguage("sw");
    auto *campaigns = place(new ErpListPage(CampaignsListPage::config()));
    ASSERT_TRUE(waitUntil([&] { return !campaigns->isLoading() && campaigns->allRowCount() == 1; }));
    EXPECT_EQ(firstRowCell(campaigns, 1), "Social");
    EXPECT_EQ(firstRowCell(campaigns, 2), "30 Jun 2025");
    EXPECT_EQ(firstRowCell(campaigns, 4), "1,234,567");
    EXPECT_EQ(campaigns->table()->model()->headerData(3, Qt::Horizontal).toString(), "KUMALIZIKA");
}

TEST_F(CrmOpportunityCampaignTest, TheDealValueIsTypedGroupedAndSentAsANumber)
{
    gw.on("GET", "/api/v1/crm/customers",
          FakeReply::json(200, {{"data", Json::array({{{"id", "cu1"}, {"person", {{"full_name", "Njeri Kamande"}}}},
                                                      {{"id", "cu2"}, {"display_name", "Baraka"}}})}}));
    gw.on("POST", "/api/v1/crm/opportunities", FakeReply::json(201, {{"data", {{"id", "o9"}}}}));
    const struct {
        const char *typed;
        const char *shown;
        Json sent;
    } cases[] = {{"1234567", "1,234,567", Json(1234567)}, {"", "", Json(nullptr)}};
    int posts = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto *form = place(new ErpFormPage(OpportunityAddPage::config()));
        ASSERT_TRUE(waitUntil([&] { return form->apiOptions("customer_id").size() == 2; }));
        EXPECT_EQ(form->apiOptions("customer_id")[0].label, "Njeri Kamande");
        EXPECT_EQ(form->apiOptions("customer_id")[1].label, "—");
        form->editText("title", QStringLiteral("Fit-out"));
        auto *input = shown<QLineEdit>(form, "value");
        ASSERT_TRUE(input);
        QTest::keyClicks(input, QLatin1String(c.typed));
        EXPECT_EQ(input->text(), QString::fromLatin1(c.shown));
        runTask(form->submitAndWait());
        ++posts;
        ASSERT_EQ(gw.count("POST", "/api/v1/crm/opportunities"), posts);
        EXPECT_EQ(gw.requests("POST", "/api/v1/crm/opportunities").last().json()["value"], c.sent);
        delete form;
    }
}

TEST_F(CrmOpportunityCampaignTest, TheCampaignDetailShowsLabelsAndLeadsToEditAndBack)
{
    gw.on("GET", "/api/v1/crm/campaigns/k1",
          FakeReply::json(200, {{"data", {{"id", "k1"}, {"name", "Festive"}, {"campaign_type", "social"}, {"budget", 1234567},
                                          {"start_date", "2025-06-30"}}}}));
    const struct {
        const char *button;
        const char *location;
    } cases[] = {{"erpDetailEdit", "/crm/campaigns/k1/edit"}, {"erpDetailBack", "/crm/campaigns"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        router->go(QStringLiteral("/crm/dashboard"));
        auto *page = place(new ErpDetailPage(CampaignDetailPage::config(QStringLiteral("k1"))));
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        EXPECT_EQ(page->tileText("campaign_type"), "Social Media");
        EXPECT_TRUE(page->tileText("budget").contains("1,234,567")) << page->tileText("budget").toStdString();
        QPushButton *button = shown<QPushButton>(page, QLatin1String(c.button));
        ASSERT_TRUE(button);
        button->click();
        EXPECT_TRUE(waitUntil([&] { return router->location() == QLatin1String(c.location); })) << router->location().toStdString();
        delete page;
    }
}

} // namespace
} // namespace vando::crm::crmtest
