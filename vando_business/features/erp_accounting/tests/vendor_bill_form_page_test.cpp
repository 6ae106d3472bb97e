#include "vando_business/features/erp_accounting/vendor_bill_form_page.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_business/shared/erp/erp_form_sections.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/locale_controller.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include <array>

namespace vando::accounting::invtest {
namespace {

const char *const kBillsPath = "/api/v1/accounting/vendor-bills";
const char *const kPendingApproval = "Submitted for approval — a checker must review before this takes effect";

class VendorBillFormPageTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        gw.on("GET", "/api/v1/accounting/vendors",
              FakeReply::json(200, {{"data", Json::array({{{"id", "ven-1"}, {"name", "Lakeside Traders"}}, {{"id", "ven-2"}}})}}));
        gw.on("GET", "/api/v1/lookups/currencies",
              FakeReply::json(200, {{"data", Json::array({{{"code", "KES"}, {"name", "Kenyan Shilling"}},
                                                          {{"code", "UGX"}, {"name", "Ugandan Shilling"}}})}}));
        gw.on("GET", "/api/v1/accounting/cost-centers",
              FakeReply::json(200, {{"data", Json::array({{{"id", "cc-1"}, {"code", "NBO"}, {"name", "Nairobi"}},
                                                          {{"id", "cc-2"}, {"name", "Mombasa"}}})}}));
        // The custom-fields section answers nothing here: a stand-in that saves nothing.
        ErpFormSections::setCustomFieldsFactory([](const ErpCustomFieldsSectionArgs &, QWidget *parent) {
            ErpCustomFieldsSectionHandle handle;
            handle.widget = new QWidget(parent);
            return handle;
        });
    }
    void TearDown() override
    {
        ErpFormSections::setCustomFieldsFactory({});
        InvoiceTest::TearDown();
    }
    VendorBillFormPage *openNew()
    {
        auto *page = show<VendorBillFormPage>(std::optional<QString>());
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading() && page->selectedCurrency().has_value(); }));
        return page;
    }
    VendorBillFormPage *openEdit(const FakeReply &reply, const QString &id = QStringLiteral("vb-1"))
    {
        gw.on("GET", QStringLiteral("/api/v1/accounting/vendor-bills/") + id, reply);
        auto *page = show<VendorBillFormPage>(std::optional<QString>(id));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    // A bill ready to save: a vendor, today's date and the given lines (description, quantity,
    // unit price, tax %).
    void fill(VendorBillFormPage *page, const QList<std::array<const char *, 4>> &lines)
    {
        page->chooseVendor("ven-1");
        page->pickBillDate(QDate::currentDate());
        while (page->lines().size() < lines.size())
            page->_addLine();
        for (int i = 0; i < lines.size(); ++i) {
            page->setLineText(i, "description", lines[i][0]);
            page->setLineText(i, "quantity", lines[i][1]);
            page->setLineText(i, "unit_price", lines[i][2]);
            page->setLineText(i, "tax_rate", lines[i][3]);
        }
    }
    Json sentBody(const QByteArray &method, const QString &path)
    {
        EXPECT_TRUE(waitUntil([&] { return gw.count(method, path) == 1; }));
        const QList<RecordedRequest> sent = gw.requests(method, path);
        return sent.isEmpty() ? Json() : sent.last().json();
    }
    QString shownTotal(VendorBillFormPage *page, const char *name) { return child<QLabel>(page, name)->text(); }
};

