#include "accounting_statements_fixture.h"

#include "vando_business/features/erp_accounting/budget_pages.h"
#include "vando_business/features/erp_accounting/chart_of_accounts_pages.h"
#include "vando_business/features/erp_accounting/cost_center_pages.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <QMouseEvent>
#include <QTest>

namespace vando::accounting::reporttest {
namespace {

class ChartOfAccountsTest : public AccountingReportTest {
protected:
    static QStringList relatedTitles(QWidget *section)
    {
        QStringList out;
        for (QLabel *label : section->findChildren<QLabel *>("coaRelatedTitle"))
            out << label->text();
        return out;
    }
    static QStringList relatedSubtitles(QWidget *section)
    {
        QStringList out;
        for (QLabel *label : section->findChildren<QLabel *>("coaRelatedSubtitle"))
            out << label->text();
        return out;
    }
};

TEST_F(ChartOfAccountsTest, AnEmptyChartOffersSeedingWhichReloadsTheListOnSuccessOnly)
{
    gw.on("GET", "/api/v1/accounting/accounts", FakeReply::json(200, {{"data", Json::array()}}));
    auto *page = show<ChartOfAccountsListPage>();
    ASSERT_TRUE(waitUntil([&] { return !page->list()->isLoading(); }));
    QPushButton *seed = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (seed = page->findChild<QPushButton *>("seedDefaultAccounts")) && seed->isVisible(); }));
    EXPECT_EQ(seed->text(), "Seed default accounts");
    EXPECT_EQ(labelText(page, "coaEmptyText"), "No accounts have been configured yet.");

    // Refused: the server's message, the same list.
    gw.on("POST", "/api/v1/accounting/accounts/seed-defaults", FakeReply::json(409, {{"message", "Accounts already exist"}}).after(300));
    seed->click();
    ASSERT_TRUE(waitUntil([&] { return page->isSeeding(); }));
    EXPECT_FALSE(seed->isEnabled());
    EXPECT_EQ(seed->text(), "Seeding accounts...");
    EXPECT_TRUE(seed->findChild<QWidget *>("seedDefaultAccountsProgress")->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !page->isSeeding(); }));
    EXPECT_EQ(snackText(), "Accounts already exist");
    EXPECT_EQ(page->reloadCounter(), 0);
    EXPECT_EQ(gw.count("GET", "/api/v1/accounting/accounts"), 1);

    // Accepted with 201: a fresh list loads the new accounts.
    gw.on("POST", "/api/v1/accounting/accounts/seed-defaults", FakeReply::json(201, {{"message", "14 default accounts created."}}));
    gw.on("GET", "/api/v1/accounting/accounts", FakeReply::json(200, {{"data", Json::array({Json{{"id", "a1"}, {"code", "1000"}, {"name", "Cash"}, {"type", "asset"}}})}}));
    page->_seedDefaults();
    // The snack comes with the answer, before the list reloads; it is read then, as it times out.
    ASSERT_TRUE(waitUntil([&] { return snackText() == "14 default accounts created."; })) << snackText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return page->reloadCounter() == 1 && page->list()->allRowCount() == 1; }));
    EXPECT_EQ(gw.requests("POST", "/api/v1/accounting/accounts/seed-defaults").last().json(), Json::object());
}

