#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QUrl>

namespace vando::sandbox {

namespace tenant_profile_detail {

const QString kLogoModule = QStringLiteral("auth");
const QString kLogos = QStringLiteral("tenant-logos");
constexpr qsizetype kMaxLogoBytes = 2 * 1024 * 1024;

// The workspace's own settings a profile save may change; anything else in the body is ignored.
constexpr const char *kTextFields[] = {"email", "phone", "address", "city", "country", "date_format", "time_format", "datetime_style"};

SandboxReply saveProfile(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(400, QStringLiteral("The body must be a JSON object"));
    auto tenant = c.store.tenant(c.tenantId());
    if (!tenant)
        return SandboxReply::error(404, QStringLiteral("Workspace not found"));
    const auto given = [&c](const char *key) { return c.body.contains(key) && !c.body[key].is_null(); };
    const struct {
        const char *key;
        bool (*known)(const QString &);
        const char *what;
    } checked[] = {{"currency", isKnownCurrency, "currency"}, {"timezone", isKnownTimezone, "time zone"}, {"language", isKnownLanguage, "language"}};
    Json profile = tenant->profile.is_object() ? tenant->profile : Json::object();
    for (const auto &field : checked) {
        if (!given(field.key))
            continue;
        const QString value = jsonText(c.body, field.key).trimmed();
        // An empty choice leaves the setting as it was.
        if (value.isEmpty())
            continue;
        if (!field.known(value))
            return SandboxReply::error(422, QStringLiteral("Unknown %1: %2").arg(QLatin1String(field.what), value));
        profile[field.key] = value.toStdString();
    }
    if (given("name")) {
        const QString name = jsonText(c.body, "name").trimmed();
        if (name.isEmpty())
            return SandboxReply::error(422, QStringLiteral("The company name is required"));
        tenant->name = name;
    }
    for (const char *key : kTextFields)
        if (given(key))
            profile[key] = jsonText(c.body, key).trimmed().toStdString();
    if (given("show_seconds") && c.body["show_seconds"].is_boolean())
        profile["show_seconds"] = c.body["show_seconds"];
    tenant->profile = profile;
    c.store.updateTenant(*tenant);
    Json answer{{"id", tenant->id.toStdString()},   {"tenant_id", tenant->id.toStdString()},
                {"name", tenant->name.toStdString()}, {"slug", tenant->slug.toStdString()},
                {"logo_url", tenant->logoUrl.toStdString()}};
    answer.update(profile);
    return {200, Json{{"data", answer}, {"message", "Settings saved"}}};
}

// Only the picture formats the application shows.
bool isPicture(const QByteArray &bytes)
{
    return bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.startsWith("\xff\xd8\xff") || bytes.startsWith("GIF87a")
           || bytes.startsWith("GIF89a") || (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP");
}

// Served by the sandbox itself, at the address the request came to; a new picture gets a new
// address so that no cache shows the old one.
SandboxReply saveLogo(HandlerContext &c)
{
    auto tenant = c.store.tenant(c.tenantId());
    if (!tenant)
        return SandboxReply::error(404, QStringLiteral("Workspace not found"));
    const QByteArray bytes = QByteArray::fromBase64(jsonText(c.body, "base64").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (bytes.isEmpty() || !isPicture(bytes))
        return SandboxReply::error(422, QStringLiteral("Upload a PNG, JPEG, GIF or WebP picture"));
    if (bytes.size() > kMaxLogoBytes)
        return SandboxReply::error(413, QStringLiteral("The logo must not be larger than 2 MB"));
    const Json stored{{"id", c.tenantId().toStdString()}, {"base64", bytes.toBase64().toStdString()}};
    if (!c.store.replaceRecord(c.tenantId(), kLogoModule, kLogos, c.tenantId(), stored))
        c.store.insertRecord(c.tenantId(), kLogoModule, kLogos, c.tenantId(), stored);
    const QByteArray host = c.request.header("Host");
    const QString origin = host.isEmpty() ? QString() : QStringLiteral("http://") + QString::fromLatin1(host);
    tenant->logoUrl = origin + QStringLiteral("/api/v1/public/tenant-logos/") + QString::fromUtf8(QUrl::toPercentEncoding(c.tenantId()))
                      + QStringLiteral("?v=") + QString::number(c.now.toMSecsSinceEpoch());
    c.store.updateTenant(*tenant);
    return {200, Json{{"data", {{"logo_url", tenant->logoUrl.toStdString()}}}}};
}

SandboxReply removeLogo(HandlerContext &c)
{
    auto tenant = c.store.tenant(c.tenantId());
    if (!tenant)
        return SandboxReply::error(404, QStringLiteral("Workspace not found"));
    if (const auto stored = c.store.record(c.tenantId(), kLogoModule, kLogos, c.tenantId()))
        c.store.softDeleteRecord(c.tenantId(), kLogoModule, kLogos, c.tenantId(), *stored, c.now.toUTC().toString(Qt::ISODate));
    tenant->logoUrl.clear();
    c.store.updateTenant(*tenant);
    return {200, Json{{"data", {{"logo_url", ""}}}}};
}

SandboxReply logoFile(HandlerContext &c)
{
    const auto stored = c.store.record(c.param("tenant"), kLogoModule, kLogos, c.param("tenant"));
    if (!stored)
        return SandboxReply::error(404, QStringLiteral("No logo"));
    SandboxReply reply;
    reply.raw = QByteArray::fromBase64(QByteArray::fromStdString(stored->value("base64", std::string())));
    reply.contentType = reply.raw->startsWith("\x89PNG") ? "image/png"
                        : reply.raw->startsWith("\xff\xd8") ? "image/jpeg"
                        : reply.raw->startsWith("GIF")      ? "image/gif"
                                                            : "image/webp";
    return reply;
}

} // namespace tenant_profile_detail

void registerTenantProfileHandlers(HandlerTable &table)
{
    using namespace tenant_profile_detail;
    table.add("PUT", QStringLiteral("auth/tenant-profile"), saveProfile);
    table.add("PUT", QStringLiteral("auth/tenant-profile/logo"), saveLogo);
    table.add("DELETE", QStringLiteral("auth/tenant-profile/logo"), removeLogo);
    table.addPublic("GET", QStringLiteral("public/tenant-logos/:tenant"), logoFile);
}

} // namespace vando::sandbox
