// The healthcare part of the shell: the branch switcher of the header and the page built afresh
// for a new branch.
#include "vando_business/shared/layout/tests/shell_test_support.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/router_view.h"
#include "vando_business/features/erp_healthcare/healthcare_branch_context.h"
#include "vando_business/features/erp_healthcare/healthcare_branch_switcher.h"
#include "vando_business/features/erp_healthcare/healthcare_shell.h"
#include "vando_business/shared/layout/main_layout.h"
#include "vando_core/src/auth/token_storage.h"

#include <QLabel>
#include <QMenu>

namespace vando::healthcareshelltest {

using test::FakeReply;
using Json = nlohmann::ordered_json;

QStringList svcMenuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        out << QString(a->isChecked() ? "*" : "") + (a->isEnabled() ? "" : "~") + a->text();
    }
    return out;
}

class HealthcareShellTest : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        healthcare::registerHealthcareShell(ShellExtensions::instance());
    }
};

// ---- healthcare -------------------------------------------------------------------------------

TEST_F(HealthcareShellTest, HealthcareSwitcherOffersActiveBranchesAndSettlesTheStoredOne)
{
    signIn({"admin"}, {"employee.read"});
    gw.on("GET", "/api/v1/healthcare/hospitals",
          FakeReply::json(200, {{"data", Json::array({{{"id", 1}, {"name", "City"}},
                                                      {{"id", "h2"}, {"name", "Old"}, {"is_active", false}},
                                                      {{"name", "No id"}}})}}));
    gw.on("GET", "/api/v1/healthcare/hospitals/1/branches",
          FakeReply::json(200, Json::array({{{"id", "b1"}, {"name", "East"}},
                                            {{"id", "b2"}, {"name", "West"}, {"is_active", false}},
                                            {{"id", "b3"}, {"is_active", 0}}})));
    test::runTask(TokenStorage::saveActiveHealthcareBranchId("gone"));
    const int before = healthcare::HealthcareBranchContext::instance().revision();
    healthcare::HealthcareBranchSwitcher switcher;
    ASSERT_TRUE(test::waitUntil([&] { return !switcher.isLoading(); }));
    EXPECT_EQ(gw.count("GET", "/api/v1/healthcare/hospitals/h2/branches"), 0) << "a switched-off hospital is not asked";
    QMenu *menu = switcher.buildMenu();
    EXPECT_EQ(svcMenuTexts(menu), QStringList({"City / East", "City / "}));
    delete menu;
    EXPECT_FALSE(test::runTask(TokenStorage::getActiveHealthcareBranchId()).has_value()) << "a branch no longer offered is forgotten";
    EXPECT_EQ(switcher.toolTip(), "Select healthcare branch");
    EXPECT_EQ(healthcare::HealthcareBranchContext::instance().revision(), before);

    test::runTask(switcher.select("b1"));
    EXPECT_EQ(test::runTask(TokenStorage::getActiveHealthcareBranchId()), "b1");
    EXPECT_EQ(switcher.toolTip(), "City / East");
    EXPECT_EQ(healthcare::HealthcareBranchContext::instance().revision(), before + 1);
}

TEST_F(HealthcareShellTest, HealthcareSwitcherChoosesALoneBranchAndSaysWhenThereIsNone)
{
    signIn({"admin"}, {"employee.read"});
    gw.on("GET", "/api/v1/healthcare/hospitals", FakeReply::json(200, Json::array({{{"id", "h"}, {"name", "Only"}}})));
    gw.on("GET", "/api/v1/healthcare/hospitals/h/branches", FakeReply::json(200, {{"data", Json::array({{{"id", "b"}, {"name", "Main"}}})}}));
    const int before = healthcare::HealthcareBranchContext::instance().revision();
    {
        healthcare::HealthcareBranchSwitcher switcher;
        ASSERT_TRUE(test::waitUntil([&] { return !switcher.isLoading(); }));
        EXPECT_EQ(switcher.toolTip(), "Only / Main");
    }
    EXPECT_EQ(test::runTask(TokenStorage::getActiveHealthcareBranchId()), "b");
    EXPECT_EQ(healthcare::HealthcareBranchContext::instance().revision(), before + 1);

    gw.on("GET", "/api/v1/healthcare/hospitals", FakeReply::json(500, {{"message", "down"}}));
    healthcare::HealthcareBranchSwitcher failed;
    ASSERT_TRUE(test::waitUntil([&] { return !failed.isLoading(); }));
    QMenu *menu = failed.buildMenu();
    EXPECT_EQ(svcMenuTexts(menu), QStringList({"~No hospital branches configured"}));
    delete menu;
}

TEST_F(HealthcareShellTest, AHealthcareBranchChangeRebuildsThePageInTheLayout)
{
    signIn({"admin"}, {"employee.read"});
    PageRegistry pages;
    int built = 0;
    pages.add("healthcare/HealthcareDashboardPage", [&built](const PageArgs &, QWidget *parent) -> QWidget * {
        ++built;
        return new QLabel("page", parent);
    });
    gw.on("GET", "/api/v1/healthcare/hospitals", FakeReply::json(200, Json::array()));
    router().go("/healthcare/dashboard");
    RouterView view(&router(), pages, createMainLayout);
    view.resize(1280, 800);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.currentPage() != nullptr; }));
    QPointer<QWidget> page = view.currentPage();
    ASSERT_TRUE(page);
    const int before = built;
    healthcare::HealthcareBranchContext::instance().notifyChanged();
    ASSERT_TRUE(test::waitUntil([&] { return built == before + 1; }));
    EXPECT_NE(view.currentPage(), page.data());
    EXPECT_EQ(router().location(), "/healthcare/dashboard");
}

} // namespace vando::healthcareshelltest
