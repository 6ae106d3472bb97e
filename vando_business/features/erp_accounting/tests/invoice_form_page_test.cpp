#include "vando_business/features/erp_accounting/invoice_form_page.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_business/shared/erp/erp_form_sections.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QUrl>

#include <array>

namespace vando::accounting::invtest {
namespace {

class InvoiceFormPageTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        gw.on("GET", "/api/v1/crm/customers",
              FakeReply::json(200, {{"data", Json::array({{{"id", "cus-1"}, {"display_name", "Baraka Hardware"}},
                                                          {{"id", 2}, {"guest_name", "Walk-in"}}})}}));
        gw.on("GET", "/api/v1/scm/products",
              FakeReply::json(200, {{"data", Json::array({{{"id", "p-1"}, {"name", "Solar Lantern"}, {"price", 2450}},
                                                          {{"id", "p-2"}, {"name", "Consulting"}, {"product_type", "service"}},
                                                          {{"id", "p-3"}, {"name", "Scrap"}, {"can_be_sold", false}, {"price", 5}}})}}));
        gw.on("GET", "/api/v1/accounting/cost-centers",
              FakeReply::json(200, {{"data", Json::array({{{"id", "cc-1"}, {"code", "NBO"}, {"name", "Nairobi"}},
                                                          {{"id", "cc-2"}, {"name", "Mombasa"}}})}}));
        gw.on("GET", "/api/v1/accounting/document-sequences/next", FakeReply::json(200, {{"data", {{"next", "INV-0042"}}}}));
    }
    InvoiceFormPage *openNew()
    {
        auto *page = show<InvoiceFormPage>(std::optional<QString>());
        EXPECT_TRUE(waitUntil([&] { return !page->isLoadingLookups(); }));
        return page;
    }
    InvoiceFormPage *openEdit(const Json &invoice, const QString &id = QStringLiteral("inv-1"))
    {
        gw.on("GET", "/api/v1/accounting/invoices/" + QString::fromLatin1(QUrl::toPercentEncoding(id)), FakeReply::json(200, {{"data", invoice}}));
        auto *page = show<InvoiceFormPage>(std::optional<QString>(id));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoadingLookups() && !page->isLoadingInvoice(); }));
        return page;
    }
    Json savedBody(const QByteArray &method, const QString &path)
    {
        EXPECT_TRUE(waitUntil([&] { return gw.count(method, path) == 1; }));
        const QList<RecordedRequest> sent = gw.requests(method, path);
        return sent.isEmpty() ? Json() : sent.last().json();
    }
};

TEST_F(InvoiceFormPageTest, ANewInvoiceStartsWithTodayOneBlankLineAndTheNextNumber)
{
    InvoiceFormPage *page = openNew();
    EXPECT_EQ(page->invoiceDate(), QDate::currentDate().toString("yyyy-MM-dd"));
    ASSERT_EQ(page->lines().size(), 1);
    EXPECT_FALSE(page->lines()[0].productId);
    EXPECT_EQ(page->lines()[0].quantity, "1");
    EXPECT_EQ(page->lines()[0].unitPrice, "0");
    ASSERT_TRUE(waitUntil([&] { return page->invoiceNumber() == "INV-0042"; }));
    EXPECT_EQ(gw.requests("GET", "/api/v1/accounting/document-sequences/next").last().query.queryItemValue("type"), "invoice");
    // Lookups: labels by the first name there is, and products that cannot be sold are left out.
    auto *customer = child<QComboBox>(page, "invoiceCustomer");
    EXPECT_EQ(customer->itemText(1), "Baraka Hardware");
    EXPECT_EQ(customer->itemText(2), "Walk-in");
    EXPECT_EQ(customer->itemData(2).toString(), "2");
    ASSERT_EQ(page->products().size(), 2);
    auto *product = page->findChild<QComboBox *>("invoiceLine_product");
    EXPECT_EQ(product->itemText(2), "Consulting (service)");
    auto *centre = child<QComboBox>(page, "invoiceCostCenter");
    EXPECT_EQ(centre->itemText(1), "NBO · Nairobi");
    EXPECT_EQ(centre->itemText(2), "Mombasa");
}

