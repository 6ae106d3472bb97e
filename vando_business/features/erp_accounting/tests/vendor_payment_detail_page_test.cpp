#include "vando_business/features/erp_accounting/vendor_payment_detail_page.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_core/src/errors/connection_failure.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace vando::accounting::invtest {
namespace {

const char *const kPaymentPath = "/api/v1/accounting/vendor-payments/vp-1";
const char *const kVoidPath = "/api/v1/accounting/vendor-payments/vp-1/void";

class VendorPaymentDetailPageTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        gw.on("GET", "/api/v1/custom-field-values*", FakeReply::json(200, {{"data", Json::array()}}));
    }
    VendorPaymentDetailPage *open(const Json &record)
    {
        gw.on("GET", kPaymentPath, FakeReply::json(200, {{"data", record}}));
        auto *page = show<VendorPaymentDetailPage>(QStringLiteral("vp-1"));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static Json payment(Json extra = Json::object())
    {
        Json doc{{"id", "vp-1"},          {"bill_number", "LT-2231"}, {"vendor_name", "Lakeside"}, {"amount", 12500},
                 {"payment_date", "2026-12-01T00:00:00Z"}, {"method", "bank_transfer"}, {"reference", "TRF-1"},
                 {"bank_account_id", "ba-1"}, {"created_at", "2026-12-01T08:00:00Z"}, {"status", "posted"}};
        doc.update(extra);
        return doc;
    }
    static QString tileText(QWidget *page, const char *tile)
    {
        QWidget *box = page->findChild<QWidget *>(QLatin1String(tile));
        QLabel *value = box ? box->findChild<QLabel *>("payablesTileValue") : nullptr;
        return value ? value->text() : QStringLiteral("<no tile>");
    }
    // Opens the void dialog and answers it with the reason (nullptr: Cancel).
    bool answerVoid(VendorPaymentDetailPage *page, const char *reason)
    {
        child<QPushButton>(page, "vendorPaymentVoid")->click();
        QDialog *dialog = openDialog(VendorPaymentDetailPage::kVoidDialog);
        if (!dialog)
            return false;
        if (!reason) {
            dialog->findChild<QPushButton *>(VendorPaymentDetailPage::kVoidCancel)->click();
            return true;
        }
        dialog->findChild<QPlainTextEdit *>(VendorPaymentDetailPage::kVoidReason)->setPlainText(QString::fromUtf8(reason));
        dialog->findChild<QPushButton *>(VendorPaymentDetailPage::kVoidConfirm)->click();
        return true;
    }
};

TEST_F(VendorPaymentDetailPageTest, TheBannerFollowsTheStatusAndOnlyAPostedPaymentMayBeVoided)
{
    const struct {
        Json extra;
        const char *word;
        const char *icon;
        const char *detail; // nullptr: none
        bool voidable;
    } cases[] = {
        {{{"status", "posted"}}, "POSTED", "check_circle", nullptr, true},
        {{{"status", nullptr}}, "POSTED", "check_circle", nullptr, false},
        {{{"status", "pending"}}, "POSTED", "cancel", nullptr, false},
        {{{"status", "voided"}, {"void_reason", "Bounced cheque"}, {"voided_at", "2026-12-02T09:00:00Z"}}, "VOIDED", "cancel",
         "Reason: Bounced cheque • 2026-12-02", false},
        {{{"status", "voided"}}, "VOIDED", "cancel", "Reason: — • —", false},
        {{{"status", "reversal"}, {"reverses_payment_id", "vp-0"}}, "REVERSAL", "cancel", nullptr, false},
    };
    for (const auto &c : cases) {
        Json record = payment(c.extra);
        if (record["status"].is_null())
            record.erase("status");
        VendorPaymentDetailPage *page = open(record);
        EXPECT_EQ(child<QLabel>(page, "vendorPaymentBannerWord")->text(), c.word) << c.extra.dump();
        EXPECT_EQ(child<QLabel>(page, "vendorPaymentBannerIcon")->property("icon").toString(), c.icon) << c.extra.dump();
        auto *detail = page->findChild<QLabel *>("vendorPaymentBannerDetail");
        // The detail is cut to the banner's width; its tooltip holds it whole.
        EXPECT_EQ(detail ? detail->toolTip() : QString(), c.detail ? QString::fromUtf8(c.detail) : QString()) << c.extra.dump();
        EXPECT_EQ(page->actionNames().contains("vendorPaymentVoid"), c.voidable) << c.extra.dump();
        delete page;
    }
}

