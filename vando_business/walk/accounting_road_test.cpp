#include "vando_business/testing/running_app.h"
#include "vando_business/testing/road_steps.h"
#include "test_support/src/run_task.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_accounting/bank_reconciliation_detail_page.h"
#include "vando_business/features/erp_accounting/vendor_bill_form_page.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/services/app_services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QTest>

namespace vando::walkroad {
namespace {

using testing::RunningApp;
using vando::test::waitUntil;
using namespace testing::road;

QString labelText(QWidget *root, const QString &name)
{
    auto *label = visibleChild<QLabel>(root, name);
    return label ? label->text() : QString();
}

// A vendor bill of two taxed lines entered on its form, paid in full by bank transfer on "Record
// Vendor Payment", and the bank account reconciled in its workspace by ticking the payment's bank
// line: the whole payables-to-bank road in the themed window, through the application's router.
TEST(AccountingRoad, AVendorBillIsPaidByBankTransferAndTheAccountReconciledToZero)
{
    RunningApp app;
    QString why;
    ASSERT_TRUE(app.start(&why)) << why.toStdString();
    ASSERT_TRUE(app.signIn(QStringLiteral("admin"), QStringLiteral("Admin#2024"), &why)) << why.toStdString();
    const QDate today = QDate::currentDate();
    const QString bank = QStringLiteral("bacc-2001");

    // 1. The bill: 10 × 500 and 2 × 2,500, both at 16 %.
    {
        const testing::PageVisit visit = app.open(QStringLiteral("/accounting/vendor-bills/add"));
        ASSERT_TRUE(visit.settled);
        EXPECT_TRUE(visit.warnings.isEmpty()) << visit.warnings.join(QLatin1Char('\n')).toStdString();
    }
    auto *bill = shownPage<accounting::VendorBillFormPage>(app);
    ASSERT_TRUE(bill);
    ASSERT_TRUE(waitUntil([&] { return !bill->isLoading() && bill->selectedCurrency().has_value(); }));
    ASSERT_FALSE(bill->errorText()) << bill->errorText()->toStdString();
    bill->chooseVendor(QStringLiteral("ven-1001"));
    bill->setHeaderText(QStringLiteral("bill_number"), QStringLiteral("LT-ROAD-1"));
    bill->setHeaderText(QStringLiteral("reference"), QStringLiteral("PO-ROAD-1"));
    bill->pickBillDate(today);
    bill->pickDueDate(today.addDays(30));
    bill->setLineText(0, QStringLiteral("description"), QStringLiteral("Printer paper (ream)"));
    bill->setLineText(0, QStringLiteral("quantity"), QStringLiteral("10"));
    bill->setLineText(0, QStringLiteral("unit_price"), QStringLiteral("500"));
    bill->setLineText(0, QStringLiteral("tax_rate"), QStringLiteral("16"));
    ASSERT_TRUE(press(app, bill, QStringLiteral("vendorBillAddLine")));
    ASSERT_TRUE(waitUntil([&] { return bill->lines().size() == 2; }));
    bill->setLineText(1, QStringLiteral("description"), QStringLiteral("Toner cartridge"));
    bill->setLineText(1, QStringLiteral("quantity"), QStringLiteral("2"));
    bill->setLineText(1, QStringLiteral("unit_price"), QStringLiteral("2500"));
    bill->setLineText(1, QStringLiteral("tax_rate"), QStringLiteral("16"));
    EXPECT_EQ(bill->_total().toPlainText(), QStringLiteral("11600.00"));
    ASSERT_TRUE(press(app, bill, QStringLiteral("vendorBillSave")));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/accounting/vendor-bills"); }))
        << location().toStdString();
    const Json saved = recordWhere(app, QStringLiteral("/accounting/vendor-bills"), "bill_number", QStringLiteral("LT-ROAD-1"));
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["subtotal"], 10000);
    EXPECT_EQ(saved["tax_amount"], 1600);
    EXPECT_EQ(saved["total_amount"], 11600);
    EXPECT_EQ(saved["lines"].size(), 2u);
    const QString billId = json::text(saved, "id");
    const ApiResponse account = app.apiGet(QStringLiteral("/accounting/bank-accounts/") + bank);
    const double ledgerBefore = json::textForm(account.body().value("current_balance", Json(0))).value_or(QString()).toDouble();