TEST_F(InvoiceFormPageTest, ANumberTypedBeforeTheServerAnswersStays)
{
    gw.on("GET", "/api/v1/accounting/document-sequences/next", FakeReply::json(200, {{"data", {{"next", "INV-0042"}}}}).after(300));
    auto *page = show<InvoiceFormPage>(std::optional<QString>());
    page->setInvoiceNumber("MY-1");
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/accounting/document-sequences/next") == 1; }));
    pumpEvents(500);
    EXPECT_EQ(page->invoiceNumber(), "MY-1");
}

TEST_F(InvoiceFormPageTest, AProductFillsOnlyWhatTheLineLacks)
{
    const struct {
        const char *description, *price, *product;
        const char *wantDescription, *wantPrice;
    } cases[] = {
        {"", "0", "p-1", "Solar Lantern", "2450"},
        {"", "", "p-1", "Solar Lantern", "2450"},
        {"My text", "99", "p-1", "My text", "99"},
        {"", "0", "p-2", "Consulting", "0"}, // no price on the product
        {"Kept", "12", "", "Kept", "12"},     // back to ad-hoc
        {"", "0", "p-404", "", "0"},          // unknown product
    };
    for (const auto &c : cases) {
        InvoiceFormPage *page = openNew();
        page->setLineText(0, "description", c.description);
        page->setLineText(0, "unit_price", c.price);
        page->_applyProductToLine(0, QString::fromUtf8(c.product));
        EXPECT_EQ(page->lines()[0].description, c.wantDescription) << c.product;
        EXPECT_EQ(page->lines()[0].unitPrice, c.wantPrice) << c.product;
        delete page;
    }
    // A later product never overwrites what an earlier one filled in.
    InvoiceFormPage *page = openNew();
    page->_applyProductToLine(0, "p-1");
    page->_applyProductToLine(0, "p-2");
    EXPECT_EQ(page->lines()[0].description, "Solar Lantern");
    EXPECT_EQ(page->lines()[0].unitPrice, "2450");
    EXPECT_EQ(page->lines()[0].productId, "p-2");
}

TEST_F(InvoiceFormPageTest, TheSavedLinesAndTotalAgreeWithWhatWasTyped)
{
    const struct {
        QList<std::array<const char *, 3>> lines; // description, quantity, unit price
        Json expectedLines;
        Json expectedTotal;
        double shownTotal;
    } cases[] = {
        // Quantities go as typed: rounding 2.5 to 3 would make the total disagree with the lines.
        {{{"Consulting", "2.5", "100"}, {"Refund", "-1.5", "10"}},
         Json::array({{{"description", "Consulting"}, {"quantity", 2.5}, {"unit_price", 100}},
                      {{"description", "Refund"}, {"quantity", -1.5}, {"unit_price", 10}}}),
         235, 235},
        // No description: sent only with a positive total; an unsent line adds nothing to the total.
        {{{"", "2", "50"}, {"  ", "1", "0"}, {"", "1", "-40"}},
         Json::array({{{"description", ""}, {"quantity", 2}, {"unit_price", 50}}}), 100, 60},
        // A blank figure counts as 0 (one that does not read is refused: see below).
        {{{" Fee ", "", "12"}}, Json::array({{{"description", "Fee"}, {"quantity", 0}, {"unit_price", 12}}}), 0, 0},
        {{}, Json::array(), 0, 0},
    };
    for (const auto &c : cases) {
        InvoiceFormPage *page = openNew();
        page->_removeLine(0);
        for (int i = 0; i < c.lines.size(); ++i) {
            page->_addLine();
            page->setLineText(i, "description", c.lines[i][0]);
            page->setLineText(i, "quantity", c.lines[i][1]);
            page->setLineText(i, "unit_price", c.lines[i][2]);
        }
        EXPECT_EQ(page->_grandTotal(), Money::fromJson(Json(c.shownTotal)));
        page->chooseCustomer("cus-1");
        const Json body = page->buildSaveBody();
        EXPECT_EQ(body["lines"], c.expectedLines) << body.dump();
        EXPECT_EQ(body["total_amount"], c.expectedTotal) << body.dump();
        delete page;
    }
}

