// The modules' parts of the shell as the root view registers them: the branch switchers in the
// header, the school's level switcher and calendar, and the bell with its notifications panel.
#include "vando_business/shared/layout/tests/shell_test_support.h"

#include "vando_business/features/erp_healthcare/healthcare_branch_switcher.h"
#include "vando_business/features/erp_healthcare/healthcare_shell.h"
#include "vando_business/features/erp_hotel/hotel_branch_switcher.h"
#include "vando_business/features/erp_hotel/hotel_shell.h"
#include "vando_business/features/erp_lms/lms_calendar_banner.h"
#include "vando_business/features/erp_lms/lms_institution_controller.h"
#include "vando_business/features/erp_lms/lms_level_switcher.h"
#include "vando_business/features/erp_lms/lms_shell.h"
#include "vando_business/features/feature_shell.h"
#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/in_app_notification_panel.h"
#include "vando_business/shared/layout/main_layout.h"
#include "vando_business/shared/widgets/app_header.h"
#include "vando_business/shared/widgets/app_sidebar.h"

#include <QLabel>
#include <QToolButton>

namespace vando::shellmodulestest {

using test::FakeReply;
using Json = nlohmann::ordered_json;

class ShellModulesTest : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        registerFeatureShell(ShellExtensions::instance());
    }
};

TEST_F(ShellModulesTest, HeaderShowsEachBranchSwitcherInsideItsModuleOnly)
{
    signIn({"admin"}, {"employee.read"});
    gw.on("GET", "/api/v1/healthcare/hospitals", FakeReply::json(200, Json::array()));
    gw.on("GET", "/api/v1/hotel/hotels", FakeReply::json(200, Json::array()));
    AppHeader header({});
    const struct {
        const char *path;
        bool healthcare, hotel;
    } cases[] = {
        {"/healthcare/patients", true, false}, {"/hotel", false, true}, {"/hotel/reservations", false, true},
        {"/hrm/branches", false, false},        {"/dashboard", false, false},
    };
    for (const auto &c : cases) {
        header.setLocation(c.path);
        EXPECT_EQ(header.moduleWidget(healthcare::kHealthcareBranchSwitcher) != nullptr, c.healthcare) << c.path;
        EXPECT_EQ(header.moduleWidget(hotel::kHotelBranchSwitcher) != nullptr, c.hotel) << c.path;
        if (c.healthcare) {
            EXPECT_TRUE(qobject_cast<healthcare::HealthcareBranchSwitcher *>(header.moduleWidget(healthcare::kHealthcareBranchSwitcher)));
        }
        if (c.hotel) {
            EXPECT_TRUE(qobject_cast<hotel::HotelBranchSwitcher *>(header.moduleWidget(hotel::kHotelBranchSwitcher)));
        }
    }
    // Moving between pages of one module keeps the same switcher (and its state).
    header.setLocation("/hotel");
    QWidget *first = header.moduleWidget(hotel::kHotelBranchSwitcher);
    header.setLocation("/hotel/rooms");
    EXPECT_EQ(header.moduleWidget(hotel::kHotelBranchSwitcher), first);
}

TEST_F(ShellModulesTest, BellOpensTheNotificationPanelUnderItAndStaysOnThePage)
{
    signIn({"admin"}, {"employee.read"});
    router().go("/dashboard");
    QWidget window;
    window.resize(1280, 700);
    auto *header = new AppHeader({}, &window);
    header->setGeometry(0, 0, 1280, AppHeader::kHeight);
    header->setWindowWidth(1280);
    window.show();
    auto *bell = header->findChild<QToolButton *>("headerBell");
    ASSERT_TRUE(bell);
    // The panel anchors at the bell only once the bell is on screen.
    ASSERT_TRUE(test::waitUntil([&] { return bell->isVisible(); }));
    bell->click();
    QPointer<notifications::NotificationPanelDialog> panel = window.findChild<notifications::NotificationPanelDialog *>();
    ASSERT_TRUE(panel) << "the bell opens the panel, not a page";
    EXPECT_EQ(router().location(), "/dashboard");
    const QRect expected =
        notifications::inAppPanelGeometry(window.size(), QRect(bell->mapTo(&window, QPoint(0, 0)), bell->size()));
    test::waitUntil([&] { return panel && panel->geometry().topLeft() == expected.topLeft(); });
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->geometry().topLeft(), expected.topLeft()) << "anchored at the bell";
    panel->closePanel();
    EXPECT_TRUE(test::waitUntil([&] { return !panel || !panel->isVisible(); }));
}

TEST_F(ShellModulesTest, TheBellCountsTheUnreadNotifications)
{
    signIn({"admin"}, {"employee.read"});
    notifications::InAppNotificationController inbox;
    AppServices::put<notifications::InAppNotificationController>(&inbox);
    AppHeader header({});
    auto *badge = header.findChild<QLabel *>("headerBellBadge");
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->isHidden());
    gw.on("GET", "/api/v1/notifications/in-app/me/unread-count", FakeReply::json(200, {{"unread_count", 120}}));
    inbox.onRegistered(); // signed in: it asks for the count at once
    ASSERT_TRUE(test::waitUntil([&] { return badge->text() == "99+"; }));
    EXPECT_FALSE(badge->isHidden());
    inbox.onClose();
    AppServices::remove<notifications::InAppNotificationController>();
}

TEST_F(ShellModulesTest, TheSchoolsLevelSwitcherAndCalendarTakeTheirPlaces)
{
    lms::LmsInstitutionController school;
    AppServices::put<lms::LmsInstitutionController>(&school);
    signIn({"admin"}, {"student.read", "institution.read", "academic_year.read", "academic_term.read"});
    gw.on("GET", "/api/v1/lms/institutions", FakeReply::json(200, Json::array()));
    router().go("/lms/students");
    MainLayout layout;
    layout.resize(1280, 800);
    EXPECT_TRUE(qobject_cast<lms::LmsCalendarBanner *>(layout.pageBanner(lms::kLmsCalendarBanner)));
    EXPECT_TRUE(layout.sidebar()->findChild<lms::LmsLevelSwitcher *>());
    AppServices::remove<lms::LmsInstitutionController>();
}

} // namespace vando::shellmodulestest
