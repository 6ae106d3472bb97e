#include "vando_business/features/erp_accounting/invoice_detail_page.h"
#include "vando_business/features/erp_accounting/invoice_form_page.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"

#include <QDir>

namespace vando::accounting::invtest {
namespace {

// Renders the invoice pages into PNGs for review when VANDO_SCREENSHOTS names a folder; skipped
// otherwise.
class InvoiceScreenshots : public InvoiceTest {
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("VANDO_SCREENSHOTS");
        if (folder.isEmpty())
            GTEST_SKIP() << "VANDO_SCREENSHOTS not set";
        QDir().mkpath(folder);
        InvoiceTest::SetUp();
    }
    void save(QWidget *widget, const QString &name)
    {
        pumpEvents(300);
        EXPECT_TRUE(widget->grab().save(folder + "/" + name + ".png"));
    }
    QString folder;
};

TEST_F(InvoiceScreenshots, FormWithLinesAndDetail)
{
    gw.on("GET", "/api/v1/crm/customers", FakeReply::json(200, {{"data", Json::array({{{"id", "cus-1"}, {"display_name", "Baraka Hardware"}}})}}));
    gw.on("GET", "/api/v1/scm/products",
          FakeReply::json(200, {{"data", Json::array({{{"id", "p-1"}, {"name", "Solar Lantern"}, {"price", 2450}},
                                                      {{"id", "p-2"}, {"name", "Installation support"}, {"product_type", "service"}, {"price", 3000}}})}}));
    gw.on("GET", "/api/v1/accounting/cost-centers", FakeReply::json(200, {{"data", Json::array({{{"id", "cc-1"}, {"code", "NBO"}, {"name", "Nairobi"}}})}}));
    gw.on("GET", "/api/v1/accounting/document-sequences/next", FakeReply::json(200, {{"data", {{"next", "INV-0004"}}}}));
    gw.on("GET", "/api/v1/accounting/payments/credit-balance",
          FakeReply::json(200, {{"data", {{"credit_balance", 12500},
                                          {"open_payments", Json::array({{{"reference", "MPESA-QX81"}, {"available", 12500}, {"payment_id", "pay-1"}}})}}}}));
    auto *form = show<InvoiceFormPage>(std::optional<QString>());
    form->resize(1100, 1250);
    ASSERT_TRUE(waitUntil([form] { return !form->isLoadingLookups() && form->invoiceNumber() == "INV-0004"; }));
    form->chooseCustomer("cus-1");
    form->chooseCostCenter("cc-1");
    form->pickDueDate(QDate::currentDate().addDays(30));
    form->_applyProductToLine(0, "p-1");
    form->setLineText(0, "quantity", "12");
    form->_addLine();
    form->_applyProductToLine(1, "p-2");
    form->setLineText(1, "quantity", "2.5");
    form->_addLine();
    form->setLineText(2, "description", "Delivery to Nairobi CBD");
    form->setLineText(2, "unit_price", "1500");
    ASSERT_TRUE(waitUntil([form] { return !form->isCreditLoading() && form->customerCredit().isPositive(); }));
    save(form, "invoice_form");
    delete form;

    gw.on("GET", "/api/v1/accounting/invoices/inv-1",
          FakeReply::json(200, {{"data", {{"id", "inv-1"}, {"invoice_number", "INV-0002"}, {"customer_id", "cus-1"}, {"status", "partially_paid"},
                                          {"invoice_date", "2026-11-20"}, {"due_date", "2026-12-20"}, {"total_amount", 57400}, {"amount_paid", 20000},
                                          {"amount_credited", 2400}, {"notes", "Deliver to the Mombasa Road store."},
                                          {"created_at", "2026-11-20T08:15:00Z"}, {"updated_at", "2026-11-28T14:02:00Z"},
                                          {"lines", Json::array({{{"description", "Maize Flour 2kg"}, {"quantity", 200}, {"unit_price", 210}, {"total", 42000}},
                                                                 {{"description", "Cooking Oil 1L"}, {"quantity", 40}, {"unit_price", 385}, {"total", 15400}}})}}}}));
    gw.on("GET", "/api/v1/crm/customers/cus-1", FakeReply::json(200, {{"data", {{"display_name", "Coastline Supermarkets"}}}}));
    gw.on("GET", "/api/v1/accounting/credit-notes",
          FakeReply::json(200, {{"data", Json::array({{{"id", "cn-1"}, {"credit_note_number", "CN-000001"}, {"issue_date", "2026-11-25"},
                                                       {"status", "issued"}, {"total_amount", 2400}}})}}));
    auto *detail = show<AccountingInvoiceDetailPage>(QStringLiteral("inv-1"));
    detail->resize(1100, 1400);
    ASSERT_TRUE(waitUntil([detail] { return !detail->isLoading(); }));
    save(detail, "invoice_detail");
}

} // namespace
} // namespace vando::accounting::invtest
