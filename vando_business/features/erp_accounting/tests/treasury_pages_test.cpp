#include "accounting_statements_fixture.h"

#include "vando_business/features/erp_accounting/treasury_cash_pages.h"
#include "vando_business/features/erp_accounting/treasury_pages.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_business/features/erp_accounting/treasury_detail_pages.h"
#include "vando_ui/src/kit/page_header.h"
#include "test_support/src/hostile_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace vando::accounting::reporttest {
namespace {

const QString kTemplatesPath = QStringLiteral("/api/v1/accounting/treasury/cash-forecast/recurring-templates*");

class TreasuryPagesTest : public AccountingReportTest {
protected:
    void SetUp() override
    {
        AccountingReportTest::SetUp();
        registerTreasuryPages(PageRegistry::instance());
    }
    static QStringList texts(QWidget *root, const char *name)
    {
        QStringList out;
        for (QLabel *l : root->findChildren<QLabel *>(QLatin1String(name)))
            out << l->text();
        return out;
    }
};

TEST_F(TreasuryPagesTest, ListsOfferEditOnlyWhereAnEditPageExists)
{
    const struct {
        ErpListConfig (*config)();
        const char *path;
        QStringList actions;
    } cases[] = {
        {&CashForecastListPage::config, "/api/v1/accounting/treasury/cash-forecast", {"view", "delete"}},
        {&LiquiditySnapshotsListPage::config, "/api/v1/accounting/treasury/liquidity/snapshots", {"view", "delete"}},
        {&BankTransfersListPage::config, "/api/v1/accounting/treasury/bank-transfers", {"view", "delete"}},
        {&ICNettingRunsListPage::config, "/api/v1/accounting/treasury/ic-netting-runs", {"view", "delete"}},
        // A counterparty has no page of its own, only its edit page.
        {&ICCounterpartiesListPage::config, "/api/v1/accounting/treasury/ic-counterparties", {"custom", "delete"}},
        {&ICTransactionsListPage::config, "/api/v1/accounting/treasury/ic-transactions", {"delete"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        gw.on("GET", QString::fromLatin1(c.path), FakeReply::json(200, {{"data", Json::array({Json{{"id", "r/1"}, {"name", "One"}}})}}));
        auto *list = show<ErpListPage>(c.config());
        ASSERT_TRUE(waitUntil([&] { return list->allRowCount() == 1; }));
        EXPECT_EQ(list->rowActions(0), c.actions);
        delete list;
    }
    ErpListPage *counterparties = show<ErpListPage>(ICCounterpartiesListPage::config());
    ASSERT_TRUE(waitUntil([&] { return counterparties->allRowCount() == 1; }));
    router->go(QStringLiteral("/accounting/treasury/ic-counterparties"));
    counterparties->runRowAction(0, QStringLiteral("custom"));
    ASSERT_TRUE(waitUntil([&] { return currentLocation() == "/accounting/treasury/ic-counterparties/r%2F1/edit"; })) << currentLocation().toStdString();
}

TEST_F(TreasuryPagesTest, TransferFormNamesAccountsByTheirNameAndKeepsItsKeyAcrossRetries)
{
    const ErpFormConfig config = BankTransferAddPage::config();
    for (const char *key : {"source_bank_account_id", "target_bank_account_id"}) {
        const auto field = std::find_if(config.fields.begin(), config.fields.end(), [&](const ErpField &f) { return f.key == QLatin1String(key); });
        ASSERT_NE(field, config.fields.end());
        EXPECT_EQ(field->optionsResource, "bank-accounts");
        EXPECT_EQ(field->optionLabelKey, "account_name");
    }
    const Json body{{"transfer_date", "2026-12-10"}, {"amount", 1200}, {"currency", "KES"}};
    const Json first = *config.payloadTransformer(body);
    const Json again = *config.payloadTransformer(body);
    ASSERT_TRUE(first.contains("idempotency_key"));
    EXPECT_EQ(again, first);
    Json changed = body;
    changed["amount"] = 1300;
    EXPECT_NE((*config.payloadTransformer(changed))["idempotency_key"], first["idempotency_key"]);

    // Amounts are amounts of the transfer's currency.
    const struct {
        Json payload;
        bool refused;
    } checks[] = {
        {Json{{"amount", 1200.5}, {"currency", "KES"}}, false},
        {Json{{"amount", 1200.5}, {"currency", "UGX"}}, true},
        {Json{{"amount", 10}, {"target_amount", 0.125}, {"currency", "KES"}}, true},
        {Json{{"amount", 10}, {"target_amount", nullptr}, {"currency", "KES"}}, false},
    };
    for (const auto &c : checks) {
        SCOPED_TRACE(c.payload.dump());
        const std::optional<QString> problem = runTask(config.validator(c.payload));
        EXPECT_EQ(problem.has_value(), c.refused);
    }
}

TEST_F(TreasuryPagesTest, RefreshForecastAsksOnceAndReportsTheOutcome)
{
    const QString refresh = QStringLiteral("/api/v1/accounting/treasury/cash-forecast/refresh");
    gw.on("GET", "/api/v1/accounting/treasury/cash-forecast", FakeReply::json(200, {{"data", Json::array()}}));
    auto *list = show<ErpListPage>(CashForecastListPage::config());
    QPushButton *button = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (button = list->findChild<QPushButton *>(QStringLiteral("forecastRefresh"))) != nullptr; }));
    EXPECT_EQ(button->text(), "Refresh forecast");
    for (const int status : {500, 201}) {
        gw.on("POST", refresh, FakeReply::json(status, Json::object()).after(150));
        button->click();
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(button->findChild<QWidget *>(QStringLiteral("forecastRefreshProgress"))->isVisibleTo(button));
        button->click();
        ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }));
        EXPECT_EQ(snackText(), status == 201 ? "Forecast refreshed" : "Refresh failed");
    }
    EXPECT_EQ(gw.count("POST", refresh), 2);
    EXPECT_EQ(gw.requests("POST", refresh).last().json(), (Json{{"horizon_days", 90}}));
    // The rows wait for the list's own refresh.
    EXPECT_EQ(gw.count("GET", "/api/v1/accounting/treasury/cash-forecast"), 1);
}

