#include "sandbox/src/handlers/workspace_accounts.h"

#include "sandbox/src/demo_data.h"
#include "sandbox/src/sandbox_api.h"

#include <QUrl>
#include <QUuid>

namespace vando::sandbox {

namespace role_permission_handlers_detail {

const QString kModule = QStringLiteral("auth");
const QString kGrants = QStringLiteral("role-permissions");

QString textIn(const Json &record, const char *key)
{
    const auto it = record.find(key);
    if (it == record.end())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>()).trimmed();
    if (it->is_number_integer())
        return QString::number(it->get<long long>());
    return {};
}

// "attendance.team.read" → "Read attendance team".
Json permissionRow(const QString &code)
{
    QStringList parts = code.split(QLatin1Char('.'));
    QString action = parts.size() > 1 ? parts.takeLast() : QString();
    QString subject = parts.join(QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!action.isEmpty())
        action[0] = action[0].toUpper();
    const QString description = action.isEmpty() ? subject : action.replace(QLatin1Char('_'), QLatin1Char(' ')) + QLatin1Char(' ') + subject;
    return Json{{"id", code.toStdString()}, {"name", code.toStdString()}, {"description", description.toStdString()}};
}

// The grantable rights: the demo administrator's permission codes, the code doubling as the id.
const QStringList &catalogue()
{
    static const QStringList codes = permissionsForRole(QStringLiteral("admin"));
    return codes;
}

SandboxReply listPermissions(HandlerContext &)
{
    Json rows = Json::array();
    for (const QString &code : catalogue())
        rows.push_back(permissionRow(code));
    return {200, Json{{"data", rows}}};
}

SandboxReply onePermission(HandlerContext &ctx)
{
    const QString id = ctx.param(QStringLiteral("id"));
    if (!catalogue().contains(id))
        return SandboxReply::error(404, QStringLiteral("Permission not found"));
    return {200, Json{{"data", permissionRow(id)}}};
}

const QString kRoles = QStringLiteral("roles");

// A workspace starts with the demo roles and their permissions, the role's code doubling as its id.
void seedRoles(HandlerContext &ctx)
{
    if (!ctx.store.records(ctx.tenantId(), kModule, kRoles).isEmpty())
        return;
    static const struct {
        const char *slug;
        const char *description;
    } roles[] = {
        {"admin", "Full access to the workspace"},
        {"hr_manager", "Manages people, leave and payroll"},
        {"team_lead", "Leads a team"},
        {"shift_supervisor", "Supervises shifts"},
        {"checker", "Approves changes held for a second pair of eyes"},
        {"employee", "Self-service portal"},
    };
    ctx.store.transaction();
    for (const auto &role : roles) {
        const QString id = QString::fromLatin1(role.slug);
        ctx.store.insertRecord(ctx.tenantId(), kModule, kRoles, id, Json{{"id", role.slug}, {"name", role.slug}, {"description", role.description}});
        for (const QString &code : permissionsForRole(id)) {
            const QString grantId = id + QLatin1Char('|') + code;
            ctx.store.insertRecord(ctx.tenantId(), kModule, kGrants, grantId,
                                   Json{{"id", grantId.toStdString()}, {"role_id", role.slug}, {"permission_id", code.toStdString()}});
        }
    }
    ctx.store.commit();
}

SandboxReply listRoles(HandlerContext &ctx)
{
    seedRoles(ctx);
    const QStringList excluded = ctx.query().queryItemValue(QStringLiteral("exclude_slugs"), QUrl::FullyDecoded).split(QLatin1Char(','), Qt::SkipEmptyParts);
    Json rows = Json::array();
    for (const Json &role : ctx.store.records(ctx.tenantId(), kModule, kRoles))
        if (!excluded.contains(textIn(role, "name")))
            rows.push_back(role);
    return {200, Json{{"data", rows}}};
}

SandboxReply saveRole(HandlerContext &ctx, const QByteArray &method)
{
    seedRoles(ctx);
    const QString id = ctx.param(QStringLiteral("id"));
    std::optional<Json> existing;
    if (method != "POST") {
        existing = ctx.store.record(ctx.tenantId(), kModule, kRoles, id);
        if (!existing)
            return SandboxReply::error(404, QStringLiteral("Role not found"));
    }
    if (method == "GET")
        return {200, Json{{"data", *existing}}};
    if (method == "DELETE") {
        ctx.store.softDeleteRecord(ctx.tenantId(), kModule, kRoles, id, *existing, ctx.now.toUTC().toString(Qt::ISODate));
        return {200, Json{{"message", "Role deleted"}}};
    }
    if (!ctx.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A role needs a name"));
    const QString name = textIn(ctx.body, "name");
    if (name.isEmpty() && (method != "PATCH" || ctx.body.contains("name")))
        return SandboxReply::error(422, QStringLiteral("A role needs a name"));
    for (const Json &other : ctx.store.records(ctx.tenantId(), kModule, kRoles))
        if (!name.isEmpty() && textIn(other, "name").compare(name, Qt::CaseInsensitive) == 0 && textIn(other, "id") != id)
            return SandboxReply::error(409, QStringLiteral("A role with this name exists"));
    Json role = existing.value_or(Json::object());
    const QString roleId = existing ? id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    role["id"] = roleId.toStdString();
    for (const char *key : {"name", "description"})
        if (ctx.body.contains(key))
            role[key] = textIn(ctx.body, key).toStdString();
    if (existing)
        ctx.store.replaceRecord(ctx.tenantId(), kModule, kRoles, roleId, role);
    else
        ctx.store.insertRecord(ctx.tenantId(), kModule, kRoles, roleId, role);
    return {existing ? 200 : 201, Json{{"data", role}}};
}

QList<Json> grantsOf(HandlerContext &ctx, const QString &roleId)
{
    seedRoles(ctx);
    return ctx.store.recordsWhere(ctx.tenantId(), kModule, kGrants, QStringLiteral("$.role_id"), roleId);
}

SandboxReply rolePermissions(HandlerContext &ctx)
{
    Json rows = Json::array();
    for (const Json &grant : grantsOf(ctx, ctx.param(QStringLiteral("role"))))
        rows.push_back(permissionRow(textIn(grant, "permission_id")));
    return {200, Json{{"data", rows}}};
}

SandboxReply grant(HandlerContext &ctx)
{
    const QString roleId = textIn(ctx.body, "role_id");
    const QString permissionId = textIn(ctx.body, "permission_id");
    if (roleId.isEmpty() || !ctx.store.record(ctx.tenantId(), kModule, QStringLiteral("roles"), roleId))
        return SandboxReply::error(404, QStringLiteral("Role not found"));
    if (!catalogue().contains(permissionId))
        return SandboxReply::error(422, QStringLiteral("Unknown permission"));
    for (const Json &existing : grantsOf(ctx, roleId))
        if (textIn(existing, "permission_id") == permissionId)
            return SandboxReply::error(409, QStringLiteral("The role already has this permission"));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const Json record{{"id", id.toStdString()}, {"role_id", roleId.toStdString()}, {"permission_id", permissionId.toStdString()}};
    ctx.store.insertRecord(ctx.tenantId(), kModule, kGrants, id, record);
    return {201, Json{{"data", record}}};
}

SandboxReply withdraw(HandlerContext &ctx)
{
    const QString permissionId = ctx.param(QStringLiteral("permission"));
    for (const Json &existing : grantsOf(ctx, ctx.param(QStringLiteral("role"))))
        if (textIn(existing, "permission_id") == permissionId) {
            ctx.store.softDeleteRecord(ctx.tenantId(), kModule, kGrants, textIn(existing, "id"), existing, ctx.now.toUTC().toString(Qt::ISODate));
            return {200, Json{{"message", "Permission removed"}}};
        }
    return SandboxReply::error(404, QStringLiteral("The role does not have this permission"));
}

} // namespace role_permission_handlers_detail

void ensureWorkspaceRoles(HandlerContext &ctx)
{
    role_permission_handlers_detail::seedRoles(ctx);
}

void registerRolePermissionHandlers(HandlerTable &table)
{
    using namespace role_permission_handlers_detail;
    table.add("GET", QStringLiteral("auth/roles"), listRoles);
    table.add("POST", QStringLiteral("auth/roles"), [](HandlerContext &ctx) { return saveRole(ctx, "POST"); });
    table.add("GET", QStringLiteral("auth/roles/:id"), [](HandlerContext &ctx) { return saveRole(ctx, "GET"); });
    table.add("PUT", QStringLiteral("auth/roles/:id"), [](HandlerContext &ctx) { return saveRole(ctx, "PUT"); });
    table.add("PATCH", QStringLiteral("auth/roles/:id"), [](HandlerContext &ctx) { return saveRole(ctx, "PATCH"); });
    table.add("DELETE", QStringLiteral("auth/roles/:id"), [](HandlerContext &ctx) { return saveRole(ctx, "DELETE"); });
    table.add("GET", QStringLiteral("auth/permissions"), listPermissions);
    table.add("GET", QStringLiteral("auth/permissions/:id"), onePermission);
    table.add("GET", QStringLiteral("auth/role-permissions/role/:role/permissions"), rolePermissions);
    table.add("POST", QStringLiteral("auth/role-permissions"), grant);
    table.add("DELETE", QStringLiteral("auth/role-permissions/:role/:permission"), withdraw);
}

} // namespace vando::sandbox
