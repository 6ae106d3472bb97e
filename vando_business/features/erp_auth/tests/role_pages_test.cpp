#include "vando_core/tests/core_fixture.h"

#include "vando_business/features/erp_auth/role_pages.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QLabel>
#include <QPushButton>

namespace vando::authpages {
namespace {

using test::FakeReply;
using test::runTask;
using test::waitUntil;

class RolePagesTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        host.resize(1000, 800);
        snacks = VandoSnackHost::install(&host);
        host.show();
        gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
    }
    void TearDown() override
    {
        test::pumpEvents(20);
        AppServices::clear();
        CoreTest::TearDown();
    }
    QString snackText() const { return snacks && snacks->current() ? snacks->current()->message() : QString(); }
    test::FakeGateway gw;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

Json permissions(int n, int from = 0)
{
    Json rows = Json::array();
    for (int i = 0; i < n; ++i)
        rows.push_back({{"id", QString::number(from + i)}, {"name", QString("perm.%1").arg(from + i)}, {"description", "d"}});
    return rows;
}

TEST(RolePaging, PagesHoldWithinRangeAndSearchReadsNameAndDescription)
{
    const struct {
        int page, count, shown;
    } cases[] = {{0, 0, 0}, {3, 60, 0}, {1, 61, 1}, {5, 61, 1}, {-1, 10, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(clampPage(c.page, c.count), c.shown) << c.page << " " << c.count;
    const Json p{{"name", "Payroll.Approve"}, {"description", "Approve payroll RUNS"}};
    EXPECT_TRUE(permissionMatches(p, "payroll.app"));
    EXPECT_TRUE(permissionMatches(p, "runs"));
    EXPECT_TRUE(permissionMatches(p, ""));
    EXPECT_FALSE(permissionMatches(p, "ledger"));
}

TEST_F(RolePagesTest, RoleDetailPagesGrantedPermissionsAndGrantsOthers)
{
    gw.on("GET", "/api/v1/auth/roles/r%2F1", FakeReply::json(200, {{"data", {{"role", {{"id", "r/1"}, {"name", "hr_manager"}}}}}}));
    gw.on("GET", "/api/v1/auth/role-permissions/role/r%2F1/permissions", FakeReply::json(200, {{"data", permissions(61)}}));
    Json all = permissions(64);
    all.push_back({{"id", ""}, {"name", "no.id"}});
    gw.on("GET", "/api/v1/auth/permissions", FakeReply::json(200, {{"data", all}}));
    RoleDetailPage page(QString("r/1"), &host);
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *pager = page.findChild<QLabel *>("assigned-permissionsPagerText");
        return !page.isLoading() && !page.isPermissionsLoading() && pager && pager->text() == "Showing 1–60 of 61";
    }));
    EXPECT_EQ(page.findChild<QWidget *>("roleHeader")->findChild<QLabel *>()->text().isEmpty(), false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.findChild<QLabel *>("assigned-permissionsPagerText")->text(), "Showing 1–60 of 61");
    page.setGrantedPage(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.findChild<QLabel *>("assigned-permissionsPagerText")->text(), "Showing 61–61 of 61");
    page.setGrantedSearch("  PERM.6 ");
    EXPECT_EQ(page.grantedPage(), 0);
    EXPECT_EQ(page.filteredGranted().size(), 2); // perm.6 and perm.60
    ASSERT_EQ(page.unassigned().size(), 3);       // the one without an id is never offered
    EXPECT_EQ(page.pickerOptions("63").size(), 1);

    gw.on("POST", "/api/v1/auth/role-permissions", FakeReply::json(409, {{"message", "Already granted"}}));
    page.choose(QString("62"));
    runTask(page.addPermission());
    EXPECT_EQ(snackText(), "Already granted");
    EXPECT_EQ(gw.requests("POST", "/api/v1/auth/role-permissions").first().json(), (Json{{"role_id", "r/1"}, {"permission_id", "62"}}));

    gw.on("DELETE", "/api/v1/auth/role-permissions/r%2F1/7", FakeReply::json(200, {}));
    runTask(page.removePermission("7"));
    EXPECT_EQ(snackText(), "Permission removed");
}

TEST_F(RolePagesTest, APermissionListFailureShowsTheFailingAnswer)
{
    gw.on("GET", "/api/v1/auth/roles/r1", FakeReply::json(200, {{"data", {{"id", "r1"}}}}));
    gw.on("GET", "/api/v1/auth/role-permissions/role/r1/permissions", FakeReply::json(200, {{"data", permissions(2)}}));
    gw.on("GET", "/api/v1/auth/permissions", FakeReply::json(503, {{"message", "Permissions offline"}}));
    RoleDetailPage page(QString("r1"), &host);
    ASSERT_TRUE(waitUntil([&] { return !page.isLoading() && !page.isPermissionsLoading(); }));
    EXPECT_EQ(page.permissionsError(), std::optional<QString>("Permissions offline"));
}

// A refused or unanswered grant or withdrawal says why in words: the server's message, else a
// plain sentence, and the connection sentence when no answer came (never silence, never
// "Unknown error"); a role that could not be loaded says the same instead of a bare "Retry".
TEST_F(RolePagesTest, PermissionFailuresSayWhy)
{
    gw.on("GET", "/api/v1/auth/roles/lost", FakeReply::dropped());
    RoleDetailPage lost(QString("lost"), &host);
    ASSERT_TRUE(waitUntil([&] { return !lost.isLoading(); }));
    EXPECT_EQ(lost.loadError().value_or("(none)").toStdString(), ConnectionFailure::sentence().toStdString());

    gw.on("GET", "/api/v1/auth/roles/r1", FakeReply::json(200, {{"data", {{"id", "r1"}}}}));
    gw.on("GET", "/api/v1/auth/role-permissions/role/r1/permissions", FakeReply::json(200, {{"data", permissions(2)}}));
    gw.on("GET", "/api/v1/auth/permissions", FakeReply::json(200, {{"data", permissions(4)}}));
    RoleDetailPage page(QString("r1"), &host);
    ASSERT_TRUE(waitUntil([&] { return !page.isLoading() && !page.isPermissionsLoading(); }));
    const struct {
        bool grant;
        FakeReply reply;
        QString shown;
    } cases[] = {
        {true, FakeReply::dropped(), ConnectionFailure::sentence()},
        {true, FakeReply::json(500, Json::object()), "Something went wrong. Please try again."},
        {false, FakeReply::dropped(), ConnectionFailure::sentence()},
        {false, FakeReply::json(403, {{"error", "Not allowed"}}), "Not allowed"},
    };
    for (const auto &c : cases) {
        gw.setHandler([reply = c.reply](const test::RecordedRequest &request) -> std::optional<FakeReply> {
            if (request.path.startsWith("/api/v1/auth/role-permissions") && request.method != "GET")
                return reply;
            return std::nullopt;
        });
        snacks->dismiss();
        if (c.grant)
            runTask(page.addPermission(QString("3")));
        else
            runTask(page.removePermission("1"));
        EXPECT_EQ(snackText().toStdString(), c.shown.toStdString()) << (c.grant ? "grant " : "withdraw ") << c.reply.status;
        if (snacks->current()) {
            EXPECT_EQ(snacks->current()->tone(), SnackTone::error);
        }
    }
    gw.setHandler({});
}

} // namespace
} // namespace vando::authpages
