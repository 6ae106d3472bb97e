#include "vando_business/features/auth/tests/auth_page_fixture.h"

#include "vando_business/features/employee/employee_select_page.h"

namespace vando::auth::test {
namespace {

// The employee choice that follows the sign-in of a user linked to several employee records.
TEST_F(AuthPageTest, EmployeeChoiceRecordsTheChosenRecord)
{
    rolePermissions.insert("team_lead", {"leave.apply"});
    nlohmann::ordered_json employees = nlohmann::ordered_json::array();
    employees.push_back({{"id", "emp-1"}, {"full_name", "Sam Kiprop"}, {"job_title", "Store Clerk"}});
    employees.push_back({{"id", "emp-2"}, {"first_name", "Sam"}, {"last_name", "Kiprop"}, {"job_title", "Night Supervisor"}});
    gw.reset(); // in place of the fixture's "no employee record"
    answerPermissionsPerRole();
    gw.on("GET", "/api/v1/hrm/employees/me", FakeReply::json(300, {{"message", "Several"}, {"employees", employees}}));
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"employee", "team_lead"})));
    ASSERT_EQ(runTask(auth->login("sam", "pw")), std::nullopt);
    ASSERT_TRUE(auth->employeeSelectionRequired());

    employee::EmployeeSelectPage page;
    page.resize(700, 700);
    page.show();
    pumpEvents();
    ASSERT_TRUE(child<QAbstractButton>(&page, "employee_emp-1"));
    ASSERT_TRUE(child<QAbstractButton>(&page, "employee_emp-2"));
    EXPECT_FALSE(child<QWidget>(&page, "noEmployees")->isVisible());

    click(&page, "employee_emp-2");
    ASSERT_TRUE(navigated("/employee/dashboard"));
    EXPECT_EQ(auth->activeEmployeeId(), std::optional<QString>("emp-2"));
    EXPECT_FALSE(auth->employeeSelectionRequired());

    setLanguage("sw");
    EXPECT_EQ(child<QAbstractButton>(&page, "signOut")->text(), "Toka");
}

TEST_F(AuthPageTest, EmployeeChoiceWithoutRecordsStillLetsTheUserOut)
{
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"admin"})));
    gw.on("POST", "/api/v1/auth/user/logout", FakeReply::json(200, {}));
    ASSERT_EQ(runTask(auth->login("ada", "pw")), std::nullopt);
    employee::EmployeeSelectPage page;
    page.show();
    pumpEvents();
    EXPECT_TRUE(child<QWidget>(&page, "noEmployees")->isVisible());
    click(&page, "signOut");
    ASSERT_TRUE(navigated("/login"));
    EXPECT_FALSE(auth->isLoggedIn());
}

} // namespace
} // namespace vando::auth::test
