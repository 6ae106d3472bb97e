#include "vando_business/features/erp_accounting/tests/etims_test_fixture.h"

#include "vando_business/features/erp_accounting/etims_invoice_pages.h"
#include "vando_business/shared/erp/erp_form_config.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vando::accounting::etimsinvoicetest {
namespace {

using vando::accounting::etimstest::EtimsPageTest;
using vando::accounting::etimstest::kUncertain;
using vando::test::FakeReply;
using vando::test::pumpEvents;
using vando::test::runTask;
using vando::test::waitUntil;

constexpr const char *kNotJson = "Invoice lines must be a valid JSON array.";
constexpr const char *kNotObjects = "Enter at least one invoice line as a JSON object in an array.";

TEST(EtimsInvoiceBody, LinesMustBeANonEmptyArrayOfObjects)
{
    const struct {
        Json lines;
        std::optional<QString> error;
    } cases[] = {
        {"[]", QString(kNotObjects)},
        {"{\"qty\": 1}", QString(kNotObjects)},
        {"[1]", QString(kNotObjects)},
        {"[{\"qty\": 1}, \"x\"]", QString(kNotObjects)},
        {"not json", QString(kNotJson)},
        {"[{\"qty\": 1", QString(kNotJson)},
        {"[{\"itemNm\": \"Lantern\", \"qty\": 2.0}]", std::nullopt},
        {Json::array({Json{{"qty", 1}}}), std::nullopt},
    };
    for (const auto &c : cases) {
        Json body{{"cust_nm", "Baraka"}, {"lines", c.lines}};
        const Json before = body;
        EXPECT_EQ(prepareEtimsInvoiceBody(body), c.error) << c.lines.dump();
        if (c.error) {
            EXPECT_EQ(body, before) << "a refused body is left as it was";
        } else {
            ASSERT_TRUE(body["lines"].is_array());
            EXPECT_TRUE(body["lines"][0].is_object());
        }
    }
    Json decoded{{"lines", "[{\"itemNm\": \"Lantern\", \"qty\": 2.0}]"}};
    prepareEtimsInvoiceBody(decoded);
    EXPECT_EQ(decoded["lines"].dump(), "[{\"itemNm\":\"Lantern\",\"qty\":2.0}]") << "the objects go to the server unchanged";
}

class EtimsInvoiceFormTest : public EtimsPageTest {
protected:
    static constexpr const char *kPath = "/api/v1/accounting/etims-invoices";