    // 2. Paid in full from the operations account by bank transfer.
    {
        const testing::PageVisit visit = app.open(QStringLiteral("/accounting/vendor-payments/add"));
        ASSERT_TRUE(visit.settled);
        EXPECT_TRUE(visit.warnings.isEmpty()) << visit.warnings.join(QLatin1Char('\n')).toStdString();
    }
    auto *pay = shownPage<ErpFormPage>(app);
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->resolvedTitle(), QStringLiteral("Record Vendor Payment"));
    ASSERT_TRUE(waitUntil([&] { return !pay->isLoadingOptions(QStringLiteral("vendor_bill_id"))
                                       && !pay->isLoadingOptions(QStringLiteral("bank_account_id")); }));
    pay->chooseSelection(QStringLiteral("vendor_bill_id"), billId);
    ASSERT_TRUE(waitUntil([&] { return pay->text(QStringLiteral("amount")) == QLatin1String("11600"); }))
        << pay->text(QStringLiteral("amount")).toStdString();
    pay->pickDate(QStringLiteral("payment_date"), today);
    pay->chooseSelection(QStringLiteral("payment_method"), QStringLiteral("bank_transfer"));
    pay->editText(QStringLiteral("reference"), QStringLiteral("TRF-ROAD-1"));
    pay->chooseSelection(QStringLiteral("bank_account_id"), bank);
    ASSERT_TRUE(press(app, pay, QStringLiteral("erpFormSubmit")));
    ASSERT_TRUE(waitUntil([&] { return location() != QLatin1String("/accounting/vendor-payments/add"); }))
        << pay->submitError().value_or(QString()).toStdString();
    const Json payment = recordWhere(app, QStringLiteral("/accounting/vendor-payments"), "vendor_bill_id", billId);
    ASSERT_TRUE(payment.is_object());
    const Json transaction = recordWhere(app, QStringLiteral("/accounting/bank-transactions?bank_account_id=") + bank, "source_id",
                                         json::text(payment, "id"));
    ASSERT_TRUE(transaction.is_object());
    EXPECT_EQ(transaction["source_type"], "vendor_payment");
    EXPECT_EQ(json::text(recordWhere(app, QStringLiteral("/accounting/vendor-bills"), "id", billId), "status"), QStringLiteral("paid"));
    const QString transactionId = json::text(transaction, "id");

    // 3. A reconciliation started from its list: the book balance comes from the account, and the
    // statement shows it less the payment, which is still to clear.
    {
        const testing::PageVisit visit = app.open(QStringLiteral("/accounting/bank-reconciliations"));
        ASSERT_TRUE(visit.settled);
        EXPECT_TRUE(visit.warnings.isEmpty()) << visit.warnings.join(QLatin1Char('\n')).toStdString();
    }
    auto *list = shownPage<ErpListPage>(app);
    ASSERT_TRUE(list);
    ASSERT_TRUE(press(app, list, QStringLiteral("erpListAdd")));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/accounting/bank-reconciliations/add"); }));
    auto *start = shownPage<ErpFormPage>(app);
    ASSERT_TRUE(start);
    ASSERT_TRUE(waitUntil([&] { return !start->isLoadingOptions(QStringLiteral("bank_account_id")); }));
    start->chooseSelection(QStringLiteral("bank_account_id"), bank);
    ASSERT_TRUE(waitUntil([&] { return !start->text(QStringLiteral("book_balance")).isEmpty(); }));
    const double book = start->text(QStringLiteral("book_balance")).toDouble();
    EXPECT_EQ(book, ledgerBefore - 11600);
    const QString statement = QString::number(qint64(book - 11600));
    start->pickDate(QStringLiteral("reconciliation_date"), today);
    start->editText(QStringLiteral("statement_balance"), statement);
    ASSERT_TRUE(press(app, start, QStringLiteral("erpFormSubmit")));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/accounting/bank-reconciliations"); }))
        << start->submitError().value_or(QString()).toStdString();

