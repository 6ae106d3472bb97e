#include "vando_business/features/erp_accounting/tests/ledger_test_fixture.h"

#include "vando_business/features/erp_accounting/accounting_detail_widgets.h"
#include "vando_business/features/erp_accounting/journal_entry_detail_page.h"
#include "test_support/src/hostile_text.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vando::accounting::ledgertest {
namespace {

using vando::test::FakeReply;
using vando::test::kHostileText;
using vando::test::labelsRenderingMarkup;
using vando::test::pumpEvents;
using vando::test::waitUntil;

constexpr const char *kEntryPath = "/api/v1/accounting/journal-entries/je%2F1";

Json entryRecord(const Json &status)
{
    return Json{{"id", "je/1"}, {"reference", "JE-77"}, {"entry_date", "2026-12-01T00:00:00Z"}, {"total_amount", 1500}, {"status", status},
                {"description", "Depreciation"}, {"lines", Json::array({{{"account_name", "Depreciation"}, {"debit", "250.00"}},
                                                                       {{"account_name", "Accumulated"}, {"description", "Vans"}, {"credit", 250}}})}};
}

class JournalEntryDetailTest : public LedgerPageTest {
protected:
    void SetUp() override
    {
        LedgerPageTest::SetUp();
        gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"data", {{"currency", "KES"}}}}));
    }
    JournalEntryDetailPage *open()
    {
        page = show(new JournalEntryDetailPage(QStringLiteral("je/1"), window.get()));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        pumpEvents(5);
        return page;
    }
    // The actions offered, by object name, in order.
    QStringList offered() const
    {
        QStringList names;
        for (const char *name : {CreditNoteActions::kEdit, CreditNoteActions::kVoid, CreditNoteActions::kDeleteDraft,
                                 CreditNoteActions::kVoidedBadge, CreditNoteActions::kBackToList})
            if (QWidget *w = child(QLatin1String(name)); w && w->isVisibleTo(window.get()))
                names << QLatin1String(name);
        return names;
    }
    JournalEntryDetailPage *page = nullptr;
};

TEST_F(JournalEntryDetailTest, TheStatusDecidesTheActions)
{
    const struct {
        Json status;
        QStringList actions;
    } cases[] = {
        {"Draft ", {CreditNoteActions::kDeleteDraft, CreditNoteActions::kBackToList}},
        {"issued", {CreditNoteActions::kVoid, CreditNoteActions::kBackToList}},
        {"VOID", {CreditNoteActions::kVoidedBadge, CreditNoteActions::kBackToList}},
        {"voided", {CreditNoteActions::kVoidedBadge, CreditNoteActions::kBackToList}},
        {"", {CreditNoteActions::kBackToList}},
        {nullptr, {CreditNoteActions::kBackToList}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status.dump());
        gw.on("GET", kEntryPath, FakeReply::json(200, {{"data", entryRecord(c.status)}}));
        open();
        // No edit form exists for entries: Edit is never offered, not even on a draft. The
        // buttons of a fresh render become visible a turn after the load ends.
        ASSERT_TRUE(waitUntil([&] { return offered() == c.actions; })) << offered().join(',').toStdString();
        EXPECT_EQ(offered(), c.actions);
        delete page;
    }
}

