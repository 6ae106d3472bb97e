#include "vando_business/features/erp_accounting/payment_detail_page.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_core/src/api/api_response.h"
#include "vando_core/src/errors/connection_failure.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace vando::accounting::invtest {
namespace {

// An id that is not one path segment as it stands: it must reach the server encoded.
const QString kDetailPaymentPath = QStringLiteral("/api/v1/accounting/payments/p%2F1");

class PaymentDetailPageTest : public InvoiceTest {
protected:
    AccountingPaymentDetailPage *open(const Json &payment, const Json &allocations = {{"data", Json::array()}})
    {
        gw.on("GET", kDetailPaymentPath, FakeReply::json(200, payment));
        gw.on("GET", kDetailPaymentPath + "/allocations", FakeReply::json(200, allocations));
        auto *page = show<AccountingPaymentDetailPage>(QStringLiteral("p/1"));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static QString rowValue(QWidget *page, const char *row)
    {
        QWidget *w = page->findChild<QWidget *>(QLatin1String(row));
        if (!w)
            return QStringLiteral("<no row>");
        return w->findChild<QLabel *>(QStringLiteral("detailRowValue"))->text();
    }
};

TEST_F(PaymentDetailPageTest, TheStatusChipAndTheProviderQuestionFollowTheStatus)
{
    const struct {
        Json status; // null: no "status"
        const char *chip;
        bool ask;
    } cases[] = {
        {nullptr, "Paid", false},          {"completed", "Paid", false},     {"pending", "Pending", true},
        {"PENDING", "PENDING", false},     {"failed", "Failed", false},      {"cancelled", "Cancelled", false},
        {"reversed", "reversed", false},
    };
    for (const auto &c : cases) {
        Json payment{{"id", "p/1"}, {"amount", 100}, {"gateway_intent_id", "gi_1"}};
        if (!c.status.is_null())
            payment["status"] = c.status;
        AccountingPaymentDetailPage *page = open(payment);
        EXPECT_EQ(child<QLabel>(page, "paymentStatusChip")->text(), QString::fromUtf8(c.chip)) << c.status.dump();
        EXPECT_EQ(shown(page, "paymentAskProvider") != nullptr, c.ask) << c.status.dump();
        delete page;
    }
    // Pending without a gateway intent: nothing to ask. The payment may come wrapped in "data".
    AccountingPaymentDetailPage *page = open({{"data", {{"id", "p/1"}, {"status", "pending"}, {"reference", "RC-9"}}}});
    EXPECT_EQ(child<QLabel>(page, "paymentStatusChip")->text(), "Pending");
    EXPECT_EQ(rowValue(page, "paymentRowReference"), "RC-9");
    EXPECT_FALSE(shown(page, "paymentAskProvider"));
    delete page;
}

TEST_F(PaymentDetailPageTest, AmountsCarryThePaymentsCurrencyElseTheTenants)
{
    const struct {
        const char *name;
        Json payment;
        Json allocations;
        const char *tenant;
        const char *amount;
        const char *allocated;
        const char *available;
        bool canAllocate;
    } cases[] = {
        {"own currency", {{"id", "p/1"}, {"amount", 1000}, {"currency", "USD"}}, {{"data", Json::array()}, {"allocated_amount", 250.5}},
         "KES", "USD 1,000", "USD 250.50", "USD 749.50", true},
        {"tenant's", {{"id", "p/1"}, {"amount", 1000}}, {{"data", Json::array()}, {"payment_amount", 1200}, {"allocated_amount", 1200}},
         "TZS", "TZS 1,200", "TZS 1,200", "TZS 0", false},
        // Within a hundredth of a cent of the amount: nothing is left to allocate.
        {"settled to the cent", {{"id", "p/1"}, {"amount", 1000}}, {{"data", Json::array()}, {"allocated_amount", 999.99995}}, "KES",
         "KES 1,000", "KES 1,000", "KES 0", false},
        {"no currency known", {{"id", "p/1"}, {"amount", "12.5"}}, {{"data", Json::array()}}, "", "12.50", "0", "12.50", true},
    };
    for (const auto &c : cases) {
        setCurrency(QString::fromLatin1(c.tenant));
        AccountingPaymentDetailPage *page = open(c.payment, c.allocations);
        EXPECT_EQ(rowValue(page, "paymentRowAmount"), QString::fromUtf8(c.amount)) << c.name;
        EXPECT_EQ(rowValue(page, "paymentRowAllocated"), QString::fromUtf8(c.allocated)) << c.name;
        EXPECT_EQ(rowValue(page, "paymentRowAvailable"), QString::fromUtf8(c.available)) << c.name;
        EXPECT_EQ(child<QWidget>(page, "paymentRowAvailable")->property("available").toBool(), c.canAllocate) << c.name;
        EXPECT_EQ(child<QPushButton>(page, "paymentAllocate")->isEnabled(), c.canAllocate) << c.name;
        delete page;
    }
}

TEST_F(PaymentDetailPageTest, AllocationsShowTheirInvoicesFetchedOnce)
{
    int invoiceRequests = 0;
    setGatewayHandler([&](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.path == QLatin1String("/api/v1/accounting/invoices/inv%2F1")) {
            ++invoiceRequests;
            // The invoice inside "invoice" inside "data".
            return FakeReply::json(200, {{"data", {{"invoice", {{"id", "inv/1"}, {"invoice_number", "INV-0007"},
                                                                {"total_amount", 500}, {"amount_paid", 400}, {"amount_credited", 200}}}}}});
        }
        return std::nullopt;
    });
    gw.on("GET", "/api/v1/accounting/invoices/inv-9", FakeReply::json(404, {{"message", "gone"}}));
    const Json allocations{{"data", Json::array({{{"id", "a1"}, {"invoice_id", "inv/1"}, {"amount", 100}, {"created_at", "2026-11-02T10:00:00Z"},
                                                  {"notes", kHostileText}},
                                                 {{"id", "a2"}, {"invoice_id", "inv/1"}, {"amount", 50}},
                                                 {{"id", "a3"}, {"invoice_id", "inv-9"}, {"amount", 25}}})},
                           {"payment_amount", 500}, {"allocated_amount", 175}};
    AccountingPaymentDetailPage *page = open({{"id", "p/1"}, {"reference", kHostileText}, {"amount", 500}}, allocations);
    EXPECT_EQ(invoiceRequests, 1) << "two allocations to one invoice ask for it once";
    const QList<QWidget *> tiles = page->findChildren<QWidget *>("paymentAllocationTile");
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(tiles[0]->findChild<QLabel *>("allocationLabel")->text(), "INV-0007");
    EXPECT_EQ(tiles[0]->findChild<QLabel *>("allocationAmount")->text(), "KES 100");
    EXPECT_EQ(tiles[0]->findChild<QLabel *>("allocationInvoiceLine")->text(), QString::fromUtf8("Invoice total KES 500 • outstanding KES 0"));
    EXPECT_EQ(tiles[0]->findChild<QLabel *>("allocationDate")->text(), "Allocated on 2026-11-02");
    // An invoice that could not be read shows its id and no invoice line.
    EXPECT_EQ(tiles[2]->findChild<QLabel *>("allocationLabel")->text(), "inv-9");
    EXPECT_FALSE(tiles[2]->findChild<QLabel *>("allocationInvoiceLine"));
    // Server text stays text.
    EXPECT_EQ(labelsRenderingMarkup(page), QStringList());

