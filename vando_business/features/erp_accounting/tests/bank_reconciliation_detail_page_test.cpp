#include "vando_business/features/erp_accounting/bank_reconciliation_detail_page.h"
#include "vando_business/features/erp_accounting/tests/reconciliation_test_support.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrlQuery>

namespace vando::accounting::recontest {
namespace {

const QString kReconPath = QStringLiteral("/api/v1/accounting/bank-reconciliations/rec-1");

Json reconRecord(Json difference, const char *status = "in_progress")
{
    return {{"id", "rec-1"}, {"bank_account_id", "ba-1"}, {"reconciliation_date", "2024-06-30T00:00:00Z"}, {"statement_balance", 1000},
            {"book_balance", 900}, {"difference", std::move(difference)}, {"status", status}, {"notes", ""}};
}

Json reconLine(const char *id, Json debit, Json credit, const char *date = "2024-06-20")
{
    return {{"id", id}, {"transaction_date", date}, {"description", std::string("Line ") + id}, {"reference", ""},
            {"debit", std::move(debit)}, {"credit", std::move(credit)}};
}

class BankReconciliationDetailPageTest : public ReconTest {
protected:
    BankReconciliationDetailPage *open(const Json &record, const Json &cleared = Json::array(), const Json &candidates = Json::array())
    {
        gw.on("GET", kReconPath, FakeReply::json(200, {{"data", record}}));
        gw.on("GET", kReconPath + "/lines", FakeReply::json(200, {{"data", {{"cleared", cleared}, {"candidates", candidates}}}}));
        auto *page = show<BankReconciliationDetailPage>(QStringLiteral("rec-1"));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static QStringList actions(QWidget *page)
    {
        QStringList names;
        for (const char *name : {"reconBack", "reconEditBalances", "reconAddAdjustment", "reconOpenJe", "reconComplete", "reconCancel", "reconReopen"})
            if (shown<QPushButton>(page, QLatin1String(name)))
                names << QLatin1String(name);
        return names;
    }
    static QList<QCheckBox *> ticks(QWidget *page) { return page->findChildren<QCheckBox *>(QStringLiteral("reconCandidateTick")); }
    static void tick(QWidget *page, const QString &id)
    {
        for (QCheckBox *box : ticks(page))
            if (box->property("lineId").toString() == id && !box->isHidden()) {
                box->click();
                return;
            }
        ADD_FAILURE() << "no tick box for " << id.toStdString();
    }
};

TEST_F(BankReconciliationDetailPageTest, HeaderActionsFollowTheStatusAndTheBalancedRule)
{
    const QStringList working{"reconBack", "reconEditBalances", "reconAddAdjustment", "reconOpenJe", "reconComplete", "reconCancel"};
    const QStringList balanced{"reconBack", "reconEditBalances", "reconAddAdjustment", "reconComplete", "reconCancel"};
    const struct {
        Json difference;
        const char *status;
        QStringList actions;
        bool completeEnabled;
        const char *shown;
        bool hint;
    } cases[] = {
        {0.005, "in_progress", working, false, "KES 0.01", true},
        {-0.005, "in_progress", working, false, "KES -0.01", true},
        {0.004, "in_progress", balanced, true, "KES 0.00", false},
        {0.004, "completed", {"reconBack"}, false, "KES 0.00", false},
        {12.5, "completed", {"reconBack"}, false, "KES 12.50", true},
        {0, "cancelled", {"reconBack", "reconReopen"}, false, "KES 0", false},
        {0, "draft", {"reconBack"}, false, "KES 0", false},
    };
    for (const auto &c : cases) {
        BankReconciliationDetailPage *page = open(reconRecord(c.difference, c.status));
        EXPECT_EQ(actions(page), c.actions) << c.status << " " << c.difference.dump();
        if (auto *complete = shown<QPushButton>(page, "reconComplete")) {
            EXPECT_EQ(complete->isEnabled(), c.completeEnabled);
            EXPECT_EQ(complete->text(), c.completeEnabled ? "Complete" : "Complete (clear difference first)");
        }
        EXPECT_EQ(child<QLabel>(page, "reconDifferenceValue")->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(shown(page, "reconDifferenceHint") != nullptr, c.hint) << c.status;
        // Only "in_progress" opens the workbench, though every unknown status reads "In Progress".
        EXPECT_EQ(shown<QLabel>(page, "reconReadOnly") != nullptr, QLatin1String(c.status) != QLatin1String("in_progress"));
        delete page;
    }
}

TEST_F(BankReconciliationDetailPageTest, LinesShowCreditLessDebitCountingOnlyNumbers)
{
    BankReconciliationDetailPage *page = open(reconRecord(0), Json::array({reconLine("c1", 150, 0, "2024-03-31T00:00:00Z")}),
                                              Json::array({reconLine("t1", 0, 1200.5, "2024-3-1"), reconLine("t2", "150.00", 0)}));
    QStringList amounts, dates;
    for (QLabel *l : page->findChildren<QLabel *>("reconLineAmount"))
        amounts << l->text();
    for (QLabel *l : page->findChildren<QLabel *>("reconLineDate"))
        dates << l->text();
    EXPECT_EQ(amounts, QStringList({"-150", "1,200.50", "0"}));
    EXPECT_EQ(dates, QStringList({"2024-03-31", "2024-3-1", "2024-06-20"}));
    EXPECT_TRUE(page->findChildren<QLabel *>("reconLineAmount").first()->property("negative").toBool());
    EXPECT_EQ(child<QLabel>(page, "reconClearedCardTitle")->text(), "CLEARED LINES (1)");
    delete page;
}

TEST_F(BankReconciliationDetailPageTest, MarkingClearedCountsTheIdsSentAndHoldsTheTicksWhileItRuns)
{
    const Json candidates = Json::array({reconLine("t1", 10, 0), reconLine("t2", 20, 0), reconLine("t3", 30, 0), reconLine("t4", 40, 0)});
    BankReconciliationDetailPage *page = open(reconRecord(100), Json::array(), candidates);
    tick(page, "t3");
    tick(page, "t1");
    tick(page, "t2");
    ASSERT_TRUE(waitUntil([&] { return page->selectedIds().size() == 3; }));
    EXPECT_EQ(child<QPushButton>(page, "reconMarkCleared")->text(), "Mark 3 as cleared");

    gw.on("POST", kReconPath + "/lines", FakeReply::json(200, {{"data", {{"ok", true}}}}).after(400));
    child<QPushButton>(page, "reconMarkCleared")->click();
    ASSERT_TRUE(waitUntil([&] { return page->isBusy(); }));
    // While the request runs the selection cannot change under it.
    for (QCheckBox *box : ticks(page))
        EXPECT_FALSE(box->isEnabled());
    page->toggleCandidate(QStringLiteral("t4"), true);
    EXPECT_EQ(page->selectedIds(), QStringList({"t3", "t1", "t2"}));
    ASSERT_TRUE(waitUntil([&] { return snackText() == "3 line(s) attached."; }));
    const QList<RecordedRequest> sent = gw.requests("POST", kReconPath + "/lines");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().json(), Json({{"transaction_ids", {"t3", "t1", "t2"}}}));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && !page->isBusy(); }));
    EXPECT_TRUE(page->selectedIds().isEmpty());
    delete page;
}

