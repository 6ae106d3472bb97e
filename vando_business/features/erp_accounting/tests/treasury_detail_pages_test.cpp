#include "accounting_statements_fixture.h"

#include "vando_business/features/erp_accounting/treasury_detail_pages.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_ui/src/kit/page_header.h"
#include "test_support/src/hostile_text.h"
#include "vando_core/src/errors/connection_failure.h"

#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

namespace vando::accounting::reporttest {
namespace {

constexpr const char *kForecastPath = "/api/v1/accounting/treasury/cash-forecast/cf%2F1";
constexpr const char *kRunPath = "/api/v1/accounting/treasury/ic-netting-runs/run%2F1";
constexpr const char *kTransferPath = "/api/v1/accounting/treasury/bank-transfers/bt%2F1";

Json forecast(Json overrides = Json::object())
{
    Json f{{"id", "cf/1"},
           {"as_of_date", "2026-12-01"},
           {"currency", "KES"},
           {"horizon_days", 90},
           {"opening_cash", 530000.5},
           {"total_inflow", 60000},
           {"total_outflow", 45000},
           {"closing_cash", 545000.5},
           {"status", "draft"},
           {"lines", Json::array({Json{{"direction", "inflow"}, {"description", "Retainer"}, {"counterparty", "Coastline"}, {"bucket_date", "2026-12-15"},
                                       {"source_type", "recurring_template"}, {"amount", 60000}, {"currency", "KES"}},
                                  "not a line",
                                  Json{{"direction", "refund"}, {"description", "Rent"}, {"amount", 45000}, {"currency", "KES"}}})}};
    f.update(overrides);
    return f;
}

class TreasuryDetailTest : public AccountingReportTest {
protected:
    TreasuryRecordPage *open(const QString &id, TreasuryRecordSpec spec)
    {
        page = show<TreasuryRecordPage>(id, std::move(spec));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    QStringList actionNames() const
    {
        QStringList out;
        if (!page->record())
            return out;
        for (QPushButton *b : page->scaffold()->header()->findChildren<QPushButton *>())
            out << b->objectName();
        return out;
    }
    QPushButton *action(const char *name) const { return page->scaffold()->header()->findChild<QPushButton *>(QLatin1String(name)); }
    QStringList texts(const char *name) const
    {
        QStringList out;
        for (QLabel *l : page->scaffold()->findChildren<QLabel *>(QLatin1String(name)))
            out << l->text();
        return out;
    }
    QString value(const char *label) const { return page->scaffold()->valueOf(QString::fromUtf8(label)).value_or(QStringLiteral("<none>")); }

    TreasuryRecordPage *page = nullptr;
};

TEST_F(TreasuryDetailTest, AForecastShowsItsValuesAsSentAndItsLinesByDirection)
{
    gw.on("GET", kForecastPath, FakeReply::json(200, {{"data", forecast({{"counterparty_note", test::kHostileText.toStdString()}})}}));
    open(QStringLiteral("cf/1"), CashForecastDetailPage::spec());
    ASSERT_TRUE(page->record());
    EXPECT_EQ(page->scaffold()->header()->title(), "Cash Forecast · 2026-12-01");
    EXPECT_EQ(value("Opening cash"), "530000.5");
    EXPECT_EQ(value("Horizon (days)"), "90");
    EXPECT_EQ(value("Status"), "draft");
    // The entry that is not an object is skipped; a direction other than "inflow" is an outflow.
    EXPECT_EQ(texts("treasuryListTitle"), QStringList({"Retainer", "Rent"}));
    EXPECT_EQ(texts("treasuryListSubtitle"), QStringList({"Coastline · 2026-12-15 · recurring_template", " ·  · "}));
    EXPECT_EQ(texts("treasuryListTrailing"), QStringList({"60000 KES", "45000 KES"}));
    QStringList icons;
    for (QLabel *icon : page->scaffold()->findChildren<QLabel *>(QStringLiteral("treasuryListIcon")))
        icons << icon->property("iconName").toString();
    EXPECT_EQ(icons, QStringList({"arrow_downward", "arrow_upward"}));
    EXPECT_EQ(actionNames(), QStringList({"forecastAddLine", "forecastLock"}));
    EXPECT_EQ(action("forecastLock")->text(), "Lock");
    // The custom fields come last, after the sections.
    auto *column = page->scaffold()->findChild<QWidget *>(QStringLiteral("treasuryDetailColumn"));
    const int sections = column->layout()->indexOf(page->scaffold()->findChild<QWidget *>(QStringLiteral("treasuryDetailSections")));
    EXPECT_LT(sections, column->layout()->indexOf(page->scaffold()->customFields()));
    EXPECT_TRUE(test::labelsRenderingMarkup(page).isEmpty());
}

TEST_F(TreasuryDetailTest, LockAndUnlockRunOneAtATimeAndReloadOnSuccess)
{
    const struct {
        const char *status;
        const char *label;
        const char *path;
        int answer;
        const char *snack;
        int loads;
    } cases[] = {
        {"draft", "Lock", "/api/v1/accounting/treasury/cash-forecast/cf%2F1/lock", 200, "Locked", 2},
        {"locked", "Unlock", "/api/v1/accounting/treasury/cash-forecast/cf%2F1/unlock", 200, "Unlocked", 2},
        {"", "Lock", "/api/v1/accounting/treasury/cash-forecast/cf%2F1/lock", 409, "Action failed", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        gw.reset();
        gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("GET", kForecastPath, FakeReply::json(200, {{"data", forecast({{"status", c.status}})}}));
        gw.on("POST", c.path, FakeReply::json(c.answer, Json::object()).after(200));
        open(QStringLiteral("cf/1"), CashForecastDetailPage::spec());
        ASSERT_EQ(action("forecastLock")->text(), c.label);
        action("forecastLock")->click();
        ASSERT_TRUE(page->isActing());
        // A second press while the first runs sends nothing.
        page->act(page->recordPath(QStringLiteral("/lock")), Json::object(), Tr3{"x", "x", "x"}, Tr3{"y", "y", "y"});
        ASSERT_TRUE(waitUntil([&] { return snackText() == QString::fromLatin1(c.snack); })) << snackText().toStdString();
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && !page->isActing(); }));
        EXPECT_EQ(gw.count("POST", "/api/v1/accounting/treasury/cash-forecast/cf%2F1/lock") + gw.count("POST", "/api/v1/accounting/treasury/cash-forecast/cf%2F1/unlock"), 1);
        EXPECT_EQ(gw.requests("POST", c.path).last().json(), Json::object());
        EXPECT_EQ(gw.count("GET", kForecastPath), c.loads);
        delete page;
    }
}

TEST_F(TreasuryDetailTest, AManualLineNeedsADateAndAnAmountAboveZeroBeforeAddCloses)
{
    const struct {
        const char *date;
        const char *amount;
        bool accepted;
        Json sent;
    } cases[] = {
        {" 2027-01-05 ", "1,200", true, 1200},
        {"2027-01-05", " 1 250.50 ", true, 1250.5},
        {"05/01/2027", "100", false, nullptr},
        {"2027-02-30", "100", false, nullptr},
        {"", "100", false, nullptr},
        {"2027-01-05", "0", false, nullptr},
        {"2027-01-05", "-5", false, nullptr},
        {"2027-01-05", "", false, nullptr},
        {"2027-01-05", "12,50", false, nullptr},
        {"2027-01-05", "12.345", false, nullptr},
    };
    const QString linesPath = QStringLiteral("/api/v1/accounting/treasury/cash-forecast/lines");
    gw.on("GET", kForecastPath, FakeReply::json(200, {{"data", forecast({{"status", "locked"}})}}));
    gw.on("POST", linesPath, FakeReply::json(201, Json::object()));
    open(QStringLiteral("cf/1"), CashForecastDetailPage::spec());
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " / " + c.amount);
        const int posted = gw.count("POST", linesPath);
        const int loads = gw.count("GET", kForecastPath);
        action("forecastAddLine")->click();
        QDialog *dialog = openDialog(QLatin1String(ManualForecastLineDialog::kName));
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit *>(QStringLiteral("lineBucketDate"))->setText(QString::fromUtf8(c.date));
        dialog->findChild<QLineEdit *>(QStringLiteral("lineAmount"))->setText(QString::fromUtf8(c.amount));
        dialog->findChild<QLineEdit *>(QStringLiteral("lineCounterparty"))->setText(QStringLiteral(" Baraka "));
        dialog->findChild<QComboBox *>(QStringLiteral("lineDirection"))->setCurrentIndex(0);
        dialog->findChild<QPushButton *>(QStringLiteral("lineAdd"))->click();
        if (!c.accepted) {
            pumpEvents(20);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("lineBucketDateError"))->isVisibleTo(dialog)
                        || dialog->findChild<QLabel *>(QStringLiteral("lineAmountError"))->isVisibleTo(dialog));
            // What was typed stays.
            EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("lineAmount"))->text(), QString::fromUtf8(c.amount));
            dialog->findChild<QPushButton *>(QStringLiteral("lineCancel"))->click();
            pumpEvents(20);
            EXPECT_EQ(gw.count("POST", linesPath), posted);
            continue;
        }
        // A locked forecast still sends the line; the server judges it.
        ASSERT_TRUE(waitUntil([&] { return gw.count("POST", linesPath) == posted + 1; }));
        const Json body = gw.requests("POST", linesPath).last().json();
        EXPECT_EQ(body, (Json{{"snapshot_id", "cf/1"}, {"bucket_date", "2027-01-05"}, {"direction", "inflow"}, {"counterparty", "Baraka"},
                              {"amount", c.sent}, {"description", ""}}));
        ASSERT_TRUE(waitUntil([&] { return snackText() == "Line added" && gw.count("GET", kForecastPath) == loads + 1 && !page->isLoading(); }));
    }
}