    // A reload asks for no invoice it already holds.
    runTask(page->_load());
    EXPECT_EQ(invoiceRequests, 1);

    // A narrow window stacks the tile: the amount on a line of its own, the invoice line with a dash.
    const struct {
        int width;
        const char *amount;
        const char *invoiceLine;
        int rowCaption;
    } widths[] = {
        {399, "Allocated: KES 100", "Invoice total KES 500 - outstanding KES 0", 104},
        {400, "KES 100", "Invoice total KES 500 • outstanding KES 0", 160},
    };
    for (const auto &w : widths) {
        host.resize(w.width, 800);
        page->resize(w.width, 800);
        ASSERT_TRUE(waitUntil([&] { return page->isNarrow() == (w.width < 400); }));
        ASSERT_TRUE(waitUntil([&] {
            const QList<QWidget *> now = page->findChildren<QWidget *>("paymentAllocationTile");
            return !now.isEmpty() && now[0]->findChild<QLabel *>("allocationAmount")->text() == QString::fromUtf8(w.amount);
        })) << w.width;
        QWidget *tile = page->findChildren<QWidget *>("paymentAllocationTile").first();
        EXPECT_EQ(tile->findChild<QLabel *>("allocationInvoiceLine")->text(), QString::fromUtf8(w.invoiceLine)) << w.width;
        EXPECT_EQ(child<QWidget>(page, "paymentRowAmount")->findChild<QLabel *>("detailRowLabel")->width(), w.rowCaption) << w.width;
    }
    delete page;
}

TEST_F(PaymentDetailPageTest, InvoiceAnswersAreReadHoweverTheyAreWrapped)
{
    const Json inner{{"id", "i"}, {"invoice_number", "N"}};
    const struct {
        const char *name;
        Json answer;
        Json expected;
    } cases[] = {
        {"bare", inner, inner},
        {"under data", {{"data", inner}}, inner},
        {"under invoice", {{"invoice", inner}}, inner},
        {"under data.invoice", {{"data", {{"invoice", inner}}}}, inner},
        // Deeper wrappings are read one level down only, as the server never sends them.
        {"under data.data.invoice", {{"data", {{"data", {{"invoice", inner}}}}}}, {{"data", {{"invoice", inner}}}}},
        {"under data.data", {{"data", {{"data", inner}}}}, {{"data", inner}}},
        {"data that is no invoice", {{"data", "x"}}, Json::object()},
        {"not an object", Json::array(), Json::object()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(_extractInvoiceFromResponse(ApiResponse(200, c.answer)), c.expected) << c.name;

    const struct {
        Json invoice;
        Money total;
        Money outstanding;
    } amounts[] = {
        {{{"total_amount", 500}, {"amount_paid", 400}, {"amount_credited", 200}}, Money::fromMinor(50000), Money::fromMinor(0)},
        {{{"grand_total", 300}, {"amount_paid", 100}}, Money::fromMinor(30000), Money::fromMinor(20000)},
        {{{"total_amount", nullptr}, {"invoice_total", 90}, {"amount_due", "12.5"}}, Money::fromMinor(9000), Money::fromMinor(1250)},
        {Json::object(), Money::fromMinor(0), Money::fromMinor(0)},
    };
    for (const auto &a : amounts) {
        EXPECT_EQ(_invoiceTotal(&a.invoice), a.total) << a.invoice.dump();
        EXPECT_EQ(_invoiceOutstanding(&a.invoice), a.outstanding) << a.invoice.dump();
    }
    EXPECT_EQ(_invoiceLabel(nullptr, "x"), "x");
    const Json byReference{{"invoice_number", " "}, {"reference", " REF-1 "}};
    EXPECT_EQ(_invoiceLabel(&byReference, "x"), "REF-1");
}

TEST_F(PaymentDetailPageTest, RemovingAnAllocationSendsItsIdEncoded)
{
    const Json allocations{{"data", Json::array({{{"id", "a/1?x"}, {"invoice_id", ""}, {"amount", 100}}})}, {"allocated_amount", 100}};
    const QString removePath = kDetailPaymentPath + "/allocations/a%2F1%3Fx";
    const struct {
        const char *name;
        FakeReply answer;
        const char *snack;
        bool reloads;
    } cases[] = {
        {"refused", FakeReply::json(409, {{"message", "Invoice is closed"}}), "Invoice is closed", false},
        {"refused without words", FakeReply::json(500, Json::object()), "Unknown error", false},
        {"removed", FakeReply::json(200, Json::object()), "Allocation removed", true},
    };
    for (const auto &c : cases) {
        gw.on("DELETE", removePath, c.answer);
        AccountingPaymentDetailPage *page = open({{"id", "p/1"}, {"amount", 100}}, allocations);
        const int loads = gw.count("GET", kDetailPaymentPath);
        child<QToolButton>(page, "allocationRemove")->click();
        QDialog *dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->findChild<QAbstractButton *>("confirmOk"))
                    dialog = d;
            return dialog != nullptr;
        })) << c.name;
        EXPECT_TRUE(dialog->findChildren<QLabel *>().size() > 0);
        dialog->findChild<QAbstractButton *>("confirmOk")->click();
        ASSERT_TRUE(waitUntil([&] { return gw.count("DELETE", removePath) == 1; })) << c.name;
        EXPECT_TRUE(waitUntil([&] { return snackText() == QString::fromUtf8(c.snack); })) << c.name << " " << snackText().toStdString();
        if (c.reloads) {
            EXPECT_TRUE(waitUntil([&] { return gw.count("GET", kDetailPaymentPath) == loads + 1; })) << c.name;
        } else {
            pumpEvents(30);
            EXPECT_EQ(gw.count("GET", kDetailPaymentPath), loads) << c.name;
        }
        gw.clearRequests();
        delete page;
    }
}

