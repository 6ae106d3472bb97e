#include "sandbox/src/handlers/workspace_accounts.h"

#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_crypto.h"

#include <QDebug>

namespace vando::sandbox {

namespace {

constexpr int kLinkHours = 24;
constexpr int kMinPasswordLength = 8;

QString textIn(const Json &body, const char *key)
{
    if (!body.is_object())
        return {};
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

// Links are kept by the hash of their token, so the database never holds a usable link.
QString linkKey(const QString &token)
{
    return QStringLiteral("password_link:") + QString::fromLatin1(crypto::sha256Hex(token.toUtf8()));
}

QString firstTenantOf(const SandboxStore &store, const QString &userId)
{
    const QList<StoredMembership> memberships = store.memberships(userId);
    return memberships.isEmpty() ? QString() : memberships.first().tenantId;
}

// The sandbox sends no mail: the link it would send is printed for whoever runs it.
void announceLink(const QString &email, const QString &link)
{
    qInfo().noquote() << "vando_sandbox: password link for" << email << ":" << link;
}

SandboxReply forgotPassword(HandlerContext &c)
{
    const QString email = textIn(c.body, "email").trimmed();
    if (email.isEmpty() || !email.contains(QLatin1Char('@')))
        return SandboxReply::error(422, QStringLiteral("A valid email address is required"));
    // The same answer whether or not the address is known, so the endpoint does not reveal accounts.
    const SandboxReply sent{200, Json{{"message", "If the address belongs to an account, a reset link is on its way."}}};
    const auto user = c.store.userByEmail(email);
    if (!user)
        return sent;
    issuePasswordLink(c, *user);
    return sent;
}

SandboxReply setPasswordFromLink(HandlerContext &c)
{
    const QString token = textIn(c.body, "token");
    const QString password = textIn(c.body, "password");
    const SandboxReply invalid = SandboxReply::error(400, QStringLiteral("This link is invalid or has expired."));
    if (token.isEmpty())
        return invalid;
    const std::optional<QString> stored = c.store.meta(linkKey(token));
    if (!stored || stored->isEmpty())
        return invalid;
    const Json link = Json::parse(stored->toStdString(), nullptr, false);
    const QDateTime expires = QDateTime::fromString(textIn(link, "expires_at"), Qt::ISODate);
    if (!expires.isValid() || expires < c.now)
        return invalid;
    if (password.size() < kMinPasswordLength)
        return SandboxReply::error(422, QStringLiteral("Password must be at least 8 characters"));
    const auto user = c.store.userById(textIn(link, "user_id"));
    if (!user)
        return invalid;
    c.store.setPasswordHash(user->id, crypto::hashSecret(password));
    c.store.setLoginFailures(user->id, 0, std::nullopt);
    // A link works once: what is left names no user.
    c.store.setMeta(linkKey(token), QStringLiteral("{}"));
    return {200, Json{{"message", "Your password has been set."},
                      {"data", {{"tenant_code", firstTenantOf(c.store, user->id).toStdString()},
                                {"email", textIn(user->profile, "email").toStdString()}}}}};
}

SandboxReply changePassword(HandlerContext &c)
{
    const QString current = textIn(c.body, "current_password");
    const QString next = textIn(c.body, "new_password");
    const auto user = c.store.userById(c.session->user.id);
    if (!user || !crypto::verifySecret(current, user->passwordHash))
        return SandboxReply::error(400, QStringLiteral("The current password is incorrect."));
    if (next.size() < kMinPasswordLength)
        return SandboxReply::error(422, QStringLiteral("Password must be at least 8 characters"));
    if (next == current)
        return SandboxReply::error(422, QStringLiteral("Choose a password different from the current one."));
    c.store.setPasswordHash(user->id, crypto::hashSecret(next));
    Json profile = user->profile;
    profile["must_change_password"] = false;
    c.store.setUserProfile(user->id, profile);
    return {200, Json{{"message", "Your password has been changed. Please sign in again."},
                      {"data", {{"notification_warning", nullptr}}}}};
}

} // namespace

void issuePasswordLink(HandlerContext &c, const StoredUser &user)
{
    const QString token = QString::fromLatin1(crypto::base64Url(crypto::randomBytes(24)));
    const Json link{{"user_id", user.id.toStdString()},
                    {"expires_at", c.now.addSecs(kLinkHours * 3600).toString(Qt::ISODate).toStdString()}};
    c.store.setMeta(linkKey(token), QString::fromStdString(link.dump()));
    const QString tenant = c.tenantId().isEmpty() ? firstTenantOf(c.store, user.id) : c.tenantId();
    announceLink(textIn(user.profile, "email"), QStringLiteral("/auth/password-reset?token=%1&t=%2").arg(token, tenant));
}

void registerAuthPasswordHandlers(HandlerTable &table)
{
    table.addPublic("POST", QStringLiteral("auth/password/forgot"), forgotPassword);
    table.addPublic("POST", QStringLiteral("auth/password/reset"), setPasswordFromLink);
    table.addPublic("POST", QStringLiteral("auth/password/setup"), setPasswordFromLink);
    table.add("POST", QStringLiteral("auth/password/change"), changePassword);
}

} // namespace vando::sandbox