TEST_F(InvoiceFormPageTest, CreatingPostsTheBodyAndReturnsToTheList)
{
    gw.on("POST", "/api/v1/accounting/invoices", FakeReply::json(201, {{"data", {{"id", "inv-9"}}}}));
    InvoiceFormPage *page = openNew();
    ASSERT_TRUE(waitUntil([&] { return page->invoiceNumber() == "INV-0042"; }));
    page->chooseCustomer("cus-1");
    page->chooseCostCenter("cc-1");
    page->pickDueDate(QDate(2031, 1, 31));
    page->setNotes("  thanks ");
    page->setLineText(0, "description", "Lantern");
    page->setLineText(0, "unit_price", "2450.5");
    child<QPushButton>(page, "invoiceSave")->click();
    const Json body = savedBody("POST", "/api/v1/accounting/invoices");
    const Json expected{{"customer_id", "cus-1"},
                        {"invoice_number", "INV-0042"},
                        {"invoice_date", QDate::currentDate().toString("yyyy-MM-dd")},
                        {"due_date", "2031-01-31"},
                        {"total_amount", 2450.5},
                        {"notes", "thanks"},
                        {"lines", Json::array({{{"description", "Lantern"}, {"quantity", 1}, {"unit_price", 2450.5}, {"cost_center_id", "cc-1"}}})}};
    EXPECT_EQ(body, expected);
    EXPECT_TRUE(waitUntil([&] { return router->location() == "/accounting/invoices"; }));
    EXPECT_EQ(snackText(), "Invoice created");
    EXPECT_EQ(snackColor(), QColor(0xFF388E3C));
}

TEST_F(InvoiceFormPageTest, DocumentsFollowTheSavedInvoiceAndTheirFailuresAreNamed)
{
    struct Calls {
        QStringList uploads;
        QStringList custom;
    };
    auto calls = std::make_shared<Calls>();
    // The real sections come back however the test ends.
    struct RestoreSections {
        ~RestoreSections()
        {
            ErpFormSections::setPendingDocsFactory({});
            ErpFormSections::setCustomFieldsFactory({});
        }
    } restore;
    ErpFormSections::setPendingDocsFactory([calls](const ErpPendingDocsSectionArgs &, QWidget *parent) {
        ErpPendingDocsSectionHandle handle;
        handle.widget = new QWidget(parent);
        handle.uploadAndLink = [calls](QString recordId) -> QCoro::Task<QStringList> {
            calls->uploads << recordId;
            co_return QStringList{"scan.pdf: too large", "photo.jpg: refused"};
        };
        return handle;
    });
    ErpFormSections::setCustomFieldsFactory([calls](const ErpCustomFieldsSectionArgs &, QWidget *parent) {
        ErpCustomFieldsSectionHandle handle;
        handle.widget = new QWidget(parent);
        handle.saveFor = [calls](std::optional<QString> id, Json, bool pending) -> QCoro::Task<> {
            calls->custom << id.value_or("none") + (pending ? " pending" : "");
            co_return;
        };
        return handle;
    });
    const struct {
        FakeReply answer;
        QStringList uploads;
        QStringList custom;
        const char *message;
    } cases[] = {
        {FakeReply::json(201, {{"data", {{"id", "inv-9"}}}}), {"inv-9"}, {"inv-9"},
         "Invoice saved, but some documents failed: scan.pdf: too large, photo.jpg: refused"},
        // No id in the answer: nothing can be linked, and the custom fields say so themselves.
        {FakeReply::json(201, {{"data", {{"status", "draft"}}}}), {}, {"none"}, "Invoice created"},
    };
    for (const auto &c : cases) {
        calls->uploads.clear();
        calls->custom.clear();
        gw.on("POST", "/api/v1/accounting/invoices", c.answer);
        InvoiceFormPage *page = openNew();
        page->chooseCustomer("cus-1");
        gw.clearRequests();
        child<QPushButton>(page, "invoiceSave")->click();
        ASSERT_TRUE(waitUntil([&] { return router->location() == "/accounting/invoices"; }));
        EXPECT_EQ(calls->uploads, c.uploads);
        EXPECT_EQ(calls->custom, c.custom);
        EXPECT_EQ(snackText(), QString::fromUtf8(c.message));
        router->go("/accounting/invoices/add");
        delete page;
    }
}

