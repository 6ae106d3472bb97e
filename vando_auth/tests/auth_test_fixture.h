#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_auth/src/auth_controller.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/auth/token_storage.h"

#include <QUrlQuery>

#include <chrono>

namespace vando::test {

// A signed-in answer of "/auth/user/login" or "/auth/mfa/verify".
inline nlohmann::ordered_json sessionAnswer(const QStringList &roles, const QString &tenant = "acme",
                                            nlohmann::ordered_json user = {{"id", "u1"}, {"username", "ada"}})
{
    nlohmann::ordered_json roleList = nlohmann::ordered_json::array();
    for (const QString &r : roles)
        roleList.push_back(r.toStdString());
    return {{"access_token", jwtExpiringIn(3600).toStdString()},
            {"refresh_token", "refresh-1"},
            {"tenant_id", tenant.toStdString()},
            {"tenant_name", "Acme"},
            {"user", user},
            {"roles", roleList},
            {"permissions", {"from.login"}}};
}

// Every case: empty secure store and preferences, the core pointed at a fresh fake gateway, and
// "/auth/me/permissions" answering per role from `rolePermissions` (a role not in the table is
// refused with 400).
class AuthTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        answerPermissionsPerRole();
    }

    // "/auth/me/permissions" answers from `rolePermissions` (again after a gateway reset).
    void answerPermissionsPerRole()
    {
        gw.setHandler([this](const RecordedRequest &r) -> std::optional<FakeReply> {
            if (r.method != "GET" || r.path != "/api/v1/auth/me/permissions")
                return std::nullopt;
            if (!r.query.hasQueryItem("role"))
                return FakeReply::json(200, {{"permissions", {"effective.all"}}});
            const QString role = r.query.queryItemValue("role");
            if (!rolePermissions.contains(role))
                return FakeReply::json(400, {{"message", "not your role"}});
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const QString &p : rolePermissions.value(role))
                list.push_back(p.toStdString());
            return FakeReply::json(200, {{"role", role.toStdString()}, {"permissions", list}});
        });
    }

    void storeSession(const QString &access, const QStringList &roles, const QString &activeRole = {})
    {
        runTask(TokenStorage::saveToken(access));
        runTask(TokenStorage::saveRefreshToken("refresh-0"));
        runTask(TokenStorage::saveTenantId("acme"));
        runTask(TokenStorage::saveUserProfile({{"id", "u1"}, {"username", "ada"}}));
        runTask(TokenStorage::saveRoles(roles));
        runTask(TokenStorage::savePermissions({"stored.perm"}));
        if (!activeRole.isEmpty())
            runTask(TokenStorage::saveActiveRole(activeRole));
    }

    bool secureStoreEmpty() const
    {
        return waitUntil([this] { return m_memory->entries().isEmpty(); });
    }

    FakeGateway gw;
    QHash<QString, QStringList> rolePermissions{{"admin", {"admin.all"}},
                                                {"hr_manager", {"hr.all", "attendance.checkin"}},
                                                {"employee", {"attendance.checkin"}}};
};

} // namespace vando::test