TEST_F(PaymentDetailPageTest, TheAllocateDialogChecksTheAmountAndKeepsWhatWasTyped)
{
    gw.on("GET", "/api/v1/accounting/invoices",
          FakeReply::json(200, {{"data", Json::array({{{"id", "i1"}, {"invoice_number", "INV-1"}, {"amount_due", 80}},
                                                      {{"id", "i2"}, {"invoice_number", "INV-2"}, {"total_amount", 500}, {"amount_paid", 400},
                                                       {"amount_credited", 200}}})}}));
    const QString allocatePath = kDetailPaymentPath + "/allocations";
    AccountingPaymentDetailPage *page = open({{"id", "p/1"}, {"amount", 100}, {"customer_id", "cus-1"}},
                                             {{"data", Json::array()}, {"allocated_amount", 0}});
    child<QPushButton>(page, "paymentAllocate")->click();
    QPointer<QDialog> dialog = openDialog(AccountingPaymentDetailPage::kAllocateDialog);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitUntil([&] { return dialog->findChild<QComboBox *>("allocateInvoice") != nullptr; }));
    EXPECT_EQ(gw.requests("GET", "/api/v1/accounting/invoices").last().query.queryItemValue("customer_id"), "cus-1");
    auto *invoices = dialog->findChild<QComboBox *>("allocateInvoice");
    ASSERT_EQ(invoices->count(), 1) << "an invoice with nothing outstanding is not offered";
    EXPECT_EQ(invoices->itemText(0), QString::fromUtf8("INV-1 — due KES 80"));
    auto *amount = dialog->findChild<QLineEdit *>("allocateAmount");
    EXPECT_EQ(amount->text(), "100.00");

    const auto errorText = [&] {
        auto *label = dialog->findChild<QLabel *>("allocateError");
        return label ? label->text() : QString();
    };
    const auto submitAllocation = [&] { dialog->findChild<QPushButton *>("allocateSubmit")->click(); };
    submitAllocation();
    EXPECT_TRUE(waitUntil([&] { return errorText() == "Select an invoice"; }));
    invoices->setCurrentIndex(0);
    Q_EMIT invoices->activated(0);
    const struct {
        const char *typed;
        const char *error;
    } refusals[] = {
        {"abc", "Amount must be greater than zero"},
        {"0", "Amount must be greater than zero"},
        {"100.01", "Amount exceeds available balance (KES 100)"},
        {"10.005", "Amount \"10.005\" has more than 2 decimals."},
    };
    for (const auto &r : refusals) {
        dialog->findChild<QLineEdit *>("allocateAmount")->setText(QString::fromUtf8(r.typed));
        submitAllocation();
        EXPECT_TRUE(waitUntil([&] { return errorText() == QString::fromUtf8(r.error); })) << r.typed << " " << errorText().toStdString();
        EXPECT_EQ(dialog->findChild<QLineEdit *>("allocateAmount")->text(), QString::fromUtf8(r.typed));
    }
    EXPECT_EQ(gw.count("POST", allocatePath), 0);

    // A lost answer leaves the dialog open and usable; the press again repeats its key.
    gw.on("POST", allocatePath, FakeReply::dropped());
    dialog->findChild<QLineEdit *>("allocateAmount")->setText("1,000");
    submitAllocation();
    EXPECT_TRUE(waitUntil([&] { return errorText() == "Amount exceeds available balance (KES 100)"; })) << "1,000 reads as a thousand";
    dialog->findChild<QLineEdit *>("allocateAmount")->setText("80");
    dialog->findChild<QLineEdit *>("allocateNotes")->setText("  first part ");
    submitAllocation();
    EXPECT_TRUE(waitUntil([&] { return errorText() == ConnectionFailure::sentence(); }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->findChild<QPushButton *>("allocateSubmit")->isEnabled());
    gw.on("POST", allocatePath, FakeReply::json(201, Json::object()));
    submitAllocation();
    ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    const QList<RecordedRequest> sent = gw.requests("POST", allocatePath);
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent.last().json()["invoice_id"], "i1");
    EXPECT_EQ(sent.last().json()["amount"], 80);
    EXPECT_EQ(sent.last().json()["notes"], "first part");
    for (const RecordedRequest &r : sent)
        EXPECT_EQ(r.json()["idempotency_key"], sent.first().json()["idempotency_key"]);
    EXPECT_TRUE(waitUntil([&] { return snackText() == "Allocated KES 80 to invoice"; }));
    delete page;
}