TEST_F(BankReconciliationDetailPageTest, ReleasingALinePutsItsIdIntoThePathEncoded)
{
    BankReconciliationDetailPage *page = open(reconRecord(5), Json::array({reconLine("tx/7 a?b", 0, 5)}));
    gw.on("DELETE", kReconPath + "/lines/*", FakeReply::json(200, Json::object()));
    child<QToolButton>(page, "reconReleaseLine")->click();
    ASSERT_TRUE(gw.waitForRequests(gw.requests().size() + 1));
    ASSERT_TRUE(waitUntil([&] { return gw.count("DELETE", kReconPath + "/lines/tx%2F7%20a%3Fb") == 1; }));
    delete page;
}

TEST_F(BankReconciliationDetailPageTest, ServerComplaintsNameTheirDetails)
{
    const struct {
        Json answer;
        const char *text;
    } cases[] = {
        {{{"message", "M"}, {"data", {{"id", "t1"}}}}, "M (id: t1)"},
        {{{"message", "M"}, {"data", Json::object()}}, "M"},
        {{{"data", {{"id", "t1"}}}}, "id: t1"},
        {{{"error", "E"}}, "E"},
        {Json::object(), "Failed to attach lines"},
        {Json::array(), "Failed to attach lines"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BankReconciliationDetailPage::_serverErrorText(c.answer, QStringLiteral("Failed to attach lines")), QString::fromUtf8(c.text))
            << c.answer.dump();
}

TEST_F(BankReconciliationDetailPageTest, AFailedLoadOffersRetryAndNothingThatWrites)
{
    gw.on("GET", kReconPath, FakeReply::json(404, {{"message", "gone"}}));
    gw.on("GET", kReconPath + "/lines", FakeReply::json(404, {{"message", "gone"}}));
    auto *page = show<BankReconciliationDetailPage>(QStringLiteral("rec-1"));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(child<QLabel>(page, "reconError")->text(), "Reconciliation not found.");
    EXPECT_EQ(actions(page), QStringList({"reconBack"}));
    runTask(page->_editBalances());
    runTask(page->_attachSelected());
    EXPECT_EQ(gw.count("PUT", kReconPath), 0);

    gw.on("GET", kReconPath, FakeReply::dropped());
    child<QPushButton>(page, "reconRetry")->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && page->errorText() && page->errorText()->contains("couldn't connect"); }));
    delete page;
}