TEST_F(TreasuryDetailTest, NettingActionsFollowTheStatus)
{
    const struct {
        const char *status;
        QStringList actions;
    } cases[] = {
        {"draft", {"nettingExecute", "nettingCancel"}},
        {"pending", {"nettingExecute", "nettingCancel"}},
        {"", {"nettingCancel"}},
        {"approved", {"nettingCancel"}},
        {"executed", {}},
        {"cancelled", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        gw.on("GET", kRunPath, FakeReply::json(200, {{"data", {{"id", "run/1"}, {"run_date", "2026-12-31"}, {"status", c.status}, {"period_start", "2026-12-01"}}}}));
        open(QStringLiteral("run/1"), ICNettingRunDetailPage::spec());
        EXPECT_EQ(actionNames(), c.actions);
        EXPECT_EQ(value("Period"), "2026-12-01 → ");
        EXPECT_TRUE(page->scaffold()->findChildren<QWidget *>(QStringLiteral("treasuryListRow")).isEmpty());
        delete page;
    }
}

TEST_F(TreasuryDetailTest, ExecuteRunsOnceAtATimeAndARetryRepeatsItsKey)
{
    const QString execute = QStringLiteral("/api/v1/accounting/treasury/ic-netting-runs/run%2F1/execute");
    gw.on("GET", kRunPath,
          FakeReply::json(200, {{"data", {{"id", "run/1"}, {"run_date", "2026-12-31"}, {"status", "draft"},
                                          {"lines", Json::array({Json{{"counterparty_name", "Acme UG"}, {"gross_receivable", 80000}, {"gross_payable", 35000},
                                                                      {"settle_direction", "receive"}, {"net_amount", 45000}}})}}}}));
    gw.on("POST", execute, FakeReply::json(500, {{"message", "boom"}}).after(200));
    open(QStringLiteral("run/1"), ICNettingRunDetailPage::spec());
    EXPECT_EQ(texts("treasuryListTitle"), QStringList({"Acme UG ()"}));
    EXPECT_EQ(texts("treasuryListSubtitle"), QStringList({"Receivable 80000 · Payable 35000"}));
    EXPECT_EQ(texts("treasuryListTrailing"), QStringList({"receive 45000"}));
    EXPECT_EQ(page->scaffold()->header()->title(), "IC Netting Run · 2026-12-31");

    action("nettingExecute")->click();
    EXPECT_FALSE(action("nettingExecute")->isEnabled());
    EXPECT_FALSE(action("nettingCancel")->isEnabled());
    action("nettingCancel")->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Execute failed"; }));
    ASSERT_TRUE(waitUntil([&] { return !page->isActing(); }));
    EXPECT_EQ(gw.count("POST", execute), 1);
    EXPECT_EQ(gw.count("POST", QStringLiteral("/api/v1/accounting/treasury/ic-netting-runs/run%2F1/cancel")), 0);
    EXPECT_TRUE(action("nettingExecute")->isEnabled());

    // The retry after a failure carries the same key; after a success the key is spent.
    gw.on("POST", execute, FakeReply::json(200, Json::object()));
    action("nettingExecute")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", execute) == 2 && snackText() == "Run executed"; }));
    const QList<test::RecordedRequest> sent = gw.requests("POST", execute);
    const Json first = sent.at(0).json();
    ASSERT_TRUE(first.contains("idempotency_key"));
    EXPECT_FALSE(first["idempotency_key"].get<std::string>().empty());
    EXPECT_EQ(sent.at(1).json(), first);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_NE(page->idempotencyKey(QStringLiteral("execute")), QString::fromStdString(first["idempotency_key"].get<std::string>()));
}

TEST_F(TreasuryDetailTest, AVoidIsOfferedOnlyWhenPostedAndAskedFirst)
{
    const Json transfer{{"id", "bt/1"}, {"reference", "TRF-1"}, {"amount", 1500}, {"currency", "KES"}, {"fx_rate", 0}, {"target_amount", nullptr},
                        {"status", "posted"}};
    gw.on("GET", kTransferPath, FakeReply::json(200, {{"data", transfer}}));
    open(QStringLiteral("bt/1"), BankTransferDetailPage::spec());
    EXPECT_EQ(value("Amount"), "1500 KES");
    // A rate of 0 is a rate; a null target amount is none.
    EXPECT_EQ(value("FX Rate"), "0");
    EXPECT_EQ(value("Target Amount"), "<none>");
    EXPECT_EQ(actionNames(), QStringList({"transferVoid"}));
    const QString voidPath = QStringLiteral("/api/v1/accounting/treasury/bank-transfers/bt%2F1/void");
    gw.on("POST", voidPath, FakeReply::json(200, Json::object()));

    action("transferVoid")->click();
    QDialog *dialog = openDialog(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("confirmText"))->text(),
              "Voiding reverses the journal entry and posts contra bank_transactions. The action is irreversible.");
    dialog->findChild<QPushButton *>(QStringLiteral("confirmCancel"))->click();
    pumpEvents(30);
    EXPECT_EQ(gw.count("POST", voidPath), 0);

    Json voided = transfer;
    voided["status"] = "voided";
    gw.on("GET", kTransferPath, FakeReply::json(200, {{"data", voided}}));
    action("transferVoid")->click();
    dialog = openDialog(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(dialog);
    dialog->findChild<QPushButton *>(QStringLiteral("confirmOk"))->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Transfer voided"; }));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && gw.count("GET", kTransferPath) == 2; }));
    EXPECT_EQ(actionNames(), QStringList());
    EXPECT_EQ(value("Status"), "voided");
}

TEST_F(TreasuryDetailTest, AMissingRecordSaysSoAndAnUnansweredLoadOffersRetry)
{
    const struct {
        TreasuryRecordSpec (*spec)();
        const char *path;
        const char *notFound;
    } cases[] = {
        {&CashForecastDetailPage::spec, kForecastPath, "Snapshot not found"},
        {&LiquiditySnapshotDetailPage::spec, "/api/v1/accounting/treasury/liquidity/snapshots/cf%2F1", "Snapshot not found"},
        {&BankTransferDetailPage::spec, "/api/v1/accounting/treasury/bank-transfers/cf%2F1", "Transfer not found"},
        {&ICNettingRunDetailPage::spec, "/api/v1/accounting/treasury/ic-netting-runs/cf%2F1", "Run not found"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        for (const FakeReply &reply : {FakeReply::json(404, {{"message", "nope"}}), FakeReply::json(200, {{"data", "text"}})}) {
            gw.on("GET", QString::fromLatin1(c.path), reply);
            open(QStringLiteral("cf/1"), c.spec());
            EXPECT_EQ(labelText(page, "treasuryRecordMessage"), QString::fromLatin1(c.notFound));
            EXPECT_FALSE(child<QPushButton>(page, "treasuryRecordRetry")->isVisibleTo(page));
            EXPECT_FALSE(page->scaffold()->isVisibleTo(page));
            delete page;
        }
    }
    gw.on("GET", kForecastPath, FakeReply::dropped());
    open(QStringLiteral("cf/1"), CashForecastDetailPage::spec());
    EXPECT_EQ(labelText(page, "treasuryRecordMessage"), ConnectionFailure::sentence());
    QPushButton *retry = child<QPushButton>(page, "treasuryRecordRetry");
    ASSERT_TRUE(retry->isVisibleTo(page));
    gw.on("GET", kForecastPath, FakeReply::json(200, {{"data", forecast()}}));
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return page->record().has_value(); }));
    EXPECT_TRUE(page->scaffold()->isVisibleTo(page));
}

