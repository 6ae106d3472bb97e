#include "vando_core/src/tenant/tenant_brand.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/server/server_config.h"
#include "vando_core/src/storage/kv_store.h"

#include <QLoggingCategory>
#include <QUrl>

#ifndef VANDO_APP_NAME_OVERRIDE
#define VANDO_APP_NAME_OVERRIDE ""
#endif
#ifndef VANDO_LOGO_URL_OVERRIDE
#define VANDO_LOGO_URL_OVERRIDE ""
#endif
#ifndef VANDO_PRIMARY_COLOR_HEX
#define VANDO_PRIMARY_COLOR_HEX ""
#endif

Q_LOGGING_CATEGORY(tenantBrandLog, "TenantBrand")

namespace vando {

namespace tenant_brand_detail {

TenantBrand::BuildSettings standardBuildSettings()
{
    return {QStringLiteral(VANDO_APP_NAME_OVERRIDE), QStringLiteral(VANDO_LOGO_URL_OVERRIDE),
            QStringLiteral(VANDO_PRIMARY_COLOR_HEX)};
}

TenantBrand::BuildSettings &settings()
{
    static TenantBrand::BuildSettings value = standardBuildSettings();
    return value;
}

// Logging stays out of coroutine frames: the category object would otherwise live in one.
void warn(const QString &line)
{
    qCWarning(tenantBrandLog).noquote() << line;
}

QCoro::Task<> storeOrRemove(QString key, QString value)
{
    try {
        if (value.isEmpty())
            co_await KvStore::instance().remove(key);
        else
            co_await KvStore::instance().write(key, value);
    } catch (const std::exception &error) {
        warn(QStringLiteral("Tenant branding could not be stored: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace tenant_brand_detail

TenantBrand &TenantBrand::instance()
{
    static TenantBrand *brand = new TenantBrand;
    return *brand;
}

const TenantBrand::BuildSettings &TenantBrand::buildSettings()
{
    return tenant_brand_detail::settings();
}

void TenantBrand::setBuildSettingsForTests(const BuildSettings &settings)
{
    tenant_brand_detail::settings() = settings;
}

void TenantBrand::raiseChanges()
{
    ++m_changes;
    Q_EMIT changesChanged(m_changes);
}

int TenantBrand::changes()
{
    return instance().m_changes;
}

QCoro::Task<> TenantBrand::hydrate()
{
    TenantBrand &brand = instance();
    // A secure store that cannot be read fails this start-up step, which offers a retry, rather
    // than let the start go on as if no tenant had ever signed in.
    const std::optional<QString> name = co_await KvStore::instance().read(kNameKey);
    const std::optional<QString> logo = co_await KvStore::instance().read(kLogoUrlKey);
    brand.m_tenantName = name.value_or(QString()).trimmed();
    brand.m_tenantLogo = logo.value_or(QString()).trimmed();
    brand.raiseChanges();
}

QCoro::Task<> TenantBrand::applyTenant(Identity identity)
{
    TenantBrand &brand = instance();
    if (identity.name) {
        brand.m_tenantName = identity.name->trimmed();
        co_await tenant_brand_detail::storeOrRemove(kNameKey, brand.m_tenantName);
    }
    if (identity.logoUrl) {
        brand.m_tenantLogo = identity.logoUrl->trimmed();
        co_await tenant_brand_detail::storeOrRemove(kLogoUrlKey, brand.m_tenantLogo);
    }
    brand.raiseChanges();
}

QCoro::Task<> TenantBrand::refresh()
{
    std::optional<QString> tenantId;
    try {
        tenantId = co_await TokenStorage::getTenantId();
    } catch (const std::exception &error) {
        tenant_brand_detail::warn(QStringLiteral("Tenant branding refresh failed ") + QString::fromUtf8(error.what()));
        co_return;
    }
    if (!tenantId || tenantId->isEmpty())
        co_return;

    try {
        const ApiResponse response = co_await ApiClient::instance().get(QStringLiteral("/auth/tenant-profile"));
        if (response.isSuccess() && response.body().is_object()) {
            // The session may have changed while the answer was on its way.
            const std::optional<QString> currentTenant = co_await TokenStorage::getTenantId();
            if (currentTenant != tenantId)
                co_return;
            Identity identity;
            identity.name = json::text(response.body(), "name");
            identity.logoUrl = json::text(response.body(), "logo_url");
            co_await applyTenant(std::move(identity));
        } else {
            tenant_brand_detail::warn(QStringLiteral("Tenant branding refresh failed: ") + response.message());
        }
    } catch (const std::exception &error) {
        tenant_brand_detail::warn(QStringLiteral("Tenant branding refresh failed ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> TenantBrand::clear()
{
    TenantBrand &brand = instance();
    brand.m_tenantName.clear();
    brand.m_tenantLogo.clear();
    const QString none;
    co_await tenant_brand_detail::storeOrRemove(kNameKey, none);
    co_await tenant_brand_detail::storeOrRemove(kLogoUrlKey, none);
    brand.raiseChanges();
}

void TenantBrand::setDefaultAppName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty())
        instance().m_defaultAppName = trimmed;
}

QString TenantBrand::tenantName()
{
    return instance().m_tenantName;
}

QString TenantBrand::tenantLogo()
{
    return instance().m_tenantLogo;
}

bool TenantBrand::hasAppNameOverride()
{
    return !buildSettings().appNameOverride.trimmed().isEmpty();
}

QString TenantBrand::appName()
{
    if (hasAppNameOverride())
        return buildSettings().appNameOverride.trimmed();
    if (!instance().m_tenantName.isEmpty())
        return instance().m_tenantName;
    return instance().m_defaultAppName;
}

QString TenantBrand::wordmark()
{
    if (hasAppNameOverride())
        return buildSettings().appNameOverride.trimmed();
    if (!instance().m_tenantName.isEmpty())
        return instance().m_tenantName;
    return QStringLiteral("Vando");
}

QString TenantBrand::logoUrl()
{
    if (hasAppNameOverride())
        return resolveLogoUrl(buildSettings().logoUrlOverride);
    const QString &logo = instance().m_tenantLogo;
    return logo.isEmpty() ? QString() : resolveLogoUrl(logo);
}

bool TenantBrand::hasLogo()
{
    return !logoUrl().isEmpty();
}

QString TenantBrand::resolveLogoUrl(const QString &raw)
{
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    if (!url.scheme().isEmpty()) {
        const QString scheme = url.scheme().toLower();
        if ((scheme != u"https" && scheme != u"http") || url.host().isEmpty() || !url.userInfo().isEmpty())
            return {};
        return trimmed;
    }
    if (!trimmed.startsWith(kMediaPathPrefix))
        return {};
    QString gateway;
    try {
        gateway = ServerConfig::instance().gatewayBaseUrl();
    } catch (const std::exception &) {
        return {};
    }
    const QUrl base(gateway.trimmed());
    if (!base.isValid() || base.host().isEmpty())
        return {};
    QUrl resolved = base.resolved(url);
    // Dot segments must not lead the address out of the tenants' media.
    if (!resolved.path().startsWith(kMediaPathPrefix))
        return {};
    resolved.setUserInfo(QString());
    resolved.setFragment(QString());
    return resolved.toString();
}

std::optional<QColor> TenantBrand::_parseHexColor()
{
    QString hex = buildSettings().primaryColorHex.trimmed();
    if (hex.startsWith(u'#'))
        hex.remove(0, 1);
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    for (QChar c : hex)
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return std::nullopt;
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    const uint argb = hex.toUInt(nullptr, 16);
    return QColor::fromRgba(argb);
}

void TenantBrand::resetForTests()
{
    TenantBrand &brand = instance();
    brand.m_defaultAppName.clear();
    brand.m_tenantName.clear();
    brand.m_tenantLogo.clear();
    brand.m_changes = 0;
    tenant_brand_detail::settings() = tenant_brand_detail::standardBuildSettings();
}

} // namespace vando
