#include "vando_business/features/erp_sales/quote_pages.h"

#include "vando_business/features/erp_sales/tests/sales_fixture.h"

#include "vando_business/features/erp_sales/sales_lines.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <QComboBox>
#include <QLabel>

namespace vando::sales {
namespace {

using test::FakeReply;
using test::pumpEvents;
using test::waitUntil;

const QString kQuotes = QStringLiteral("/api/v1/sales/quotes");

Json quoteLine(const char *product, const char *type, const char *warehouse, int quantity, double price)
{
    return {{"product_id", product}, {"product_type", type}, {"warehouse_id", warehouse},
            {"product_name", product}, {"quantity", quantity}, {"unit_price", price}};
}

class QuotePagesTest : public SalesPageTest {
protected:
    QuoteFormPage *openAdd()
    {
        auto *page = show(new QuoteFormPage(std::nullopt, &host));
        EXPECT_TRUE(waitUntil([&] { return page->nextNumberAnswered() && page->editor() && page->editor()->optionsLoaded(); }));
        return page;
    }
    QuoteFormPage *openEdit(const Json &record)
    {
        gw.on("GET", kQuotes + QStringLiteral("/q-1"), FakeReply::json(200, {{"data", record}}));
        auto *page = show(new QuoteFormPage(QStringLiteral("q-1"), &host));
        EXPECT_TRUE(waitUntil([&] { return !page->form()->isLoadingRecord() && page->editor() && page->editor()->optionsLoaded(); }));
        return page;
    }
    QuoteDetailPage *openDetail(const Json &record)
    {
        gw.on("GET", kQuotes + QStringLiteral("/q-1"), FakeReply::json(200, {{"data", record}}));
        auto *page = show(new QuoteDetailPage(QStringLiteral("q-1"), &host));
        EXPECT_TRUE(waitUntil([&] { return !page->detail()->isLoading() && page->status().has_value(); }));
        return page;
    }
    std::optional<QString> save(QuoteFormPage *page)
    {
        test::runTask(page->form()->submitAndWait());
        return page->form()->submitError();
    }
};

TEST_F(QuotePagesTest, ProposedNumberFillsOnlyAnEmptyField)
{
    struct Case {
        const char *typed;
        const char *shown;
    };
    const Case cases[] = {{"", "QT-9"}, {"MINE-1", "MINE-1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        gw.on("GET", kQuotes + QStringLiteral("/next-number"), FakeReply::json(200, {{"data", {{"quote_number", "QT-9"}}}}).after(300));
        auto *page = show(new QuoteFormPage(std::nullopt, &host));
        ASSERT_TRUE(waitUntil([&] { return page->editor() && page->editor()->optionsLoaded(); }));
        if (*c.typed)
            page->form()->editText(QStringLiteral("quote_number"), QString::fromUtf8(c.typed));
        // What the user did meanwhile stays: the lines too.
        page->editor()->addLine();
        ASSERT_TRUE(waitUntil([&] { return page->nextNumberAnswered(); }));
        EXPECT_EQ(page->form()->text(QStringLiteral("quote_number")), c.shown);
        EXPECT_EQ(page->editor()->lines().size(), 2);
        EXPECT_EQ(page->form()->text(QStringLiteral("quote_date")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        delete page;
    }
}

TEST_F(QuotePagesTest, SaveChecksLinesThenSendsThemWithTheirTotal)
{
    gw.on("GET", kQuotes + QStringLiteral("/next-number"), FakeReply::json(500, {{"message", "down"}}));
    gw.on("POST", kQuotes, FakeReply::json(201, {{"data", {{"id", "q-new"}}}}));
    struct Case {
        const char *name;
        std::function<void(QuoteLinesEditor *)> edit;
        const char *refusal; // nullptr: sent
    };
    const Case cases[] = {
        {"blank line", [](QuoteLinesEditor *) {}, "Every quote line needs an SCM product."},
        {"goods without warehouse",
         [](QuoteLinesEditor *e) {
             e->chooseProduct(0, QStringLiteral("p-goods"));
             e->chooseWarehouse(0, QString());
         },
         "Select a warehouse for every physical product line."},
        {"fractional quantity",
         [](QuoteLinesEditor *e) {
             e->chooseProduct(0, QStringLiteral("p-svc"));
             typeInto(e->quantityInput(0), QStringLiteral("2.5"));
         },
         "Every line needs a whole quantity of at least 1 and a valid unit price."},
        {"zero quantity",
         [](QuoteLinesEditor *e) {
             e->chooseProduct(0, QStringLiteral("p-svc"));
             typeInto(e->quantityInput(0), QStringLiteral("0"));
         },
         "Every line needs a whole quantity of at least 1 and a valid unit price."},
        {"unreadable price",
         [](QuoteLinesEditor *e) {
             e->chooseProduct(0, QStringLiteral("p-svc"));
             typeInto(e->unitPriceInput(0), QStringLiteral("12,50"));
         },
         "Every line needs a whole quantity of at least 1 and a valid unit price."},
        {"two good lines",
         [](QuoteLinesEditor *e) {
             e->chooseProduct(0, QStringLiteral("p-goods"));
             typeInto(e->quantityInput(0), QStringLiteral("2"));
             e->addLine();
             e->chooseProduct(1, QStringLiteral("p-svc"));
             typeInto(e->unitPriceInput(1), QStringLiteral("250.5"));
         },
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.clearRequests();
        QuoteFormPage *page = openAdd();
        page->form()->chooseSelection(QStringLiteral("customer_id"), QStringLiteral("c1"));
        c.edit(page->editor());
        const std::optional<QString> error = save(page);
        if (c.refusal) {
            EXPECT_EQ(error.value_or(QString()), c.refusal);
            EXPECT_EQ(gw.count("POST", kQuotes), 0);
            EXPECT_FALSE(page->editor()->lines().isEmpty()); // nothing typed is lost
        } else {
            ASSERT_EQ(gw.count("POST", kQuotes), 1);
            const Json body = gw.requests("POST", kQuotes).first().json();
            EXPECT_EQ(body["customer_id"], "c1");
            EXPECT_EQ(json::dump(body["total_amount"]), "3250.5");
            ASSERT_EQ(body["items"].size(), 2u);
            EXPECT_EQ(json::dump(body["items"][0]),
                      R"({"product_id":"p-goods","product_type":"goods","warehouse_id":"w1","product_name":"Cement","quantity":2,"unit_price":1500})");
            EXPECT_EQ(body["items"][1]["warehouse_id"], "");
        }
        delete page;
    }
}

TEST_F(QuotePagesTest, EditRefusesToSaveUntilItsLinesHaveLoaded)
{
    const Json record{{"id", "q-1"}, {"customer_id", "c1"}, {"quote_number", "QT-1"}, {"quote_date", "2026-12-01"},
                      {"status", "draft"}, {"items", Json::array({quoteLine("p-goods", "goods", "w1", 3, 100)})}};
    // The record loads for the form, the lines request that follows fails.
    gw.on("GET", kQuotes + QStringLiteral("/q-1"), FakeReply::json(200, {{"data", record}}));
    gw.on("GET", kQuotes + QStringLiteral("/q-1"), FakeReply::json(500, {{"message", "busy"}}));
    auto *page = show(new QuoteFormPage(QStringLiteral("q-1"), &host));
    ASSERT_TRUE(waitUntil([&] { return page->linesError().has_value() && !page->form()->isLoadingRecord(); }));
    EXPECT_TRUE(isShown(page, QStringLiteral("quoteLinesError")));
    EXPECT_EQ(find<QLabel>(page, QStringLiteral("quoteLinesErrorText"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(save(page).value_or(QString()), "The quote's lines have not loaded yet: retry before saving.");
    EXPECT_EQ(gw.count("PUT", kQuotes + QStringLiteral("/q-1")), 0);

    gw.on("GET", kQuotes + QStringLiteral("/q-1"), FakeReply::json(200, {{"data", record}}));
    find<QPushButton>(page, QStringLiteral("quoteLinesRetry"))->click();
    ASSERT_TRUE(waitUntil([&] { return page->linesLoaded() && page->editor() && page->editor()->optionsLoaded(); }));
    EXPECT_FALSE(isShown(page, QStringLiteral("quoteLinesError")));
    EXPECT_EQ(page->editor()->quantityInput(0)->text(), "3");
    gw.on("PUT", kQuotes + QStringLiteral("/q-1"), FakeReply::json(200, {{"data", record}}));
    EXPECT_FALSE(save(page).has_value());
    ASSERT_EQ(gw.count("PUT", kQuotes + QStringLiteral("/q-1")), 1);
    const Json body = gw.requests("PUT", kQuotes + QStringLiteral("/q-1")).first().json();
    EXPECT_EQ(body["items"][0]["product_id"], "p-goods");
    EXPECT_EQ(body["total_amount"], 300);
}

TEST_F(QuotePagesTest, DraftIsSentThenConvertedIntoAnOrder)
{
    Json record{{"id", "q-1"}, {"customer_id", "c1"}, {"quote_number", "QT-1"}, {"status", "Draft"},
                {"items", Json::array({quoteLine("p-goods", "goods", "w1", 2, 1500), quoteLine("p-svc", "service", "", 1, 250.5)})}};
    QuoteDetailPage *page = openDetail(record);
    EXPECT_EQ(page->detail()->config().title.en, "Quotes — Draft");
    ASSERT_TRUE(waitUntil([&] { return isShown(page, QStringLiteral("quoteMarkSent")); }));
    EXPECT_TRUE(isShown(page, QStringLiteral("erpDetailEdit")));
    EXPECT_FALSE(isShown(page, QStringLiteral("quoteConvert")));
    EXPECT_EQ(find<QLabel>(page, QStringLiteral("quoteItemsTotal"))->text(), "Total: 3,250.50");

    // A refused send keeps the draft and says why, in red.
    gw.on("POST", kQuotes + QStringLiteral("/q-1/send"), FakeReply::json(409, {{"message", "Only draft quotes can be sent"}}));
    page->_sendQuote();
    EXPECT_TRUE(page->isSending());
    ASSERT_TRUE(waitUntil([&] { return !page->isSending(); }));
    EXPECT_EQ(snackText(), "Only draft quotes can be sent");
    EXPECT_EQ(page->status(), "draft");

    record["status"] = "sent";
    gw.on("POST", kQuotes + QStringLiteral("/q-1/send"), FakeReply::json(200, {{"data", record}}));
    gw.on("GET", kQuotes + QStringLiteral("/q-1"), FakeReply::json(200, {{"data", record}}));
    page->_sendQuote();
    ASSERT_TRUE(waitUntil([&] { return page->status() == QStringLiteral("sent") && isShown(page, QStringLiteral("quoteConvert")); }));
    EXPECT_EQ(snackText(), "Quote marked as sent.");
    // The replaced header goes with the next turn of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("quoteMarkSent")));
    EXPECT_EQ(page->detail()->config().showEdit, false);

    gw.on("POST", kQuotes + QStringLiteral("/q-1/convert"), FakeReply::json(200, {{"data", {{"order_number", "SO-0042"}}}}));
    router->go(QStringLiteral("/sales/quotes/q-1"));
    page->_convertToOrder();
    ASSERT_TRUE(waitUntil([&] { return router->location() == QStringLiteral("/sales/orders"); }));
    EXPECT_EQ(snackText(), "Sales order SO-0042 created.");
}

TEST_F(QuotePagesTest, ListNamesCustomersAndOffersEditOnlyOnDrafts)
{
    gw.on("GET", kQuotes, FakeReply::json(200, {{"data", Json::array({{{"id", "q-1"}, {"customer_id", "c1"}, {"status", "DRAFT"}},
                                                                      {{"id", "q-2"}, {"customer_id", 2}, {"status", "sent"}},
                                                                      {{"id", "q-3"}, {"customer_id", "c3"}, {"status", "draft"}}})}}));
    auto *page = show(new QuotesListPage(&host));
    ASSERT_TRUE(waitUntil([&] { return page->customerNames().size() == 2 && !page->list()->isLoading(); }));
    const ErpListConfig &config = page->list()->config();
    const auto cell = [&](const Json &id) { return config.columns.at(1).cellBuilder(id, Json::object()).text; };
    EXPECT_EQ(cell("c1"), "Acme Ltd (Company)");
    EXPECT_EQ(cell(2), "Walk In");
    EXPECT_EQ(cell("c3"), "");
    EXPECT_EQ(config.canEdit(Json{{"status", "DRAFT"}}), true);
    EXPECT_EQ(config.canEdit(Json{{"status", "sent"}}), false);
    EXPECT_EQ(config.canDelete(Json{{"status", "sent"}}), false);
    const auto request = gw.requests("GET", QStringLiteral("/api/v1/crm/customers")).first();
    EXPECT_EQ(request.query.queryItemValue("include_guests"), "true");
    EXPECT_EQ(request.query.queryItemValue("page_size"), "100");
}

} // namespace
} // namespace vando::sales