TEST_F(InvoiceFormPageTest, AnAnswer202SaysTheChangeAwaitsApprovalWithItsLink)
{
    gw.on("PATCH", "/api/v1/accounting/invoices/inv-1", FakeReply::json(202, {{"approval_id", "ap-7"}, {"message", "queued"}}));
    InvoiceFormPage *page = openEdit({{"id", "inv-1"}, {"customer_id", "cus-1"}, {"invoice_date", "2024-03-01"}});
    child<QPushButton>(page, "invoiceSave")->click();
    savedBody("PATCH", "/api/v1/accounting/invoices/inv-1");
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/accounting/invoices"; }));
    EXPECT_EQ(snackText(), "Submitted for approval — a checker must review before this takes effect");
    EXPECT_NEAR(snackColor().hsvHue(), QColor(0xF5, 0x7C, 0x00).hsvHue(), 3) << "the approval orange";
    EXPECT_GE(VandoTheme::contrast(Qt::white, snackColor()), 4.5) << "its white text reads";
    ASSERT_TRUE(snacks->current()->actionButton());
    snacks->current()->actionButton()->click();
    EXPECT_TRUE(waitUntil([&] { return router->location().startsWith("/approvals"); }));
}

TEST_F(InvoiceFormPageTest, AFailedSaveKeepsEverythingTypedAndShowsTheReason)
{
    // The server's reason is shown as it wrote it, never as markup.
    gw.on("POST", "/api/v1/accounting/invoices", FakeReply::json(422, {{"message", kHostileText}}));
    InvoiceFormPage *page = openNew();
    page->chooseCustomer("cus-1");
    page->setLineText(0, "description", "Lantern");
    page->setLineText(0, "quantity", "2.5");
    child<QPushButton>(page, "invoiceSave")->click();
    ASSERT_TRUE(waitUntil([&] { return page->errorText().has_value() && !page->isSaving(); }));
    EXPECT_EQ(*page->errorText(), kHostileText);
    ASSERT_TRUE(waitUntil([&] { return child<QLabel>(page, "invoiceFormError")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(page, "invoiceFormError")->text(), kHostileText);
    EXPECT_EQ(labelsRenderingMarkup(page), QStringList());
    EXPECT_EQ(snackColor(), QColor(0xFFD32F2F));
    EXPECT_EQ(page->lines()[0].quantity, "2.5");
    EXPECT_EQ(page->findChild<QLineEdit *>("invoiceLine_quantity")->text(), "2.5");
    EXPECT_TRUE(child<QPushButton>(page, "invoiceSave")->isEnabled());
    EXPECT_NE(router->location(), "/accounting/invoices");
}

TEST_F(InvoiceFormPageTest, CustomerAndInvoiceDateAreRequired)
{
    InvoiceFormPage *page = openNew();
    child<QPushButton>(page, "invoiceSave")->click();
    ASSERT_TRUE(waitUntil([&] { return !child<QLabel>(page, "invoiceCustomerError")->isHidden(); }));
    pumpEvents(50);
    EXPECT_FALSE(child<QLabel>(page, "invoiceCustomerError")->isHidden());
    EXPECT_EQ(gw.count("POST", "/api/v1/accounting/invoices"), 0);
}

TEST_F(InvoiceFormPageTest, EditingLoadsTheInvoiceAndItsCommonCostCentre)
{
    const struct {
        Json lines;
        std::optional<QString> header;
    } cases[] = {
        {Json::array({{{"description", "A"}, {"quantity", 2}, {"unit_price", "5.50"}, {"cost_center_id", "cc-2"}},
                      {{"description", "B"}, {"cost_center_id", "cc-2"}}}),
         QString("cc-2")},
        {Json::array({{{"description", "A"}, {"quantity", 2}, {"unit_price", "5.50"}, {"cost_center_id", "cc-1"}},
                      {{"description", "B"}, {"cost_center_id", "cc-2"}}}),
         std::nullopt},
    };
    for (const auto &c : cases) {
        InvoiceFormPage *page = openEdit({{"id", "inv-1"}, {"customer_id", "cus-1"}, {"invoice_number", "INV-1"},
                                          {"invoice_date", "2024-03-01T00:00:00Z"}, {"due_date", "2024-3-1xx"}, {"lines", c.lines}});
        EXPECT_EQ(page->invoiceDate(), "2024-03-01");
        EXPECT_EQ(page->dueDate(), "2024-3-1xx"); // nine characters stay whole
        EXPECT_EQ(page->costCenterId(), c.header);
        ASSERT_EQ(page->lines().size(), 2);
        EXPECT_EQ(page->lines()[0].quantity, "2");
        EXPECT_EQ(page->lines()[0].unitPrice, "5.50");
        EXPECT_EQ(page->lines()[1].quantity, "1");
        EXPECT_EQ(page->lines()[1].unitPrice, "0");
        const Json body = page->buildSaveBody();
        EXPECT_EQ(body["lines"][0].contains("cost_center_id"), c.header.has_value());
        EXPECT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/accounting/payments/credit-balance") == 1; }));
        gw.clearRequests();
        delete page;
    }
}

TEST_F(InvoiceFormPageTest, AnEditedIdIsOneSegmentAndAFailedLoadShowsTheReason)
{
    InvoiceFormPage *page = openEdit({{"id", "a/b"}, {"customer_id", "cus-1"}, {"invoice_date", "2024-03-01"}}, "a/b");
    gw.on("PATCH", "/api/v1/accounting/invoices/a%2Fb", FakeReply::json(200, Json::object()));
    child<QPushButton>(page, "invoiceSave")->click();
    savedBody("PATCH", "/api/v1/accounting/invoices/a%2Fb");
    delete page;

    gw.on("GET", "/api/v1/accounting/invoices/inv-x", FakeReply::json(404, {{"message", "Invoice not found"}}));
    page = show<InvoiceFormPage>(std::optional<QString>("inv-x"));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoadingLookups() && !page->isLoadingInvoice(); }));
    EXPECT_EQ(page->errorText(), "Invoice not found");
    EXPECT_TRUE(page->lines().isEmpty());
}

