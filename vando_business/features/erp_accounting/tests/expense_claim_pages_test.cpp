#include "vando_business/features/erp_accounting/tests/ledger_test_fixture.h"

#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/route_resolver.h"
#include "vando_business/features/erp_accounting/expense_claim_pages.h"
#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/in_app_notification_navigation.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"


#include <QComboBox>
#include <QPushButton>

namespace vando::accounting::ledgertest {
namespace {

using vando::test::FakeReply;
using vando::test::pumpEvents;
using vando::test::waitUntil;

constexpr const char *kClaimPath = "/api/v1/accounting/expense-claims/c%2F7";

Json claimRecord(const char *status)
{
    return Json{{"id", "c/7"}, {"employee_name", "Grace Njeri"}, {"claim_date", "2026-11-30"}, {"total_amount", 4200},
                {"status", status}, {"description", "Client visit, Nakuru"}};
}

class ExpenseClaimDetailTest : public LedgerPageTest {
protected:
    ExpenseClaimDetailPage *open()
    {
        page = show(new ExpenseClaimDetailPage(QStringLiteral("c/7"), window.get()));
        return page;
    }
    void waitStatus(const QString &status)
    {
        ASSERT_TRUE(waitUntil([&] { return page->status() == status; })) << page->status().toStdString();
        pumpEvents(5);
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(QLatin1String(name)); }

