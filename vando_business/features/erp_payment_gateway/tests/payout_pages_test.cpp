#include "gateway_money_fixture.h"

#include "vando_business/features/erp_payment_gateway/payout_pages.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_field.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <QPushButton>

namespace vando::gateway::moneytest {
namespace {

const QString kPayouts = QStringLiteral("/api/v1/payment-gateway/payouts");
const QString kPayoutChannels = QStringLiteral("/api/v1/payment-gateway/provider-connections");

class PayoutPagesTest : public GatewayMoneyTest {
protected:
    void SetUp() override
    {
        GatewayMoneyTest::SetUp();
        gw.on("GET", kPayoutChannels,
              FakeReply::json(200, {{"data", Json::array({{{"id", "pc-1"}, {"name", "M-PESA B2C"}, {"supports_disbursement", true}}})}}));
    }
    // The add page as the route builds it: one reference per visit.
    ErpFormPage *openForm()
    {
        router->go(QStringLiteral("/payment-gateway/payouts/add"));
        auto *form = PageRegistry::instance().create(QStringLiteral("payment-gateway/PayoutAddPage"), {}, &host);
        auto *page = qobject_cast<ErpFormPage *>(form);
        EXPECT_TRUE(page);
        page->resize(1100, 800);
        host.show();
        page->show();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoadingOptions(QStringLiteral("provider_connection_id")); }));
        return page;
    }
    void fill(ErpFormPage *form, const QString &amount, const QString &currency = QStringLiteral("KES"))
    {
        form->chooseSelection("provider_connection_id", QStringLiteral("pc-1"));
        form->editText("amount", amount);
        form->chooseSelection("currency", currency);
        form->editText("destination_reference", QStringLiteral("+254700000123"));
        form->chooseSelection("destination_type", QStringLiteral("mobile"));
    }
};

TEST_F(PayoutPagesTest, TheFormMakesOneReferencePerVisitAndKeepsItOnEveryResend)
{
    ErpFormPage *first = openForm();
    const QString reference = first->text("reference");
    EXPECT_TRUE(reference.startsWith("PO-")) << reference.toStdString();
    ErpFormPage *second = openForm();
    EXPECT_NE(second->text("reference"), reference);
    delete second;

    // The channel choice offers only connections that can pay out.
    const RecordedRequest asked = gw.requests("GET", kPayoutChannels).first();
    EXPECT_EQ(asked.query.queryItemValue("supports_disbursement"), "true");
    EXPECT_EQ(first->apiOptions("provider_connection_id").first().label, "M-PESA B2C");
    QStringList currencies;
    for (const ErpOption &option : first->field("currency")->options)
        currencies << option.value;
    EXPECT_EQ(currencies, (QStringList{"KES", "USD", "EUR", "GBP", "TZS", "UGX", "NGN"}));

    gw.on("POST", kPayouts, FakeReply::json(500, {{"message", "Provider timed out"}}))
        .on("POST", kPayouts, FakeReply::json(202, {{"data", {{"id", "p1"}, {"status", "queued"}}}}));
    fill(first, "1,250.5");
    first->editText("notes", "June refund");
    runTask(first->submitAndWait());
    EXPECT_EQ(first->submitError(), std::optional<QString>("Provider timed out"));
    runTask(first->submitAndWait());
    const QList<Json> bodies = sentBodies("POST", kPayouts);
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0], bodies[1]);
    EXPECT_EQ(json::dump(bodies[0]),
              QByteArray(R"({"provider_connection_id":"pc-1","amount":1250.5,"currency":"KES","destination_type":"mobile",)"
                         R"("destination_reference":"+254700000123","reference":")")
                  + reference.toUtf8() + R"(","notes":"June refund","idempotency_key":")" + reference.toUtf8() + "\"}");
    EXPECT_TRUE(waitUntil([&] { return snackText() == "Payout saved; provider confirmation is still pending."; }));
    EXPECT_TRUE(waitUntil([&] { return currentLocation() == "/payment-gateway/payouts"; }));
}