TEST_F(InvoiceFormPageTest, AFailedLoadNeverSavesUntilARetrySucceeds)
{
    const QString path = QStringLiteral("/api/v1/accounting/invoices/inv-1");
    gw.on("GET", path, FakeReply::json(500, {{"message", "Database unavailable"}}));
    gw.on("PATCH", path, FakeReply::json(200, Json::object()));
    auto *page = show<InvoiceFormPage>(std::optional<QString>("inv-1"));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoadingLookups() && !page->isLoadingInvoice(); }));
    EXPECT_EQ(page->errorText(), "Database unavailable");
    auto *save = child<QPushButton>(page, "invoiceSave");
    EXPECT_FALSE(save->isEnabled()) << "an empty form must not be written over the stored invoice";
    page->chooseCustomer("cus-1");
    runTask(page->_save());
    pumpEvents(50);
    EXPECT_EQ(gw.count("PATCH", path), 0);

    // Retry: the invoice loads, and only then may it be saved, with what was loaded.
    gw.on("GET", path, FakeReply::json(200, {{"data", {{"id", "inv-1"}, {"customer_id", "cus-1"}, {"invoice_number", "INV-7"},
                                                      {"invoice_date", "2024-03-01"},
                                                      {"lines", Json::array({{{"description", "Lantern"}, {"quantity", 2}, {"unit_price", "2450.50"}}})}}}}));
    QPushButton *retry = shown<QPushButton>(page, "invoiceFormRetry");
    ASSERT_TRUE(retry) << "the failed load offers Retry";
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }));
    EXPECT_FALSE(page->errorText());
    EXPECT_FALSE(shown<QPushButton>(page, "invoiceFormRetry"));
    save->click();
    const Json body = savedBody("PATCH", path);
    EXPECT_EQ(body["invoice_number"], "INV-7");
    EXPECT_EQ(json::dump(body["lines"]), R"([{"description":"Lantern","quantity":2,"unit_price":2450.5}])");
    EXPECT_EQ(json::dump(body["total_amount"]), "4901");
}

