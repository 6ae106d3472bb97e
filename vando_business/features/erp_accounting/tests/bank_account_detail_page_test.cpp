#include "vando_business/features/erp_accounting/bank_account_detail_page.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_core/src/errors/connection_failure.h"

#include <QPushButton>

namespace vando::accounting::invtest {
namespace {

const char *const kAccountPath = "/api/v1/accounting/bank-accounts/ba%2F1";

class BankAccountDetailPageTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        gw.on("GET", "/api/v1/custom-field-values*", FakeReply::json(200, {{"data", Json::array()}}));
    }
    BankAccountDetailPage *open(const FakeReply &reply)
    {
        gw.on("GET", kAccountPath, reply);
        auto *page = show<BankAccountDetailPage>(QStringLiteral("ba/1"));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static Json account(Json extra = Json::object())
    {
        Json doc{{"id", "ba/1"},          {"account_name", "Main"}, {"bank_name", "Equity"},         {"account_number", "0170"},
                 {"account_type", "current"}, {"opening_balance", 1000}, {"current_balance", 2500.5}, {"is_active", true},
                 {"created_at", "2024-03-05T10:11:12Z"}, {"updated_at", "2024-03"}};
        doc.update(extra);
        return {{"data", doc}};
    }
    static QString tileText(QWidget *page, const char *tile)
    {
        QWidget *box = page->findChild<QWidget *>(QLatin1String(tile));
        QLabel *value = box ? box->findChild<QLabel *>("payablesTileValue") : nullptr;
        return value ? value->text() : QStringLiteral("<no tile>");
    }
};

TEST_F(BankAccountDetailPageTest, AmountsCarryTheirCurrencyAndKeepWhatIsNotANumber)
{
    const struct {
        Json value;
        const char *currency;
        const char *shown;
    } cases[] = {
        {2500, "USD", "USD 2,500"},         {-1500.5, "KES", "-KES 1,500.50"}, {0, "UGX", "UGX 0"},
        {1234.567, "UGX", "UGX 1,235"},    {"1,250.5", "KES", "KES 1,250.50"}, {"n/a", "KES", "n/a"},
        {nullptr, "KES", "—"},              {-0.001, "KES", "KES 0"},          {7, "", "7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(payablesMoneyText(&c.value, c.currency), QString::fromUtf8(c.shown)) << c.value.dump();
    EXPECT_EQ(payablesMoneyText(nullptr, "KES"), "—");
    const struct {
        Json value;
        const char *shown;
    } dates[] = {{"2024-03-05T10:11:12Z", "2024-03-05"}, {"2024-03-0", "2024-03-0"}, {"", "—"}, {nullptr, "—"}};
    for (const auto &d : dates)
        EXPECT_EQ(payablesDateText(&d.value), QString::fromUtf8(d.shown)) << d.value.dump();
}

TEST_F(BankAccountDetailPageTest, TheServersComplaintNamesItsFields)
{
    const struct {
        Json answer;
        std::optional<QString> text;
    } cases[] = {
        {{{"message", "Balance not zero"}, {"data", {{"current_balance", "10.00"}}}}, QString("Balance not zero (current_balance: 10.00)")},
        {{{"message", "M"}, {"data", {{"a", 1}, {"b", "x"}}}}, QString("M (a: 1, b: x)")},
        {{{"error", "Open reconciliation"}}, QString("Open reconciliation")},
        {{{"message", nullptr}, {"error", "E"}}, QString("E")},
        {{{"data", {{"k", "v"}}}}, QString("k: v")},
        {{{"message", "M"}, {"data", Json::object()}}, QString("M")},
        {Json::object(), std::nullopt},
        {Json::array({1}), std::nullopt},
        {"text", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(payablesServerError(c.answer), c.text) << c.answer.dump();
}

TEST_F(BankAccountDetailPageTest, AnActiveAccountShowsItsCardsAndOffersEditAndDeactivate)
{
    setCurrency("UGX");
    BankAccountDetailPage *page = open(FakeReply::json(200, account({{"notes", "Pays suppliers"}})));
    EXPECT_EQ(page->actionNames(), QStringList({"bankAccountBack", "bankAccountEdit", "bankAccountDeactivate"}));
    EXPECT_EQ(child<QLabel>(page, "bankAccountBannerWord")->text(), "ACTIVE");
    EXPECT_EQ(tileText(page, "tileAccountType"), "Current");
    // No currency of its own: the tenant's, never a fixed one.
    EXPECT_EQ(tileText(page, "tileCurrentBalance"), "UGX 2,501");
    EXPECT_EQ(tileText(page, "tileOpeningBalance"), "UGX 1,000");
    EXPECT_EQ(tileText(page, "tileCreated"), "2024-03-05");
    EXPECT_EQ(tileText(page, "tileUpdated"), "2024-03");
    EXPECT_EQ(tileText(page, "tileBranch"), "—");
    EXPECT_EQ(tileText(page, "tileStatus"), "Active");
    EXPECT_EQ(tileText(page, "tileNotes"), "Pays suppliers");
    child<QPushButton>(page, "bankAccountEdit")->click();
    EXPECT_TRUE(waitUntil([&] { return router->location() == "/accounting/bank-accounts/ba%2F1/edit"; }));
}

TEST_F(BankAccountDetailPageTest, AnAccountThatIsNotActiveOffersReactivateOnly)
{
    const Json states[] = {false, nullptr, "true"};
    for (const Json &state : states) {
        Json record = account({{"currency", "USD"}, {"account_type", "fixed_deposit"}, {"notes", ""}});
        if (state.is_null())
            record["data"].erase("is_active");
        else
            record["data"]["is_active"] = state;
        BankAccountDetailPage *page = open(FakeReply::json(200, record));
        EXPECT_EQ(page->actionNames(), QStringList({"bankAccountBack", "bankAccountReactivate"})) << state.dump();
        EXPECT_EQ(child<QLabel>(page, "bankAccountBannerWord")->text(), "DEACTIVATED");
        EXPECT_EQ(child<QLabel>(page, "bankAccountBannerDetail")->toolTip(), "Hidden from pickers. History is preserved.");
        EXPECT_EQ(tileText(page, "tileStatus"), "Inactive");
        EXPECT_EQ(tileText(page, "tileCurrentBalance"), "USD 2,500.50");
        EXPECT_EQ(tileText(page, "tileAccountType"), "Fixed Deposit");
        EXPECT_EQ(tileText(page, "tileNotes"), "<no tile>");
        delete page;
    }
}

TEST_F(BankAccountDetailPageTest, ServerTextIsShownAsPlainText)
{
    const std::string hostile = kHostileText.toStdString();
    BankAccountDetailPage *page =
        open(FakeReply::json(200, account({{"account_name", hostile}, {"branch", hostile}, {"notes", hostile}, {"account_type", hostile}})));
    EXPECT_TRUE(labelsRenderingMarkup(page).isEmpty());
    EXPECT_EQ(tileText(page, "tileAccountType"), kHostileText);
}

TEST_F(BankAccountDetailPageTest, AFailedLoadShowsWhyWithRetry)
{
    const struct {
        FakeReply reply;
        QString error;
    } cases[] = {
        {FakeReply::json(404, {{"message", "Record not found"}}), "Bank account not found."},
        {FakeReply::json(500, {{"error", "down"}}), "Bank account not found."},
        {FakeReply::dropped(), ConnectionFailure::sentence()},
    };
    for (const auto &c : cases) {
        BankAccountDetailPage *page = open(c.reply);
        EXPECT_EQ(page->errorText(), c.error);
        EXPECT_EQ(child<QLabel>(page, "bankAccountError")->text(), c.error);
        EXPECT_EQ(page->actionNames(), QStringList({"bankAccountBack"}));
        gw.on("GET", kAccountPath, FakeReply::json(200, account()));
        child<QPushButton>(page, "bankAccountRetry")->click();
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && page->record().has_value(); }));
        EXPECT_FALSE(page->errorText());
        delete page;
    }
}

TEST_F(BankAccountDetailPageTest, DeactivatingAsksFirstAndReportsTheOutcome)
{
    const struct {
        const char *name;
        bool confirm;
        FakeReply reply;
        const char *snack;
        bool reloads;
    } cases[] = {
        {"cancelled", false, FakeReply::json(200, Json::object()), nullptr, false},
        {"done", true, FakeReply::json(200, {{"message", "ok"}}), "Bank account deactivated.", true},
        {"refused with fields", true, FakeReply::json(409, {{"message", "Balance not zero"}, {"data", {{"current_balance", 10}}}}),
         "Balance not zero (current_balance: 10)", false},
        {"refused with a message", true, FakeReply::json(409, {{"message", "Reconciliation open"}}), "Reconciliation open", false},
        {"refused with a list", true, FakeReply::json(500, Json::array({"x"})), "Failed to deactivate", false},
        {"refused without a body", true, FakeReply::empty(500), "Failed to deactivate", false},
        {"refused in plain text", true, FakeReply::text(502, "Bad gateway"), "Bad gateway", false},
        {"no connection", true, FakeReply::dropped(), "We couldn't connect to the server. Check your connection and try again.", false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An account of its own per case, so that each case's answers stay its own.
        const QString id = QStringLiteral("ba-%1").arg(++n);
        const QString path = QStringLiteral("/api/v1/accounting/bank-accounts/") + id;
        gw.on("DELETE", path, c.reply);
        gw.on("GET", path, FakeReply::json(200, account()));
        auto *page = show<BankAccountDetailPage>(id);
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        child<QPushButton>(page, "bankAccountDeactivate")->click();
        ASSERT_TRUE(press("confirmDialog", c.confirm ? "confirmOk" : "confirmCancel"));
        if (!c.confirm) {
            pumpEvents(30);
            EXPECT_EQ(gw.count("DELETE", path), 0);
            delete page;
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return gw.count("DELETE", path) >= 1 && !page->isBusy(); }));
        EXPECT_TRUE(waitUntil([&] { return snackText() == QString::fromUtf8(c.snack); })) << snackText().toStdString();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        EXPECT_EQ(gw.count("GET", path), c.reloads ? 2 : 1);
        EXPECT_TRUE(child<QPushButton>(page, "bankAccountDeactivate")->isEnabled());
        delete page;
    }
}

TEST_F(BankAccountDetailPageTest, ReactivatingPostsAnEmptyObjectAndReloads)
{
    gw.on("POST", "/api/v1/accounting/bank-accounts/ba%2F1/reactivate", FakeReply::json(200, {{"message", "ok"}}).after(200));
    BankAccountDetailPage *page = open(FakeReply::json(200, account({{"is_active", false}})));
    gw.on("GET", kAccountPath, FakeReply::json(200, account()));
    child<QPushButton>(page, "bankAccountReactivate")->click();
    // While it runs the button waits: a second press sends nothing more.
    ASSERT_TRUE(waitUntil([&] { return page->isBusy(); }));
    EXPECT_FALSE(child<QPushButton>(page, "bankAccountReactivate")->isEnabled());
    runTask(page->_reactivate());
    ASSERT_TRUE(waitUntil([&] { return page->isActive() && !page->isBusy() && !page->isLoading(); }));
    const QList<RecordedRequest> sent = gw.requests("POST", "/api/v1/accounting/bank-accounts/ba%2F1/reactivate");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json(), Json::object());
    EXPECT_EQ(snackText(), "Bank account reactivated.");
    EXPECT_EQ(page->actionNames(), QStringList({"bankAccountBack", "bankAccountEdit", "bankAccountDeactivate"}));
}

TEST_F(BankAccountDetailPageTest, AnAnswerAfterThePageWentChangesNothing)
{
    gw.on("POST", "/api/v1/accounting/bank-accounts/ba%2F1/reactivate", FakeReply::json(200, {{"message", "ok"}}).after(150));
    BankAccountDetailPage *page = open(FakeReply::json(200, account({{"is_active", false}})));
    child<QPushButton>(page, "bankAccountReactivate")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", "/api/v1/accounting/bank-accounts/ba%2F1/reactivate") == 1; }));
    delete page;
    pumpEvents(300);
    EXPECT_EQ(snackText(), "");
    EXPECT_EQ(gw.count("GET", kAccountPath), 1);
}

} // namespace
} // namespace vando::accounting::invtest
