#include "accounting_statements_fixture.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/features/erp_accounting/accounting_statements_page.h"
#include "vando_business/features/erp_accounting/chart_of_accounts_pages.h"
#include "vando_business/features/erp_accounting/cost_center_activity_panel.h"
#include "vando_business/features/erp_accounting/cost_center_pages.h"
#include "vando_business/features/erp_accounting/tax_detail_pages.h"
#include "vando_business/shared/erp/erp_detail_page.h"

#include <QSettings>
#include <QTabWidget>

namespace vando::accounting::reporttest {
namespace {

// The statements, a cost centre's activity and an account's children against the local back end
// and its demo ledger.
class AccountingStatementsSandboxTest : public AccountingReportTest {
protected:
    void SetUp() override
    {
        AccountingReportTest::SetUp();
        ASSERT_NE(server.listen(), 0) << server.errorString().toStdString();
        QSettings().clear();
        VandoCore::resetForTests();
        initializeWith(server.origin());
        ASSERT_EQ(runTask(auth.login("admin", "Admin#2024")), std::nullopt);
    }
    void TearDown() override
    {
        runTask(auth.logout());
        AccountingReportTest::TearDown();
    }
    static QString totalValue(QWidget *statement, int index)
    {
        auto *value = statement ? statement->findChild<QLabel *>(QStringLiteral("statementTotalValue%1").arg(index)) : nullptr;
        return value ? value->text() : QString();
    }
    sandbox::SandboxServer server;
    AuthController auth;
};

TEST_F(AccountingStatementsSandboxTest, TheDemoLedgerBalancesOnEveryStatement)
{
    auto *page = new AccountingReportPage(&host);
    page->resize(1100, 800);
    host.show();
    page->show();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    ASSERT_FALSE(page->errorText()) << page->errorText()->toStdString();
    QWidget *balance = page->tabs()->findChild<QWidget *>("statementBalance");
    QWidget *trial = page->tabs()->findChild<QWidget *>("statementTrial");
    QWidget *income = page->tabs()->findChild<QWidget *>("statementIncome");
    EXPECT_EQ(totalValue(balance, 0), totalValue(balance, 3)); // assets = liabilities and equity
    EXPECT_EQ(totalValue(balance, 0), "613,500.00");
    EXPECT_EQ(totalValue(trial, 0), totalValue(trial, 1));
    EXPECT_EQ(totalValue(income, 2), "33,500.00");
}

TEST_F(AccountingStatementsSandboxTest, ACostCentresPageShowsItsYearToDateActivity)
{
    auto *page = show<TaxDetailScaffold>(QStringLiteral("cc-1001"), CostCenterDetailPage::spec(QStringLiteral("cc-1001")));
    // The panel has no meta-object of its own: it is found by name.
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QWidget *>("costCenterActivityPanel") != nullptr; }));
    auto *panel = static_cast<CostCenterActivityPanel *>(page->findChild<QWidget *>("costCenterActivityPanel"));
    ASSERT_TRUE(waitUntil([&] { return panel->activity().has_value() && !panel->isLoading(); }))
        << panel->errorText().value_or(QStringLiteral("no error")).toStdString();
    QWidget *revenue = panel->findChild<QWidget *>("activityRevenue");
    ASSERT_TRUE(revenue);
    EXPECT_EQ(revenue->findChild<QLabel *>("activityTileValue")->text(), "KES 198,500");
    EXPECT_EQ(labelText(panel, "activityRecentHeading"), "RECENT TRANSACTIONS (5)");
}

TEST_F(AccountingStatementsSandboxTest, AnAccountListsItsChildAccounts)
{
    auto *page = show<ChartOfAccountDetailPage>(QStringLiteral("acc-1000"));
    ASSERT_TRUE(waitUntil([&] { return !page->childAccounts().isEmpty(); }));
    EXPECT_EQ(json::text(page->childAccounts().first(), "name"), "Petty Cash");
    // The demo's operating bank accounts are kept on this ledger account.
    ASSERT_TRUE(waitUntil([&] { return page->linkedBanks().size() == 2; }));
    QStringList banks;
    for (const Json &bank : page->linkedBanks())
        banks.append(json::text(bank, "account_name"));
    EXPECT_TRUE(banks.contains(QStringLiteral("Main Operating Account"))) << banks.join(", ").toStdString();
    EXPECT_TRUE(banks.contains(QStringLiteral("Equity Bank Operations"))) << banks.join(", ").toStdString();
}

} // namespace
} // namespace vando::accounting::reporttest