    ExpenseClaimDetailPage *page = nullptr;
};

TEST(ExpenseClaimPayChoices, AssetAccountsOnlyAndTheCashAccountFirst)
{
    const struct {
        const char *name;
        Json accounts;
        QStringList labels;
        int preselected;
    } cases[] = {
        {"two asset accounts start on 1100",
         Json::array({{{"id", 1}, {"code", "1000"}, {"name", "Bank"}, {"type", "asset"}},
                      {{"id", 2}, {"code", "1100"}, {"name", "Cash"}, {"type", "Asset"}}}),
         {"1000 · Bank", "1100 · Cash"},
         1},
        {"a liability coded 1100 is not offered",
         Json::array({{{"id", "l1"}, {"code", "1100"}, {"name", "Payables"}, {"type", "liability"}},
                      {{"id", "a1"}, {"code", "1200"}, {"name", "Petty cash"}, {"type", "asset"}}}),
         {"1200 · Petty cash"},
         -1},
        {"a missing code leaves the name after the dot", Json::array({{{"id", "a9"}, {"name", "Till"}, {"type", "asset"}}}), {" · Till"}, -1},
        {"1100 must be the whole code", Json::array({{{"id", "a3"}, {"code", "11001"}, {"name", "Float"}, {"type", "asset"}}}), {"11001 · Float"}, -1},
        {"rows that are not accounts are skipped", Json::array({"asset", 4, {{"id", "x"}, {"code", "1100"}, {"name", "No type"}}}), {}, -1},
    };
    for (const auto &c : cases) {
        QList<Json> rows;
        for (const Json &row : c.accounts)
            rows << row;
        const QList<ExpenseClaimPayChoice> choices = expenseClaimPayChoices(rows);
        QStringList labels;
        for (const ExpenseClaimPayChoice &choice : choices)
            labels << choice.label;
        EXPECT_EQ(labels, c.labels) << c.name;
        EXPECT_EQ(expenseClaimPreselected(choices), c.preselected) << c.name;
    }
}

TEST(ExpenseClaimNotifications, APendingClaimOpensItsDetailPage)
{
    notifications::InAppNotification pending;
    pending.type = QStringLiteral("expense_claim_pending");
    pending.entityId = QStringLiteral("c/7");
    const std::optional<QString> route = notifications::inAppNotificationRoute(pending);
    ASSERT_TRUE(route.has_value());
    SignInSnapshot admin;
    admin.isServerConfigured = true;
    admin.isLoggedIn = true;
    admin.activeRole = QStringLiteral("admin");
    const Resolution r = RouteResolver(appRouteTable()).resolve(*route, admin);
    ASSERT_TRUE(r.isPage()) << route->toStdString();
    EXPECT_EQ(r.pageKey, "accounting/ExpenseClaimDetailPage");
    EXPECT_EQ(r.args.textOr(QStringLiteral("id")), "c/7");
}

TEST_F(ExpenseClaimDetailTest, TheStatusDecidesWhichActionsAreOffered)
{
    const struct {
        const char *status;
        QStringList actions;
    } cases[] = {
        {"submitted", {"expenseClaimReject", "expenseClaimApprove"}},
        {"draft", {"expenseClaimReject", "expenseClaimApprove"}},
        {"approved", {"expenseClaimMarkPaid"}},
        {"paid", {}},
        {"rejected", {}},
        {"Draft", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        gw.reset();
        gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("GET", kClaimPath, FakeReply::json(200, {{"data", claimRecord(c.status)}}));
        open();
        // The status has a request of its own beside the form's: its answer may come last.
        ASSERT_TRUE(waitUntil([&] {
            return gw.count("GET", kClaimPath) >= 2 && !page->form()->isLoadingRecord() && page->status() == c.status &&
                   page->actionNames() == c.actions;
        })) << page->status().toStdString();
        // An empty status cannot be told from one not yet read: give its answer time to come.
        pumpEvents(20);
        EXPECT_EQ(page->status(), c.status);
        EXPECT_EQ(page->actionNames(), c.actions);
        // No edit form exists for claims, so the read-only form offers no Edit.
        auto *edit = page->form()->findChild<QPushButton *>(QStringLiteral("erpFormSubmit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isHidden());
        delete page;
    }
}

TEST_F(ExpenseClaimDetailTest, ApproveRunsOnceReloadsAndThenOffersMarkPaid)
{
    gw.on("GET", kClaimPath, FakeReply::json(200, {{"data", claimRecord("submitted")}}));
    open();
    waitStatus("submitted");
    gw.reset();
    gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("POST", QString(kClaimPath) + "/approve", FakeReply::json(200, {{"message", "ok"}}).after(300));
    gw.on("GET", kClaimPath, FakeReply::json(200, {{"data", claimRecord("approved")}}));
    button("expenseClaimApprove")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", QString(kClaimPath) + "/approve") == 1; }));
    EXPECT_TRUE(page->isBusy());
    EXPECT_FALSE(button("expenseClaimApprove")->isEnabled());
    EXPECT_FALSE(button("expenseClaimReject")->isEnabled());
    page->approve(); // a second press while the first runs
    // The snack comes with the answer, before the reload; it is read then, as it times out.
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Expense claim approved and posted to the ledger."; })) << snackText().toStdString();
    EXPECT_EQ(snackColour(), QColor(0x38, 0x8E, 0x3C));
    waitStatus("approved");
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    EXPECT_EQ(gw.count("POST", QString(kClaimPath) + "/approve"), 1);
    EXPECT_EQ(gw.requests("POST", QString(kClaimPath) + "/approve").first().json(), Json::object());
    EXPECT_EQ(page->reloadCounter(), 1);
    EXPECT_EQ(page->form()->objectName(), "claim-c/7-1");
    EXPECT_EQ(page->actionNames(), QStringList{"expenseClaimMarkPaid"});
    EXPECT_TRUE(button("expenseClaimMarkPaid")->isEnabled());
}

TEST_F(ExpenseClaimDetailTest, ARefusedActionShowsTheServersMessageAndKeepsTheForm)
{
    const struct {
        FakeReply reply;
        const char *shown;
    } cases[] = {
        {FakeReply::json(409, {{"message", "Claim exceeds the policy limit"}}), "Claim exceeds the policy limit"},
        {FakeReply::json(500, Json::object()), "Unknown error"},
        {FakeReply::dropped(), "We couldn't connect to the server. Check your connection and try again."},
    };
    gw.on("GET", kClaimPath, FakeReply::json(200, {{"data", claimRecord("draft")}}));
    open();
    waitStatus("draft");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        gw.on("POST", QString(kClaimPath) + "/approve", c.reply);
        const int reads = gw.count("GET", kClaimPath);
        ErpFormPage *form = page->form();
        button("expenseClaimApprove")->click();
        ASSERT_TRUE(waitUntil([&] { return !page->isBusy() && snackText() == c.shown; })) << snackText().toStdString();
        EXPECT_EQ(snackColour(), QColor(0xD3, 0x2F, 0x2F));
        EXPECT_EQ(page->form(), form);
        EXPECT_EQ(gw.count("GET", kClaimPath), reads);
        EXPECT_TRUE(button("expenseClaimApprove")->isEnabled());
    }
}

TEST_F(ExpenseClaimDetailTest, RejectAsksFirstAndSendsAnEmptyBody)
{
    gw.on("GET", kClaimPath, FakeReply::json(200, {{"data", claimRecord("submitted")}}));
    gw.on("POST", QString(kClaimPath) + "/reject", FakeReply::json(200, Json::object()));
    open();
    waitStatus("submitted");
    button("expenseClaimReject")->click();
    QDialog *dialog = dialogNamed(ExpenseClaimDetailPage::kRejectDialogName);
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton *>(QStringLiteral("expenseClaimRejectCancel"))->click();
    pumpEvents(20);
    EXPECT_EQ(gw.count("POST", QString(kClaimPath) + "/reject"), 0);

    button("expenseClaimReject")->click();
    dialog = dialogNamed(ExpenseClaimDetailPage::kRejectDialogName);
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton *>(QStringLiteral("expenseClaimRejectConfirm"))->click();
    // The snack comes with the answer, before the reload; it is read then, as it times out.
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", QString(kClaimPath) + "/reject") == 1 && snackText() == "Rejected"; }))
        << snackText().toStdString();
    EXPECT_EQ(gw.requests("POST", QString(kClaimPath) + "/reject").first().json(), Json::object());
    EXPECT_TRUE(waitUntil([&] { return !page->isBusy(); }));
}

TEST_F(ExpenseClaimDetailTest, MarkPaidStartsOnTheCashAccountAndSendsOnlyTheChosenId)
{
    gw.on("GET", kClaimPath, FakeReply::json(200, {{"data", claimRecord("approved")}}));
    gw.on("GET", "/api/v1/accounting/accounts/",
          FakeReply::json(200, {{"data",
                                 {{{"id", 10}, {"code", "1000"}, {"name", "Bank"}, {"type", "asset"}},
                                  {{"id", 11}, {"code", "1100"}, {"name", "Cash on hand"}, {"type", "asset"}},
                                  {{"id", 20}, {"code", "2000"}, {"name", "Payables"}, {"type", "liability"}}}}}));
    gw.on("POST", QString(kClaimPath) + "/paid", FakeReply::json(200, Json::object()));
    open();
    waitStatus("approved");
    button("expenseClaimMarkPaid")->click();
    QDialog *dialog = dialogNamed(ExpenseClaimDetailPage::kMarkPaidDialogName);
    ASSERT_NE(dialog, nullptr);
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("expenseClaimPayFrom"));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "1100 · Cash on hand");
    combo->setCurrentIndex(0);
    dialog->findChild<QPushButton *>(QStringLiteral("expenseClaimMarkPaidConfirm"))->click();
    // The snack comes with the answer, before the reload; it is read then, as it times out.
    ASSERT_TRUE(waitUntil([&] {
        return gw.count("POST", QString(kClaimPath) + "/paid") == 1 && snackText() == "Reimbursement recorded and posted to the ledger.";
    })) << snackText().toStdString();
    EXPECT_EQ(gw.requests("POST", QString(kClaimPath) + "/paid").first().json(), (Json{{"payment_account_id", "10"}}));
    EXPECT_TRUE(waitUntil([&] { return !page->isBusy(); }));
}

TEST_F(ExpenseClaimDetailTest, MarkPaidWithoutAssetAccountsCanOnlyBeCancelled)
{
    gw.on("GET", kClaimPath, FakeReply::json(200, {{"data", claimRecord("approved")}}));
    gw.on("GET", "/api/v1/accounting/accounts/", FakeReply::json(500, {{"message", "down"}}));
    open();
    waitStatus("approved");
    button("expenseClaimMarkPaid")->click();
    QDialog *dialog = dialogNamed(ExpenseClaimDetailPage::kMarkPaidDialogName);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QComboBox *>(QStringLiteral("expenseClaimPayFrom"))->count(), 0);
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("expenseClaimMarkPaidConfirm"))->isEnabled());
    dialog->findChild<QPushButton *>(QStringLiteral("expenseClaimMarkPaidCancel"))->click();
    pumpEvents(20);
    EXPECT_EQ(gw.count("POST", QString(kClaimPath) + "/paid"), 0);
    EXPECT_TRUE(button("expenseClaimMarkPaid")->isEnabled());
}

