#include "vando_business/features/erp_scm/purchase_order_form_page.h"

#include "vando_business/testing/business_page_test.h"

#include "vando_business/features/erp_scm/purchase_order_pages.h"
#include "vando_business/features/erp_scm/scm_pickers.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace vando::scm {
namespace {

using test::FakeReply;
using test::RecordedRequest;
using test::pumpEvents;
using test::waitUntil;

const QString kOrders = QStringLiteral("/api/v1/scm/purchase-orders");

Json poTestOrder(const char *status)
{
    return {{"id", "po-1"}, {"po_number", "PO-7"}, {"supplier_id", "sup-1"}, {"status", status},
            {"order_date", "2024-05-01T10:00:00Z"}, {"delivery_date", "2024-05-09"},
            {"freight_cost", "5"}, {"duty_cost", 0}, {"other_charges", 1}};
}

void runTaskAndWait(PurchaseOrderFormPage *page)
{
    test::runTask(page->save());
}

// The business page fixture with suppliers, products and, per case, an order.
class PurchaseOrderFormTest : public test::BusinessPageTest {
protected:
    void SetUp() override
    {
        BusinessPageTest::SetUp();
        useBlankCustomFieldsSection();
        gw.on("GET", "/api/v1/scm/suppliers",
              FakeReply::json(200, {{"data", Json::array({{{"id", " sup-1 "}, {"display_name", "Lake Traders"}},
                                                          {{"id", "sup-1"}, {"display_name", "Duplicate"}},
                                                          {{"id", 2}, {"display_name", "Two"}}})}}));
        gw.on("GET", "/api/v1/scm/products",
              FakeReply::json(200, {{"data", Json::array({{{"id", "p1"}, {"name", "Cement"}, {"sku", "C1"}, {"buy_price", "1200.5"}},
                                                          {{"id", "p2"}, {"name", "Sand"}, {"buy_price", 0}}})}}));
        gw.on("GET", "/api/v1/scm/purchase-order-items",
              FakeReply::json(200, {{"data", Json::array({{{"id", "l1"}, {"product_id", "p1"}, {"quantity", "2"}, {"unit_price", 10.5}},
                                                          {{"id", "l2"}, {"product_id", "p2"}, {"quantity", "x"}}})}}));
    }
    PurchaseOrderFormPage *open(std::optional<QString> id = std::nullopt)
    {
        auto *page = show<PurchaseOrderFormPage>(std::move(id));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    PurchaseOrderFormPage *openOrder(const Json &order)
    {
        gw.on("GET", kOrders + QStringLiteral("/po-1"), FakeReply::json(200, {{"data", order}}));
        return open(QStringLiteral("po-1"));
    }
    static void typeInto(QWidget *root, const QString &name, const QString &text)
    {
        auto *edit = child<QLineEdit>(root, name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    static QString shown(QWidget *root, const QString &name) { return child<QLabel>(root, name)->text(); }
    static bool visible(QWidget *root, const QString &name) { return isShown(root, name); }
};

TEST_F(PurchaseOrderFormTest, NewOrderStartsAsATodaysDraftAndNeedsASupplierAndALine)
{
    auto *page = open();
    EXPECT_EQ(page->status(), QStringLiteral("draft"));
    EXPECT_EQ(page->orderDate(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_FALSE(page->deliveryDate());
    EXPECT_TRUE(page->items().isEmpty());
    EXPECT_TRUE(visible(page, "poNoItems"));
    // Suppliers are trimmed and counted once.
    ASSERT_EQ(page->suppliers().size(), 2);
    EXPECT_EQ(page->suppliers().first()["id"], "sup-1");

    runTaskAndWait(page);
    EXPECT_EQ(shown(page, "poFieldError_supplier"), QStringLiteral("Required"));
    page->chooseSupplier(QStringLiteral("sup-1"));
    runTaskAndWait(page);
    EXPECT_EQ(page->errorText(), QStringLiteral("Add at least one line item."));
    pumpEvents(50);
    EXPECT_EQ(gw.count("POST", kOrders), 0);
}

TEST_F(PurchaseOrderFormTest, TotalsFollowTheEntriesInCentsAndAnUnreadableFigureShowsInvalid)
{
    auto *page = open();
    page->addItem();
    page->addItem();
    typeInto(page, "poQty_0", "2");
    typeInto(page, "poPrice_0", "10.5");
    typeInto(page, "poPrice_1", "3");
    typeInto(page, "poFreight", "5");
    typeInto(page, "poOther", "1");
    EXPECT_EQ(shown(page, "poLineTotal_0"), QStringLiteral("21.00"));
    EXPECT_EQ(shown(page, "poLineTotal_1"), QStringLiteral("3.00"));
    EXPECT_EQ(shown(page, "poSubtotal"), QStringLiteral("24.00"));
    EXPECT_EQ(shown(page, "poGrandTotal"), QStringLiteral("30.00"));

    const struct {
        const char *field;
        const char *text;
        const char *lineTotal;
        const char *grand;
    } cases[] = {
        // Thousands commas are read, never taken for the end of the number.
        {"poFreight", "1,200", "21.00", "1,224.00"},
        {"poPrice_0", "1,000", "2,000.00", "2,003.00"},
        // Unreadable text shows Invalid, never a silent 0.
        {"poPrice_0", "ten", "Invalid", "Invalid"},
        {"poDuty", "abc", "21.00", "Invalid"},
    };
    for (const auto &c : cases) {
        typeInto(page, "poFreight", "0");
        typeInto(page, "poDuty", "0");
        typeInto(page, "poOther", "0");
        typeInto(page, "poPrice_0", "10.5");
        typeInto(page, c.field, QString::fromUtf8(c.text));
        EXPECT_EQ(shown(page, "poLineTotal_0"), QString::fromUtf8(c.lineTotal)) << c.field << " " << c.text;
        EXPECT_EQ(shown(page, "poGrandTotal"), QString::fromUtf8(c.grand)) << c.field << " " << c.text;
    }
}

TEST_F(PurchaseOrderFormTest, SaveRefusesBadLinesAndSendsNothing)
{
    const struct {
        const char *qty;
        const char *price;
        bool picksProduct;
        const char *fieldError; // under the quantity or the price
        const char *errorText;
    } cases[] = {
        {"abc", "1", true, "poFieldError_qty0", nullptr},
        {"1", "x1", true, "poFieldError_price0", nullptr},
        {"1", "-1", true, nullptr, "Every item needs a positive qty and non-negative price."},
        {"1", "1", false, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        auto *page = open();
        page->chooseSupplier(QStringLiteral("sup-1"));
        page->addItem();
        if (c.picksProduct)
            page->pickProduct(0, QStringLiteral("p2"));
        typeInto(page, "poQty_0", QString::fromUtf8(c.qty));
        typeInto(page, "poPrice_0", QString::fromUtf8(c.price));
        test::runTask(page->save());
        if (c.fieldError) {
            EXPECT_EQ(shown(page, c.fieldError), QStringLiteral("Invalid")) << c.qty << c.price;
        }
        if (c.errorText) {
            EXPECT_EQ(page->errorText(), QString::fromUtf8(c.errorText));
        }
        if (!c.picksProduct) {
            EXPECT_EQ(child<ProductPickerField>(page, "poProduct_0")->validationError(), QStringLiteral("Required"));
        }
        delete page;
    }
    pumpEvents(50);
    EXPECT_EQ(gw.count("POST", kOrders), 0);
}

TEST_F(PurchaseOrderFormTest, PickingAProductFillsItsBuyPriceOnlyIntoAZeroPrice)
{
    auto *page = open();
    page->addItem();
    page->addItem();
    page->addItem();
    typeInto(page, "poPrice_1", "7");
    page->pickProduct(0, QStringLiteral("p1"));
    page->pickProduct(1, QStringLiteral("p1"));
    page->pickProduct(2, QStringLiteral("p2"));
    EXPECT_EQ(page->items().at(0).unitPrice, QStringLiteral("1200.5"));
    EXPECT_EQ(child<QLineEdit>(page, "poPrice_0")->text(), QStringLiteral("1200.5"));
    EXPECT_EQ(page->items().at(1).unitPrice, QStringLiteral("7"));
    EXPECT_EQ(page->items().at(2).unitPrice, QStringLiteral("0.0"));
    EXPECT_EQ(child<ProductPickerField>(page, "poProduct_0")->text(), QStringLiteral("Cement  ·  C1"));
}

TEST_F(PurchaseOrderFormTest, AnOrderLoadsWithItsLinesAndIsSavedBackInOneRequest)
{
    gw.on("PUT", kOrders + QStringLiteral("/po-1"), FakeReply::json(200, {{"data", poTestOrder("pending")}}));
    auto *page = openOrder(poTestOrder("pending"));
    EXPECT_EQ(page->orderDate(), QStringLiteral("2024-05-01"));
    EXPECT_EQ(page->deliveryDate(), QStringLiteral("2024-05-09"));
    EXPECT_EQ(child<QLineEdit>(page, "poNumber")->text(), QStringLiteral("PO-7"));
    ASSERT_EQ(page->items().size(), 2);
    // An unreadable stored quantity reads as 1, a missing price as 0.
    EXPECT_EQ(page->items().at(1).quantity, QStringLiteral("1.0"));
    EXPECT_EQ(page->items().at(1).unitPrice, QStringLiteral("0.0"));
    EXPECT_EQ(shown(page, "poGrandTotal"), QStringLiteral("27.00"));

    page->removeItem(1);
    page->addItem();
    page->pickProduct(1, QStringLiteral("p2"));
    typeInto(page, "poPrice_1", "2,500");
    test::runTask(page->save());
    ASSERT_TRUE(waitUntil([&] { return gw.count("PUT", kOrders + QStringLiteral("/po-1")) == 1; }));
    const Json sent = gw.requests("PUT", kOrders + QStringLiteral("/po-1")).last().json();
    EXPECT_EQ(sent["po_number"], "PO-7");
    EXPECT_EQ(sent["supplier_id"], "sup-1");
    EXPECT_EQ(sent["status"], "pending");
    EXPECT_EQ(sent["freight_cost"], Json(5.0));
    ASSERT_EQ(sent["items"].size(), 2u);
    EXPECT_EQ(sent["items"][0]["id"], "l1");
    EXPECT_FALSE(sent["items"][1].contains("id"));
    EXPECT_EQ(sent["items"][1]["unit_price"], Json(2500.0));
    EXPECT_FALSE(sent.contains("total_amount"));
}

TEST_F(PurchaseOrderFormTest, AFailedLoadNeverSavesUntilRetryLoadsTheOrder)
{
    gw.on("GET", kOrders + QStringLiteral("/po-1"), FakeReply::json(500, {{"message", "<b>Store offline</b>"}}));
    auto *page = open(QStringLiteral("po-1"));
    EXPECT_TRUE(page->hasLoadFailed());
    EXPECT_EQ(child<QLabel>(page, "poError")->text(), QStringLiteral("<b>Store offline</b>"));
    EXPECT_EQ(child<QLabel>(page, "poError")->textFormat(), Qt::PlainText);
    EXPECT_FALSE(child<QPushButton>(page, "poSave")->isEnabled());
    EXPECT_TRUE(visible(page, "poRetry"));
    page->chooseSupplier(QStringLiteral("sup-1"));
    page->addItem();
    page->pickProduct(0, QStringLiteral("p1"));
    test::runTask(page->save());
    pumpEvents(50);
    EXPECT_EQ(gw.count("PUT", kOrders + QStringLiteral("/po-1")), 0);

    gw.on("GET", kOrders + QStringLiteral("/po-1"), FakeReply::json(200, {{"data", poTestOrder("draft")}}));
    child<QPushButton>(page, "poRetry")->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && !page->hasLoadFailed(); }));
    EXPECT_TRUE(child<QPushButton>(page, "poSave")->isEnabled());
    EXPECT_FALSE(page->errorText());
}

TEST_F(PurchaseOrderFormTest, ARefusedSaveShowsTheServersWordsAndKeepsTheEntries)
{
    gw.on("POST", kOrders, FakeReply::json(422, {{"message", "Supplier is blocked"}}));
    auto *page = open();
    page->chooseSupplier(QStringLiteral("sup-1"));
    page->addItem();
    page->pickProduct(0, QStringLiteral("p1"));
    typeInto(page, "poNumber", "MY-PO");
    test::runTask(page->save());
    ASSERT_TRUE(waitUntil([&] { return !page->isSaving() && page->errorText().has_value(); }));
    EXPECT_EQ(page->errorText(), QStringLiteral("Supplier is blocked"));
    EXPECT_EQ(child<QLineEdit>(page, "poNumber")->text(), QStringLiteral("MY-PO"));
    EXPECT_EQ(page->items().size(), 1);
    EXPECT_TRUE(child<QPushButton>(page, "poSave")->isEnabled());
}

TEST_F(PurchaseOrderFormTest, AnIdGoesIntoThePathAsOneEncodedSegment)
{
    gw.on("GET", kOrders + QStringLiteral("/a%2Fb"), FakeReply::json(200, {{"data", poTestOrder("draft")}}));
    auto *page = open(QStringLiteral("a/b"));
    EXPECT_FALSE(page->hasLoadFailed());
    EXPECT_EQ(gw.count("GET", kOrders + QStringLiteral("/a%2Fb")), 1);
    EXPECT_EQ(gw.requests("GET", "/api/v1/scm/purchase-order-items").last().query.queryItemValue("purchase_order_id", QUrl::FullyDecoded), QStringLiteral("a/b"));
}

TEST_F(PurchaseOrderFormTest, AnUnknownSupplierAndAnUnknownStatusGetAnEntryOfTheirOwn)
{
    Json order = poTestOrder("On Hold");
    order["supplier_id"] = "sup-9";
    auto *page = openOrder(order);
    EXPECT_EQ(page->suppliers().first()["display_name"], "Unavailable supplier (sup-9)");
    auto *status = child<QComboBox>(page, "poStatus");
    EXPECT_EQ(status->count(), 10);
    EXPECT_EQ(status->currentText(), QStringLiteral("On Hold"));
    EXPECT_TRUE(page->isLocked());
}

TEST_F(PurchaseOrderFormTest, TheActionsAndTheLockFollowTheStatus)
{
    const struct {
        const char *status;
        bool actions;
        bool locked;
    } cases[] = {
        {"draft", false, false},     {"pending", true, false},    {"Sent", true, true},
        {"confirmed", true, true},   {"shipped", true, true},     {"partial", false, true},
        {"received", false, true},   {"cancelled", false, true},  {"rejected", false, true},
        {"on_hold", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        auto *page = openOrder(poTestOrder(c.status));
        EXPECT_EQ(visible(page, "poReceive"), c.actions);
        EXPECT_EQ(visible(page, "poCancelOrder"), c.actions);
        EXPECT_EQ(visible(page, "poLockNotice"), c.locked);
        EXPECT_EQ(child<QPushButton>(page, "poSave")->isEnabled(), !c.locked);
        delete page;
    }
    // A new order offers no action, whatever status is picked for it.
    auto *fresh = open();
    fresh->chooseStatus(QStringLiteral("sent"));
    EXPECT_FALSE(visible(fresh, "poReceive"));
    EXPECT_FALSE(fresh->isLocked());
}

TEST_F(PurchaseOrderFormTest, ReceivingAsksNothingAndReloadsWhileCancellingAsksFirst)
{
    const QString receive = kOrders + QStringLiteral("/po-1/receive");
    const QString cancel = kOrders + QStringLiteral("/po-1/cancel");
    gw.on("POST", receive, FakeReply::json(200, {{"message", "ok"}}).after(150));
    gw.on("POST", cancel, FakeReply::json(409, {{"message", "Already shipped"}}));
    auto *page = openOrder(poTestOrder("pending"));
    const int loads = gw.count("GET", kOrders + QStringLiteral("/po-1"));

    child<QPushButton>(page, "poReceive")->click();
    ASSERT_TRUE(waitUntil([&] { return page->isActing(); }));
    EXPECT_FALSE(child<QPushButton>(page, "poReceive")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(page, "poCancelOrder")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kOrders + QStringLiteral("/po-1")) == loads + 1 && !page->isLoading(); }));
    EXPECT_EQ(gw.requests("POST", receive).last().json(), Json::object());

    bool asked = false;
    page->setConfirmForTests([&] { asked = true; return false; });
    child<QPushButton>(page, "poCancelOrder")->click();
    pumpEvents(50);
    EXPECT_TRUE(asked);
    EXPECT_EQ(gw.count("POST", cancel), 0);
    EXPECT_TRUE(child<QPushButton>(page, "poCancelOrder")->isEnabled());

    page->setConfirmForTests([] { return true; });
    test::runTask(page->transition(QStringLiteral("cancel")));
    EXPECT_EQ(gw.count("POST", cancel), 1);
    // A refusal reloads nothing.
    pumpEvents(50);
    EXPECT_EQ(gw.count("GET", kOrders + QStringLiteral("/po-1")), loads + 1);
}

TEST(PurchaseOrdersListPage, RowActionsFollowTheStatus)
{
    const struct {
        Json row;
        bool edit;
        bool remove;
    } cases[] = {
        {{{"status", "Draft"}}, true, true},     {{{"status", "pending"}}, true, true},
        {{{"status", "received"}}, false, false}, {{{"status", "sent"}}, false, false},
        {{{"status", "rejected"}}, false, true}, {{{"status", "CANCELLED"}}, false, true},
        {Json::object(), false, false},           {{{"status", nullptr}}, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PurchaseOrdersListPage::mayEdit(c.row), c.edit) << c.row.dump();
        EXPECT_EQ(PurchaseOrdersListPage::mayDelete(c.row), c.remove) << c.row.dump();
    }
}

TEST_F(PurchaseOrderFormTest, ANarrowWindowStacksTheDetailsAndEachLineAndKeepsTheEntries)
{
    PurchaseOrderFormPage *page = open();
    page->addItem();
    auto *qty = page->findChild<QLineEdit *>(QStringLiteral("poQty_0"));
    ASSERT_TRUE(qty);
    qty->setText(QStringLiteral("7"));
    Q_EMIT qty->textEdited(QStringLiteral("7"));
    const auto top = [page](const char *name) {
        QWidget *w = page->findChild<QWidget *>(QString::fromLatin1(name));
        return w ? w->mapTo(page, QPoint(0, 0)) : QPoint(-1, -1);
    };
    ASSERT_TRUE(waitUntil([&] { return top("poQty_0").y() > 0; }));
    EXPECT_EQ(top("poQty_0").y(), top("poPrice_0").y());
    EXPECT_LT(top("poNumber").y() + 1, top("poStatus").y());
    EXPECT_EQ(top("poNumber").y(), top("poSupplier").y()) << "wide: number and supplier share a line";

    page->resize(480, 800);
    ASSERT_TRUE(waitUntil([&] { return top("poSupplier").y() > top("poNumber").y(); }));
    ASSERT_TRUE(waitUntil([&] { return top("poQty_0").y() > top("poProduct_0").y() + 10; }));
    EXPECT_EQ(top("poQty_0").y(), top("poPrice_0").y());
    EXPECT_GT(top("poLineTotal_0").y(), top("poQty_0").y());
    EXPECT_EQ(page->findChild<QLineEdit *>(QStringLiteral("poQty_0"))->text(), QStringLiteral("7"));

    page->resize(1100, 800);
    ASSERT_TRUE(waitUntil([&] { return top("poSupplier").y() == top("poNumber").y(); }));
    ASSERT_TRUE(waitUntil([&] { return top("poLineTotal_0").y() == top("poQty_0").y(); }));
}

} // namespace
} // namespace vando::scm
