#include "vando_business/features/erp_accounting/invoice_detail_page.h"
#include "vando_business/features/erp_accounting/accounting_detail_widgets.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QPlainTextEdit>
#include <QUrl>

namespace vando::accounting::invtest {
namespace {

const QString kInvoicePath = QStringLiteral("/api/v1/accounting/invoices/inv-1");

class InvoiceDetailPageTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        gw.on("GET", "/api/v1/crm/customers/cus-1", FakeReply::json(200, {{"data", {{"id", "cus-1"}, {"display_name", "Baraka Hardware"}}}}));
    }
    // Each load reads the invoice and its credit notes once: one answer of each per page.
    AccountingInvoiceDetailPage *open(const Json &invoice, const Json &creditNotes = Json::array())
    {
        gw.on("GET", kInvoicePath, FakeReply::json(200, {{"data", invoice}}));
        gw.on("GET", "/api/v1/accounting/credit-notes", FakeReply::json(200, {{"data", creditNotes}}));
        auto *page = show<AccountingInvoiceDetailPage>(QStringLiteral("inv-1"));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static QString rowValue(QWidget *page, const QString &row)
    {
        QWidget *w = page->findChild<QWidget *>(row);
        if (!w)
            return QStringLiteral("<no row>");
        return w->findChild<QLabel *>(QStringLiteral("detailRowValue"))->text();
    }
    static QStringList actionNames(QWidget *page)
    {
        QStringList names;
        if (QWidget *bar = page->findChild<QWidget *>(QStringLiteral("invoiceActionBar")))
            for (QPushButton *b : bar->findChildren<QPushButton *>())
                names << b->objectName();
        return names;
    }
};

TEST_F(InvoiceDetailPageTest, ActionsFollowTheStatus)
{
    const QStringList all{"invoiceEdit", "invoiceSend", "invoiceRecordPayment", "invoiceIssueCreditNote", "invoiceVoid", "invoiceDeleteDraft"};
    const QStringList openActions{"invoiceRecordPayment", "invoiceIssueCreditNote", "invoiceVoid"};
    const QStringList closedActions{"invoiceRecordPayment", "invoiceIssueCreditNote"};
    const struct {
        Json status; // null: no "status" key
        const char *pill;
        QStringList actions;
    } cases[] = {
        {nullptr, "Draft", all},         {"Draft", "Draft", all},        {" PENDING ", "Draft", all},
        {"sent", "Sent", openActions},          {"issued", "Sent", openActions},       {"overdue", "Overdue", openActions},
        {"partially_paid", "Partially Paid", openActions},
        {"approved", "approved", openActions},  {"paid", "Paid", closedActions},       {"void", "Void", closedActions},
        {"cancelled", "Void", closedActions},
    };
    for (const auto &c : cases) {
        Json invoice{{"id", "inv-1"}, {"invoice_number", "INV-7"}, {"total_amount", 100}};
        if (!c.status.is_null())
            invoice["status"] = c.status;
        AccountingInvoiceDetailPage *page = open(invoice);
        auto *pill = page->findChild<StatusPill *>();
        ASSERT_TRUE(pill) << c.status.dump();
        EXPECT_EQ(pill->text(), QString::fromUtf8(c.pill)) << c.status.dump();
        EXPECT_EQ(actionNames(page), c.actions) << c.status.dump();
        delete page;
    }
}

TEST_F(InvoiceDetailPageTest, AmountsAndBalanceFollowWhatWasPaidAndCredited)
{
    // Untouched balances are in the page's text colour, so they read in either theme.
    const QColor orange(0xFFEF6C00), text(VandoTheme::current().palette.textMain), green(0xFF388E3C);
    const struct {
        Json amounts;
        const char *paid;
        const char *credited; // nullptr: no row
        const char *balance;
        QColor color;
    } cases[] = {
        {{{"total_amount", 1000}, {"amount_paid", 300}, {"amount_credited", 200}}, "− KES 300", "− KES 200", "KES 500", orange},
        {{{"total_amount", "1000"}, {"amount_paid", 0}, {"amount_credited", 0}}, "KES 0", nullptr, "KES 1,000", text},
        {{{"total_amount", 1000}, {"amount_paid", 1000}}, "− KES 1,000", nullptr, "KES 0", green},
        // The server's own balance wins; one that does not read falls back to the arithmetic.
        {{{"total_amount", 1000}, {"amount_due", 250.5}}, "KES 0", nullptr, "KES 250.50", text},
        {{{"total_amount", 1000}, {"amount_paid", "abc"}, {"amount_due", "n/a"}}, "KES 0", nullptr, "KES 1,000", text},
        // Settled to the cent: binary fractions leave no "-0.00" and no part-paid orange.
        {{{"total_amount", 0.3}, {"amount_paid", 0.1}, {"amount_credited", 0.2}}, "− KES 0.10", "− KES 0.20", "KES 0", green},
        {{{"total_amount", "1,250.50"}, {"amount_paid", 1250.5}}, "− KES 1,250.50", nullptr, "KES 0", green},
        {{{"total_amount", 100}, {"amount_due", -0.001}}, "KES 0", nullptr, "KES 0", green},
    };
    for (const auto &c : cases) {
        Json invoice{{"id", "inv-1"}, {"status", "sent"}};
        invoice.update(c.amounts);
        AccountingInvoiceDetailPage *page = open(invoice);
        EXPECT_EQ(rowValue(page, "invoiceRowPaid"), QString::fromUtf8(c.paid)) << c.amounts.dump();
        EXPECT_EQ(rowValue(page, "invoiceRowCredited"), c.credited ? QString::fromUtf8(c.credited) : QStringLiteral("<no row>"));
        EXPECT_EQ(rowValue(page, "invoiceRowBalance"), QString::fromUtf8(c.balance)) << c.amounts.dump();
        EXPECT_EQ(page->findChild<QWidget *>("invoiceRowBalance")->property("balanceColor").value<QColor>(), c.color);
        delete page;
    }
}

TEST_F(InvoiceDetailPageTest, HeaderNamesTheCustomerAndShowsTheTotalInTheTenantCurrency)
{
    AccountingInvoiceDetailPage *page = open({{"id", "inv-1"}, {"invoice_number", "INV-7"}, {"customer_id", "cus-1"}, {"total_amount", 1250.5}});
    EXPECT_EQ(child<QLabel>(page, "invoiceHeaderTotal")->text(), "Total: KES 1,250.50");
    EXPECT_EQ(rowValue(page, "invoiceRowCustomer"), "Baraka Hardware");
    delete page;

    // No tenant currency: no prefix, and never a fixed one. A failed lookup shows the id.
    setCurrency(QString());
    gw.on("GET", "/api/v1/crm/customers/cus-9", FakeReply::json(404, {{"message", "gone"}}));
    page = open({{"id", "inv-1"}, {"customer_id", "cus-9"}, {"total_amount", 1250.5}});
    EXPECT_EQ(child<QLabel>(page, "invoiceHeaderTotal")->text(), "Total: 1,250.50");
    EXPECT_EQ(rowValue(page, "invoiceRowCustomer"), "cus-9");
    delete page;

    // A failed lookup shows the name the invoice carries, when it carries one.
    page = open({{"id", "inv-1"}, {"customer_id", "cus-9"}, {"customer_name", "Coastline Supermarket"}, {"total_amount", 1}});
    EXPECT_EQ(rowValue(page, "invoiceRowCustomer"), "Coastline Supermarket");
    delete page;
}

TEST_F(InvoiceDetailPageTest, TheServersWordsAreShownAsWrittenNeverAsMarkup)
{
    gw.on("GET", "/api/v1/crm/customers/cus-2", FakeReply::json(200, {{"data", {{"id", "cus-2"}, {"display_name", kHostileText}}}}));
    AccountingInvoiceDetailPage *page = open(
        {{"id", "inv-1"}, {"customer_id", "cus-2"}, {"invoice_number", kHostileText}, {"notes", kHostileText}, {"status", "sent"}},
        Json::array({{{"id", "cn-1"}, {"credit_note_number", kHostileText}, {"status", kHostileText}, {"total_amount", 5}}}));
    // The customer's name comes with a second answer, and each label is polished when it shows.
    ASSERT_TRUE(waitUntil([&] {
        QLabel *title = page->findChild<QLabel *>("invoiceCreditNoteTitle");
        return rowValue(page, "invoiceRowCustomer") == kHostileText && title && title->isVisible();
    }));
    for (const char *row : {"invoiceRowNotes", "invoiceRowCustomer", "invoiceRowNumber"})
        EXPECT_EQ(rowValue(page, row), kHostileText) << row;
    EXPECT_EQ(child<QLabel>(page, "invoiceCreditNoteTitle")->text(), kHostileText);
    EXPECT_EQ(labelsRenderingMarkup(page), QStringList());
}

TEST_F(InvoiceDetailPageTest, MissingInvoiceAndTransportFailureShowTheirOwnMessage)
{
    gw.on("GET", kInvoicePath, FakeReply::json(404, {{"message", "nope"}}));
    auto *page = show<AccountingInvoiceDetailPage>(QStringLiteral("inv-1"));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_TRUE(shown<QLabel>(page, "invoiceDetailNotFound"));
    EXPECT_EQ(shown<QLabel>(page, "invoiceDetailNotFound")->text(), "Invoice not found");
    delete page;

    gw.on("GET", kInvoicePath, FakeReply::dropped());
    page = show<AccountingInvoiceDetailPage>(QStringLiteral("inv-1"));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    ASSERT_TRUE(page->errorText());
    EXPECT_EQ(*page->errorText(), ConnectionFailure::sentence());
}

TEST_F(InvoiceDetailPageTest, AnIdTravelsAsOneEncodedSegment)
{
    gw.on("GET", "/api/v1/accounting/invoices/a%2Fb", FakeReply::json(200, {{"data", {{"id", "a/b"}, {"status", "draft"}}}}));
    auto *page = show<AccountingInvoiceDetailPage>(QStringLiteral("a/b"));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    ASSERT_TRUE(page->invoice());
    EXPECT_EQ(gw.requests("GET", "/api/v1/accounting/credit-notes").last().query.queryItemValue("invoice_id", QUrl::FullyDecoded), "a/b");
    gw.on("POST", "/api/v1/accounting/invoices/a%2Fb/send", FakeReply::json(200, Json::object()));
    page->_send();
    ASSERT_TRUE(press("confirmDialog", "confirmOk"));
    EXPECT_TRUE(waitUntil([&] { return gw.count("POST", "/api/v1/accounting/invoices/a%2Fb/send") == 1; }));
}

TEST_F(InvoiceDetailPageTest, SendConfirmsPostsAnEmptyObjectAndReloads)
{
    AccountingInvoiceDetailPage *page = open({{"id", "inv-1"}, {"status", "draft"}});
    gw.on("POST", kInvoicePath + "/send", FakeReply::json(200, {{"data", {{"status", "sent"}}}}));
    gw.on("GET", kInvoicePath, FakeReply::json(200, {{"data", {{"id", "inv-1"}, {"status", "sent"}}}}));

    // Cancel sends nothing.
    child<QPushButton>(page, "invoiceSend")->click();
    ASSERT_TRUE(press("confirmDialog", "confirmCancel"));
    pumpEvents(50);
    EXPECT_EQ(gw.count("POST", kInvoicePath + "/send"), 0);

    child<QPushButton>(page, "invoiceSend")->click();
    ASSERT_TRUE(press("confirmDialog", "confirmOk"));
    // The snack comes with the answer, before the reload; it is read then, as it times out.
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Invoice sent"; })) << snackText().toStdString();
    EXPECT_EQ(snackColor(), QColor(0xFF388E3C));
    ASSERT_TRUE(waitUntil([&] { return page->_status() == "sent" && !page->isLoading(); }));
    EXPECT_EQ(gw.requests("POST", kInvoicePath + "/send").last().json(), Json::object());
    EXPECT_FALSE(page->findChild<QPushButton *>("invoiceSend"));
}

TEST_F(InvoiceDetailPageTest, RefusedActionsShowTheServerMessageInRedAndKeepThePage)
{
    const struct {
        const char *button;
        QByteArray method;
        QString path;
        const char *dialog;
        const char *ok;
    } cases[] = {
        {"invoiceSend", "POST", kInvoicePath + "/send", "confirmDialog", "confirmOk"},
        {"invoiceVoid", "POST", kInvoicePath + "/void", AccountingInvoiceDetailPage::kVoidDialog, AccountingInvoiceDetailPage::kVoidConfirm},
        {"invoiceDeleteDraft", "DELETE", kInvoicePath, "confirmDialog", "confirmOk"},
    };
    AccountingInvoiceDetailPage *page = open({{"id", "inv-1"}, {"status", "draft"}});
    router->go(QStringLiteral("/accounting/invoices/inv-1"));
    for (const auto &c : cases) {
        gw.on(c.method, c.path, FakeReply::json(409, {{"message", std::string("Refused ") + c.button}}));
        child<QPushButton>(page, c.button)->click();
        ASSERT_TRUE(press(c.dialog, c.ok)) << c.button;
        ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral("Refused ") + c.button; })) << c.button;
        EXPECT_EQ(snackColor(), QColor(0xFFD32F2F));
        ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
        EXPECT_TRUE(page->invoice());
    }
    EXPECT_EQ(router->location(), "/accounting/invoices/inv-1");
}

