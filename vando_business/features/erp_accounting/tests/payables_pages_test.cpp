#include "vando_business/features/erp_accounting/payables_pages.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <QPushButton>
#include <QSet>

namespace vando::accounting::invtest {
namespace {

class PayablesPagesTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        gw.on("GET", "/api/v1/lookups/currencies", FakeReply::json(200, {{"data", Json::array({{{"code", "KES"}, {"name", "Kenyan Shilling"}}})}}));
        gw.on("GET", "/api/v1/accounting/vendor-bills",
              FakeReply::json(200, {{"data", Json::array({{{"id", "vb-1"}, {"bill_number", "LT-2231"}, {"amount_due", 38000.5}, {"currency", "UGX"}},
                                                          {{"id", "vb-2"}, {"bill_number", "KP-1"}, {"amount_due", 100}}})}}));
    }
    ErpFormPage *openForm(const ErpFormConfig &config)
    {
        auto *page = show<ErpFormPage>(config);
        EXPECT_TRUE(waitUntil([&] { return !page->isLoadingRecord() && !page->isLoadingOptions("currency"); }));
        return page;
    }
    bool visible(ErpFormPage *page, const char *key) { return page->isFieldVisible(*page->field(key)); }
    Json submitted(ErpFormPage *page, const QByteArray &method, const QString &path, int count = 1)
    {
        page->submit();
        EXPECT_TRUE(waitUntil([&] { return gw.count(method, path) == count; })) << page->submitError().value_or("").toStdString();
        const QList<RecordedRequest> sent = gw.requests(method, path);
        return sent.isEmpty() ? Json() : sent.last().json();
    }
};

TEST_F(PayablesPagesTest, ANewVendorIsLinkedToThePartyChosen)
{
    gw.on("POST", "/api/v1/accounting/vendors", FakeReply::json(201, {{"data", {{"id", "ven-9"}}}}));
    ErpFormPage *page = openForm(VendorAddPage::config());
    EXPECT_EQ(page->selection("party_selection_type"), "organization");
    EXPECT_TRUE(visible(page, "organization_party_id"));
    EXPECT_FALSE(visible(page, "person_party_id"));
    page->chooseSelection("party_selection_type", "person");
    EXPECT_FALSE(visible(page, "organization_party_id"));
    EXPECT_TRUE(visible(page, "person_party_id"));
    page->pickParty("person_party_id", "pp-7", "Amina Hassan");
    page->chooseSelection("currency", "KES");
    page->editText("payment_terms", "30");
    const Json body = submitted(page, "POST", "/api/v1/accounting/vendors");
    EXPECT_EQ(body["party_type"], "person");
    EXPECT_EQ(body["party_id"], "pp-7");
    EXPECT_EQ(body["payment_terms"], 30);
    for (const char *gone : {"party_selection_type", "organization_party_id", "person_party_id"})
        EXPECT_FALSE(body.contains(gone)) << gone;
}

TEST_F(PayablesPagesTest, ThePartyMappingTakesTheIdOfTheTypeChosen)
{
    const struct {
        Json payload;
        Json party;
        const char *type;
    } cases[] = {
        {{{"party_selection_type", "organization"}, {"organization_party_id", "po-1"}, {"person_party_id", "pp-1"}}, "po-1", "organization"},
        {{{"party_selection_type", "person"}, {"organization_party_id", "po-1"}, {"person_party_id", "pp-1"}}, "pp-1", "person"},
        {{{"organization_party_id", "po-2"}}, "po-2", "organization"},
        {{{"party_selection_type", nullptr}, {"person_party_id", "pp-3"}}, nullptr, "organization"},
    };
    for (const auto &c : cases) {
        const Json out = vendorPartyMapping(c.payload);
        EXPECT_EQ(out["party_type"], c.type) << c.payload.dump();
        EXPECT_EQ(out["party_id"], c.party) << c.payload.dump();
    }
}

