#include "accounting_statements_fixture.h"

#include "vando_business/features/erp_accounting/accounting_statements_page.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

namespace vando::accounting::reporttest {
namespace {

const QDate kStatementsToday(2025, 3, 15);

Json statementIncome()
{
    return {{"from", "2025-01-01"}, {"to", "2025-03-15"},
            {"data", Json::array({Json{{"code", 4000}, {"name", "Sales"}, {"type", "revenue"}, {"amount", 1234567.891}},
                                  Json{{"code", "6100"}, {"name", "Rent"}, {"amount", -2500}}, Json("not a row")})},
            {"total_revenue", 1234567.891}, {"total_expenses", "2500"}, {"net_income", 1232067.89}};
}

Json statementBalance()
{
    return {{"as_of", "2025-03-15"},
            {"data", Json::array({Json{{"code", "1000"}, {"name", "Cash"}, {"type", "asset"}, {"balance", "1500.5"}}})},
            {"total_assets", 1500.5}, {"total_liabilities", 1200.5}, {"total_equity", "300"}};
}

Json statementTrial()
{
    // Debits and credits that disagree are shown as they are.
    return {{"as_of", "2025-03-15"},
            {"data", Json::array({Json{{"code", "1000"}, {"name", "Cash"}, {"type", "asset"}, {"debits", 900}, {"credits", "100"}, {"balance", 800}}})},
            {"total_debits", 900}, {"total_credits", 100}};
}

class AccountingStatementsTest : public AccountingReportTest {
protected:
    void scriptStatements()
    {
        gw.on("GET", "/api/v1/accounting/reports/income-statement", FakeReply::json(200, statementIncome()));
        gw.on("GET", "/api/v1/accounting/reports/balance-sheet", FakeReply::json(200, statementBalance()));
        gw.on("GET", "/api/v1/accounting/reports/trial-balance", FakeReply::json(200, statementTrial()));
    }
    AccountingReportPage *open()
    {
        auto *page = new AccountingReportPage(&host, kStatementsToday);
        page->resize(1100, 800);
        host.show();
        page->show();
        return page;
    }
    static QWidget *tab(AccountingReportPage *page, const char *name)
    {
        return page->tabs()->findChild<QWidget *>(QLatin1String(name));
    }
    static QStringList totals(QWidget *statement)
    {
        QStringList out;
        for (int i = 0;; ++i) {
            auto *label = statement->findChild<QLabel *>(QStringLiteral("statementTotalLabel%1").arg(i));
            auto *value = statement->findChild<QLabel *>(QStringLiteral("statementTotalValue%1").arg(i));
            if (!label || !value)
                return out;
            out << label->text() + QLatin1Char('=') + value->text();
        }
    }
    static QStringList cells(QWidget *statement)
    {
        QStringList out;
        auto *table = statement->findChild<QTableWidget *>(QStringLiteral("statementTable"));
        if (!table)
            return out;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < table->columnCount(); ++c)
                row << (table->item(r, c) ? table->item(r, c)->text() : QString());
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST(AccountingStatementFormat, AmountsHaveTwoDecimalsAndGroupsWhateverTheLanguage)
{
    const std::pair<double, const char *> cases[] = {
        {-2500, "-2,500.00"}, {1234567.891, "1,234,567.89"}, {0, "0.00"}, {1500.5, "1,500.50"},
        {999.999, "1,000.00"}, {-0.001, "0.00"}, {12, "12.00"},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(AccountingReportPage::formatStatementAmount(value), QString::fromLatin1(expected)) << value;
    EXPECT_EQ(AccountingReportPage::periodLabel(QDate(2025, 1, 1), QDate(2025, 3, 15)), QStringLiteral("Jan 1, 2025 - Mar 15, 2025"));
}

TEST(AccountingStatementFormat, RowsAreTheObjectsOfADataList)
{
    EXPECT_EQ(AccountingReportPage::_reportRows(Json{{"data", Json::array({Json::object(), 3, "x", Json{{"code", 1}}})}}).size(), 2);
    EXPECT_TRUE(AccountingReportPage::_reportRows(Json{{"data", Json{{"code", 1}}}}).isEmpty());
    EXPECT_TRUE(AccountingReportPage::_reportRows(Json::object()).isEmpty());
    EXPECT_EQ(AccountingReportPage::_reportBody(Json::array({1})), Json::object());
}

TEST_F(AccountingStatementsTest, AsksForTheYearToDateAndLaysOutTheThreeStatements)
{
    scriptStatements();
    AccountingReportPage *page = open();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    ASSERT_FALSE(page->errorText());

    const RecordedRequest income = gw.requests("GET", "/api/v1/accounting/reports/income-statement").value(0);
    EXPECT_EQ(income.query.queryItemValue("from"), "2025-01-01");
    EXPECT_EQ(income.query.queryItemValue("to"), "2025-03-15");
    EXPECT_EQ(gw.requests("GET", "/api/v1/accounting/reports/balance-sheet").value(0).query.queryItemValue("as_of"), "2025-03-15");
    EXPECT_EQ(gw.requests("GET", "/api/v1/accounting/reports/trial-balance").value(0).query.queryItemValue("as_of"), "2025-03-15");
    EXPECT_EQ(child<QPushButton>(page, "statementsPeriod")->text(), "Jan 1, 2025 - Mar 15, 2025");

    QWidget *incomeTab = tab(page, "statementIncome");
    ASSERT_TRUE(incomeTab);
    EXPECT_EQ(labelText(incomeTab, "statementCaption"), "2025-01-01 to 2025-03-15");
    // A numeric code shows as text, a missing type as an empty cell, the text item is skipped.
    EXPECT_EQ(cells(incomeTab), QStringList({"4000|Sales|revenue|1,234,567.89", "6100|Rent||-2,500.00"}));
    EXPECT_EQ(totals(incomeTab), QStringList({"Total revenue=1,234,567.89", "Total expenses=2,500.00", "Net income=1,232,067.89"}));

    QWidget *balanceTab = tab(page, "statementBalance");
    ASSERT_TRUE(balanceTab);
    EXPECT_EQ(labelText(balanceTab, "statementCaption"), "As at 2025-03-15");
    EXPECT_EQ(totals(balanceTab).last(), "Liabilities and equity=1,500.50");

    QWidget *trialTab = tab(page, "statementTrial");
    ASSERT_TRUE(trialTab);
    auto *trialTable = trialTab->findChild<QTableWidget *>("statementTable");
    ASSERT_TRUE(trialTable);
    EXPECT_EQ(trialTable->horizontalHeaderItem(3)->text(), "Debit");
    EXPECT_EQ(trialTable->horizontalHeaderItem(5)->text(), "Balance");
    EXPECT_EQ(cells(trialTab), QStringList({"1000|Cash|asset|900.00|100.00|800.00"}));
    EXPECT_EQ(totals(trialTab), QStringList({"Total debits=900.00", "Total credits=100.00"}));
}

TEST_F(AccountingStatementsTest, AStatementWithoutRowsStillShowsItsTotals)
{
    gw.on("GET", "/api/v1/accounting/reports/income-statement", FakeReply::json(200, {{"data", "none"}, {"total_revenue", "abc"}}));
    gw.on("GET", "/api/v1/accounting/reports/balance-sheet", FakeReply::json(200, Json::array({1, 2})));
    gw.on("GET", "/api/v1/accounting/reports/trial-balance", FakeReply::json(200, statementTrial()));
    AccountingReportPage *page = open();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    QWidget *incomeTab = tab(page, "statementIncome");
    ASSERT_TRUE(incomeTab);
    EXPECT_TRUE(cells(incomeTab).isEmpty());
    EXPECT_EQ(totals(incomeTab).first(), "Total revenue=0.00");
    EXPECT_EQ(labelText(incomeTab, "statementCaption"), " to ");
    EXPECT_EQ(totals(tab(page, "statementBalance")).size(), 4);
}

// A refused or failed request must never pass for a statement of zeros.
TEST_F(AccountingStatementsTest, AFailedLoadShowsAnErrorWithRetryInsteadOfZeros)
{
    struct Case {
        const char *name;
        FakeReply balanceReply;
        const char *expectedDetail;
    };
    const Case cases[] = {
        {"refused", FakeReply::json(500, {{"message", "Ledger is locked"}}), "Ledger is locked"},
        {"forbidden without message", FakeReply::json(403, Json::object()), nullptr},
        {"dropped connection", FakeReply::dropped(), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("GET", "/api/v1/accounting/reports/income-statement", FakeReply::json(200, statementIncome()));
        gw.on("GET", "/api/v1/accounting/reports/balance-sheet", c.balanceReply);
        gw.on("GET", "/api/v1/accounting/reports/trial-balance", FakeReply::json(200, statementTrial()));
        AccountingReportPage *page = open();
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        ASSERT_TRUE(page->errorText());
        EXPECT_TRUE(page->errorText()->startsWith("Unable to load financial statements."));
        if (c.expectedDetail) {
            EXPECT_TRUE(page->errorText()->contains(QLatin1String(c.expectedDetail)));
        }
        auto *retry = child<QPushButton>(page, "statementsRetry");
        ASSERT_TRUE(retry);
        EXPECT_TRUE(retry->isVisibleTo(page));
        EXPECT_FALSE(page->tabs()->isVisibleTo(page));

        gw.on("GET", "/api/v1/accounting/reports/balance-sheet", FakeReply::json(200, statementBalance()));
        retry->click();
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && !page->errorText(); }));
        EXPECT_TRUE(page->tabs()->isVisibleTo(page));
        EXPECT_EQ(totals(tab(page, "statementBalance")).last(), "Liabilities and equity=1,500.50");
        delete page;
    }
}

TEST_F(AccountingStatementsTest, RefreshWaitsForTheRunningLoadAndAPickedPeriodReloads)
{
    gw.on("GET", "/api/v1/accounting/reports/income-statement", FakeReply::hanging());
    gw.on("GET", "/api/v1/accounting/reports/balance-sheet", FakeReply::json(200, statementBalance()));
    gw.on("GET", "/api/v1/accounting/reports/trial-balance", FakeReply::json(200, statementTrial()));
    AccountingReportPage *page = open();
    ASSERT_TRUE(gw.waitForRequests(3));
    EXPECT_TRUE(page->isLoading());
    QWidget *refresh = child<QWidget>(page, "statementsRefresh");
    EXPECT_FALSE(refresh->isEnabled());

    // A new period supersedes the hanging load: only the answers of the latest load count.
    gw.on("GET", "/api/v1/accounting/reports/income-statement", FakeReply::json(200, statementIncome()));
    page->choosePeriod(QDate(2024, 7, 1), QDate(2024, 12, 31));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    const RecordedRequest last = gw.requests("GET", "/api/v1/accounting/reports/income-statement").last();
    EXPECT_EQ(last.query.queryItemValue("from"), "2024-07-01");
    EXPECT_EQ(last.query.queryItemValue("to"), "2024-12-31");
    EXPECT_EQ(gw.requests("GET", "/api/v1/accounting/reports/balance-sheet").last().query.queryItemValue("as_of"), "2024-12-31");
    EXPECT_EQ(child<QPushButton>(page, "statementsPeriod")->text(), "Jul 1, 2024 - Dec 31, 2024");
    EXPECT_TRUE(refresh->isEnabled());
}

TEST_F(AccountingStatementsTest, CancellingThePeriodPickerSendsNothing)
{
    scriptStatements();
    AccountingReportPage *page = open();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    const int before = int(gw.requests().size());
    child<QPushButton>(page, "statementsPeriod")->click();
    QDialog *dialog = openDialog("dateRangePickerDialog");
    ASSERT_TRUE(dialog);
    dialog->reject();
    pumpEvents(50);
    EXPECT_EQ(int(gw.requests().size()), before);
    EXPECT_EQ(page->period().start, QDate(2025, 1, 1));
}

} // namespace
} // namespace vando::accounting::reporttest