TEST_F(TreasuryPagesTest, LiquidityPositionShowsTheServersFiguresAndTakesOneSnapshotAtATime)
{
    const struct {
        FakeReply reply;
        QStringList tiles;
        QStringList accounts;
        const char *message;
    } cases[] = {
        {FakeReply::json(200, {{"data", {{"data", {{"reporting_currency", "KES"}, {"total_cash", 530000.5}, {"total_available", "500,000"}, {"account_count", 2},
                                                    {"lines", Json::array({Json{{"account_name", test::kHostileText.toStdString()}, {"balance", 100}, {"currency", "USD"},
                                                                                {"fx_rate", 129.5}, {"balance_reporting", 12950}}, 7})}}}}}}),
         {"530000.5 KES", "500,000", "0", "2"},
         {"100 USD · FX 129.5"},
         nullptr},
        {FakeReply::json(200, Json::object()), {"0", "0", "0", "0"}, {}, nullptr},
        {FakeReply::json(500, {{"message", "down"}}), {}, {}, "Failed to load liquidity position"},
        {FakeReply::dropped(), {}, {}, "connection"},
    };
    for (const auto &c : cases) {
        gw.on("GET", "/api/v1/accounting/treasury/liquidity", c.reply);
        auto *page = show<LiquidityPositionPage>();
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        QStringList tiles;
        for (const char *name : {"kpiTotalCashValue", "kpiAvailableValue", "kpiPendingValue", "kpiAccountsValue"})
            if (auto *label = page->findChild<QLabel *>(QLatin1String(name)))
                tiles << label->text();
        EXPECT_EQ(tiles, c.tiles);
        EXPECT_EQ(texts(page, "liquidityAccountDetail"), c.accounts);
        if (c.message) {
            const QString expected = QLatin1String(c.message) == QLatin1String("connection") ? ConnectionFailure::sentence() : QString::fromLatin1(c.message);
            EXPECT_EQ(labelText(page, "treasuryPageMessage"), expected);
        }
        EXPECT_TRUE(test::labelsRenderingMarkup(page).isEmpty());
        // The header's actions stay usable whatever the load gave.
        EXPECT_TRUE(child<QPushButton>(page, "liquidityTakeSnapshot")->isEnabled());
        delete page;
    }

    const QString snapshot = QStringLiteral("/api/v1/accounting/treasury/liquidity/snapshot");
    gw.on("POST", snapshot, FakeReply::json(201, Json::object()).after(150));
    auto *page = show<LiquidityPositionPage>();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    const int loads = gw.count("GET", "/api/v1/accounting/treasury/liquidity");
    QPushButton *take = child<QPushButton>(page, "liquidityTakeSnapshot");
    take->click();
    EXPECT_FALSE(take->isEnabled());
    page->_takeSnapshot();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Snapshot saved"; }));
    ASSERT_TRUE(waitUntil([&] { return take->isEnabled(); }));
    EXPECT_EQ(gw.count("POST", snapshot), 1);
    EXPECT_EQ(gw.requests("POST", snapshot).last().json(), Json::object());
    // The figures on screen stay as they were.
    EXPECT_EQ(gw.count("GET", "/api/v1/accounting/treasury/liquidity"), loads);
    child<QPushButton>(page, "liquiditySnapshots")->click();
    ASSERT_TRUE(waitUntil([&] { return currentLocation() == "/accounting/treasury/liquidity/snapshots"; }));
}

