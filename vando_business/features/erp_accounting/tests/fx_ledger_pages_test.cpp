#include "vando_business/features/erp_accounting/tests/fx_test_support.h"

namespace vando::accounting::fxtest {
namespace {

const char *const kSettingsPath = "/accounting/fx/settings";

// ---- functional currency ----

class FxSettingsPageTest : public FxTest {
protected:
    FxSettingsPage *open(const FakeReply &reply)
    {
        gw.on("GET", QStringLiteral("/api/v1") + kSettingsPath, reply);
        auto *page = show<FxSettingsPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static FakeReply settings(const Json &code) { return FakeReply::json(200, {{"data", {{"functional_currency", code}}}}); }
    QPushButton *save(QWidget *page) { return child<QPushButton>(page, "fxSettingsSave"); }
};

TEST_F(FxSettingsPageTest, SavingANewCurrencyRefreshesTheTenantsCachedOne)
{
    gw.on("GET", QStringLiteral("/api/v1") + kSettingsPath, settings("KES"));
    ASSERT_EQ(invtest::runTask(TenantCurrency::load()), "KES");
    FxSettingsPage *page = open(settings("KES"));
    EXPECT_EQ(child<QLabel>(page, "fxSettingsCurrent")->text(), "Current: KES");
    EXPECT_FALSE(save(page)->isEnabled());
    pick(page, "fxSettingsPicker", "KES");
    EXPECT_FALSE(save(page)->isEnabled());
    pick(page, "fxSettingsPicker", "USD");
    ASSERT_TRUE(waitUntil([&] { return save(page)->isEnabled(); }));

    gw.on("PUT", QStringLiteral("/api/v1") + kSettingsPath, FakeReply::json(200, Json::object()));
    gw.on("GET", QStringLiteral("/api/v1") + kSettingsPath, settings("USD"));
    save(page)->click();
    ASSERT_TRUE(waitUntil([&] { return page->currentCode() == QString("USD") && !page->isSaving(); }));
    EXPECT_EQ(lastBody("PUT", kSettingsPath), Json({{"functional_currency", "USD"}}));
    EXPECT_EQ(child<QLabel>(page, "fxSettingsCurrent")->text(), "Current: USD");
    EXPECT_EQ(snackText(), "Functional currency updated. New bookings will use it going forward.");
    EXPECT_FALSE(save(page)->isEnabled());
    // Other pages no longer write amounts in the old currency.
    EXPECT_TRUE(waitUntil([] { return TenantCurrency::cachedCode() == "USD"; }));
}

TEST_F(FxSettingsPageTest, AFailedLoadNeverSavesUntilRetryLoads)
{
    FxSettingsPage *page = open(FakeReply::json(500, {{"message", kHostileText.toStdString()}}));
    EXPECT_EQ(page->errorText(), kHostileText);
    EXPECT_TRUE(shown<QPushButton>(page, "fxSettingsRetry"));
    EXPECT_FALSE(child<QPushButton>(page, "fxSettingsSave")->isVisibleTo(page));
    EXPECT_TRUE(labelsRenderingMarkup(page).isEmpty());
    page->choose("USD");
    page->_save();
    pumpEvents(20);
    EXPECT_EQ(requests("PUT", kSettingsPath), 0);

    gw.on("GET", QStringLiteral("/api/v1") + kSettingsPath, FakeReply::dropped());
    child<QPushButton>(page, "fxSettingsRetry")->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(page->errorText(), ConnectionFailure::sentence());

    gw.on("GET", QStringLiteral("/api/v1") + kSettingsPath, settings(nullptr));
    child<QPushButton>(page, "fxSettingsRetry")->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_FALSE(page->errorText());
    EXPECT_EQ(child<QLabel>(page, "fxSettingsCurrent")->text(), "Current: —");
    EXPECT_FALSE(save(page)->isEnabled());
}

TEST_F(FxSettingsPageTest, ARefusedSaveKeepsTheChoiceForAnotherTry)
{
    FxSettingsPage *page = open(settings("ZMW"));
    // A current code outside the sixteen is still offered, right after them.
    const QStringList codes = child<CurrencyPickerField>(page, "fxSettingsPicker")->config().codesListedFirst;
    ASSERT_EQ(codes.size(), 17);
    EXPECT_EQ(codes.last(), "ZMW");
    pick(page, "fxSettingsPicker", "KES");
    gw.on("PUT", QStringLiteral("/api/v1") + kSettingsPath, FakeReply::json(409, {{"message", "Open periods"}}));
    ASSERT_TRUE(waitUntil([&] { return save(page)->isEnabled(); }));
    save(page)->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Save failed: Open periods"; }));
    EXPECT_EQ(snackColor(), QColor(0xFFD32F2F));
    EXPECT_EQ(page->currentCode(), QString("ZMW"));
    EXPECT_TRUE(waitUntil([&] { return save(page)->isEnabled(); }));
    EXPECT_EQ(TenantCurrency::cachedCode(), "");
}

// ---- revaluation ----

class FxRevaluationPageTest : public FxTest {};

TEST_F(FxRevaluationPageTest, ARunShowsEachOpenBalanceAndWhatItPosted)
{
    auto *page = show<FxRevaluationPage>();
    EXPECT_EQ(child<QLineEdit>(page, "fxRevalAsOf")->text(), _todayISO());
    const Json lines = Json::array({
        Json{{"side", "AR"}, {"currency", "USD"}, {"open_amount", 1000}, {"avg_booked_rate", "120"}, {"current_rate", 129.35},
             {"delta_functional", "12.5"}, {"journal_entry_id", "je-0123456789"}},
        Json{{"side", "AP"}, {"currency", "EUR"}, {"open_amount", "x"}, {"delta_functional", -3}, {"journal_entry_id", ""}},
        Json{{"side", "ar"}, {"delta_functional", 0}, {"skipped_reason", "No rate"}},
        "skipped",
    });
    gw.on("POST", "/api/v1/accounting/fx/revalue-unrealized",
          FakeReply::json(200, {{"data", {{"tenant_id", "acme"}, {"functional_currency", "KES"}, {"as_of", "2024-05-31T00:00:00Z"}, {"lines", lines}}}}));
    child<QLineEdit>(page, "fxRevalAsOf")->setText(" 2024-05-31 ");
    child<QPushButton>(page, "fxRevalRun")->click();
    ASSERT_TRUE(waitUntil([&] { return page->result().has_value() && !page->isRunning(); }));
    EXPECT_EQ(lastBody("POST", "/accounting/fx/revalue-unrealized"), Json({{"as_of", "2024-05-31"}}));
    EXPECT_EQ(child<QLabel>(page, "fxRevalSummary")->text(), "Tenant: acme · Functional: KES · As of: 2024-05-31");
    auto *table = child<QTableWidget>(page, "fxRevalLines");
    ASSERT_EQ(table->rowCount(), 3);
    const QStringList expected[] = {
        {"AR", "USD", "1000.00", "120.000000", "129.350000", "12.50", "je-01234"},
        {"AP", "EUR", "0.00", "0.000000", "0.000000", "-3.00", "—"},
        {"ar", "", "0.00", "0.000000", "0.000000", "0.00", "No rate"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(cell(table, r, c), expected[r].at(c)) << r << "/" << c;
    const struct {
        double value;
        QRgb tone;
    } deltas[] = {{12.5, 0xFF388E3C}, {-3, 0xFFD32F2F}, {0, QColor(0, 0, 0, 222).rgba()}};
    for (const auto &d : deltas)
        EXPECT_EQ(DeltaCell::toneFor(d.value).rgba(), d.tone) << d.value;
    EXPECT_EQ(SideChip::toneFor("AR"), QColor(0xFF2196F3));
    for (const char *side : {"AP", "ar", ""})
        EXPECT_EQ(SideChip::toneFor(side), QColor(0xFF9C27B0)) << side;

    gw.on("POST", "/api/v1/accounting/fx/revalue-unrealized", FakeReply::json(200, {{"data", {{"lines", Json::array({"x"})}}}}));
    child<QPushButton>(page, "fxRevalRun")->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isRunning() && shown<QLabel>(page, "fxRevalNoLines"); }));
    EXPECT_EQ(shown<QLabel>(page, "fxRevalNoLines")->text(), "No open foreign-currency balances — nothing to revalue.");
}

TEST_F(FxRevaluationPageTest, AReversalNeedsItsDateAndListsTheEntriesItReversed)
{
    auto *page = show<FxRevaluationPage>();
    child<QPushButton>(page, "fxRevalReverse")->click();
    pumpEvents(20);
    EXPECT_EQ(snackText(), "prev_as_of is required");
    EXPECT_EQ(requests("POST", "/accounting/fx/reverse-unrealized"), 0);

    gw.on("POST", "/api/v1/accounting/fx/reverse-unrealized", FakeReply::json(200, {{"data", {{"reversed_journal_entry_ids", {"je-1", 7}}}}}));
    child<QLineEdit>(page, "fxRevalPrevAsOf")->setText("2024-04-30");
    child<QPushButton>(page, "fxRevalReverse")->click();
    ASSERT_TRUE(waitUntil([&] { return page->reversedIds().size() == 2 && !page->isReversing(); }));
    EXPECT_EQ(lastBody("POST", "/accounting/fx/reverse-unrealized"), Json({{"prev_as_of", "2024-04-30"}}));
    EXPECT_EQ(page->reversedIds(), QStringList({"je-1", "7"}));
    EXPECT_EQ(shown<QLabel>(page, "fxReversedTitle")->text(), "Reversed 2 JE(s):");
    EXPECT_EQ(snackText(), "Reversed 2 journal entries.");

    gw.on("POST", "/api/v1/accounting/fx/reverse-unrealized", FakeReply::json(422, {{"message", "No revaluation on that date"}}));
    child<QLineEdit>(page, "fxRevalReversalDate")->setText("2024-05-02");
    child<QPushButton>(page, "fxRevalReverse")->click();
    ASSERT_TRUE(waitUntil([&] { return page->errorText().has_value() && !page->isReversing(); }));
    EXPECT_EQ(lastBody("POST", "/accounting/fx/reverse-unrealized"), Json({{"prev_as_of", "2024-04-30"}, {"reversal_date", "2024-05-02"}}));
    EXPECT_EQ(shown<QLabel>(page, "fxRevalError")->text(), "No revaluation on that date");
    EXPECT_EQ(page->reversedIds().size(), 2);

    gw.on("POST", "/api/v1/accounting/fx/revalue-unrealized", FakeReply::dropped());
    child<QPushButton>(page, "fxRevalRun")->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isRunning() && page->errorText() == ConnectionFailure::sentence(); }));
    EXPECT_TRUE(child<QPushButton>(page, "fxRevalRun")->isEnabled());
}

