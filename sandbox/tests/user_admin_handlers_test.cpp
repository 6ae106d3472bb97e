#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_user_admin_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;

using AccountReply = vando::sandbox::SandboxCallReply;

class UserAdminHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SandboxOptions options;
        options.databasePath = QStringLiteral(":memory:");
        m_server = std::make_unique<SandboxServer>(options);
        ASSERT_NE(m_server->listen(QHostAddress::LocalHost, 0), 0);
        m_admin = signIn("admin", "Admin#2024");
        m_jane = signIn("jane.employee", "Jane#2024");
        ASSERT_FALSE(m_admin.isEmpty());
        ASSERT_FALSE(m_jane.isEmpty());
    }
    AccountReply call(const QByteArray &method, const QString &path, const Json &body = nullptr, QByteArray token = {})
    {
        const QByteArray bytes = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        if (token.isNull())
            token = m_admin;
        return vando::test::runTask(vando::sandbox::sendSandboxRequest(m_nam, method, QUrl(m_server->apiBase() + path), bytes, token));
    }
    QByteArray signIn(const QString &username, const QString &password)
    {
        const AccountReply login = call("POST", "/auth/user/login", {{"username", username.toStdString()}, {"password", password.toStdString()}}, "");
        if (login.status != 200 || !login.body.contains("access_token"))
            return {};
        return QByteArray::fromStdString(login.body["access_token"].get<std::string>());
    }
    static QStringList field(const Json &rows, const char *key)
    {
        QStringList out;
        for (const Json &row : rows)
            out << QString::fromStdString(row.value(key, std::string()));
        return out;
    }
    std::unique_ptr<SandboxServer> m_server;
    QNetworkAccessManager m_nam;
    QByteArray m_admin;
    QByteArray m_jane;
};

// The list page reads the first list of the answer, the chat search reads "users" of the body:
// one answer serves both, and a member without "user.read" sees the directory fields only.
TEST_F(UserAdminHandlersTest, TheDirectoryServesTheListPageAndTheChatSearch)
{
    const AccountReply all = call("GET", "/auth/users?page=1&limit=2");
    ASSERT_EQ(all.status, 200);
    ASSERT_TRUE(all.body["users"].is_array());
    EXPECT_EQ(all.body["users"].size(), 2u);
    EXPECT_GE(all.body["total"].get<int>(), 4);
    const Json &first = all.body["users"][0];
    for (const char *key : {"id", "username", "email", "display_name", "status", "roles", "failed_login_attempts", "is_locked"})
        EXPECT_TRUE(first.contains(key)) << key;

    const AccountReply search = call("GET", "/auth/users?q=JANE", nullptr, m_jane);
    ASSERT_EQ(search.status, 200);
    ASSERT_EQ(search.body["users"].size(), 1u);
    EXPECT_EQ(search.body["users"][0]["id"], "usr-jane");
    EXPECT_FALSE(search.body["users"][0].contains("roles")) << "an employee sees no account details";
    EXPECT_EQ(call("GET", "/auth/users/usr-admin", nullptr, m_jane).status, 403);
}