TEST_F(InvoiceDetailPageTest, VoidSendsTheTrimmedReasonEvenWhenEmpty)
{
    for (const char *typed : {"  Issued in error ", ""}) {
        AccountingInvoiceDetailPage *page = open({{"id", "inv-1"}, {"status", "sent"}});
        gw.clearRequests();
        gw.on("POST", kInvoicePath + "/void", FakeReply::json(200, Json::object()));
        child<QPushButton>(page, "invoiceVoid")->click();
        QDialog *dialog = openDialog(AccountingInvoiceDetailPage::kVoidDialog);
        ASSERT_TRUE(dialog);
        dialog->findChild<QPlainTextEdit *>(AccountingInvoiceDetailPage::kVoidReason)->setPlainText(QString::fromUtf8(typed));
        dialog->findChild<QPushButton *>(AccountingInvoiceDetailPage::kVoidConfirm)->click();
        ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kInvoicePath + "/void") == 1; }));
        EXPECT_EQ(gw.requests("POST", kInvoicePath + "/void").last().json(), (Json{{"reason", QString::fromUtf8(typed).trimmed()}}));
        EXPECT_TRUE(waitUntil([&] { return snackText() == "Invoice voided"; }));
        delete page;
    }
}

TEST_F(InvoiceDetailPageTest, OneActionAtATime)
{
    AccountingInvoiceDetailPage *page = open({{"id", "inv-1"}, {"status", "draft"}});
    gw.on("POST", kInvoicePath + "/send", FakeReply::hanging());
    child<QPushButton>(page, "invoiceSend")->click();
    ASSERT_TRUE(press("confirmDialog", "confirmOk"));
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kInvoicePath + "/send") == 1; }));
    for (const char *name : {"invoiceSend", "invoiceVoid", "invoiceDeleteDraft"})
        EXPECT_FALSE(child<QPushButton>(page, name)->isEnabled()) << name;
    // Reaching the operations another way starts nothing either.
    page->_send();
    page->_void();
    page->_deleteDraft();
    pumpEvents(100);
    EXPECT_FALSE(visibleDialog("confirmDialog"));
    EXPECT_EQ(gw.count("POST", kInvoicePath + "/send"), 1);
    EXPECT_EQ(gw.count("DELETE", kInvoicePath), 0);
}

