#include "vando_business/features/erp_sales/sales_order_pages.h"

#include "vando_business/features/erp_sales/tests/sales_fixture.h"

#include "vando_business/features/erp_sales/sales_lines.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <QLabel>

namespace vando::sales {
namespace {

using test::FakeReply;
using test::pumpEvents;
using test::waitUntil;

const QString kOrder = QStringLiteral("/api/v1/sales/sales-orders/so-1");
const QString kInvoiceOf = QStringLiteral("/api/v1/accounting/invoices/source/sales/so-1");
const QString kFromOrder = QStringLiteral("/api/v1/accounting/invoices/from-order");

Json orderRecord()
{
    return {{"id", "so-1"}, {"order_number", "SO-7"}, {"customer_id", "c1"}, {"status", "confirmed"},
            {"total_amount", 1000}, {"delivery_fee", 250}, {"source", "manual"},
            {"items", Json::array({{{"product_id", "p1"}, {"product_name", "Stored name"}, {"quantity", 2.5}, {"unit_price", 200}},
                                   {{"product_id", " p1 "}, {"quantity", 1}, {"unit_price", 500}},
                                   {{"product_name", ""}, {"quantity", 0}, {"unit_price", 0}}})}};
}

class SalesOrderPagesTest : public SalesPageTest {
protected:
    void answerOrder(const Json &order = orderRecord())
    {
        gw.on("GET", kOrder, FakeReply::json(200, {{"data", order}}));
        gw.on("GET", QStringLiteral("/api/v1/scm/products/p1"), FakeReply::json(200, {{"data", {{"id", "p1"}, {"name", " Cement "}}}}));
        gw.on("GET", kOrder + QStringLiteral("/reconciliation"), FakeReply::json(404, {{"message", "none"}}));
        gw.on("GET", QStringLiteral("/api/v1/logistics/customer-orders"), FakeReply::json(200, {{"data", Json::array()}}));
    }
    SalesOrderDetailPage *openDetail()
    {
        auto *page = show(new SalesOrderDetailPage(QStringLiteral("so-1"), &host));
        EXPECT_TRUE(waitUntil([&] { return page->order().has_value() && !page->detail()->isLoading(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page;
    }
    static bool hasButton(QWidget *page, const char *name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page->findChild<QPushButton *>(QLatin1String(name)) != nullptr;
    }
};

TEST(SalesOrderNotes, RecordIdsAreTakenOutOfTheNotes)
{
    const struct {
        const char *text;
        const char *cleaned;
    } cases[] = {
        {"Paid 3f2b8c1e-9a4d-4c3b-8e2f-1a2b3c4d5e6f , thanks", "Paid, thanks"},
        {"A 3F2B8C1E-9A4D-1C3B-AE2F-1A2B3C4D5E6F | B", "A| B"},
        {"v0 3f2b8c1e-9a4d-0c3b-8e2f-1a2b3c4d5e6f", "v0 3f2b8c1e-9a4d-0c3b-8e2f-1a2b3c4d5e6f"},
        {"v6 3f2b8c1e-9a4d-6c3b-8e2f-1a2b3c4d5e6f", "v6 3f2b8c1e-9a4d-6c3b-8e2f-1a2b3c4d5e6f"},
        {"variant 3f2b8c1e-9a4d-4c3b-7e2f-1a2b3c4d5e6f", "variant 3f2b8c1e-9a4d-4c3b-7e2f-1a2b3c4d5e6f"},
        {"  two   blanks  ", "two blanks"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(_withoutUUIDs(QString::fromUtf8(c.text)), QString::fromUtf8(c.cleaned)) << c.text;
}

TEST_F(SalesOrderPagesTest, PaidAndOutstandingFollowTheInvoice)
{
    struct Case {
        const char *name;
        FakeReply invoice;
        bool card;
        qint64 paid;        // minor units
        qint64 outstanding; // minor units
        bool recordPayment;
        bool generateInvoice;
    };
    const Case cases[] = {
        {"no invoice", FakeReply::json(404, {{"message", "none"}}), false, 0, 100000, false, true},
        {"half paid", FakeReply::json(200, {{"data", {{"id", "inv-1"}, {"total_amount", 1000}, {"amount_due", 500}}}}), true, 50000, 50000, true, false},
        {"settled", FakeReply::json(200, {{"data", {{"id", "inv-1"}, {"total_amount", 1000}, {"amount_due", 0}}}}), true, 100000, 0, false, false},
        {"due above total", FakeReply::json(200, {{"data", {{"id", "inv-1"}, {"total_amount", 1000}, {"amount_due", 1200}}}}), true, 0, 120000, true, false},
        {"negative due", FakeReply::json(200, {{"data", {{"id", "inv-1"}, {"total_amount", 1000}, {"amount_due", -5}}}}), true, 100000, -500, false, false},
        {"invoice without object", FakeReply::json(200, {{"data", "made"}}), true, 0, 100000, false, false},
    };
    answerOrder();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each page reads the invoice once: the next scripted answer is the next case's.
        gw.on("GET", kInvoiceOf, c.invoice);
        SalesOrderDetailPage *page = openDetail();
        EXPECT_EQ(page->paid().minorUnits(), c.paid);
        EXPECT_EQ(page->outstanding().minorUnits(), c.outstanding);
        EXPECT_EQ(isShown(page, QStringLiteral("salesOrderPayments")), c.card);
        EXPECT_EQ(hasButton(page, "salesOrderRecordPayment"), c.recordPayment);
        EXPECT_EQ(hasButton(page, "salesOrderGenerateInvoice"), c.generateInvoice);
        EXPECT_EQ(find<QLabel>(page, QStringLiteral("salesOrderOutstanding"))->textFormat(), Qt::PlainText);
        delete page;
    }
}

TEST_F(SalesOrderPagesTest, LinesAreNamedFromOneReadOfEachProduct)
{
    answerOrder();
    gw.on("GET", kInvoiceOf, FakeReply::json(404, {{"message", "none"}}));
    SalesOrderDetailPage *page = openDetail();
    EXPECT_EQ(gw.count("GET", QStringLiteral("/api/v1/scm/products/p1")), 1);
    const QList<QLabel *> names = page->findChildren<QLabel *>(QStringLiteral("orderItemsName"));
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names.at(0)->text(), "Cement");
    EXPECT_EQ(names.at(1)->text(), "Cement");
    EXPECT_EQ(names.at(2)->text(), "Product");
    EXPECT_EQ(names.at(0)->textFormat(), Qt::PlainText);
    EXPECT_EQ(find<QLabel>(page, QStringLiteral("orderItemsSubtotal"))->text(), "Items subtotal: 1,000");
    EXPECT_EQ(find<QLabel>(page, QStringLiteral("orderItemsFee"))->text(), "Delivery fee: 250");
    EXPECT_EQ(find<QLabel>(page, QStringLiteral("orderItemsOrderTotal"))->text(), "Order total: 1,250");
}

TEST_F(SalesOrderPagesTest, GenerateInvoiceSendsQuantitiesAsTheOrderHoldsThem)
{
    answerOrder();
    gw.on("GET", kInvoiceOf, FakeReply::json(404, {{"message", "none"}}));
    SalesOrderDetailPage *page = openDetail();
    ASSERT_TRUE(hasButton(page, "salesOrderGenerateInvoice"));

    // Refused first: the state stays and the server's words are shown.
    gw.on("POST", kFromOrder, FakeReply::json(409, {{"message", "An invoice already exists for this order"}}));
    gw.on("POST", kFromOrder, FakeReply::json(201, {{"data", {{"id", "inv/9 x"}}}}).after(300));
    page->_generateInvoice();
    ASSERT_TRUE(waitUntil([&] { return !page->isInvoicing(); }));
    EXPECT_EQ(snackText(), "An invoice already exists for this order");
    EXPECT_FALSE(page->hasInvoice());

    page->_generateInvoice();
    ASSERT_TRUE(hasButton(page, "salesOrderGenerateInvoice"));
    EXPECT_FALSE(page->findChild<QPushButton *>(QStringLiteral("salesOrderGenerateInvoice"))->isEnabled());
    page->_generateInvoice(); // a second press while it runs sends nothing
    ASSERT_TRUE(waitUntil([&] { return page->hasInvoice(); }));
    EXPECT_EQ(gw.count("POST", kFromOrder), 2);
    EXPECT_EQ(snackText(), "Invoice generated successfully.");

    const Json body = gw.requests("POST", kFromOrder).last().json();
    EXPECT_EQ(json::dump(body),
              R"({"source_module":"sales","source_id":"so-1","order_number":"SO-7","customer_id":"c1","total_amount":1000,)"
              R"("notes":"Generated from Sales Order SO-7","lines":[{"description":"Stored name","quantity":2.5,"unit_price":200},)"
              R"({"description":"Order item","quantity":1,"unit_price":500},{"description":"Order item","quantity":0,"unit_price":0},)"
              R"({"description":"Delivery fee","quantity":1,"unit_price":250}]})");
    EXPECT_FALSE(hasButton(page, "salesOrderGenerateInvoice"));
    EXPECT_TRUE(isShown(page, QStringLiteral("salesOrderPayments")));

    // The payment form gets the invoice id as one encoded value.
    ASSERT_TRUE(hasButton(page, "salesOrderRecordPayment"));
    page->_recordPayment();
    ASSERT_TRUE(waitUntil([&] { return router->location().startsWith(QStringLiteral("/accounting/payments/add")); }));
    EXPECT_EQ(router->location(), "/accounting/payments/add?invoice_id=inv%2F9%20x");
}

TEST_F(SalesOrderPagesTest, PaymentSavedReloadsTheFigures)
{
    answerOrder();
    gw.on("GET", kInvoiceOf, FakeReply::json(200, {{"data", {{"id", "inv-1"}, {"total_amount", 1000}, {"amount_due", 1000}}}}));
    SalesOrderDetailPage *page = openDetail();
    ASSERT_TRUE(hasButton(page, "salesOrderRecordPayment"));
    gw.on("GET", kInvoiceOf, FakeReply::json(200, {{"data", {{"id", "inv-1"}, {"total_amount", 1000}, {"amount_due", 0}}}}));
    page->_recordPayment();
    ASSERT_TRUE(waitUntil([&] { return router->location() == QStringLiteral("/accounting/payments/add?invoice_id=inv-1"); }));
    router->pop(true);
    ASSERT_TRUE(waitUntil([&] { return page->reloadCounter() == 1; }));
    EXPECT_TRUE(page->outstanding().isZero());
    EXPECT_FALSE(hasButton(page, "salesOrderRecordPayment"));
    EXPECT_EQ(find<QLabel>(page, QStringLiteral("salesOrderOutstanding"))->text(), "Outstanding: KSh 0");
}

TEST_F(SalesOrderPagesTest, AddFormChecksLinesAndSendsThem)
{
    const QString orders = QStringLiteral("/api/v1/sales/sales-orders");
    gw.on("POST", orders, FakeReply::json(201, {{"data", {{"id", "so-9"}}}}));
    auto *page = show(new SalesOrderAddPage(&host));
    ASSERT_TRUE(waitUntil([&] { return page->editor() && page->editor()->optionsLoaded(); }));
    page->form()->chooseSelection(QStringLiteral("customer_id"), QStringLiteral("c1"));
    EXPECT_EQ(page->form()->text(QStringLiteral("order_date")), QDateTime::currentDateTime().toString(Qt::ISODate).left(10));

    test::runTask(page->form()->submitAndWait());
    EXPECT_EQ(page->form()->submitError().value_or(QString()), "Every order line needs an SCM product.");
    page->editor()->chooseProduct(0, QStringLiteral("p-goods"));
    typeInto(page->editor()->quantityInput(0), QStringLiteral("abc"));
    test::runTask(page->form()->submitAndWait());
    EXPECT_EQ(page->form()->submitError().value_or(QString()), "Every line needs a whole quantity of at least 1 and a valid unit price.");
    EXPECT_FALSE(page->editor()->quantityError(0)->isHidden()) << page->editor()->isVisible() << page->editor()->quantityError(0)->text().toStdString();
    EXPECT_EQ(gw.count("POST", orders), 0);

    typeInto(page->editor()->quantityInput(0), QStringLiteral("3"));
    test::runTask(page->form()->submitAndWait());
    ASSERT_EQ(gw.count("POST", orders), 1);
    const Json body = gw.requests("POST", orders).first().json();
    EXPECT_EQ(body["total_amount"], 4500);
    EXPECT_EQ(body["items"][0]["warehouse_id"], "w1");
    EXPECT_EQ(body["items"][0]["quantity"], 3);
}

TEST_F(SalesOrderPagesTest, CancelledListAsksForCancelledOrdersOnly)
{
    gw.on("GET", QStringLiteral("/api/v1/sales/sales-orders"), FakeReply::json(200, {{"data", Json::array({{{"id", "so-1"}, {"customer_id", "c1"}}})}}));
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        gw.clearRequests();
        auto *page = show(new SalesOrdersListPage(cancelled, &host));
        ASSERT_TRUE(waitUntil([&] { return !page->customerLabels().isEmpty() && !page->list()->isLoading(); }));
        const auto request = gw.requests("GET", QStringLiteral("/api/v1/sales/sales-orders")).first();
        EXPECT_EQ(request.query.queryItemValue("status"), cancelled ? "cancelled" : "");
        EXPECT_EQ(page->list()->config().title.en, cancelled ? "Cancelled Orders" : "Sales Orders");
        EXPECT_EQ(page->list()->config().columns.at(1).cellBuilder(Json("c1"), Json::object()).text, "Acme Ltd (Company)");
        EXPECT_FALSE(page->list()->config().showEdit);
        delete page;
    }
}

} // namespace
} // namespace vando::sales