TEST_F(UserAdminHandlersTest, CreateEditAndRemoveAnAccount)
{
    const Json account{{"first_name", "Neema"}, {"last_name", "Otieno"}, {"username", "Neema.O"}, {"email", "neema@acme.example"},
                       {"role_id", "hr_manager"}, {"password", "Start#2024"}, {"send_password_setup_link", false}, {"must_change_password", true}};
    const AccountReply created = call("POST", "/auth/users", account);
    ASSERT_EQ(created.status, 201) << created.body.dump();
    const std::string id = created.body["data"]["id"];
    EXPECT_EQ(created.body["data"]["username"], "neema.o");
    EXPECT_EQ(created.body["data"]["roles"], "hr_manager");

    // The new account signs in with what the administrator set, and must change it.
    const AccountReply login = call("POST", "/auth/user/login", {{"username", "neema.o"}, {"password", "Start#2024"}}, "");
    ASSERT_EQ(login.status, 200);
    EXPECT_EQ(login.body["user"]["must_change_password"], true);

    struct Refusal {
        const char *what;
        Json body;
        int status;
    };
    const Refusal refusals[] = {
        {"taken username", {{"username", "admin"}, {"email", "x@acme.example"}, {"password", "Start#2024"}}, 409},
        {"taken email, any case", {{"username", "other"}, {"email", "ADMIN@acme.example"}, {"password", "Start#2024"}}, 409},
        {"bad email", {{"username", "other"}, {"email", "not-an-email"}, {"password", "Start#2024"}}, 422},
        {"short password", {{"username", "other"}, {"email", "o@acme.example"}, {"password", "short"}}, 422},
        {"unknown role", {{"username", "other"}, {"email", "o@acme.example"}, {"password", "Start#2024"}, {"role_id", "pilot"}}, 422},
        {"no username", {{"email", "o@acme.example"}, {"password", "Start#2024"}}, 422},
    };
    for (const Refusal &r : refusals)
        EXPECT_EQ(call("POST", "/auth/users", r.body).status, r.status) << r.what;
    EXPECT_EQ(call("POST", "/auth/users", {{"username", "x"}, {"email", "x@acme.example"}, {"password", "Start#2024"}}, m_jane).status, 403);
    // A link instead of a password needs none.
    EXPECT_EQ(call("POST", "/auth/users", {{"username", "linked"}, {"email", "linked@acme.example"}, {"send_password_setup_link", true}}).status, 201);

    const QString path = QStringLiteral("/auth/users/") + QString::fromStdString(id);
    const AccountReply edited = call("PUT", path, {{"first_name", "Neema"}, {"last_name", "Wairimu"}, {"username", "neema.w"}, {"email", "neema@acme.example"}});
    ASSERT_EQ(edited.status, 200) << edited.body.dump();
    EXPECT_EQ(call("GET", path).body["data"]["display_name"], "Neema Wairimu");
    EXPECT_EQ(call("POST", "/auth/user/login", {{"username", "neema.w"}, {"password", "Start#2024"}}, "").status, 200);
    // Linking an account to its person sends that one key alone.
    EXPECT_EQ(call("PUT", path, {{"party_id", "p-neema"}}).status, 200);
    EXPECT_EQ(call("GET", path).body["data"]["party_id"], "p-neema");
    EXPECT_EQ(call("GET", path).body["data"]["last_name"], "Wairimu");

    EXPECT_EQ(call("DELETE", "/auth/users/usr-admin").status, 400) << "nobody removes their own account";
    EXPECT_EQ(call("DELETE", path).status, 200);
    EXPECT_EQ(call("GET", path).status, 404);
    EXPECT_FALSE(field(call("GET", "/auth/users?limit=100").body["users"], "username").contains("neema.w"));
}