TEST_F(ExpenseClaimDetailTest, TheListOffersDeleteOnlyAndTheAddFormSendsNoStatus)
{
    const ErpListConfig list = expenseClaimsListConfig();
    EXPECT_FALSE(list.recordRoute.has_value());
    EXPECT_TRUE(list.showDelete);
    EXPECT_FALSE(list.canDelete);

    gw.on("POST", "/api/v1/accounting/expense-claims", FakeReply::json(201, {{"data", {{"id", "c9"}}}}));
    auto *form = show(new ErpFormPage(expenseClaimAddConfig(), window.get()));
    ASSERT_TRUE(waitUntil([&] { return !form->isLoadingOptions("cost_center_id"); }));
    form->editText("employee_name", "  Grace Njeri ");
    form->pickDate("claim_date", QDate(2026, 12, 1));
    form->editText("total_amount", "1,250.50");
    vando::test::runTask(form->submitAndWait());
    ASSERT_EQ(gw.count("POST", "/api/v1/accounting/expense-claims"), 1);
    const Json sent = gw.requests("POST", "/api/v1/accounting/expense-claims").first().json();
    EXPECT_EQ(sent.value("employee_name", ""), "Grace Njeri");
    EXPECT_EQ(sent.value("claim_date", ""), "2026-12-01");
    EXPECT_DOUBLE_EQ(sent.value("total_amount", 0.0), 1250.5);
    EXPECT_FALSE(sent.contains("status"));
}

} // namespace
} // namespace vando::accounting::ledgertest