TEST_F(VendorBillFormPageTest, TheTotalsAreWorkedOutPerLineToTheCurrencysMinorUnit)
{
    const struct {
        const char *currency;
        QList<std::array<const char *, 4>> lines;
        Json lineTax, lineTotal; // arrays, one per line
        Json subtotal, tax, total;
    } cases[] = {
        {"KES", {{"Books", "3", "100", "16"}}, {48}, {348}, 300, 48, 348},
        // Halves go away from zero, worked out exactly: 1.005 is 1.01, not the 1.00 of binary fractions.
        {"KES", {{"Pen", "1", "0.125", "0"}}, {0}, {0.13}, 0.13, 0, 0.13},
        {"KES", {{"Pin", "1", "1.005", "0"}}, {0}, {1.01}, 1.01, 0, 1.01},
        // Tax per line, each rounded: the header is the sum of the lines it carries.
        {"KES", {{"A", "1", "0.05", "10"}, {"B", "1", "0.05", "10"}}, {0.01, 0.01}, {0.06, 0.06}, 0.1, 0.02, 0.12},
        {"KES", {{"Fee", "2.5", "19.99", "16"}}, {8}, {57.98}, 49.98, 8, 57.98},
        {"KES", {{"Zero-rated", "4", "250", "0"}, {"Over", "1", "100", "150"}}, {0, 150}, {1000, 250}, 1100, 150, 1250},
        // A currency without minor units rounds to whole amounts.
        {"UGX", {{"Cement", "3", "333.5", "0"}, {"Sand", "1", "1000", "18"}}, {0, 180}, {1001, 1180}, 2001, 180, 2181},
    };
    for (const auto &c : cases) {
        VendorBillFormPage *page = openNew();
        page->chooseCurrency(QString::fromLatin1(c.currency));
        fill(page, c.lines);
        QString problem;
        const Json body = page->buildSaveBody(&problem);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        ASSERT_EQ(body["lines"].size(), c.lines.size());
        for (int i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(body["lines"][i]["tax_amount"], c.lineTax[i]) << c.lines[i][0];
            EXPECT_EQ(body["lines"][i]["total"], c.lineTotal[i]) << c.lines[i][0];
        }
        EXPECT_EQ(body["subtotal"], c.subtotal) << body.dump();
        EXPECT_EQ(body["tax_amount"], c.tax) << body.dump();
        EXPECT_EQ(body["total_amount"], c.total) << body.dump();
        EXPECT_EQ(body["currency"], c.currency);
        // What the totals card shows is what is sent, after the bill's currency.
        const int decimals = currencyDecimals(c.currency);
        EXPECT_EQ(shownTotal(page, "vendorBillTotal"),
                  QString::fromLatin1(c.currency) + " " + Money::fromJson(c.total, decimals)->grouped());
        EXPECT_EQ(page->_total(), *Money::fromJson(c.total, decimals));
        delete page;
    }
}

TEST_F(VendorBillFormPageTest, ANewBillStartsInTheTenantsCurrencyNeverAFixedOne)
{
    const struct {
        const char *tenant;
        const char *shown;
    } cases[] = {{"UGX", "UGX 0"}, {"EUR", "EUR 0"}, {"", "USD 0"}};
    for (const auto &c : cases) {
        setCurrency(QString::fromLatin1(c.tenant));
        VendorBillFormPage *page = openNew();
        ASSERT_EQ(page->lines().size(), 1);
        EXPECT_EQ(page->lines()[0].quantity, "1");
        EXPECT_EQ(page->lines()[0].unitPrice, "");
        EXPECT_EQ(page->lines()[0].taxRate, "0");
        EXPECT_EQ(shownTotal(page, "vendorBillTotal"), c.shown) << c.tenant;
        EXPECT_EQ(shownTotal(page, "vendorBillSubtotal"), c.shown) << c.tenant;
        fill(page, {{"x", "1", "1", "0"}});
        EXPECT_EQ(page->buildSaveBody()["currency"], std::string(c.shown).substr(0, 3));
        delete page;
    }
}

TEST_F(VendorBillFormPageTest, NumberInputsKeepOnlyDigitsOnePointAndFourDecimals)
{
    const struct {
        const char *typed;
        const char *kept;
    } cases[] = {{"12.345678", "12.3456"}, {"-5", ""}, {"1.2.3", "1.2"}, {"abc", ""}, {"1,000", "1"}, {".5", ".5"}, {"42", "42"}};
    VendorBillFormPage *page = openNew();
    for (const auto &c : cases) {
        EXPECT_EQ(VendorBillFormPage::numberFilter(c.typed), c.kept) << c.typed;
        page->setLineText(0, "unit_price", c.typed);
        EXPECT_EQ(page->lines()[0].unitPrice, c.kept);
        EXPECT_EQ(page->findChild<QLineEdit *>("vendorBillLine_unit_price")->text(), c.kept);
    }
}

