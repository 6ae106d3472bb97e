#include "vando_business/features/erp_accounting/tests/fx_test_support.h"

namespace vando::accounting::fxtest {
namespace {

const char *const kRatesPath = "/accounting/fx/rates";

class FxRatesPageTest : public FxTest {
protected:
    FxRatesPage *open(const FakeReply &reply)
    {
        gw.on("GET", QStringLiteral("/api/v1") + kRatesPath, reply);
        auto *page = show<FxRatesPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static Json rows(Json list) { return Json{{"data", std::move(list)}}; }
    FxRateAddDialog *openDialog(FxRatesPage *page)
    {
        child<QPushButton>(page, "fxAddRate")->click();
        return static_cast<FxRateAddDialog *>(invtest::InvoiceTest::openDialog("fxRateAddDialog"));
    }
};

TEST_F(FxRatesPageTest, AFirstLoadSendsNoFiltersAndApplySendsOnlyTheFilledOnes)
{
    FxRatesPage *page = open(FakeReply::json(200, rows(Json::array())));
    ASSERT_EQ(requests("GET", kRatesPath), 1);
    EXPECT_TRUE(gw.requests("GET", QStringLiteral("/api/v1") + kRatesPath).last().query.isEmpty());
    EXPECT_EQ(shown<QLabel>(page, "fxRatesEmpty")->text(), "No rates match your filters.");

    // A pick sets the filter and loads nothing until Apply; an as-of that is not a date goes as typed.
    pick(page, "fxFilterBase", "usd");
    child<QLineEdit>(page, "fxFilterAsOf")->setText(" last friday ");
    pumpEvents(20);
    EXPECT_EQ(requests("GET", kRatesPath), 1);
    child<QPushButton>(page, "fxApply")->click();
    ASSERT_TRUE(waitUntil([&] { return requests("GET", kRatesPath) == 2 && !page->isLoading(); }));
    const QUrlQuery query = gw.requests("GET", QStringLiteral("/api/v1") + kRatesPath).last().query;
    EXPECT_EQ(query.queryItemValue("base"), "USD");
    EXPECT_EQ(query.queryItemValue("as_of"), "last friday");
    EXPECT_FALSE(query.hasQueryItem("quote"));

    child<QPushButton>(page, "fxClear")->click();
    ASSERT_TRUE(waitUntil([&] { return requests("GET", kRatesPath) == 3 && !page->isLoading(); }));
    EXPECT_TRUE(gw.requests("GET", QStringLiteral("/api/v1") + kRatesPath).last().query.isEmpty());
    EXPECT_EQ(page->baseFilter(), "");
}

TEST_F(FxRatesPageTest, TheTableShowsEachRateAsTheServerSentIt)
{
    const Json list = Json::array({
        Json{{"base_code", "USD"}, {"quote_code", "KES"}, {"rate", 0.5}, {"as_of", "2024-05-01T00:00:00Z"}, {"source", "ecb"}},
        Json{{"base_code", "EUR"}, {"quote_code", "KES"}, {"as_of", "2024-05"}, {"source", "Manual"}, {"provider_ref", kHostileText.toStdString()}},
        "not a row",
        Json{{"base_code", "GBP"}, {"rate", "163.8"}, {"source", "bloomberg"}},
    });
    FxRatesPage *page = open(FakeReply::json(200, rows(list)));
    auto *table = child<QTableWidget>(page, "fxRatesTable");
    ASSERT_EQ(table->rowCount(), 3);
    const struct {
        int row;
        QStringList cells;
        QRgb chipTone;
    } cases[] = {
        {0, {"USD", "KES", "0.500000", "2024-05-01", "ecb", ""}, 0xFF5F63F2},
        {1, {"EUR", "KES", "0.000000", "2024-05", "Manual", kHostileText}, 0xFFFF9800},
        {2, {"GBP", "", "163.800000", "", "bloomberg", ""}, 0xFF9E9E9E},
    };
    for (const auto &c : cases) {
        for (int column = 0; column < c.cells.size(); ++column)
            EXPECT_EQ(cell(table, c.row, column), c.cells.at(column)) << c.row << "/" << column;
        EXPECT_EQ(SourceChip::toneFor(c.cells.at(4)).rgba(), c.chipTone) << c.row;
    }
    EXPECT_EQ(SourceChip::toneFor("PSP").rgba(), 0xFF4CAF50);
    EXPECT_EQ(SourceChip::toneFor("").rgba(), 0xFF9E9E9E);
    EXPECT_TRUE(labelsRenderingMarkup(page).isEmpty());
}

TEST_F(FxRatesPageTest, AFailedLoadShowsWhyInPlaceOfTheTable)
{
    const struct {
        FakeReply reply;
        QString shown;
    } cases[] = {
        {FakeReply::json(500, {{"message", kHostileText.toStdString()}}), kHostileText},
        {FakeReply::json(403, Json::object()), "Unknown error"},
        {FakeReply::dropped(), ConnectionFailure::sentence()},
    };
    for (const auto &c : cases) {
        FxRatesPage *page = open(c.reply);
        EXPECT_EQ(page->errorText(), c.shown);
        EXPECT_EQ(shown<QLabel>(page, "fxRatesError")->text(), c.shown);
        EXPECT_FALSE(child<QTableWidget>(page, "fxRatesTable")->isVisibleTo(page));
        EXPECT_TRUE(labelsRenderingMarkup(page).isEmpty());
        delete page;
    }
}

TEST_F(FxRatesPageTest, ARefreshReportsTheCountAndReloadsAndAFailedOneLeavesTheRowsAlone)
{
    FxRatesPage *page = open(FakeReply::json(200, rows(Json::array({Json{{"base_code", "USD"}, {"quote_code", "KES"}, {"rate", 129}}}))));
    gw.on("POST", "/api/v1/accounting/fx/refresh", FakeReply::json(200, {{"data", {{"source", "ecb"}}}}));
    child<QPushButton>(page, "fxRefreshEcb")->click();
    ASSERT_TRUE(waitUntil([&] { return requests("GET", kRatesPath) == 2 && !page->isLoading(); }));
    EXPECT_EQ(gw.requests("POST", "/api/v1/accounting/fx/refresh").last().query.queryItemValue("source"), "ecb");
    EXPECT_EQ(lastBody("POST", "/accounting/fx/refresh"), Json::object());
    EXPECT_EQ(snackText(), "ECB refresh complete — 0 rows upserted.");

    gw.on("POST", "/api/v1/accounting/fx/refresh", FakeReply::json(502, {{"message", "OXR key missing"}}));
    page->_refreshOxr();
    EXPECT_TRUE(page->isRefreshing());
    EXPECT_FALSE(child<QPushButton>(page, "fxRefreshEcb")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !page->isRefreshing(); }));
    EXPECT_EQ(gw.requests("POST", "/api/v1/accounting/fx/refresh").last().query.queryItemValue("source"), "openexchangerates");
    EXPECT_EQ(snackText(), "OpenExchangeRates refresh failed: OXR key missing");
    EXPECT_EQ(snackColor(), QColor(0xFFD32F2F));
    EXPECT_TRUE(child<QPushButton>(page, "fxRefreshEcb")->isEnabled());
    pumpEvents(20);
    EXPECT_EQ(requests("GET", kRatesPath), 2);
    EXPECT_EQ(page->rows().size(), 1);
}

TEST_F(FxRatesPageTest, TheDialogRefusesWhatCannotBeSentAndSendsNothing)
{
    FxRatesPage *page = open(FakeReply::json(200, rows(Json::array())));
    FxRateAddDialog *dialog = openDialog(page);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(child<QLineEdit>(dialog, "fxRateAsOf")->text(), _todayISO());
    const struct {
        const char *base;
        const char *quote;
        const char *rate;
        const char *asOf;
        const char *rateProblem; // empty: the field passes
        const char *asOfProblem;
        const char *error;
    } cases[] = {
        {"USD", "KES", "0", "2024-05-01", "Enter a positive rate", "", ""},
        {"USD", "KES", ".", "2024-05-01", "Enter a positive rate", "", ""},
        {"USD", "KES", "1.2.3", "2024-05-01", "Enter a positive rate", "", ""},
        {"USD", "KES", "0.0001", "2024/05/01", "", "YYYY-MM-DD", ""},
        {"USD", "", "0.0001", "2024-13-45", "", "", "Choose quote currency"},
        {"", "KES", "12", "2024-05-01", "", "", "Choose base currency"},
        {"KES", "KES", "12", "2024-05-01", "", "", "Base and quote must differ"},
    };
    for (const auto &c : cases) {
        dialog->chooseBase(c.base);
        dialog->chooseQuote(c.quote);
        child<QLineEdit>(dialog, "fxRateValue")->setText(c.rate);
        child<QLineEdit>(dialog, "fxRateAsOf")->setText(c.asOf);
        pumpEvents(5);
        dialog->_save();
        pumpEvents(5);
        auto *rateProblem = child<QLabel>(dialog, "fxRateValueProblem");
        EXPECT_EQ(rateProblem->isVisibleTo(dialog) ? rateProblem->text() : QString(), QString(c.rateProblem)) << c.rate;
        auto *dateProblem = child<QLabel>(dialog, "fxRateAsOfProblem");
        EXPECT_EQ(dateProblem->isVisibleTo(dialog) ? dateProblem->text() : QString(), QString(c.asOfProblem)) << c.asOf;
        EXPECT_EQ(dialog->errorText().value_or(QString()), QString(c.error)) << c.base << c.quote;
    }
    EXPECT_EQ(requests("POST", kRatesPath), 0);
    // Only digits and a point can be typed.
    auto *rate = child<QLineEdit>(dialog, "fxRateValue");
    rate->clear();
    QTest::keyClicks(rate, "-1a.5");
    EXPECT_EQ(rate->text(), "1.5");
}

TEST_F(FxRatesPageTest, ASavedRateClosesTheDialogAndReloadsAndARefusalKeepsWhatWasTyped)
{
    FxRatesPage *page = open(FakeReply::json(200, rows(Json::array())));
    FxRateAddDialog *dialog = openDialog(page);
    ASSERT_TRUE(dialog);
    pick(dialog, "fxRateBase", "usd");
    pick(dialog, "fxRateQuote", "KES");
    child<QLineEdit>(dialog, "fxRateValue")->setText("129.5");
    child<QLineEdit>(dialog, "fxRateAsOf")->setText("2024-05-01");
    gw.on("POST", QStringLiteral("/api/v1") + kRatesPath, FakeReply::json(422, {{"error", "rate too far from market"}}));
    child<QPushButton>(dialog, "fxRateSave")->click();
    ASSERT_TRUE(waitUntil([&] { return requests("POST", kRatesPath) == 1 && !dialog->isSaving(); }));
    EXPECT_EQ(lastBody("POST", kRatesPath),
              Json({{"base_code", "USD"}, {"quote_code", "KES"}, {"rate", 129.5}, {"as_of", "2024-05-01"}, {"provider_ref", ""}}));
    EXPECT_EQ(child<QLabel>(dialog, "fxRateAddError")->text(), "rate too far from market");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(child<QLineEdit>(dialog, "fxRateValue")->text(), "129.5");

    gw.on("POST", QStringLiteral("/api/v1") + kRatesPath, FakeReply::json(201, {{"data", Json::object()}}));
    child<QPushButton>(dialog, "fxRateSave")->click();
    ASSERT_TRUE(waitUntil([&] { return requests("GET", kRatesPath) == 2; }));
    EXPECT_FALSE(invtest::InvoiceTest::visibleDialog("fxRateAddDialog"));

    // Cancel closes without a reload.
    dialog = openDialog(page);
    ASSERT_TRUE(dialog);
    child<QPushButton>(dialog, "fxRateCancel")->click();
    pumpEvents(20);
    EXPECT_EQ(requests("GET", kRatesPath), 2);
}

} // namespace
} // namespace vando::accounting::fxtest
