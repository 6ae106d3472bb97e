#include "vando_business/testing/running_app.h"
#include "vando_business/testing/road_steps.h"
#include "test_support/src/run_task.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_scm/inventory_pages.h"
#include "vando_business/features/erp_scm/purchase_order_form_page.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/services/app_services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace vando::purchaseroad {
namespace {

using testing::RunningApp;
using vando::test::waitUntil;
using namespace testing::road;

// The texts of the table's rows, one list of cells per row.
QList<QStringList> tableRows(QWidget *page)
{
    QList<QStringList> rows;
    for (QTableWidget *table : page->findChildren<QTableWidget *>()) {
        if (!table->isVisible())
            continue;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c) {
                if (QTableWidgetItem *item = table->item(r, c))
                    cells << item->text();
                else if (QWidget *cell = table->cellWidget(r, c))
                    cells << cell->property("text").toString();
                else
                    cells << QString();
            }
            rows << cells;
        }
    }
    return rows;
}

bool hasRowWith(const QList<QStringList> &rows, const QStringList &wanted)
{
    for (const QStringList &row : rows) {
        bool all = true;
        for (const QString &text : wanted)
            all = all && row.contains(text);
        if (all)
            return true;
    }
    return false;
}

// A product and a supplier made through the API, ten units ordered on the purchase-order form,
// "Receive goods" on the order, and the ten units on hand in the inventory list and in the stock
// journal: the buying road of a storekeeper in the themed window.
TEST(PurchaseRoad, TenUnitsOrderedAndReceivedShowOnHandAndInTheStockJournal)
{
    RunningApp app;
    QString why;
    ASSERT_TRUE(app.start(&why)) << why.toStdString();
    ASSERT_TRUE(app.signIn(QStringLiteral("admin"), QStringLiteral("Admin#2024"), &why)) << why.toStdString();

    const ApiResponse product = app.apiPost(QStringLiteral("/scm/products"),
                                            {{"name", "Road Test Lamp"}, {"sku", "RTL-1"}, {"price", 900}, {"buy_price", 600},
                                             {"product_type", "goods"}, {"can_be_purchased", true}});
    ASSERT_TRUE(product.isSuccess()) << product.message().toStdString();
    const QString productId = json::text(product.body(), "id");
    const ApiResponse supplier = app.apiPost(QStringLiteral("/scm/suppliers"), {{"name", "Road Supplies Ltd"}, {"is_active", true}});
    ASSERT_TRUE(supplier.isSuccess()) << supplier.message().toStdString();
    const QString supplierId = json::text(supplier.body(), "id");

    // 1. The order: 10 lamps at 600, pending so that it can be received.
    ASSERT_TRUE(app.open(QStringLiteral("/scm/purchase-orders/add")).settled);
    auto *form = shownPage<scm::PurchaseOrderFormPage>(app);
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitUntil([&] { return !form->isLoading(); }));
    form->chooseSupplier(supplierId);
    form->chooseStatus(QStringLiteral("pending"));
    ASSERT_TRUE(press(app, form, QStringLiteral("poAddItem")));
    form->pickProduct(0, productId);
    ASSERT_TRUE(typeInto(form, QStringLiteral("poQty_0"), QStringLiteral("10")));
    ASSERT_TRUE(typeInto(form, QStringLiteral("poPrice_0"), QStringLiteral("600")));
    EXPECT_EQ(form->grandTotalCents(), std::optional<qint64>(600000));
    ASSERT_TRUE(press(app, form, QStringLiteral("poSave")));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/scm/purchase-orders"); }))
        << form->errorText().value_or(QString()).toStdString();
    QString orderId;
    const ApiResponse orders = app.apiGet(QStringLiteral("/scm/purchase-orders"));
    for (const Json &row : orders.list())
        if (json::text(row, "supplier_id") == supplierId)
            orderId = json::text(row, "id");
    ASSERT_FALSE(orderId.isEmpty());

    // 2. Received from the order's own page.
    ASSERT_TRUE(app.open(QStringLiteral("/scm/purchase-orders/") + orderId).settled);
    auto *order = shownPage<scm::PurchaseOrderFormPage>(app);
    ASSERT_TRUE(order);
    ASSERT_TRUE(waitUntil([&] { return !order->isLoading() && order->items().size() == 1; }));
    ASSERT_TRUE(press(app, order, QStringLiteral("poReceive")));
    ASSERT_TRUE(waitUntil([&] { return order->status().toLower() == QLatin1String("received"); }))
        << order->errorText().value_or(QString()).toStdString();

    // 3. Ten on hand, by name, in the inventory list.
    ASSERT_TRUE(app.open(QStringLiteral("/scm/inventory")).settled);
    auto *inventory = shownPage<scm::InventoryListPage>(app);
    ASSERT_TRUE(inventory);
    ASSERT_TRUE(waitUntil([&] { return !inventory->isLoading() && hasRowWith(tableRows(inventory), {"Road Test Lamp", "10"}); }))
        << inventory->errorText().value_or(QString()).toStdString();

    // 4. And the receipt in the stock journal.
    ASSERT_TRUE(app.open(QStringLiteral("/scm/inventory/movements")).settled);
    auto *movements = shownPage<scm::StockMovementsPage>(app);
    ASSERT_TRUE(movements);
    ASSERT_TRUE(waitUntil([&] { return !movements->isLoading() && hasRowWith(tableRows(movements), {"Road Test Lamp", "+10.00"}); }));
}

} // namespace
} // namespace vando::purchaseroad