TEST_F(ChartOfAccountsTest, ATransportFailureOfSeedingFreesTheButton)
{
    gw.on("GET", "/api/v1/accounting/accounts", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("POST", "/api/v1/accounting/accounts/seed-defaults", FakeReply::dropped());
    auto *page = show<ChartOfAccountsListPage>();
    ASSERT_TRUE(waitUntil([&] { return !page->list()->isLoading(); }));
    page->_seedDefaults();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", "/api/v1/accounting/accounts/seed-defaults") >= 1 && !page->isSeeding(); }));
    QPushButton *seed = page->findChild<QPushButton *>("seedDefaultAccounts");
    ASSERT_TRUE(seed);
    EXPECT_TRUE(seed->isEnabled());
    EXPECT_EQ(seed->text(), "Seed default accounts");
}

TEST(ChartOfAccountsRelated, ChildrenAreOrderedByCodeAsTextAndMatchedByTextOfParent)
{
    const QList<Json> accounts{
        Json{{"id", "c1"}, {"code", "2000"}, {"parent_id", 5}},
        Json{{"id", "c2"}, {"code", "1100"}, {"parent_id", "5"}},
        Json{{"id", "c3"}, {"code", "1000"}, {"parent_id", "5"}},
        Json{{"id", "c4"}, {"code", 100}, {"parent_id", "5"}},
        Json{{"id", "c5"}, {"code", "20"}, {"parent_id", "5"}},
        Json{{"id", "c6"}, {"parent_id", "5"}},
        Json{{"id", "other"}, {"code", "0001"}, {"parent_id", "6"}},
        Json{{"id", "top"}, {"code", "0002"}},
    };
    QStringList ids;
    for (const Json &child : ChartOfAccountDetailPage::childrenOf(accounts, "5"))
        ids << QString::fromStdString(child["id"].get<std::string>());
    EXPECT_EQ(ids, QStringList({"c6", "c4", "c3", "c2", "c5", "c1"}));
    const QList<Json> banks{Json{{"id", "b1"}, {"coa_account_id", 5}}, Json{{"id", "b2"}, {"coa_account_id", "7"}}};
    EXPECT_EQ(ChartOfAccountDetailPage::banksOf(banks, "5").size(), 1);
}

TEST_F(ChartOfAccountsTest, TheDetailShowsChildAccountsAndLinkedBanksThatOpenTheirPages)
{
    gw.on("GET", "/api/v1/accounting/accounts/5", FakeReply::json(200, {{"data", {{"id", 5}, {"code", "1000"}, {"name", "Bank"}, {"type", "asset"}}}}));
    gw.on("GET", "/api/v1/accounting/accounts",
          FakeReply::json(200, {{"data", Json::array({Json{{"id", "a/2"}, {"code", "2000"}, {"name", "Savings"}, {"type", "asset"}, {"parent_id", 5}},
                                                      Json{{"id", "a1"}, {"code", "1100"}, {"type", "asset"}, {"parent_id", "5"}}})}}));
    gw.on("GET", "/api/v1/accounting/bank-accounts",
          FakeReply::json(200, {{"data", Json::array({Json{{"id", "b1"}, {"name", "KCB Main"}, {"currency", "UGX"}, {"coa_account_id", "5"}}})}}));
    auto *page = show<ChartOfAccountDetailPage>(QStringLiteral("5"));
    ASSERT_TRUE(waitUntil([&] { return !page->childAccounts().isEmpty() && !page->isLoadingRelated(); }));
    QWidget *children = page->findChild<QWidget *>("coaChildrenSection");
    QWidget *banks = page->findChild<QWidget *>("coaBanksSection");
    ASSERT_TRUE(children && banks);
    ASSERT_TRUE(waitUntil([&] { return relatedTitles(children).size() == 2; }));
    EXPECT_EQ(relatedTitles(children), QStringList({"—", "Savings"}));
    EXPECT_EQ(relatedTitles(banks), QStringList({"KCB Main"}));
    EXPECT_EQ(relatedSubtitles(banks), QStringList({"—"}));

    // The child's id goes into the route as one segment.
    auto rows = children->findChildren<QFrame *>("coaRelatedRow");
    ASSERT_EQ(rows.size(), 2);
    QTest::mouseClick(rows.last(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return currentLocation().startsWith("/accounting/chart-of-accounts/"); }));
    EXPECT_EQ(currentLocation(), "/accounting/chart-of-accounts/a%2F2");
}