TEST_F(BankReconciliationDetailPageTest, EditBalancesReadsAmountsAndNeverSendsZeroForWhatItCannotRead)
{
    BankReconciliationDetailPage *page = open(reconRecord(100));
    gw.on("PUT", kReconPath, FakeReply::json(200, {{"data", reconRecord(0)}}));
    const struct {
        const char *statement;
        const char *book;
        bool sent;
        Json statementSent;
        Json bookSent;
    } cases[] = {
        {"", "900", false, nullptr, nullptr},
        {"abc", "900", false, nullptr, nullptr},
        {"12,50", "900", false, nullptr, nullptr},
        {"1,000", "", false, nullptr, nullptr},
        {"1,000", "1,000.5", true, 1000, 1000.5},
    };
    for (const auto &c : cases) {
        gw.clearRequests();
        page->_editBalances();
        QDialog *dialog = openDialog(BankReconciliationDetailPage::kEditDialog);
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit *>("reconStatementBalanceInput")->setText(QString::fromUtf8(c.statement));
        dialog->findChild<QLineEdit *>("reconBookBalanceInput")->setText(QString::fromUtf8(c.book));
        dialog->findChild<QPushButton *>("reconEditBalancesSave")->click();
        if (!c.sent) {
            pumpEvents(30);
            EXPECT_TRUE(dialog->isVisible()) << c.statement << "/" << c.book;
            const bool told = !dialog->findChild<QLabel *>("reconStatementBalanceInputError")->isHidden()
                              || !dialog->findChild<QLabel *>("reconBookBalanceInputError")->isHidden();
            EXPECT_TRUE(told) << c.statement << "/" << c.book;
            dialog->reject();
            ASSERT_TRUE(waitUntil([&] { return !page->isBusy() && !visibleDialog(BankReconciliationDetailPage::kEditDialog); }));
            EXPECT_EQ(gw.count("PUT", kReconPath), 0);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return gw.count("PUT", kReconPath) == 1; }));
        const Json body = gw.requests("PUT", kReconPath).first().json();
        EXPECT_EQ(body["statement_balance"], c.statementSent);
        EXPECT_EQ(body["book_balance"], c.bookSent);
        EXPECT_EQ(body["reconciliation_date"], "2024-06-30T00:00:00Z");
        ASSERT_TRUE(waitUntil([&] { return snackText() == "Reconciliation updated."; }));
    }
    delete page;
}

