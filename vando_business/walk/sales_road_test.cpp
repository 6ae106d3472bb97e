#include "vando_business/testing/running_app.h"
#include "vando_business/testing/road_steps.h"
#include "test_support/src/run_task.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_accounting/payment_pages.h"
#include "vando_business/features/erp_crm/record_profile_pages.h"
#include "vando_business/features/erp_sales/quote_pages.h"
#include "vando_business/features/erp_sales/sales_lines.h"
#include "vando_business/features/erp_sales/sales_order_pages.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/payment/gateway_payment_dialog.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/services/app_services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QUrl>

namespace vando::salesroad {
namespace {

using testing::RunningApp;
using vando::test::waitUntil;
using namespace testing::road;

// Converts the record of the profile on screen through its "Convert" action and the confirmation,
// and answers the id of the record it became (from the location the page went to).
QString salesConvertOnProfile(RunningApp &app, const QString &targetPrefix)
{
    auto *profile = shownPage<crm::CrmEntityProfilePage>(app);
    if (!profile || !waitUntil([&] { return !profile->isLoading() && profile->record().has_value(); }))
        return {};
    if (!press(app, profile, QStringLiteral("crmProfileConvert")))
        return {};
    QDialog *dialog = shownDialog(QStringLiteral("crmConvertDialog"));
    if (!dialog || !press(app, dialog, QStringLiteral("crmConvertConfirm")))
        return {};
    if (!waitUntil([&] { return location().startsWith(targetPrefix); }))
        return {};
    return QUrl::fromPercentEncoding(location().mid(targetPrefix.size()).toUtf8());
}

// A lead converted to a contact and the contact to a customer, on their profiles; the customer is
// quoted two lines on the quote form; the quote is marked as
// sent and converted into a sales order, whose invoice is generated and paid in full from the
// order page: its outstanding balance reaches 0. The whole road in the themed window.
TEST(SalesRoad, AQuoteBecomesAnOrderThatIsInvoicedAndPaid)
{
    RunningApp app;
    QString why;
    ASSERT_TRUE(app.start(&why)) << why.toStdString();
    ASSERT_TRUE(app.signIn(QStringLiteral("admin"), QStringLiteral("Admin#2024"), &why)) << why.toStdString();

    // 0. A lead met at an expo becomes a contact on its profile, and the contact a customer.
    const ApiResponse made = app.apiPost(QStringLiteral("/crm/leads"),
                                         Json{{"party_id", "pp-1001"}, {"company", "Road Buyer Ltd"}, {"source", "website"}, {"status", "New"}});
    ASSERT_TRUE(made.isSuccess()) << made.message().toStdString();
    const QString lead = json::text(made.body(), "id");
    ASSERT_FALSE(lead.isEmpty());
    ASSERT_TRUE(app.open(QStringLiteral("/crm/leads/") + lead).settled);
    const QString contact = salesConvertOnProfile(app, QStringLiteral("/crm/contacts/"));
    ASSERT_FALSE(contact.isEmpty()) << location().toStdString();
    EXPECT_EQ(json::text(app.apiGet(QStringLiteral("/crm/leads/") + lead).body(), "status"), QStringLiteral("Converted"));
    const QString customer = salesConvertOnProfile(app, QStringLiteral("/crm/customers/"));
    ASSERT_FALSE(customer.isEmpty()) << location().toStdString();
    EXPECT_EQ(json::text(app.apiGet(QStringLiteral("/crm/contacts/") + contact).body(), "customer_id"), customer);

    // 1. Two lines on the quote form: 2 × black tea from the default warehouse, 1 × a service.
    ASSERT_TRUE(app.open(QStringLiteral("/sales/quotes/add")).settled);
    auto *form = shownPage<sales::QuoteFormPage>(app);
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitUntil([&] { return form->nextNumberAnswered() && form->editor() && form->editor()->optionsLoaded(); }));
    ASSERT_FALSE(form->form()->text(QStringLiteral("quote_number")).isEmpty());
    form->form()->chooseSelection(QStringLiteral("customer_id"), customer);
    sales::QuoteLinesEditor *lines = form->editor();
    lines->chooseProduct(0, QStringLiteral("scm-prod-1"));
    lines->quantityInput(0)->selectAll();
    QTest::keyClicks(lines->quantityInput(0), QStringLiteral("2"));
    ASSERT_FALSE(lines->lines().first().warehouseId.isEmpty());
    ASSERT_TRUE(press(app, form, QStringLiteral("quoteLinesAdd")));
    lines->chooseProduct(1, QStringLiteral("scm-prod-3"));
    EXPECT_EQ(form->items().size(), 2);
    const QString total = lines->totalLabel()->text();
    ASSERT_TRUE(press(app, form->form(), QStringLiteral("erpFormSubmit")));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/sales/quotes"); }))
        << form->form()->submitError().value_or(QString()).toStdString();
    const Json quote = recordWhere(app, QStringLiteral("/sales/quotes"), "customer_id", customer);
    ASSERT_TRUE(quote.is_object());
    EXPECT_EQ(quote["items"].size(), 2u);
    EXPECT_EQ(total, QStringLiteral("Total: ") + QString::number(2 * 240 + 500));