TEST_F(JournalEntryDetailTest, AmountsCarryTheTenantCurrencyAndLinesShowAsNumbers)
{
    const struct {
        Json total;
        const char *header;
        const char *card;
    } cases[] = {
        {1500, "Total: KES 1500", "KES 1,500"},
        {1234.5, "Total: KES 1234.5", "KES 1,234.50"},
        {"980.25", "Total: KES 980.25", "KES 980.25"},
        {nullptr, "Total: KES 0", "KES 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header);
        Json record = entryRecord("issued");
        if (c.total.is_null())
            record.erase("total_amount");
        else
            record["total_amount"] = c.total;
        gw.on("GET", kEntryPath, FakeReply::json(200, {{"data", record}}));
        open();
        EXPECT_EQ(child<QLabel>("journalEntryTotal")->text(), c.header);
        bool found = false;
        for (QLabel *label : child("journalEntryDetails")->findChildren<QLabel *>())
            found |= label->text() == QLatin1String(c.card);
        EXPECT_TRUE(found) << c.card;
        delete page;
    }
    open();
    auto *table = child<QTableWidget>("journalEntryLinesTable");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    const QStringList first{table->item(0, 0)->text(), table->item(0, 1)->text(), table->item(0, 2)->text(), table->item(0, 3)->text()};
    EXPECT_EQ(first, (QStringList{"Depreciation", "", "250", "0"}));
    EXPECT_EQ(table->item(1, 3)->text(), "250");
}

TEST_F(JournalEntryDetailTest, WithoutACurrencyOrLinesTheCardsStayPlain)
{
    gw.reset();
    gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"data", Json::object()}}));
    Json record = entryRecord("issued");
    record["lines"] = Json::array();
    gw.on("GET", kEntryPath, FakeReply::json(200, {{"data", record}}));
    open();
    EXPECT_EQ(child<QLabel>("journalEntryTotal")->text(), "Total: 1500");
    EXPECT_EQ(child("journalEntryLines"), nullptr);
}

TEST_F(JournalEntryDetailTest, TheServersWordsAreShownAsWrittenNeverAsMarkup)
{
    Json record = entryRecord("issued");
    record["reference"] = kHostileText;
    record["description"] = kHostileText;
    gw.on("GET", kEntryPath, FakeReply::json(200, {{"data", record}}));
    open();
    const auto values = [&] {
        QStringList texts;
        for (QLabel *label : child("journalEntryDetails")->findChildren<QLabel *>("detailRowValue"))
            if (label->text() == kHostileText && label->isVisible())
                texts << label->text();
        return texts;
    };
    // Each label is polished, and takes its format from the kit, when it shows.
    ASSERT_TRUE(waitUntil([&] { return values().size() == 2; })) << values().join(',').toStdString();
    EXPECT_EQ(labelsRenderingMarkup(window.get()), QStringList());
}

TEST_F(JournalEntryDetailTest, MissingAndUnreachableEntriesSaySo)
{
    gw.on("GET", kEntryPath, FakeReply::json(404, {{"message", "Not found"}}));
    open();
    EXPECT_EQ(child<QLabel>("journalEntryNotFound")->text(), "Journal entry note not found");
    delete page;
    gw.on("GET", kEntryPath, FakeReply::dropped());
    open();
    ASSERT_NE(child<QLabel>("journalEntryError"), nullptr);
    EXPECT_EQ(child<QLabel>("journalEntryError")->text(), "We couldn't connect to the server. Check your connection and try again.");
}

