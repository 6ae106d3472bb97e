#include "vando_business/features/erp_accounting/credit_note_pages.h"
#include "vando_business/features/erp_accounting/accounting_detail_widgets.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_business/shared/erp/erp_form_page.h"

#include <QPlainTextEdit>

namespace vando::accounting::invtest {
namespace {

const QString kNotePath = QStringLiteral("/api/v1/accounting/credit-notes/cn-1");

class CreditNotePagesTest : public InvoiceTest {
protected:
    CreditNoteDetailPage *openNote(const Json &note)
    {
        gw.on("GET", kNotePath, FakeReply::json(200, {{"data", note}}));
        auto *page = show<CreditNoteDetailPage>(QStringLiteral("cn-1"));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    // The page's button of that name as the user sees it now. A change of the busy state draws
    // the buttons anew and leaves the old ones to a deferred deletion, which a test's event
    // processing may not run for a long while: the old ones are deleted first, so that the one
    // found is never a stale button.
    static QPushButton *current(QWidget *page, const char *name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page->findChild<QPushButton *>(QLatin1String(name));
    }
    static bool enabled(QWidget *page, const char *name)
    {
        QPushButton *button = current(page, name);
        return button && button->isEnabled();
    }
    static QStringList controls(QWidget *page)
    {
        QStringList names;
        for (const char *name : {CreditNoteActions::kEdit, CreditNoteActions::kVoid, CreditNoteActions::kDeleteDraft,
                                 CreditNoteActions::kVoidedBadge, CreditNoteActions::kBackToList})
            if (page->findChild<QWidget *>(name))
                names << name;
        return names;
    }
};

TEST_F(CreditNotePagesTest, ADraftIsOnlyADraftByItsStatus)
{
    const struct {
        Json row;
        bool draft;
    } cases[] = {
        {{{"status", "draft"}}, true}, {{{"status", " Draft "}}, true}, {{{"status", "DRAFT"}}, true},
        {{{"status", "issued"}}, false}, {Json::object(), false}, {{{"status", nullptr}}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(_isDraftCN(c.row), c.draft) << c.row.dump();
}

TEST_F(CreditNotePagesTest, TheStatusDecidesThePillAndTheActions)
{
    const QString edit = CreditNoteActions::kEdit, voidAction = CreditNoteActions::kVoid, del = CreditNoteActions::kDeleteDraft,
                  badge = CreditNoteActions::kVoidedBadge, back = CreditNoteActions::kBackToList;
    const struct {
        Json status;
        const char *pill;
        QStringList controls;
    } cases[] = {
        {"issued", "Sent", {voidAction, back}},
        {"voided", "Void", {badge, back}},
        {"void", "Void", {badge, back}},
        {"Draft", "Draft", {edit, del, back}},
        {nullptr, "Draft", {back}}, // no status: shown as a draft, offers nothing to change
        {"Approved", "approved", {back}},
    };
    for (const auto &c : cases) {
        Json note{{"id", "cn-1"}, {"credit_note_number", "CN-000042"}, {"total_amount", "150.00"}};
        if (!c.status.is_null())
            note["status"] = c.status;
        CreditNoteDetailPage *page = openNote(note);
        auto *pill = page->findChild<StatusPill *>();
        ASSERT_TRUE(pill);
        EXPECT_EQ(pill->text(), QString::fromUtf8(c.pill)) << c.status.dump();
        EXPECT_EQ(controls(page), c.controls) << c.status.dump();
        delete page;
    }
}

TEST_F(CreditNotePagesTest, TheTotalCarriesTheTenantCurrencyAndLinesShowOnlyWhenThere)
{
    CreditNoteDetailPage *page = openNote({{"id", "cn-1"}, {"status", "issued"}, {"total_amount", "150.00"}, {"invoice_number", "INV-7"}});
    EXPECT_EQ(child<QLabel>(page, "creditNoteHeaderTotal")->text(), "Total: KES 150.00");
    EXPECT_FALSE(page->findChild<LinesTable *>());
    delete page;

    setCurrency(QString());
    page = openNote({{"id", "cn-1"}, {"total_amount", 150}, {"lines", Json::array({{{"description", "Returned"}, {"quantity", 1}}})}});
    EXPECT_EQ(child<QLabel>(page, "creditNoteHeaderTotal")->text(), "Total: 150");
    ASSERT_TRUE(page->findChild<LinesTable *>());
    EXPECT_EQ(page->findChild<LinesTable *>()->cells().size(), 1);
}

TEST_F(CreditNotePagesTest, TheServersWordsAreShownAsWrittenNeverAsMarkup)
{
    CreditNoteDetailPage *page = openNote({{"id", "cn-1"}, {"status", "issued"}, {"credit_note_number", kHostileText},
                                           {"invoice_number", kHostileText}, {"reason", kHostileText}, {"notes", kHostileText}});
    const QStringList rows{"creditNoteRowNumber", "creditNoteRowInvoice", "creditNoteRowReason", "creditNoteRowNotes"};
    const auto value = [&](const QString &row) { return page->findChild<QWidget *>(row)->findChild<QLabel *>("detailRowValue"); };
    // Each label is polished, and takes its format from the kit, when it shows.
    ASSERT_TRUE(waitUntil([&] { return value(rows.last())->isVisible(); }));
    for (const QString &row : rows)
        EXPECT_EQ(value(row)->text(), kHostileText) << row.toStdString();
    EXPECT_EQ(labelsRenderingMarkup(page), QStringList());
}

TEST_F(CreditNotePagesTest, VoidingSendsTheReasonAndHoldsTheButtonsUntilTheAnswer)
{
    CreditNoteDetailPage *page = openNote({{"id", "cn-1"}, {"status", "issued"}});
    gw.on("POST", kNotePath + "/void", FakeReply::json(200, Json::object()));
    gw.on("GET", kNotePath, FakeReply::json(200, {{"data", {{"id", "cn-1"}, {"status", "voided"}}}}));
    // The page as it stands while the void is on its way, read when the request reaches the
    // server: the answer leaves only once this has run, however slowly the machine goes.
    struct {
        bool seen = false, busy = false, voidEnabled = true;
    } inFlight;
    setGatewayHandler([&](const RecordedRequest &request) -> std::optional<FakeReply> {
        if (request.method == "POST" && !inFlight.seen) {
            inFlight.seen = true;
            inFlight.busy = page->isBusy();
            inFlight.voidEnabled = enabled(page, CreditNoteActions::kVoid);
            page->_confirmVoid(); // a second void while one runs starts nothing
        }
        return std::nullopt;
    });
    current(page, CreditNoteActions::kVoid)->click();
    ASSERT_TRUE(press(CreditNoteDetailPage::kVoidDialog, CreditNoteDetailPage::kVoidConfirm));
    // The snack comes with the answer, before the reload; it is read then, as it times out.
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Credit note voided"; })) << snackText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy() && page->_isVoided(); }));
    EXPECT_TRUE(inFlight.seen);
    EXPECT_TRUE(inFlight.busy);
    EXPECT_FALSE(inFlight.voidEnabled);
    EXPECT_EQ(visibleDialog(CreditNoteDetailPage::kVoidDialog), nullptr);
    EXPECT_EQ(gw.count("POST", kNotePath + "/void"), 1);
    EXPECT_EQ(gw.requests("POST", kNotePath + "/void").last().json(), (Json{{"reason", ""}}));
    EXPECT_TRUE(page->findChild<QWidget *>(CreditNoteActions::kVoidedBadge));
    setGatewayHandler({});
}

TEST_F(CreditNotePagesTest, ARefusedVoidSaysSoAndFreesTheButtons)
{
    const struct {
        Json answer;
        const char *shown;
    } cases[] = {{{{"message", ""}}, "Failed to void credit note"}, {{{"message", "Already applied"}}, "Already applied"}};
    for (const auto &c : cases) {
        CreditNoteDetailPage *page = openNote({{"id", "cn-1"}, {"status", "issued"}});
        gw.on("POST", kNotePath + "/void", FakeReply::json(409, c.answer));
        child<QPushButton>(page, CreditNoteActions::kVoid)->click();
        QDialog *dialog = openDialog(CreditNoteDetailPage::kVoidDialog);
        ASSERT_TRUE(dialog);
        dialog->findChild<QPlainTextEdit *>(CreditNoteDetailPage::kVoidReason)->setPlainText("  wrong amount ");
        dialog->findChild<QPushButton *>(CreditNoteDetailPage::kVoidConfirm)->click();
        ASSERT_TRUE(waitUntil([&] { return snackText() == QString::fromUtf8(c.shown); }));
        ASSERT_TRUE(waitUntil([&] { return !page->isBusy() && enabled(page, CreditNoteActions::kVoid); }));
        EXPECT_TRUE(child<QPushButton>(page, CreditNoteActions::kVoid)->isEnabled());
        EXPECT_EQ(gw.requests("POST", kNotePath + "/void").last().json(), (Json{{"reason", "wrong amount"}}));
        gw.clearRequests();
        delete page;
    }
}

TEST_F(CreditNotePagesTest, DeletingADraftReturnsToTheListAndARefusalStays)
{
    CreditNoteDetailPage *page = openNote({{"id", "cn-1"}, {"status", "draft"}});
    router->go("/accounting/credit-notes/cn-1");
    gw.on("DELETE", kNotePath, FakeReply::json(409, {{"message", "Linked to a posted entry"}}));
    gw.on("DELETE", kNotePath, FakeReply::json(200, Json::object()));
    current(page, CreditNoteActions::kDeleteDraft)->click();
    ASSERT_TRUE(press("confirmDialog", "confirmOk"));
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Linked to a posted entry"; }));
    EXPECT_EQ(router->location(), "/accounting/credit-notes/cn-1");
    // The refusal frees the buttons: the Delete the user sees is enabled and asks again.
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy() && enabled(page, CreditNoteActions::kDeleteDraft); }));
    current(page, CreditNoteActions::kDeleteDraft)->click();
    ASSERT_TRUE(press("confirmDialog", "confirmOk"));
    // The snack comes just before the move to the list, and times out: it is read as it shows.
    bool deletedSaid = false;
    ASSERT_TRUE(waitUntil([&] {
        deletedSaid |= snackText() == "Draft deleted";
        return deletedSaid && router->location() == "/accounting/credit-notes";
    })) << snackText().toStdString() << " at " << router->location().toStdString();
    EXPECT_EQ(gw.count("DELETE", kNotePath), 2);
}

TEST_F(CreditNotePagesTest, MissingAndUnreachableCreditNotesSayWhy)
{
    gw.on("GET", kNotePath, FakeReply::json(404, {{"message", "gone"}}));
    auto *page = show<CreditNoteDetailPage>(QStringLiteral("cn-1"));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(child<QLabel>(page, "creditNoteNotFound")->text(), "Credit note not found");
}

TEST_F(CreditNotePagesTest, TheAddPageStartsFromTheNextNumberAndTheInvoice)
{
    const struct {
        std::optional<QString> invoice;
        FakeReply next;
        QVariantMap initial;
    } cases[] = {
        {QString("inv-1"), FakeReply::json(200, {{"data", {{"next", "CN-000042"}}}}),
         {{"invoice_id", "inv-1"}, {"credit_note_number", "CN-000042"}}},
        {std::nullopt, FakeReply::json(200, {{"data", {{"next", "CN-000042"}}}}), {{"credit_note_number", "CN-000042"}}},
        {std::nullopt, FakeReply::json(200, {{"data", {{"next", ""}}}}), {}},
        {QString("inv-1"), FakeReply::json(500, {{"next", "CN-9"}}), {{"invoice_id", "inv-1"}}},
    };
    gw.on("GET", "/api/v1/accounting/invoices*", FakeReply::json(200, {{"data", Json::array()}}));
    for (const auto &c : cases) {
        gw.on("GET", "/api/v1/accounting/document-sequences/next", c.next);
        auto *page = show<CreditNoteAddPage>(c.invoice);
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        auto *form = page->findChild<ErpFormPage *>();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->config().initialValues, c.initial);
        EXPECT_EQ(gw.requests("GET", "/api/v1/accounting/document-sequences/next").last().query.queryItemValue("type"), "credit_note");
        delete page;
    }
}

TEST_F(CreditNotePagesTest, TheTotalMustBeAnAmountOfTheTenantCurrency)
{
    const struct {
        const char *currency, *typed;
        const char *refusal; // nullptr: sent
        const char *sent;
    } cases[] = {
        {"KES", "12.345", "Total Amount \"12.345\" has more than 2 decimals.", nullptr},
        {"KES", "12.34", nullptr, "12.34"},
        {"UGX", "1500.5", "Total Amount \"1500.5\" must be a whole amount.", nullptr},
        {"UGX", "1,500", nullptr, "1500"},
        {"KWD", "1.005", nullptr, "1.005"},
    };
    gw.on("GET", "/api/v1/accounting/invoices*", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", "/api/v1/accounting/document-sequences/next", FakeReply::json(200, {{"data", {{"next", "CN-000042"}}}}));
    gw.on("POST", "/api/v1/accounting/credit-notes", FakeReply::json(201, {{"data", {{"id", "cn-9"}}}}));
    for (const auto &c : cases) {
        setCurrency(QString::fromUtf8(c.currency));
        loadCurrency();
        auto *page = show<CreditNoteAddPage>(std::optional<QString>("inv-1"));
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        auto *form = page->findChild<ErpFormPage *>();
        ASSERT_TRUE(form);
        gw.clearRequests();
        form->editText("issue_date", "2025-03-01");
        form->editText("reason", "Damaged on delivery");
        form->editText("total_amount", QString::fromUtf8(c.typed));
        runTask(form->submitAndWait());
        if (c.refusal) {
            EXPECT_EQ(form->submitError().value_or(QString()), QString::fromUtf8(c.refusal)) << c.typed;
            EXPECT_EQ(gw.count("POST", "/api/v1/accounting/credit-notes"), 0) << c.typed;
        } else {
            ASSERT_EQ(gw.count("POST", "/api/v1/accounting/credit-notes"), 1) << c.typed;
            EXPECT_EQ(json::dump(gw.requests("POST", "/api/v1/accounting/credit-notes").last().json()["total_amount"]).toStdString(), c.sent);
        }
        delete page;
    }
}

} // namespace
} // namespace vando::accounting::invtest
