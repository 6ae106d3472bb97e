#include "vando_business/features/erp_accounting/tests/fx_test_support.h"

namespace vando::accounting::fxtest {
namespace {

const char *const kOverridesPath = "/accounting/fx/overrides";

class FxOverridesPageTest : public FxTest {
protected:
    void SetUp() override
    {
        FxTest::SetUp();
        gw.on("GET", "/api/v1/lookups/currencies", FakeReply::json(200, {{"data", Json::array()}}));
    }
    FxOverridesPage *open(Json list)
    {
        gw.on("GET", QStringLiteral("/api/v1") + kOverridesPath, FakeReply::json(200, {{"data", std::move(list)}}));
        auto *page = show<FxOverridesPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    FxOverrideDialog *openEdit(FxOverridesPage *page, int row)
    {
        auto *table = child<QTableWidget>(page, "fxOverridesTable");
        table->cellWidget(row, 5)->findChild<QToolButton *>("fxOverrideEdit")->click();
        return static_cast<FxOverrideDialog *>(openDialog("fxOverrideDialog"));
    }
};

TEST_F(FxOverridesPageTest, EachOverrideShowsItsMarkupPinAndDay)
{
    FxOverridesPage *page = open(Json::array({
        Json{{"base_code", "USD"}, {"quote_code", "KES"}, {"markup_bps", 25}, {"fixed_rate", nullptr}, {"updated_at", "2024-05-01T10:00:00Z"}},
        Json{{"base_code", "EUR"}, {"quote_code", "KES"}, {"fixed_rate", 1.25}, {"updated_at", "2024-05-02"}},
        Json{{"base_code", "GBP"}, {"quote_code", "KES"}, {"markup_bps", "-10"}},
    }));
    auto *table = child<QTableWidget>(page, "fxOverridesTable");
    ASSERT_EQ(table->rowCount(), 3);
    const QStringList expected[] = {
        {"USD", "KES", "25", "—", "2024-05-01"},
        {"EUR", "KES", "0", "1.250000", "2024-05-02"},
        {"GBP", "KES", "-10", "—", ""},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(cell(table, r, c), expected[r].at(c)) << r << "/" << c;
}

TEST_F(FxOverridesPageTest, ADeletedPairGoesIntoThePathAsEncodedSegmentsAfterConfirmation)
{
    FxOverridesPage *page = open(Json::array({Json{{"base_code", "US/D"}, {"quote_code", "K?S"}}}));
    auto *table = child<QTableWidget>(page, "fxOverridesTable");
    const QString path = "/api/v1/accounting/fx/overrides/US%2FD/K%3FS";
    gw.on("DELETE", path, FakeReply::json(200, Json::object()));

    // Cancel sends nothing.
    table->cellWidget(0, 5)->findChild<QToolButton *>("fxOverrideDelete")->click();
    QDialog *confirm = openDialog("fxOverrideDeleteDialog");
    ASSERT_TRUE(confirm);
    EXPECT_EQ(child<QLabel>(confirm, "fxOverrideDeleteText")->text(), "Remove the override for US/D→K?S? Falls back to the ECB market rate.");
    child<QPushButton>(confirm, "fxOverrideDeleteCancel")->click();
    pumpEvents(20);
    EXPECT_EQ(gw.count("DELETE", "/api/v1/accounting/fx/overrides/*"), 0);

    table->cellWidget(0, 5)->findChild<QToolButton *>("fxOverrideDelete")->click();
    ASSERT_TRUE(press("fxOverrideDeleteDialog", "fxOverrideDeleteConfirm"));
    ASSERT_TRUE(waitUntil([&] { return requests("GET", kOverridesPath) == 2; }));
    EXPECT_EQ(gw.count("DELETE", path), 1);

    // A refusal is reported on red and the list stays.
    gw.on("DELETE", path, FakeReply::json(409, {{"message", "In use by an open revaluation"}}));
    table = child<QTableWidget>(page, "fxOverridesTable");
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    table->cellWidget(0, 5)->findChild<QToolButton *>("fxOverrideDelete")->click();
    ASSERT_TRUE(press("fxOverrideDeleteDialog", "fxOverrideDeleteConfirm"));
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Delete failed: In use by an open revaluation"; }));
    EXPECT_EQ(snackColor(), QColor(0xFFD32F2F));
    EXPECT_EQ(requests("GET", kOverridesPath), 2);

    EXPECT_EQ(FxOverridesPage::overridePath(Json{{"base_code", ".."}, {"quote_code", "KES"}}), "");
    EXPECT_EQ(FxOverridesPage::overridePath(Json{{"quote_code", "KES"}}), "");
}

TEST_F(FxOverridesPageTest, EditingKeepsThePairAndSendsABlankPinAsNull)
{
    FxOverridesPage *page = open(Json::array({Json{{"base_code", "usd"}, {"quote_code", "KES"}, {"markup_bps", 12.5}, {"fixed_rate", 130.5}}}));
    FxOverrideDialog *dialog = openEdit(page, 0);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->_isEdit());
    EXPECT_FALSE(child<CurrencyPickerField>(dialog, "fxOverrideBase")->config().enabled);
    EXPECT_FALSE(child<CurrencyPickerField>(dialog, "fxOverrideQuote")->config().enabled);
    EXPECT_EQ(dialog->fixedInput()->text(), "130.500000");
    // A stored markup that is not whole is shown as it is and must be corrected.
    EXPECT_EQ(dialog->markupInput()->text(), "12.5");

    const struct {
        const char *markup;
        const char *fixed;
        const char *markupProblem;
        const char *fixedProblem;
    } cases[] = {
        {"-", "", "Enter an integer", ""},     {"25-", "", "Enter an integer", ""}, {"", "", "Enter an integer", ""},
        {"99999999999999999999", "", "Enter an integer", ""}, {"-25", "0", "", "Positive number or blank"},
    };
    for (const auto &c : cases) {
        dialog->markupInput()->setText(c.markup);
        dialog->fixedInput()->setText(c.fixed);
        dialog->_save();
        pumpEvents(5);
        auto *markup = child<QLabel>(dialog, "fxOverrideMarkupProblem");
        auto *fixed = child<QLabel>(dialog, "fxOverrideFixedProblem");
        EXPECT_EQ(markup->isVisibleTo(dialog) ? markup->text() : QString(), QString(c.markupProblem)) << c.markup;
        EXPECT_EQ(fixed->isVisibleTo(dialog) ? fixed->text() : QString(), QString(c.fixedProblem)) << c.fixed;
    }
    EXPECT_EQ(gw.count("PUT", QStringLiteral("/api/v1") + kOverridesPath), 0);

    gw.on("PUT", QStringLiteral("/api/v1") + kOverridesPath, FakeReply::json(200, Json::object()));
    dialog->markupInput()->setText("-25");
    dialog->fixedInput()->clear();
    child<QPushButton>(dialog, "fxOverrideSave")->click();
    ASSERT_TRUE(waitUntil([&] { return requests("GET", kOverridesPath) == 2; }));
    EXPECT_EQ(lastBody("PUT", kOverridesPath), Json({{"base_code", "USD"}, {"quote_code", "KES"}, {"markup_bps", -25}, {"fixed_rate", nullptr}}));
}

TEST_F(FxOverridesPageTest, ANewOverrideNeedsTwoDifferentCurrenciesAndStartsAtZeroMarkup)
{
    FxOverridesPage *page = open(Json::array());
    EXPECT_EQ(shown<QLabel>(page, "fxOverridesEmpty")->text(), "No overrides configured — this tenant uses market rates as-is.");
    child<QPushButton>(page, "fxAddOverride")->click();
    auto *dialog = static_cast<FxOverrideDialog *>(openDialog("fxOverrideDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->markupInput()->text(), "0");
    EXPECT_TRUE(child<CurrencyPickerField>(dialog, "fxOverrideBase")->config().enabled);
    dialog->_save();
    EXPECT_EQ(dialog->errorText(), "Choose base currency");
    pick(dialog, "fxOverrideBase", "KES");
    pick(dialog, "fxOverrideQuote", "KES");
    dialog->_save();
    EXPECT_EQ(dialog->errorText(), "Base and quote must differ");
    EXPECT_EQ(gw.count("PUT", QStringLiteral("/api/v1") + kOverridesPath), 0);

    gw.on("PUT", QStringLiteral("/api/v1") + kOverridesPath, FakeReply::json(422, {{"message", kHostileText.toStdString()}}));
    pick(dialog, "fxOverrideQuote", "UGX");
    dialog->_save();
    ASSERT_TRUE(waitUntil([&] { return !dialog->isSaving() && dialog->errorText().has_value(); }));
    EXPECT_EQ(lastBody("PUT", kOverridesPath), Json({{"base_code", "KES"}, {"quote_code", "UGX"}, {"markup_bps", 0}, {"fixed_rate", nullptr}}));
    EXPECT_EQ(child<QLabel>(dialog, "fxOverrideError")->text(), kHostileText);
    EXPECT_TRUE(labelsRenderingMarkup(dialog).isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(FxOverridesPageTest, TheOptionsComeFromTheLookupOrTheBuiltInList)
{
    const Json lookup{{"data", Json::array({Json{{"code", "usd"}, {"name", "Dollar"}}, Json{{"code", "USD"}}, Json{{"code", "eur"}, {"name", " "}}, "x",
                                            Json{{"name", "no code"}}})}};
    const QList<CurrencyOption> options = FxOverrideDialog::lookupCurrencies(lookup);
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options.at(0), CurrencyOption("EUR", "EUR"));
    EXPECT_EQ(options.at(1), CurrencyOption("USD", "Dollar"));
    EXPECT_EQ(FxOverrideDialog::_extractList(Json::array({1})), Json::array({1}));
    EXPECT_EQ(FxOverrideDialog::_extractList(Json{{"items", Json::array({1})}}), Json::array());

    // A pair missing from the options goes first, the quote before the base.
    gw.on("GET", "/api/v1/lookups/currencies", FakeReply::json(500, Json::object()));
    FxOverridesPage *page = open(Json::array({Json{{"base_code", "XAF"}, {"quote_code", "XOF"}}}));
    FxOverrideDialog *dialog = openEdit(page, 0);
    ASSERT_TRUE(dialog);
    pumpEvents(20);
    const QStringList codes = dialog->_currencyOptions();
    ASSERT_EQ(codes.size(), 18);
    EXPECT_EQ(codes.mid(0, 3), QStringList({"XOF", "XAF", "KES"}));

    const struct {
        int window;
        int content;
        bool sideBySide;
    } widths[] = {{1200, 420, true}, {560, 420, true}, {500, 440, true}, {400, 352, false}};
    for (const auto &w : widths) {
        EXPECT_EQ(FxOverrideDialog::contentWidthFor(w.window), w.content) << w.window;
        EXPECT_EQ(FxOverrideDialog::contentWidthFor(w.window) >= 380, w.sideBySide) << w.window;
    }
}

} // namespace
} // namespace vando::accounting::fxtest