    // 2. Marked as sent, then converted into an order.
    ASSERT_TRUE(app.open(QStringLiteral("/sales/quotes/") + json::text(quote, "id")).settled);
    auto *detail = shownPage<sales::QuoteDetailPage>(app);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(press(app, detail, QStringLiteral("quoteMarkSent")));
    ASSERT_TRUE(waitUntil([&] { return detail->status() == QStringLiteral("sent"); }));
    ASSERT_TRUE(press(app, detail, QStringLiteral("quoteConvert")));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/sales/orders"); }));
    const Json order = recordWhere(app, QStringLiteral("/sales/sales-orders"), "customer_id", customer);
    ASSERT_TRUE(order.is_object());

    // 3. The order's invoice, then a payment of its whole balance.
    ASSERT_TRUE(app.open(QStringLiteral("/sales/orders/") + json::text(order, "id")).settled);
    auto *page = shownPage<sales::SalesOrderDetailPage>(app);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return page->order().has_value(); }));
    ASSERT_TRUE(press(app, page, QStringLiteral("salesOrderGenerateInvoice")));
    ASSERT_TRUE(waitUntil([&] { return page->hasInvoice() && page->invoiceId().has_value(); }));
    ASSERT_TRUE(press(app, page, QStringLiteral("salesOrderRecordPayment")));
    auto *payment = shownPage<accounting::AccountingPaymentAddPage>(app);
    ASSERT_TRUE(payment);
    // The invoice is paid through the shared payment form, by hand in cash, for its whole balance.
    GatewayPaymentDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return !payment->isInvoiceLoading() && (dialog = payment->findChild<GatewayPaymentDialog *>()); }));
    EXPECT_DOUBLE_EQ(dialog->config().amount, 980);
    dialog->submit();
    ASSERT_TRUE(waitUntil([&] { return dialog->currentResult().has_value(); })) << dialog->errorText().value_or(QString()).toStdString();
    ASSERT_TRUE(press(app, dialog, QStringLiteral("paymentClose")));
    ASSERT_TRUE(waitUntil([&] { return page->reloadCounter() == 1; }));
    EXPECT_TRUE(page->outstanding().isZero());
    EXPECT_EQ(page->paid().minorUnits(), 98000);
    const ApiResponse summary = app.apiGet(QStringLiteral("/sales/sales-orders/") + json::text(order, "id") + QStringLiteral("/reconciliation"));
    EXPECT_EQ(json::text(json::object(summary.body(), "summary"), "outstanding_balance"), QStringLiteral("0"));
    EXPECT_TRUE(app.takeOtherWarnings().isEmpty());
}

} // namespace
} // namespace vando::salesroad