TEST_F(TreasuryDetailTest, ASwitchOfThemeRedrawsTheRecordInTheNewColours)
{
    gw.on("GET", kForecastPath, FakeReply::json(200, {{"data", forecast()}}));
    open(QStringLiteral("cf/1"), CashForecastDetailPage::spec());
    const auto cardStyle = [&] {
        auto *card = page->scaffold()->findChild<QFrame *>(QStringLiteral("treasurySection"));
        return card ? card->styleSheet() : QString();
    };
    const QString dark = VandoTheme::dark().palette.card.name();
    ASSERT_FALSE(cardStyle().contains(dark));
    VandoTheme::apply(VandoTheme::dark());
    const bool redrawn = waitUntil([&] { return cardStyle().contains(dark); });
    VandoTheme::apply(VandoTheme::light());
    EXPECT_TRUE(redrawn);
    EXPECT_EQ(value("Opening cash"), "530000.5");
}

TEST_F(TreasuryDetailTest, ASnapshotShowsItsTotalsAndAccountsWithoutRates)
{
    gw.on("GET", "/api/v1/accounting/treasury/liquidity/snapshots/s1",
          FakeReply::json(200, {{"data", {{"id", "s1"}, {"as_of_date", "2026-12-01"}, {"reporting_currency", "KES"}, {"total_cash", 530000},
                                          {"lines", Json::array({Json{{"account_name", "Main"}, {"balance", 100}, {"currency", "USD"}, {"fx_rate", 129.5},
                                                                      {"balance_reporting", 12950}}})}}}}));
    open(QStringLiteral("s1"), LiquiditySnapshotDetailPage::spec());
    EXPECT_EQ(value("Reporting currency"), "KES");
    EXPECT_EQ(value("Pending"), "");
    EXPECT_EQ(texts("treasuryListSubtitle"), QStringList({"100 USD"}));
    EXPECT_EQ(texts("treasuryListTrailing"), QStringList({"12950"}));
    EXPECT_TRUE(actionNames().isEmpty());
    EXPECT_TRUE(page->scaffold()->findChildren<QLabel *>(QStringLiteral("treasuryListIcon")).isEmpty());
}

} // namespace
} // namespace vando::accounting::reporttest