TEST_F(VendorBillFormPageTest, TheFirstFaultyLineStopsTheSaveWithItsMessage)
{
    const struct {
        QList<std::array<const char *, 4>> lines;
        const char *error; // nullptr: the bill is sent
    } cases[] = {
        {{{"A", "0", "10", "0"}, {"", "1", "10", "0"}}, "Line 1: quantity and unit price must be > 0."},
        {{{"A", "1", "10", "0"}, {"", "1", "10", "0"}}, "Line 2: description is required."},
        {{{"A", "1", "0", "0"}}, "Line 1: quantity and unit price must be > 0."},
        {{{"A", "1", "", "0"}}, "Line 1: quantity and unit price must be > 0."},
        {{{"A", "1", "10", "0"}, {"B", "2", "5", "150"}}, nullptr},
    };
    gw.on("POST", kBillsPath, FakeReply::json(201, {{"data", {{"id", "vb-9"}}}}));
    for (const auto &c : cases) {
        gw.clearRequests();
        VendorBillFormPage *page = openNew();
        fill(page, c.lines);
        runTask(page->_save());
        if (c.error) {
            EXPECT_EQ(page->errorText(), QString::fromUtf8(c.error));
            EXPECT_TRUE(shown(page, "vendorBillErrorBox"));
            pumpEvents(30);
            EXPECT_EQ(gw.count("POST", kBillsPath), 0);
        } else {
            EXPECT_EQ(gw.count("POST", kBillsPath), 1);
        }
        delete page;
    }
}

TEST_F(VendorBillFormPageTest, WithoutAVendorOrBillDateTheFieldsSayRequiredAndNothingIsSent)
{
    VendorBillFormPage *page = openNew();
    page->setLineText(0, "description", "Stock");
    page->setLineText(0, "unit_price", "10");
    runTask(page->_save());
    EXPECT_TRUE(shown(page, "vendorBillVendorError"));
    EXPECT_TRUE(shown(page, "vendorBillDateError"));
    EXPECT_EQ(child<QLabel>(page, "vendorBillVendorError")->text(), "Required");
    pumpEvents(30);
    EXPECT_EQ(gw.count("POST", kBillsPath), 0);
}

TEST_F(VendorBillFormPageTest, CreatingSendsTheWholeBillAndReturnsToTheList)
{
    gw.on("POST", kBillsPath, FakeReply::json(201, {{"data", {{"id", "vb-9"}}}}));
    VendorBillFormPage *page = openNew();
    fill(page, {{" Books ", "3", "100", "16"}, {"Delivery", "1", "500", "0"}});
    page->chooseCostCenter("cc-2");
    page->setHeaderText("bill_number", " LT-1 ");
    page->setHeaderText("notes", " thanks ");
    child<QPushButton>(page, "vendorBillSave")->click();
    const Json body = sentBody("POST", kBillsPath);
    const Json expected{{"vendor_id", "ven-1"},
                        {"bill_number", "LT-1"},
                        {"reference", ""},
                        {"bill_date", QDate::currentDate().toString("yyyy-MM-dd")},
                        {"due_date", nullptr},
                        {"currency", "KES"},
                        {"notes", "thanks"},
                        {"subtotal", 800},
                        {"tax_amount", 48},
                        {"total_amount", 848},
                        {"lines", Json::array({{{"description", "Books"}, {"quantity", 3}, {"unit_price", 100}, {"tax_rate", 16},
                                                {"tax_amount", 48}, {"total", 348}, {"cost_center_id", "cc-2"}},
                                               {{"description", "Delivery"}, {"quantity", 1}, {"unit_price", 500}, {"tax_rate", 0},
                                                {"tax_amount", 0}, {"total", 500}, {"cost_center_id", "cc-2"}}})}};
    EXPECT_EQ(body, expected);
    EXPECT_TRUE(waitUntil([&] { return router->location() == "/accounting/vendor-bills"; }));
    EXPECT_EQ(snackText(), "Bill created.");
}