TEST_F(PayablesPagesTest, TheVendorEditFormSendsPaymentTermsAsTheTextTyped)
{
    gw.on("GET", "/api/v1/accounting/vendors/ven-1",
          FakeReply::json(200, {{"data", {{"id", "ven-1"}, {"name", "Lakeside"}, {"payment_terms", 30}, {"currency", "KES"}}}}));
    gw.on("PUT", "/api/v1/accounting/vendors/ven-1", FakeReply::json(200, {{"data", {{"id", "ven-1"}}}}));
    ErpFormPage *page = openForm(VendorDetailPage::config("ven-1"));
    EXPECT_EQ(page->resolvedTitle(), "Vendor Details");
    EXPECT_EQ(page->text("payment_terms"), "30");
    const Json body = submitted(page, "PUT", "/api/v1/accounting/vendors/ven-1");
    EXPECT_EQ(body["payment_terms"], "30");
    EXPECT_FALSE(body.contains("party_id"));
}

TEST_F(PayablesPagesTest, ChoosingABillFillsTheAmountsInTheBillsCurrency)
{
    ErpFormPage *page = openForm(VendorPaymentAddPage::config());
    ASSERT_TRUE(waitUntil([&] { return !page->isLoadingOptions("vendor_bill_id"); }));
    const QList<ErpChoice> bills = page->apiOptions("vendor_bill_id");
    ASSERT_EQ(bills.size(), 2);
    // Never a fixed "KSh": the bill's own currency, nothing when it names none.
    EXPECT_EQ(bills[0].label, "LT-2231 — Balance: UGX 38000.5");
    EXPECT_FALSE(bills[1].label.contains("KSh"));
    EXPECT_FALSE(page->isLocked(*page->field("amount_due")));
    page->chooseSelection("vendor_bill_id", "vb-1");
    EXPECT_EQ(page->text("amount"), "38000.5");
    EXPECT_EQ(page->text("amount_due"), "38000.5");
    EXPECT_TRUE(page->isLocked(*page->field("amount_due")));
}

TEST_F(PayablesPagesTest, ThePaymentMethodDecidesWhichFieldsShow)
{
    const struct {
        const char *method;
        bool reference, bank;
    } cases[] = {{"", false, false}, {"cash", false, false}, {"mobile_money", true, false}, {"bank_transfer", true, true}, {"cheque", true, true}};
    ErpFormPage *page = openForm(VendorPaymentAddPage::config());
    for (const auto &c : cases) {
        page->chooseSelection("payment_method", *c.method ? std::optional<QString>(c.method) : std::nullopt);
        EXPECT_EQ(visible(page, "reference"), c.reference) << c.method;
        EXPECT_EQ(visible(page, "bank_account_id"), c.bank) << c.method;
    }
}

TEST_F(PayablesPagesTest, ARetriedPaymentCarriesTheSameIdempotencyKey)
{
    gw.on("POST", "/api/v1/accounting/vendor-payments", FakeReply::dropped());
    ErpFormPage *page = openForm(VendorPaymentAddPage::config());
    ASSERT_TRUE(waitUntil([&] { return !page->isLoadingOptions("vendor_bill_id"); }));
    page->chooseSelection("vendor_bill_id", "vb-2");
    page->pickDate("payment_date", QDate(2026, 12, 1));
    page->chooseSelection("payment_method", "bank_transfer");
    page->chooseSelection("bank_account_id", "ba-1");
    // Each press waits for its failure; the keys of every request a press made are collected.
    const auto press = [&] {
        const int before = gw.count("POST", "/api/v1/accounting/vendor-payments");
        page->submit();
        EXPECT_TRUE(waitUntil([&] { return gw.count("POST", "/api/v1/accounting/vendor-payments") > before && !page->isSaving(); }));
        QSet<std::string> keys;
        const QList<RecordedRequest> sent = gw.requests("POST", "/api/v1/accounting/vendor-payments");
        for (int i = before; i < sent.size(); ++i)
            keys.insert(sent[i].json().value("idempotency_key", std::string()));
        return keys;
    };
    const QSet<std::string> first = press();
    const QSet<std::string> again = press();
    ASSERT_EQ(first.size(), 1);
    EXPECT_FALSE(first.begin()->empty());
    EXPECT_EQ(again, first);
    const Json body = gw.requests("POST", "/api/v1/accounting/vendor-payments").last().json();
    EXPECT_EQ(body["amount"], 100);
    EXPECT_EQ(body["bank_account_id"], "ba-1");
    // Another payment (a changed amount) is another request.
    page->editText("amount", "60");
    const QSet<std::string> changed = press();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_NE(changed, first);
}

