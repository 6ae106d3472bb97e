#include "sandbox/src/handlers/workspace_accounts.h"

#include "sandbox/src/demo_data.h"
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_crypto.h"

#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace vando::sandbox {

// A workspace's accounts as its administrators see them: the user directory (also the chat's user
// search), the account forms, the security actions and the roles a user holds here.
namespace user_admin_handlers_detail {

constexpr int kMinPasswordLength = 8;
constexpr int kDefaultUsersPage = 50;
constexpr int kMaxUsersPage = 500;

bool userFlag(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

bool isAdministrator(const HandlerContext &c)
{
    const QStringList &roles = c.session->roles;
    return roles.contains(QStringLiteral("admin")) || roles.contains(QStringLiteral("super_admin"));
}

bool holds(const HandlerContext &c, const QString &permission)
{
    return isAdministrator(c) || permissionsForRoles(c.session->roles).contains(permission);
}

SandboxReply forbidden()
{
    return SandboxReply::error(403, QStringLiteral("You do not have permission to manage user accounts"));
}

QStringList rolesIn(const SandboxStore &store, const QString &userId, const QString &tenantId)
{
    for (const StoredMembership &m : store.memberships(userId))
        if (m.tenantId == tenantId)
            return m.roles;
    return {};
}

// The account, only when it belongs to the caller's workspace: an id from another one is unknown here.
std::optional<StoredUser> memberUser(const HandlerContext &c, const QString &id)
{
    for (const StoredMembership &m : c.store.memberships(id))
        if (m.tenantId == c.tenantId())
            return c.store.userById(id);
    return std::nullopt;
}

SandboxReply unknownUser()
{
    return SandboxReply::error(404, QStringLiteral("User not found"));
}

QString displayNameOf(const StoredUser &user)
{
    const QString full = QString(jsonText(user.profile, "first_name").trimmed() + QLatin1Char(' ') + jsonText(user.profile, "last_name").trimmed()).trimmed();
    return full.isEmpty() ? user.username : full;
}

// What the directory shows of anyone to any member: enough to find a colleague.
Json directoryRow(const StoredUser &user)
{
    return Json{{"id", user.id.toStdString()},
                {"first_name", jsonText(user.profile, "first_name").trimmed().toStdString()},
                {"last_name", jsonText(user.profile, "last_name").trimmed().toStdString()},
                {"display_name", displayNameOf(user).toStdString()},
                {"username", user.username.toStdString()},
                {"email", jsonText(user.profile, "email").trimmed().toStdString()}};
}

// The whole account, for those who may read accounts.
Json accountRow(const HandlerContext &c, const StoredUser &user)
{
    Json row = user.profile.is_object() ? user.profile : Json::object();
    row.update(directoryRow(user));
    if (!row.contains("status"))
        row["status"] = true;
    row["two_factor_enabled"] = !user.mfaCodeHash.isEmpty() || userFlag(user.profile, "two_factor_enabled");
    if (!row.contains("email_verified"))
        row["email_verified"] = true;
    if (!row.contains("is_locked"))
        row["is_locked"] = false;
    const bool temporaryLock = user.lockedUntil && *user.lockedUntil > c.now;
    row["login_locked_until"] = temporaryLock ? user.lockedUntil->toUTC().toString(Qt::ISODate).toStdString() : std::string();
    row["failed_login_attempts"] = user.failedLogins;
    row["roles"] = rolesIn(c.store, user.id, c.tenantId()).join(QStringLiteral(", ")).toStdString();
    return row;
}

int pageNumber(const QUrlQuery &query, const char *name, int fallback)
{
    bool ok = false;
    const int value = query.queryItemValue(QString::fromLatin1(name)).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// One answer for the users list and the chat's user search: the rows under "users" at the top,
// where a list view finds the first list and the search reads "users" of the body.
SandboxReply listUsers(HandlerContext &c)
{
    const QUrlQuery &query = c.query();
    QString search = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
    if (search.isEmpty())
        search = query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded).trimmed();
    const bool full = holds(c, QStringLiteral("user.read"));
    Json rows = Json::array();
    for (const StoredUser &user : c.store.tenantUsers(c.tenantId())) {
        const QString haystack = QStringList{user.username, jsonText(user.profile, "email").trimmed(), jsonText(user.profile, "first_name").trimmed(),
                                             jsonText(user.profile, "last_name").trimmed()}
                                     .join(QLatin1Char(' '));
        if (!search.isEmpty() && !haystack.contains(search, Qt::CaseInsensitive))
            continue;
        rows.push_back(full ? accountRow(c, user) : directoryRow(user));
    }
    const int total = int(rows.size());
    const int limit = std::min(pageNumber(query, "limit", pageNumber(query, "page_size", kDefaultUsersPage)), kMaxUsersPage);
    const int page = pageNumber(query, "page", 1);
    const int offset = query.hasQueryItem(QStringLiteral("offset")) ? std::max(0, query.queryItemValue(QStringLiteral("offset")).toInt())
                                                                      : (page - 1) * limit;
    Json slice = Json::array();
    for (int i = offset; i < std::min(total, offset + limit); ++i)
        slice.push_back(std::move(rows[size_t(i)]));
    return {200, Json{{"users", slice}, {"total", total}, {"offset", offset}, {"limit", limit}, {"page", offset / limit + 1}}};
}

SandboxReply readUser(HandlerContext &c)
{
    if (!holds(c, QStringLiteral("user.read")))
        return forbidden();
    const auto user = memberUser(c, c.param(QStringLiteral("id")));
    if (!user)
        return unknownUser();
    return {200, Json{{"data", accountRow(c, *user)}}};
}

bool validEmail(const QString &email)
{
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    return at > 0 && at == email.lastIndexOf(QLatin1Char('@')) && email.indexOf(QLatin1Char('.'), at) > at + 1 && !email.contains(QLatin1Char(' '));
}

// Checks the editable keys present in `body` and writes them into the profile; an answer names
// what was refused. `self` is the account being changed (empty on creation).
std::optional<SandboxReply> applyAccountFields(HandlerContext &c, const Json &body, const QString &self, Json &profile, QString &username)
{
    if (body.contains("username")) {
        const QString name = jsonText(body, "username").trimmed().toLower();
        if (name.isEmpty())
            return SandboxReply::error(422, QStringLiteral("Username is required"));
        const auto holder = c.store.userByName(name);
        if (holder && holder->id != self)
            return SandboxReply::error(409, QStringLiteral("This username is already taken"));
        username = name;
        profile["username"] = name.toStdString();
    }
    if (body.contains("email")) {
        const QString email = jsonText(body, "email").trimmed();
        if (!validEmail(email))
            return SandboxReply::error(422, QStringLiteral("A valid email address is required"));
        const auto holder = c.store.userByEmail(email);
        if (holder && holder->id != self)
            return SandboxReply::error(409, QStringLiteral("Another account already uses this email address"));
        profile["email"] = email.toStdString();
    }
    for (const char *key : {"first_name", "last_name", "phone_number", "party_id"})
        if (body.contains(key))
            profile[key] = jsonText(body, key).trimmed().toStdString();
    if (body.contains("status")) {
        const Json &status = body["status"];
        if (!status.is_boolean())
            return SandboxReply::error(422, QStringLiteral("status must be true or false"));
        profile["status"] = status;
    }
    return std::nullopt;
}

SandboxReply createUser(HandlerContext &c)
{
    if (!isAdministrator(c))
        return forbidden();
    const Json &body = c.body;
    if (!body.is_object())
        return SandboxReply::error(400, QStringLiteral("A JSON object is required"));
    if (jsonText(body, "username").trimmed().isEmpty())
        return SandboxReply::error(422, QStringLiteral("Username is required"));
    if (jsonText(body, "email").trimmed().isEmpty())
        return SandboxReply::error(422, QStringLiteral("Email is required"));
    const bool byLink = userFlag(body, "send_password_setup_link");
    const QString password = body.contains("password") && body["password"].is_string() ? QString::fromStdString(body["password"].get<std::string>()) : QString();
    if (!byLink && password.size() < kMinPasswordLength)
        return SandboxReply::error(422, QStringLiteral("Password must be at least 8 characters"));
    QStringList roles;
    if (const QString role = jsonText(body, "role_id").trimmed(); !role.isEmpty()) {
        ensureWorkspaceRoles(c);
        if (!c.store.record(c.tenantId(), QStringLiteral("auth"), QStringLiteral("roles"), role))
            return SandboxReply::error(422, QStringLiteral("Unknown role"));
        roles << role;
    }

    StoredUser user;
    user.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json profile{{"id", user.id.toStdString()}, {"status", true}, {"email_verified", false}, {"two_factor_enabled", false},
                 {"preferred_language", "en"}};
    if (auto refused = applyAccountFields(c, body, QString(), profile, user.username))
        return *refused;
    profile["must_change_password"] = !byLink;
    user.profile = profile;
    // Until the link is used nobody knows a password that opens the account.
    user.passwordHash = crypto::hashSecret(byLink ? QString::fromLatin1(crypto::base64Url(crypto::randomBytes(24))) : password);
    c.store.transaction();
    c.store.insertUser(user);
    c.store.insertMembership(user.id, {c.tenantId(), roles});
    c.store.commit();
    if (byLink)
        issuePasswordLink(c, user);
    return {201, Json{{"message", "User created"}, {"data", accountRow(c, user)}}};
}

SandboxReply updateUser(HandlerContext &c)
{
    if (!isAdministrator(c))
        return forbidden();
    auto user = memberUser(c, c.param(QStringLiteral("id")));
    if (!user)
        return unknownUser();
    if (!c.body.is_object())
        return SandboxReply::error(400, QStringLiteral("A JSON object is required"));
    Json profile = user->profile;
    QString username = user->username;
    if (auto refused = applyAccountFields(c, c.body, user->id, profile, username))
        return *refused;
    if (username != user->username)
        c.store.setUsername(user->id, username);
    c.store.setUserProfile(user->id, profile);
    user = c.store.userById(user->id);
    return {200, Json{{"message", "User updated"}, {"data", accountRow(c, *user)}}};
}

// The account stays for its other workspaces; it only leaves this one.
SandboxReply removeUser(HandlerContext &c)
{
    if (!isAdministrator(c))
        return forbidden();
    const QString id = c.param(QStringLiteral("id"));
    if (!memberUser(c, id))
        return unknownUser();
    if (id == c.session->user.id)
        return SandboxReply::error(400, QStringLiteral("You cannot remove your own account"));
    c.store.deleteMembership(id, c.tenantId());
    return {200, Json{{"message", "User removed"}, {"id", id.toStdString()}}};
}

SandboxReply security(HandlerContext &c)
{
    if (!holds(c, QStringLiteral("user.read")))
        return forbidden();
    const auto user = memberUser(c, c.param(QStringLiteral("id")));
    if (!user)
        return unknownUser();
    const Json &p = user->profile;
    return {200, Json{{"data",
                       {{"user_id", user->id.toStdString()},
                        {"account_suspended", userFlag(p, "account_suspended")},
                        {"suspended_at", p.value("suspended_at", Json(nullptr))},
                        {"suspension_reason", p.value("suspension_reason", Json(nullptr))}}}}};
}

SandboxReply unlock(HandlerContext &c)
{
    if (!holds(c, QStringLiteral("user.unlock")))
        return forbidden();
    const auto user = memberUser(c, c.param(QStringLiteral("id")));
    if (!user)
        return unknownUser();
    c.store.setLoginFailures(user->id, 0, std::nullopt);
    Json profile = user->profile;
    profile["is_locked"] = false;
    profile.erase("locked_until");
    c.store.setUserProfile(user->id, profile);
    return {200, Json{{"message", "User unlocked"}}};
}

// The administrator's own password stands behind every action that hands an account to someone.
std::optional<SandboxReply> refuseWithoutOwnPassword(const HandlerContext &c)
{
    const auto admin = c.store.userById(c.session->user.id);
    const QString given = c.body.is_object() && c.body.contains("current_password") && c.body["current_password"].is_string()
        ? QString::fromStdString(c.body["current_password"].get<std::string>())
        : QString();
    if (!admin || given.isEmpty() || !crypto::verifySecret(given, admin->passwordHash))
        return SandboxReply::error(403, QStringLiteral("Your current password is incorrect."));
    return std::nullopt;
}

// The checks before an administrator hands an account over or shuts it: the caller administers
// this workspace, the account belongs to it (found into `user`), it is not the caller's own when
// `ownRefusal` says why not, and the caller typed their own password.
std::optional<SandboxReply> refuseAccountHandOver(const HandlerContext &c, std::optional<StoredUser> &user, const QString &ownRefusal = {})
{
    if (!isAdministrator(c))
        return forbidden();
    user = memberUser(c, c.param(QStringLiteral("id")));
    if (!user)
        return unknownUser();
    if (!ownRefusal.isEmpty() && user->id == c.session->user.id)
        return SandboxReply::error(400, ownRefusal);
    return refuseWithoutOwnPassword(c);
}

SandboxReply changeSuspension(HandlerContext &c, bool suspend)
{
    std::optional<StoredUser> user;
    if (auto refused = refuseAccountHandOver(c, user, QStringLiteral("You cannot suspend or reactivate your own account")))
        return *refused;
    const QString reason = jsonText(c.body, "reason").trimmed();
    if (reason.isEmpty())
        return SandboxReply::error(422, QStringLiteral("A reason is required"));
    Json profile = user->profile;
    profile["account_suspended"] = suspend;
    profile["suspension_reason"] = reason.toStdString();
    profile["suspended_at"] = suspend ? Json(c.now.toUTC().toString(Qt::ISODate).toStdString()) : Json(nullptr);
    c.store.setUserProfile(user->id, profile);
    return {200, Json{{"message", suspend ? "Account suspended and sessions revoked" : "Account reactivated"},
                      {"data", {{"account_suspended", suspend}}}}};
}

SandboxReply sendPasswordReset(HandlerContext &c)
{
    std::optional<StoredUser> user;
    if (auto refused = refuseAccountHandOver(c, user))
        return *refused;
    if (!validEmail(jsonText(user->profile, "email").trimmed()))
        return SandboxReply::error(422, QStringLiteral("This account has no email address"));
    issuePasswordLink(c, *user);
    return {200, Json{{"message", "Password reset link sent"}}};
}

SandboxReply setTemporaryPassword(HandlerContext &c)
{
    std::optional<StoredUser> user;
    if (auto refused = refuseAccountHandOver(c, user))
        return *refused;
    const QString password = c.body.contains("password") && c.body["password"].is_string() ? QString::fromStdString(c.body["password"].get<std::string>()) : QString();
    if (password.size() < kMinPasswordLength)
        return SandboxReply::error(422, QStringLiteral("Password must be at least 8 characters"));
    c.store.setPasswordHash(user->id, crypto::hashSecret(password));
    c.store.setLoginFailures(user->id, 0, std::nullopt);
    Json profile = user->profile;
    profile["must_change_password"] = true;
    c.store.setUserProfile(user->id, profile);
    return {200, Json{{"message", "Temporary password set. The user must change it at next sign-in."}}};
}

Json roleRow(HandlerContext &c, const QString &role)
{
    if (auto stored = c.store.record(c.tenantId(), QStringLiteral("auth"), QStringLiteral("roles"), role))
        return *stored;
    return Json{{"id", role.toStdString()}, {"name", role.toStdString()}};
}

SandboxReply userRoles(HandlerContext &c)
{
    if (!holds(c, QStringLiteral("user.read")))
        return forbidden();
    const QString id = c.param(QStringLiteral("id"));
    if (!memberUser(c, id))
        return unknownUser();
    ensureWorkspaceRoles(c);
    Json rows = Json::array();
    for (const QString &role : rolesIn(c.store, id, c.tenantId()))
        rows.push_back(roleRow(c, role));
    return {200, Json{{"data", rows}}};
}

SandboxReply assignRole(HandlerContext &c)
{
    if (!isAdministrator(c))
        return forbidden();
    const QString userId = jsonText(c.body, "user_id").trimmed();
    const QString role = jsonText(c.body, "role_id").trimmed();
    if (userId.isEmpty() || role.isEmpty())
        return SandboxReply::error(422, QStringLiteral("user_id and role_id are required"));
    if (!memberUser(c, userId))
        return unknownUser();
    ensureWorkspaceRoles(c);
    if (!c.store.record(c.tenantId(), QStringLiteral("auth"), QStringLiteral("roles"), role))
        return SandboxReply::error(422, QStringLiteral("Unknown role"));
    QStringList roles = rolesIn(c.store, userId, c.tenantId());
    if (roles.contains(role))
        return SandboxReply::error(409, QStringLiteral("The user already holds this role"));
    roles << role;
    c.store.setMembershipRoles(userId, c.tenantId(), roles);
    return {201, Json{{"message", "Role assigned"}, {"data", {{"user_id", userId.toStdString()}, {"role_id", role.toStdString()}}}}};
}

SandboxReply revokeRole(HandlerContext &c)
{
    if (!isAdministrator(c))
        return forbidden();
    const QString userId = c.param(QStringLiteral("user"));
    const QString role = c.param(QStringLiteral("role"));
    if (!memberUser(c, userId))
        return unknownUser();
    QStringList roles = rolesIn(c.store, userId, c.tenantId());
    if (!roles.removeOne(role))
        return SandboxReply::error(404, QStringLiteral("The user does not hold this role"));
    c.store.setMembershipRoles(userId, c.tenantId(), roles);
    return {200, Json{{"message", "Role removed"}}};
}

} // namespace user_admin_handlers_detail

void registerUserAdminHandlers(HandlerTable &table)
{
    using namespace user_admin_handlers_detail;
    static const struct {
        const char *method;
        const char *pattern;
        SandboxReply (*handler)(HandlerContext &);
    } routes[] = {
        {"GET", "auth/users", listUsers},
        {"POST", "auth/users", createUser},
        {"GET", "auth/users/:id", readUser},
        {"PUT", "auth/users/:id", updateUser},
        {"PATCH", "auth/users/:id", updateUser},
        {"DELETE", "auth/users/:id", removeUser},
        {"GET", "auth/users/:id/security", security},
        {"POST", "auth/users/:id/unlock", unlock},
        {"POST", "auth/users/:id/suspend", [](HandlerContext &c) { return changeSuspension(c, true); }},
        {"POST", "auth/users/:id/reactivate", [](HandlerContext &c) { return changeSuspension(c, false); }},
        {"POST", "auth/users/:id/send-password-reset", sendPasswordReset},
        {"POST", "auth/users/:id/set-password", setTemporaryPassword},
        {"GET", "auth/user-roles/user/:id/roles", userRoles},
        {"POST", "auth/user-roles", assignRole},
        {"DELETE", "auth/user-roles/:user/:role", revokeRole},
    };
    for (const auto &r : routes)
        table.add(r.method, QString::fromLatin1(r.pattern), r.handler);
}

} // namespace vando::sandbox
