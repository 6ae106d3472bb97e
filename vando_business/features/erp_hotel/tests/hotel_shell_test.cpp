// The hotel part of the shell: the branch switcher of the header.
#include "vando_business/shared/layout/tests/shell_test_support.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/router_view.h"
#include "vando_business/features/erp_hotel/hotel_branch_switcher.h"
#include "vando_business/features/erp_hotel/hotel_shell.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QLabel>
#include <QMenu>

namespace vando::hotelshelltest {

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

class HotelShellTest : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        hotel::registerHotelShell(ShellExtensions::instance());
    }
};

// ---- hotel ------------------------------------------------------------------------------------

TEST_F(HotelShellTest, HotelSwitcherMenuNamesBranchesAndHotelsWithoutThem)
{
    signIn({"admin"}, {"employee.read"});
    const struct {
        Json hotels;
        Json branches; // of hotel "1"
        QStringList menu;
        std::optional<QString> stored;
    } cases[] = {
        {Json::array(), Json::array(), {"*All hotels and branches", "~Add a hotel and branch in Hotel Settings"}, std::nullopt},
        {Json{{"hotels", Json::array({{{"id", 1}, {"name", "Bay"}}, {{"id", 2}, {"name", "Off"}, {"is_active", false}}})}},
         Json::array(),
         {"*All hotels and branches", "~Bay (no branches - add one in Hotel Settings)"},
         std::nullopt},
        // A lone branch is chosen and stored.
        {Json::array({{{"id", 1}, {"name", "Bay"}}}), Json{{"branches", Json::array({{{"id", "x"}, {"name", "Pier"}}})}},
         {"All hotels and branches", "*Bay / Pier"}, QString("x")},
        {Json::array({{{"id", 1}, {"name", "Bay"}}}),
         Json::array({{{"id", "x"}, {"name", "Pier"}}, {{"id", "y"}, {"is_active", "false"}}}),
         {"*All hotels and branches", "Bay / Pier", "Bay / "}, std::nullopt},
    };
    for (const auto &c : cases) {
        test::runTask(TokenStorage::clearActiveHotelBranchId());
        gw.reset(); // each case's answers only
        gw.on("GET", "/api/v1/hotel/hotels", FakeReply::json(200, {{"data", c.hotels}}));
        gw.on("GET", "/api/v1/hotel/hotels/1/branches", FakeReply::json(200, c.branches));
        hotel::HotelBranchSwitcher switcher;
        ASSERT_TRUE(test::waitUntil([&] { return !switcher.isLoading(); }));
        QMenu *menu = switcher.buildMenu();
        EXPECT_EQ(svcMenuTexts(menu), c.menu) << c.hotels.dump();
        delete menu;
        EXPECT_EQ(test::runTask(TokenStorage::getActiveHotelBranchId()), c.stored) << c.hotels.dump();
    }
}

TEST_F(HotelShellTest, HotelSwitcherKeepsItsListsOnAFailureAndReopensThePageOnAChoice)
{
    signIn({"admin"}, {"employee.read"});
    PageRegistry pages;
    int built = 0;
    pages.add("hotel/HotelDashboardPage", [&built](const PageArgs &, QWidget *parent) -> QWidget * {
        ++built;
        return new QLabel("hotel", parent);
    });
    router().go("/hotel");
    QWidget window;
    window.resize(1280, 800);
    auto *snacks = VandoSnackHost::install(&window);
    RouterView view(&router(), pages, [](QWidget *parent) -> ShellHost * { return new PlainShellHost(parent); }, &window);
    auto *switcher = new hotel::HotelBranchSwitcher(&window);
    gw.on("GET", "/api/v1/hotel/hotels", FakeReply::json(200, Json::array({{{"id", "1"}, {"name", "Bay"}}})));
    gw.on("GET", "/api/v1/hotel/hotels/1/branches",
          FakeReply::json(200, Json::array({{{"id", "x"}, {"name", "Pier"}}, {{"id", "y"}, {"name", "Dock"}}})));
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return !switcher->isLoading(); }));
    ASSERT_EQ(switcher->branches().size(), 2);

    gw.on("GET", "/api/v1/hotel/hotels/1/branches", FakeReply::json(503, {{"message", "busy"}}));
    test::runTask(switcher->load());
    EXPECT_EQ(switcher->branches().size(), 2) << "a failed load replaces nothing";
    ASSERT_TRUE(snacks->current());
    EXPECT_EQ(snacks->current()->message(), "Could not load branches for Bay: busy");

    const int before = built;
    test::runTask(switcher->select("y"));
    EXPECT_EQ(test::runTask(TokenStorage::getActiveHotelBranchId()), "y");
    EXPECT_EQ(switcher->toolTip(), "Bay / Dock");
    ASSERT_TRUE(test::waitUntil([&] { return built == before + 1; })) << "the page opens afresh";
    test::runTask(switcher->select(""));
    EXPECT_FALSE(test::runTask(TokenStorage::getActiveHotelBranchId()).has_value());
    EXPECT_EQ(switcher->toolTip(), "All hotel branches");
}

} // namespace vando::hotelshelltest