TEST_F(TreasuryPagesTest, TemplatesListOnlyABareArrayAndDisableTheActiveOnes)
{
    const Json templates = Json::array({Json{{"id", "t/1"}, {"name", "Rent"}, {"direction", "outflow"}, {"day_of_month", 1}, {"currency", "KES"},
                                             {"amount", 45000}, {"description", "Shop"}, {"is_active", true}},
                                        Json{{"id", "t2"}, {"name", "Retainer"}, {"direction", "inflow"}, {"day_of_month", 15}, {"currency", "KES"},
                                             {"amount", 60000}, {"is_active", "true"}},
                                        "skip me"});
    gw.on("GET", kTemplatesPath, FakeReply::json(200, {{"data", templates}}));
    auto *wrapped = show<RecurringForecastTemplatesPage>();
    ASSERT_TRUE(waitUntil([&] { return !wrapped->isLoading(); }));
    EXPECT_EQ(labelText(wrapped, "treasuryPageMessage"), "No recurring templates");
    delete wrapped;

    gw.on("GET", kTemplatesPath, FakeReply::json(200, templates));
    auto *page = show<RecurringForecastTemplatesPage>();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(gw.requests("GET", kTemplatesPath).last().target, QByteArray("/api/v1/accounting/treasury/cash-forecast/recurring-templates?include_inactive=true"));
    EXPECT_EQ(texts(page, "recurringTemplateName"), QStringList({"Rent", "Retainer"}));
    EXPECT_EQ(texts(page, "recurringTemplateDetail"), QStringList({"Day 1 · KES 45000 · Shop", "Day 15 · KES 60000 · "}));
    // Only the boolean true is active: the text "true" shows the chip.
    EXPECT_EQ(page->findChildren<QToolButton *>(QStringLiteral("recurringTemplateDisable")).size(), 1);
    EXPECT_EQ(texts(page, "recurringTemplateDisabled"), QStringList({"Disabled"}));

    const QString del = QStringLiteral("/api/v1/accounting/treasury/cash-forecast/recurring-templates/t%2F1");
    gw.on("DELETE", del, FakeReply::json(500, Json::object()));
    page->findChild<QToolButton *>(QStringLiteral("recurringTemplateDisable"))->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Failed"; }));
    gw.on("DELETE", del, FakeReply::json(200, Json::object()));
    page->findChild<QToolButton *>(QStringLiteral("recurringTemplateDisable"))->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Template disabled"; }));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && gw.count("GET", kTemplatesPath) == 3; }));
    EXPECT_EQ(gw.count("DELETE", del), 2);
}