// ---- restatement ----

class FxRestatementPageTest : public FxTest {
protected:
    static Json previewAnswer(Json accounts)
    {
        return {{"data",
                 {{"old_functional", "KES"}, {"new_functional", "USD"}, {"spot_rate", 0.0077}, {"effective_date", "2024-06-01"}, {"accounts", accounts},
                  {"total_old_ccy", 1000}, {"total_new_ccy", "7.7"}, {"cta_adjustment", -0.004}}}};
    }
    // The preview card is built anew on each redraw; its widgets show once the event loop turns.
    static QPushButton *commitButton(QWidget *page)
    {
        waitUntil([&] { return shown<QPushButton>(page, "fxRestateCommit") != nullptr; }, 2000);
        return shown<QPushButton>(page, "fxRestateCommit");
    }
    void preview(FxRestatementPage *page, int expectedRequests)
    {
        page->_runPreview();
        ASSERT_TRUE(waitUntil([&] { return requests("POST", "/accounting/fx/restate/preview") == expectedRequests && !page->isPreviewing(); }));
        pumpEvents(5);
    }
};

TEST_F(FxRestatementPageTest, APreviewNeedsANewCurrencyAndACommitNeedsTheParametersItPreviewed)
{
    auto *page = show<FxRestatementPage>();
    page->_runPreview();
    pumpEvents(20);
    EXPECT_EQ(snackText(), "Pick the new functional currency first.");
    EXPECT_EQ(requests("POST", "/accounting/fx/restate/preview"), 0);

    gw.on("POST", "/api/v1/accounting/fx/restate/preview", FakeReply::json(200, previewAnswer(Json::array())));
    pick(page, "fxRestateNew", "usd");
    auto *date = child<QLineEdit>(page, "fxRestateDate");
    date->setText("2024-06-01");
    preview(page, 1);
    EXPECT_EQ(lastBody("POST", "/accounting/fx/restate/preview"), Json({{"new_functional", "USD"}, {"as_of", "2024-06-01"}}));
    EXPECT_EQ(shown<QLabel>(page, "fxPreviewNoBalances")->text(), "No non-zero balances found — nothing to restate.");
    EXPECT_EQ(shown<QLabel>(page, "fxPreviewLine")->text(), "KES → USD @ 0.007700 (—)");
    ASSERT_TRUE(commitButton(page));
    EXPECT_TRUE(commitButton(page)->isEnabled());
    EXPECT_FALSE(shown(page, "fxRestateChanged"));

    // A change undone still wants a new preview.
    QTest::keyClick(date, Qt::Key_Backspace);
    QTest::keyClicks(date, "1");
    ASSERT_TRUE(waitUntil([&] { return shown(page, "fxRestateChanged") != nullptr; }));
    EXPECT_EQ(date->text(), "2024-06-01");
    EXPECT_FALSE(commitButton(page)->isEnabled());
    preview(page, 2);
    EXPECT_TRUE(commitButton(page)->isEnabled());

    // Clearing the old currency does the same; a chosen one is sent upper-cased.
    pick(page, "fxRestateOld", "kes");
    ASSERT_TRUE(waitUntil([&] { return shown(page, "fxRestateChanged") != nullptr; }));
    EXPECT_FALSE(commitButton(page)->isEnabled());
    preview(page, 3);
    EXPECT_EQ(lastBody("POST", "/accounting/fx/restate/preview"), Json({{"new_functional", "USD"}, {"as_of", "2024-06-01"}, {"old_functional", "KES"}}));
    child<QToolButton>(page, "fxRestateClearOld")->click();
    ASSERT_TRUE(waitUntil([&] { return shown(page, "fxRestateChanged") != nullptr; }));
    EXPECT_EQ(page->oldFunctional(), "");

    gw.on("POST", "/api/v1/accounting/fx/restate/preview", FakeReply::json(422, {{"message", "No KES/USD rate"}}));
    preview(page, 4);
    EXPECT_EQ(shown<QLabel>(page, "fxRestateError")->text(), "Preview failed: No KES/USD rate");
    EXPECT_FALSE(page->preview());
    EXPECT_FALSE(commitButton(page));
}