TEST_F(PayablesPagesTest, AnAmountThatIsNotOneIsRefusedNotSent)
{
    ErpFormPage *page = openForm(VendorPaymentAddPage::config());
    ASSERT_TRUE(waitUntil([&] { return !page->isLoadingOptions("vendor_bill_id"); }));
    page->chooseSelection("vendor_bill_id", "vb-2");
    page->pickDate("payment_date", QDate(2026, 12, 1));
    page->editText("amount", "12.5.1");
    page->submit();
    ASSERT_TRUE(waitUntil([&] { return page->submitError().has_value(); }));
    EXPECT_TRUE(page->submitError()->contains("Amount Paid")) << page->submitError()->toStdString();
    pumpEvents(30);
    EXPECT_EQ(gw.count("POST", "/api/v1/accounting/vendor-payments"), 0);
}

TEST_F(PayablesPagesTest, TheBankAccountsFilterAsksForInactiveAccountsOnlyInTheAllView)
{
    gw.on("GET", "/api/v1/accounting/bank-accounts",
          FakeReply::json(200, {{"data", Json::array({{{"id", "ba-1"}, {"account_name", "Main"}, {"is_active", true}},
                                                      {{"id", "ba-2"}, {"account_name", "Old"}, {"is_active", false}},
                                                      {{"id", "ba-3"}, {"account_name", "Legacy"}}})}}));
    auto *page = show<BankAccountsListPage>();
    const auto lastQuery = [&] { return gw.requests("GET", "/api/v1/accounting/bank-accounts").last().query.queryItemValue("include_inactive"); };
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/accounting/bank-accounts") == 1 && !page->list()->isLoading(); }));
    EXPECT_EQ(lastQuery(), "");
    EXPECT_EQ(page->list()->tableColumns().size(), 5);
    auto *all = page->findChild<QPushButton *>("bankAccountsFilterAll");
    ASSERT_TRUE(all);
    all->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/accounting/bank-accounts") == 2 && !page->list()->isLoading(); }));
    EXPECT_TRUE(page->includesInactive());
    EXPECT_EQ(lastQuery(), "true");
    ASSERT_EQ(page->list()->tableColumns().size(), 6);
    EXPECT_EQ(page->list()->tableColumns().last().key, "is_active");
    // The chosen chip again changes nothing. (The filter row is built again with the list's
    // header: the newest row's chips are the last found, the old row waits for its deletion.)
    page->findChildren<QPushButton *>("bankAccountsFilterAll").last()->click();
    pumpEvents(30);
    EXPECT_EQ(gw.count("GET", "/api/v1/accounting/bank-accounts"), 2);
    // Only accounts not already inactive can be deleted (deactivated).
    const QList<Json> rows = page->list()->visibleRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(page->list()->rowActions(0).contains("delete"));
    EXPECT_FALSE(page->list()->rowActions(1).contains("delete"));
    EXPECT_TRUE(page->list()->rowActions(2).contains("delete"));
    EXPECT_TRUE(page->list()->rowActions(1).contains("edit"));
    const ErpColumn status = page->list()->tableColumns().last();
    EXPECT_EQ(status.cellBuilder(Json(true), rows[0]).text, "Active");
    EXPECT_EQ(status.cellBuilder(Json(), rows[2]).text, "Inactive");
    page->findChildren<QPushButton *>("bankAccountsFilterActive").last()->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/accounting/bank-accounts") == 3; }));
    EXPECT_EQ(lastQuery(), "");
    EXPECT_EQ(page->list()->tableColumns().size(), 5);
}

TEST_F(PayablesPagesTest, VendorPaymentsAreNeverEditedOrDeletedFromTheList)
{
    const ErpListConfig payments = VendorPaymentsListPage::config();
    EXPECT_FALSE(payments.showEdit);
    EXPECT_FALSE(payments.showDelete);
    const ErpListConfig bills = VendorBillsListPage::config();
    EXPECT_TRUE(bills.showEdit && bills.showDelete && !bills.canEdit && !bills.canDelete);
    const ErpDetailConfig detail = VendorBillDetailPage::config("vb-1");
    EXPECT_EQ(detail.extraSections.size(), 1);
    EXPECT_EQ(bankAccountFormConfig(std::nullopt).title.en, "Add Bank Account");
    EXPECT_EQ(bankAccountFormConfig(QString("ba-1")).title.en, "Edit Bank Account");
}

} // namespace
} // namespace vando::accounting::invtest
