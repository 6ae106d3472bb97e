#include "vando_core/tests/core_fixture.h"

#include "vando_business/features/erp_approvals/approvals_page.h"
#include "vando_business/features/erp_approvals/mc_overview_page.h"
#include "vando_business/features/erp_approvals/mc_rules_page.h"
#include "vando_core/src/services/app_services.h"

#include <QDir>

namespace vando::approvals {
namespace {

using test::FakeReply;
using test::waitUntil;

// Renders the pages into PNGs for review when VANDO_SCREENSHOTS names a folder; skipped otherwise.
class ApprovalScreenshots : public test::CoreTest {
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("VANDO_SCREENSHOTS");
        if (folder.isEmpty())
            GTEST_SKIP() << "VANDO_SCREENSHOTS not set";
        QDir().mkpath(folder);
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        host.resize(1000, 680);
        host.show();
    }
    void save(QWidget *widget, const QString &name)
    {
        test::pumpEvents(200);
        EXPECT_TRUE(widget->grab().save(folder + "/" + name + ".png"));
    }
    QString folder;
    test::FakeGateway gw;
    QWidget host;
};

TEST_F(ApprovalScreenshots, ApprovalsAndRules)
{
    const auto change = [](const char *id, const char *module, const char *resource, const char *action, const char *status, const char *maker) {
        return Json{{"id", id}, {"module", module}, {"resource", resource}, {"action", action}, {"status", status}, {"maker_name", maker},
                    {"created_at", "2026-12-16T09:30:00Z"}};
    };
    gw.setHandler([&](const test::RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.path == "/api/v1/compliance/approvals")
            return FakeReply::json(200, {{"data",
                                          {change("1", "accounting", "payments", "CREATE", "PENDING", "Amina Hassan"),
                                           change("2", "party", "organizations", "CREATE", "PENDING", "Otieno Ouma"),
                                           change("3", "scm", "purchase_orders", "UPDATE", "PENDING", "Grace Wanjiru")}}});
        if (r.path == "/api/v1/compliance/mc-rules")
            return FakeReply::json(200, {{"data", {{{"module", "accounting"}, {"resource", "payments"}, {"action", "CREATE"}, {"enabled", true},
                                                    {"checker_role", "finance_manager"}, {"expiry_hours", 24}, {"threshold", 50000}, {"threshold_field", "amount"}}}}});
        if (r.path == "/api/v1/compliance/mc-rules/catalog")
            return FakeReply::json(200, {{"data", {{"default_enabled", false}, {"default_checker_role", "checker"}, {"default_expiry_hours", 48},
                                                   {"modules", {{{"code", "accounting"}, {"resources", {{{"code", "payments"}, {"actions", {"CREATE", "DELETE"}}}}}},
                                                                {{"code", "party"}, {"resources", {{{"code", "organizations"}, {"actions", {"CREATE"}}}}}}}}}}});
        return std::nullopt;
    });
    auto *page = new ApprovalsPage(0, &host);
    page->resize(1000, 680);
    page->show();
    ASSERT_TRUE(waitUntil([page] { return !page->isQueueLoading() && !page->isSubmissionsLoading(); }));
    save(page, "approvals_page");

    auto *rules = new MCRulesPage(&host);
    rules->resize(1000, 680);
    rules->show();
    ASSERT_TRUE(waitUntil([rules] { return !rules->isLoading(); }));
    save(rules, "mc_rules_page");
}

TEST_F(ApprovalScreenshots, MakerCheckerOverview)
{
    auto *page = new MCOverviewPage(&host);
    host.resize(1100, 1700);
    page->resize(1100, 1700);
    page->show();
    page->sections().value(2)->toggle();
    save(page, "mc_overview_page");

    auto narrow = std::make_unique<MCOverviewPage>();
    narrow->resize(640, 1500);
    narrow->show();
    save(narrow.get(), "mc_overview_page_narrow");
}

} // namespace
} // namespace vando::approvals
