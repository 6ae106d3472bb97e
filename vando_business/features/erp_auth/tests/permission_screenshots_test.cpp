#include "vando_core/tests/core_fixture.h"

#include "vando_business/features/erp_auth/permission_pages.h"
#include "vando_core/src/services/app_services.h"

#include <QDir>

namespace vando::authpages {
namespace {

using test::FakeReply;
using test::waitUntil;

// Renders the permission pages into PNGs for review when VANDO_SCREENSHOTS names a folder.
class PermissionScreenshots : public test::CoreTest {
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
        host.resize(1000, 640);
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

TEST_F(PermissionScreenshots, ListAndDetail)
{
    Json rows = Json::array();
    for (const char *code : {"account.read", "attendance.team.read", "billing.create", "billing.delete", "invoice.void", "payroll.run",
                             "role.assign", "user.unlock"}) {
        const std::string c = code;
        rows.push_back({{"id", c}, {"name", c}, {"description", "Allows " + c.substr(c.find('.') + 1) + " on " + c.substr(0, c.find('.'))}});
    }
    gw.on("GET", "/api/v1/auth/permissions", FakeReply::json(200, {{"data", rows}}));
    gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", "/api/v1/auth/permissions/user.unlock",
          FakeReply::json(200, {{"data", {{"id", "user.unlock"}, {"name", "user.unlock"}, {"description", "Unlock a user account locked after failed sign-ins"}}}}));
    auto *list = new ErpListPage(permissionsListConfig(), &host);
    list->resize(1000, 640);
    list->show();
    ASSERT_TRUE(waitUntil([list] { return !list->isLoading(); }));
    save(list, "permissions_list");

    auto *detail = new PermissionDetailPage("user.unlock", &host);
    detail->resize(1000, 640);
    detail->show();
    ASSERT_TRUE(waitUntil([detail] { return !detail->isLoading(); }));
    save(detail, "permission_detail");
}

} // namespace
} // namespace vando::authpages