TEST_F(VendorPaymentDetailPageTest, ALongReasonIsCutToTheBannersLine)
{
    const QString reason = QString("The cheque bounced twice and the vendor asked for a transfer instead. ").repeated(6);
    VendorPaymentDetailPage *page = open(payment({{"status", "voided"}, {"void_reason", reason}, {"voided_at", "2026-12-02"}}));
    auto *detail = child<QLabel>(page, "vendorPaymentBannerDetail");
    ASSERT_TRUE(waitUntil([&] { return detail->text().endsWith(QChar(0x2026)); })) << detail->text().toStdString();
    EXPECT_LT(detail->text().size(), detail->toolTip().size());
    EXPECT_EQ(detail->toolTip(), QString("Reason: " + reason + " • 2026-12-02"));
}

TEST_F(VendorPaymentDetailPageTest, ServerTextIsShownAsPlainText)
{
    const std::string hostile = kHostileText.toStdString();
    VendorPaymentDetailPage *page = open(payment({{"status", "voided"}, {"vendor_name", hostile}, {"reference", hostile}, {"notes", hostile},
                                                  {"void_reason", hostile}, {"reverses_payment_id", hostile}}));
    EXPECT_TRUE(labelsRenderingMarkup(page).isEmpty());
    EXPECT_EQ(tileText(page, "tileVendor"), kHostileText);
}

TEST_F(VendorPaymentDetailPageTest, AReversalNamesThePaymentItReverses)
{
    VendorPaymentDetailPage *page = open(payment({{"status", "reversal"}, {"reverses_payment_id", "vp-0"}, {"amount", -800.25}}));
    EXPECT_EQ(child<QLabel>(page, "vendorPaymentReversalText")->text(), "This row is an automatic reversal of payment vp-0.");
}

TEST_F(VendorPaymentDetailPageTest, TheCardShowsTheRecordInItsCurrency)
{
    const struct {
        Json extra;
        const char *amount;
        const char *method;
    } cases[] = {
        {{{"currency", "UGX"}, {"amount", 12500.6}}, "UGX 12,501", "Bank Transfer"},
        // Without a currency of its own a payment reads in the tenant's, never a fixed one.
        {{{"method", "card"}}, "EUR 12,500", "Card"},
        {{{"method", ""}, {"amount", -800.25}}, "-EUR 800.25", "—"},
        {{{"method", "barter"}, {"amount", "lots"}}, "lots", "barter"},
    };
    setCurrency("EUR");
    for (const auto &c : cases) {
        VendorPaymentDetailPage *page = open(payment(c.extra));
        EXPECT_EQ(tileText(page, "tileAmount"), c.amount);
        EXPECT_EQ(tileText(page, "tileMethod"), c.method);
        EXPECT_EQ(tileText(page, "tilePaymentDate"), "2026-12-01");
        EXPECT_EQ(tileText(page, "tileBankAccount"), "ba-1");
        EXPECT_EQ(tileText(page, "tileNotes"), "<no tile>");
        delete page;
    }
}

