#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_role_permission_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;

using GrantReply = vando::sandbox::SandboxCallReply;

class RolePermissionHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    static QStringList names(const Json &rows)
    {
        QStringList out;
        for (const Json &row : rows)
            out << QString::fromStdString(row["name"].get<std::string>());
        return out;
    }
};

TEST_F(RolePermissionHandlersTest, TheCatalogueAndOnePermission)
{
    const GrantReply all = call("GET", "/auth/permissions");
    ASSERT_EQ(all.status, 200);
    ASSERT_FALSE(all.body["data"].empty());
    EXPECT_TRUE(names(all.body["data"]).contains("attendance.team.read"));
    const GrantReply one = call("GET", "/auth/permissions/attendance.team.read");
    EXPECT_EQ(one.status, 200);
    EXPECT_EQ(one.body["data"]["description"], "Read attendance team");
    EXPECT_EQ(call("GET", "/auth/permissions/no.such").status, 404);
}

TEST_F(RolePermissionHandlersTest, AWorkspaceStartsWithTheDemoRolesAndTheirPermissions)
{
    const GrantReply assignable = call("GET", "/auth/roles?exclude_slugs=employee,supplier,customer,student,parent,driver");
    ASSERT_EQ(assignable.status, 200);
    const QStringList roles = names(assignable.body["data"]);
    EXPECT_TRUE(roles.contains("admin"));
    EXPECT_TRUE(roles.contains("checker"));
    EXPECT_FALSE(roles.contains("employee")) << "portal roles are not offered";
    EXPECT_TRUE(names(call("GET", "/auth/roles").body["data"]).contains("employee"));
    EXPECT_TRUE(names(call("GET", "/auth/role-permissions/role/admin/permissions").body["data"]).contains("account.read"));
    EXPECT_EQ(call("GET", "/auth/roles/admin").body["data"]["name"], "admin");
    EXPECT_EQ(call("GET", "/auth/roles/nobody").status, 404);

    struct Case {
        const char *name;
        QByteArray method;
        QString path;
        Json body;
        int status;
    } cases[] = {
        {"a name taken, any case", "POST", "/auth/roles", {{"name", "Admin"}}, 409},
        {"no name", "POST", "/auth/roles", {{"description", "x"}}, 422},
        {"renamed", "PUT", "/auth/roles/checker", {{"name", "approver"}, {"description", "Approves"}}, 200},
        {"an unknown role", "PUT", "/auth/roles/nobody", {{"name", "x"}}, 404},
    };
    for (const Case &c : cases)
        EXPECT_EQ(call(c.method, c.path, c.body).status, c.status) << c.name;
    EXPECT_EQ(call("GET", "/auth/roles/checker").body["data"]["name"], "approver");
}

TEST_F(RolePermissionHandlersTest, GrantListAndWithdrawPerRole)
{
    const GrantReply role = call("POST", "/auth/roles", {{"name", "auditor"}, {"description", "Reads the books"}});
    ASSERT_LT(role.status, 300);
    const QString roleId = QString::fromStdString(role.body["data"]["id"].get<std::string>());
    const QString granted = "/auth/role-permissions/role/" + roleId + "/permissions";

    struct Case {
        const char *name;
        Json body;
        int status;
    } cases[] = {
        {"a known permission", {{"role_id", roleId.toStdString()}, {"permission_id", "account.read"}}, 201},
        {"the same again", {{"role_id", roleId.toStdString()}, {"permission_id", "account.read"}}, 409},
        {"an unknown permission", {{"role_id", roleId.toStdString()}, {"permission_id", "nuke.all"}}, 422},
        {"an unknown role", {{"role_id", "nobody"}, {"permission_id", "account.read"}}, 404},
    };
    for (const Case &c : cases)
        EXPECT_EQ(call("POST", "/auth/role-permissions", c.body).status, c.status) << c.name;
    EXPECT_EQ(names(call("GET", granted).body["data"]), QStringList{"account.read"});
    EXPECT_TRUE(call("GET", "/auth/role-permissions/role/other/permissions").body["data"].empty());

    EXPECT_EQ(call("DELETE", "/auth/role-permissions/" + roleId + "/account.read").status, 200);
    EXPECT_EQ(call("DELETE", "/auth/role-permissions/" + roleId + "/account.read").status, 404);
    EXPECT_TRUE(call("GET", granted).body["data"].empty());
}

} // namespace sandbox_role_permission_tests