TEST_F(UserAdminHandlersTest, SecurityActionsNeedTheAdministratorsOwnPassword)
{
    const QString jane = QStringLiteral("/auth/users/usr-jane");
    EXPECT_EQ(call("GET", jane + "/security").body["data"]["account_suspended"], false);

    for (const char *action : {"/suspend", "/send-password-reset", "/set-password"}) {
        EXPECT_EQ(call("POST", jane + action, {{"current_password", "wrong"}, {"reason", "x"}, {"password", "Temp#20245"}}).status, 403) << action;
        EXPECT_EQ(call("POST", jane + action, {{"reason", "x"}, {"password", "Temp#20245"}}).status, 403) << action;
    }
    EXPECT_EQ(call("POST", jane + "/suspend", {{"current_password", "Admin#2024"}, {"reason", " "}}).status, 422);
    EXPECT_EQ(call("POST", "/auth/users/usr-admin/suspend", {{"current_password", "Admin#2024"}, {"reason", "x"}}).status, 400);

    // Suspension revokes the session Jane holds and stops her signing in, until reactivated.
    ASSERT_EQ(call("POST", jane + "/suspend", {{"current_password", "Admin#2024"}, {"reason", "Lost laptop"}}).status, 200);
    EXPECT_EQ(call("GET", jane + "/security").body["data"]["account_suspended"], true);
    EXPECT_EQ(call("GET", "/auth/me", nullptr, m_jane).status, 401);
    EXPECT_EQ(call("POST", "/auth/user/login", {{"username", "jane.employee"}, {"password", "Jane#2024"}}, "").status, 403);
    ASSERT_EQ(call("POST", jane + "/reactivate", {{"current_password", "Admin#2024"}, {"reason", "Recovered"}}).status, 200);
    EXPECT_FALSE(signIn("jane.employee", "Jane#2024").isEmpty());

    EXPECT_EQ(call("POST", jane + "/send-password-reset", {{"current_password", "Admin#2024"}}).status, 200);
    EXPECT_EQ(call("POST", jane + "/set-password", {{"current_password", "Admin#2024"}, {"password", "short"}}).status, 422);
    ASSERT_EQ(call("POST", jane + "/set-password", {{"current_password", "Admin#2024"}, {"password", "Temp#20245"}}).status, 200);
    const AccountReply login = call("POST", "/auth/user/login", {{"username", "jane.employee"}, {"password", "Temp#20245"}}, "");
    ASSERT_EQ(login.status, 200);
    EXPECT_EQ(login.body["user"]["must_change_password"], true);

    // Failed sign-ins show on the account until unlocked.
    call("POST", "/auth/user/login", {{"username", "jane.employee"}, {"password", "nope"}}, "");
    call("POST", "/auth/user/login", {{"username", "jane.employee"}, {"password", "nope"}}, "");
    EXPECT_EQ(call("GET", jane).body["data"]["failed_login_attempts"], 2);
    EXPECT_EQ(call("POST", jane + "/unlock", Json::object(), m_jane).status, 403);
    const AccountReply unlocked = call("POST", jane + "/unlock", Json::object());
    ASSERT_EQ(unlocked.status, 200);
    EXPECT_EQ(unlocked.body["message"], "User unlocked");
    EXPECT_EQ(call("GET", jane).body["data"]["failed_login_attempts"], 0);
}

TEST_F(UserAdminHandlersTest, RolesAssignedAndRemovedChangeWhatTheUserMayDo)
{
    const QString roles = QStringLiteral("/auth/user-roles/user/usr-jane/roles");
    const QStringList before = field(call("GET", roles).body["data"], "name");
    ASSERT_TRUE(before.contains("employee"));
    ASSERT_FALSE(before.contains("hr_manager"));

    EXPECT_EQ(call("POST", "/auth/user-roles", {{"user_id", "usr-jane"}, {"role_id", "pilot"}}).status, 422);
    EXPECT_EQ(call("POST", "/auth/user-roles", {{"user_id", "usr-nobody"}, {"role_id", "hr_manager"}}).status, 404);
    EXPECT_EQ(call("POST", "/auth/user-roles", {{"user_id", "usr-jane"}, {"role_id", "hr_manager"}}, m_jane).status, 403) << "no self-promotion";
    ASSERT_EQ(call("POST", "/auth/user-roles", {{"user_id", "usr-jane"}, {"role_id", "hr_manager"}}).status, 201);
    EXPECT_EQ(call("POST", "/auth/user-roles", {{"user_id", "usr-jane"}, {"role_id", "hr_manager"}}).status, 409);
    EXPECT_EQ(field(call("GET", roles).body["data"], "name"), before + QStringList{"hr_manager"});

    const QByteArray promoted = signIn("jane.employee", "Jane#2024");
    const AccountReply rights = call("GET", "/auth/me/permissions", nullptr, promoted);
    ASSERT_EQ(rights.status, 200);
    EXPECT_TRUE(rights.body.dump().find("payroll.read") != std::string::npos);

    EXPECT_EQ(call("DELETE", "/auth/user-roles/usr-jane/hr_manager").status, 200);
    EXPECT_EQ(call("DELETE", "/auth/user-roles/usr-jane/hr_manager").status, 404);
    EXPECT_EQ(field(call("GET", roles).body["data"], "name"), before);
}

} // namespace sandbox_user_admin_tests