TEST_F(ChartOfAccountsTest, AFailureOfTheRelatedRequestsShowsInBothSections)
{
    gw.on("GET", "/api/v1/accounting/accounts/9", FakeReply::json(200, {{"data", {{"id", "9"}, {"code", "1000"}, {"name", "Bank"}}}}));
    gw.on("GET", "/api/v1/accounting/accounts", FakeReply::dropped());
    gw.on("GET", "/api/v1/accounting/bank-accounts", FakeReply::json(200, {{"data", Json::array()}}));
    auto *page = show<ChartOfAccountDetailPage>(QStringLiteral("9"));
    ASSERT_TRUE(waitUntil([&] { return page->relatedError().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QLabel *>("coaChildrenError") && page->findChild<QLabel *>("coaBanksError"); }));
    EXPECT_TRUE(labelText(page, "coaChildrenError").startsWith("Could not load related accounts: "));
    EXPECT_TRUE(labelText(page, "coaBanksError").startsWith("Could not load linked bank accounts: "));
    EXPECT_EQ(page->detail()->tileText("name"), "Bank");
}

TEST_F(ChartOfAccountsTest, ARecordWithoutIdAsksForNothingRelated)
{
    gw.on("GET", "/api/v1/accounting/accounts/x", FakeReply::json(200, {{"data", {{"code", "1000"}, {"name", "Bank"}}}}));
    auto *page = show<ChartOfAccountDetailPage>(QStringLiteral("x"));
    ASSERT_TRUE(waitUntil([&] {
        return page->detail()->record().has_value() && page->findChild<QLabel *>("coaChildrenEmpty") && page->findChild<QLabel *>("coaBanksEmpty");
    }));
    pumpEvents(50);
    EXPECT_EQ(gw.count("GET", "/api/v1/accounting/accounts"), 0);
    EXPECT_EQ(gw.count("GET", "/api/v1/accounting/bank-accounts"), 0);
    EXPECT_TRUE(page->findChild<QLabel *>("coaChildrenEmpty"));
    EXPECT_TRUE(page->findChild<QLabel *>("coaBanksEmpty"));
}

TEST_F(ChartOfAccountsTest, BudgetsCanOnlyBeDeletedAndCostCentresOpenEditAndDelete)
{
    gw.on("GET", "/api/v1/accounting/budgets", FakeReply::json(200, {{"data", Json::array({Json{{"id", "b1"}, {"name", "Ops"}, {"fiscal_year", 2025}}})}}));
    auto *budgets = show<ErpListPage>(BudgetsListPage::config());
    ASSERT_TRUE(waitUntil([&] { return budgets->allRowCount() == 1; }));
    EXPECT_EQ(budgets->rowActions(0), QStringList({"delete"}));

    gw.on("GET", "/api/v1/accounting/cost-centers", FakeReply::json(200, {{"data", Json::array({Json{{"id", "c1"}, {"name", "Store"}, {"is_active", false}}})}}));
    auto *centres = show<ErpListPage>(CostCentersListPage::config());
    ASSERT_TRUE(waitUntil([&] { return centres->allRowCount() == 1; }));
    EXPECT_EQ(centres->rowActions(0), QStringList({"view", "edit", "delete"}));
}

TEST_F(ChartOfAccountsTest, FormsSendTheKindsTheServerExpects)
{
    auto *centre = show<ErpFormPage>(CostCenterAddPage::config());
    centre->editText("code", " CC-01 ");
    centre->editText("name", "Farm");
    centre->setToggle("is_active", false);
    const Json centreBody = centre->buildPayload();
    EXPECT_EQ(centreBody.value("is_active", Json()), Json(false));
    EXPECT_EQ(centreBody.value("code", Json()), Json("CC-01"));
    EXPECT_TRUE(centreBody.value("module", Json()).is_null());
    EXPECT_TRUE(centreBody.value("parent_id", Json()).is_null());

    auto *budget = show<ErpFormPage>(BudgetAddPage::config());
    budget->editText("name", "Ops");
    budget->editText("fiscal_year", "2,025");
    EXPECT_EQ(budget->buildPayload().value("fiscal_year", Json()), Json(2025));
}

} // namespace
} // namespace vando::accounting::reporttest
