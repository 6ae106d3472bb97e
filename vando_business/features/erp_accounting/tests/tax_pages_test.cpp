#include "accounting_statements_fixture.h"

#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/erp_accounting/tax_pages.h"
#include "vando_business/shared/erp/erp_bulk_import.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <QLineEdit>
#include <QTableView>

namespace vando::accounting::reporttest {
namespace {

class TaxPagesTest : public AccountingReportTest {
protected:
    void SetUp() override
    {
        AccountingReportTest::SetUp();
        registerTaxPages(PageRegistry::instance());
    }
    ErpListPage *openList(ErpListConfig config, const QString &resource, Json rows)
    {
        gw.on("GET", QStringLiteral("/api/v1/accounting/") + resource, FakeReply::json(200, {{"data", rows}}));
        auto *list = show<ErpListPage>(std::move(config));
        EXPECT_TRUE(waitUntil([&] { return !list->isLoading() && list->allRowCount() == int(rows.size()); }));
        return list;
    }
    static QString cell(ErpListPage *list, int row, int column)
    {
        return list->table()->model()->index(row, column).data().toString();
    }
    ErpFormPage *openForm(ErpFormConfig config)
    {
        auto *form = show<ErpFormPage>(std::move(config));
        EXPECT_TRUE(waitUntil([&] { return !form->isLoadingRecord(); }));
        return form;
    }
    // The body of the one save the form sent.
    Json sentBody(const QByteArray &method, const QString &path)
    {
        const QList<RecordedRequest> sent = gw.requests(method, path);
        EXPECT_EQ(sent.size(), 1) << method.constData() << " " << path.toStdString();
        return sent.isEmpty() ? Json() : sent.first().json();
    }
};

TEST_F(TaxPagesTest, RatesKeepEveryDecimalInTheListAndTheEditForm)
{
    ErpListPage *list = openList(TaxRatesListPage::config(), "tax-rates",
                                 Json::array({{{"id", "r1"}, {"name", "VAT"}, {"tax_type", "withholding"}, {"rate", 0.075}, {"is_active", true}},
                                              {{"id", "r2"}, {"name", "Zero"}, {"tax_type", "vat"}, {"rate", "0.1234"}, {"is_active", false}}}));
    EXPECT_EQ(cell(list, 0, 1), "Withholding");
    EXPECT_EQ(cell(list, 0, 2), "0.075");
    EXPECT_EQ(cell(list, 1, 2), "0.1234");
    EXPECT_EQ(cell(list, 0, 3), "Yes");
    EXPECT_NE(list->findChild<ErpBulkImportButton *>(), nullptr);

    gw.on("GET", "/api/v1/accounting/tax-rates/r%2F1",
          FakeReply::json(200, {{"data", {{"id", "r/1"}, {"name", "WHT"}, {"code", "WHT5"}, {"tax_type", "withholding"}, {"rate", 0.075},
                                          {"is_active", "active"}}}}));
    gw.on("PUT", "/api/v1/accounting/tax-rates/r%2F1", FakeReply::json(200, {{"data", {{"id", "r/1"}}}}));
    ErpFormPage *form = openForm(TaxRateEditPage::config(QStringLiteral("r/1")));
    EXPECT_EQ(form->text("rate"), "0.075");
    EXPECT_EQ(form->findChild<QLineEdit *>("rate")->text(), "0.075");
    EXPECT_TRUE(form->toggleValue("is_active"));
    // The code may be emptied on the edit form.
    form->editText("code", "");
    runTask(form->submitAndWait());
    const Json body = sentBody("PUT", "/api/v1/accounting/tax-rates/r%2F1");
    EXPECT_EQ(body.value("rate", Json()), Json(0.075)) << body.dump();
    EXPECT_EQ(body.value("code", Json()), Json("")) << body.dump();
    EXPECT_EQ(body.value("is_active", Json()), Json(true)) << body.dump();
}

TEST_F(TaxPagesTest, NewRecordsStartInactiveAndSendTheirNumbersAsTyped)
{
    const struct {
        const char *name;
        const char *priority;
        Json sent;
    } cases[] = {{"empty", "", Json()}, {"whole", "10", Json(10)}, {"decimal", "2.5", Json(2.5)}};
    gw.on("POST", "/api/v1/accounting/tax-rules", FakeReply::json(201, {{"data", {{"id", "n1"}}}}));
    for (const auto &c : cases) {
        gw.clearRequests();
        ErpFormPage *form = openForm(TaxRuleAddPage::config());
        form->editText("name", "Exports");
        form->chooseSelection("transaction_type", QStringLiteral("both"));
        form->chooseSelection("tax_rate_id", QStringLiteral("tr1"));
        form->editText("priority", QString::fromLatin1(c.priority));
        runTask(form->submitAndWait());
        const Json body = sentBody("POST", "/api/v1/accounting/tax-rules");
        EXPECT_EQ(body.value("priority", Json(-1)), c.sent) << c.name << " " << body.dump();
        EXPECT_EQ(body.value("is_active", Json()), Json(false)) << c.name;
        EXPECT_TRUE(body.contains("effective_from")) << c.name;
        delete form;
    }
    // The code is required when adding a rate.
    ErpFormPage *rate = openForm(TaxRateAddPage::config());
    rate->editText("name", "VAT");
    rate->chooseSelection("tax_type", QStringLiteral("vat"));
    rate->editText("rate", "0.16");
    runTask(rate->submitAndWait());
    EXPECT_EQ(gw.count("POST", "/api/v1/accounting/tax-rates"), 0);
    EXPECT_TRUE(rate->validationError("code").has_value());
}

TEST_F(TaxPagesTest, ListsOfferImportExceptTheRules)
{
    const struct {
        ErpListConfig (*config)();
        const char *resource;
        bool import;
    } cases[] = {
        {&TaxRatesListPage::config, "tax-rates", true},          {&TaxAuthoritiesListPage::config, "tax-authorities", true},
        {&TaxJurisdictionsListPage::config, "tax-jurisdictions", true}, {&TaxCategoriesListPage::config, "tax-categories", true},
        {&TaxRulesListPage::config, "tax-rules", false},         {&TaxReturnsListPage::config, "tax-returns", false},
        {&WithholdingCertificatesListPage::config, "withholding-certificates", false},
    };
    for (const auto &c : cases) {
        const ErpListConfig config = c.config();
        EXPECT_EQ(config.showImport, c.import) << c.resource;
        EXPECT_EQ(config.addRoute.value_or(QString()), QStringLiteral("/accounting/%1/add").arg(QLatin1String(c.resource)));
        EXPECT_EQ(config.recordRoute.value_or(QString()), QStringLiteral("/accounting/%1").arg(QLatin1String(c.resource)));
        EXPECT_FALSE(config.addReplacesRoute);
    }
}

TEST_F(TaxPagesTest, AReturnsStatusDecidesItsRowActions)
{
    const struct {
        Json status;
        bool edit;
        bool remove;
    } cases[] = {{"draft", true, true},     {"generated", true, true}, {"filed", true, false}, {"cancelled", false, true},
                 {"paid", false, false},    {"amended", false, false}, {Json(), false, false}};
    Json rows = Json::array();
    for (const auto &c : cases) {
        Json row{{"id", "r" + std::to_string(rows.size())}, {"return_type", "VAT3"}, {"total_tax", 1600}};
        if (!c.status.is_null())
            row["status"] = c.status;
        rows.push_back(row);
    }
    rows[0]["period_start"] = "2025-01-01";
    ErpListPage *list = openList(TaxReturnsListPage::config(), "tax-returns", rows);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QStringList actions = list->rowActions(i);
        EXPECT_EQ(actions.contains("edit"), cases[i].edit) << cases[i].status.dump();
        EXPECT_EQ(actions.contains("delete"), cases[i].remove) << cases[i].status.dump();
        EXPECT_TRUE(actions.contains("view"));
    }
    EXPECT_EQ(cell(list, 0, 1), formatDate(DateValue(QStringLiteral("2025-01-01"))));
    EXPECT_EQ(cell(list, 0, 2), "—");
    EXPECT_EQ(cell(list, 0, 3), "1,600");
}

TEST_F(TaxPagesTest, AnEditFormWhoseLoadFailedNeverSaves)
{
    gw.on("GET", "/api/v1/accounting/tax-returns/t1", FakeReply::json(500, {{"message", "Down"}}));
    ErpFormPage *form = openForm(TaxReturnEditPage::config(QStringLiteral("t1")));
    ASSERT_TRUE(form->loadError().has_value());
    // Whatever the fields hold, a form that never saw its record does not overwrite it.
    form->chooseSelection("authority_id", QStringLiteral("a1"));
    form->chooseSelection("return_type", QStringLiteral("VAT3"));
    form->pickDate("period_start", QDate(2025, 1, 1));
    form->pickDate("period_end", QDate(2025, 1, 31));
    runTask(form->submitAndWait());
    pumpEvents(50);
    EXPECT_EQ(gw.count("PUT", "/api/v1/accounting/tax-returns/t1"), 0);

    // Once a retry loads the record, the unchanged totals go back as the text they were.
    gw.on("GET", "/api/v1/accounting/tax-returns/t1",
          FakeReply::json(200, {{"data", {{"id", "t1"}, {"authority_id", "a1"}, {"return_type", "VAT3"}, {"period_start", "2025-01-01"},
                                          {"period_end", "2025-01-31"}, {"status", "generated"}, {"total_tax", 1600}, {"total_taxable", 10000.5}}}}));
    gw.on("PUT", "/api/v1/accounting/tax-returns/t1", FakeReply::json(200, {{"data", {{"id", "t1"}}}}));
    form->retryLoad();
    ASSERT_TRUE(waitUntil([&] { return !form->isLoadingRecord() && !form->loadError(); }));
    runTask(form->submitAndWait());
    const Json body = sentBody("PUT", "/api/v1/accounting/tax-returns/t1");
    EXPECT_EQ(body.value("total_tax", Json()), Json("1600")) << body.dump();
    EXPECT_EQ(body.value("total_taxable", Json()), Json("10000.5")) << body.dump();
    EXPECT_EQ(body.value("status", Json()), Json("generated"));
    EXPECT_EQ(body.value("attachment_url", Json()), Json(""));
}

TEST_F(TaxPagesTest, ACertificateTakesItsGrossFromTheBillAndComputesTheWithholding)
{
    gw.on("GET", "/api/v1/accounting/vendor-bills",
          FakeReply::json(200, {{"data", Json::array({{{"id", "b1"}, {"bill_number", "BILL-7"}, {"bill_date", "2025-02-01"}, {"total_amount", 11600},
                                                       {"amount_due", 11600}}})}}));
    gw.on("GET", "/api/v1/accounting/tax-rates",
          FakeReply::json(200, {{"data", Json::array({{{"id", "w5"}, {"name", "WHT 5%"}, {"rate", 0.05}}})}}));
    gw.on("GET", "/api/v1/accounting/withholding-certificates/c1",
          FakeReply::json(200, {{"data", {{"id", "c1"}, {"certificate_no", "WHT-1"}, {"issue_date", "2025-02-03"}, {"gross_amount", 1000},
                                          {"wht_amount", 50}, {"net_amount", 950}}}}));
    ErpFormPage *form = openForm(WithholdingCertificateEditPage::config(QStringLiteral("c1")));
    EXPECT_EQ(form->text("net_amount"), "950");
    ASSERT_TRUE(waitUntil([&] { return form->apiOptions("bill_id").size() == 1 && form->apiOptions("tax_rate_id").size() == 1; }));
    // A bill without a currency leaves its place empty; the label is trimmed at its ends only.
    EXPECT_EQ(form->apiOptions("bill_id").first().label, "BILL-7 · 2025-02-01 ·  11600 (Due: 11600)");
    form->chooseSelection("bill_id", QStringLiteral("b1"));
    EXPECT_EQ(form->text("gross_amount").remove(QLatin1Char(',')), "11600");
    form->chooseSelection("tax_rate_id", QStringLiteral("w5"));
    EXPECT_EQ(form->text("wht_amount"), "580");
    EXPECT_EQ(form->text("net_amount"), "11020");

    gw.on("PUT", "/api/v1/accounting/withholding-certificates/c1", FakeReply::json(200, {{"data", {{"id", "c1"}}}}));
    runTask(form->submitAndWait());
    const Json body = sentBody("PUT", "/api/v1/accounting/withholding-certificates/c1");
    EXPECT_EQ(body.value("status", Json(1)), Json()) << body.dump();
    EXPECT_EQ(body.value("pdf_url", Json()), Json(""));
    EXPECT_EQ(body.value("net_amount", Json()), Json("11020"));
}

TEST_F(TaxPagesTest, TypingAGrossWithoutARateEmptiesTheWithholding)
{
    ErpFormPage *form = openForm(WithholdingCertificateAddPage::config());
    EXPECT_EQ(form->field("net_amount"), nullptr);
    form->editText("wht_amount", "99");
    form->editText("gross_amount", "10000");
    EXPECT_EQ(form->text("wht_amount"), "");
    form->editText("certificate_no", "WHT-2");
    form->pickDate("issue_date", QDate(2025, 3, 1));
    runTask(form->submitAndWait());
    EXPECT_EQ(gw.count("POST", "/api/v1/accounting/withholding-certificates"), 0);
    EXPECT_EQ(form->validationError("wht_amount").value_or(QString()), "WHT Amount is required");
}

TEST_F(TaxPagesTest, EveryRouteOfTheTaxRecordsHasItsPage)
{
    for (const char *kind : {"TaxRate", "TaxAuthority", "TaxJurisdiction", "TaxCategory", "TaxRule", "TaxReturn", "WithholdingCertificate"})
        for (const char *page : {"AddPage", "EditPage", "DetailPage"}) {
            const QString key = QStringLiteral("accounting/") + QLatin1String(kind) + QLatin1String(page);
            EXPECT_TRUE(PageRegistry::instance().contains(key)) << key.toStdString();
        }
    for (const char *list : {"TaxRatesListPage", "TaxAuthoritiesListPage", "TaxJurisdictionsListPage", "TaxCategoriesListPage",
                             "TaxRulesListPage", "TaxReturnsListPage", "WithholdingCertificatesListPage"})
        EXPECT_TRUE(PageRegistry::instance().contains(QStringLiteral("accounting/") + QLatin1String(list))) << list;
}

} // namespace
} // namespace vando::accounting::reporttest