TEST_F(PayoutPagesTest, AmountsAreCheckedAgainstTheCurrencyBeforeSending)
{
    const struct {
        const char *amount;
        const char *currency;
        const char *message; // empty: sent
        Json sent;
    } cases[] = {
        {"12.345", "KES", "KES amounts take at most 2 decimals", {}},
        {"100.5", "UGX", "UGX amounts take at most 0 decimals", {}},
        {"0", "KES", "Amount must be greater than zero", {}},
        {"-5", "KES", "Amount must be greater than zero", {}},
        {"15,000", "UGX", "", Json(15000)},
        {"0.10", "USD", "", Json(0.1)},
    };
    gw.on("POST", kPayouts, FakeReply::json(201, {{"data", {{"id", "p1"}, {"status", "processed"}}}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        gw.clearRequests();
        ErpFormPage *form = openForm();
        fill(form, QString::fromLatin1(c.amount), QString::fromLatin1(c.currency));
        runTask(form->submitAndWait());
        if (QString::fromLatin1(c.message).isEmpty()) {
            ASSERT_EQ(gw.count("POST", kPayouts), 1);
            EXPECT_EQ(sentBodies("POST", kPayouts).first()["amount"], c.sent);
        } else {
            EXPECT_EQ(gw.count("POST", kPayouts), 0);
            EXPECT_EQ(form->submitError(), std::optional<QString>(QString::fromLatin1(c.message)));
            EXPECT_EQ(form->text("amount").remove(QLatin1Char(',')), QString::fromLatin1(c.amount).remove(QLatin1Char(',')));
        }
        delete form;
    }
}

TEST_F(PayoutPagesTest, TheListLeadsToTheBatchPagesAndOffersNoEdit)
{
    gw.on("GET", kPayouts, FakeReply::json(200, {{"data", Json::array({{{"id", "p1"}, {"reference", "PO-1"}, {"status", "processed"}}})}}));
    auto *list = show<ErpListPage>(PayoutsListPage::config());
    ASSERT_TRUE(waitUntil([&] { return !list->isLoading() && list->allRowCount() == 1; }));
    EXPECT_EQ(list->rowActions(0), (QStringList{"view", "delete"}));
    child<QPushButton>(list, "payoutsBatch")->click();
    EXPECT_TRUE(waitUntil([&] { return currentLocation() == "/payment-gateway/payouts/batch"; }));
    child<QPushButton>(list, "payoutsBatchHistory")->click();
    EXPECT_TRUE(waitUntil([&] { return currentLocation() == "/payment-gateway/payouts/batches"; }));
    pumpEvents(30);
    EXPECT_EQ(gw.count("GET", kPayouts), 1);
}

TEST_F(PayoutPagesTest, CheckStatusProcessesThePayoutAndReloadsItOnlyWhenItWorked)
{
    const QString record = kPayouts + QStringLiteral("/p%2F7");
    const QString process = record + QStringLiteral("/process");
    gw.on("GET", record, FakeReply::json(200, {{"data", {{"id", "p/7"}, {"reference", "PO-7"}, {"status", "queued"},
                                                         {"destination_type", "mobile"}, {"provider_connection_id", "pc-1"},
                                                         {"provider_connection_name", "M-PESA B2C"}}}}));
    const struct {
        const char *name;
        FakeReply reply;
        const char *snack;
        bool reloads;
    } cases[] = {
        {"message", FakeReply::json(200, {{"message", "Provider confirmed payment"}, {"data", {{"status", "processed"}}}}),
         "Provider confirmed payment", true},
        {"status", FakeReply::json(200, {{"data", {{"status", "processed"}}}}), "Payout status: processed", true},
        {"null status", FakeReply::json(200, {{"data", {{"status", nullptr}}}}), "Payout status refreshed.", true},
        {"empty", FakeReply::json(200, Json::object()), "Payout status refreshed.", true},
        {"refused", FakeReply::json(422, {{"message", "Payout already final"}}), "Payout already final", false},
    };
    auto *page = show<PayoutDetailPage>(QStringLiteral("p/7"));
    ASSERT_TRUE(waitUntil([&] { return page->detail()->record().has_value(); }));
    EXPECT_EQ(page->detail()->tileText("destination_type"), "Mobile Money");
    EXPECT_EQ(page->detail()->tileText("provider_connection_id"), "M-PESA B2C");
    EXPECT_EQ(page->findChild<QPushButton *>("erpDetailEdit"), nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int loads = gw.count("GET", record);
        const int counter = page->reloadCounter();
        gw.on("POST", process, c.reply);
        child<QPushButton>(page, "payoutCheckStatus")->click();
        EXPECT_TRUE(page->isChecking());
        ASSERT_TRUE(waitUntil([&] { return !page->isChecking() && snackText() == QLatin1String(c.snack); }));
        if (c.reloads) {
            EXPECT_EQ(page->reloadCounter(), counter + 1);
            EXPECT_TRUE(waitUntil([&] { return gw.count("GET", record) == loads + 1 && page->detail()->record().has_value(); }));
        } else {
            pumpEvents(50);
            EXPECT_EQ(page->reloadCounter(), counter);
            EXPECT_EQ(gw.count("GET", record), loads);
        }
        snacks->dismiss();
    }
}

} // namespace
} // namespace vando::gateway::moneytest