TEST_F(VendorBillFormPageTest, AnswersOfTheSaveAreToldApart)
{
    const struct {
        FakeReply reply;
        const char *error;     // shown in the error box, the page stays
        const char *snack;     // after a save that went through
    } cases[] = {
        {FakeReply::json(422, {{"message", "Bill number already used"}}), "Bill number already used", nullptr},
        {FakeReply::json(500, {{"error", "boom"}}), "Failed to save bill", nullptr},
        {FakeReply::dropped(), nullptr, nullptr},
        // A change held for a checker is not yet made: the approval notice, never "Bill created.".
        {FakeReply::json(202, {{"data", {{"approval_id", "ap-1"}}}}), nullptr, kPendingApproval},
        {FakeReply::json(201, {{"data", {{"id", "vb-9"}}}}), nullptr, "Bill created."},
    };
    for (const auto &c : cases) {
        router->go("/accounting/vendor-bills/add");
        gw.on("POST", kBillsPath, c.reply);
        gw.clearRequests();
        VendorBillFormPage *page = openNew();
        fill(page, {{"Books", "1", "10", "0"}});
        runTask(page->_save());
        EXPECT_FALSE(page->isSaving());
        if (c.snack) {
            EXPECT_TRUE(waitUntil([&] { return snackText() == QString::fromUtf8(c.snack); })) << snackText().toStdString();
            EXPECT_TRUE(waitUntil([&] { return router->location() == "/accounting/vendor-bills"; }));
        } else {
            const QString expected = c.error ? QString::fromUtf8(c.error) : ConnectionFailure::sentence();
            EXPECT_EQ(page->errorText(), expected);
            EXPECT_TRUE(child<QPushButton>(page, "vendorBillSave")->isEnabled());
            EXPECT_EQ(page->lines()[0].description, "Books");
        }
        delete page;
    }
}

TEST_F(VendorBillFormPageTest, TheServersWordsAreShownAsPlainText)
{
    gw.on("POST", kBillsPath, FakeReply::json(422, {{"message", kHostileText.toStdString()}}));
    VendorBillFormPage *page = openNew();
    fill(page, {{"Books", "1", "10", "0"}});
    runTask(page->_save());
    EXPECT_EQ(page->errorText(), kHostileText);
    EXPECT_TRUE(labelsRenderingMarkup(page).isEmpty());
}

TEST_F(VendorBillFormPageTest, AnEditWhoseBillDidNotLoadShowsRetryAndNeverSaves)
{
    const struct {
        FakeReply reply;
        const char *error;
    } cases[] = {
        {FakeReply::json(404, {{"message", "Record not found"}}), "Record not found"},
        {FakeReply::json(500, {{"error", "database down"}}), "database down"},
        {FakeReply::dropped(), nullptr},
    };
    for (const auto &c : cases) {
        gw.clearRequests();
        VendorBillFormPage *page = openEdit(c.reply);
        EXPECT_TRUE(page->hasLoadFailed());
        EXPECT_EQ(page->errorText(), c.error ? QString::fromUtf8(c.error) : ConnectionFailure::sentence());
        EXPECT_TRUE(shown(page, "vendorBillRetry"));
        auto *update = child<QPushButton>(page, "vendorBillSave");
        EXPECT_EQ(update->text(), "Update");
        EXPECT_FALSE(update->isEnabled());
        fill(page, {{"Typed over", "1", "10", "0"}});
        runTask(page->_save());
        pumpEvents(30);
        EXPECT_EQ(gw.count("PUT", QString::fromLatin1(kBillsPath) + "/vb-1"), 0);

        // Retry: the bill arrives, the form fills and may be saved.
        gw.on("GET", QString::fromLatin1(kBillsPath) + "/vb-1",
              FakeReply::json(200, {{"data", {{"id", "vb-1"}, {"vendor_id", "ven-2"}, {"bill_number", "B-7"}, {"currency", "UGX"},
                                               {"lines", Json::array({{{"description", "Sand"}, {"quantity", 2}, {"unit_price", 50}}})}}}}));
        child<QPushButton>(page, "vendorBillRetry")->click();
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && !page->hasLoadFailed(); }));
        EXPECT_FALSE(page->errorText());
        EXPECT_FALSE(shown(page, "vendorBillRetry"));
        EXPECT_TRUE(update->isEnabled());
        EXPECT_EQ(page->billNumber(), "B-7");
        EXPECT_EQ(shownTotal(page, "vendorBillTotal"), "UGX 100");
        delete page;
    }
}

