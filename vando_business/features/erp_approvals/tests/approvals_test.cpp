#include "vando_core/tests/core_fixture.h"

#include "vando_business/features/erp_approvals/approvals_page.h"
#include "vando_business/features/erp_approvals/mc_rules_page.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace vando::approvals {
namespace {

using test::FakeReply;
using test::pumpEvents;
using test::runTask;
using test::waitUntil;

const QString kApprovals = QStringLiteral("/api/v1/compliance/approvals");

class ApprovalsTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        host.resize(1100, 800);
        snacks = VandoSnackHost::install(&host);
        host.show();
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        pumpEvents(20);
        AppServices::clear();
        CoreTest::TearDown();
    }
    QString snackText() const { return snacks && snacks->current() ? snacks->current()->message() : QString(); }
    template <typename T>
    T *visible(QWidget *root, const QString &name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return root->findChild<T *>(name);
    }

    test::FakeGateway gw;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

Json item(const char *id, const char *status)
{
    return Json{{"id", id}, {"module", "accounting"}, {"resource", "journal_entries"}, {"action", "CREATE"}, {"status", status},
                {"maker_email", "m@x.io"}, {"payload", "{\"amount\":5}"}};
}

TEST_F(ApprovalsTest, QueriesFollowTheFilterAndTheBadgeCountsPendingItems)
{
    gw.setHandler([](const test::RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.query.queryItemValue("my_submissions") == "true")
            return FakeReply::json(400, {{"message", "Submissions are unavailable"}});
        return FakeReply::json(200, {{"data", Json::array({item("a", "PENDING"), 7, item("b", "PENDING"), item("c", "APPROVED")})}});
    });
    auto *page = new ApprovalsPage(0, &host);
    page->resize(1100, 800);
    page->show();
    ASSERT_TRUE(waitUntil([&] {
        auto *shown = visible<QLabel>(page, "pendingBadge");
        return !page->isQueueLoading() && !page->isSubmissionsLoading() && shown && shown->text() == "2";
    }));
    EXPECT_EQ(page->queue().size(), 3);
    EXPECT_EQ(page->pendingCount(), 2);
    auto *badge = visible<QLabel>(page, "pendingBadge");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), "2");
    EXPECT_EQ(page->submissionsError(), std::optional<QString>("Submissions are unavailable"));
    EXPECT_EQ(page->queueError(), std::nullopt);

    const struct {
        const char *filter;
        const char *myQueue;
        const char *status; // nullptr: no status key
    } cases[] = {{"PENDING", "true", "PENDING"}, {"APPROVED", "false", "APPROVED"}, {"ALL", "false", nullptr}};
    for (const auto &c : cases) {
        gw.clearRequests();
        page->setStatusFilter(c.filter);
        ASSERT_TRUE(waitUntil([&] { return !page->isQueueLoading() && gw.count("GET", kApprovals) >= 1; })) << c.filter;
        const auto sent = gw.requests("GET", kApprovals);
        ASSERT_EQ(sent.size(), 1) << c.filter;
        EXPECT_EQ(sent[0].query.queryItemValue("my_queue"), c.myQueue);
        EXPECT_EQ(sent[0].query.hasQueryItem("status"), c.status != nullptr);
        if (c.status) {
            EXPECT_EQ(sent[0].query.queryItemValue("status"), c.status);
        }
        EXPECT_EQ(sent[0].query.queryItemValue("page_size"), "50");
    }
}

TEST_F(ApprovalsTest, InitialTabIsClamped)
{
    gw.setFallback(FakeReply::json(200, {{"data", Json::array()}}));
    for (const auto &[index, expected] : {std::pair{5, 1}, std::pair{-1, 0}, std::pair{1, 1}}) {
        ApprovalsPage page(index, &host);
        EXPECT_EQ(page.currentTab(), expected) << index;
        waitUntil([&] { return !page.isQueueLoading() && !page.isSubmissionsLoading(); });
    }
}

TEST_F(ApprovalsTest, SheetOffersActionsOnlyForPendingItemsByRole)
{
    const struct {
        const char *status;
        bool checker;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"APPROVED", true, {}, {"sheetApprove", "sheetReject", "sheetCancel", "sheetEdit"}},
        {"PENDING", true, {"sheetApprove", "sheetReject", "sheetCancel"}, {"sheetEdit"}},
        {"PENDING", false, {"sheetEdit", "sheetCancel"}, {"sheetApprove", "sheetReject"}},
        {"pending", true, {}, {"sheetApprove", "sheetCancel"}},
    };
    for (const auto &c : cases) {
        ApprovalDetailSheet sheet(item("x", c.status), {}, !c.checker, c.checker, &host);
        for (const QString &name : c.present)
            EXPECT_TRUE(sheet.findChild<QPushButton *>(name)) << c.status << name.toStdString();
        for (const QString &name : c.absent)
            EXPECT_FALSE(sheet.findChild<QPushButton *>(name)) << c.status << name.toStdString();
    }
    EXPECT_EQ(ApprovalsPage::sheetStatusColor("pending"), "#5A607F");
    EXPECT_EQ(ApprovalsPage::sheetStatusColor("EXPIRED"), "#5A607F");
    EXPECT_EQ(ApprovalsPage::cardStatusColor("EXPIRED"), "#E57373");
}