    ErpFormPage *open()
    {
        gw.on("GET", "/api/v1/accounting/etims-credentials", FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("POST", kPath, FakeReply::json(201, {{"data", {{"id", "e1"}}}}));
        auto *form = show(new ErpFormPage(EtimsInvoiceAddPage::config(), window.get()));
        form->chooseSelection("rcpt_ty_cd", QStringLiteral("S"));
        form->chooseSelection("pmt_ty_cd", QStringLiteral("01"));
        return form;
    }
};

TEST_F(EtimsInvoiceFormTest, LinesThatAreNotAnArrayOfObjectsStopTheSaveAndKeepTheForm)
{
    const struct {
        const char *lines;
        const char *shown;
        bool required;
    } cases[] = {
        {"", "Lines (JSON array) is required", true},
        {"   ", "Lines (JSON array) is required", true},
        {"lines: two lanterns", kNotJson, false},
        {"[]", kNotObjects, false},
        {"{\"qty\": 1}", kNotObjects, false},
    };
    ErpFormPage *form = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        form->editText("lines", QString::fromUtf8(c.lines));
        runTask(form->submitAndWait());
        EXPECT_EQ(gw.count("POST", kPath), 0);
        if (c.required) {
            EXPECT_EQ(form->validationError("lines").value_or(QString()), c.shown);
        } else {
            EXPECT_EQ(form->submitError().value_or(QString()), c.shown);
        }
        EXPECT_EQ(form->text("lines"), QString::fromUtf8(c.lines));
    }
}

TEST_F(EtimsInvoiceFormTest, AValidInvoiceSendsItsFieldsInOrderWithTheLinesDecoded)
{
    ErpFormPage *form = open();
    form->editText("cust_nm", " Baraka Hardware  ");
    form->editText("lines", "[{\"itemCd\": \"KE1\", \"qty\": 2, \"prc\": 2000.0, \"taxTyCd\": \"B\"}]");
    runTask(form->submitAndWait());
    ASSERT_EQ(gw.count("POST", kPath), 1);
    const Json sent = gw.requests("POST", kPath).first().json();
    const Json expected{{"cis_invc_no", ""}, {"rcpt_ty_cd", "S"}, {"pmt_ty_cd", "01"}, {"sales_ty_cd", nullptr}, {"org_invc_no", ""},
                        {"refund_reason", ""}, {"cust_tin", ""}, {"cust_nm", "Baraka Hardware"}, {"cust_email", ""},
                        {"credential_id", nullptr}, {"notes", ""},
                        {"lines", Json::array({Json{{"itemCd", "KE1"}, {"qty", 2}, {"prc", 2000.0}, {"taxTyCd", "B"}}})}};
    EXPECT_EQ(sent, expected) << sent.dump();
    EXPECT_NE(gw.requests("POST", kPath).first().body.indexOf("2000.0"), -1) << "the typed objects go unchanged";
}

TEST_F(EtimsPageTest, TheInvoiceListOpensAnInvoiceButOffersNoEditForIt)
{
    loadCurrency();
    gw.on("GET", "/api/v1/accounting/etims-invoices",
          FakeReply::json(200, {{"data", Json::array({Json{{"id", "e/1"}, {"tot_amt", 116000.0}, {"status", "transmitted"}}})}}));
    ErpListPage *page = list(EtimsInvoicesListPage::config());
    ASSERT_EQ(page->allRowCount(), 1);
    EXPECT_EQ(page->rowActions(0), (QStringList{"view", "delete"}));
    const ErpColumn total = page->tableColumns().at(3);
    ASSERT_EQ(total.key, "tot_amt");
    EXPECT_EQ(total.cellBuilder(page->filteredRow(0)["tot_amt"], page->filteredRow(0)).text, "KES 116,000");
    page->runRowAction(0, QStringLiteral("view"));
    EXPECT_EQ(router->location(), "/accounting/etims/invoices/e%2F1");
}

class EtimsInvoicePageTest : public EtimsPageTest {
protected:
    static constexpr const char *kRecord = "/api/v1/accounting/etims-invoices/e%2F1";

    static Json record(const char *status, Json currency = nullptr)
    {
        Json r{{"id", "e/1"}, {"cis_invc_no", "INV-0001"}, {"kra_invoice_no", 41}, {"tot_taxable_amt", 100000.0}, {"tot_tax_amt", 16000.0},
               {"tot_amt", 116000.5}, {"status", status}, {"qr_code_url", "https://kra.example/r?d=1"}};
        if (!currency.is_null())
            r["currency"] = currency;
        return r;
    }