TEST_F(TreasuryPagesTest, ANewTemplateIsCheckedWhenCreatedAndKeepsWhatWasTypedWhenRefused)
{
    const struct {
        const char *name;
        const char *day;
        const char *amount;
        const char *currency;
        QStringList errors;
        Json sent;
    } cases[] = {
        {"  Rent ", "31", "1,200", "kes", {}, Json{{"name", "Rent"}, {"direction", "outflow"}, {"day_of_month", 31}, {"amount", 1200}, {"currency", "KES"}, {"description", "x"}}},
        {"Rent", "1", "0.5", "", {}, Json{{"name", "Rent"}, {"direction", "outflow"}, {"day_of_month", 1}, {"amount", 0.5}, {"currency", ""}, {"description", "x"}}},
        {"   ", "1", "10", "KES", {"templateNameError"}, nullptr},
        {"Rent", "0", "10", "KES", {"templateDayError"}, nullptr},
        {"Rent", "32", "10", "KES", {"templateDayError"}, nullptr},
        {"Rent", "1.5", "10", "KES", {"templateDayError"}, nullptr},
        {"Rent", "", "10", "KES", {"templateDayError"}, nullptr},
        {"Rent", "5", "0", "KES", {"templateAmountError"}, nullptr},
        {"Rent", "5", "-3", "KES", {"templateAmountError"}, nullptr},
        {"Rent", "5", "", "KES", {"templateAmountError"}, nullptr},
        {"", "40", "", "KES", {"templateNameError", "templateDayError", "templateAmountError"}, nullptr},
    };
    const QString post = QStringLiteral("/api/v1/accounting/treasury/cash-forecast/recurring-templates");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.day + "|" + c.amount);
        auto *page = show<RecurringForecastTemplateAddPage>();
        child<QLineEdit>(page, "templateName")->setText(QString::fromUtf8(c.name));
        child<QLineEdit>(page, "templateDay")->setText(QString::fromUtf8(c.day));
        child<QLineEdit>(page, "templateAmount")->setText(QString::fromUtf8(c.amount));
        child<QLineEdit>(page, "templateCurrency")->setText(QString::fromUtf8(c.currency));
        child<QLineEdit>(page, "templateDescription")->setText(QStringLiteral(" x "));
        const int before = gw.count("POST", post);
        gw.on("POST", post, FakeReply::json(422, {{"message", "no"}}));
        child<QPushButton>(page, "templateCreate")->click();
        QStringList shown;
        for (const char *name : {"templateNameError", "templateDayError", "templateAmountError"})
            if (child<QLabel>(page, name)->isVisibleTo(page))
                shown << QLatin1String(name);
        EXPECT_EQ(shown, c.errors);
        if (!c.errors.isEmpty()) {
            pumpEvents(20);
            EXPECT_EQ(gw.count("POST", post), before);
        } else {
            ASSERT_TRUE(waitUntil([&] { return snackText() == "Failed to create template" && !page->isSaving(); }));
            EXPECT_EQ(gw.requests("POST", post).last().json(), c.sent);
            EXPECT_EQ(child<QLineEdit>(page, "templateName")->text(), QString::fromUtf8(c.name));
        }
        delete page;
    }
}

TEST_F(TreasuryPagesTest, OpenPagesRelabelThemselvesWhenTheLanguageChanges)
{
    LocaleController locale;
    AppServices::put(&locale);
    gw.on("GET", "/api/v1/accounting/treasury/liquidity", FakeReply::json(200, {{"data", {{"total_cash", 5}}}}));
    gw.on("GET", kTemplatesPath, FakeReply::json(200, Json::array()));
    gw.on("GET", "/api/v1/accounting/treasury/ic-netting-runs/n1", FakeReply::json(200, {{"data", {{"id", "n1"}, {"run_date", "2026-12-31"}, {"status", "draft"}}}}));
    auto *position = show<LiquidityPositionPage>();
    auto *templates = show<RecurringForecastTemplatesPage>();
    auto *run = show<TreasuryRecordPage>(QStringLiteral("n1"), ICNettingRunDetailPage::spec());
    ASSERT_TRUE(waitUntil([&] { return !position->isLoading() && !templates->isLoading() && run->record().has_value(); }));
    const struct {
        const char *tag;
        const char *snapshot;
        const char *empty;
        const char *title;
        const char *execute;
    } cases[] = {
        {"fr", "Prendre un instantané", "Aucun modèle récurrent", "Cycle de compensation interentreprises · 2026-12-31", "Exécuter"},
        {"sw", "Piga picha ya hali", "Hakuna violezo vinavyojirudia", "Awamu ya kufidia madeni kati ya kampuni · 2026-12-31", "Tekeleza"},
        {"en", "Take Snapshot", "No recurring templates", "IC Netting Run · 2026-12-31", "Execute"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        runTask(locale.setLocale(QString::fromLatin1(c.tag)));
        ASSERT_TRUE(waitUntil([&] { return child<QPushButton>(position, "liquidityTakeSnapshot")->text() == QString::fromUtf8(c.snapshot); }));
        EXPECT_EQ(labelText(templates, "treasuryPageMessage"), QString::fromUtf8(c.empty));
        EXPECT_EQ(run->scaffold()->header()->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(run->scaffold()->header()->findChild<QPushButton *>(QStringLiteral("nettingExecute"))->text(), QString::fromUtf8(c.execute));
    }
    // Still the figures the server sent.
    EXPECT_EQ(labelText(position, "kpiTotalCashValue"), "5");
}

} // namespace
} // namespace vando::accounting::reporttest
