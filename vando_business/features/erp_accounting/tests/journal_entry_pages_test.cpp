#include "vando_business/features/erp_accounting/tests/ledger_test_fixture.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/route_resolver.h"
#include "vando_business/features/erp_accounting/journal_entry_pages.h"
#include "vando_business/features/erp_accounting/ledger_pages.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <QLabel>

namespace vando::accounting::ledgertest {
namespace {

using vando::test::FakeReply;
using vando::test::pumpEvents;
using vando::test::waitUntil;

SignInSnapshot journalAdmin()
{
    SignInSnapshot s;
    s.isServerConfigured = true;
    s.isLoggedIn = true;
    s.activeRole = QStringLiteral("admin");
    return s;
}

TEST(JournalEntryBalance, OneAmountPostedToTwoDifferentAccounts)
{
    const struct {
        Json payload;
        const char *problem;
    } cases[] = {
        {{{"debit_account_id", "10"}, {"credit_account_id", "20"}, {"amount", 150.5}}, nullptr},
        {{{"debit_account_id", "10"}, {"amount", 1}}, nullptr},
        {{{"amount", 1}}, nullptr},
        {{{"debit_account_id", "10"}, {"credit_account_id", "10"}, {"amount", 5}}, "The debit and credit accounts must be different."},
        {{{"debit_account_id", 10}, {"credit_account_id", "10 "}, {"amount", 5}}, "The debit and credit accounts must be different."},
        {{{"debit_account_id", "10"}, {"credit_account_id", "20"}, {"amount", 0}}, "The amount must be greater than zero."},
        {{{"debit_account_id", "10"}, {"credit_account_id", "20"}, {"amount", -40}}, "The amount must be greater than zero."},
        // What is not an amount of the currency is named as such, never taken for 0 or rounded.
        {{{"amount", "abc"}}, "Amount \"abc\" is not a number."},
        {{{"amount", 10.555}}, "Amount \"10.555\" has more than 2 decimals."},
        {{{"amount", 0.001}}, "Amount \"0.001\" has more than 2 decimals."},
        {{{"amount", "0.00"}}, "The amount must be greater than zero."},
        {{{"amount", 1e20}}, "Amount \"1e+20\" is too large."},
        {{{"amount", "1,250.50"}}, nullptr},
        {{{"amount", nullptr}}, nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QString> problem = journalEntryBalanceProblem(c.payload);
        EXPECT_EQ(problem.value_or(QString()), QString::fromUtf8(c.problem ? c.problem : "")) << c.payload.dump();
    }
}

TEST(JournalEntryRoutes, TheAddRouteHandsItsQueryToTheFormAndEveryPageIsBuilt)
{
    const RouteResolver resolver(appRouteTable());
    const Resolution r = resolver.resolve(
        QStringLiteral("/accounting/journal-entries/add?amount=100.00&reference=X%2F1&debit_account_id=7&note=ignored"), journalAdmin());
    ASSERT_TRUE(r.isPage());
    EXPECT_EQ(r.pageKey, "accounting/JournalEntryAddPage");
    const QVariantMap initial = r.args.map(QStringLiteral("initialValues")).value_or(QVariantMap());
    EXPECT_EQ(initial, (QVariantMap{{"amount", "100.00"}, {"reference", "X/1"}, {"debit_account_id", "7"}}));
    const Resolution bare = resolver.resolve(QStringLiteral("/accounting/journal-entries/add"), journalAdmin());
    EXPECT_TRUE(bare.args.map(QStringLiteral("initialValues")).value_or(QVariantMap()).isEmpty());

    PageRegistry registry;
    registerLedgerPages(registry);
    for (const char *route : {"/accounting/assets", "/accounting/assets/add", "/accounting/assets/a1", "/accounting/assets/a1/edit",
                              "/accounting/journal-entries", "/accounting/journal-entries/add", "/accounting/expense-claims",
                              "/accounting/expense-claims/add", "/accounting/expense-claims/c1"}) {
        const Resolution page = resolver.resolve(QString::fromLatin1(route), journalAdmin());
        EXPECT_TRUE(registry.contains(page.pageKey)) << route << " -> " << page.pageKey.toStdString();
    }
}

class JournalEntryFormTest : public LedgerPageTest {
protected:
    void scriptOptions()
    {
        gw.on("GET", "/api/v1/accounting/accounts",
              FakeReply::json(200, {{"data", {{{"id", 7}, {"name", "Bank"}}, {{"id", 8}, {"name", "Sales"}}}}}));
        gw.on("GET", "/api/v1/accounting/cost-centers", FakeReply::json(200, {{"data", {{{"id", "cc1"}, {"code", "OPS"}, {"name", "Operations"}}}}}));
    }
    ErpFormPage *open(QVariantMap initial)
    {
        form = show(new ErpFormPage(journalEntryAddConfig(std::move(initial)), window.get()));
        EXPECT_TRUE(waitUntil([&] { return !form->isLoadingOptions("debit_account_id") && !form->isLoadingOptions("cost_center_id"); }));
        return form;
    }
    QList<QStringList> previewRows() const
    {
        QList<QStringList> rows;
        for (int row = 0; row < 2; ++row) {
            QStringList cells;
            for (int column = 0; column < 3; ++column)
                cells << child<QLabel>(QStringLiteral("journalEntryLine%1%2").arg(row).arg(column))->text();
            rows << cells;
        }
        return rows;
    }
    ErpFormPage *form = nullptr;
};

TEST_F(JournalEntryFormTest, APreparedEntryFillsTheFormAndPostsTwoSides)
{
    scriptOptions();
    gw.on("POST", "/api/v1/accounting/journal-entries", FakeReply::json(201, {{"data", {{"id", "je1"}}}}));
    open({{"amount", "100.00"}, {"reference", "BR-7"}, {"entry_date", "2026-12-01"}, {"debit_account_id", "7"}, {"description", "Bank charges"}});
    EXPECT_EQ(form->text("amount"), "100");
    EXPECT_EQ(form->text("reference"), "BR-7");
    EXPECT_EQ(form->selection("debit_account_id"), QString("7"));
    form->chooseSelection("credit_account_id", QStringLiteral("8"));
    const QList<QStringList> balanced{{"Debit", "Bank", "100"}, {"Credit", "Sales", "100"}};
    ASSERT_TRUE(waitUntil([&] {
        return previewRows() == balanced && child<QLabel>("journalEntryBalance")->text() == "Balanced: debits equal credits.";
    }));
    EXPECT_EQ(previewRows(), balanced);
    EXPECT_EQ(child<QLabel>("journalEntryBalance")->text(), "Balanced: debits equal credits.");
    vando::test::runTask(form->submitAndWait());
    ASSERT_EQ(gw.count("POST", "/api/v1/accounting/journal-entries"), 1);
    const Json sent = gw.requests("POST", "/api/v1/accounting/journal-entries").first().json();
    EXPECT_EQ(sent.value("reference", ""), "BR-7");
    EXPECT_EQ(sent.value("entry_date", ""), "2026-12-01");
    EXPECT_EQ(sent.value("debit_account_id", ""), "7");
    EXPECT_EQ(sent.value("credit_account_id", ""), "8");
    EXPECT_DOUBLE_EQ(sent.value("amount", 0.0), 100.0);
    EXPECT_EQ(sent.value("description", ""), "Bank charges");

    delete form;
    open({});
    for (const char *key : {"amount", "reference", "description"})
        EXPECT_EQ(form->text(QString::fromLatin1(key)), "") << key;
}

TEST_F(JournalEntryFormTest, AnEntryThatWouldNotBalanceIsStoppedAndKeepsWhatWasTyped)
{
    scriptOptions();
    gw.on("POST", "/api/v1/accounting/journal-entries", FakeReply::json(201, {{"data", {{"id", "je1"}}}}));
    open({{"entry_date", "2026-12-01"}, {"description", "Transfer"}});
    form->chooseSelection("debit_account_id", QStringLiteral("7"));
    form->chooseSelection("credit_account_id", QStringLiteral("7"));
    form->editText("amount", "2,500");
    const QList<QStringList> oneAccount{{"Debit", "Bank", "2,500"}, {"Credit", "Bank", "2,500"}};
    ASSERT_TRUE(waitUntil([&] {
        return previewRows() == oneAccount && child<QLabel>("journalEntryBalance")->text() == "The debit and credit accounts must be different.";
    }));
    EXPECT_EQ(previewRows(), oneAccount);
    EXPECT_EQ(child<QLabel>("journalEntryBalance")->text(), "The debit and credit accounts must be different.");
    vando::test::runTask(form->submitAndWait());
    pumpEvents(10);
    EXPECT_EQ(gw.count("POST", "/api/v1/accounting/journal-entries"), 0);
    EXPECT_EQ(form->submitError().value_or(QString()), "The debit and credit accounts must be different.");
    EXPECT_EQ(form->text("amount"), "2,500");
    EXPECT_EQ(form->selection("credit_account_id"), QString("7"));
    EXPECT_EQ(form->text("description"), "Transfer");

    form->chooseSelection("credit_account_id", QStringLiteral("8"));
    vando::test::runTask(form->submitAndWait());
    EXPECT_EQ(gw.count("POST", "/api/v1/accounting/journal-entries"), 1);
}

TEST_F(JournalEntryFormTest, TheListViewsAndDeletesAnyEntryButOffersNoEdit)
{
    gw.on("GET", "/api/v1/accounting/journal-entries",
          FakeReply::json(200, {{"data", {{{"id", "je/1"}, {"reference", "JE-1"}, {"status", "draft"}, {"total_amount", 1500}},
                                          {{"id", "je2"}, {"reference", "JE-2"}, {"status", "issued"}, {"total_amount", "20.5"}}}}}));
    auto *list = show(new ErpListPage(journalEntriesListConfig(), window.get()));
    ASSERT_TRUE(waitUntil([&] { return !list->isLoading(); }));
    EXPECT_EQ(list->rowActions(0), (QStringList{"view", "delete"}));
    EXPECT_EQ(list->rowActions(1), (QStringList{"view", "delete"}));
}

} // namespace
} // namespace vando::accounting::ledgertest