TEST_F(ApprovalsTest, PayloadTextIsIndentedOrShownAsIs)
{
    const struct {
        Json payload;
        const char *shown;
    } cases[] = {
        {"{\"a\":1}", "{\n  \"a\": 1\n}"},
        {"not json", "not json"},
        {"{}", "(no payload)"},
        {nullptr, "(no payload)"},
        {Json{{"b", true}}, "{\n  \"b\": true\n}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApprovalDetailSheet::prettyJson(Json{{"payload", c.payload}}), c.shown) << c.payload.dump();
}

TEST_F(ApprovalsTest, DecisionsAndResubmitsSendTheirBodiesUnderTheEncodedId)
{
    int changes = 0;
    ApprovalDetailSheet sheet(item("ap/1", "PENDING"), [&] { ++changes; }, true, true, &host);
    const QString base = kApprovals + "/ap%2F1";
    gw.on("POST", base + "/approve", FakeReply::json(200, {{"message", "ok"}}));
    runTask(sheet.decide(true, "  fine  "));
    EXPECT_EQ(gw.requests("POST", base + "/approve").first().json(), (Json{{"notes", "fine"}}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(snackText(), "Change approved and executed");

    gw.on("POST", base + "/reject", FakeReply::json(409, {{"message", "No longer pending"}}));
    runTask(sheet.decide(false, ""));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(snackText(), "No longer pending");
    EXPECT_FALSE(sheet.isBusy());

    runTask(sheet.resubmit("   ", "n"));
    EXPECT_EQ(snackText(), "Payload is required");
    runTask(sheet.resubmit("(no payload)", "n"));
    EXPECT_EQ(snackText(), "Payload must be valid JSON");
    EXPECT_EQ(gw.count("PATCH", base), 0);
    gw.on("PATCH", base, FakeReply::json(200, {{"message", "ok"}}));
    runTask(sheet.resubmit(" [1, 2] ", " again "));
    EXPECT_EQ(gw.requests("PATCH", base).first().json(), (Json{{"payload", {1, 2}}, {"maker_notes", "again"}}));
    EXPECT_EQ(changes, 2);
}

// ------------------------------------------------------------------------------------------
// Rules

Json catalogue(Json modules)
{
    return Json{{"data", {{"default_enabled", false}, {"default_checker_role", "checker"}, {"default_expiry_hours", 36.9}, {"modules", modules}}}};
}

TEST(McRules, DisplayRowsMergeRulesWithTheCatalogue)
{
    const QList<Json> ops = flattenCatalogRules(Json::array(
        {{{"code", "accounting"}, {"resources", {{{"code", "payments"}}, {{"code", "journals"}, {"actions", {"create", 5}}}, {{"code", "empty"}, {"actions", Json::array()}}}}},
         {{"code", ""}, {"resources", {{{"code", "x"}}}}}}));
    ASSERT_EQ(ops.size(), 4);
    const McDefaults defaults{false, "checker", 48};
    const QList<Json> rules{{{"module", "Accounting"}, {"resource", "payments"}, {"action", "create"}, {"enabled", true}, {"checker_role", "finance"}},
                            {{"module", "hrm"}, {"resource", "payroll"}, {"action", "update"}, {"expiry_hours", 48.0}},
                            {{"module", ""}, {"resource", "x"}, {"action", "CREATE"}}};
    const QList<Json> rows = rebuildDisplayRules(rules, ops, defaults);
    QStringList keys;
    for (const Json &row : rows)
        keys << json::text(row, "module") + "/" + json::text(row, "resource") + "/" + json::text(row, "action") + (json::boolean(row, "inherited").value_or(false) ? "*" : "");
    EXPECT_EQ(keys, QStringList({"Accounting/payments/CREATE", "accounting/journals/CREATE*", "accounting/payments/DELETE*",
                                 "accounting/payments/UPDATE*", "hrm/payroll/UPDATE"}));
    EXPECT_FALSE(matchesDefaults(rows[0], defaults));
    EXPECT_TRUE(matchesDefaults(rows[1], defaults));
    EXPECT_TRUE(matchesDefaults(rows[4], defaults)); // 48.0 equals the default 48
    EXPECT_THROW(flattenCatalogRules(Json::array({{{"code", "a"}, {"resources", "nope"}}})), std::runtime_error);
}

TEST_F(ApprovalsTest, RulesPageLoadsDefaultsAndFailsOnAMalformedCatalogue)
{
    gw.on("GET", "/api/v1/compliance/mc-rules", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", "/api/v1/compliance/mc-rules/catalog", FakeReply::json(200, catalogue(Json::array({{{"code", "scm"}, {"resources", {{{"code", "orders"}}}}}}))));
    MCRulesPage page(&host);
    ASSERT_TRUE(waitUntil([&] { return !page.isLoading() && page.rows().size() == 3 && visible<QLabel>(&page, "defaultsBadge"); }));
    EXPECT_EQ(page.defaults().expiryHours, 36);
    EXPECT_EQ(page.rows().size(), 3);
    EXPECT_TRUE(visible<QLabel>(&page, "defaultsBadge"));

    gw.reset();
    gw.on("GET", "/api/v1/compliance/mc-rules", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", "/api/v1/compliance/mc-rules/catalog", FakeReply::json(200, catalogue("not a list")));
    runTask(page.load());
    EXPECT_EQ(page.errorText(), std::optional<QString>("The rules catalogue is malformed: \"modules\" is not a list"));
    EXPECT_EQ(page.rows().size(), 3);

    gw.reset();
    gw.on("GET", "/api/v1/compliance/mc-rules", FakeReply::json(403, {{"message", "Forbidden"}}));
    gw.on("GET", "/api/v1/compliance/mc-rules/catalog", FakeReply::json(500, {}));
    runTask(page.load());
    EXPECT_EQ(page.errorText(), std::optional<QString>("Forbidden"));
    EXPECT_TRUE(visible<QPushButton>(&page, "rulesRetry"));
}

TEST_F(ApprovalsTest, RuleDialogRefusesBadExpiryAndThresholdAndSavesOnce)
{
    gw.on("GET", "/api/v1/compliance/mc-rules/catalog",
          FakeReply::json(200, {{"data", {{"modules", {{{"code", "accounting"}, {"label", "Accounting"},
                                                        {"resources", {{{"code", "payments"}, {"label", "Payments"}, {"actions", {"CREATE"}}, {"numeric_fields", {"amount"}}}}}}}},
                                          {"suggested_roles", {"checker", "manager"}}}}}));
    gw.on("GET", "/api/v1/auth/roles/", FakeReply::json(200, {{"roles", {{{"name", "manager"}}, {{"name", ""}}, {{"name", "auditor"}}}}}));
    const Json row{{"module", "accounting"}, {"resource", "payments"}, {"action", "create"}, {"checker_role", "checker"}, {"expiry_hours", 48}, {"enabled", false}};
    MCRuleDialog dialog(row, [] {}, &host);
    ASSERT_TRUE(waitUntil([&] { return !dialog.isCatalogLoading(); }));
    EXPECT_EQ(dialog.roleOptions(), QStringList({"manager", "auditor", "checker"}));
    EXPECT_EQ(dialog.action(), std::optional<QString>("CREATE"));

    const struct {
        const char *expiry;
        const char *threshold;
        const char *message; // nullptr: sent
    } cases[] = {
        {"abc", "", "Expiry must be a whole number of hours, at least 1"},
        {"12.5", "", "Expiry must be a whole number of hours, at least 1"},
        {"0", "", "Expiry must be a whole number of hours, at least 1"},
        {"24", "12,5", "Threshold amount must be a valid number"},
    };
    for (const auto &c : cases) {
        visible<QLineEdit>(&dialog, "ruleExpiry")->setText(c.expiry);
        visible<QLineEdit>(&dialog, "ruleThreshold")->setText(c.threshold);
        runTask(dialog.save());
        const QLabel *help = visible<QLabel>(&dialog, "ruleExpiryHelp");
        EXPECT_TRUE(help->text() == c.message || snackText() == c.message) << c.expiry << " " << c.threshold;
        EXPECT_EQ(gw.count("POST", "/api/v1/compliance/mc-rules"), 0);
    }

    gw.on("POST", "/api/v1/compliance/mc-rules", FakeReply::json(202, {{"message", "held"}}).after(150));
    visible<QLineEdit>(&dialog, "ruleExpiry")->setText(" 24 ");
    visible<QLineEdit>(&dialog, "ruleThreshold")->setText("1e3");
    dialog.save();
    dialog.save();
    ASSERT_TRUE(waitUntil([&] {
        return !dialog.isSaving() && gw.count("POST", "/api/v1/compliance/mc-rules") == 1 && snackText() == "Rule saved";
    }));
    pumpEvents(200); // the second press must have sent nothing
    EXPECT_EQ(gw.count("POST", "/api/v1/compliance/mc-rules"), 1);
    EXPECT_EQ(gw.requests("POST", "/api/v1/compliance/mc-rules").first().json(),
              (Json{{"module", "accounting"}, {"resource", "payments"}, {"action", "CREATE"}, {"checker_role", "checker"}, {"expiry_hours", 24},
                    {"enabled", false}, {"allow_self_approval", false}, {"threshold", 1000.0}}));
    EXPECT_EQ(snackText(), "Rule saved");
}

} // namespace
} // namespace vando::approvals