    // Its row in the list opens the workspace.
    list = shownPage<ErpListPage>(app);
    ASSERT_TRUE(list);
    int row = -1;
    ASSERT_TRUE(waitUntil([&] {
        if (list->isLoading())
            return false;
        const QList<Json> rows = list->visibleRows();
        for (int i = 0; i < rows.size(); ++i)
            if (json::text(rows[i], "status") == QLatin1String("in_progress") && qAbs(json::textForm(rows[i].value("statement_balance", Json(0))).value_or(QString()).toDouble() - (book - 11600)) < 0.005)
                row = i;
        return row >= 0;
    }));
    list->runRowAction(row, QStringLiteral("view"));
    ASSERT_TRUE(app.settle());
    auto *recon = shownPage<accounting::BankReconciliationDetailPage>(app);
    ASSERT_TRUE(recon);
    ASSERT_TRUE(waitUntil([&] { return !recon->isLoading() && recon->record().has_value(); }));
    ASSERT_FALSE(recon->errorText()) << recon->errorText()->toStdString();
    EXPECT_FALSE(recon->isBalanced());
    EXPECT_EQ(labelText(recon, QStringLiteral("reconDifferenceValue")), QStringLiteral("KES -11,600"));

    // The payment's line among the candidates, ticked and cleared: nothing is left to explain.
    QCheckBox *tick = nullptr;
    for (QCheckBox *box : recon->findChildren<QCheckBox *>(QStringLiteral("reconCandidateTick")))
        if (box->property("lineId").toString() == transactionId)
            tick = box;
    ASSERT_TRUE(tick) << "the payment's bank line is not among the candidates";
    ASSERT_TRUE(tick->isVisible());
    QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(8, tick->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return recon->selectedIds() == QStringList{transactionId}; }));
    ASSERT_TRUE(press(app, recon, QStringLiteral("reconMarkCleared")));
    ASSERT_TRUE(waitUntil([&] { return !recon->isLoading() && !recon->isBusy() && recon->isBalanced(); }));
    const QString difference = labelText(recon, QStringLiteral("reconDifferenceValue"));
    EXPECT_TRUE(difference.endsWith(QLatin1String(" 0")) || difference.endsWith(QLatin1String(" 0.00"))) << difference.toStdString();
    ASSERT_EQ(recon->clearedLines().size(), 1);

    auto *complete = visibleChild<QAbstractButton>(recon, QStringLiteral("reconComplete"));
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->text(), QStringLiteral("Complete"));
    ASSERT_TRUE(press(app, recon, QStringLiteral("reconComplete")));
    ASSERT_TRUE(waitUntil([&] { return !recon->isLoading() && !recon->isBusy() && recon->status() == QLatin1String("completed"); }));
    ASSERT_TRUE(waitUntil([&] { return labelText(recon, QStringLiteral("reconStatusChip")) == QLatin1String("Completed"); }))
        << labelText(recon, QStringLiteral("reconStatusChip")).toStdString();
    EXPECT_EQ(visibleChild<QAbstractButton>(recon, QStringLiteral("reconComplete")), nullptr);
    const Json stored = recordWhere(app, QStringLiteral("/accounting/bank-reconciliations"), "id",
                                    json::text(*recon->record(), "id"));
    EXPECT_EQ(json::text(stored, "status"), QStringLiteral("completed"));
    EXPECT_TRUE(app.takeOtherWarnings().isEmpty());
}

} // namespace
} // namespace vando::walkroad