TEST_F(FxRestatementPageTest, ACommitAfterConfirmationFlipsTheTenantsCurrencyEverywhere)
{
    gw.on("GET", QStringLiteral("/api/v1") + kSettingsPath, FakeReply::json(200, {{"data", {{"functional_currency", "KES"}}}}));
    ASSERT_EQ(invtest::runTask(TenantCurrency::load()), "KES");
    auto *page = show<FxRestatementPage>();
    const Json accounts = Json::array({Json{{"account_code", "1000"}, {"account_name", kHostileText.toStdString()}, {"account_type", "asset"},
                                            {"balance_old_ccy", 1000}, {"balance_new_ccy", "7.7"}}});
    gw.on("POST", "/api/v1/accounting/fx/restate/preview", FakeReply::json(200, previewAnswer(accounts)));
    pick(page, "fxRestateNew", "USD");
    preview(page, 1);
    auto *table = child<QTableWidget>(page, "fxPreviewAccounts");
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), "Balance (KES)");
    EXPECT_EQ(cell(table, 0, 4), "7.70");
    EXPECT_TRUE(labelsRenderingMarkup(page).isEmpty());

    // Cancelling the confirmation sends nothing.
    commitButton(page)->click();
    ASSERT_TRUE(press(FxRestatementPage::kConfirmDialogName, "fxConfirmCancel"));
    pumpEvents(20);
    EXPECT_EQ(requests("POST", "/accounting/fx/restate/commit"), 0);

    // A refused commit keeps the preview and Commit.
    gw.on("POST", "/api/v1/accounting/fx/restate/commit", FakeReply::json(409, {{"message", "Period locked"}}));
    commitButton(page)->click();
    ASSERT_TRUE(press(FxRestatementPage::kConfirmDialogName, "fxConfirmCommit"));
    ASSERT_TRUE(waitUntil([&] { return page->errorText() == QString("Commit failed: Period locked") && !page->isCommitting(); }));
    EXPECT_TRUE(commitButton(page)->isEnabled());
    EXPECT_EQ(TenantCurrency::cachedCode(), "KES");

    gw.on("POST", "/api/v1/accounting/fx/restate/commit",
          FakeReply::json(200, {{"data", {{"tenant_id", "acme"}, {"new_functional", "USD"}, {"old_functional", "KES"}, {"spot_rate", 0.0077}}}}));
    gw.on("GET", QStringLiteral("/api/v1") + kSettingsPath, FakeReply::json(200, {{"data", {{"functional_currency", "USD"}}}}));
    commitButton(page)->click();
    ASSERT_TRUE(press(FxRestatementPage::kConfirmDialogName, "fxConfirmCommit"));
    ASSERT_TRUE(waitUntil([&] { return page->commitResult().has_value() && !page->isCommitting(); }));
    EXPECT_EQ(lastBody("POST", "/accounting/fx/restate/commit"), Json({{"new_functional", "USD"}, {"as_of", _todayISO().toStdString()}}));
    EXPECT_EQ(snackText(), "Functional currency restated to USD. New bookings will use it going forward.");
    // The card's widgets are shown once the event loop turns.
    EXPECT_TRUE(waitUntil([&] { return shown<QLabel>(page, "fxCommittedTitle") != nullptr; }));
    EXPECT_FALSE(commitButton(page)->isEnabled());
    EXPECT_TRUE(waitUntil([] { return TenantCurrency::cachedCode() == "USD"; }));

    // A new preview drops the committed card.
    preview(page, 2);
    EXPECT_FALSE(page->commitResult());
    EXPECT_FALSE(shown(page, "fxCommittedTitle"));
}

} // namespace
} // namespace vando::accounting::fxtest