TEST_F(JournalEntryDetailTest, VoidSendsTheTrimmedReasonOnceAndReloads)
{
    gw.on("GET", kEntryPath, FakeReply::json(200, {{"data", entryRecord("issued")}}));
    open();
    gw.on("POST", QString(kEntryPath) + "/void", FakeReply::json(200, Json::object()));
    gw.on("GET", kEntryPath, FakeReply::json(200, {{"data", entryRecord("voided")}}));
    // The page as it stands while the void is on its way, read when the request reaches the
    // server: the answer leaves only once this has run, however slowly the machine goes.
    struct {
        bool seen = false, busy = false, voidEnabled = true, backEnabled = false, secondDialog = true;
    } inFlight;
    gw.setHandler([&](const vando::test::RecordedRequest &request) -> std::optional<FakeReply> {
        if (request.method != "POST" || inFlight.seen)
            return std::nullopt;
        inFlight.seen = true;
        inFlight.busy = page->isBusy();
        auto *voidButton = child<QPushButton>(CreditNoteActions::kVoid);
        auto *back = child<QPushButton>(CreditNoteActions::kBackToList);
        inFlight.voidEnabled = !voidButton || voidButton->isEnabled();
        inFlight.backEnabled = back && back->isEnabled();
        page->confirmVoid(); // a second void while the first runs opens nothing
        inFlight.secondDialog = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            inFlight.secondDialog |= w->objectName() == QLatin1String(JournalEntryDetailPage::kVoidDialogName) && w->isVisible();
        return std::nullopt;
    });
    child<QPushButton>(CreditNoteActions::kVoid)->click();
    QDialog *dialog = dialogNamed(JournalEntryDetailPage::kVoidDialogName);
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPlainTextEdit *>(QStringLiteral("journalEntryVoidReason"))->setPlainText("  posted twice \n");
    dialog->findChild<QPushButton *>(QStringLiteral("journalEntryVoidConfirm"))->click();
    ASSERT_TRUE(waitUntil([&] { return inFlight.seen && !page->isBusy() && !page->isLoading() && page->_isVoided(); }));
    EXPECT_TRUE(inFlight.busy);
    EXPECT_FALSE(inFlight.voidEnabled);
    EXPECT_TRUE(inFlight.backEnabled);
    EXPECT_FALSE(inFlight.secondDialog);
    EXPECT_EQ(gw.count("POST", QString(kEntryPath) + "/void"), 1);
    EXPECT_EQ(gw.requests("POST", QString(kEntryPath) + "/void").first().json(), (Json{{"reason", "posted twice"}}));
    // The reloaded entry's buttons are shown a turn after the reload ends.
    const QStringList voided{CreditNoteActions::kVoidedBadge, CreditNoteActions::kBackToList};
    ASSERT_TRUE(waitUntil([&] { return offered() == voided; })) << offered().join(',').toStdString();
    gw.setHandler({});
}

TEST_F(JournalEntryDetailTest, ARefusedVoidOrDeleteShowsTheServersMessage)
{
    gw.on("GET", kEntryPath, FakeReply::json(200, {{"data", entryRecord("issued")}}));
    gw.on("POST", QString(kEntryPath) + "/void", FakeReply::json(409, {{"message", "Period is closed"}}));
    open();
    const int reads = gw.count("GET", kEntryPath);
    child<QPushButton>(CreditNoteActions::kVoid)->click();
    dialogNamed(JournalEntryDetailPage::kVoidDialogName)->findChild<QPushButton *>(QStringLiteral("journalEntryVoidConfirm"))->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Period is closed" && !page->isBusy(); }));
    EXPECT_EQ(snackColour(), QColor(0xD3, 0x2F, 0x2F));
    EXPECT_EQ(gw.count("GET", kEntryPath), reads);
    delete page;

    gw.on("GET", kEntryPath, FakeReply::json(200, {{"data", entryRecord("draft")}}));
    gw.on("DELETE", kEntryPath, FakeReply::json(500, Json::object()));
    open();
    child<QPushButton>(CreditNoteActions::kDeleteDraft)->click();
    QDialog *dialog = dialogNamed(JournalEntryDetailPage::kDeleteDialogName);
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton *>(QStringLiteral("journalEntryDeleteConfirmCancel"))->click();
    pumpEvents(20);
    EXPECT_EQ(gw.count("DELETE", kEntryPath), 0);
    child<QPushButton>(CreditNoteActions::kDeleteDraft)->click();
    dialogNamed(JournalEntryDetailPage::kDeleteDialogName)->findChild<QPushButton *>(QStringLiteral("journalEntryDeleteConfirm"))->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Unknown error" && !page->isBusy(); }));
    EXPECT_EQ(gw.count("DELETE", kEntryPath), 1);

    gw.on("DELETE", kEntryPath, FakeReply::json(200, {{"message", "Record deleted"}}));
    child<QPushButton>(CreditNoteActions::kDeleteDraft)->click();
    dialogNamed(JournalEntryDetailPage::kDeleteDialogName)->findChild<QPushButton *>(QStringLiteral("journalEntryDeleteConfirm"))->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Draft deleted"; }));
    EXPECT_EQ(snackColour(), QColor(0x38, 0x8E, 0x3C));
}

} // namespace
} // namespace vando::accounting::ledgertest