TEST_F(BankReconciliationDetailPageTest, TheLiveDifferenceFollowsTheTypedBalances)
{
    BankReconciliationDetailPage *page = open(reconRecord(100));
    page->_editBalances();
    QDialog *dialog = openDialog(BankReconciliationDetailPage::kEditDialog);
    ASSERT_TRUE(dialog);
    auto *live = dialog->findChild<QLabel *>("reconLiveDifference");
    EXPECT_EQ(live->text(), "Difference: KES 100");
    dialog->findChild<QLineEdit *>("reconStatementBalanceInput")->setText("1,000");
    dialog->findChild<QLineEdit *>("reconBookBalanceInput")->setText("999.996");
    EXPECT_EQ(live->text(), "Difference: —");
    dialog->findChild<QLineEdit *>("reconBookBalanceInput")->setText("1000.00");
    EXPECT_EQ(live->text(), "Difference: KES 0");
    EXPECT_EQ(live->property("tone").value<QColor>(), QColor(0xFF2E7D32));
    dialog->reject();
    delete page;
}

TEST_F(BankReconciliationDetailPageTest, AnAdjustmentStartsFromTheGapAndNeverOffersTheBanksOwnAccount)
{
    gw.on("GET", "/api/v1/accounting/accounts",
          FakeReply::json(200, {{"data", Json::array({{{"id", "acc-bank"}, {"name", "Cash at Bank"}},
                                                      {{"id", "acc-fee"}, {"name", "Bank Charges"}},
                                                      {{"id", "acc-x"}, {"code", "7000"}}})}}));
    gw.on("GET", "/api/v1/accounting/bank-accounts/ba-1",
          FakeReply::json(200, {{"data", {{"id", "ba-1"}, {"account_name", "Equity"}, {"coa_account_id", "acc-bank"}}}}));
    gw.on("POST", kReconPath + "/adjustments", FakeReply::json(201, {{"data", {{"id", "adj"}}}}));
    BankReconciliationDetailPage *page = open(reconRecord(125.5));
    page->_addAdjustment();
    QDialog *dialog = openDialog(BankReconciliationDetailPage::kAdjustmentDialog);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->findChild<QPushButton *>("reconDirectionCredit")->isChecked());
    EXPECT_EQ(dialog->findChild<QLineEdit *>("reconAdjustmentAmount")->text(), "125.50");
    auto *impact = dialog->findChild<QLabel *>("reconAdjustmentImpact");
    EXPECT_EQ(impact->text(), "This adjustment closes the recon (difference → 0).");
    dialog->findChild<QPushButton *>("reconDirectionCharge")->click();
    EXPECT_EQ(impact->text(), "Difference will become KES 251.");
    auto *contra = dialog->findChild<QComboBox *>("reconAdjustmentContra");
    QStringList offered;
    for (int i = 0; i < contra->count(); ++i)
        offered << contra->itemData(i).toString();
    // By name: a missing name sorts first and shows the code.
    EXPECT_EQ(offered, QStringList({"acc-x", "acc-fee"}));
    EXPECT_EQ(contra->itemText(0), "7000");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("reconAdjustmentDate")->text(), "2024-06-30");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("reconAdjustmentReference")->text(), "RECON-rec-1");

    // Nothing goes without a contra account, and the user is told why.
    dialog->findChild<QPushButton *>("reconAdjustmentPost")->click();
    pumpEvents(30);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->findChild<QLabel *>("reconAdjustmentContraError")->isHidden());
    contra->setCurrentIndex(1);
    dialog->findChild<QPushButton *>("reconAdjustmentPost")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kReconPath + "/adjustments") == 1; }));
    const Json body = gw.requests("POST", kReconPath + "/adjustments").first().json();
    EXPECT_EQ(body["amount"], 125.5);
    EXPECT_EQ(body["direction"], "charge");
    EXPECT_EQ(body["contra_account_id"], "acc-fee");
    EXPECT_EQ(body["transaction_type"], "other");
    EXPECT_EQ(body["transaction_date"], "2024-06-30");
    EXPECT_FALSE(body.value("idempotency_key", std::string()).empty());
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Adjustment posted."; }));
    delete page;
}

