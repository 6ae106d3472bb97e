#include "vando_auth/src/role_policy.h"

#include <gtest/gtest.h>

namespace vando::authtest {

TEST(RolePolicy, Accepts)
{
    const RolePolicy &policy = RolePolicy::standard();
    const std::pair<QStringList, bool> cases[] = {
        {{}, false},
        {{"employee"}, false},
        {{"cashier", "employee"}, false},
        {{"cashier", "nurse"}, true},
        {{"employee", "admin"}, true},
        {{"Employee"}, true}, // codes are case-sensitive
    };
    for (const auto &[roles, accepted] : cases)
        EXPECT_EQ(policy.accepts(roles), accepted) << roles.join(',').toStdString();
}

TEST(RolePolicy, PickDefaultRoleAndLabels)
{
    const RolePolicy &policy = RolePolicy::standard();
    EXPECT_EQ(policy.pickDefaultRole({"employee", "teacher", "admin"}), "admin");
    EXPECT_EQ(policy.pickDefaultRole({"employee", "teacher"}), "teacher");
    EXPECT_EQ(policy.pickDefaultRole({"employee", "student"}), "employee");
    EXPECT_EQ(policy.pickDefaultRole({}), "");
    EXPECT_EQ(policy.pickDefaultRole({"hr_manager", "super_admin"}), "super_admin");

    EXPECT_EQ(policy.labelFor("hr_manager"), "HR Manager");
    EXPECT_EQ(policy.labelFor("project_guest"), "Project Guest");
    EXPECT_EQ(policy.labelFor("school__driver"), "School  Driver");
    EXPECT_EQ(policy.labelFor("manager"), "Manager");
    EXPECT_EQ(policy.labelFor(""), "");
}

} // namespace vando::authtest
