#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_auth/permission_pages.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_ui/src/kit/page_header.h"

#include <QLabel>
#include <QPushButton>

namespace vando::authpages {
namespace {

using test::FakeReply;
using test::runTask;
using test::waitUntil;

class PermissionPagesTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        host.resize(1000, 800);
        host.show();
        gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
    }
    void TearDown() override
    {
        test::pumpEvents(20);
        AppServices::clear();
        CoreTest::TearDown();
    }
    PermissionDetailPage *openDetail(const QString &id)
    {
        auto *page = new PermissionDetailPage(id, &host);
        page->resize(1000, 800);
        page->show();
        EXPECT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        return page;
    }
    static QString text(QWidget *root, const char *name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *label = root->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }

    test::FakeGateway gw;
    QWidget host;
};

TEST(PermissionRecord, TheRecordIsReadFromPermissionThenDataThenTheBody)
{
    const Json inner{{"id", "p1"}, {"name", "user.unlock"}};
    struct Case {
        const char *name;
        Json body;
        Json expected;
    } cases[] = {
        {"under permission", Json{{"permission", inner}, {"data", {{"name", "other"}}}}, inner},
        {"under data", Json{{"data", inner}}, inner},
        {"a permission that is not a map falls to data", Json{{"permission", "x"}, {"data", inner}}, inner},
        {"the body itself", inner, inner},
        {"not a map", Json::array({inner}), Json::object()},
        {"null", Json(), Json::object()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(permissionRecord(c.body), c.expected) << c.name;
}

TEST_F(PermissionPagesTest, TheListOnlyReadsAndARowOpensItsEncodedPage)
{
    SignInSnapshot state;
    state.isServerConfigured = true;
    state.isLoggedIn = true;
    state.activeRole = QStringLiteral("admin");
    StaticSignInSource signIn(state);
    AppRouter router(appRouteTable(), &signIn);
    AppServices::put<AppRouter>(&router);
    router.go(QStringLiteral("/auth/permissions"));

    gw.on("GET", "/api/v1/auth/permissions",
          FakeReply::json(200, {{"data", {{{"id", "a/b"}, {"name", "user.unlock"}, {"description", "Unlock accounts"}}}}}));
    auto *page = new ErpListPage(permissionsListConfig(), &host);
    page->resize(1000, 800);
    page->show();
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    ASSERT_EQ(page->allRowCount(), 1);
    EXPECT_EQ(page->rowActions(0), QStringList{"view"});
    EXPECT_FALSE(page->findChild<QWidget *>("erpListAdd"));
    EXPECT_FALSE(page->findChild<QWidget *>("erpListImport"));
    QStringList labels;
    for (const ErpColumn &column : page->tableColumns())
        labels << column.label.en;
    EXPECT_EQ(labels, (QStringList{"Name", "Description"}));

    page->runRowAction(0, QStringLiteral("view"));
    EXPECT_EQ(router.location(), QStringLiteral("/auth/permissions/a%2Fb"));
    AppServices::remove<AppRouter>();
}

TEST_F(PermissionPagesTest, TheDetailShowsTheRecordWithDashesForMissingValues)
{
    gw.on("GET", "/api/v1/auth/permissions/p%201",
          FakeReply::json(200, {{"data", {{"id", "p 1"}, {"name", "invoice.void"}, {"description", ""}}}}));
    PermissionDetailPage *page = openDetail("p 1");
    EXPECT_EQ(page->loadError(), std::nullopt);
    EXPECT_EQ(page->title(), "invoice.void");
    EXPECT_EQ(text(page, "permissionValue_name"), "invoice.void");
    EXPECT_EQ(text(page, "permissionValue_description"), "—");
    auto *header = page->findChild<QWidget *>("permissionHeader");
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->findChildren<QPushButton *>().isEmpty()) << "a permission is not edited here";
    EXPECT_EQ(gw.requests("GET", "/api/v1/auth/permissions/p%201").size(), 1);
}

TEST_F(PermissionPagesTest, ANamelessPermissionIsTitledPermissionInEveryLanguage)
{
    LocaleController locale;
    AppServices::put(&locale);
    gw.on("GET", "/api/v1/auth/permissions/7", FakeReply::json(200, {{"permission", {{"id", 7}, {"description", "Seven"}}}}));
    PermissionDetailPage *page = openDetail("7");
    for (const char *tag : {"fr", "sw", "en"}) {
        runTask(locale.setLocale(tag));
        test::pumpEvents(20);
        EXPECT_EQ(page->title(), "Permission") << tag;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *header = page->findChild<VandoPageHeader *>("permissionHeader");
        ASSERT_TRUE(header);
        EXPECT_EQ(header->title(), "Permission") << tag;
        EXPECT_EQ(text(page, "permissionValue_description"), "Seven");
    }
    runTask(locale.setLocale("en"));
    AppServices::remove<LocaleController>();
}

TEST_F(PermissionPagesTest, FailuresShowOnlyTheirMessage)
{
    struct Case {
        const char *name;
        QString id;
        std::function<void()> answer;
        QString message;
    } cases[] = {
        {"refused", "9", [this] { gw.on("GET", "/api/v1/auth/permissions/9", FakeReply::json(404, {{"message", "Permission not found"}})); },
         "Permission not found"},
        {"no answer", "10", [this] { gw.on("GET", "/api/v1/auth/permissions/10", FakeReply::dropped()); }, ConnectionFailure::sentence()},
        {"an id that is not one segment", "..", [] {}, "This permission cannot be opened: its id is not valid."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.clearRequests();
        c.answer();
        PermissionDetailPage *page = openDetail(c.id);
        EXPECT_EQ(page->loadError(), std::optional<QString>(c.message));
        EXPECT_EQ(text(page, "permissionLoadError"), c.message);
        EXPECT_FALSE(page->findChild<QWidget *>("permissionHeader"));
        delete page;
    }
    EXPECT_TRUE(gw.requests("GET", "/api/v1/auth/permissions/..").isEmpty());
}

} // namespace
} // namespace vando::authpages