TEST_F(InvoiceFormPageTest, TheRequestBodyCarriesAmountsInTheCurrencysDecimals)
{
    const struct {
        const char *currency;
        QList<std::array<const char *, 3>> lines; // description, quantity, unit price
        const char *lineJson;
        const char *total;
        const char *shown;
    } cases[] = {
        // 3 x 0.10 is 0.30, not 0.30000000000000004.
        {"KES", {{"Pens", "3", "0.10"}}, R"([{"description":"Pens","quantity":3,"unit_price":0.1}])", "0.3", "0.30"},
        {"KES", {{"A", "1", "0.10"}, {"B", "1", "0.20"}}, R"([{"description":"A","quantity":1,"unit_price":0.1},{"description":"B","quantity":1,"unit_price":0.2}])",
         "0.3", "0.30"},
        // Thousands separators are read; a currency without cents sends whole amounts.
        {"UGX", {{"Bags", "2", "1,500"}}, R"([{"description":"Bags","quantity":2,"unit_price":1500}])", "3000", "3,000"},
        // Thousandths: 3 x 1.005 is 3.015.
        {"KWD", {{"Fee", "3", "1.005"}}, R"([{"description":"Fee","quantity":3,"unit_price":1.005}])", "3.015", "3.015"},
        // Half a cent rounds away from zero on the line, and the total is the sum of the lines.
        {"KES", {{"Fuel", "1.5", "0.33"}, {"Oil", "1.5", "0.33"}},
         R"([{"description":"Fuel","quantity":1.5,"unit_price":0.33},{"description":"Oil","quantity":1.5,"unit_price":0.33}])", "1", "1"},
    };
    for (const auto &c : cases) {
        setCurrency(QString::fromUtf8(c.currency));
        InvoiceFormPage *page = openNew();
        page->_removeLine(0);
        for (int i = 0; i < c.lines.size(); ++i) {
            page->_addLine();
            page->setLineText(i, "description", c.lines[i][0]);
            page->setLineText(i, "quantity", c.lines[i][1]);
            page->setLineText(i, "unit_price", c.lines[i][2]);
        }
        page->chooseCustomer("cus-1");
        gw.on("POST", "/api/v1/accounting/invoices", FakeReply::json(201, {{"data", {{"id", "inv-9"}}}}));
        gw.clearRequests();
        EXPECT_EQ(child<QLabel>(page, "invoiceGrandTotal")->text(), QString::fromUtf8(c.shown)) << c.currency;
        child<QPushButton>(page, "invoiceSave")->click();
        const Json body = savedBody("POST", "/api/v1/accounting/invoices");
        EXPECT_EQ(json::dump(body["lines"]).toStdString(), c.lineJson) << c.currency;
        EXPECT_EQ(json::dump(body["total_amount"]).toStdString(), c.total) << c.currency;
        ASSERT_TRUE(waitUntil([&] { return router->location() == "/accounting/invoices"; }));
        router->go("/accounting/invoices/add");
        delete page;
    }
}