    EtimsInvoiceDetailPage *open(Json currency = nullptr)
    {
        gw.on("GET", kRecord, FakeReply::json(200, {{"data", record("pending", currency)}}));
        auto *page = show(new EtimsInvoiceDetailPage(QStringLiteral("e/1"), window.get()));
        EXPECT_TRUE(waitUntil([page] { return page->amountsShown(); }));
        return page;
    }
};

TEST_F(EtimsInvoicePageTest, TheRecordShowsReadOnlyWithAmountsInItsCurrencyElseTheTenants)
{
    const struct {
        Json currency;
        QStringList amounts;
    } cases[] = {
        {nullptr, {"KES 100,000", "KES 16,000", "KES 116,000.50"}},
        {"UGX", {"UGX 100,000", "UGX 16,000", "UGX 116,001"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.currency.dump());
        EtimsInvoiceDetailPage *page = open(c.currency);
        ErpFormPage *form = page->form();
        EXPECT_TRUE(form->config().readOnly);
        EXPECT_EQ(form->text("kra_invoice_no"), "41");
        EXPECT_EQ((QStringList{form->text("tot_taxable_amt"), form->text("tot_tax_amt"), form->text("tot_amt")}), c.amounts);
        EXPECT_FALSE(form->isFieldVisible(*form->field("currency")));
        auto *edit = form->findChild<QPushButton *>(QStringLiteral("erpFormSubmit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isHidden()) << "there is no edit route for an eTIMS invoice";
        EXPECT_EQ(page->transmitButton()->config().path, "/accounting/etims-invoices/e%2F1/transmit");
        delete page;
    }
}

TEST_F(EtimsInvoicePageTest, TransmitReloadsTheRecordOnlyAfterSuccess)
{
    EtimsInvoiceDetailPage *page = open();
    const QString path = QString(kRecord) + "/transmit";
    const struct {
        FakeReply reply;
        const char *shown;
        int reloads;
    } cases[] = {
        {FakeReply::json(409, {{"message", "No initialised eTIMS device"}}), "No initialised eTIMS device", 0},
        {FakeReply::dropped(), kUncertain, 0},
        {FakeReply::json(200, {{"data", record("transmitted")}}), "Invoice transmitted to KRA", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        gw.on("POST", path, c.reply);
        const int counter = page->reloadCounter();
        const int reads = gw.count("GET", kRecord);
        page->transmitButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !page->transmitButton()->isBusy() && snackText() == c.shown; })) << snackText().toStdString();
        EXPECT_EQ(page->reloadCounter(), counter + c.reloads);
        if (c.reloads) {
            ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kRecord) == reads + 1 && page->amountsShown(); }));
        }
        pumpEvents(20);
        EXPECT_EQ(gw.count("GET", kRecord), reads + c.reloads);
        EXPECT_TRUE(page->transmitButton()->isEnabled());
    }
}

TEST_F(EtimsInvoicePageTest, LeavingDuringATransmitShowsNothingWhenTheAnswerComes)
{
    EtimsInvoiceDetailPage *page = open();
    const QString path = QString(kRecord) + "/transmit";
    gw.on("POST", path, FakeReply::json(200, Json::object()).after(300));
    page->transmitButton()->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", path) == 1; }));
    delete page;
    pumpEvents(500);
    EXPECT_EQ(snackText(), QString());
}

class EtimsReconcileTest : public EtimsInvoicePageTest {
protected:
    QString reconcilePath() const { return QString(kRecord) + "/reconcile"; }

    _EtimsReconciliationDialog *dialog(const char *tin, const char *branch, const char *evidence)
    {
        auto *d = new _EtimsReconciliationDialog(QStringLiteral("e/1"), window.get());
        d->open();
        d->tinInput()->setText(QString::fromUtf8(tin));
        d->branchIdInput()->setText(QString::fromUtf8(branch));
        d->evidenceInput()->setPlainText(QString::fromUtf8(evidence));
        return d;
    }
};