TEST_F(PaymentDetailPageTest, AFailedLoadShowsTheServersWordsAndNothingElse)
{
    const struct {
        const char *name;
        FakeReply answer;
        QString shown;
    } cases[] = {
        {"refused", FakeReply::json(404, {{"message", "Payment not found"}}), "Payment not found"},
        {"no answer", FakeReply::dropped(), ConnectionFailure::sentence()},
    };
    for (const auto &c : cases) {
        gw.on("GET", kDetailPaymentPath, c.answer);
        gw.on("GET", kDetailPaymentPath + "/allocations", FakeReply::json(200, {{"data", Json::array()}}));
        auto *page = show<AccountingPaymentDetailPage>(QStringLiteral("p/1"));
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); })) << c.name;
        EXPECT_EQ(page->loadError().value_or(""), c.shown) << c.name;
        EXPECT_EQ(child<QLabel>(page, "paymentDetailError")->text(), c.shown);
        EXPECT_FALSE(shown(page, "paymentAllocate")) << c.name;
        delete page;
    }
}

TEST_F(PaymentDetailPageTest, AskingTheProviderSaysTheGatewaysStatusAndReloads)
{
    gw.on("POST", kDetailPaymentPath + "/refresh-gateway-status",
          FakeReply::json(422, {{"message", "No gateway intent"}}));
    gw.on("POST", kDetailPaymentPath + "/refresh-gateway-status",
          FakeReply::json(200, {{"data", {{"gateway", {{"queried_status", "SUCCESS"}}}}}}));
    AccountingPaymentDetailPage *page = open({{"id", "p/1"}, {"status", "pending"}, {"gateway_intent_id", "gi_1"}, {"amount", 10}});
    runTask(page->_refreshGatewayStatus());
    EXPECT_EQ(snackText(), "No gateway intent");
    const int loads = gw.count("GET", kDetailPaymentPath);
    runTask(page->_refreshGatewayStatus());
    EXPECT_EQ(snackText(), "Gateway status: SUCCESS");
    EXPECT_EQ(gw.count("GET", kDetailPaymentPath), loads + 1);
    EXPECT_FALSE(page->isRefreshingGateway());
    delete page;
}

} // namespace
} // namespace vando::accounting::invtest