TEST_F(InvoiceFormPageTest, FiguresThatAreNotAmountsAreRefusedNamingTheirLine)
{
    const struct {
        const char *quantity, *price;
        const char *message;
    } cases[] = {
        {"1", "12,50", "Line 2: Unit Price \"12,50\" is not a number."},
        {"1", "abc", "Line 2: Unit Price \"abc\" is not a number."},
        {"two", "10", "Line 2: Qty \"two\" is not a number."},
        {"1", "10.005", "Line 2: Unit Price \"10.005\" has more than 2 decimals."},
    };
    for (const auto &c : cases) {
        InvoiceFormPage *page = openNew();
        page->setLineText(0, "description", "Lantern");
        page->_addLine();
        page->setLineText(1, "description", "Cable");
        page->setLineText(1, "quantity", c.quantity);
        page->setLineText(1, "unit_price", c.price);
        page->chooseCustomer("cus-1");
        gw.clearRequests();
        child<QPushButton>(page, "invoiceSave")->click();
        ASSERT_TRUE(waitUntil([&] { return page->errorText().has_value(); })) << c.price;
        EXPECT_EQ(*page->errorText(), QString::fromUtf8(c.message));
        pumpEvents(50);
        EXPECT_EQ(gw.count("POST", "/api/v1/accounting/invoices"), 0) << c.price;
        // Nothing typed is lost, and the form can be saved once the figure is mended.
        EXPECT_EQ(page->lines()[1].unitPrice, QString::fromUtf8(c.price));
        EXPECT_TRUE(child<QPushButton>(page, "invoiceSave")->isEnabled());
        delete page;
    }
}

TEST_F(InvoiceFormPageTest, TheCreditBannerShowsOnlyARealCreditInTheTenantCurrency)
{
    Json payments = Json::array();
    for (int i = 1; i <= 6; ++i)
        payments.push_back({{"reference", i == 2 ? "" : "PAY-" + std::to_string(i)}, {"payment_date", "2024-02-0" + std::to_string(i)},
                            {"available", "150.5"}, {"payment_id", "pay-" + std::to_string(i)}});
    const struct {
        Json credit;
        bool banner;
    } cases[] = {{0.0001, false}, {0.01, true}, {"1250.75", true}, {"abc", false}};
    for (const auto &c : cases) {
        gw.on("GET", "/api/v1/accounting/payments/credit-balance",
              FakeReply::json(200, {{"data", {{"credit_balance", c.credit}, {"open_payments", payments}}}}));
        InvoiceFormPage *page = openNew();
        QSignalSpy credit(page, &InvoiceFormPage::creditLoaded);
        page->chooseCustomer("cus-1");
        ASSERT_TRUE(waitUntil([&] { return credit.count() == 1; }));
        pumpEvents(10);
        EXPECT_EQ(page->findChild<QFrame *>("invoiceCreditNotice") != nullptr, c.banner) << c.credit.dump();
        if (c.banner) {
            const QList<QPushButton *> chips = page->findChildren<QPushButton *>("invoiceCreditChip");
            ASSERT_EQ(chips.size(), 4);
            EXPECT_EQ(chips[0]->text(), "PAY-1 • KES 150.50");
            EXPECT_EQ(chips[1]->text(), "2024-02-02 • KES 150.50");
            EXPECT_TRUE(child<QLabel>(page, "invoiceCreditSentence")->text().startsWith("This customer has KES "));
        }
        delete page;
    }
    EXPECT_EQ(gw.requests("GET", "/api/v1/accounting/payments/credit-balance").last().query.queryItemValue("customer_id"), "cus-1");
}

TEST_F(InvoiceFormPageTest, OnlyTheChosenCustomersCreditIsShown)
{
    setGatewayHandler([](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (!r.path.endsWith("/credit-balance"))
            return std::nullopt;
        if (r.query.queryItemValue("customer_id") == "cus-1")
            return FakeReply::json(200, {{"data", {{"credit_balance", 500}}}}).after(400);
        return FakeReply::json(200, {{"data", {{"credit_balance", 0}}}});
    });
    InvoiceFormPage *page = openNew();
    QSignalSpy credit(page, &InvoiceFormPage::creditLoaded);
    page->chooseCustomer("cus-1");
    page->chooseCustomer("2");
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/accounting/payments/credit-balance") == 2 && credit.count() >= 1; }));
    // The first customer's late answer must change nothing: time for it to come.
    pumpEvents(700);
    EXPECT_TRUE(page->customerCredit().isZero());
    EXPECT_FALSE(page->findChild<QFrame *>("invoiceCreditNotice"));
}

} // namespace
} // namespace vando::accounting::invtest