TEST_F(EtimsReconcileTest, IncompleteEvidenceOrABadReceiptIsRefusedInTheDialog)
{
    const struct {
        const char *tin;
        const char *outcome;
        const char *receipt;
        const char *error;
    } cases[] = {
        {"", "accepted", "{\"invcNo\": 42}", "KRA receipt or confirmed non-acceptance evidence is required."},
        {"  ", "not_accepted", "", "KRA receipt or confirmed non-acceptance evidence is required."},
        {"P051234567X", "accepted", "[]", "Receipt must be a KRA JSON object."},
        {"P051234567X", "accepted", "{", "Enter valid KRA signed receipt JSON, including invcNo."},
        {"P051234567X", "accepted", "", "Enter valid KRA signed receipt JSON, including invcNo."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        _EtimsReconciliationDialog *d = dialog(c.tin, "00", "KRA portal screenshot 17/12");
        d->receiptInput()->setPlainText(QString::fromUtf8(c.receipt));
        if (QLatin1String(c.outcome) == QLatin1String("not_accepted"))
            d->notAcceptedChoice()->click();
        runTask(d->_submit());
        EXPECT_EQ(d->error().value_or(QString()), c.error);
        EXPECT_TRUE(d->isVisible());
        delete d;
    }
    pumpEvents(20);
    EXPECT_EQ(gw.count("POST", reconcilePath()), 0);
}

TEST_F(EtimsReconcileTest, TheOutcomeDecidesWhetherAReceiptIsSent)
{
    gw.on("POST", reconcilePath(), FakeReply::json(200, {{"message", "ok"}}));
    _EtimsReconciliationDialog *accepted = dialog(" P051234567X ", " 00 ", " KRA portal ");
    accepted->receiptInput()->setPlainText(QStringLiteral("{\"invcNo\": 42, \"rcptSign\": \"ABC\"}"));
    runTask(accepted->_submit());
    EXPECT_EQ(accepted->result(), QDialog::Accepted);
    const Json acceptedBody = gw.requests("POST", reconcilePath()).last().json();
    EXPECT_EQ(acceptedBody, (Json{{"outcome", "accepted"}, {"evidence", "KRA portal"}, {"tin", "P051234567X"}, {"bhf_id", "00"},
                                  {"receipt", {{"invcNo", 42}, {"rcptSign", "ABC"}}}}));
    delete accepted;

    _EtimsReconciliationDialog *refused = dialog("P051234567X", "00", "KRA letter");
    refused->receiptInput()->setPlainText(QStringLiteral("{\"invcNo\": 42}"));
    refused->notAcceptedChoice()->click();
    EXPECT_TRUE(refused->receiptInput()->isHidden());
    refused->acceptedChoice()->click();
    EXPECT_FALSE(refused->receiptInput()->isHidden());
    EXPECT_EQ(refused->receiptInput()->toPlainText(), "{\"invcNo\": 42}") << "the receipt keeps its text while hidden";
    refused->notAcceptedChoice()->click();
    runTask(refused->_submit());
    const Json refusedBody = gw.requests("POST", reconcilePath()).last().json();
    EXPECT_EQ(refusedBody, (Json{{"outcome", "not_accepted"}, {"evidence", "KRA letter"}, {"tin", "P051234567X"}, {"bhf_id", "00"}}));
    delete refused;
}

TEST_F(EtimsReconcileTest, ARefusedOrUnansweredReconciliationStaysOpenWithItsText)
{
    const struct {
        FakeReply reply;
        const char *error;
    } cases[] = {
        {FakeReply::json(409, {{"message", "KRA already accepted this invoice"}}), "KRA already accepted this invoice"},
        {FakeReply::dropped(),
         "Reconciliation could not be confirmed. Refresh the invoice before resubmitting. We couldn't connect to the server. Check your "
         "connection and try again."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        gw.on("POST", reconcilePath(), c.reply);
        _EtimsReconciliationDialog *d = dialog("P051234567X", "00", "KRA portal");
        d->notAcceptedChoice()->click();
        runTask(d->_submit());
        EXPECT_EQ(d->error().value_or(QString()), c.error);
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->isSaving());
        EXPECT_EQ(d->tinInput()->text(), "P051234567X");
        delete d;
    }
}

TEST_F(EtimsReconcileTest, TheInvoiceReloadsAfterAReconciliationButNotAfterCancel)
{
    EtimsInvoiceDetailPage *page = open();
    gw.on("POST", reconcilePath(), FakeReply::json(200, {{"message", "ok"}}));
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        const int counter = page->reloadCounter();
        QCoro::Task<> running = page->_reconcile();
        QDialog *d = dialogNamed(EtimsInvoiceDetailPage::kReconcileDialogName);
        ASSERT_NE(d, nullptr);
        d->findChild<QLineEdit *>(QStringLiteral("etimsReconcileTin"))->setText(QStringLiteral("P051234567X"));
        d->findChild<QLineEdit *>(QStringLiteral("etimsReconcileBranchId"))->setText(QStringLiteral("00"));
        d->findChild<QPlainTextEdit *>(QStringLiteral("etimsReconcileEvidence"))->setPlainText(QStringLiteral("KRA letter"));
        d->findChild<QRadioButton *>(QStringLiteral("etimsReconcileNotAccepted"))->click();
        d->findChild<QPushButton *>(QLatin1String(confirm ? "etimsReconcileConfirm" : "etimsReconcileCancel"))->click();
        runTask(std::move(running));
        EXPECT_EQ(page->reloadCounter(), counter + (confirm ? 1 : 0));
        EXPECT_EQ(gw.count("POST", reconcilePath()), confirm ? 1 : 0);
    }
}

} // namespace
} // namespace vando::accounting::etimsinvoicetest
