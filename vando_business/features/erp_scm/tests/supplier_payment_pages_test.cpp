#include "vando_business/core/utils/tenant_currency.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_business/features/erp_scm/supplier_payment_pages.h"
#include "vando_business/shared/erp/erp_form_config.h"

#include <QPushButton>

namespace vando::scm {
namespace {

using accounting::invtest::InvoiceTest;
using test::FakeReply;
using test::RecordedRequest;
using test::pumpEvents;
using test::waitUntil;

TEST(SupplierPaymentValues, MoneyDatesAndMethodsReadAsTheyShould)
{
    const struct {
        Json value;
        const char *currency;
        const char *shown;
    } money[] = {
        {1500, "KES", "KES 1500.00"},  {-20.5, "KES", "-KES 20.50"}, {"1,500", "KES", "1,500"}, {nullptr, "KES", "—"},
        {"abc", "KES", "abc"},         {1500, "UGX", "UGX 1500"},    {"12.5", "USD", "USD 12.50"}, {12.5, "", "12.50"},
        {-0.001, "KES", "KES 0.00"},
    };
    for (const auto &m : money)
        EXPECT_EQ(_paymentMoney(&m.value, m.currency), QString::fromUtf8(m.shown)) << m.value.dump() << " " << m.currency;
    EXPECT_EQ(_paymentMoney(nullptr, "KES"), "—");

    const struct {
        Json value;
        const char *shown;
    } dates[] = {{"2026-01-05T10:11:12Z", "2026-01-05"}, {"2026-01-05", "2026-01-05"}, {"2026-01-5", "2026-01-5"}, {"", "—"}, {nullptr, "—"}};
    for (const auto &d : dates)
        EXPECT_EQ(_paymentDateText(&d.value), QString::fromUtf8(d.shown)) << d.value.dump();

    const struct {
        Json value;
        const char *shown;
    } methods[] = {{"BANK_TRANSFER", "Bank Transfer"}, {"cheque", "Cheque"}, {"Mobile_Money", "Mobile Money"}, {"mpesa", "mpesa"}, {"", "—"}, {nullptr, "—"}};
    for (const auto &m : methods)
        EXPECT_EQ(_humanMethod(&m.value), QString::fromUtf8(m.shown)) << m.value.dump();
}

TEST(SupplierPaymentValues, TheEditFormReplacesTheWholeRecord)
{
    const ErpFormConfig cfg = SupplierPaymentEditPage::config("p1");
    EXPECT_EQ(cfg.recordId, QString("p1"));
    EXPECT_FALSE(cfg.usePatch);
    EXPECT_EQ(cfg.returnTo, "/scm/payments");
    QStringList keys;
    for (const ErpField &f : cfg.fields)
        keys << f.key;
    EXPECT_EQ(keys, (QStringList{"purchase_order_id", "amount", "payment_date", "method", "status", "reference"}));
}

class SupplierPaymentDetailTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        TenantCurrency::resetForTests();
        gw.on("GET", "/api/v1/custom-field-values*", FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("GET", "/api/v1/accounting/fx/settings", FakeReply::json(200, {{"data", {{"functional_currency", "UGX"}}}}));
    }
    void TearDown() override
    {
        TenantCurrency::resetForTests();
        InvoiceTest::TearDown();
    }
    SupplierPaymentDetailPage *open(const FakeReply &reply)
    {
        gw.on("GET", "/api/v1/scm/payments/p%2F1", reply);
        auto *page = show<SupplierPaymentDetailPage>(QStringLiteral("p/1"));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static FakeReply paymentOf(Json doc) { return FakeReply::json(200, {{"data", std::move(doc)}}); }
    static QString tile(QWidget *page, const QString &caption)
    {
        auto *label = page->findChild<QLabel *>(QStringLiteral("tile:") + caption);
        return label ? label->text() : QStringLiteral("<none>");
    }
};

TEST_F(SupplierPaymentDetailTest, AmountsAreInThePaymentsCurrencyNeverAFixedOne)
{
    gw.on("GET", "/api/v1/accounting/vendor-payments*", FakeReply::json(200, {{"data", Json::array()}}));
    SupplierPaymentDetailPage *page = open(paymentOf({{"id", "p/1"}, {"amount", 1500}, {"currency", "USD"}, {"status", "completed"}}));
    EXPECT_EQ(page->findChild<QLabel *>("paymentAmount")->text(), "USD 1500.00");
    EXPECT_EQ(page->findChild<QLabel *>("paymentStatusBadge")->text(), "COMPLETED");
    delete page;

    // Without a currency of its own the tenant's is used.
    page = open(paymentOf({{"id", "p/1"}, {"amount", 1500}}));
    EXPECT_EQ(page->currency(), "UGX");
    EXPECT_EQ(page->findChild<QLabel *>("paymentAmount")->text(), "UGX 1500");
    EXPECT_EQ(page->findChild<QLabel *>("paymentStatusBadge")->text(), "PENDING");
}

TEST_F(SupplierPaymentDetailTest, WhatIsLoadedBesideThePaymentDecidesTheCards)
{
    const struct {
        Json payment;
        Json vendorList;
        int poRequests;
        bool poCard;
        bool checkButton;
        bool ledgerRows;
    } cases[] = {
        {{{"id", "p/1"}, {"status", "PENDING"}, {"payment_intent_id", "pi-1"}, {"purchase_order_id", "po/9"}},
         Json::array({Json{{"id", "vp1"}, {"amount", 10}}}), 1, true, true, true},
        {{{"id", "p/1"}, {"status", "Completed"}, {"payment_intent_id", "pi-1"}}, Json::array({7}), 0, false, false, false},
        {{{"id", "p/1"}, {"status", "pending"}, {"payment_intent_id", ""}}, Json::array(), 0, false, false, false},
    };
    gw.on("GET", "/api/v1/scm/purchase-orders/po%2F9", FakeReply::json(200, {{"data", {{"id", "po/9"}, {"po_number", "PO-9"}}}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.payment.dump());
        gw.clearRequests();
        gw.on("GET", "/api/v1/accounting/vendor-payments*", FakeReply::json(200, {{"data", c.vendorList}}));
        SupplierPaymentDetailPage *page = open(paymentOf(c.payment));
        EXPECT_EQ(gw.count("GET", "/api/v1/scm/purchase-orders/po%2F9"), c.poRequests);
        EXPECT_EQ(page->findChild<QWidget *>("purchaseOrderCard") != nullptr, c.poCard);
        EXPECT_EQ(page->findChild<QPushButton *>("checkPayment") != nullptr, c.checkButton);
        EXPECT_EQ(page->findChild<QLabel *>("notPostedNote") == nullptr, c.ledgerRows);
        const QList<RecordedRequest> vendor = gw.requests("GET", "/api/v1/accounting/vendor-payments");
        ASSERT_EQ(vendor.size(), 1);
        EXPECT_EQ(vendor.first().query.queryItemValue("source_id", QUrl::FullyDecoded), "p/1");
        EXPECT_EQ(vendor.first().query.queryItemValue("source_module"), "scm");
        delete page;
    }
}

TEST_F(SupplierPaymentDetailTest, AFailedLoadOffersRetryAndCancellingADeleteSendsNothing)
{
    gw.on("GET", "/api/v1/accounting/vendor-payments*", FakeReply::json(200, {{"data", Json::array()}}));
    SupplierPaymentDetailPage *page = open(FakeReply::json(404, {{"message", ""}}));
    EXPECT_EQ(page->errorText(), QString("Payment not found."));
    EXPECT_FALSE(page->findChild<QPushButton *>("paymentDelete"));
    gw.on("GET", "/api/v1/scm/payments/p%2F1", paymentOf({{"id", "p/1"}, {"amount", 5}}));
    page->findChild<QPushButton *>("paymentRetry")->click();
    ASSERT_TRUE(waitUntil([&] { return page->payment().has_value() && !page->isLoading(); }));

    page->findChild<QPushButton *>("paymentDelete")->click();
    ASSERT_TRUE(press("deletePaymentDialog", "cancelDelete"));
    pumpEvents(30);
    EXPECT_EQ(gw.count("DELETE", "/api/v1/scm/payments/p%2F1"), 0);

    gw.on("DELETE", "/api/v1/scm/payments/p%2F1", FakeReply::json(500, {{"message", "locked"}}));
    page->findChild<QPushButton *>("paymentDelete")->click();
    ASSERT_TRUE(press("deletePaymentDialog", "confirmDelete"));
    ASSERT_TRUE(waitUntil([&] { return gw.count("DELETE", "/api/v1/scm/payments/p%2F1") == 1; }));
    ASSERT_TRUE(waitUntil([&] { auto *b = page->findChild<QPushButton *>("paymentDelete"); return b && b->isEnabled(); }));
}

} // namespace
} // namespace vando::scm