TEST_F(InvoiceDetailPageTest, DeletingADraftReturnsToTheList)
{
    AccountingInvoiceDetailPage *page = open({{"id", "inv-1"}, {"status", "draft"}});
    gw.on("DELETE", kInvoicePath, FakeReply::json(200, Json::object()));
    child<QPushButton>(page, "invoiceDeleteDraft")->click();
    ASSERT_TRUE(press("confirmDialog", "confirmOk"));
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/accounting/invoices"; }));
    EXPECT_EQ(snackText(), "Draft deleted");
}

TEST_F(InvoiceDetailPageTest, CreditNotesAreListedAsSentAndOpenTheirPage)
{
    AccountingInvoiceDetailPage *page =
        open({{"id", "inv-1"}, {"status", "sent"}},
             Json::array({{{"id", "cn-1"}, {"credit_note_number", "CN-1"}, {"issue_date", "2024-03-01T10:00:00Z"}, {"status", "voided"},
                           {"total_amount", "150.00"}},
                          {{"id", "cn-2"}}}));
    const QList<QPushButton *> rows = page->findChildren<QPushButton *>("invoiceCreditNoteRow");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->findChild<QLabel *>("invoiceCreditNoteTitle")->text(), "CN-1");
    EXPECT_EQ(rows[0]->findChild<QLabel *>("invoiceCreditNoteSubtitle")->text(), "2024-03-01 • voided • 150.00");
    EXPECT_EQ(rows[1]->findChild<QLabel *>("invoiceCreditNoteTitle")->text(), "cn-2");
    EXPECT_EQ(rows[1]->findChild<QLabel *>("invoiceCreditNoteSubtitle")->text(), " • issued • 0");
    rows[1]->click();
    EXPECT_TRUE(waitUntil([&] { return router->location() == "/accounting/credit-notes/cn-2"; }));
}

TEST_F(InvoiceDetailPageTest, NavigationCarriesTheInvoiceId)
{
    const struct {
        const char *button;
        const char *location;
    } cases[] = {
        {"invoiceEdit", "/accounting/invoices/inv-1/edit"},
        {"invoiceRecordPayment", "/accounting/payments/add?invoice_id=inv-1"},
        {"invoiceIssueCreditNote", "/accounting/credit-notes/add?invoice_id=inv-1"},
    };
    for (const auto &c : cases) {
        AccountingInvoiceDetailPage *page = open({{"id", "inv-1"}, {"status", "draft"}});
        child<QPushButton>(page, c.button)->click();
        EXPECT_TRUE(waitUntil([&] { return router->location() == QString::fromUtf8(c.location); })) << c.button;
        delete page;
    }
}

} // namespace
} // namespace vando::accounting::invtest