TEST_F(BankReconciliationDetailPageTest, ALostAdjustmentAnswerIsSentAgainWithTheSameKey)
{
    gw.on("GET", "/api/v1/accounting/accounts", FakeReply::json(200, {{"data", Json::array({{{"id", "acc-fee"}, {"name", "Fees"}}})}}));
    gw.on("GET", "/api/v1/accounting/bank-accounts/ba-1", FakeReply::json(404, {{"message", "gone"}}));
    // The first answer is lost on the way (Qt may repeat a request on a closed connection once by
    // itself, so the loss lasts until the user presses Retry).
    bool retried = false;
    setGatewayHandler([&](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.method == "POST" && r.path == kReconPath + "/adjustments")
            return retried ? FakeReply::json(201, {{"data", {{"id", "adj"}}}}) : FakeReply::dropped();
        return std::nullopt;
    });
    BankReconciliationDetailPage *page = open(reconRecord(-40));
    page->_addAdjustment();
    QDialog *dialog = openDialog(BankReconciliationDetailPage::kAdjustmentDialog);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->findChild<QPushButton *>("reconDirectionCharge")->isChecked());
    EXPECT_EQ(dialog->findChild<QLineEdit *>("reconAdjustmentAmount")->text(), "40.00");
    dialog->findChild<QComboBox *>("reconAdjustmentContra")->setCurrentIndex(0);
    dialog->findChild<QPushButton *>("reconAdjustmentPost")->click();
    ASSERT_TRUE(waitUntil([&] { return snacks->current() && snacks->current()->actionButton(); }));
    retried = true;
    const int before = gw.count("POST", kReconPath + "/adjustments");
    snacks->current()->actionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kReconPath + "/adjustments") == before + 1; }));
    const QList<RecordedRequest> sent = gw.requests("POST", kReconPath + "/adjustments");
    EXPECT_EQ(sent.first().json(), sent.last().json());
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Adjustment posted."; }));
    delete page;
}

TEST_F(BankReconciliationDetailPageTest, TheJournalEntryIsPreFilledOnTheBanksLedgerSide)
{
    const Json bank{{"coa_account_id", "acc-bank"}, {"account_name", "Equity"}};
    const struct {
        Json difference;
        const char *amount;
        const char *side;
    } cases[] = {{-40, "40.00", "credit_account_id"}, {125.5, "125.50", "debit_account_id"}, {0, "0.00", "credit_account_id"}};
    for (const auto &c : cases) {
        const QString location = BankReconciliationDetailPage::_journalEntryLocation(reconRecord(c.difference), bank, QStringLiteral("abcdefghijk"));
        ASSERT_TRUE(location.startsWith("/accounting/journal-entries/add?"));
        const QUrlQuery query(location.mid(location.indexOf(u'?') + 1));
        EXPECT_EQ(query.queryItemValue("entry_date"), "2024-06-30");
        EXPECT_EQ(query.queryItemValue("amount"), QString::fromUtf8(c.amount));
        EXPECT_EQ(query.queryItemValue(QString::fromUtf8(c.side)), "acc-bank");
        EXPECT_EQ(query.queryItemValue("reference"), "RECON-abcdefgh");
        EXPECT_TRUE(query.queryItemValue("description", QUrl::FullyDecoded).contains("Equity as of 2024-06-30T00:00:00Z"));
    }
}

TEST_F(BankReconciliationDetailPageTest, StatusChangesPostAndReload)
{
    BankReconciliationDetailPage *page = open(reconRecord(0));
    gw.on("POST", kReconPath + "/complete", FakeReply::json(200, {{"data", reconRecord(0, "completed")}}));
    child<QPushButton>(page, "reconComplete")->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Reconciliation completed."; }));
    EXPECT_EQ(gw.requests("POST", kReconPath + "/complete").first().json(), Json::object());

    gw.on("POST", kReconPath + "/cancel", FakeReply::json(409, {{"message", "Nope"}}));
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy() && !page->isLoading(); }));
    page->_confirmAndCancel();
    ASSERT_TRUE(press("confirmDialog", "confirmOk"));
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Nope"; }));
    EXPECT_EQ(snackColor(), QColor(0xFFD32F2F));
    delete page;
}

} // namespace
} // namespace vando::accounting::recontest
