#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_branch_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;

using BranchReply = vando::sandbox::SandboxCallReply;

class BranchHandlersTest : public vando::sandbox::SandboxAdminTest {};

// Both modules keep branches under their parent records, each parent seeing only its own.
TEST_F(BranchHandlersTest, BranchesAreListedUnderTheirParentOnly)
{
    const struct {
        const char *parents;
    } areas[] = {{"/healthcare/hospitals"}, {"/hotel/hotels"}};
    for (const auto &area : areas) {
        const QString parents = QString::fromLatin1(area.parents);
        const Json first = call("POST", parents, {{"name", "North"}}).body["data"];
        const Json second = call("POST", parents, {{"name", "South"}}).body["data"];
        const QString a = QString::fromStdString(first["id"].get<std::string>());
        const QString b = QString::fromStdString(second["id"].get<std::string>());
        EXPECT_EQ(call("POST", parents + "/" + a + "/branches", {{"name", "Ward 1"}}).status, 201) << area.parents;
        EXPECT_EQ(call("POST", parents + "/" + a + "/branches", {{"name", "Ward 2"}, {"is_active", false}}).status, 201);
        EXPECT_EQ(call("POST", parents + "/" + a + "/branches", {{"name", "  "}}).status, 422);
        const Json own = call("GET", parents + "/" + a + "/branches").body["data"];
        ASSERT_EQ(own.size(), 2u) << area.parents;
        EXPECT_EQ(own[0]["name"], "Ward 1");
        EXPECT_EQ(own[0]["is_active"], true);
        EXPECT_EQ(own[1]["is_active"], false);
        EXPECT_TRUE(call("GET", parents + "/" + b + "/branches").body["data"].empty());
        EXPECT_EQ(call("GET", parents + "/missing/branches").status, 404);
    }
}

} // namespace sandbox_branch_tests
