#include "accounting_statements_fixture.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/features/erp_accounting/payables_pages.h"
#include "vando_business/features/erp_accounting/vendor_bill_form_page.h"
#include "vando_business/features/erp_accounting/vendor_payment_detail_page.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_core/src/services/erp_service.h"

#include <QPlainTextEdit>
#include <QSettings>

namespace vando::accounting::reporttest {
namespace {

// A bill entered on its form, paid from a bank account on "Record Vendor Payment" and voided
// again, against the local back end and its demo payables.
class PayablesSandboxTest : public AccountingReportTest {
protected:
    void SetUp() override
    {
        AccountingReportTest::SetUp();
        ASSERT_NE(server.listen(), 0) << server.errorString().toStdString();
        QSettings().clear();
        VandoCore::resetForTests();
        initializeWith(server.origin());
        ASSERT_EQ(runTask(auth.login("admin", "Admin#2024")), std::nullopt);
    }
    void TearDown() override
    {
        runTask(auth.logout());
        AccountingReportTest::TearDown();
    }
    std::optional<Json> stored(const QString &resource, const QString &id)
    {
        const ErpService service(QStringLiteral("accounting"), resource);
        return runTask(service.getById(id));
    }
    QList<Json> rows(const QString &resource)
    {
        const ErpService service(QStringLiteral("accounting"), resource);
        return runTask(service.list());
    }
    sandbox::SandboxServer server;
    AuthController auth;
};

TEST_F(PayablesSandboxTest, ABillWithTwoTaxedLinesIsPaidFromABankAccountAndVoidedAgain)
{
    // 1. The bill: 3 × 100 and 2 × 50, both at 16 %.
    auto *form = show<VendorBillFormPage>(std::optional<QString>());
    ASSERT_TRUE(waitUntil([&] { return !form->isLoading() && form->selectedCurrency().has_value(); }));
    ASSERT_FALSE(form->errorText()) << form->errorText()->toStdString();
    form->chooseVendor(QStringLiteral("ven-1001"));
    form->setHeaderText(QStringLiteral("bill_number"), QStringLiteral("E2E-1"));
    form->pickBillDate(QDate::currentDate());
    form->setLineText(0, QStringLiteral("description"), QStringLiteral("Books"));
    form->setLineText(0, QStringLiteral("quantity"), QStringLiteral("3"));
    form->setLineText(0, QStringLiteral("unit_price"), QStringLiteral("100"));
    form->setLineText(0, QStringLiteral("tax_rate"), QStringLiteral("16"));
    form->_addLine();
    form->setLineText(1, QStringLiteral("description"), QStringLiteral("Pens"));
    form->setLineText(1, QStringLiteral("quantity"), QStringLiteral("2"));
    form->setLineText(1, QStringLiteral("unit_price"), QStringLiteral("50"));
    form->setLineText(1, QStringLiteral("tax_rate"), QStringLiteral("16"));
    runTask(form->_save());
    ASSERT_TRUE(waitUntil([&] { return currentLocation() == "/accounting/vendor-bills"; })) << form->errorText().value_or("").toStdString();
    Json bill;
    for (const Json &row : rows(QStringLiteral("vendor-bills")))
        if (json::text(row, "bill_number") == QLatin1String("E2E-1"))
            bill = row;
    ASSERT_TRUE(bill.is_object());
    EXPECT_EQ(bill["vendor_name"], "Lakeside Traders");
    EXPECT_EQ(bill["subtotal"], 400);
    EXPECT_EQ(bill["tax_amount"], 64);
    EXPECT_EQ(bill["total_amount"], 464);
    EXPECT_EQ(bill["amount_due"], 464);
    EXPECT_EQ(bill["lines"].size(), 2u);
    const QString billId = json::text(bill, "id");

    // 2. Paid in full from the operating account: the amount comes from the bill.
    auto *pay = show<ErpFormPage>(VendorPaymentAddPage::config());
    ASSERT_TRUE(waitUntil([&] { return !pay->isLoadingOptions(QStringLiteral("vendor_bill_id")); }));
    pay->chooseSelection(QStringLiteral("vendor_bill_id"), billId);
    EXPECT_EQ(pay->text(QStringLiteral("amount")), "464");
    pay->pickDate(QStringLiteral("payment_date"), QDate::currentDate());
    pay->chooseSelection(QStringLiteral("payment_method"), QStringLiteral("bank_transfer"));
    pay->editText(QStringLiteral("reference"), QStringLiteral("TRF-E2E"));
    pay->chooseSelection(QStringLiteral("bank_account_id"), QStringLiteral("ba-1001"));
    runTask(pay->submitAndWait());
    ASSERT_FALSE(pay->submitError()) << pay->submitError()->toStdString();
    EXPECT_EQ(stored(QStringLiteral("vendor-bills"), billId)->value("status", std::string()), "paid");
    EXPECT_EQ((*stored(QStringLiteral("bank-accounts"), QStringLiteral("ba-1001")))["current_balance"], 230000 - 464);
    Json payment, transaction;
    for (const Json &row : rows(QStringLiteral("vendor-payments")))
        if (json::text(row, "vendor_bill_id") == billId)
            payment = row;
    ASSERT_TRUE(payment.is_object());
    for (const Json &row : rows(QStringLiteral("bank-transactions")))
        if (json::text(row, "source_id") == json::text(payment, "id"))
            transaction = row;
    ASSERT_TRUE(transaction.is_object());
    EXPECT_EQ(transaction["bank_account_id"], "ba-1001");
    EXPECT_EQ(transaction["amount"], -464);
    EXPECT_EQ(transaction["reference"], "TRF-E2E");

    // 3. Voided on its page: the bill is open again and the money back on the account.
    auto *detail = show<VendorPaymentDetailPage>(json::text(payment, "id"));
    ASSERT_TRUE(waitUntil([&] { return !detail->isLoading() && detail->record().has_value(); }));
    EXPECT_EQ(labelText(detail, "vendorPaymentBannerWord"), "POSTED");
    child<QPushButton>(detail, "vendorPaymentVoid")->click();
    QDialog *dialog = openDialog(VendorPaymentDetailPage::kVoidDialog);
    ASSERT_TRUE(dialog);
    dialog->findChild<QPlainTextEdit *>(VendorPaymentDetailPage::kVoidReason)->setPlainText(QStringLiteral("Paid twice"));
    dialog->findChild<QPushButton *>(VendorPaymentDetailPage::kVoidConfirm)->click();
    ASSERT_TRUE(waitUntil([&] { return labelText(detail, "vendorPaymentBannerWord") == "VOIDED" && !detail->isBusy(); }));
    EXPECT_TRUE(child<QLabel>(detail, "vendorPaymentBannerDetail")->toolTip().startsWith("Reason: Paid twice • "));
    EXPECT_EQ(stored(QStringLiteral("vendor-bills"), billId)->value("amount_due", Json()), 464);
    EXPECT_EQ((*stored(QStringLiteral("bank-accounts"), QStringLiteral("ba-1001")))["current_balance"], 230000);
}

} // namespace
} // namespace vando::accounting::reporttest
