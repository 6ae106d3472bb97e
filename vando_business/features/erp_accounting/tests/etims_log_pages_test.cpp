#include "vando_business/features/erp_accounting/tests/etims_test_fixture.h"

#include "vando_business/shared/erp/erp_form_config.h"

#include <QPushButton>

namespace vando::accounting::etimslogtest {
namespace {

using vando::accounting::etimstest::EtimsPageTest;
using vando::accounting::etimstest::kUncertain;
using vando::test::FakeReply;
using vando::test::pumpEvents;
using vando::test::runTask;
using vando::test::waitUntil;

TEST_F(EtimsPageTest, EveryTransmissionOffersRetryAndViewButNeitherEditNorDelete)
{
    gw.on("GET", "/api/v1/accounting/etims-transmissions",
          FakeReply::json(200, {{"data", Json::array({Json{{"id", "t/1"}, {"status", "success"}}, Json{{"id", "t2"}, {"status", "failed"}}})}}));
    ErpListPage *page = list(EtimsTransmissionsListPage::config());
    ASSERT_EQ(page->allRowCount(), 2);
    EXPECT_EQ(page->rowActions(0), (QStringList{"custom", "view"}));
    EXPECT_EQ(page->rowActions(1), (QStringList{"custom", "view"}));
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("erpListAdd")), nullptr);
    page->runRowAction(0, QStringLiteral("custom"));
    EXPECT_EQ(router->location(), "/accounting/etims/transmissions/t%2F1/retry");
    EXPECT_EQ(router->stack().size(), 1);
}

TEST_F(EtimsPageTest, UpdatingATransmissionSendsEveryValueAsText)
{
    const char *path = "/api/v1/accounting/etims-transmissions/t1";
    gw.on("GET", path,
          FakeReply::json(200, {{"data",
                                 {{"id", "t1"}, {"operation", "saveItem"}, {"source_module", "accounting"}, {"status", "failed"}, {"attempts", 2},
                                  {"duration_ms", 30000}, {"result_cd", "910"}, {"result_msg", "Request error"}, {"error", "timeout"},
                                  {"request_payload", {{"itemCd", "KE1"}}}}}}));
    gw.on("PUT", path, FakeReply::json(200, {{"data", {{"id", "t1"}}}}));
    auto *form = show(new ErpFormPage(EtimsTransmissionDetailPage::config(QStringLiteral("t1")), window.get()));
    ASSERT_TRUE(waitUntil([&] { return !form->isLoadingRecord(); }));
    EXPECT_EQ(form->loadError(), std::nullopt);
    runTask(form->submitAndWait());
    ASSERT_EQ(gw.count("PUT", path), 1);
    const Json sent = gw.requests("PUT", path).first().json();
    QStringList keys;
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        keys << QString::fromStdString(it.key());
        EXPECT_TRUE(it.value().is_string()) << it.key();
    }
    EXPECT_EQ(keys, (QStringList{"operation", "source_module", "status", "attempts", "duration_ms", "result_cd", "result_msg", "cur_rcpt_no",
                                 "intrl_data", "rcpt_sign", "sdc_dt", "qr_code_url", "error", "request_payload", "response_body"}));
    EXPECT_EQ(sent["attempts"], "2");
    EXPECT_EQ(sent["duration_ms"], "30000");
    EXPECT_EQ(sent["cur_rcpt_no"], "");
    EXPECT_NE(sent["request_payload"].get<std::string>().find("KE1"), std::string::npos);
}

TEST_F(EtimsPageTest, ATransmissionThatCannotLoadIsNeverSaved)
{
    const char *path = "/api/v1/accounting/etims-transmissions/t1";
    gw.on("GET", path, FakeReply::json(500, {{"message", "down"}}));
    auto *form = show(new ErpFormPage(EtimsTransmissionDetailPage::config(QStringLiteral("t1")), window.get()));
    ASSERT_TRUE(waitUntil([&] { return !form->isLoadingRecord(); }));
    ASSERT_TRUE(form->loadError().has_value());
    auto *update = form->findChild<QPushButton *>(QStringLiteral("erpFormSubmit"));
    ASSERT_NE(update, nullptr);
    EXPECT_FALSE(update->isVisible());
    EXPECT_EQ(gw.count("PUT", path), 0);
}

TEST_F(EtimsPageTest, RetryNowReturnsToTheLogOnlyWhenTheServerRetried)
{
    const char *path = "/api/v1/accounting/etims-transmissions/t%2F1/retry";
    auto *page = show(new EtimsActionPage(EtimsTransmissionRetryPage::spec(QStringLiteral("t/1")), window.get()));
    pumpEvents(20);
    EXPECT_EQ(gw.count("POST", path), 0) << "opening the page sends nothing";
    const struct {
        FakeReply reply;
        const char *shown;
        const char *location;
    } cases[] = {
        {FakeReply::json(409, {{"message", "KRA accepted this transmission; only failed ones are retried"}}),
         "KRA accepted this transmission; only failed ones are retried", "/accounting/etims"},
        {FakeReply::dropped(), kUncertain, "/accounting/etims"},
        {FakeReply::json(200, Json::object()), "Retried successfully", "/accounting/etims/transmissions"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        gw.on("POST", path, c.reply);
        page->button()->click();
        ASSERT_TRUE(waitUntil([&] { return !page->button()->isBusy() && snackText() == c.shown; })) << snackText().toStdString();
        EXPECT_EQ(router->location(), c.location);
    }
}

TEST_F(EtimsPageTest, PullingPurchasesReportsAndLeavesTheRowsUntilRefresh)
{
    loadCurrency();
    gw.on("GET", "/api/v1/accounting/etims-purchases",
          FakeReply::json(200, {{"data", Json::array({Json{{"id", "p1"}, {"spplr_nm", "Nairobi Stationers"}, {"tot_taxable_amt", 8000.0},
                                                           {"tot_tax_amt", 1280.0}, {"tot_amt", 9280.0}}})}}));
    gw.on("POST", "/api/v1/accounting/etims-purchases/pull", FakeReply::json(200, {{"message", "Pulled 2 purchases"}}));
    ErpListPage *page = list(EtimsPurchasesListPage::config());
    ASSERT_EQ(page->allRowCount(), 1);
    EXPECT_EQ(page->rowActions(0), QStringList{});
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("erpListAdd")), nullptr);
    QStringList amounts;
    for (const ErpColumn &column : page->tableColumns())
        if (column.cellBuilder)
            amounts << column.cellBuilder(page->filteredRow(0)[column.key.toStdString()], page->filteredRow(0)).text;
    EXPECT_EQ(amounts, (QStringList{"KES 8,000", "KES 1,280", "KES 9,280"}));

    auto *pull = dynamic_cast<EtimsActionButton *>(page->findChild<QPushButton *>(QStringLiteral("etimsPurchasesPull")));
    ASSERT_NE(pull, nullptr);
    EXPECT_EQ(pull->config().path, "/accounting/etims-purchases/pull");
    const int reads = gw.count("GET", "/api/v1/accounting/etims-purchases");
    pull->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Pulled latest purchases from KRA"; })) << snackText().toStdString();
    pumpEvents(50);
    EXPECT_EQ(gw.count("GET", "/api/v1/accounting/etims-purchases"), reads);
    EXPECT_EQ(page->allRowCount(), 1);
}

} // namespace
} // namespace vando::accounting::etimslogtest