TEST_F(VendorBillFormPageTest, ALoadedBillFillsTheFormAndItsCostCentre)
{
    const struct {
        Json lines;
        std::optional<QString> header;
        int shownLines;
    } cases[] = {
        {Json::array({{{"description", "A"}, {"quantity", 3}, {"unit_price", 2.5}, {"tax_rate", 16}, {"cost_center_id", "cc-1"}},
                      {{"description", "B"}, {"quantity", 3.0}, {"unit_price", "7"}, {"cost_center_id", "cc-1"}}}),
         QString("cc-1"), 2},
        {Json::array({{{"description", "A"}, {"quantity", 1}, {"unit_price", 1}, {"cost_center_id", "cc-1"}},
                      {{"description", "B"}, {"quantity", 1}, {"unit_price", 1}, {"cost_center_id", "cc-2"}}}),
         std::nullopt, 2},
        {Json::array(), std::nullopt, 1},
        {Json::array({"not a line", {{"description", "C"}, {"quantity", 1}, {"unit_price", 1}, {"cost_center_id", ""}}}), std::nullopt, 1},
    };
    for (const auto &c : cases) {
        VendorBillFormPage *page = openEdit(FakeReply::json(
            200, {{"data", {{"id", "vb-1"}, {"vendor_id", "ven-1"}, {"bill_date", "2024-05-01T00:00:00Z"}, {"due_date", "2024-06-01"},
                            {"lines", c.lines}}}}));
        EXPECT_EQ(page->costCenterId(), c.header);
        EXPECT_EQ(page->lines().size(), c.shownLines);
        EXPECT_EQ(page->billDate(), "2024-05-01");
        EXPECT_EQ(page->dueDate(), "2024-06-01");
        EXPECT_EQ(page->vendorId(), "ven-1");
        delete page;
    }
    // Numbers keep their own spelling, a missing rate is 0, and a line keeps its account.
    VendorBillFormPage *page = openEdit(FakeReply::json(
        200, {{"data", {{"id", "vb-1"}, {"lines", Json::array({{{"description", "A"}, {"quantity", 3.0}, {"unit_price", 2.5}, {"account_id", 12}}})}}}}));
    ASSERT_EQ(page->lines().size(), 1);
    EXPECT_EQ(page->lines()[0].quantity, "3.0");
    EXPECT_EQ(page->lines()[0].unitPrice, "2.5");
    EXPECT_EQ(page->lines()[0].taxRate, "0");
    EXPECT_EQ(page->lines()[0].accountId, "12");
}

TEST_F(VendorBillFormPageTest, AnotherHeaderCostCentreChangesOnlyTheLinesWithoutTheirOwn)
{
    gw.on("PUT", QString::fromLatin1(kBillsPath) + "/vb-1", FakeReply::json(200, {{"data", {{"id", "vb-1"}}}}));
    VendorBillFormPage *page = openEdit(FakeReply::json(
        200, {{"data", {{"id", "vb-1"}, {"vendor_id", "ven-1"}, {"bill_date", QDate::currentDate().toString("yyyy-MM-dd")}, {"currency", "KES"},
                        {"lines", Json::array({{{"description", "Own"}, {"quantity", 1}, {"unit_price", 5}, {"cost_center_id", "cc-1"}},
                                               {{"description", "None"}, {"quantity", 1}, {"unit_price", 5}}})}}}}));
    page->chooseCostCenter("cc-2");
    runTask(page->_save());
    const Json body = sentBody("PUT", QString::fromLatin1(kBillsPath) + "/vb-1");
    EXPECT_EQ(body["lines"][0]["cost_center_id"], "cc-1");
    EXPECT_EQ(body["lines"][1]["cost_center_id"], "cc-2");
    page->chooseCostCenter(std::nullopt);
    EXPECT_TRUE(page->buildSaveBody()["lines"][1]["cost_center_id"].is_null());
    EXPECT_TRUE(waitUntil([&] { return snackText() == "Bill updated."; }));
}