TEST_F(VendorPaymentDetailPageTest, VoidingNeedsAReasonAndReloadsAfterward)
{
    gw.on("POST", kVoidPath, FakeReply::json(200, {{"message", "Payment voided"}}));
    VendorPaymentDetailPage *page = open(payment());
    // Cancel, and a reason of blanks, send nothing; the blank one keeps the dialog open.
    ASSERT_TRUE(answerVoid(page, nullptr));
    ASSERT_TRUE(answerVoid(page, "   "));
    EXPECT_TRUE(visibleDialog(VendorPaymentDetailPage::kVoidDialog));
    visibleDialog(VendorPaymentDetailPage::kVoidDialog)->findChild<QPushButton *>(VendorPaymentDetailPage::kVoidCancel)->click();
    pumpEvents(30);
    EXPECT_EQ(gw.count("POST", kVoidPath), 0);

    gw.on("GET", kPaymentPath, FakeReply::json(200, {{"data", payment({{"status", "voided"}, {"void_reason", "Duplicate"}})}}));
    ASSERT_TRUE(answerVoid(page, "  Duplicate entry "));
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kVoidPath) == 1; }));
    const Json body = gw.requests("POST", kVoidPath).last().json();
    EXPECT_EQ(body["reason"], "Duplicate entry");
    EXPECT_FALSE(body["idempotency_key"].get<std::string>().empty());
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && json::text(*page->record(), "status") == "voided"; }));
    EXPECT_EQ(snackText(), "Payment voided.");
    EXPECT_FALSE(page->actionNames().contains("vendorPaymentVoid"));
}

TEST_F(VendorPaymentDetailPageTest, ARefusedVoidSaysWhyAndKeepsThePayment)
{
    const struct {
        FakeReply reply;
        const char *snack;
    } cases[] = {
        {FakeReply::json(409, {{"message", "Only posted payments can be voided"}}), "Only posted payments can be voided"},
        {FakeReply::json(500, {{"error", "x"}}), "Failed to void payment"},
        {FakeReply::dropped(), "We couldn't connect to the server. Check your connection and try again."},
    };
    for (const auto &c : cases) {
        gw.clearRequests();
        gw.on("POST", kVoidPath, c.reply);
        VendorPaymentDetailPage *page = open(payment());
        ASSERT_TRUE(answerVoid(page, "Wrong vendor"));
        ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kVoidPath) >= 1 && !page->isBusy(); }));
        EXPECT_TRUE(waitUntil([&] { return snackText() == QString::fromUtf8(c.snack); })) << snackText().toStdString();
        EXPECT_EQ(gw.count("GET", kPaymentPath), 1);
        EXPECT_TRUE(child<QPushButton>(page, "vendorPaymentVoid")->isEnabled());
        delete page;
    }
}

TEST_F(VendorPaymentDetailPageTest, AVoidSentAgainRepeatsItsKey)
{
    gw.on("POST", kVoidPath, FakeReply::dropped());
    VendorPaymentDetailPage *page = open(payment());
    ASSERT_TRUE(answerVoid(page, "Wrong vendor"));
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kVoidPath) >= 1 && !page->isBusy(); }));
    const int first = gw.count("POST", kVoidPath);
    ASSERT_TRUE(answerVoid(page, "Wrong vendor"));
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kVoidPath) > first && !page->isBusy(); }));
    const QList<RecordedRequest> sent = gw.requests("POST", kVoidPath);
    for (const RecordedRequest &request : sent)
        EXPECT_EQ(request.json()["idempotency_key"], sent[0].json()["idempotency_key"]);
    // Another reason is another void.
    ASSERT_TRUE(answerVoid(page, "Duplicate"));
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kVoidPath) > sent.size() && !page->isBusy(); }));
    EXPECT_NE(gw.requests("POST", kVoidPath).last().json()["idempotency_key"], sent[0].json()["idempotency_key"]);
}

TEST_F(VendorPaymentDetailPageTest, AFailedLoadShowsWhyWithRetry)
{
    gw.on("GET", kPaymentPath, FakeReply::json(404, {{"message", "nope"}}));
    auto *page = show<VendorPaymentDetailPage>(QStringLiteral("vp-1"));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(page->errorText(), "Payment not found.");
    EXPECT_EQ(page->actionNames(), QStringList({"vendorPaymentBack"}));
    gw.on("GET", kPaymentPath, FakeReply::dropped());
    child<QPushButton>(page, "vendorPaymentRetry")->click();
    ASSERT_TRUE(waitUntil([&] { return page->errorText() == ConnectionFailure::sentence() && !page->isLoading(); }));
}

} // namespace
} // namespace vando::accounting::invtest