TEST_F(VendorBillFormPageTest, DatesKeepTheBillInThePastAndTheDueDateAfterIt)
{
    VendorBillFormPage *page = openNew();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(page->dateBounds("bill"), std::make_pair(QDate(2020, 1, 1), today));
    page->pickBillDate(today.addDays(1));
    EXPECT_EQ(page->billDate(), "");
    page->pickBillDate(today.addDays(-10));
    page->pickDueDate(today.addDays(-20)); // before the bill: refused
    EXPECT_EQ(page->dueDate(), "");
    page->pickDueDate(today.addDays(-5));
    EXPECT_EQ(page->dueDate(), today.addDays(-5).toString("yyyy-MM-dd"));
    EXPECT_EQ(page->dateBounds("due").first, today.addDays(-10));
    // A bill dated after its due date moves the due date with it.
    page->pickBillDate(today.addDays(-2));
    EXPECT_EQ(page->dueDate(), today.addDays(-2).toString("yyyy-MM-dd"));
}

TEST_F(VendorBillFormPageTest, TheFormSpeaksTheActiveLanguageAndKeepsWhatWasTyped)
{
    LocaleController locale;
    AppServices::put(&locale);
    VendorBillFormPage *page = openNew();
    fill(page, {{"Vitabu", "3", "100", "16"}});
    const struct {
        const char *tag, *save, *addLine, *total, *required;
    } cases[] = {
        {"fr", "Enregistrer", "Ajouter une ligne", "Total", "Requis"},
        {"sw", "Hifadhi", "Ongeza mstari", "Jumla", "Inahitajika"},
        {"en", "Save", "Add line", "Total", "Required"},
    };
    for (const auto &c : cases) {
        runTask(locale.setLocale(c.tag));
        ASSERT_TRUE(waitUntil([&] { return child<QPushButton>(page, "vendorBillSave")->text() == QString::fromUtf8(c.save); })) << c.tag;
        EXPECT_EQ(child<QPushButton>(page, "vendorBillAddLine")->text(), QString::fromUtf8(c.addLine));
        EXPECT_EQ(child<QLabel>(page, "vendorBillVendorError")->text(), QString::fromUtf8(c.required));
        EXPECT_EQ(page->lines()[0].description, "Vitabu");
        EXPECT_EQ(page->findChild<QLineEdit *>("vendorBillLine_description")->text(), "Vitabu");
        EXPECT_EQ(page->vendorId(), "ven-1");
        EXPECT_EQ(shownTotal(page, "vendorBillTotal"), "KES 348");
    }
    AppServices::remove<LocaleController>();
}

TEST_F(VendorBillFormPageTest, TheLastLineCannotBeRemoved)
{
    VendorBillFormPage *page = openNew();
    auto *remove = page->findChild<QToolButton *>("vendorBillLine_remove");
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), "Cannot remove the last line");
    page->_removeLine(0);
    EXPECT_EQ(page->lines().size(), 1);
    child<QPushButton>(page, "vendorBillAddLine")->click();
    ASSERT_EQ(page->lines().size(), 2);
    remove = page->findChild<QToolButton *>("vendorBillLine_remove");
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), "Remove line");
    page->setLineText(1, "description", "second");
    page->_removeLine(0);
    ASSERT_EQ(page->lines().size(), 1);
    EXPECT_EQ(page->lines()[0].description, "second");
}

} // namespace
} // namespace vando::accounting::invtest
